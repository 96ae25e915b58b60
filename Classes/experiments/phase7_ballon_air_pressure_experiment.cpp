/*
 * Plays the balloon and jar experiment in two modes of input. Tools picked from buttons are
 * carried by the base layer and end in toolDropped; after that, sprites already on the bench are
 * dragged directly, with flags in p_ choosing which one follows the finger. The step-closing
 * methods serve both a success and a failed drop: they test a flag, then either repeat the hint or
 * move the one shared drop target and open the next step. A flag therefore has to be set before
 * the animation that calls the closing method ends.
 */
#include "Classes/experiments/phase7_ballon_air_pressure_experiment.h"

#include <vector>

#include "Classes/helpers/CCSoundAction.h"
#include "Classes/helpers/FrameNames.h"
#include "Classes/helpers/HintAnimation.h"
#include "Classes/helpers/MenuTouchDown.h"
#include "Classes/lab/Playareasetup.h"
#include "Classes/lab/SettingPanel.h"
#include "Classes/shell/DesignCanvas.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/audio/Audio.h"
#include "engine/input/Touch.h"
#include "engine/nodes/ParticleSystem.h"

using namespace engine;

namespace {

// The tools, in the order their buttons are made.
enum ToolIndex { kBalloon, kJar, kLighter, kThread };
// Indexed by ToolIndex, so the rows must stay in the enum's order. The rest point also positions
// the button's menu in buildExperiment.
constexpr ToolRow kTools[] = {
    //  button image         rest        button scale       carried image        pop ends at      pick sound
    {"panel_ballon.png", {343, 176}, ToolScale::Design, "panel_ballon.png", ToolScale::Mean, "balloon drag.ogg"},
    {"panel_jar.png", {547, 209}, ToolScale::Design, "panel_jar.png", ToolScale::Mean, "drag.ogg"},
    {"panel_lighter.png", {754, 206}, ToolScale::Design, "panel_lighter.png", ToolScale::Mean, "drag.ogg"},
    {"panel_thread.png", {923, 165}, ToolScale::Design, "panel_thread.png", ToolScale::Mean, "drag.ogg"},
};

// Carried tools hang 80 above the finger; the lighter is tilted, its flame 20 left of and 20
// above it, and the flame is what lights the string.
constexpr Vec2 kCarryOffset{0, 80};
constexpr float kLighterTilt = -25;
constexpr Vec2 kLighterFlameOffset{-20, 20};
// A released tool flies back in 0.5 s to a fixed point; the jar's is 10 above its button.
constexpr float kReturnTime = 0.5f;
constexpr Vec2 kJarReturn{547, 219};
constexpr Vec2 kBalloonReturn{343, 176};
constexpr Vec2 kStringPick{923, 165};
constexpr Vec2 kLighterPick{754, 206};

// z on the bench.
constexpr int kToolZ = 100, kStringToolZ = 200, kTargetZ = 100;
// One above the jar and the drop target, which both sit at 100, so a dragged balloon passes in
// front of them.
constexpr int kRaisedZ = 101;       // a picked balloon or lighter, a balloon taken off
constexpr int kPlacedBalloonZ = 99;  // the balloon tool sprite once it landed
// The balloon lies behind the jar (90 against 100) and the string behind the pliers. A drag raises
// these sprites, and the balloon has to be put back to 90 when it is dropped or let go.
constexpr int kBalloonZ = 90, kJarZ = 100, kStringInPliersZ = 90, kPliersZ = 100, kStringInJarZ = 100;
constexpr int kLighterFlameZ = 0, kStringFlameZ = 100;
constexpr int kDraggedStringZ = 120;
constexpr int kSmokeZ = 5;  // on the layer

constexpr int kHintPasses = 1000;
constexpr float kBurstDelay = 0.2f;

// Where the drop target waits, step by step; from the lighter on it is drawn at 1.5.
constexpr Vec2 kJarSpot{507, 362};
// The target is 70 above kBalloonOnJar: the balloon is dropped at 521 and appears at its resting
// height of 451.
constexpr Vec2 kBalloonSpot{514, 521};
constexpr Vec2 kPliersSpot{790, 570};
constexpr Vec2 kFlameSpot{700, 523};
constexpr Vec2 kTakeOffSpot{262, 510};
constexpr Vec2 kStringIntoJarSpot{517, 570};
constexpr Vec2 kPutBackSpot{514, 523};
constexpr float kWideTarget = 1.5f;

// The scene's objects.
constexpr Vec2 kBalloonOnJar{514, 451};
constexpr Vec2 kJarAt{517, 425};
// The jar is created 20 lower, at 425, and rises to this point while it pops.
constexpr Vec2 kJarSettles{517, 445};
constexpr Vec2 kStringInPliersAt{732, 562};
// The pliers are visible from the start but stand far off to the right at their final height, so
// bringing them in is a plain sideways move.
constexpr Vec2 kPliersWaiting{8420, 568}, kPliersAt{842, 568};
constexpr Vec2 kStringInJarAt{496, 339};
constexpr Vec2 kFlamesWaiting{335, -245};
constexpr Vec2 kStringFlameAt{713, 525};
// The smoke is hidden by distance, not by visibility: it waits far to the right until the string
// has dropped into the jar.
constexpr float kSmokeWaitingX = 100000, kSmokeY = 253;
constexpr float kFlameFrame = 0.38f;
constexpr const char* kLighterFlameFrames = "thread_flame%d.png";
constexpr const char* kStringFlameFrames = "thread-flame-step-%d.png";

// A placed object settles: 0.5 s to its spot while it pops; the step closes at the end.
constexpr float kSettle = 0.5f;
// The first lift: an upward move of more than this (x sy) from where the touch began.
constexpr float kLiftThreshold = 10;
// The balloon wobbles back onto the jar; touches stay off until the pliers come.
constexpr float kWobbleStep = 0.5f, kWobbleAngle = 5;
// One pass is four turns of 0.5 s, so two passes take 4 s. That fits inside the 5 s of
// kBalloonBack but outlasts the 1.5 s of kWobbleHome, where the balloon is still rocking after it
// has arrived.
constexpr unsigned kWobbles = 2;
constexpr float kLiftShowDelay = 0.2f, kBalloonBack = 5.0f, kPliersIn = 1.0f;
constexpr float kTakeOffGlide = 0.2f, kWobbleHome = 1.5f;
constexpr Vec2 kBalloonLeftSide{249, 500};
constexpr Vec2 kStringOverJar{524, 576}, kStringDropsIn{482, 318};
// Used while the string is carried; at rest the flame hangs 37 lower than the string sprite (525
// against 562) and 19 to its left.
constexpr float kStringFlameBelow = 18;
constexpr float kStringTurn = -40, kStringDrop = 0.2f;
constexpr Vec2 kSmokeInJar{531, 309};
constexpr float kSmokeRises = 2.0f, kSmokeMove = 0.1f;
constexpr float kDrawnInAfter = 2.0f;
// Jar-lift mode: the group follows the finger's x everywhere, its y only inside this band.
constexpr float kLiftBandLow = 260, kLiftBandHigh = 660;
// Both values are negative and are added to the finger's height, so the objects hang below it:
// with the finger at 500 the balloon and jar are at 450 and the string at 350.
constexpr float kBalloonAboveFinger = -50, kStringBelowFinger = -150;
constexpr float kLiftHintX = 564, kLiftHintFrom = 10, kLiftHintTo = 60;
// Completion.
constexpr float kCompletionAfterLift = 3.5f;
constexpr float kCompletionBurst = 1.0f, kPhoto = 3.0f;

// Hints: from a little right of a button (or from fixed spots) to the target.
constexpr Vec2 kJarHint{597, 209}, kBalloonHint{393, 176};
constexpr Vec2 kToTargetRight{30, 0}, kToTargetLeft{-10, 0};
constexpr Vec2 kLighterHintTo{725, 500};
constexpr Vec2 kBalloonOnJarHint{514, 471};
constexpr Vec2 kBelowObject{0, -20};
constexpr float kNextHintDelay = 1.0f, kStringHintDelay = 1.5f, kLiftHintDelay = 0.3f, kJarLiftHintDelay = 0.2f;
constexpr float kLiftHintRise = 120;

// Flights that a grab must be able to stop.
constexpr int kFlightTag = 7001;

void stopAllEffects() { Audio::instance().stopAllEffects(); }

// Spoken lines one after another after a pause, as one action.
FiniteTimeAction* spoken(float delay, std::initializer_list<Line> lines) {
    // The braces build a vector holding one element, the pause, so the sequence has something to
    // run even when no lines are given.
    std::vector<FiniteTimeAction*> parts{DelayTime::create(delay)};
    for (const Line& l : lines) parts.push_back(CCSoundAction::create(l.file, l.seconds));
    return Sequence::create(parts);
}

// The pop of a tool, run on a scene object as it is placed; it ends at the mean scale.
FiniteTimeAction* objectPop() {
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    const PopSpec pop;
    // The first two steps scale x and y separately, and the last ends on one uniform scale.
    // ScaleTo is absolute, so the result does not depend on the scale the object had before.
    return Sequence::create(ScaleTo::create(ExperimentLayer::kPopStep, sx * pop.squash.x, sy * pop.squash.y),
                            ScaleTo::create(ExperimentLayer::kPopStep, sx * pop.stretch.x, sy * pop.stretch.y),
                            ScaleTo::create(ExperimentLayer::kPopStep, DesignCanvas::meanScale()));
}

// Twice: 5 degrees one way and back, then the other way and back.
FiniteTimeAction* wobble() {
    // The turns are relative and cancel out, so a finished wobble ends at the angle it began with.
    // One that is stopped halfway leaves the sprite tilted, which is why grab resets the balloon's
    // rotation.
    auto* left = RotateBy::create(kWobbleStep, -kWobbleAngle);
    auto* right = RotateBy::create(kWobbleStep, kWobbleAngle);
    return Repeat::create(Sequence::create(left, left->reverse(), right, right->reverse()), kWobbles);
}

FiniteTimeAction* call(std::function<void()> fn) { return CallFunc::create(std::move(fn)); }
// Takes design coordinates and scales them to the canvas. The result is a position in the node's
// parent, so it serves both the bench's children and the smoke, which sits on the layer.
MoveTo* moveTo(float seconds, Vec2 design) { return MoveTo::create(seconds, DesignCanvas::point(design)); }

// A flame flickers through its three frames for as long as it lives.
void burn(Sprite* flame, const char* frames) {
    flame->runAction(RepeatForever::create(Animate::create(frameNames(frames, 1, 3), kFlameFrame)));
}

// Marks a flight home so that grab can stop it by tag. The tag must go on the outermost action,
// the one passed to runAction, because that is the one looked up.
Action* flight(Action* action) {
    action->setTag(kFlightTag);
    return action;
}

}  // namespace

