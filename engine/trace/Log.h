#pragma once
// Debug log lines: printf-style, written to standard error and sent to the trace as `log` events.

namespace engine {

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Tests silence standard error; the trace event is sent either way.
void setLogToStderr(bool on);
bool logToStderr();

}  // namespace engine
