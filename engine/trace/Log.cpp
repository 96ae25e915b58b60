/*
 * Formats printf-style debug lines and sends each to two places: the current sink, unless
 * gLogToStderr is off, and the trace. gSink and gLogToStderr are atomic, so both can be changed
 * while other threads log.
 */
#include "engine/trace/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/trace/Trace.h"

namespace engine {

static std::atomic<bool> gLogToStderr{true};

namespace {
// Debug lines keep the short "[log]" prefix that scripts filter standard error on.
void standardError(const char* tag, const char* text) {
    std::fprintf(stderr, "[%s] %s\n", std::string_view(tag) == kDebugLogTag ? "log" : tag, text);
}
std::atomic<LogSink> gSink{standardError};
}  // namespace

void setLogSink(LogSink sink) { gSink = sink ? sink : standardError; }
void writeLogLine(const char* tag, const char* text) { gSink.load()(tag, text); }

void setLogToStderr(bool on) { gLogToStderr = on; }
bool logToStderr() { return gLogToStderr; }

void log(const char* fmt, ...) {
    char small[512];
    std::string text;
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // vsnprintf() uses up args, so the second pass for a long line needs its own copy.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, args);
    va_end(args);
    if (n < 0) {
        text = fmt;  // a broken format: keep what the caller wrote
    } else if (std::size_t(n) < sizeof small) {
        text.assign(small, std::size_t(n));
    } else {
        // n excludes the closing zero byte: a 600-character line needs 601, then is cut back to
        // 600.
        text.resize(std::size_t(n) + 1);
        std::vsnprintf(text.data(), text.size(), fmt, copy);
        text.resize(std::size_t(n));
    }
    va_end(copy);
    if (gLogToStderr) writeLogLine(kDebugLogTag, text.c_str());
    Trace::instance().logLine(text);
}

}  // namespace engine