Scene* phase7_ballon_air_pressure_experiment::scene() { return sceneOf<phase7_ballon_air_pressure_experiment>(); }

phase7_ballon_air_pressure_experiment* phase7_ballon_air_pressure_experiment::create() {
    return createAndInit<phase7_ballon_air_pressure_experiment>();
}

// Undoes the canvas scaling, so that a node's current position can be used as a hint point and
// shifted in design units. With sx at 2, a node at x 1028 gives 514.
Vec2 phase7_ballon_air_pressure_experiment::designOf(const Node* node) {
    const Vec2 p = node->getPosition();
    return {p.x / DesignCanvas::sx(), p.y / DesignCanvas::sy()};
}

// --- building --------------------------------------------------------------------------------------

void phase7_ballon_air_pressure_experiment::buildExperiment() {
    // Makes the ending a one-time event: liftTheJar clears this on the first move that lifts the
    // jar, and further moves then start no second timer.
    p_.completionPending = true;
    setHintPasses(kHintPasses);
    setReturnTime(kReturnTime);

    addTool(balloon, kTools[kBalloon], [this] { method_ballon(); }, [this] { hideWhileCarried(balloon); },
            [this] { method_ballon_completed(); });
    addTool(jar, kTools[kJar], [this] { method_jar(); }, [this] { hideWhileCarried(jar); },
            [this] { method_jar_completed(); });
    addTool(lighter, kTools[kLighter], [this] { method_lighter(); }, [this] { hideWhileCarried(lighter); },
            [this] { method_lighter_completed(); });
    addTool(thread, kTools[kThread], [this] { method_thread(); }, [this] { hideWhileCarried(thread); },
            [this] { method_thread_completed(); });
    // The jar alone can be tapped at first. The balloon is enabled once the jar has settled, the
    // string when the pliers are called in, and the lighter when the string is in the pliers; this
    // is what keeps the tools in order.
    for (Tool* t : {&balloon, &lighter, &thread}) t->button->setEnabled(false);
    for (Tool* t : tools()) {
        Applyaction_menu(t->row->rest, t->menu);
        t->carryOffset = kCarryOffset;
        // Undoes the hiding done by hideWhileCarried when a tool comes back unplaced. The button
        // itself is shown again by the tool's closing method.
        t->onReturn = [this] { settings()->setVisible(true); };
    }
    jar.returnPoint = kJarReturn;
    balloon.returnPoint = kBalloonReturn;
    thread.pickPoint = kStringPick;
    lighter.pickPoint = kLighterPick;

    addToolSprite(jar, kToolZ, bench_);
    addToolSprite(thread, kStringToolZ, bench_);
    addToolSprite(lighter, kToolZ, bench_);
    addToolSprite(balloon, kToolZ, bench_);
    for (Tool* t : tools()) t->sprite->setScale(DesignCanvas::meanScale());

    // The single drop target of the whole experiment. Steps move it with moveTarget, and both the
    // hints and the drop tests in dragObject take their place from it.
    addDropTarget(kJarSpot, ToolScale::Mean, kTargetZ, bench_);

    auto object = [this](const char* image, Vec2 at, int z, bool visible) {
        Sprite* s = addObject(image, at, z, bench_);
        s->setScale(DesignCanvas::meanScale());
        s->setVisible(visible);
        return s;
    };
    // This sprite, not the balloon tool's, is the balloon from the moment it is placed: the failed
    // lift, the take-off, the put-back and the final lift all move it.
    balloonOnJar_ = object("ballon-the-the-jaar-step-1.png", kBalloonOnJar, kBalloonZ, false);
    jar_ = object("playarea_jar.png", kJarAt, kJarZ, false);
    stringInPliers_ = object("thread-in-plucker.png", kStringInPliersAt, kStringInPliersZ, false);
    pliers_ = object("plucker-open.png", kPliersWaiting, kPliersZ, true);
    stringInJar_ = object("thread-in-jaar.png", kStringInJarAt, kStringInJarZ, false);

    // The lighter's flame goes with the lighter and is what the drop test measures.
    lighterFlame_ = addCompanion(lighter, "Smoke_Animation_1.png", kLighterFlameOffset, kLighterFlameZ, ToolScale::Mean);
    // Overrides the place beside the lighter so that the flame is out of sight below the canvas
    // until the lighter is picked.
    lighterFlame_->setPosition(DesignCanvas::point(kFlamesWaiting));
    lighter.probe = lighterFlame_;
    // Replaces the handler set in the loop above, so it has to show the settings again itself as
    // well as put the flame away.
    lighter.onReturn = [this] {
        settings()->setVisible(true);
        lighterFlame_->setVisible(false);
        lighterFlame_->setPosition(DesignCanvas::kParkPoint);
    };
    // Created visible but below the canvas. Lighting the string is therefore a change of position,
    // and putting it out is a move to the park point.
    stringFlame_ = object("Smoke_Animation_1.png", kFlamesWaiting, kStringFlameZ, true);
    burn(lighterFlame_, kLighterFlameFrames);
    burn(stringFlame_, kStringFlameFrames);
}

