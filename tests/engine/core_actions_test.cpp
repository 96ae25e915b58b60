// Action timing, composition, easings and stop hooks.
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core_test_support.h"
#include "engine/actions/Actions.h"
#include "engine/core/Node.h"
#include "engine/nodes/Sprite.h"

using namespace engine;
using coretest::CoreTest;

namespace {

// Counts the life-cycle calls a game action sees.
struct Probe : ActionInterval {
    // The counters belong to the test and are reached by pointer, so they must outlive the action.
    // Two probes may share one set, which then counts both together.
    static Probe* create(float d, int* starts, int* stops, int* updates) {
        auto* p = new Probe();
        p->initWithDuration(d);
        p->starts_ = starts;
        p->stops_ = stops;
        p->updates_ = updates;
        p->autorelease();
        return p;
    }
    // The base call does the real start; the count only records that it happened. stop() below
    // forwards in the same way, so the probe keeps the normal timing of an interval action.
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        ++*starts_;
    }
    void stop() override {
        ++*stops_;
        ActionInterval::stop();
    }
    // Changes nothing on the target, so a count that moves after the action was ended can only
    // mean that it was still being driven.
    void update(float) override { ++*updates_; }
    int *starts_, *stops_, *updates_;
};

using Builder = std::function<FiniteTimeAction*()>;

// The action is built by a call inside the test body, because the parameter list is made before
// any fixture or scene exists.
struct TimingCase {
    const char* name;
    Builder build;
    uint64_t expectedTick;  // tick on which the call-back after the action runs
};
// GoogleTest finds this overload by argument type and prints the case name in failures instead of
// the raw bytes of the struct. The other PrintTo functions here serve the same end.
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }


class ActionTiming : public CoreTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ActionTiming, CallbackAfterActionFiresOnExactTick) {
    Node* n = Node::create();
    scene->addChild(n);
    uint64_t firedAt = 0;
    int fires = 0;
    // The call-back is put after the action in one sequence, so the tick it sees is the one on
    // which the action handed over. The locals are captured by reference, which holds because the
    // ticking below happens in this scope.
    n->runAction(Sequence::create(GetParam().build(), CallFunc::create([&] {
                                      firedAt = frame();
                                      ++fires;
                                  })));
    // Half a second of extra ticks lets a late or second call show up, instead of the test ending
    // before it.
    tick(int(GetParam().expectedTick) + 30);
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(firedAt, GetParam().expectedTick);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

Texture* tex(const char* name) { return coretest::texture(name, 4, 4); }

// A default tick is 1/60 s, so one second must end on tick 60 however it is cut up. Actions
// without length still need a tick to run in, hence 1 and not 0 for Show and the zero delay.
INSTANTIATE_TEST_SUITE_P(
    FrameBoundaries, ActionTiming,
    ::testing::Values(
        TimingCase{"Delay1s", [] { return DelayTime::create(1.0f); }, 60},
        TimingCase{"TwoHalves", [] { return Sequence::create(DelayTime::create(0.5f), DelayTime::create(0.5f)); }, 60},
        TimingCase{"Thirds",
                   [] {
                       // As floats the three thirds add up to slightly more than 1 (about
                       // 1.00000003). Timing that took this literally would slip to tick 61.
                       return Sequence::create(DelayTime::create(1 / 3.0f), DelayTime::create(1 / 3.0f),
                                               DelayTime::create(1 / 3.0f));
                   },
                   60},
        TimingCase{"TenTenths",
                   [] {
                       // 0.1f is a little above one tenth, so ten of them also exceed one second
                       // by a rounding error that must not cost a tick.
                       std::vector<FiniteTimeAction*> parts;
                       for (int i = 0; i < 10; ++i) parts.push_back(DelayTime::create(0.1f));
                       return Sequence::create(parts);
                   },
                   60},
        TimingCase{"RepeatQuarter", [] { return Repeat::create(DelayTime::create(0.25f), 4); }, 60},
        TimingCase{"SpawnLongest", [] { return Spawn::create(DelayTime::create(0.5f), DelayTime::create(1.0f)); }, 60},
        TimingCase{"EasedMove", [] { return EaseBackInOut::create(MoveBy::create(1.0f, {10, 0})); }, 60},
        TimingCase{"Animate4x0_25",
                   [] { return Animate::createWithTextures({tex("a"), tex("b"), tex("c"), tex("d")}, 0.25f); }, 60},
        TimingCase{"InstantFirst", [] { return Show::create(); }, 1},
        TimingCase{"ZeroDelay", [] { return DelayTime::create(0); }, 1},
        TimingCase{"TwoSeconds", [] { return MoveTo::create(2.0f, {5, 5}); }, 120}),
    [](const auto& p) { return std::string(p.param.name); });

// The scheduled call comes on tick 10 and starts a one second delay, which must end on tick 70.
// Were tick 10 itself counted as running time, the answer would be 69.
TEST_F(CoreTest, ActionStartedInsideATickCountsFromTheNextTick) {
    Node* n = Node::create();
    scene->addChild(n);
    uint64_t firedAt = 0;
    n->scheduleOnce(
        [&](float) {
            n->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([&] { firedAt = frame(); })));
        },
        "start", 10 / 60.0f);
    tick(100);
    EXPECT_EQ(firedAt, 70u);
}

