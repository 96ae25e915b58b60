// Stored settings read from disk: any file content either loads (every bool, integer and real
// of the dictionary readable through the store) or is set aside as ".corrupt" with the store
// empty. What loaded survives a flush and a second launch unchanged.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/Plist.h"
#include "engine/storage/UserDefaults.h"
#include "engine/trace/Log.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzTempDir.h"

using engine::PlistValue;
using engine::UserDefaults;

namespace {

bool sameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Every key of the file as the store must give it back.
void expectValues(UserDefaults& store, const PlistValue& root) {
    for (const auto& [key, v] : root.entries()) {
        FUZZ_CHECK(store.hasKey(key));
        switch (v.type()) {
            case PlistValue::Type::Bool: FUZZ_CHECK(store.getBoolForKey(key, !v.asBool()) == v.asBool()); break;
            case PlistValue::Type::Integer:
                FUZZ_CHECK(store.getIntegerForKey(key, 0) == int(v.asInteger()));
                break;
            case PlistValue::Type::Real:
                FUZZ_CHECK(sameFloat(store.getFloatForKey(key, 0), float(v.asReal())));
                break;
            default: FUZZ_CHECK(!"a loaded store holds only bools, integers and reals");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const std::string& dir = fuzzTempDir("store");
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    const std::string file = dir + "/" + UserDefaults::kFileName;
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, f) == size);
        std::fclose(f);
    }
    UserDefaults& store = UserDefaults::getInstance();
    store.setDirectory(dir);

    const PlistValue root = engine::Plist::parse(std::vector<uint8_t>(data, data + size));
    const bool kept = fs::exists(file);
    const bool aside = fs::exists(file + ".corrupt");
    FUZZ_CHECK(kept != aside);
    if (aside) {
        for (const auto& [key, v] : root.entries()) FUZZ_CHECK(!store.hasKey(key));
        return 0;
    }
    FUZZ_CHECK(root.isDict());
    expectValues(store, root);

    // Written back and read again, as the next launch would.
    FUZZ_CHECK(store.flush());
    store.reload();
    FUZZ_CHECK(fs::exists(file) && !fs::exists(file + ".corrupt"));
    expectValues(store, root);
    return 0;
}
