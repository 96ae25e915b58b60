#pragma once
// Calls from the game to the host application (activity, base activity, analytics class) and
// the host facts the game asks for. JNI implements it on Android and on a JVM; desktop runs and
// tests use the recording bridge. Every call is traced before it is forwarded.
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class HostClass { Activity, BaseActivity, Analytics };

// How the host method returns: the activity instance (ignored) or nothing.
enum class HostReturn { Instance, Void };

struct HostCall {
    HostClass cls;
    std::string method;
    std::optional<std::string> arg;  // the one string argument, if the method takes one
    HostReturn returns;
};

class HostBridge {
public:
    virtual ~HostBridge() = default;
    // False when the host has no such class or method (the call is then silently dropped).
    virtual bool callStatic(const HostCall& call) = 0;
    // The host locale's lower-case two-letter language code.
    virtual std::string languageCode() = 0;
    // A line for the platform log (Android log on the device, standard error elsewhere).
    virtual void platformLog(const std::string& tag, const std::string& text);
    // Shows a message box; the default only logs it.
    virtual void showMessage(const std::string& title, const std::string& text);

    // The bridge in use; a RecordingHostBridge until a host installs its own. Not owned.
    static void install(HostBridge* bridge);
    static HostBridge& current();
    // Traces the call, then forwards it to the current bridge.
    static bool call(HostClass cls, const std::string& method, std::optional<std::string> arg = std::nullopt,
                     HostReturn returns = HostReturn::Instance);
    // Traces the message box, then has the current bridge show it.
    static void messageBox(const std::string& title, const std::string& text);
};

// Remembers every call; answers with a settable language code. Desktop and tests.
class RecordingHostBridge : public HostBridge {
public:
    bool callStatic(const HostCall& call) override;
    std::string languageCode() override { return language_; }
    void platformLog(const std::string& tag, const std::string& text) override;

    void setLanguageCode(std::string code) { language_ = std::move(code); }
    const std::vector<HostCall>& calls() const { return calls_; }
    const std::vector<std::string>& logLines() const { return logLines_; }  // "tag: text"
    void clear() { calls_.clear(); logLines_.clear(); }

private:
    std::string language_ = "en";
    std::vector<HostCall> calls_;
    std::vector<std::string> logLines_;
};

}  // namespace engine