TEST_F(CoreTest, SequenceHandsTheRestOfATickToTheNextPart) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(Sequence::create(MoveBy::create(0.25f, {100, 0}), MoveBy::create(0.25f, {0, 100})));
    tick(3, 0.1);  // 0.3 s: the first part is over, 0.05 s of the second has run
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    // The second move has had 0.05 of its 0.25 s, a fifth of the way, so y is 20 of 100. Had the
    // first part swallowed the rest of its tick, y would still be 0.
    EXPECT_NEAR(n->getPositionY(), 20, 1e-3);
    tick(2, 0.1);
    EXPECT_EQ(n->getPosition(), Vec2(100, 100));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// A single tick of 1.0 s covers a sequence of only 0.2 s. The middle call-back looks at the node
// between the move and the Place, so it appends "b" only if the move had already landed at (7, 7)
// and Place had not yet run.
TEST_F(CoreTest, LongTickRunsEveryPartInOrder) {
    Node* n = Node::create();
    scene->addChild(n);
    std::string order;
    n->runAction(Sequence::create(CallFunc::create([&] { order += "a"; }), MoveTo::create(0.2f, {7, 7}),
                                  CallFunc::create([&] { order += n->getPosition() == Vec2(7, 7) ? "b" : "x"; }),
                                  Place::create({1, 2}), CallFunc::create([&] { order += "c"; })));
    tick(1, 1.0);
    EXPECT_EQ(order, "abc");
    EXPECT_EQ(n->getPosition(), Vec2(1, 2));
}

// Fields an action does not touch carry the node's defaults: position (0, 0), rotation 0, scale 1
// and opacity 255.
struct EndState {
    const char* name;
    std::function<Action*()> build;
    int ticks;  // when it must be done, and not one tick earlier
    Vec2 pos;
    float rotation;
    float scaleX, scaleY;
    uint8_t opacity;
};
void PrintTo(const EndState& c, std::ostream* os) { *os << c.name; }


class Composition : public CoreTest, public ::testing::WithParamInterface<EndState> {};

