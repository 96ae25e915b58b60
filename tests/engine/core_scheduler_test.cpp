// Timers: deadlines on frame boundaries, the duplicate-key rule, pause with the node, cleanup,
// changes from inside callbacks.
#include <string>
#include <vector>

#include "core_test_support.h"
#include "engine/core/Node.h"

using namespace engine;
using coretest::CoreTest;

namespace {

struct TimerCase {
    const char* name;
    // In seconds; 0 means every frame.
    float interval;
    // Counts the runs after the first one, so 3 gives four runs.
    unsigned repeat;
    // When set, it takes the place of the first interval and is not added to it: delay 1 with
    // interval 0.5 fires on ticks 60, 90 and 120.
    float delay;
    std::vector<uint64_t> ticks;  // every tick it fires on within 200 ticks
};
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

// Takes the parameter interface on its own because CoreTest already brings in the test base class.
class TimerTiming : public CoreTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTiming, FiresOnExactTicks) {
    const TimerCase& c = GetParam();
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<uint64_t> fired;
    n->schedule([&](float) { fired.push_back(frame()); }, "t", c.interval, c.repeat, c.delay);
    tick(200);
    EXPECT_EQ(fired, c.ticks);
}

// At 60 ticks a second a quarter second is 15 ticks and a third is 20. A third has no exact float
// value, so ThirdTwice checks that rounding doesn't push a run to tick 21. The endless case would
// fire next on tick 240, beyond the 200 that are run.
INSTANTIATE_TEST_SUITE_P(
    Deadlines, TimerTiming,
    ::testing::Values(TimerCase{"OneShot1s", 0, 0, 1.0f, {60}},
                      TimerCase{"QuarterFourTimes", 0.25f, 3, 0, {15, 30, 45, 60}},
                      TimerCase{"DelayThenHalf", 0.5f, 2, 1.0f, {60, 90, 120}},
                      TimerCase{"ThirdTwice", 1 / 3.0f, 1, 0, {20, 40}},
                      TimerCase{"EveryFrameThreeTimes", 0, 2, 0, {1, 2, 3}},
                      TimerCase{"EveryFrameAfterDelay", 0, 2, 0.5f, {30, 31, 32}},
                      TimerCase{"OneSecondForever", 1.0f, Node::kRepeatForever, 0, {60, 120, 180}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(CoreTest, ScheduleOnceFiresOnTick60) {
    Node* n = Node::create();
    scene->addChild(n);
    uint64_t at = 0;
    n->scheduleOnce([&](float) { at = frame(); }, "once", 1.0f);
    tick(59);
    // Frames count from 1, so 0 can stand for "not fired yet".
    EXPECT_EQ(at, 0u);
    tick();
    EXPECT_EQ(at, 60u);
    EXPECT_FALSE(n->isScheduled("once"));
}

TEST_F(CoreTest, PendingKeyIsNeitherDoubledNorRestarted) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<uint64_t> fired;
    std::string seen;
    std::string latest = "first";
    auto cb = [&](float) {
        fired.push_back(frame());
        seen = latest;  // reads state at fire time: the latest request's data
    };
    n->scheduleOnce(cb, "burst", 0.5f);
    tick(20);
    latest = "second";
    n->scheduleOnce(cb, "burst", 0.5f);  // pending: ignored, not restarted
    tick(60);
    // Only tick 30: a restart at tick 20 would have fired on 50, and a doubled timer on both.
    EXPECT_EQ(fired, std::vector<uint64_t>{30});
    EXPECT_EQ(seen, "second");
    // Once it has fired the key is free again.
    n->scheduleOnce(cb, "burst", 0.5f);
    tick(30);
    // 80 ticks had passed when the key was used again, and 30 more give 110.
    EXPECT_EQ(fired, (std::vector<uint64_t>{30, 110}));
}

TEST_F(CoreTest, RepeatingKeyScheduledAgainKeepsItsRhythm) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<uint64_t> fired;
    n->schedule([&](float) { fired.push_back(frame()); }, "tick", 0.5f);
    tick(40);
    // The key is still active, so both the new callback and the shorter interval are ignored.
    // Adding 1000 would make any run of this callback stand out in the list.
    n->schedule([&](float) { fired.push_back(frame() + 1000); }, "tick", 0.1f);
    tick(50);
    EXPECT_EQ(fired, (std::vector<uint64_t>{30, 60, 90}));
}

TEST_F(CoreTest, PerFrameUpdateRunsBeforeTimersEachFrame) {
    struct Updating : Node {
        std::string* log;
        void update(float) override { *log += "u"; }
    };
    std::string log;
    auto* n = new Updating();
    n->log = &log;
    n->autorelease();
    scene->addChild(n);
    // One repeat means two runs, so the third tick has only the update: "ut", "ut", "u".
    n->schedule([&](float) { log += "t"; }, "t", 0, 1);  // scheduled first, still runs second
    n->scheduleUpdate();
    tick(3);
    EXPECT_EQ(log, "ututu");
    n->unscheduleUpdate();
    tick();
    EXPECT_EQ(log, "ututu");
}

TEST_F(CoreTest, TimersPauseWithTheNodeAndStopOnCleanup) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int calls = 0;
    child->schedule([&](float) { ++calls; }, "c", 0);
    tick(5);
    EXPECT_EQ(calls, 5);
    parent->retain();
    // Without cleanup the timers are kept and only pause, the child's included, although just the
    // parent was removed. They resume when the parent is added back.
    parent->removeFromParentAndCleanup(false);  // leaves the scene: paused
    tick(5);
    EXPECT_EQ(calls, 5);
    scene->addChild(parent);
    parent->release();
    tick(5);
    EXPECT_EQ(calls, 10);
    parent->removeFromParent();  // with cleanup: gone for good
    tick(5);
    EXPECT_EQ(calls, 10);
}