void phase7_ballon_air_pressure_experiment::startExperiment() {
    hintTo(kJarHint, targetSpot() + kToTargetRight, kNextHintDelay);
    smoke_ = ParticleSystem::create("chimney.plist");
    smoke_->setScale(DesignCanvas::sx(), DesignCanvas::sy());
    smoke_->setPosition(kSmokeWaitingX * DesignCanvas::sx(), kSmokeY * DesignCanvas::sy());
    // Added to the layer and not to the bench, so its coordinates are the layer's; liftTheJar has
    // to move it separately from the bench objects for that reason.
    addChild(smoke_, kSmokeZ);
    runAction(spoken(0.5f, {{"take an empty jar.ogg", 1.62f}}));
}

void phase7_ballon_air_pressure_experiment::enable_touch() { setTouchEnabled(true); }
// Touches are switched off for the balloon's slow return after the failed lift and for its short
// glide after the take-off. They come back in the callbacks that end those animations, so a
// callback that did not run would leave the layer without touches.
void phase7_ballon_air_pressure_experiment::disable_touch() { setTouchEnabled(false); }

void phase7_ballon_air_pressure_experiment::Applyaction(Vec2 point, Sprite* sprite) { Applyaction_Button(point, sprite); }
void phase7_ballon_air_pressure_experiment::Applyaction_menu(Vec2 point, Menu* menu) {
    // The class's own Applyaction takes a Sprite, so the base version for menus has to be named
    // explicitly.
    ExperimentLayer::Applyaction(point, menu);
}