TEST_P(Composition, ExactEndStateAndDuration) {
    const EndState& c = GetParam();
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(c.build());
    // Stops one tick short, so an action that ends early is told apart from one that ends on time;
    // the single tick after it must finish the job.
    tick(c.ticks - 1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "ended early";
    tick();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << "did not end on time";
    EXPECT_NEAR(n->getPositionX(), c.pos.x, 1e-3);
    EXPECT_NEAR(n->getPositionY(), c.pos.y, 1e-3);
    EXPECT_NEAR(n->getRotation(), c.rotation, 1e-3);
    EXPECT_NEAR(n->getScaleX(), c.scaleX, 1e-5);
    EXPECT_NEAR(n->getScaleY(), c.scaleY, 1e-5);
    EXPECT_EQ(n->getOpacity(), c.opacity);
}

// In the first case a round takes 0.25 + 0.25 s, so three rounds take 1.5 s or 90 ticks, and the
// relative parts add up to x 30 and 270 degrees. Nested repeats multiply: 2 times 5 moves of 0.1 s
// is 60 ticks and x 10.
INSTANTIATE_TEST_SUITE_P(
    Nesting, Composition,
    ::testing::Values(
        EndState{"RepeatOfSequence",
                 [] { return Repeat::create(Sequence::create(MoveBy::create(0.25f, {10, 0}), RotateBy::create(0.25f, 90)), 3); },
                 90, {30, 0}, 270, 1, 1, 255},
        EndState{"SpawnOfSequence",
                 [] {
                     // Both branches last 1 s. The second ScaleTo gives the axes separate targets,
                     // and being absolute it ends at 3 and 4 whatever the first one reached.
                     return Spawn::create(MoveTo::create(1.0f, {50, 50}),
                                          Sequence::create(ScaleTo::create(0.5f, 2), ScaleTo::create(0.5f, 3, 4)));
                 },
                 60, {50, 50}, 0, 3, 4, 255},
        EndState{"SequenceOfSpawnAndRepeat",
                 [] {
                     // The spawn lasts as long as its longer part, 0.5 s, and the repeat adds 2
                     // times 0.25 s, giving 60 ticks. Each jump moves x by 4 and comes back down,
                     // so the end is (8, 0) with no trace of the height 30.
                     return Sequence::create(Spawn::create(FadeTo::create(0.5f, 100), ScaleBy::create(0.25f, 2)),
                                             Repeat::create(JumpBy::create(0.25f, {4, 0}, 30, 2), 2));
                 },
                 60, {8, 0}, 0, 2, 2, 100},
        EndState{"ReverseUndoes",
                 [] {
                     // The forward half takes 1 s and its reverse another, hence 120 ticks.
                     // Undoing the scale means dividing by 2 and 4, which is why the end state is
                     // scale 1 again and not a sum.
                     auto* m = MoveBy::create(0.5f, {40, -20});
                     auto* r = RotateBy::create(0.5f, 45);
                     auto* s = Sequence::create(Spawn::create(m, r), ScaleBy::create(0.5f, 2, 4));
                     return Sequence::create(s, s->reverse());
                 },
                 120, {0, 0}, 0, 1, 1, 255},
        EndState{"RepeatOfRepeat",
                 [] { return Repeat::create(Repeat::create(MoveBy::create(0.1f, {1, 0}), 5), 2); }, 60, {10, 0}, 0,
                 1, 1, 255},
        EndState{"FadeOutThenFadeIn",
                 [] { return Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f), FadeTo::create(0.5f, 7)); },
                 90, {0, 0}, 0, 1, 1, 7},
        EndState{"JumpToAndSpline",
                 [] {
                     // The spline's first point equals the landing point of the jump, so the node
                     // does not leap between the parts. It must end on the last point, (-30, 40).
                     return Sequence::create(JumpTo::create(0.5f, {100, 50}, 80, 3),
                                             CardinalSplineTo::create(0.5f, {{100, 50}, {0, 0}, {-30, 40}}, 0.5f));
                 },
                 60, {-30, 40}, 0, 1, 1, 255}),
    [](const auto& p) { return std::string(p.param.name); });

// A round is 1 s, so 600 ticks give ten moves of 10 and ten turns of 30 degrees. Time lost or
// gained at the seam between rounds would build up and show here as a wrong total.
TEST_F(CoreTest, RepeatForeverKeepsTimeAcrossRounds) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, {10, 0}), RotateBy::create(0.5f, 30))));
    tick(600);  // ten rounds
    EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(n->getRotation(), 300, 1e-3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

// The angles are those expected after 30 and after 60 ticks of a one second turn; relative picks
// RotateBy over RotateTo.
struct RotateCase {
    float start;
    bool relative;
    float arg;
    float half, end;
};

class Rotation : public CoreTest, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(Rotation, TurnsThroughTheWholeAngle) {
    const RotateCase& c = GetParam();
    Node* n = Node::create();
    scene->addChild(n);
    n->setRotation(c.start);
    // The cast gives both arms of the conditional a common type, since neither of the two rotation
    // classes converts to the other.
    n->runAction(c.relative ? static_cast<Action*>(RotateBy::create(1.0f, c.arg)) : RotateTo::create(1.0f, c.arg));
    tick(30);
    EXPECT_NEAR(n->getRotation(), c.half, 1e-3);
    tick(30);
    EXPECT_EQ(n->getRotation(), c.end);
}

// The halfway value tells the path. From 350 to 10 it is 180, the long way back through 340
// degrees, where a shortest-way turn would be near 0. From 720 to -720 it is 0, so whole turns are
// not folded away either.
INSTANTIATE_TEST_SUITE_P(BeyondOneTurn, Rotation,
                         ::testing::Values(RotateCase{0, false, 720, 360, 720}, RotateCase{720, false, -720, 0, -720},
                                           RotateCase{350, false, 10, 180, 10}, RotateCase{0, true, 720, 360, 720},
                                           RotateCase{720, true, 720, 1080, 1440}));

// --- easings ---------------------------------------------------------------------------------

struct EaseCase {
    const char* name;
    std::function<ActionEase*(ActionInterval*)> wrap;
    float probe, expected;  // one inner point of the curve
};
void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.name; }


