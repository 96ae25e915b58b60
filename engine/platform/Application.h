#pragma once
// The game's application delegate: the engine calls it once the application has launched and
// whenever the host sends it to the background or brings it back.
namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Starts the application: calls applicationDidFinishLaunching and returns its result.
    bool run() { return applicationDidFinishLaunching(); }
    // The one delegate alive, or null.
    static Application* getInstance();
};

}  // namespace engine
