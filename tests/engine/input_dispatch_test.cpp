// Touch and back-key dispatch through the real director tick: claim, swallow and priority order,
// view -> GL conversion, handler lists changed from inside callbacks, nodes leaving mid-gesture,
// multi-touch sets, back-key routing and queueing from other threads.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/trace/Log.h"

using namespace engine;

namespace {

constexpr double kDt = 1.0 / 60.0;

using Log = std::vector<std::string>;

std::string idsOf(const std::vector<Touch*>& touches) {
    std::string s;
    for (Touch* t : touches) s += (s.empty() ? "" : ",") + std::to_string(t->getID());
    return s;
}

// A targeted (one-touch) handler that records what it sees.
class Targeted : public Layer {
public:
    static Targeted* make(Log* log, std::string name, int priority, bool swallows, Rect claimArea = {0, 0, 1e6f, 1e6f}) {
        auto* t = new Targeted();
        t->init();
        t->autorelease();
        t->log_ = log;
        t->name_ = std::move(name);
        t->area_ = claimArea;
        t->setTouchMode(TouchMode::OneByOne);
        t->setTouchPriority(priority);
        t->setSwallowsTouches(swallows);
        t->setTouchEnabled(true);
        return t;
    }
    bool onTouchBegan(Touch* touch) override {
        const bool claim = area_.containsPoint(touch->getLocation());
        record("began", touch);
        if (onBegan) onBegan(touch);
        return claim;
    }
    void onTouchMoved(Touch* touch) override { record("moved", touch); }
    void onTouchEnded(Touch* touch) override { record("ended", touch); }
    void onTouchCancelled(Touch* touch) override { record("cancelled", touch); }
    std::function<void(Touch*)> onBegan;
    std::string typeName() const override { return "Targeted"; }

private:
    void record(const char* phase, Touch* t) { log_->push_back(name_ + ":" + phase + ":" + std::to_string(t->getID())); }
    Log* log_ = nullptr;
    std::string name_;
    Rect area_;
};

// A multi-touch layer that records the touch sets it gets.
class Standard : public Layer {
public:
    static Standard* make(Log* log, std::string name) {
        auto* s = new Standard();
        s->init();
        s->autorelease();
        s->log_ = log;
        s->name_ = std::move(name);
        s->setTouchEnabled(true);
        return s;
    }
    void touchesBegan(const std::vector<Touch*>& t) override { record("began", t); if (onBegan) onBegan(t); }
    void touchesMoved(const std::vector<Touch*>& t) override { record("moved", t); }
    void touchesEnded(const std::vector<Touch*>& t) override { record("ended", t); }
    void touchesCancelled(const std::vector<Touch*>& t) override { record("cancelled", t); }
    std::function<void(const std::vector<Touch*>&)> onBegan;
    std::vector<Vec2> locations;

private:
    void record(const char* phase, const std::vector<Touch*>& t) {
        log_->push_back(name_ + ":" + phase + ":" + idsOf(t));
        for (Touch* touch : t) locations.push_back(touch->getLocation());
    }
    Log* log_ = nullptr;
    std::string name_;
};

class Keyed : public Layer {
public:
    static Keyed* make(Log* log, std::string name) {
        auto* k = new Keyed();
        k->init();
        k->autorelease();
        k->log_ = log;
        k->name_ = std::move(name);
        k->setKeypadEnabled(true);
        return k;
    }
    void keyBackClicked() override {
        log_->push_back(name_ + ":back");
        if (onBack) onBack();
    }
    std::function<void()> onBack;

private:
    Log* log_ = nullptr;
    std::string name_;
};

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogToStderr(false);
        Director::getInstance().reset();
        TouchDispatcher::instance().reset();
        Director::getInstance().setWindowSize(1024, 768);
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance().reset();
        TouchDispatcher::instance().reset();
        setLogToStderr(true);
    }
    static void tick() { Director::getInstance().tick(kDt); }
    // View coordinates: origin top-left.
    static void down(int id, float x, float y) { TouchDispatcher::instance().touchesBegan({{id, x, y}}); }
    static void move(int id, float x, float y) { TouchDispatcher::instance().touchesMoved({{id, x, y}}); }
    static void up(int id, float x, float y) { TouchDispatcher::instance().touchesEnded({{id, x, y}}); }

    Scene* scene = nullptr;
    Log log;
};