class Easing : public CoreTest, public ::testing::WithParamInterface<EaseCase> {};

// First the curve is read by itself through ease(), then the same object is run on a node. The
// ends must be exactly 0 and 1, because a curve that ended at 0.9999 would leave the move short of
// its target.
TEST_P(Easing, EndPointsAreExactAndMoveLands) {
    const EaseCase& c = GetParam();
    ActionEase* e = c.wrap(MoveTo::create(1.0f, {100, -50}));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->ease(0.0f), 0.0f);
    EXPECT_EQ(e->ease(1.0f), 1.0f);
    EXPECT_NEAR(e->ease(c.probe), c.expected, 1e-3);
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(e);
    tick(60);
    EXPECT_EQ(n->getPosition(), Vec2(100, -50));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// Out curves mirror In curves: f_out(t) = 1 - f_in(1 - t). So BackIn gives -0.0802 at 0.3 and
// BackOut 1.0802 at 0.7. Values outside 0 to 1 are overshoot and must not be clamped. For the
// power curves with rate 2, In squares 0.5 to 0.25, Out takes the root of 0.25 to get 0.5, and
// InOut gives half of (2 * 0.25) squared, 0.125.
INSTANTIATE_TEST_SUITE_P(
    Curves, Easing,
    ::testing::Values(
        EaseCase{"ElasticBaseIsLinear", [](ActionInterval* a) { return EaseElastic::create(a); }, 0.3f, 0.3f},
        EaseCase{"ElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); }, 0.5f, -0.0156f},
        EaseCase{"ElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); }, 0.5f, 1.0156f},
        EaseCase{"ElasticInOut", [](ActionInterval* a) { return EaseElasticInOut::create(a); }, 0.5f, 0.5f},
        EaseCase{"BackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, 0.3f, -0.0802f},
        EaseCase{"BackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, 0.7f, 1.0802f},
        EaseCase{"BackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); }, 0.5f, 0.5f},
        EaseCase{"BounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 0.5f, 0.765625f},
        EaseCase{"BounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }, 0.5f, 0.234375f},
        EaseCase{"BounceInOut", [](ActionInterval* a) { return EaseBounceInOut::create(a); }, 0.5f, 0.5f},
        EaseCase{"SineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, 0.5f, 0.70711f},
        EaseCase{"SineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, 0.5f, 0.29289f},
        EaseCase{"SineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0.25f, 0.14645f},
        EaseCase{"In2", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 0.5f, 0.25f},
        EaseCase{"Out2", [](ActionInterval* a) { return EaseOut::create(a, 2); }, 0.25f, 0.5f},
        EaseCase{"InOut2", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 0.25f, 0.125f}),
    [](const auto& p) { return std::string(p.param.name); });

// A quarter of the second gives a quarter of the 60 units. The curve table checks the function by
// itself; this checks that a running action follows it.
TEST_F(CoreTest, ElasticBaseWrapperMovesLinearly) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(EaseElastic::create(MoveTo::create(1.0f, {60, 0})));
    tick(15);
    EXPECT_NEAR(n->getPositionX(), 15, 1e-3);
}

// --- stop hooks ------------------------------------------------------------------------------

struct StopCase {
    const char* name;
    // Wraps the probe; returns the action to run.
    std::function<Action*(FiniteTimeAction* probe)> wrap;
    // How the action is ended after 10 ticks.
    std::function<void(Node* n, Action* a, Scene* s)> end;
    // How many times the probe must see stop(): 1 if it was running when the end came, 0 if its
    // turn had not come yet.
    int expectedStops;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }


class StopHooks : public CoreTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopHooks, StopReachesTheRunningPartOnce) {
    const StopCase& c = GetParam();
    int starts = 0, stops = 0, updates = 0;
    Node* n = Node::create();
    scene->addChild(n);
    // runAction hands back the action it was given, which is what the end step needs. After that
    // step neither n nor a is used again, since ending may have freed them.
    Action* a = n->runAction(c.wrap(Probe::create(1.0f, &starts, &stops, &updates)));
    tick(10);
    c.end(n, a, scene);
    tick();
    // Taken one tick after the end, so an ending that only takes hold on the next tick is not
    // counted as a stray update.
    int updatesAfterEnd = updates;
    // The probe had about 50 ticks left, so 100 is long enough for one that was still running to
    // finish and add a second stop.
    tick(100);
    EXPECT_EQ(stops, c.expectedStops);
    EXPECT_EQ(updates, updatesAfterEnd) << "updated after being stopped";
}

auto stopAction = [](Node* n, Action* a, Scene*) { n->stopAction(a); };
auto stopAll = [](Node* n, Action*, Scene*) { n->stopAllActions(); };
auto removeNode = [](Node* n, Action*, Scene*) { n->removeFromParent(); };
// The node is not touched directly: the stop has to reach its action through the old scene being
// taken down.
auto replaceScene = [](Node*, Action*, Scene*) { Director::getInstance().replaceScene(Scene::create()); };
// The tag is set on an action that is already running, so the look-up must use the current tag and
// not one noted at the start.
auto byTag = [](Node* n, Action* a, Scene*) {
    a->setTag(42);
    n->stopActionByTag(42);
};

// The end comes at tick 10. A leading delay of 0.1 s is over by tick 6, so that probe is running
// and is stopped once; behind a delay of 5 s it has not started and must see no stop. The repeat
// is still in its first round, so the rounds to come must add no stops.
INSTANTIATE_TEST_SUITE_P(
    Paths, StopHooks,
    ::testing::Values(
        StopCase{"Plain", [](FiniteTimeAction* p) { return p; }, stopAction, 1},
        StopCase{"PlainByTag", [](FiniteTimeAction* p) { return p; }, byTag, 1},
        StopCase{"SequenceRunningIt",
                 [](FiniteTimeAction* p) { return Sequence::create(DelayTime::create(0.1f), p, DelayTime::create(1)); },
                 stopAll, 1},
        StopCase{"SequenceNotYetThere",
                 [](FiniteTimeAction* p) { return Sequence::create(DelayTime::create(5), p); }, stopAll, 0},
        StopCase{"SpawnPart", [](FiniteTimeAction* p) { return Spawn::create(DelayTime::create(0.5f), p); }, removeNode, 1},
        StopCase{"RepeatPart", [](FiniteTimeAction* p) { return Repeat::create(p, 3); }, replaceScene, 1},
        StopCase{"ForeverPart",
                 [](FiniteTimeAction* p) { return RepeatForever::create(static_cast<ActionInterval*>(p)); }, stopAll, 1},
        StopCase{"EasedInSequence",
                 [](FiniteTimeAction* p) {
                     // The cast is valid because the probe handed in is an ActionInterval, which
                     // the ease needs and the plain FiniteTimeAction type does not promise.
                     return Sequence::create(EaseSineOut::create(static_cast<ActionInterval*>(p)), DelayTime::create(1));
                 },
                 replaceScene, 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(CoreTest, FinishedActionIsStoppedOnceAndSequencePartsInTurn) {
    int starts = 0, stops = 0, updates = 0;
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(Sequence::create(Probe::create(0.5f, &starts, &stops, &updates),
                                  Probe::create(0.5f, &starts, &stops, &updates)));
    // One tick before the border between the two halves: the first probe is running and the second
    // has not been started.
    tick(29);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 0);
    // On tick 30 the first probe is stopped and the second started in the same tick, so no tick
    // falls between them.
    tick();
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(stops, 1);
    // Passes tick 60, where the second probe ends. Both share the counters, so exactly 2 also
    // shows that the end of the sequence does not stop its parts again.
    tick(40);
    EXPECT_EQ(stops, 2);
}

// --- removal and life time -------------------------------------------------------------------

TEST_F(CoreTest, ActionOfRemovedNodeNeverRunsAndNodeIsFreed) {
    bool fired = false;
    // A weak reference sees the node go without keeping it alive, so expired() tells whether
    // anything still holds it.
    WeakRef<Node> weak;
    {
        Node* n = Node::create();
        weak.reset(n);
        scene->addChild(n);
        n->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { fired = true; })));
        n->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    }
    tick(10);
    // Removed at tick 10, well before the call-back due at tick 30. The endless rotation is there
    // because an action that does not end by itself would keep the node alive if removal failed to
    // stop it.
    weak->removeFromParent();
    tick(60);
    EXPECT_FALSE(fired);
    EXPECT_TRUE(weak.expired());
}

TEST_F(CoreTest, CallFuncRemovingItsOwnNodeEndsTheSequence) {
    WeakRef<Node> weak;
    int after = 0;
    {
        Node* n = Node::create();
        weak.reset(n);
        scene->addChild(n);
        // The call-back removes the node whose sequence is being stepped at that moment. The parts
        // after it, both the instant one in the same tick and the one a second later, must not
        // run.
        n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([n] { n->removeFromParent(); }),
                                      CallFunc::create([&] { ++after; }), DelayTime::create(1),
                                      CallFunc::create([&] { ++after; })));
        // Due on the same tick as the removal, but added later, so it comes after it and must
        // already be stopped. The final count of 0 covers both sequences.
        n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++after; })));
    }
    tick(120);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(weak.expired());
}

TEST_F(CoreTest, CallFuncRemovingAnotherNodeStopsItsActionsInTheSameTick) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    WeakRef<Node> weakB(b);
    bool bFired = false;
    // Both sequences are due on tick 30. The one on a runs first and takes b out, so the call-back
    // of b must be skipped although its time has come.
    a->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([b] { b->removeFromParent(); })));
    b->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { bFired = true; })));
    tick(30);
    EXPECT_FALSE(bFired);
    // Memory is checked one tick later than the call-back: stopping has to be immediate, freeing
    // only has to follow.
    tick();
    EXPECT_TRUE(weakB.expired());
}

