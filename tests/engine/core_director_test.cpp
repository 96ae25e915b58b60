// Director: scene replacement, tick order, stopped animation, the cross-thread queue, the
// notification centre.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core_test_support.h"
#include "engine/actions/Actions.h"
#include "engine/core/ArrivalOrder.h"
#include "engine/core/Create.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/core/NotificationCenter.h"
#include "engine/nodes/Sprite.h"
#include "engine/trace/Trace.h"

using namespace engine;
using coretest::CoreTest;

namespace {

// A node that passes for a layer and reports whatever type name the test gives it, so a test can
// choose the name a scene takes from its layers.
struct NamedLayer : Node {
    static NamedLayer* create(std::string name) {
        auto* l = new NamedLayer();
        l->name_ = std::move(name);
        l->autorelease();
        return l;
    }
    bool isLayer() const override { return true; }
    std::string typeName() const override { return name_; }
    std::string name_;
};

// Draws nothing and only records what it is handed, so a test can tell how many ticks led to a
// rendered frame and with which sizes.
class CountingRenderer : public Renderer {
public:
    void render(const DrawList& list, Size points, int w, int h) override {
        ++frames;
        // Each sprite quad takes four vertices in the draw list.
        lastQuads = list.vertices().size() / 4;
        lastSize = points;
        pixels = w * h;
    }
    void surfaceRecreated() override {}
    int frames = 0;
    std::size_t lastQuads = 0;
    Size lastSize;
    int pixels = 0;
};

TEST_F(CoreTest, ReplaceSceneReleasesTheOldSceneAndEverythingInIt) {
    // Weak references watch the nodes without owning them, so they expire only if the replacement
    // drops the last real owner.
    WeakRef<Node> oldScene(scene), sprite, deep;
    bool actionRan = false, timerRan = false;
    int stops = 0;
    {
        Sprite* s = Sprite::createWithTexture(texture("x.png", 4, 4));
        Node* d = Node::create();
        s->addChild(d);
        scene->addChild(s);
        sprite.reset(s);
        deep.reset(d);
        // At 60 ticks a second the 0.5 s delay ends on tick 30. The scene goes away on tick 6, so
        // this action and the timer below are both still pending then.
        d->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { actionRan = true; })));
        d->runAction(RepeatForever::create(RotateBy::create(1, 10)));
        s->scheduleOnce([&](float) { timerRan = true; }, "t", 0.5f);
        // Counts calls to stop() and still forwards to the base. The pointer has no initial value,
        // so it has to be set before the action is run.
        struct StopCount : ActionInterval {
            int* stops;
            void stop() override {
                ++*stops;
                ActionInterval::stop();
            }
        };
        auto* sc = new StopCount();
        // Ten seconds are 600 ticks, so the action can't finish by itself within the test, and the
        // single stop expected below has to come from tearing down the scene.
        sc->initWithDuration(10);
        sc->stops = &stops;
        sc->autorelease();
        s->runAction(sc);
    }
    tick(5);
    Scene* next = Scene::create();
    next->addChild(NamedLayer::create("NextScreen"));
    Director::getInstance().replaceScene(next);
    EXPECT_EQ(Director::getInstance().getRunningScene(), scene) << "applied within the tick, not at once";
    tick();
    EXPECT_EQ(Director::getInstance().getRunningScene(), next);
    EXPECT_TRUE(oldScene.expired());
    EXPECT_TRUE(sprite.expired());
    EXPECT_TRUE(deep.expired());
    EXPECT_EQ(stops, 1);
    // Runs well past the 0.5 s deadlines, so an action or timer that had outlived its node would
    // show up here.
    tick(60);
    EXPECT_FALSE(actionRan);
    EXPECT_FALSE(timerRan);
}

TEST_F(CoreTest, ReplaceFromATimerTakesEffectInTheSameTickAndIsTraced) {
    ScopedTraceRecorder trace;
    Scene* next = Scene::create();
    next->addChild(NamedLayer::create("LevelScreen"));
    // The new scene is autoreleased and has no other owner until the timer fires on tick 30, so
    // the test holds its own reference until the end.
    next->retain();
    bool oldActionRanThatTick = false;
    scene->scheduleOnce([next](float) { Director::getInstance().replaceScene(next); }, "go", 0.5f);
    // Due on tick 30, the same tick as the timer that asks for the replacement. It can only run if
    // the old scene is still in place while that tick's actions are processed.
    scene->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { oldActionRanThatTick = true; })));
    tick(30);
    EXPECT_EQ(Director::getInstance().getRunningScene(), next);
    EXPECT_TRUE(oldActionRanThatTick) << "actions of the tick run before the replacement";
    EXPECT_TRUE(next->isRunning());
    auto scenes = trace.ofType("scene");
    // One replacement gives one trace event, stamped with the tick in which it was applied and
    // carrying the layer's name, not "Scene".
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].str("name"), "LevelScreen");
    EXPECT_EQ(scenes[0].f, 30u);
    next->release();
}