// --- picking ---------------------------------------------------------------------------------------

void phase7_ballon_air_pressure_experiment::hideWhileCarried(Tool& tool) {
    settings()->setVisible(false);
    tool.button->setVisible(false);
}

void phase7_ballon_air_pressure_experiment::method_jar() { pick(jar); }

// Shown at its button; the touch that begins on it (this very touch, normally) carries it.
void phase7_ballon_air_pressure_experiment::method_ballon() {
    bench_->reorderChild(balloon.sprite, kRaisedZ);
    pickLater(balloon);
}

void phase7_ballon_air_pressure_experiment::method_thread() { pick(thread); }

void phase7_ballon_air_pressure_experiment::method_lighter() {
    bench_->reorderChild(lighter.sprite, kRaisedZ);
    // The flame is a bench child of its own with a resting z of 0. Without this it would stay
    // behind the jar and pliers while the lighter is carried in front.
    bench_->reorderChild(lighterFlame_, kRaisedZ);
    stopAllEffects();
    runAction(spoken(1.0f, {{"be carefull.ogg", 2.0f}}));
    pick(lighter);
    burn(lighterFlame_, kLighterFlameFrames);  // the pick stopped everything its companions ran
}

// Decides who gets a move or a release: the base layer's tool carrying when this is true,
// dragObject or releaseObject when it is false. A picked flag left on would block the bench drags.
bool phase7_ballon_air_pressure_experiment::carrying() const {
    for (const Tool* t : tools())
        if (t->picked) return true;
    return false;
}

// --- the four tools land ---------------------------------------------------------------------------

void phase7_ballon_air_pressure_experiment::toolDropped(Tool& tool) {
    // The flag comes first because the closing methods read placed to tell a landing from a
    // return.
    markPlaced(tool);
    // Asked for while the target still stands at this step's spot; the closing methods move it to
    // the next one.
    popBurstAtTarget(kBurstDelay);
    if (&tool == &jar) {
        playEffect("balloon drag out_popUp.ogg");
        settings()->setVisible(true);
        jar.sprite->setPosition(DesignCanvas::kParkPoint);
        jar_->setVisible(true);
        // The carried sprite is already parked and the bench's own jar takes its place. The step
        // closes after the settling, so the balloon button cannot be tapped before the jar stands.
        jar_->runAction(Sequence::create(
            Spawn::create(DelayTime::create(kSettle), EaseBackIn::create(moveTo(kSettle, kJarSettles)), objectPop()),
            call([this] { method_jar_completed(); })));
    } else if (&tool == &balloon) {
        bench_->reorderChild(balloon.sprite, kPlacedBalloonZ);
        playEffect("balloon drag.ogg");
        settings()->setVisible(true);
        balloon.sprite->setPosition(DesignCanvas::kParkPoint);
        balloonOnJar_->setVisible(true);
        balloonOnJar_->runAction(
            Spawn::create(DelayTime::create(kSettle), EaseBackIn::create(moveTo(kSettle, kBalloonOnJar)), objectPop()));
        // The closing call comes first in this sequence and does not wait for the pop running on
        // the other sprite. The balloon is created at the spot it settles to, so the hint can
        // already be based on its position.
        balloon.sprite->runAction(Sequence::create(call([this] { method_ballon_completed(); }), Hide::create(),
                                                   Place::create(DesignCanvas::kParkPoint)));
    } else if (&tool == &thread) {
        playEffect("drag.ogg");
        pliers_->setTexture("plucker-close.png");
        settings()->setVisible(true);
        thread.sprite->setPosition(DesignCanvas::kParkPoint);
        stringInPliers_->setVisible(true);
        stringInPliers_->runAction(Spawn::create(DelayTime::create(kSettle),
                                                 EaseBackIn::create(moveTo(kSettle, kStringInPliersAt)), objectPop()));
        // The 0.5 s of this move is also the wait before the step closes, which gives the string
        // in the pliers time to settle.
        thread.sprite->runAction(Sequence::create(moveTo(kReturnTime, kStringPick),
                                                  call([this] { method_thread_completed(); }), Hide::create(),
                                                  Place::create(DesignCanvas::kParkPoint)));
    } else if (&tool == &lighter) {
        playEffect("rope burn.ogg");
        lighterFlame_->setVisible(false);
        stringFlame_->setPosition(DesignCanvas::point(kStringFlameAt));
        // Serves two purposes: method_lighter_completed reads it as success, and touchesBegan lets
        // the balloon be taken off while it is set. It is cleared once the balloon is off the jar.
        p_.stringLit = true;
        lighter.sprite->runAction(Sequence::create(moveTo(kReturnTime, kLighterPick),
                                                   call([this] { method_lighter_completed(); }), Hide::create(),
                                                   Place::create(DesignCanvas::kParkPoint)));
    }
}