TEST_F(CoreTest, ActionsAddedAndStoppedInsideCallbacks) {
    Node* n = Node::create();
    scene->addChild(n);
    int count = 0;
    // Declared before it is assigned so that the lambda can name itself. It is captured by
    // reference and must therefore stay in scope while the actions run.
    std::function<void()> again;
    again = [&] {
        if (++count < 5) n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create(again)));
        n->stopAction(nullptr);
    };
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create(again)));
    // Fires on tick 3, ahead of the other sequence on tick 6, and stops everything on the node,
    // its own sequence included. So neither the call to again nor the part that sets 100 may run,
    // and count stays 0.
    n->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([n] { n->stopAllActions(); }),
                                  CallFunc::create([&] { count = 100; })));
    tick(60);
    EXPECT_EQ(count, 0) << "stopAllActions inside a call-back stopped the other sequence too";
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(CoreTest, RunningActionKeepsDetachedNodeAliveAndPaused) {
    WeakRef<Node> weak;
    Node* n = Node::create();
    weak.reset(n);
    scene->addChild(n);
    n->runAction(MoveBy::create(1.0f, {60, 0}));
    tick(30);
    // The extra hold covers the moment of removal. Once it is released, the action that is still
    // running is what keeps the node alive.
    n->retain();
    // With false the actions are kept instead of stopped, so the move can go on when the node
    // returns.
    n->removeFromParentAndCleanup(false);
    n->release();
    tick(30);
    // Asserted because the lines below reach the node through the weak reference.
    ASSERT_FALSE(weak.expired());
    EXPECT_NEAR(weak->getPositionX(), 30, 1e-3) << "moved while out of the scene";
    scene->addChild(weak.get());
    tick(30);
    // The move had 30 ticks left when the node went out and gets exactly those after its return.
    // Time spent outside the scene must not count.
    EXPECT_EQ(weak->getPositionX(), 60);
    EXPECT_EQ(weak->getNumberOfRunningActions(), 0u);
}

