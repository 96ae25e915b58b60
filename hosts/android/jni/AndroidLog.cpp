#include "AndroidLog.h"

#include <android/log.h>

#include "engine/trace/Log.h"

namespace android_host {

void androidLogLine(const char* tag, const char* text) {
    // The text is data, never a format: a '%' in a file name must not be read as one.
    __android_log_print(ANDROID_LOG_DEBUG, tag, "%s", text);
}

void useAndroidLog() { engine::setLogSink(androidLogLine); }

}  // namespace android_host