TEST_F(CoreTest, SceneIsNamedAfterItsFirstLayer) {
    Scene* s = Scene::create();
    // With no layer among its children the scene falls back to its own type name.
    EXPECT_EQ(s->layerTypeName(), "Scene");
    s->addChild(Sprite::create(), 5);
    s->addChild(NamedLayer::create("HelloWorld"), 1);
    // The lower z would put this layer ahead of HelloWorld if "first" went by z order. The
    // expected name shows that the order of adding decides, and that the sprite added before both
    // is passed over because it is no layer.
    s->addChild(NamedLayer::create("SettingPanel"), -3);
    EXPECT_EQ(s->layerTypeName(), "HelloWorld");
    EXPECT_EQ(s->getContentSize(), Size(1024, 768));
}

TEST_F(CoreTest, ClockCountsTicksAndStoppedAnimationFreezesTime) {
    CountingRenderer r;
    Director& d = Director::getInstance();
    d.setRenderer(&r);
    int timer = 0, hostCalls = 0;
    // An interval of 0 fires on every tick, so the timer count can be compared directly with the
    // frame count.
    scene->schedule([&](float) { ++timer; }, "t", 0);
    tick(60);
    EXPECT_NEAR(d.getTotalTime(), 1.0, 1e-9);
    EXPECT_EQ(d.getFrameCount(), 60u);
    EXPECT_EQ(r.frames, 60);
    d.stopAnimation();
    // Queued calls are still served while the animation is stopped. Timers, the frame counter and
    // the renderer all stay at 60 through the ten ticks that follow.
    d.runOnFrameThread([&] { ++hostCalls; });
    tick(10);
    EXPECT_EQ(hostCalls, 1);
    EXPECT_EQ(timer, 60);
    EXPECT_EQ(d.getFrameCount(), 60u);
    EXPECT_EQ(r.frames, 60);
    d.startAnimation();
    tick();
    // 61 and not 71: ticks spent stopped are not made up for after the restart.
    EXPECT_EQ(timer, 61);
    EXPECT_EQ(r.frames, 61);
    EXPECT_EQ(r.lastSize, Size(1024, 768));
    // The renderer is a local of this test, so it is detached before it goes out of scope and the
    // director is left with a dangling pointer.
    d.setRenderer(nullptr);
}

TEST_F(CoreTest, CallsFromOtherThreadsRunOnTheFrameThreadInOrder) {
    std::vector<int> order;
    std::thread::id frameThread = std::this_thread::get_id();
    std::atomic<int> wrongThread{0};
    std::thread producer([&] {
        for (int i = 0; i < 100; ++i) {
            // i is captured by value because the call runs long after the loop has moved on. The
            // rest may go by reference, since the test's locals outlive the tick that runs the
            // calls.
            Director::getInstance().runOnFrameThread([&, i] {
                if (std::this_thread::get_id() != frameThread) ++wrongThread;
                order.push_back(i);
            });
        }
    });
    // Joining first means all 100 calls are queued before the tick, and that order is touched by
    // the frame thread alone.
    producer.join();
    // A call queued by a queued call waits for the next tick.
    Director::getInstance().runOnFrameThread(
        [&] { Director::getInstance().runOnFrameThread([&] { order.push_back(1000); }); });
    tick();
    // Exactly 100: the nested call would make it 101 if it ran in the same tick as the call that
    // queued it.
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[std::size_t(i)], i);
    tick();
    EXPECT_EQ(order.back(), 1000);
    EXPECT_EQ(wrongThread.load(), 0);
}

TEST_F(CoreTest, ResetLeavesNothingBehind) {
    WeakRef<Node> weak;
    int calls = 0;
    {
        Node* n = Node::create();
        weak.reset(n);
        scene->addChild(n);
        // The endless action, the timer and the queued call are three things that could keep the
        // node alive or raise the count after a reset.
        n->runAction(RepeatForever::create(MoveBy::create(1, {1, 1})));
        n->schedule([&](float) { ++calls; }, "t", 0);
        Director::getInstance().runOnFrameThread([&] { ++calls; });
    }
    Director::getInstance().reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(Director::getInstance().getRunningScene(), nullptr);
    tick(3);
    // Zero also shows that the reset dropped the queued call without running it.
    EXPECT_EQ(calls, 0);
    // The frame counter restarts from zero and goes on counting ticks even without a running
    // scene.
    EXPECT_EQ(Director::getInstance().getFrameCount(), 3u);
}