TEST_F(CoreTest, ActionRunsOnlyOncePerNodeObject) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    // Relative on purpose: had the second runAction taken the action over, a would stop short and
    // b would move.
    auto* move = MoveBy::create(1.0f, {10, 0});
    a->runAction(move);
    b->runAction(move);  // ignored: one action object runs on one node
    tick(60);
    EXPECT_EQ(a->getPositionX(), 10);
    EXPECT_EQ(b->getPositionX(), 0);
}

// --- Animate ---------------------------------------------------------------------------------

TEST_F(CoreTest, AnimateShowsFramesOnTheirTicksAndRestoresOnlyWhenAsked) {
    // Held by the test so that the textures survive both passes of the loop, whatever the sprites
    // and actions let go of.
    RefPtr<Texture> base = texture("base.png", 10, 10);
    RefPtr<Texture> f1 = texture("f1.png", 20, 10);
    RefPtr<Texture> f2 = texture("f2.png", 30, 10);
    for (bool restore : {false, true}) {
        Sprite* s = Sprite::createWithTexture(base.get());
        scene->addChild(s);
        // Two frames of 0.5 s in two loops make 2 s. Frame f1 shows from tick 1, f2 from 30, f1
        // again from 60 and f2 from 90, and the action ends on tick 120.
        s->runAction(Animate::createWithTextures({f1.get(), f2.get()}, 0.5f, 2, restore));
        tick();
        EXPECT_EQ(s->imageName(), "f1.png");
        // Showing a frame also resizes the sprite to the texture of that frame.
        EXPECT_EQ(s->getContentSize(), Size(20, 10));
        tick(28);
        EXPECT_EQ(s->imageName(), "f1.png");
        tick();  // 0.5 s
        EXPECT_EQ(s->imageName(), "f2.png");
        tick(30);
        EXPECT_EQ(s->imageName(), "f1.png");  // second loop
        // Brings the count to 119, the last tick on which the action still runs. The texture may
        // be put back only on the next one.
        tick(59);
        EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
        EXPECT_EQ(s->imageName(), "f2.png");
        tick();
        EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(s->imageName(), restore ? "base.png" : "f2.png");
    }
}

