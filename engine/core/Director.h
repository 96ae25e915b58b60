#pragma once
// The director: runs the frame loop that the host drives with tick(dt).
//
// One tick, in this order: run host calls queued from other threads and deliver queued input,
// merged in the order they arrived (ArrivalOrder.h); advance timers, then actions; apply a
// pending scene replacement; drain the autorelease pool (and, after a replacement, drop the
// cached textures the new scene does not use); draw (visit the running scene into the
// draw list and hand it to the renderer). While the animation is stopped a tick only applies
// the queued calls and input, still in arrival order: game time stands still.
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Types.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace engine {

class Scene;

class Director {
public:
    static Director& getInstance();

    // Makes `scene` the running scene now (before the first tick); with a scene already running
    // it is the same as replaceScene.
    void runWithScene(Scene* scene);
    // No transition: takes effect within the current tick, after timers and actions (at once
    // when called between ticks is not needed: the next tick applies it before drawing). The old
    // scene leaves (onExit), is cleaned up (actions and timers stopped) and released.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_; }

    // Window size in points; points are pixels.
    void setWindowSize(int width, int height);
    Size getWinSize() const { return winSize_; }

    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    void tick(double dt);
    // Game seconds and ticks run so far (ticks with the animation stopped do not count).
    double getTotalTime() const { return totalTime_; }
    uint64_t getFrameCount() const { return frame_; }

    // Thread-safe: runs `fn` on the frame thread at the start of the next tick (a call that
    // arrives while a tick runs waits for the next one).
    void runOnFrameThread(std::function<void()> fn);
    // Frame thread, between ticks: applies what is queued so far (host calls and input, in
    // arrival order) now, as the next tick would first. A host's call made on the frame thread
    // goes through the queue and this, so it still comes after what other threads queued before.
    void applyQueued() { runHostCalls(); }

    // Not owned; null restores the built-in renderer that draws nothing.
    void setRenderer(Renderer* renderer) { renderer_ = renderer ? renderer : &nullRenderer_; }
    Renderer* getRenderer() const { return renderer_; }
    // Off: a tick refreshes the world transforms but builds no draw list and renders nothing
    // (benchmarks of the update work alone).
    void setDrawingEnabled(bool on) { drawing_ = on; }
    // The draw list of the last tick.
    const DrawList& getDrawList() const { return drawList_; }

    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &actionManager_; }

    // Tests: drops the scene, every timer, action, queued call and notification observer,
    // drains the pool, and sets time and frame count back to 0.
    void reset();

private:
    Director();
    ~Director();
    void setScene(Scene* scene);
    void runHostCalls();

    Scheduler scheduler_;
    ActionManager actionManager_;
    Scene* running_ = nullptr;  // retained
    Scene* pending_ = nullptr;  // retained
    Size winSize_{1024, 768};
    bool animating_ = true;
    bool drawing_ = true;
    double totalTime_ = 0;
    uint64_t frame_ = 0;
    DrawList drawList_;
    NullRenderer nullRenderer_;
    Renderer* renderer_ = &nullRenderer_;
    std::mutex queueMutex_;
    struct QueuedCall {
        uint64_t arrival;  // ArrivalOrder number
        std::function<void()> fn;
    };
    std::vector<QueuedCall> queued_;   // guarded by queueMutex_
    std::vector<QueuedCall> runningCalls_;
};

}  // namespace engine