TEST_F(CoreTest, NotificationObserversMayChangeDuringAPost) {
    NotificationCenter& nc = NotificationCenter::getInstance();
    RefPtr<Node> a = Node::create(), b = Node::create(), c = Node::create();
    AutoreleasePool::instance().drain();  // the RefPtrs are the only owners now
    std::string log;
    nc.addObserver(a.get(), "ev", [&](Ref*) {
        log += "a";
        nc.removeObserver(b.get(), "ev");  // a later observer, during the post
        // An observer added during a post is first called by the next one. On later posts this
        // line repeats an existing pair and is ignored, so c doesn't pile up.
        nc.addObserver(c.get(), "ev", [&](Ref*) { log += "c"; });
    });
    nc.addObserver(b.get(), "ev", [&](Ref*) { log += "b"; });
    nc.addObserver(a.get(), "ev", [&](Ref*) { log += "X"; });  // same pair: ignored
    nc.postNotification("ev");
    // Only a ran: b was removed before its turn, c came too late for this post, and the duplicate
    // "X" was never registered.
    EXPECT_EQ(log, "a");
    nc.postNotification("ev");
    // The second post adds "ac" to the earlier "a".
    EXPECT_EQ(log, "aac");
    nc.postNotification("other");
    EXPECT_EQ(log, "aac");
    Ref* seen = nullptr;
    nc.addObserver(b.get(), "obj", [&](Ref* o) { seen = o; });
    nc.postNotification("obj", c.get());
    EXPECT_EQ(seen, c.get());
    a.reset();  // a gone without removing itself: skipped, not called
    nc.postNotification("ev");
    EXPECT_EQ(log, "aacc");
    // Removes by target alone, whatever the event name. With a gone and b off "ev", nobody is left
    // to add to the log.
    nc.removeAllObservers(c.get());
    nc.postNotification("ev");
    EXPECT_EQ(log, "aacc");
}

// A layer that writes down what reaches it and the arrival number being applied then.
class ArrivalLog : public Layer {
public:
    static ArrivalLog* create() { return createAndInit<ArrivalLog>(); }
    bool init() override {
        if (!Layer::init()) return false;
        // Touches and the back key are switched on separately, and the log needs both.
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    void touchesBegan(const std::vector<Touch*>&) override { note("began"); }
    void touchesMoved(const std::vector<Touch*>&) override { note("moved"); }
    void touchesEnded(const std::vector<Touch*>&) override { note("ended"); }
    void keyBackClicked() override { note("back"); }
    // Both vectors grow together, so names[i] and numbers[i] describe the same arrival.
    void note(const std::string& what) {
        names.push_back(what);
        numbers.push_back(ArrivalOrder::applying());
    }
    std::vector<std::string> names;
    std::vector<uint64_t> numbers;

private:
    // The constructor is private, so CreateAccess needs friendship to reach it.
    friend struct engine::CreateAccess;
    ArrivalLog() = default;
};

// Host calls and input wait in two queues; a tick applies them as they arrived, interleaved,
// with the animation running or stopped, and each with the number its queue gave it.
TEST_F(CoreTest, QueuedCallsAndInputApplyInArrivalOrderAlsoWithTheAnimationStopped) {
    Director& d = Director::getInstance();
    TouchDispatcher& input = TouchDispatcher::instance();
    // The dispatcher is a shared instance, so it is emptied before and after the test to keep
    // touches from leaking between tests.
    input.reset();
    auto* log = ArrivalLog::create();
    scene->addChild(log);
    std::vector<uint64_t> taken;
    // Queues a logging call and notes the number it was given. what and then are copied because
    // the call runs after this helper has returned.
    auto call = [&](const char* what, std::function<void()> then = {}) {
        d.runOnFrameThread([&, what, then] {
            log->note(what);
            if (then) then();
        });
        // Has to be read straight after queuing, since the next thing queued on this thread
        // replaces the number.
        taken.push_back(ArrivalOrder::lastTakenOnThisThread());
    };
    auto took = [&] { taken.push_back(ArrivalOrder::lastTakenOnThisThread()); };

    // Calls and input alternate on purpose. Emptying one queue before the other would give A, B,
    // C, began, back.
    call("A");
    input.touchesBegan({{1, 10, 10}});
    took();
    call("B");
    input.backKeyPressed();
    took();
    // What a queued call queues, call or input, waits for the next tick.
    call("C", [&] {
        call("D");
        input.touchesEnded({{1, 12, 12}});
        took();
    });
    tick();
    EXPECT_EQ(log->names, (std::vector<std::string>{"A", "began", "B", "back", "C"}));
    tick();
    EXPECT_EQ(log->names, (std::vector<std::string>{"A", "began", "B", "back", "C", "D", "ended"}));

    // Stopped: game time stands still, the queues are still applied in their order.
    d.stopAnimation();
    // The frame number is taken before the tick to show that a stopped tick applies both queues
    // without advancing it.
    const uint64_t frames = frame();
    input.touchesBegan({{2, 20, 20}});
    took();
    call("E");
    input.touchesMoved({{2, 21, 21}});
    took();
    tick();
    EXPECT_EQ(frame(), frames);
    EXPECT_EQ(log->names, (std::vector<std::string>{"A", "began", "B", "back", "C", "D", "ended", "began", "E", "moved"}));
    EXPECT_EQ(log->numbers, taken) << "each applied with the number its queue gave it";
    // Strictly rising numbers across calls and input show that both queues draw from one sequence,
    // which is what lets a tick interleave them.
    for (std::size_t i = 1; i < taken.size(); ++i) EXPECT_LT(taken[i - 1], taken[i]);
    d.startAnimation();
    input.reset();
}

}  // namespace
