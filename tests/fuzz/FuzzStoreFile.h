#pragma once
// The fuzz input as the stored settings file of a fresh config directory, loaded by the store.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/storage/Plist.h"
#include "engine/storage/UserDefaults.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzTempDir.h"

// Returns the file's path (it may be set aside as ".corrupt" by then).
inline std::string loadStoreFile(const char* target, const uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const std::string dir = fuzzTempDir(target) + "/config";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = dir + "/" + engine::UserDefaults::kFileName;
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, f) == size);
        std::fclose(f);
    }
    engine::UserDefaults::getInstance().setDirectory(dir);
    return file;
}

// `v` as the store's file can hold it: XML has no NUL character, so a string ends at its first;
// libplist holds dates in 32-bit seconds and writes them in XML to the second (toward zero).
inline engine::PlistValue asStorable(const engine::PlistValue& v) {
    using engine::PlistValue;
    switch (v.type()) {
        case PlistValue::Type::String: return PlistValue::makeString(v.asString().c_str());
        case PlistValue::Type::Date:
            return PlistValue::makeDate(std::trunc(std::clamp(v.asReal(), double(INT32_MIN), double(INT32_MAX) - 1)));
        case PlistValue::Type::Array: {
            std::vector<PlistValue> items;
            for (const PlistValue& item : v.items()) items.push_back(asStorable(item));
            return PlistValue::makeArray(std::move(items));
        }
        case PlistValue::Type::Dict: {
            std::map<std::string, PlistValue> entries;
            for (const auto& [key, item] : v.entries()) entries.emplace(key, asStorable(item));
            return PlistValue::makeDict(std::move(entries));
        }
        default: return v;
    }
}