TEST(CoreCreate, NullPartsAndBadArgumentsGiveNull) {
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseBackIn::create(nullptr), nullptr);
    EXPECT_EQ(CardinalSplineTo::create(1, {}, 0), nullptr);
    EXPECT_EQ(Animate::createWithTextures({}, 0.1f), nullptr);
    // Null parts are skipped rather than ending the list: the delay after the first null still
    // counts, giving 0.5 + 0.25.
    auto* s = Sequence::create(DelayTime::create(0.5f), nullptr, DelayTime::create(0.25f), nullptr);
    EXPECT_DOUBLE_EQ(s->durationSeconds(), 0.75);
    // An absolute move does not know where it started, so it has no reverse, and one such part
    // makes the whole sequence irreversible.
    EXPECT_EQ(MoveTo::create(1, {1, 1})->reverse(), nullptr);
    EXPECT_EQ(Sequence::create(MoveBy::create(1, {1, 1}), MoveTo::create(1, {1, 1}))->reverse(), nullptr);
    // No fixture and no tick runs here, so the pool is emptied by hand.
    AutoreleasePool::instance().drain();
}

}  // namespace

// The manager makes the usual tick of a node's only RepeatForever(Sequence(property actions))
// from a copy it keeps; a node with a second action takes the full step. Two such nodes, one of
// each, given the same disruption at the same tick, must stay bit-identical: a copy that outlived
// a change to the actions it was taken from shows as a difference.
struct FastTickCase {
    const char* name;
    // Applied to one node at tick 20: its repeat, its parts, a spare node of its own.
    std::function<void(Node*, RepeatForever*, const std::vector<FiniteTimeAction*>&, Node*)> disrupt;
};
void PrintTo(const FastTickCase& c, std::ostream* os) { *os << c.name; }

class FastTickMatchesFullStep : public CoreTest, public ::testing::WithParamInterface<FastTickCase> {};

