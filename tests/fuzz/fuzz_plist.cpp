// Property-list reader (XML and binary, through libplist): any bytes give a value tree or the
// empty value with a reason, never a crash, a hang or a tree deeper than the reader allows.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/storage/Plist.h"
#include "tests/fuzz/FuzzCheck.h"

using engine::PlistValue;

namespace {

// Every getter on every node, as callers use them.
void walk(const PlistValue& v, int depth) {
    FUZZ_CHECK(depth <= 257);
    (void)v.asString("x");
    (void)v.asReal(1.5);
    (void)v.asInteger(7);
    (void)v.asBool(true);
    (void)v.asData();
    if (v.isDict()) {
        FUZZ_CHECK(v.size() == v.entries().size());
        for (const auto& [key, child] : v.entries()) {
            FUZZ_CHECK(v.has(key));
            FUZZ_CHECK(&v[key] == &child);
            walk(child, depth + 1);
        }
    } else if (v.isArray()) {
        FUZZ_CHECK(v.size() == v.items().size());
        for (std::size_t i = 0; i < v.size(); ++i) walk(v.at(i), depth + 1);
        FUZZ_CHECK(v.at(v.size()).isNone());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    PlistValue v = engine::Plist::parse(bytes, &error);
    if (v.isNone()) FUZZ_CHECK(!error.empty());
    walk(v, 0);
    return 0;
}
