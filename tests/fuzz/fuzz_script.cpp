// The driver's script parser: any text gives commands or one error naming a line, never a
// crash; what it accepts is within the ranges the runner relies on.
#include <cmath>
#include <cstdint>
#include <string>

#include "hosts/driver/Script.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string source(reinterpret_cast<const char*>(data), size);
    driver::ParseResult r = driver::parseScript(source);
    if (r.error) {
        FUZZ_CHECK(r.commands.empty());
        FUZZ_CHECK(r.error->line >= 1);
        FUZZ_CHECK(!r.error->reason.empty());
        FUZZ_CHECK(!r.error->message().empty());
        return 0;
    }
    int last = 0;
    for (const driver::Command& c : r.commands) {
        FUZZ_CHECK(c.line > last);
        last = c.line;
        FUZZ_CHECK(std::isfinite(c.seconds) && c.seconds >= 0);
        FUZZ_CHECK(c.id >= 0);
        // Finite doubles beyond float's range would reach the touch code as infinities.
        FUZZ_CHECK(std::isfinite(c.x1) && std::isfinite(c.y1) && std::isfinite(c.x2) && std::isfinite(c.y2));
    }
    return 0;
}