// --- closing steps ---------------------------------------------------------------------------------

void phase7_ballon_air_pressure_experiment::method_jar_completed() {
    // Reached after a failed drop as well as after a landing. On a failure the button returns, the
    // sprite is parked and the same hint is played again, with nothing else advanced.
    if (!jar.placed) {
        jar.button->setVisible(true);
        jar.sprite->setPosition(DesignCanvas::kParkPoint);
        return hintTo(kJarHint, targetSpot() + kToTargetRight, kNextHintDelay);
    }
    stopAllEffects();
    say({{"place the inflated balloon on it.ogg", 1.95f}});
    moveTarget(kBalloonSpot);
    // The target must be moved first, since the hint's end is read from it: with the target at
    // (514, 521) the hand stops at (544, 521).
    hintTo(kBalloonHint, targetSpot() + kToTargetRight, kNextHintDelay);
    balloon.button->setEnabled(true);
}

void phase7_ballon_air_pressure_experiment::method_ballon_completed() {
    if (!balloon.placed) {
        balloon.button->setVisible(true);
        balloon.sprite->setPosition(DesignCanvas::kParkPoint);
        return hintTo(kBalloonHint, targetSpot() + kToTargetRight, kNextHintDelay);
    }
    const Vec2 at = designOf(balloonOnJar_);
    // From the balloon's resting height the hand rises 120, from 451 to 571. No button is enabled
    // for this step: touchesBegan accepts the balloon as soon as it is placed.
    hintTo(at, at + Vec2{0, kLiftHintRise}, kLiftHintDelay);
    runAction(spoken(1.0f, {{"try and pick the inflated balloon.ogg", 1.8f}}));
}

void phase7_ballon_air_pressure_experiment::method_thread_completed() {
    if (!thread.placed) {
        thread.button->setVisible(true);
        thread.sprite->setPosition(DesignCanvas::kParkPoint);
        return hintToTarget(kStringPick, kStringHintDelay);
    }
    moveTarget(kFlameSpot);
    dropTarget()->setScale(kWideTarget);
    hintTo(kLighterPick, kLighterHintTo, kNextHintDelay);
    lighter.button->setEnabled(true);
    stopAllEffects();
    runAction(spoken(1.0f, {{"ignite it.ogg", 2.0f}}));
}

void phase7_ballon_air_pressure_experiment::method_lighter_completed() {
    // Tests the burning string and not the placed flag; toolDropped sets both before this can run
    // for a landing.
    if (!p_.stringLit) {
        lighter.button->setVisible(true);
        lighter.sprite->setPosition(DesignCanvas::kParkPoint);
        return hintTo(kLighterPick, kLighterHintTo, kNextHintDelay);
    }
    settings()->setVisible(true);
    moveTarget(kTakeOffSpot);
    dropTarget()->setScale(kWideTarget);
    hintTo(kBalloonOnJarHint, targetSpot() + kToTargetLeft, kNextHintDelay);
    stopAllEffects();
    runAction(spoken(1.0f, {{"take off the balloon.ogg", 2.0f}}));
}

// --- the lift that fails ---------------------------------------------------------------------------

void phase7_ballon_air_pressure_experiment::method_ballon_animation() {
    disable_touch();
    // The return needs no flight tag, because touches are off for its whole length and nothing can
    // grab the balloon.
    balloonOnJar_->runAction(Spawn::create(wobble(), moveTo(kBalloonBack, kBalloonOnJar)));
    // A separate timer with the same 5 s as the glide. Its callback turns touches back on and
    // opens the string step.
    balloonOnJar_->runAction(Sequence::create(DelayTime::create(kBalloonBack), Show::create(),
                                              call([this] { method_thred_plucker(); })));
    // The pause and the given line lengths add up to 9.21 s, so the speech runs on past the moment
    // the string can be picked.
    runAction(spoken(1.0f, {{"you'll find that the jar does not move along with the balloon.ogg", 5.0f},
                            {"take a piece of string.ogg", 1.51f},
                            {"hold it with plyres.ogg", 1.7f}}));
}

