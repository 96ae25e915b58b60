#pragma once
// Android builds: every tagged log line (the engine's debug lines, the analytics bridge's lines)
// goes to the Android log under its tag.

namespace android_host {

// Makes the Android log the log sink.
void useAndroidLog();
// The sink itself: one line at debug priority.
void androidLogLine(const char* tag, const char* text);

}  // namespace android_host
