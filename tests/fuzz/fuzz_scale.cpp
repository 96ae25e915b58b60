// The host's scale command: decimalFromText against an independent reading of C's decimal
// conversion (blanks, sign, digits, clamped to int), then ScaleMyView on a running scene.
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Classes/shell/DesignCanvas.h"
#include "Classes/shell/SharedState.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/storage/UserDefaults.h"
#include "engine/trace/Log.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzTempDir.h"

namespace {

int expectedDecimal(const std::string& text) {
    const char* p = text.c_str();  // the command stops at a NUL like the C conversion
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > 1LL << 40) v = 1LL << 40;  // far past int either way
    }
    if (negative) v = -v;
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogToStderr(false);
    // ScaleMyView stores the scale: into a scratch directory, never the user's settings.
    engine::UserDefaults::getInstance().setDirectory(fuzzTempDir("scale"));
    engine::Director::getInstance().setWindowSize(1024, 768);
    engine::Director::getInstance().runWithScene(engine::Scene::create());
    engine::Director::getInstance().tick(1.0 / 60);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int n = decimalFromText(text);
    FUZZ_CHECK(n == expectedDecimal(text));
    ScaleMyView(text);
    FUZZ_CHECK(ScalePixels == float(n) + 1.0f);
    engine::Director::getInstance().tick(1.0 / 60);
    const float stored = engine::UserDefaults::getInstance().getFloatForKey(StoredKey::Scale_Ratio, 1);
    FUZZ_CHECK(std::isfinite(stored));
    return 0;
}