void phase7_ballon_air_pressure_experiment::method_thred_plucker() {
    enable_touch();
    thread.button->setEnabled(true);
    moveTarget(kPliersSpot);
    pliers_->runAction(EaseBackIn::create(moveTo(kPliersIn, kPliersAt)));
    // The hint's delay of 1.5 s is longer than the 1 s slide of the pliers, so they are in place
    // when the hand points at them.
    hintToTarget(kStringPick, kStringHintDelay);
}

// --- the balloon off, the string in, the balloon back ---------------------------------------------

void phase7_ballon_air_pressure_experiment::method_put_ballon_left_side() {
    enable_touch();
    // Both the take-off and a missed drop end here, and balloonRemoved tells them apart. After a
    // miss the balloon is still bound for the jar, so just the hint is repeated.
    if (!p_.balloonRemoved) {
        p_.stringDrag = false;
        return hintTo(kBalloonOnJarHint, targetSpot() + kToTargetLeft, kNextHintDelay);
    }
    settings()->setVisible(true);
    moveTarget(kStringIntoJarSpot);
    // The string hangs at (732, 562), so the hand starts just under it at (732, 542) and goes to
    // the target set on the line above.
    hintToTarget(designOf(stringInPliers_) + kBelowObject, kNextHintDelay);
    // From here a touch on the balloon must no longer start the take-off; it stays aside until the
    // string is in the jar.
    p_.stringLit = false;
    stopAllEffects();
    runAction(spoken(1.0f, {{"after removing the ballon place the string in the bottle.ogg", 3.5f}}));
}

void phase7_ballon_air_pressure_experiment::method_thread_in_jar_completed() {
    settings()->setVisible(true);
    if (!p_.stringInJar) return hintToTarget(designOf(stringInPliers_) + kBelowObject, kNextHintDelay);
    stringInPliers_->runAction(RotateBy::create(kSettle, kStringTurn));
    stringFlame_->runAction(RotateBy::create(kSettle, kStringTurn));
    // Runs together with the turn started above, but the string is hidden after 0.2 s of that 0.5
    // s turn, so about 16 of the 40 degrees are seen. The picture of the string inside the jar
    // then takes over.
    stringInPliers_->runAction(Sequence::create(moveTo(kStringDrop, kStringDropsIn), Hide::create(),
                                                Place::create(DesignCanvas::kParkPoint),
                                                call([this] { metohd_change_thread_image(); })));
    stringFlame_->setPosition(DesignCanvas::kParkPoint);
    // After 2 s the smoke jumps in from its far waiting place; the move is so short that the
    // journey is hardly noticed.
    smoke_->runAction(Sequence::create(DelayTime::create(kSmokeRises), moveTo(kSmokeMove, kSmokeInJar)));
    pliers_->setVisible(false);
    stopAllEffects();
    runAction(spoken(2.0f, {{"place the inflated balloon on it.ogg", 3.0f}}));
}

void phase7_ballon_air_pressure_experiment::metohd_change_thread_image() {
    stringInJar_->setVisible(true);
    moveTarget(kPutBackSpot);
    // The balloon was left at (249, 500) by the take-off, so the hand starts at (249, 480).
    hintToTarget(designOf(balloonOnJar_) + kBelowObject, kNextHintDelay);
}

void phase7_ballon_air_pressure_experiment::method_ballon_after_thread_in_jar() {
    settings()->setVisible(true);
    if (!p_.balloonPutBack) {
        // Keeps the put-back open after a miss: touchesBegan starts that drag only while this flag
        // is set.
        p_.stringInJar = true;
        return hintToTarget(designOf(balloonOnJar_) + kBelowObject, kNextHintDelay);
    }
    hint()->HideHint();
    balloonOnJar_->runAction(
        Sequence::create(DelayTime::create(kDrawnInAfter), call([this] { method_ballon_img_change(); })));
}

// The cooling air draws the balloon into the jar.
void phase7_ballon_air_pressure_experiment::method_ballon_img_change() {
    stopAllEffects();
    // The two lines and the pause take 6.1 s by their given lengths, and only then can the jar be
    // lifted.
    runAction(Sequence::create(spoken(0, {{"you can see the inflated balloon going inside the bottle.ogg", 3.5f},
                                          {"take off the balloon.ogg", 1.6f}}),
                               DelayTime::create(1.0f), call([this] { method_move_jar_with_ballon(); })));
    // The sprite stays the same and changes its picture, so its position and the code that moves
    // it go on working.
    balloonOnJar_->setTexture("ballon-the-the-jaar-step-2.png");
    p_.stringInJar = false;
}

void phase7_ballon_air_pressure_experiment::method_move_jar_with_ballon() {
    p_.jarLiftMode = true;
    hint()->HideHint();
    const float y = designOf(balloonOnJar_).y;
    // With the balloon resting at 451 the hand moves from 461 to 511, showing an upward pull.
    hintTo({kLiftHintX, y + kLiftHintFrom}, {kLiftHintX, y + kLiftHintTo}, kJarLiftHintDelay);
    // dragObject reaches the jar lift last, after the other drags, and not at all while a tool
    // counts as picked. Both flags are cleared so that nothing stands in its way.
    p_.putBackDrag = false;
    balloon.picked = false;
}

void phase7_ballon_air_pressure_experiment::method_level_completed() {
    hint()->HideHint();
    // Ends the lift, so further moves no longer carry the jar while the completion plays.
    p_.jarLiftMode = false;
    p_.levelDone = true;
    completeExperiment(kCompletionBurst, kPhoto);
}

