#pragma once
// Debug log lines: printf-style, written to the log sink and sent to the trace as `log` events.
//
// Every line the library writes for people to read goes through one sink, tagged: the engine's
// debug lines under kDebugLogTag, the host bridge's lines under their own tags. The sink is
// standard error unless the host sets another (the Android log on a device).

namespace engine {

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

inline constexpr const char* kDebugLogTag = "BalloonLab";

// Where tagged lines go; null puts standard error back. Set once by the host layer, before
// anything logs.
using LogSink = void (*)(const char* tag, const char* text);
void setLogSink(LogSink sink);
// Writes one tagged line to the sink (not to the trace).
void writeLogLine(const char* tag, const char* text);

// Tests silence the debug lines on the sink; the trace event is sent either way.
void setLogToStderr(bool on);
bool logToStderr();

}  // namespace engine
