/*
 * Forwards the tracker id and screen names to the host's analytics class by method name, both
 * through callAnalytics.
 */
#include "Classes/shell/GoogleAnalytics.h"

#include "engine/platform/HostBridge.h"

namespace {
constexpr const char* kLogTag = "GoogleAnalyticsJni";

void callAnalytics(const std::string& method, const std::string& arg) {
    // A failed call is only logged; callers get no result and carry on.
    if (!engine::HostBridge::call(engine::HostClass::Analytics, method, arg, engine::HostReturn::Void))
        engine::HostBridge::current().platformLog(kLogTag, "Failed to find static method of " + method);
}
}  // namespace

void GoogleAnalytics::setTrackerWithTrackingId(const std::string& trackingId) {
    callAnalytics("setTrackerWithTrackingId", trackingId);
}

void GoogleAnalytics::sendScreen(const std::string& screenName) {
    engine::HostBridge::current().platformLog(kLogTag, "called");
    callAnalytics("sendScreen", screenName);
}