// --- claim / swallow / priority ---------------------------------------------------------------

// The layout of a lab-bench screen: an ordinary menu (served first, swallowing) on the left, a
// touch-down tool menu (priority 0, claiming without swallowing) in the middle, overlapping the
// ordinary one in 200..300, and the screen's multi-touch layer under everything.
TEST_F(DispatchTest, ClaimAndSwallowOrderAcrossMenuTouchDownMenuAndLayer) {
    struct Case {
        const char* name;
        float x;  // GL x of the touch (GL y 100)
        Log expected;
    };
    const Case cases[] = {
        {"ordinary menu only", 100,
         {"menu:began:0", "menu:moved:0", "menu:ended:0"}},
        {"touch-down menu: it and the layer see the whole gesture", 400,
         {"menu:began:0", "down:began:0", "layer:began:0", "down:moved:0", "layer:moved:0", "down:ended:0",
          "layer:ended:0"}},
        {"overlap: the ordinary menu swallows before the touch-down menu is asked", 250,
         {"menu:began:0", "menu:moved:0", "menu:ended:0"}},
        {"nobody's item: the layer alone (handlers that decline are still asked)", 800,
         {"menu:began:0", "down:began:0", "layer:began:0", "layer:moved:0", "layer:ended:0"}},
    };
    scene->addChild(Standard::make(&log, "layer"));
    scene->addChild(Targeted::make(&log, "down", 0, false, {200, 0, 400, 768}));
    scene->addChild(Targeted::make(&log, "menu", kMenuHandlerPriority, true, {0, 0, 300, 768}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        const float viewY = 768 - 100;
        down(0, c.x, viewY);
        tick();
        move(0, c.x + 5, viewY);
        tick();
        up(0, c.x + 5, viewY);
        tick();
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(TouchDispatcher::instance().activeTouchCount(), 0u);
    }
}

TEST_F(DispatchTest, AscendingPriorityAndNewestFirstAmongEquals) {
    // Registered in the order A, B, C, D, E; none swallows, all claim.
    scene->addChild(Targeted::make(&log, "A", 5, false));
    scene->addChild(Targeted::make(&log, "B", -3, false));
    scene->addChild(Targeted::make(&log, "C", 5, false));
    scene->addChild(Targeted::make(&log, "D", 0, false));
    scene->addChild(Targeted::make(&log, "E", kMenuHandlerPriority, false));
    down(0, 10, 10);
    tick();
    EXPECT_EQ(log, (Log{"E:began:0", "B:began:0", "D:began:0", "C:began:0", "A:began:0"}));
    log.clear();
    up(0, 10, 10);
    tick();
    EXPECT_EQ(log, (Log{"E:ended:0", "B:ended:0", "D:ended:0", "C:ended:0", "A:ended:0"}));
}

TEST_F(DispatchTest, ChildrenAreAskedBeforeTheirParentAtEqualPriority) {
    // Parents register before their children as the scene enters, so the child (drawn on top)
    // comes first; a swallowing child hides the touch from the parent.
    auto* parent = Targeted::make(&log, "parent", kMenuHandlerPriority, true);
    auto* child = Targeted::make(&log, "child", kMenuHandlerPriority, true);
    parent->addChild(child);
    Scene* fresh = Scene::create();
    fresh->addChild(parent);
    Director::getInstance().replaceScene(fresh);
    tick();
    down(0, 10, 10);
    tick();
    EXPECT_EQ(log, (Log{"child:began:0"}));
}

TEST_F(DispatchTest, SwallowingClaimerHidesTheTouchForItsWholeLife) {
    auto* menu = Targeted::make(&log, "menu", kMenuHandlerPriority, true);
    scene->addChild(Standard::make(&log, "layer"));
    scene->addChild(menu);
    down(0, 10, 10);
    tick();
    // The claimer leaves mid-gesture: the rest of the touch still does not reach the layer,
    // which never saw it begin.
    menu->removeFromParent();
    move(0, 20, 20);
    up(0, 20, 20);
    tick();
    EXPECT_EQ(log, (Log{"menu:began:0"}));
}

TEST_F(DispatchTest, ViewCoordinatesBecomeGlCoordinates) {
    struct Case {
        int w, h;
        Vec2 view, gl;
    };
    const Case cases[] = {
        {1024, 768, {0, 0}, {0, 768}},       {1024, 768, {0, 768}, {0, 0}},
        {1024, 768, {512, 384}, {512, 384}}, {1024, 768, {100.5f, 10}, {100.5f, 758}},
        {800, 480, {799, 1}, {799, 479}},    {2560, 1600, {30, 1500}, {30, 100}},
    };
    auto* layer = Standard::make(&log, "layer");
    scene->addChild(layer);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Director::getInstance().setWindowSize(c.w, c.h);
        layer->locations.clear();
        down(3, c.view.x, c.view.y);
        move(3, c.view.x + 10, c.view.y + 10);  // view y down = GL y down
        up(3, c.view.x + 10, c.view.y + 10);
        tick();
        ASSERT_EQ(layer->locations.size(), 3u);
        EXPECT_EQ(layer->locations[0], c.gl);
        EXPECT_EQ(layer->locations[1], (Vec2{c.gl.x + 10, c.gl.y - 10}));
    }
}