// --- touches ---------------------------------------------------------------------------------------

void phase7_ballon_air_pressure_experiment::grab(Sprite* object) {
    // Stopping the flight also drops the callback at its end, so neither the movement nor a late
    // retry hint interferes with the new drag.
    object->stopActionByTag(kFlightTag);
    if (object == balloonOnJar_) object->setRotation(0);
}

void phase7_ballon_air_pressure_experiment::touchesBegan(const std::vector<Touch*>& touches) {
    recordTouch(touches);
    touchBegin_ = touchPoint_;
    if (p_.liftArmed || p_.takeOffDrag || p_.stringDrag) {
        if (p_.takeOffDrag) playEffect("balloon drag.ogg");
        hint()->HideHint();
    }
    // Arms on any touch of the placed balloon, also in later steps; the liftDone test further down
    // takes it back once the failed lift has been shown.
    if (balloon.placed && touchInside(balloonOnJar_)) p_.liftArmed = true;
    // Not once it is on its way into the jar: a second drop would run the step twice.
    if (p_.balloonRemoved && !p_.stringInJar && touchInside(stringInPliers_)) {
        playEffect("drag.ogg");
        settings()->setVisible(false);
        hint()->HideHint();
        p_.stringDrag = true;
        // The string and its flame fly home as two separate actions, so both have to be stopped.
        grab(stringInPliers_);
        grab(stringFlame_);
    }
    if (p_.stringLit && touchInside(balloonOnJar_)) {
        playEffect("drag.ogg");
        hint()->HideHint();
        settings()->setVisible(false);
        p_.takeOffDrag = true;
        bench_->reorderChild(balloonOnJar_, kRaisedZ);
        grab(balloonOnJar_);
    }
    if (p_.stringInJar && touchInside(balloonOnJar_)) {
        playEffect("balloon drag.ogg");
        p_.putBackDrag = true;
        settings()->setVisible(false);
        hint()->HideHint();
        grab(balloonOnJar_);
    }
    // Has to follow the arming above. dragObject tests liftArmed first, so a flag left on would
    // hide the take-off and put-back drags behind the lift.
    if (p_.liftDone) p_.liftArmed = false;
    // A balloon shown at its button is carried by the touch that begins on it.
    ExperimentLayer::touchesBegan(touches);
}

void phase7_ballon_air_pressure_experiment::touchesMoved(const std::vector<Touch*>& touches) {
    recordTouch(touches);
    // Kept in layer space like touchPoint_, so that dragObject can compare the two and tell
    // whether the finger is going up.
    if (!touches.empty()) previousTouch_ = convertToNodeSpace(touches.front()->getPreviousLocation());
    if (carrying()) {
        if (lighter.picked) lighter.sprite->setRotation(kLighterTilt);
        return ExperimentLayer::touchesMoved(touches);
    }
    dragObject();
}

void phase7_ballon_air_pressure_experiment::dragObject() {
    const Rect target = worldBox(dropTarget());
    const Vec2 finger = touchPoint_;
    // Goes through world space because the finger is known in the layer's coordinates while the
    // dragged sprites are children of the bench.
    auto follow = [this](Node* node, Vec2 layerPoint) {
        node->setPosition(bench_->convertToNodeSpace(convertToWorldSpace(layerPoint)));
    };
    if (p_.liftArmed) {
        follow(balloonOnJar_, finger);
        // Both conditions must hold. With sy at 1 and a touch begun at 450, reaching 461 from 458
        // counts as a lift; reaching 461 from 465 does not, because the finger is coming down.
        const bool up = finger.y - touchBegin_.y > kLiftThreshold * DesignCanvas::sy() && finger.y > previousTouch_.y;
        if (!up) return;
        playEffect("balloon last pik with jar_drag.ogg");
        balloonOnJar_->runAction(showAfter(kLiftShowDelay, [this] { method_ballon_animation(); }));
        hint()->HideHint();
        p_.liftArmed = false;
        p_.liftDone = true;
    } else if (p_.takeOffDrag) {
        follow(balloonOnJar_, finger);
        // Overlapping boxes are enough here, so the balloon lands as soon as its edge meets the
        // target. The string below is stricter and tests a single point.
        if (!worldBox(balloonOnJar_).intersectsRect(target)) return;
        popBurstAtTarget(kBurstDelay);
        playEffect("balloon drag.ogg");
        balloonOnJar_->runAction(
            Sequence::create(moveTo(kTakeOffGlide, kBalloonLeftSide), call([this] { method_put_ballon_left_side(); })));
        p_.takeOffDrag = false;
        // Set before the 0.2 s glide ends, because the callback reads it to tell a take-off from a
        // miss. Touches stay off until that callback.
        p_.balloonRemoved = true;
        disable_touch();
    } else if (p_.stringDrag) {
        bench_->reorderChild(stringInPliers_, kDraggedStringZ);
        bench_->reorderChild(stringFlame_, kDraggedStringZ);
        follow(stringInPliers_, finger);
        follow(stringFlame_, finger + Vec2{0, -kStringFlameBelow * DesignCanvas::sy()});
        // The flame's position has to be inside the target, not the finger's. The flame is 18
        // lower, so to bring it to the target's centre at 570 the finger must be at 588.
        if (!target.containsPoint(stringFlame_->getParent()->convertToWorldSpace(stringFlame_->getPosition()))) return;
        popBurstAtTarget(kBurstDelay);
        stringInPliers_->runAction(
            Sequence::create(moveTo(kSettle, kStringOverJar), call([this] { method_thread_in_jar_completed(); })));
        p_.stringDrag = false;
        // Set at the drop and not at the end of the glide: it stops the string from being grabbed
        // again and is what method_thread_in_jar_completed takes as success.
        p_.stringInJar = true;
    } else if (p_.putBackDrag) {
        follow(balloonOnJar_, finger);
        if (!worldBox(balloonOnJar_).intersectsRect(target)) return;
        // Back behind the jar before the glide, so the balloon settles into the opening from
        // behind its rim.
        bench_->reorderChild(balloonOnJar_, kBalloonZ);
        popBurstAtTarget(kBurstDelay);
        balloonOnJar_->runAction(
            Sequence::create(moveTo(kSettle, kBalloonOnJar), call([this] { method_ballon_after_thread_in_jar(); })));
        p_.putBackDrag = false;
        // Closes the put-back at once, so a touch during the 0.5 s glide cannot start the drag
        // again.
        p_.stringInJar = false;
        p_.balloonPutBack = true;
    } else if (p_.jarLiftMode) {
        liftTheJar();
    }
}

