#include "engine/trace/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/trace/Trace.h"

namespace engine {

static std::atomic<bool> gLogToStderr{true};

void setLogToStderr(bool on) { gLogToStderr = on; }
bool logToStderr() { return gLogToStderr; }

void log(const char* fmt, ...) {
    char small[512];
    std::string text;
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, args);
    va_end(args);
    if (n < 0) {
        text = fmt;  // a broken format: keep what the caller wrote
    } else if (std::size_t(n) < sizeof small) {
        text.assign(small, std::size_t(n));
    } else {
        text.resize(std::size_t(n) + 1);
        std::vsnprintf(text.data(), text.size(), fmt, copy);
        text.resize(std::size_t(n));
    }
    va_end(copy);
    if (gLogToStderr) std::fprintf(stderr, "[log] %s\n", text.c_str());
    Trace::instance().logLine(text);
}

}  // namespace engine
