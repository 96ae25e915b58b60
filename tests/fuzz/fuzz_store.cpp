// Stored settings read from disk: any file content either loads or is set aside as ".corrupt"
// with the store empty. A loaded file gives every value through the getters as a sound reading
// of its type or not at all (no NaN, no infinity, nothing beyond int), and everything it held,
// whatever its kind, survives a flush and a second launch unchanged.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/FileUtils.h"
#include "engine/storage/Plist.h"
#include "engine/storage/UserDefaults.h"
#include "engine/trace/Log.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzStoreFile.h"

using engine::PlistValue;
using engine::UserDefaults;

namespace {

// Every key of the file as the store must give it back.
void expectValues(UserDefaults& store, const PlistValue& root) {
    for (const auto& [key, v] : root.entries()) {
        FUZZ_CHECK(store.hasKey(key));
        const std::optional<float> f = store.findFloat(key);
        const std::optional<int> i = store.findInteger(key);
        FUZZ_CHECK(!f || std::isfinite(*f));
        switch (v.type()) {
            case PlistValue::Type::Bool: FUZZ_CHECK(store.getBoolForKey(key, !v.asBool()) == v.asBool()); break;
            case PlistValue::Type::Integer: {
                const int64_t n = v.asInteger();
                FUZZ_CHECK(n >= INT32_MIN && n <= INT32_MAX ? i == int(n) : !i && !f);
                break;
            }
            case PlistValue::Type::Real: {
                const float near = float(v.asReal());
                FUZZ_CHECK(std::isfinite(near) ? f == near : !f && !i && !store.findBool(key));
                break;
            }
            default: FUZZ_CHECK(!store.findBool(key) && !i && !f); break;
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
    const std::string file = loadStoreFile("store", data, size);
    UserDefaults& store = UserDefaults::getInstance();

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

    // Written back and read again, as the next launch would: the same values, of every kind.
    const char* ownKey = "fuzz: a key of the store's own";  // so that the file is written anew
    const bool addsOwnKey = !root.has(ownKey);
    if (addsOwnKey) store.setIntegerForKey(ownKey, 1);
    FUZZ_CHECK(store.flush());
    store.reload();
    FUZZ_CHECK(fs::exists(file) && !fs::exists(file + ".corrupt"));
    FUZZ_CHECK(!addsOwnKey || store.getIntegerForKey(ownKey) == 1);
    const auto written = engine::FileUtils::readPath(file);
    FUZZ_CHECK(written);
    const PlistValue again = engine::Plist::parse(*written);
    for (const auto& [key, v] : root.entries()) FUZZ_CHECK(again[key].sameAs(asStorable(v)));
    expectValues(store, root);
    return 0;
}