TEST_F(CoreTest, TimerOnNodeNotYetInSceneWaitsForIt) {
    Node* n = Node::create();
    // Nothing else owns the node while it is outside the scene, so this reference carries it
    // through the ticks.
    n->retain();
    int calls = 0;
    n->schedule([&](float) { ++calls; }, "c", 0);
    tick(3);
    EXPECT_EQ(calls, 0);
    scene->addChild(n);
    n->release();
    tick(3);
    // Three, not six: the ticks spent waiting are not caught up.
    EXPECT_EQ(calls, 3);
}

TEST_F(CoreTest, CallbacksMayChangeTimersAndRemoveTheirNode) {
    Node* n = Node::create();
    scene->addChild(n);
    WeakRef<Node> weak(n);
    std::string log;
    n->schedule(
        [&, n](float) {
            log += "a";
            n->unschedule("a");         // itself
            n->unschedule("b");         // a later one in the same frame
            n->scheduleOnce([&](float) { log += "c"; }, "c", 0);  // next frame
        },
        "a", 0);
    n->schedule([&](float) { log += "b"; }, "b", 0);
    tick(3);
    // "a" runs once and removes both itself and "b" before b's turn. "c" was scheduled during that
    // frame, so it waits for the second tick.
    EXPECT_EQ(log, "ac");
    n->schedule(
        [&, n](float) {
            log += "d";
            n->removeFromParent();  // last reference goes: the node dies after this call
        },
        "d", 0);
    n->schedule([&](float) { log += "e"; }, "e", 0);
    tick(3);
    // "e" was due in the same frame but never runs, because its node left the scene during the
    // callback before it.
    EXPECT_EQ(log, "acd");
    EXPECT_TRUE(weak.expired());
}

TEST_F(CoreTest, OneShotMayRescheduleItsOwnKey) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<uint64_t> fired;
    // Needs a named std::function because the callback schedules itself again by reference, so it
    // has to outlive the ticks below.
    std::function<void(float)> again = [&](float) {
        fired.push_back(frame());
        // The key is already free while the one-shot's callback runs, so the new request isn't
        // dropped as a duplicate. Each run sets the next one 15 ticks later, until the third.
        if (fired.size() < 3) n->scheduleOnce(again, "again", 0.25f);
    };
    n->scheduleOnce(again, "again", 0.25f);
    tick(100);
    EXPECT_EQ(fired, (std::vector<uint64_t>{15, 30, 45}));
}

TEST_F(CoreTest, DestroyedNodeTimersNeverRun) {
    int calls = 0;
    {
        Node* n = Node::create();
        n->schedule([&](float) { ++calls; }, "x", 0);
        // never added, never retained: dies at the end of this tick's pool drain
    }
    tick(3);
    Node* m = Node::create();
    scene->addChild(m);
    // Due after 30 ticks, but the node is removed after 10. The 60 that follow pass the deadline,
    // so a timer that had survived would be counted.
    m->schedule([&](float) { ++calls; }, "y", 0.5f);
    tick(10);
    m->removeFromParent();
    tick(60);
    EXPECT_EQ(calls, 0);
}

}  // namespace
