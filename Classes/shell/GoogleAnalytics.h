#pragma once
#include <string>

// The host's analytics: the tracker and the screen names ("Nimbrel_" + the class name).
class GoogleAnalytics {
public:
    static void setTrackerWithTrackingId(const std::string& trackingId);
    static void sendScreen(const std::string& screenName);
};