TEST_P(FastTickMatchesFullStep, NodesStayIdentical) {
    struct Side {
        Node* node;
        Node* spare;
        RepeatForever* repeat;
        std::vector<FiniteTimeAction*> parts;
    };
    // Both sides get equal but separate actions and their own spare node, so that nothing done to
    // one can leak into the other.
    auto build = [&](bool second) {
        Side s;
        s.node = Node::create();
        s.spare = Node::create();
        scene->addChild(s.node);
        scene->addChild(s.spare);
        // One round lasts 1.2 s. Each part changes a different property or is a plain wait, and
        // the closing MoveTo brings the position back to (5, 5) every round.
        s.parts = {MoveBy::create(0.3f, {7, -3}), RotateBy::create(0.25f, 40), FadeTo::create(0.2f, 90),
                   ScaleBy::create(0.15f, 1.5f), DelayTime::create(0.1f), MoveTo::create(0.2f, {5, 5})};
        s.repeat = RepeatForever::create(Sequence::create(s.parts));
        s.node->runAction(s.repeat);
        // The run covers about 11.7 s, so this delay outlasts it and holds the node at two actions
        // throughout.
        if (second) s.node->runAction(DelayTime::create(1000));  // no copy for this node
        return s;
    };
    Side fast = build(false), full = build(true);
    // Uneven steps, among them one of zero length and one of 0.1 s, move the borders between parts
    // to different places within a tick. The six add up to 0.175 s.
    const double dts[] = {1.0 / 60, 1.0 / 30, 0.1, 1.0 / 60, 0.0, 1.0 / 120};
    for (int i = 0; i < 400; ++i) {
        // By now 0.575 s have passed. The move and the rotation are over at 0.55 s, so the change
        // lands while the fade is running.
        if (i == 20) {
            GetParam().disrupt(fast.node, fast.repeat, fast.parts, fast.spare);
            GetParam().disrupt(full.node, full.repeat, full.parts, full.spare);
        }
        tick(1, dts[i % 6]);
        for (auto [a, b] : {std::pair{fast.node, full.node}, std::pair{fast.spare, full.spare}}) {
            // Exact comparison, with no tolerance, since both ways of stepping should do the same
            // arithmetic. Assertions stop at the first tick that differs, which points to the
            // cause better than the later drift.
            ASSERT_EQ(a->getPosition(), b->getPosition()) << "tick " << i;
            ASSERT_EQ(a->getRotation(), b->getRotation()) << "tick " << i;
            ASSERT_EQ(a->getOpacity(), b->getOpacity()) << "tick " << i;
            ASSERT_EQ(a->getScaleX(), b->getScaleX()) << "tick " << i;
            ASSERT_EQ(a->getScaleY(), b->getScaleY()) << "tick " << i;
        }
        // Equal properties could hide a clock that is off during the plain delay, so the elapsed
        // time is compared too.
        ASSERT_EQ(fast.repeat->getElapsed(), full.repeat->getElapsed()) << "tick " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Core, FastTickMatchesFullStep,
    ::testing::Values(
        FastTickCase{"Undisturbed", [](Node*, RepeatForever*, const auto&, Node*) {}},
        // Every part's duration changed while the sequence runs (the running one included).
        FastTickCase{"DurationsChanged",
                     [](Node*, RepeatForever*, const auto& parts, Node*) {
                         // The cast holds because all six parts are interval actions. The round
                         // shrinks from 1.2 s to 0.3 s, so a kept copy of the old lengths would
                         // soon part from the other node.
                         for (FiniteTimeAction* p : parts) static_cast<ActionInterval*>(p)->initWithDuration(0.05f);
                     }},
        // Each part also started on another node: a shared part follows its latest start.
        FastTickCase{"PartsRestartedElsewhere",
                     [](Node*, RepeatForever*, const auto& parts, Node* spare) {
                         for (FiniteTimeAction* p : parts) spare->runAction(p);
                     }},
        FastTickCase{"StepCalledDirectly",
                     [](Node*, RepeatForever* rf, const auto&, Node*) {
                         // Time moves on without a tick of the manager. From 0.575 s the first
                         // step stays inside the fade; the second reaches 0.955 s, past the
                         // scaling and into the delay, so the running part changes too.
                         rf->step(0.07);
                         rf->step(0.31);
                     }},
        FastTickCase{"StoppedAndRunAgain",
                     [](Node* n, RepeatForever* rf, const auto&, Node*) {
                         // Stopping may drop the last reference to the action, so it is held until
                         // it runs again.
                         rf->retain();
                         n->stopAction(rf);
                         n->runAction(rf);
                         rf->release();
                     }},
        FastTickCase{"NodeMovedToAnotherParentAndBack",
                     [](Node* n, RepeatForever*, const auto&, Node* spare) {
                         // Keeps the node alive while it has no parent. Both removals pass false,
                         // so its actions survive the trip.
                         n->retain();
                         n->removeFromParentAndCleanup(false);
                         spare->addChild(n);
                         n->removeFromParentAndCleanup(false);
                         // The parent of the spare node is the scene, which the lambda is not
                         // given directly.
                         spare->getParent()->addChild(n);
                         n->release();
                     }},
        FastTickCase{"PropertiesSetByHand",
                     [](Node* n, RepeatForever*, const auto&, Node*) {
                         // These come from outside the actions while the fade is running. Both
                         // nodes must treat them alike, both in the running part and in later
                         // parts that start from the current values.
                         n->setPosition(-40, 12);
                         n->setRotation(-77);
                         n->setOpacity(3);
                         n->setScale(0.25f);
                     }}),
    [](const auto& p) { return std::string(p.param.name); });