void phase7_ballon_air_pressure_experiment::liftTheJar() {
    hint()->HideHint();
    const float sy = DesignCanvas::sy();
    // The balloon, jar and string are placed in bench coordinates, while the smoke below uses the
    // layer's touch point directly.
    const Vec2 finger = bench_->convertToNodeSpace(convertToWorldSpace(touchPoint_));
    // Outside the band, limits included, the heights stay as they were last set and just the x
    // follows. A quick move past 660 therefore leaves the group at the last height it was given
    // inside the band.
    if (finger.y > kLiftBandLow * sy && finger.y < kLiftBandHigh * sy) {
        balloonOnJar_->setPositionY(finger.y + kBalloonAboveFinger * sy);
        jar_->setPositionY(finger.y + kBalloonAboveFinger * sy);
        stringInJar_->setPositionY(finger.y + kStringBelowFinger * sy);
        smoke_->setPositionY(touchPoint_.y + kStringBelowFinger * sy);
    }
    for (Node* n : {static_cast<Node*>(balloonOnJar_), static_cast<Node*>(jar_), static_cast<Node*>(stringInJar_)})
        n->setPositionX(finger.x);
    smoke_->setPositionX(touchPoint_.x);
    // The first move in this mode starts the 3.5 s countdown to the end, wherever the finger is,
    // and the jar can be carried about until it runs out.
    if (!p_.completionPending) return;
    balloonOnJar_->runAction(showAfter(kCompletionAfterLift, [this] { method_level_completed(); }));
    p_.completionPending = false;
}

void phase7_ballon_air_pressure_experiment::touchesEnded(const std::vector<Touch*>& touches) {
    recordTouch(touches);
    if (carrying()) return releaseCarried(touches);
    releaseObject();
}

// A lost finger lets go like a lifted one, so nothing stays hanging on it.
void phase7_ballon_air_pressure_experiment::touchesCancelled(const std::vector<Touch*>& touches) {
    touchesEnded(touches);
}

// Handles the bench drag that is still open; a successful drop has already cleared its flag and
// needs nothing here. The jar lift has no case, so the jar stays where the finger leaves it.
void phase7_ballon_air_pressure_experiment::releaseObject() {
    if (p_.liftArmed) {
        p_.liftArmed = false;  // the balloon stays where the finger left it
    } else if (p_.takeOffDrag) {
        bench_->reorderChild(balloonOnJar_, kBalloonZ);
        p_.takeOffDrag = false;
        // In a Spawn the callback runs at the start, not after the wobble, so the hint returns
        // while the balloon is still on its way. balloonRemoved is false here, which leads to the
        // retry branch.
        balloonOnJar_->runAction(flight(
            Spawn::create(wobble(), moveTo(kWobbleHome, kBalloonOnJar), call([this] { method_put_ballon_left_side(); }))));
        settings()->setVisible(true);
    } else if (p_.stringDrag) {
        p_.stringDrag = false;
        settings()->setVisible(true);
        // The string and the flame return to different resting points, so each needs its own
        // flight. stringInJar is still false, so the method called on arrival repeats the hint.
        stringInPliers_->runAction(flight(Sequence::create(moveTo(kSettle, kStringInPliersAt),
                                                           call([this] { method_thread_in_jar_completed(); }))));
        stringFlame_->runAction(flight(
            Sequence::create(moveTo(kSettle, kStringFlameAt), call([this] { method_thread_in_jar_completed(); }))));
    } else if (p_.putBackDrag) {
        settings()->setVisible(false);
        // A miss sends the balloon back to where it waited beside the jar, not onto it. The
        // settings button returns on arrival, when the closing method finds balloonPutBack still
        // false; a new grab on the way cancels that call.
        balloonOnJar_->runAction(flight(Sequence::create(moveTo(kSettle, kBalloonLeftSide),
                                                         call([this] { method_ballon_after_thread_in_jar(); }))));
        p_.putBackDrag = false;
    }
}