TEST_F(DispatchTest, TouchKeepsStartAndPreviousLocations) {
    Touch* seen = nullptr;
    Vec2 start, previous, now;
    auto* t = Targeted::make(&log, "t", 0, true);
    scene->addChild(t);
    t->onBegan = [&](Touch* touch) { seen = touch; };
    down(0, 10, 700);
    tick();
    move(0, 20, 690);
    move(0, 30, 680);
    tick();
    ASSERT_NE(seen, nullptr);
    start = seen->getStartLocation();
    previous = seen->getPreviousLocation();
    now = seen->getLocation();
    EXPECT_EQ(start, (Vec2{10, 68}));
    EXPECT_EQ(previous, (Vec2{20, 78}));
    EXPECT_EQ(now, (Vec2{30, 88}));
    EXPECT_EQ(seen->getLocationInView(), (Vec2{30, 680}));
    up(0, 30, 680);
    tick();
}

// --- lists changed during dispatch ------------------------------------------------------------

TEST_F(DispatchTest, HandlerListsChangedFromInsideCallbacks) {
    struct Case {
        const char* name;
        // Runs inside A's began; gets A, B, C and the scene.
        std::function<void(Targeted*, Targeted*, Targeted*, Scene*, Log*)> act;
        Log expected;
    };
    const Case cases[] = {
        {"A disables B: B is skipped, C served once",
         [](Targeted*, Targeted* b, Targeted*, Scene*, Log*) { b->setTouchEnabled(false); },
         {"A:began:0", "C:began:0", "A:ended:0", "C:ended:0"}},
        {"A disables itself: the others served once, A gets no end",
         [](Targeted* a, Targeted*, Targeted*, Scene*, Log*) { a->setTouchEnabled(false); },
         {"A:began:0", "B:began:0", "C:began:0", "B:ended:0", "C:ended:0"}},
        {"A removes B from the scene",
         [](Targeted*, Targeted* b, Targeted*, Scene*, Log*) { b->removeFromParent(); },
         {"A:began:0", "C:began:0", "A:ended:0", "C:ended:0"}},
        {"A adds D (served first by priority): D takes part from the next event",
         [](Targeted*, Targeted*, Targeted*, Scene* s, Log* out) { s->addChild(Targeted::make(out, "D", -50, false)); },
         {"A:began:0", "B:began:0", "C:began:0", "A:ended:0", "B:ended:0", "C:ended:0"}},
        {"A re-registers B with another priority: the new registration has no claim on this touch",
         [](Targeted*, Targeted* b, Targeted*, Scene*, Log*) { b->setTouchPriority(-50); },
         {"A:began:0", "C:began:0", "A:ended:0", "C:ended:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TouchDispatcher::instance().reset();
        Scene* s = Scene::create();
        Director::getInstance().replaceScene(s);
        tick();
        log.clear();
        Targeted* a = Targeted::make(&log, "A", 1, false);
        Targeted* b = Targeted::make(&log, "B", 2, false);
        Targeted* cc = Targeted::make(&log, "C", 3, false);
        s->addChild(a);
        s->addChild(b);
        s->addChild(cc);
        bool once = false;
        a->onBegan = [&](Touch*) {
            if (once) return;
            once = true;
            c.act(a, b, cc, s, &log);
        };
        down(0, 10, 10);
        tick();
        up(0, 10, 10);
        tick();
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(DispatchTest, AddedHandlerSeesTheNextTouch) {
    auto* a = Targeted::make(&log, "A", 0, false);
    scene->addChild(a);
    a->onBegan = [&](Touch*) {
        a->onBegan = nullptr;
        scene->addChild(Targeted::make(&log, "D", 0, false));
    };
    down(0, 10, 10);
    down(1, 10, 10);  // same tick, next event
    tick();
    EXPECT_EQ(log, (Log{"A:began:0", "D:began:1", "A:began:1"}));
}

TEST_F(DispatchTest, StandardLayerRemovingAnotherDuringItsCallback) {
    auto* first = Standard::make(&log, "L1");
    auto* second = Standard::make(&log, "L2");
    auto* third = Standard::make(&log, "L3");
    scene->addChild(first);
    scene->addChild(second);
    scene->addChild(third);
    // Newest first: L3, L2, L1. L3 removes L2 (which dies) from inside its callback.
    third->onBegan = [&](const std::vector<Touch*>&) { second->removeFromParent(); };
    down(0, 1, 1);
    tick();
    EXPECT_EQ(log, (Log{"L3:began:0", "L1:began:0"}));
}

// --- nodes leaving the scene ------------------------------------------------------------------

TEST_F(DispatchTest, NodeRemovedMidGestureGetsNothingMore) {
    auto* layer = Standard::make(&log, "layer");
    auto* claimer = Targeted::make(&log, "claimer", 0, false);
    RefPtr<Node> keepLayer(layer), keepClaimer(claimer);
    scene->addChild(layer);
    scene->addChild(claimer);
    down(0, 10, 10);
    tick();
    layer->removeFromParent();
    claimer->removeFromParent();
    move(0, 12, 12);
    up(0, 12, 12);
    tick();
    EXPECT_EQ(log, (Log{"claimer:began:0", "layer:began:0"}));
    EXPECT_EQ(TouchDispatcher::instance().activeTouchCount(), 0u);
    // Back in the scene, they register again and take part in the next gesture.
    log.clear();
    scene->addChild(layer);
    scene->addChild(claimer);
    down(1, 10, 10);
    up(1, 10, 10);
    tick();
    EXPECT_EQ(log, (Log{"claimer:began:1", "layer:began:1", "claimer:ended:1", "layer:ended:1"}));
}

TEST_F(DispatchTest, NothingIsDeliveredToANodeThatIsNotRunning) {
    // Registered by hand for a node that never entered a scene, and for a layer of a scene that
    // is built but not running yet.
    RefPtr<Targeted> loose(Targeted::make(&log, "loose", 0, false));
    TouchDispatcher::instance().addTargetedDelegate(loose.get(), loose.get(), 0, false);
    RefPtr<Scene> next(Scene::create());
    auto* waiting = Standard::make(&log, "waiting");
    next->addChild(waiting);
    TouchDispatcher::instance().addStandardDelegate(waiting, waiting);
    down(0, 1, 1);
    up(0, 1, 1);
    tick();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(TouchDispatcher::instance().targetedCount(), 1u);
    EXPECT_EQ(TouchDispatcher::instance().standardCount(), 1u);
}

TEST_F(DispatchTest, SceneReplacedFromATouchCallback) {
    // A tap that changes the screen: the old scene's handlers are gone before the next event.
    auto* a = Targeted::make(&log, "old", 0, false);
    scene->addChild(a);
    Scene* next = Scene::create();
    next->addChild(Standard::make(&log, "new"));
    a->onBegan = [&](Touch*) { Director::getInstance().replaceScene(next); };
    down(0, 1, 1);
    tick();  // the replacement applies at the end of this tick
    move(0, 2, 2);
    tick();
    EXPECT_EQ(log, (Log{"old:began:0", "new:moved:0"}));
}

// --- multi-touch ------------------------------------------------------------------------------

TEST_F(DispatchTest, TenFingersInOneEventMinusTheSwallowedOne) {
    scene->addChild(Standard::make(&log, "layer"));
    // Claims only a touch that lands in the top-left corner.
    scene->addChild(Targeted::make(&log, "menu", kMenuHandlerPriority, true, {0, 700, 50, 68}));
    std::vector<ViewTouch> touches;
    for (int id = 0; id < 10; ++id) touches.push_back({id, 10.f + 100.f * id, 10});
    TouchDispatcher::instance().touchesBegan(touches.data(), touches.size());
    tick();
    Log began;
    for (auto& l : log)
        if (l.rfind("layer:", 0) == 0) began.push_back(l);
    EXPECT_EQ(began, (Log{"layer:began:1,2,3,4,5,6,7,8,9"}));
    EXPECT_EQ(TouchDispatcher::instance().activeTouchCount(), 10u);
    log.clear();
    // Fingers lift one event at a time.
    TouchDispatcher::instance().touchesEnded({{9, 0, 0}});
    TouchDispatcher::instance().touchesEnded({{0, 0, 0}});
    TouchDispatcher::instance().touchesEnded(touches.data() + 1, 8);
    tick();
    EXPECT_EQ(log, (Log{"layer:ended:9", "menu:ended:0", "layer:ended:1,2,3,4,5,6,7,8"}));
    EXPECT_EQ(TouchDispatcher::instance().activeTouchCount(), 0u);
}

TEST_F(DispatchTest, UnknownAndRepeatedTouchIds) {
    auto* claimer = Targeted::make(&log, "t", 0, false);
    scene->addChild(claimer);
    // Moves and ends of a finger that never went down are dropped.
    move(4, 1, 1);
    up(4, 1, 1);
    tick();
    EXPECT_TRUE(log.empty());
    // The same finger reported down twice: the stale touch is cancelled first.
    down(2, 1, 1);
    down(2, 5, 5);
    TouchDispatcher::instance().cancelTouches({2});
    tick();
    EXPECT_EQ(log, (Log{"t:began:2", "t:cancelled:2", "t:began:2", "t:cancelled:2"}));
    EXPECT_EQ(TouchDispatcher::instance().activeTouchCount(), 0u);
}

TEST_F(DispatchTest, CancelWithoutLocationKeepsTheLastOne) {
    auto* layer = Standard::make(&log, "layer");
    scene->addChild(layer);
    down(0, 100, 100);
    move(0, 200, 300);
    TouchDispatcher::instance().cancelTouches({0});
    tick();
    ASSERT_EQ(layer->locations.size(), 3u);
    EXPECT_EQ(layer->locations[2], (Vec2{200, 468}));
    EXPECT_EQ(log.back(), "layer:cancelled:0");
}

TEST_F(DispatchTest, InputQueuedFromOtherThreads) {
    auto* layer = Standard::make(&log, "layer");
    scene->addChild(layer);
    int began = 0, ended = 0;
    layer->onBegan = [&](const std::vector<Touch*>& t) { began += int(t.size()); };
    constexpr int kThreads = 4, kTaps = 500;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int th = 0; th < kThreads; ++th) {
        threads.emplace_back([&, th] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kTaps; ++i) {
                const int id = th * 100000 + i;
                TouchDispatcher::instance().touchesBegan({{id, 1, 1}});
                TouchDispatcher::instance().touchesEnded({{id, 1, 1}});
            }
        });
    }
    go = true;
    // The frame thread delivers while the others queue.
    for (int i = 0; i < 50; ++i) tick();
    for (auto& t : threads) t.join();
    tick();
    for (auto& l : log)
        if (l.rfind("layer:ended:", 0) == 0) ++ended;
    EXPECT_EQ(began, kThreads * kTaps);
    EXPECT_EQ(ended, kThreads * kTaps);
    EXPECT_EQ(TouchDispatcher::instance().activeTouchCount(), 0u);
}

// --- back key ---------------------------------------------------------------------------------

TEST_F(DispatchTest, BackKeyGoesToEveryEnabledRunningLayerInEnablingOrder) {
    // The screen enables its key first; an overlay added later that also enables it does not
    // take it from the screen.
    auto* screen = Keyed::make(&log, "screen");
    auto* overlay = Keyed::make(&log, "overlay");
    auto* off = Keyed::make(&log, "off");
    off->setKeypadEnabled(false);
    scene->addChild(screen);
    scene->addChild(off);
    scene->addChild(overlay, 1000);
    TouchDispatcher::instance().backKeyPressed();
    tick();
    EXPECT_EQ(log, (Log{"screen:back", "overlay:back"}));
}

TEST_F(DispatchTest, BackKeyHandlerThatDisablesItselfAndLeaves) {
    // The experiment's back key: disable the key, replace the scene. A second press queued in
    // the same tick must not run the handler again; the next screen gets the press after it
    // is running.
    auto* screen = Keyed::make(&log, "experiment");
    scene->addChild(screen);
    Scene* next = Scene::create();
    auto* levels = Keyed::make(&log, "levels");
    next->addChild(levels);
    screen->onBack = [&] {
        screen->setKeypadEnabled(false);
        Director::getInstance().replaceScene(next);
    };
    TouchDispatcher::instance().backKeyPressed();
    TouchDispatcher::instance().backKeyPressed();
    tick();
    EXPECT_EQ(log, (Log{"experiment:back"}));
    TouchDispatcher::instance().backKeyPressed();
    tick();
    EXPECT_EQ(log, (Log{"experiment:back", "levels:back"}));
}

TEST_F(DispatchTest, BackKeyRemovalDuringDelivery) {
    auto* first = Keyed::make(&log, "first");
    auto* second = Keyed::make(&log, "second");
    scene->addChild(first);
    scene->addChild(second);
    first->onBack = [&] { second->removeFromParent(); };
    TouchDispatcher::instance().backKeyPressed();
    tick();
    EXPECT_EQ(log, (Log{"first:back"}));
    EXPECT_EQ(TouchDispatcher::instance().keypadCount(), 1u);
}

TEST_F(DispatchTest, KeysAndTouchesKeepTheirArrivalOrder) {
    auto* k = Keyed::make(&log, "key");
    scene->addChild(k);
    scene->addChild(Standard::make(&log, "layer"));
    down(0, 1, 1);
    TouchDispatcher::instance().backKeyPressed();
    up(0, 1, 1);
    tick();
    EXPECT_EQ(log, (Log{"layer:began:0", "key:back", "layer:ended:0"}));
}

}  // namespace
