/*
 * Traces the game's host calls and message boxes and passes them to the installed bridge, or to a
 * recording one when none is installed.
 */
#include "engine/platform/HostBridge.h"

#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"

namespace engine {
namespace {
RecordingHostBridge& defaultBridge() {
    // Never deleted, so it stays usable while other statics are being destroyed.
    static auto* bridge = new RecordingHostBridge();  // lives for the whole process
    return *bridge;
}
HostBridge* g_bridge = nullptr;
}  // namespace

void HostBridge::platformLog(const std::string& tag, const std::string& text) {
    writeLogLine(tag.c_str(), text.c_str());
}

void HostBridge::showMessage(const std::string& title, const std::string& text) {
    platformLog("message", title + ": " + text);
}

void HostBridge::messageBox(const std::string& title, const std::string& text) {
    Trace::instance().message(title, text);
    current().showMessage(title, text);
}

// Passing null brings the recording bridge back.
void HostBridge::install(HostBridge* bridge) { g_bridge = bridge; }

HostBridge& HostBridge::current() { return g_bridge ? *g_bridge : defaultBridge(); }

bool HostBridge::call(HostClass cls, const std::string& method, std::optional<std::string> arg, HostReturn returns) {
    // Must come before the forwarding line, which moves arg away.
    Trace::instance().host(method, arg);
    return current().callStatic({cls, method, std::move(arg), returns});
}

bool RecordingHostBridge::callStatic(const HostCall& call) {
    // Recorded calls pile up until clear().
    calls_.push_back(call);
    return true;
}

void RecordingHostBridge::platformLog(const std::string& tag, const std::string& text) {
    logLines_.push_back(tag + ": " + text);
}

}  // namespace engine
