/*
 * Runs a bench experiment of seven tools, in which a drop starts that tool's effect and its
 * closing step leads on to the next tool. Button taps pass a guard on an earlier tool's placed
 * flag before they reach the shared pick, and toolDropped hands a drop to that tool's own method.
 * Timed action sequences carry the pours, a shake phase follows the fitted balloon, and tying the
 * band swaps the whole apparatus for one flying balloon. flight_ then steers two drags to two drop
 * zones, after which the experiment completes. Spoken lines queue on one clock, voiceFreeAt_.
 */
#include "Classes/experiments/phase5_Flying_balloon.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "Classes/helpers/CCSoundAction.h"
#include "Classes/helpers/FrameNames.h"
#include "Classes/helpers/HintAnimation.h"
#include "Classes/helpers/MenuTouchDown.h"
#include "Classes/shell/DesignCanvas.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/input/Touch.h"

using namespace engine;

namespace {

// The tools, in step order.
enum ToolIndex { kBottle, kSoda, kCaustic, kAluminium, kJug, kBalloon, kBand };
// Rows are read by ToolIndex, so the two must keep the same order. The balloon and the band rest
// at x 729 and 335, about where the aluminium (736) and the soda (335) stood, so they may come up
// only once those two are put away.
constexpr ToolRow kTools[] = {
    //  button image                rest       button scale              carried image                        pop ends at        pick sound
    {"phase3_btnEmptyBottel.png", {147, 213}, ToolScale::Design, "Empty_Bottle.png", ToolScale::Design, "drag.ogg"},
    {"phase3_btn_Soda.png", {335, 205}, {ToolScale::Design, 0.8f}, "Volcano_Powder.png", ToolScale::Design, "drag.ogg"},
    {"phase5_button4.png", {534, 220}, ToolScale::Design, "phase5_caustic-soda-on-use.png", ToolScale::Design, "drag.ogg"},
    {"phase5_button5.png", {736, 220}, ToolScale::Design, "phase5_Aluminum-powder-on-use.png", ToolScale::Design, "drag.ogg"},
    {"phase5_button6.png", {949, 222}, ToolScale::Design, "phase5_jug_move.png", ToolScale::Mean, "drag.ogg"},
    {"phase3_btnBaloon.png", {729, 169}, {ToolScale::Design, 0.7f}, "phase3_btnBaloon.png", ToolScale::Design, "drag.ogg"},
    {"phase2_button6.png", {335, 170}, ToolScale::Design, "phase2_button6.png", ToolScale::Mean, "drag.ogg"},
};

// Per tool, in the same order: the sprite's anchor, its fixed pick-up point (none: it appears
// at its button and waits at the park point), its drop target and the target's scale.
struct ToolPlace {
    Vec2 anchor;
    // Having a pick-up point also decides how buildExperiment sets the sprite up: with one it gets
    // kToolZ (25) and starts at kStartPoint, without one it gets kWaitingToolZ (14) and keeps the
    // position addToolSprite gave it.
    std::optional<Vec2> pickPoint;
    Vec2 target;
    ScaleSpec targetScale;
};
// The pours read these targets too, to set the caustic soda, the aluminium and the jug in place,
// so a moved target also moves the pouring tool. The caustic soda's target equals
// kCausticAtBottleSpot, {681, 501}, and the two should change together.
const ToolPlace kPlaces[] = {
    {{0.5f, 0}, Vec2{123, 173}, {509, 304}, ToolScale::Design},
    {{1, 0.4f}, Vec2{357, 181}, {598, 510}, ToolScale::Design},
    {{0.9f, 0.4f}, Vec2{548, 186}, {681, 501}, ToolScale::Design},
    {{0.9f, 0.4f}, Vec2{755, 211}, {684, 490}, ToolScale::Mean},
    {{0.5f, 0.1f}, std::nullopt, {588, 480}, ToolScale::Mean},
    {{0.95f, 0.9f}, Vec2{729, 195}, {508, 471}, ToolScale::Design},
    {{0.5f, 0.5f}, std::nullopt, {508, 471}, ToolScale::Design},  // the balloon's own target
};

// z-order on the layer.
constexpr int kTargetZ = 5, kToolZ = 25, kWaitingToolZ = 14, kApparatusZ = 3, kCausticMenuZ = 4;
constexpr int kHintPasses = -1;
constexpr float kReturnTime = 0.5f;
constexpr Vec2 kBandCarryOffset{0, 80};

// Building.
constexpr float kSetOrderDelay = 1.0f;
constexpr const char* kSetOrderKey = "Set_Order";
constexpr float kFirstHintDelay = 2.0f, kBottleHintY = 213;
constexpr Vec2 kBottleSpot{489, 481};  // the bottle, the liquid, the powder layers, the balloon
constexpr Vec2 kSodaCupSpot{649, 544}, kSodaStreamSpot{519, 513}, kWaterStreamSpot{586, 539};
constexpr Vec2 kCausticAtBottleSpot{681, 501}, kAluminiumStreamSpot{600, 502};

// Spoken lines: those run as sound actions with their lengths, and those played outright with
// how long each speaks.
constexpr Line kOpening{"let's learn a new amazing experiment.ogg", 2.36f};
// The lengths matter to the queue in speak: one shorter than its recording lets the next line
// start over its end, and one longer leaves a gap.
constexpr Line kTakeBottle{"take an empty bottle.ogg", 1.62f};
constexpr Line kTakeSoda{"take some baking soda.ogg", 1.73f};
constexpr Line kAddSoda{"Add some baking soda.ogg", 1.69f};
constexpr Line kAddCaustic{"add costic soda to it.ogg", 1.64f};
constexpr Line kAddAluminium{"add some alluminium powder.ogg", 1.82f};
constexpr Line kAddWater{"now add some water.ogg", 1.43f};
constexpr Line kPlaceBalloon{"Place the balloons.ogg", 1.69f};
constexpr Line kShake{"shake the bottle.ogg", 1.38f};
constexpr Line kTieBand{"take a rubber band and tie to the balloon.ogg", 3.2f};
constexpr Line kBringDown{"bring down the balloon.ogg", 3.2f};
constexpr float kShakeLineDelay = 0.2f, kBringDownDelay = 1.0f;

// Sounds.
constexpr const char* kPlacedSound = "bottle close...with balloon popUp.ogg";
constexpr const char* kSodaPour = "baking soda.ogg";
constexpr const char* kAluminiumPour = "aluminum powder.ogg";
constexpr const char* kWaterPour = "water pour in balloon.ogg";
constexpr const char* kBalloonSound = "balloon last pik drag.ogg";

// The pours, in seconds from the drop.
constexpr float kStreamStarts = 0.5f, kStreamFrame = 0.1f, kLayerShows = 0.8f;
constexpr Vec2 kSodaRest{505, 474};
constexpr float kSodaPouring = 1.0f, kSodaLayerFade = 0.8f;                     // done at 2.0 s
constexpr float kCausticPouring = 0.8f, kCausticLayerFade = 0.5f;               // done at 1.8 s
constexpr float kAluminiumPouring = 0.6f, kAluminiumLayerFade = 0.5f;           // done at 1.6 s
// The water has no opening wait: 4 frames of 0.1 + 1.5 + 4 frames of 0.1 = 2.3 s.
constexpr float kWaterPouring = 1.5f, kLiquidFade = 0.5f, kLiquidFrame = 0.4f;  // done at 2.3 s
constexpr float kPowderLayersGo = 0.5f, kPowderLayersFade = 0.5f;
// The jug's stay equals the length of the water's stream, 2.3 s, but is a number of its own: a
// change to kWaterPouring has to be made here as well, or the jug leaves before or after its
// water.
constexpr float kJugStays = 2.3f, kJugBack = 0.5f;  // the buttons are back at 2.8 s
constexpr float kWaterBurstDelay = 0.1f;
constexpr Vec2 kBottleBurst{509, 304}, kSodaBurst{598, 510}, kCausticBurst{609, 520}, kAluminiumBurst{618, 504};
constexpr Vec2 kPourDoneBurst{506, 350}, kAluminiumDoneBurst{508, 337}, kWaterDoneBurst{509, 353};
constexpr float kHintFromDX = 50;                     // hints start right of the button
constexpr float kRisingHintDelay = 1.0f;              // hints to a button that is still rising
constexpr float kBandHintFromDX = 80, kBandHintY = 170;

// The balloon on the bottle.
constexpr float kSpringUp = 0.1f, kSpringBack = 0.2f, kSpringGrowth = 1.1f;
constexpr float kBackToMiddle = 0.5f, kPulse = 0.5f, kPulseGrowth = 1.05f;
constexpr unsigned kPulses = 2;
constexpr int kBalloonStand = 3, kBandStand = 1;  // the fourth and the second tool stands

// The flight.
constexpr const char* kFlyingBalloonImage = "phase5_big_balloon_withrubber.png";
// The anchor lies near the image's lower end, so the sway turns the balloon about a point close to
// its bottom and not about its middle.
constexpr Vec2 kFlyingBalloonSpot{514, 493}, kFlyingBalloonAnchor{0.5f, 0.1f};
// From Y 493 this ends at 643, still below kCarryBelowY (660), so the floating balloon waits
// inside the band in which it can be carried.
constexpr float kFirstRise = 1.0f, kFirstRiseBy = 150;
constexpr float kRise = 5.0f, kRiseBy = 300;
constexpr float kSwayLeft = -5, kSwayRight = 10, kSwayBack = 5;
constexpr float kSwayLeftTime = 1.0f, kSwayRightTime = 2.0f, kSwayBackTime = 1.0f;
constexpr Vec2 kFlightHintFrom{514, 623}, kFirstDropHint{719, 332}, kSecondDropHint{246, 290};
constexpr float kCarryAboveY = 260, kCarryBelowY = 660;  // design Y between which the balloon follows
// Only the part of a zone above design Y 260 can be reached, because flightMoved returns before
// its zone test when the finger is at or below kCarryAboveY. The first zone spans Y 229 to 329, so
// a drop needs the finger above 260 and no higher than 329.
constexpr Rect kFirstDropZone{620, 229, 200, 100}, kSecondDropZone{206, 230, 100, 100};
constexpr Vec2 kFirstDropSpot{721, 269}, kSecondDropSpot{246, 290};

// Completion.
constexpr float kCompletionBurst = 0.2f, kPhoto = 3.0f;

// Both ends count: 0 to 3 gives four frames, and 0 to 0 a single one, which powderStream uses to
// go back to the rest image.
Animate* frames(const char* format, int first, int last, float delay) {
    return Animate::create(frameNames(format, first, last), delay);
}
Animate* frames(const std::vector<std::string>& files, float delay) { return Animate::create(files, delay); }

// The spot is in design points and becomes a window point here. No z is passed, so among the
// children of one parent the order of the calls decides what draws over what.
Sprite* objectIn(Layer* parent, const char* image, Vec2 spot, Vec2 anchor = {0.5f, 0.5f}) {
    auto* s = Sprite::create(image);
    s->setScale(DesignCanvas::sx(), DesignCanvas::sy());
    s->setAnchorPoint(anchor);
    s->setPosition(DesignCanvas::point(spot));
    parent->addChild(s);
    return s;
}

// Nodes hold window points while the hints are given design points, so a node's position must come
// through here first. With a scale of 2, window x 300 becomes design x 150.
Vec2 designOf(Vec2 window) { return {window.x / DesignCanvas::sx(), window.y / DesignCanvas::sy()}; }
Vec2 restOf(const Tool& tool) { return tool.row->rest; }
// Where a tool's button stands now, in design points.
Vec2 buttonOf(const Tool& tool) { return designOf(tool.menu->getPosition()); }

// The angles are absolute, so the loop does not drift: from 5 degrees back to -5 in 1 s, over to
// 10 in 2 s and back to 5 in 1 s, a round of 4 s. Each call builds a new action, since riseFrom
// needs a fresh one after it has stopped the old.
RepeatForever* sway() {
    return RepeatForever::create(Sequence::create(RotateTo::create(kSwayLeftTime, kSwayLeft),
                                                  RotateTo::create(kSwayRightTime, kSwayRight),
                                                  RotateTo::create(kSwayBackTime, kSwayBack)));
}

}  // namespace

Scene* phase5_Flying_balloon::scene() { return sceneOf<phase5_Flying_balloon>(); }

phase5_Flying_balloon* phase5_Flying_balloon::create() { return createAndInit<phase5_Flying_balloon>(); }

// --- building --------------------------------------------------------------------------------------

void phase5_Flying_balloon::buildExperiment() {
    setHintPasses(kHintPasses);
    setReturnTime(kReturnTime);

    // The three methods are the guarded tap, the opening and the closing. pourEnded later reaches
    // the closing one through tool.closeAnimation(), without knowing which tool it has.
    addTool(btnBottel, kTools[kBottle], &Self::btnBottelAction, &Self::btnBottel_Open_Animation,
            &Self::btnBottel_Close_Animation);
    addTool(btnPowder, kTools[kSoda], &Self::btnPowderAction, &Self::btnPowder_Open_Animation,
            &Self::btnPowder_Close_Animation);
    addTool(btnCausticSoda, kTools[kCaustic], &Self::btnCausticSodaAction, &Self::btnCausticSoda_Open_Animation,
            &Self::btnCausticSoda_Close_Animation);
    addTool(btnFilledBottel, kTools[kAluminium], &Self::btnFilledBottelAction,
            &Self::btnFilledBottel_Open_Animation, &Self::btnFilledBottel_Close_Animation);
    addTool(btnWaterJug, kTools[kJug], &Self::btnWaterJugAction, &Self::btnWaterJug_Open_Animation,
            &Self::btnWaterJug_Close_Animation);
    addTool(btnBaloon, kTools[kBalloon], &Self::btnBaloonAction, &Self::btnBaloon_Open_Animation,
            &Self::btnBaloon_Close_Animation);
    addTool(btnRubberBand, kTools[kBand], &Self::btnRubberBandAction, &Self::btnRubberBand_Open_Animation,
            &Self::btnRubberBand_Close_Animation);
    // The rubber band is held back by its guard, not by BTN_Disble.
    btnRubberBand.staysEnabled = true;
    btnRubberBand.carryOffset = kBandCarryOffset;
    // The first five rise with the stands; the balloon and the rubber band wait below the window.
    for (Tool* t : {&btnBottel, &btnPowder, &btnCausticSoda, &btnFilledBottel, &btnWaterJug})
        Applyaction(restOf(*t), t->menu);

    // Indexed by ToolIndex like kTools and kPlaces, so its order must follow that enum.
    Tool* const inStepOrder[] = {&btnBottel, &btnPowder,  &btnCausticSoda, &btnFilledBottel,
                                 &btnWaterJug, &btnBaloon, &btnRubberBand};
    // This is the order in which the sprites are added to the layer, not the step order, so
    // changing it can change what draws in front among sprites of equal z. kBand is left out
    // because it gets no pick-up point and no target of its own.
    for (int i : {kBottle, kAluminium, kSoda, kBalloon, kCaustic, kJug}) {
        Tool& t = *inStepOrder[i];
        const ToolPlace& p = kPlaces[i];
        addToolSprite(t, p.pickPoint ? kToolZ : kWaitingToolZ);
        t.sprite->setAnchorPoint(p.anchor);
        if (p.pickPoint) t.sprite->setPosition(DesignCanvas::point(DesignCanvas::kStartPoint));
        t.pickPoint = p.pickPoint;
        t.target = addDropTarget(p.target, p.targetScale, kTargetZ);
    }
    addToolSprite(btnRubberBand, kWaitingToolZ);
    // The band is tied where the balloon was fitted, so both share one target node. This has to
    // come after the loop, which creates it.
    btnRubberBand.target = btnBaloon.target;

    PlayArea_Create();
}

// Builds what stands at the bottle once, so that later steps show, fade or animate these sprites
// instead of creating them. The powder layers and the liquid are added before the bottle and so
// lie behind its glass, and the balloon comes last. All hang on apparatus_, which lets the band's
// closing clear them in one call.
void phase5_Flying_balloon::PlayArea_Create() {
    apparatus_ = Layer::create();
    apparatus_->setAnchorPoint({0.5f, 0.5f});
    addChild(apparatus_, kApparatusZ);

    sodaCup_ = objectIn(apparatus_, "Volcano_Powder.png", kSodaCupSpot, {1, 0.4f});
    sodaCup_->setVisible(false);
    // Serves both the soda and the caustic soda. It starts on frame 0, the same image powderStream
    // returns it to.
    sodaStream_ = objectIn(apparatus_, "Soda_Fall0.png", kSodaStreamSpot);
    waterStream_ = objectIn(apparatus_, "phase5_water0.png", kWaterStreamSpot);
    causticAtBottle_ = objectIn(apparatus_, "phase5_caustic-soda-on-use.png", kCausticAtBottleSpot, {0.9f, 0.4f});
    causticAtBottle_->setVisible(false);
    aluminiumStream_ = objectIn(apparatus_, "phase5_aluminumpowder0.png", kAluminiumStreamSpot);
    shake_.leftArrow = ShakePhase::createLeftArrow();
    shake_.rightArrow = ShakePhase::createRightArrow();
    apparatus_->addChild(shake_.leftArrow);
    apparatus_->addChild(shake_.rightArrow);
    sodaLayer_ = objectIn(apparatus_, "phase5_Bakingpowder_bottle.png", kBottleSpot);
    causticLayer_ = objectIn(apparatus_, "phase5_Caustic_Powder.png", kBottleSpot);
    aluminiumLayer_ = objectIn(apparatus_, "phase5_Aluminum_Powder.png", kBottleSpot);
    liquid_ = objectIn(apparatus_, "bottle-fill1.png", kBottleSpot);
    for (Sprite* s : {sodaLayer_, causticLayer_, aluminiumLayer_, liquid_}) s->setOpacity(0);
    bottle_ = objectIn(apparatus_, "Empty_Bottle.png", kBottleSpot);
    bottle_->setVisible(false);
    // The foam is made from the bottle, so the bottle must exist by now.
    shake_.foam = ShakePhase::createFoam(bottle_);
    balloon_ = objectIn(apparatus_, "Baloon_Anim1.png", kBottleSpot);
    // Zero scale keeps the balloon out of sight until balloonFitted scales it up; no visibility
    // flag is involved.
    balloon_->setScale(0);

    // The shake works on the very nodes this layer keeps, through plain pointers. Whoever removes
    // the nodes has to clear these pointers too, as btnRubberBand_Close_Animation does.
    shake_.owner = this;
    shake_.bottle = bottle_;
    shake_.liquid = liquid_;
    shake_.balloon = balloon_;
    shake_.onFull = [this] { balloonFull(); };
}

void phase5_Flying_balloon::startExperiment() {
    // Only the x is read from the button, 147 + 50 = 197 once it stands at its rest; the Y is the
    // fixed 213, so the hint's height does not depend on how far the button has risen.
    hintToTarget(btnBottel, {buttonOf(btnBottel).x + kHintFromDX, kBottleHintY}, kFirstHintDelay);
    say({kOpening, kTakeBottle});
    // say plays these two lines without going through speak, so the clock is set by hand to 2.36 +
    // 1.62 = 3.98 s from now. Without this, a bottle placed early would have its line spoken over
    // the opening.
    voiceFreeAt_ = Director::getInstance().getTotalTime() + kOpening.seconds + kTakeBottle.seconds;
}

void phase5_Flying_balloon::Applyaction(Vec2 point, Node* menu) {
    ExperimentLayer::Applyaction(point, menu);
    // The balloon's rise comes through here as well, long after the caustic soda button was
    // parked. Without the check, Set_Order would put that button back on the bench. The rises at
    // the start share one key for the call.
    if (!btnCausticSoda.placed) scheduleOnce([this](float) { Set_Order(); }, kSetOrderKey, kSetOrderDelay);
}

// The caustic soda button leaves the bench for the layer, where it draws over the shelf's front.
void phase5_Flying_balloon::Set_Order() {
    recreateToolButton(btnCausticSoda, this, kCausticMenuZ);
    // Its rise may still be a frame short of the top; the new button stands at its rest.
    btnCausticSoda.menu->setPosition(DesignCanvas::point(restOf(btnCausticSoda)));
}

// --- spoken lines ----------------------------------------------------------------------------------

void phase5_Flying_balloon::speak(Line line, float delay, bool cut) {
    const double now = Director::getInstance().getTotalTime();
    // The line starts after its delay or when the voice is free, whichever is later, and the clock
    // moves on at once so that a further call queues behind it. If the bottle drops at 10.0 s with
    // the voice free, kTakeSoda lasts until 11.73; the closing at 10.5 asks for kAddSoda, which
    // waits 1.23 s and ends at 13.42.
    const double start = std::max(now + double(delay), voiceFreeAt_);
    voiceFreeAt_ = start + double(line.seconds);
    const float wait = float(start - now);
    // A sound action starts as it is run; a call waits for the next frame.
    if (cut) {
        auto* saying = CCSoundAction::create(line.file, line.seconds);
        runAction(wait > 0 ? static_cast<Action*>(Sequence::create(DelayTime::create(wait), saying)) : saying);
    } else if (wait > 0) {
        // The file is copied into the call because line is a parameter and is gone when the wait
        // is over.
        runAction(Sequence::create(DelayTime::create(wait), CallFunc::create([file = line.file] { playEffect(file); })));
    } else {
        playEffect(line.file);
    }
}

// --- picking: each tool waits for an earlier one ---------------------------------------------------

void phase5_Flying_balloon::btnBottelAction() { pick(btnBottel); }
// A tap that comes before the required tool is placed does nothing in these methods, so the
// buttons may be live while the steps still run in order.
void phase5_Flying_balloon::btnPowderAction() { if (btnBottel.placed) pick(btnPowder); }
void phase5_Flying_balloon::btnCausticSodaAction() { if (btnPowder.placed) pick(btnCausticSoda); }
void phase5_Flying_balloon::btnFilledBottelAction() { if (btnCausticSoda.placed) pick(btnFilledBottel); }
void phase5_Flying_balloon::btnWaterJugAction() { if (btnFilledBottel.placed) pick(btnWaterJug); }
// Its button stays below the window until the water is in.
void phase5_Flying_balloon::btnBaloonAction() { if (btnPowder.placed) pick(btnBaloon); }
void phase5_Flying_balloon::btnRubberBandAction() { if (btnBaloon.placed) pick(btnRubberBand); }

void phase5_Flying_balloon::btnBottel_Open_Animation() { openTool(btnBottel); }
void phase5_Flying_balloon::btnPowder_Open_Animation() { openTool(btnPowder); }
void phase5_Flying_balloon::btnCausticSoda_Open_Animation() { openTool(btnCausticSoda); }
void phase5_Flying_balloon::btnFilledBottel_Open_Animation() { openTool(btnFilledBottel); }
void phase5_Flying_balloon::btnWaterJug_Open_Animation() { openTool(btnWaterJug); }
void phase5_Flying_balloon::btnBaloon_Open_Animation() { openTool(btnBaloon); }
void phase5_Flying_balloon::btnRubberBand_Open_Animation() { openTool(btnRubberBand); }

// --- the drops -------------------------------------------------------------------------------------

void phase5_Flying_balloon::toolDropped(Tool& tool) {
    // Tools are told apart by address, so callers must pass the layer's own Tool member and not a
    // copy.
    if (&tool == &btnBottel) bottlePlaced();
    else if (&tool == &btnPowder) sodaPoured();
    else if (&tool == &btnCausticSoda) causticPoured();
    else if (&tool == &btnFilledBottel) aluminiumPoured();
    else if (&tool == &btnWaterJug) waterPoured();
    else if (&tool == &btnBaloon) balloonFitted();
    else if (&tool == &btnRubberBand) bandTied();
}

// The hidden bottle still flies back (0.5 s) before its close offers the baking soda.
void phase5_Flying_balloon::bottlePlaced() {
    btnBottel.sprite->setVisible(false);
    playEffect(kPlacedSound);
    speak(kTakeSoda);
    // Marked before the return flight starts, because the closing at its end reads placed to
    // choose between the next step and a repeated hint.
    markPlaced(btnBottel);
    popBurst(kBottleBurst, 0);
    bottle_->setVisible(true);
    returnTool(btnBottel);
}

// A powder's stream at the bottle: after 0.5 s its four frames, 0.1 s each; then its sound loops
// for `pouring` seconds, the rest frame comes back and the pour ends.
FiniteTimeAction* phase5_Flying_balloon::powderStream(const char* format, void (Self::*soundStart)(), float pouring,
                                                      void (Self::*ended)()) {
    // The sound is a loop, so it goes on until `ended` stops it through the id that `soundStart`
    // stored. The sequence therefore has to run to its end, with the two calls in this order.
    return Sequence::create(DelayTime::create(kStreamStarts), frames(format, 0, 3, kStreamFrame),
                            CallFunc::create([this, soundStart] { (this->*soundStart)(); }),
                            DelayTime::create(pouring), frames(format, 0, 0, kStreamFrame),
                            CallFunc::create([this, ended] { (this->*ended)(); }));
}

// What a powder leaves in the bottle shows 0.8 s after the drop.
static FiniteTimeAction* powderSettles(float fade) {
    // Runs on the layer's sprite beside powderStream on the stream's. At 0.8 s the stream is just
    // turning to its fourth frame, so the powder shows in the bottle once the stream is fully
    // drawn.
    return Sequence::create(DelayTime::create(kLayerShows), FadeIn::create(fade));
}

// The end of a pour: its sound stopped, a pop burst, the tool put away for good, its close, the
// next line and the hint from the next tool's button to its target.
void phase5_Flying_balloon::pourEnded(Tool& tool, unsigned effect, Vec2 burst, Sprite* atBottle, Line next,
                                      const Tool& nextTool) {
    stopEffect(effect);
    popBurst(burst, 0);
    tool.menu->setPosition(DesignCanvas::kParkPoint);
    tool.picked = false;
    tool.sprite->setVisible(true);
    tool.sprite->setPosition(DesignCanvas::kParkPoint);
    if (atBottle) atBottle->setVisible(false);
    // The tool is already marked placed by its drop, so its closing runs closeTool and gives no
    // repeated hint. The hint below can then point to the next tool without a rival.
    tool.closeAnimation();
    speak(next);
    hintToTarget(nextTool, buttonOf(nextTool) + Vec2{kHintFromDX, 0});
}

void phase5_Flying_balloon::sodaPoured() {
    popBurst(kSodaBurst, 0);
    markPlaced(btnPowder);
    btnPowder.sprite->setVisible(false);
    btnPowder.sprite->setPosition(DesignCanvas::point(kSodaRest));
    sodaCup_->setVisible(true);
    sodaStream_->runAction(powderStream("Soda_Fall%d.png", &Self::Powder_Sound_Start, kSodaPouring,
                                        &Self::btnPowderCompletedAction));
    sodaLayer_->runAction(powderSettles(kSodaLayerFade));
}

void phase5_Flying_balloon::btnPowderCompletedAction() {
    pourEnded(btnPowder, sodaEffect_, kPourDoneBurst, sodaCup_, kAddCaustic, btnCausticSoda);
}

void phase5_Flying_balloon::causticPoured() {
    popBurst(kCausticBurst, 0);
    markPlaced(btnCausticSoda);
    btnCausticSoda.sprite->setVisible(false);
    btnCausticSoda.sprite->setPosition(DesignCanvas::point(kPlaces[kCaustic].target));
    causticAtBottle_->setVisible(true);
    // Uses the soda's stream sprite, images and sound id again, so the two pours must not overlap:
    // the second sound would overwrite the id by which the first is stopped.
    sodaStream_->runAction(powderStream("Soda_Fall%d.png", &Self::Powder_Sound_Start, kCausticPouring,
                                        &Self::btnCausticSodaCompletedAction));
    causticLayer_->runAction(powderSettles(kCausticLayerFade));
}

void phase5_Flying_balloon::btnCausticSodaCompletedAction() {
    pourEnded(btnCausticSoda, sodaEffect_, kPourDoneBurst, causticAtBottle_, kAddAluminium, btnFilledBottel);
}

// The scoop stays in sight where it pours.
void phase5_Flying_balloon::aluminiumPoured() {
    popBurst(kAluminiumBurst, 0);
    markPlaced(btnFilledBottel);
    btnFilledBottel.sprite->setScale(DesignCanvas::sx(), DesignCanvas::sy());
    btnFilledBottel.sprite->setPosition(DesignCanvas::point(kPlaces[kAluminium].target));
    aluminiumStream_->runAction(powderStream("phase5_aluminumpowder%d.png", &Self::Bottel_Sound_Start,
                                             kAluminiumPouring, &Self::btnFilledBottelCompletedAction));
    aluminiumLayer_->runAction(powderSettles(kAluminiumLayerFade));
}

void phase5_Flying_balloon::btnFilledBottelCompletedAction() {
    pourEnded(btnFilledBottel, aluminiumEffect_, kAluminiumDoneBurst, nullptr, kAddWater, btnWaterJug);
}

// No pop burst until the pour ends; then the jug goes back to its button, whose close brings up
// the balloon.
void phase5_Flying_balloon::waterPoured() {
    btnWaterJug.sprite->setPosition(DesignCanvas::point(kPlaces[kJug].target));
    // The stream, the liquid, the powder layers and the jug each run their own sequence from the
    // same moment, so their delays all count from the drop. The sound loops from 0.4 s until the
    // completed call stops it at 2.3 s.
    waterStream_->runAction(Sequence::create(
        frames("phase5_water%d.png", 0, 3, kStreamFrame), CallFunc::create([this] { btnWaterJug_Sound_Start(); }),
        DelayTime::create(kWaterPouring),
        frames({"phase5_water3.png", "phase5_water2.png", "phase5_water1.png", "phase5_water0.png"}, kStreamFrame),
        CallFunc::create([this] { btnWaterJugCompletedAction(); })));
    liquid_->runAction(Sequence::create(FadeIn::create(kLiquidFade),
                                        frames({"bottle-fill2.png", "bottle-fill-top-portion.png"}, kLiquidFrame)));
    // The powders start to fade at 0.5 s, just as the liquid reaches full opacity, and are gone at
    // 1.0 s, so the bottle never looks empty in between.
    for (Sprite* s : {sodaLayer_, causticLayer_, aluminiumLayer_})
        s->runAction(Sequence::create(DelayTime::create(kPowderLayersGo), FadeOut::create(kPowderLayersFade)));
    // The closing is called at 2.3 + 0.5 = 2.8 s, after btnWaterJugCompletedAction has stopped the
    // sound and asked for the balloon at 2.3 s.
    btnWaterJug.sprite->runAction(Sequence::create(DelayTime::create(kJugStays),
                                                   MoveTo::create(kJugBack, pickPointOf(btnWaterJug)), Hide::create(),
                                                   CallFunc::create([this] { btnWaterJug_Close_Animation(); })));
    btnWaterJug.picked = false;
    // Set at the drop and not in the closing, since the closing 2.8 s later tests it and would
    // otherwise repeat the jug's hint.
    btnWaterJug.placed = true;
}

void phase5_Flying_balloon::btnWaterJugCompletedAction() {
    speak(kPlaceBalloon);
    stopEffect(waterEffect_);
    popBurst(kWaterDoneBurst, kWaterBurstDelay);
}

// The balloon springs out of its zero scale on the bottle's neck and the shake opens.
void phase5_Flying_balloon::balloonFitted() {
    btnBaloon.sprite->setVisible(false);
    playEffect(kPlacedSound);
    markPlaced(btnBaloon);
    popBurstAtTarget(btnBaloon, 0);
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    // From zero it shoots to 1.1 times its size in 0.1 s and settles to full size in 0.2 s.
    balloon_->runAction(Sequence::create(ScaleTo::create(kSpringUp, sx * kSpringGrowth, sy * kSpringGrowth),
                                         ScaleTo::create(kSpringBack, sx, sy)));
    speak(kShake, kShakeLineDelay, true);
    shake_.leftArrow->runAction(showAfter(0));
    shake_.rightArrow->runAction(showAfter(kShakeLineDelay));
    shake_.open();
    // The hidden sprite still makes its way back so that the usual closing runs; with the balloon
    // placed, that closing gives no hint and leaves the child to the shake.
    returnTool(btnBaloon);
}

// The eighth stage: touches off while the bottle glides back and the balloon pulses twice.
void phase5_Flying_balloon::balloonFull() {
    // Touches come on again in Baloon_Animation_Stop at the end of the pulses, 2 x (0.5 + 0.5) =
    // 2.0 s later, so that sequence must not be stopped early. The glide takes 0.5 s and is over
    // by the first swelling's end.
    setTouchEnabled(false);
    const Vec2 middle = DesignCanvas::point(kBottleSpot);
    // All three were built at kBottleSpot with the same middle anchor, so one end point lines them
    // up again.
    for (Node* n : {static_cast<Node*>(bottle_), static_cast<Node*>(liquid_), static_cast<Node*>(balloon_)})
        n->runAction(MoveTo::create(kBackToMiddle, middle));
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    balloon_->runAction(Sequence::create(
        Repeat::create(Sequence::create(ScaleTo::create(kPulse, sx * kPulseGrowth, sy * kPulseGrowth),
                                        ScaleTo::create(kPulse, sx, sy)),
                       kPulses),
        CallFunc::create([this] { Baloon_Animation_Stop(); })));
}

void phase5_Flying_balloon::Baloon_Animation_Stop() {
    setTouchEnabled(true);
    raiseToolStand(kBandStand);
    raise(btnRubberBand.menu, restOf(btnRubberBand));
    speak(kTieBand, 0, true);
    hint()->HideHint();
    // The button is still on its way up, so the hint starts from its rest and not from where it
    // stands: 335 + 80 = 415, at Y 170.
    hintToTarget(btnRubberBand, {restOf(btnRubberBand).x + kBandHintFromDX, kBandHintY}, kRisingHintDelay);
}

void phase5_Flying_balloon::bandTied() {
    playEffect(kBalloonSound);
    popBurstAtTarget(btnRubberBand, 0);
    markPlaced(btnRubberBand);
    btnRubberBand.sprite->setPosition(DesignCanvas::kParkPoint);
    // There is no return flight here. The sprite is parked and the band marked placed first, so
    // this direct call takes the branch that starts the flight.
    btnRubberBand_Close_Animation();
}

// --- closing: the next step, or the same hint again ------------------------------------------------

void phase5_Flying_balloon::retryHint(const Tool& tool, float fromY) {
    // The x follows the button as it stands, while the Y is left to the caller: the bottle passes
    // its fixed 213, the others their button's own height.
    hintToTarget(tool, {buttonOf(tool).x + kHintFromDX, fromY});
}

void phase5_Flying_balloon::btnBottel_Close_Animation() {
    closeTool(btnBottel);
    // A closing follows a missed drop as well as a good one, and placed tells the two apart. This
    // holds for the other closings too.
    if (!btnBottel.placed) return retryHint(btnBottel, kBottleHintY);
    speak(kAddSoda);
    hintToTarget(btnPowder, buttonOf(btnPowder) + Vec2{kHintFromDX, 0});
}

void phase5_Flying_balloon::btnPowder_Close_Animation() {
    closeTool(btnPowder);
    if (!btnPowder.placed) retryHint(btnPowder, buttonOf(btnPowder).y);
}

void phase5_Flying_balloon::btnCausticSoda_Close_Animation() {
    closeTool(btnCausticSoda);
    if (!btnCausticSoda.placed) retryHint(btnCausticSoda, buttonOf(btnCausticSoda).y);
}

void phase5_Flying_balloon::btnFilledBottel_Close_Animation() {
    closeTool(btnFilledBottel);
    if (!btnFilledBottel.placed) retryHint(btnFilledBottel, buttonOf(btnFilledBottel).y);
}

// With the water in, the fourth stand drops and comes up again with the balloon.
void phase5_Flying_balloon::btnWaterJug_Close_Animation() {
    closeTool(btnWaterJug);
    if (!btnWaterJug.placed) return retryHint(btnWaterJug, buttonOf(btnWaterJug).y);
    // The jug's button is put away before the stand moves, so the stand comes up with the balloon
    // alone.
    btnWaterJug.menu->setPosition(DesignCanvas::kParkPoint);
    raiseToolStand(kBalloonStand);
    Applyaction(restOf(btnBaloon), btnBaloon.menu);
    hint()->HideHint();
    // The height is taken from the rest because the button has only begun to rise; its present Y
    // would start the hint too low.
    hintToTarget(btnBaloon, {buttonOf(btnBaloon).x, restOf(btnBaloon).y}, kRisingHintDelay);
}

void phase5_Flying_balloon::btnBaloon_Close_Animation() {
    closeTool(btnBaloon);
    if (!btnBaloon.placed) retryHint(btnBaloon, buttonOf(btnBaloon).y);
}

// Tied: the bottle and all in it give way to the flying balloon.
void phase5_Flying_balloon::btnRubberBand_Close_Animation() {
    closeTool(btnRubberBand);
    if (!btnRubberBand.placed) {
        return hintToTarget(btnRubberBand, {buttonOf(btnRubberBand).x + kBandHintFromDX, kBandHintY});
    }
    // The layer node apparatus_ stays and only its children go. Touches still reach shake_ after
    // this, so its pointers and this class's own are cleared at once, before anything can use a
    // removed node.
    apparatus_->removeAllChildren();
    shake_.bottle = shake_.liquid = nullptr;
    shake_.balloon = shake_.leftArrow = shake_.rightArrow = shake_.foam = nullptr;
    sodaCup_ = sodaStream_ = waterStream_ = causticAtBottle_ = aluminiumStream_ = nullptr;
    sodaLayer_ = causticLayer_ = aluminiumLayer_ = liquid_ = bottle_ = balloon_ = nullptr;

    flyingBalloon_ = Sprite::create(kFlyingBalloonImage);
    flyingBalloon_->setScale(DesignCanvas::sx(), DesignCanvas::sy());
    flyingBalloon_->setAnchorPoint(kFlyingBalloonAnchor);
    flyingBalloon_->setPosition(DesignCanvas::point(kFlyingBalloonSpot));
    addChild(flyingBalloon_);
    // The rise changes the position and the sway the rotation, so both can run on the sprite
    // together.
    flyingBalloon_->runAction(MoveBy::create(kFirstRise, {0, kFirstRiseBy * DesignCanvas::sy()}));
    flyingBalloon_->runAction(sway());
    hint()->HideHint();
    hintTo(kFlightHintFrom, kFirstDropHint, kRisingHintDelay);
    speak(kBringDown, kBringDownDelay, true);
    // Set only when flyingBalloon_ exists: from this value on, flightBegan tests touches against
    // that sprite.
    flight_ = kFloating;
}

// --- the pour sounds -------------------------------------------------------------------------------

void phase5_Flying_balloon::Powder_Sound_Start() { sodaEffect_ = playEffect(kSodaPour, true); }
void phase5_Flying_balloon::Bottel_Sound_Start() { aluminiumEffect_ = playEffect(kAluminiumPour, true); }
void phase5_Flying_balloon::btnWaterJug_Sound_Start() { waterEffect_ = playEffect(kWaterPour, true); }

// --- touches: the shake, then the carried tool, then the flight ------------------------------------

void phase5_Flying_balloon::touchesBegan(const std::vector<Touch*>& touches) {
    ExperimentLayer::touchesBegan(touches);
    if (touches.empty()) return;
    // The point is read after the base class has had the touch, and only when the list holds one.
    shake_.touchBegan(convertToWorldSpace(touchPoint()));
    flightBegan();
}

void phase5_Flying_balloon::touchesMoved(const std::vector<Touch*>& touches) {
    // The point is recorded first because the shake is served before the base class here;
    // flightMoved then reads the same point.
    recordTouch(touches);
    if (!touches.empty()) shake_.touchMoved(*touches.front());
    ExperimentLayer::touchesMoved(touches);
    flightMoved();
}

void phase5_Flying_balloon::touchesEnded(const std::vector<Touch*>& touches) {
    ExperimentLayer::touchesEnded(touches);
    shake_.touchEnded();
    flightLetGo();
}

// A lost finger lets go like a lifted one.
void phase5_Flying_balloon::touchesCancelled(const std::vector<Touch*>& touches) {
    ExperimentLayer::touchesCancelled(touches);
    shake_.touchEnded();
    flightLetGo();
}

// --- the flight ------------------------------------------------------------------------------------

void phase5_Flying_balloon::flightBegan() {
    // Stepping by one relies on the order of the states: kHeld must directly follow kFloating, and
    // kHeldAgain must directly follow kFloatingAgain. flightLetGo steps back the same way.
    if ((flight_ == kFloating || flight_ == kFloatingAgain) && touchInside(flyingBalloon_)) ++flight_;
}

// The held balloon follows the finger only between design Y 260 and 660; each drop zone is a
// rectangle the finger must reach.
void phase5_Flying_balloon::flightMoved() {
    if (flight_ != kHeld && flight_ != kHeldAgain) return;
    const float y = touchPoint().y / DesignCanvas::sy();
    // Outside the band the balloon stops where it was last set and is not clamped to the edge. It
    // remains held, so it jumps to the finger and follows again once the finger is back between
    // the limits.
    if (!(kCarryAboveY < y && y < kCarryBelowY)) return;
    flyingBalloon_->setPosition(touchPoint());
    if (flight_ == kHeld && touchInDesignRect(kFirstDropZone)) {
        hint()->HideHint();
        playEffect(kBalloonSound);
        // Leaving the held state ends the carrying at once: further moves of the same finger
        // return at the top, and lifting it changes nothing in flightLetGo.
        flight_ = kFirstDropDone;
        riseFrom(kFirstDropSpot, [this] { Baloon_Move_Action(); });
    } else if (flight_ == kHeldAgain && touchInDesignRect(kSecondDropZone)) {
        hint()->HideHint();
        playEffect(kBalloonSound);
        flight_ = kFinished;
        riseFrom(kSecondDropSpot, [this] { Game_Complete(); });
        // After the second drop no touch is needed any more, so touches go off while the balloon
        // makes its last rise.
        setTouchEnabled(false);
    }
}

// Let go outside a drop zone, the balloon stays where it is until it is touched again.
void phase5_Flying_balloon::flightLetGo() {
    if (flight_ == kHeld || flight_ == kHeldAgain) --flight_;
}

// Brought down to a drop spot, the balloon sways on and rises for 5 s.
void phase5_Flying_balloon::riseFrom(Vec2 spot, std::function<void()> then) {
    flyingBalloon_->setPosition(DesignCanvas::point(spot));
    // Ends the old sway and whatever is left of an earlier rise; without it a second sway would
    // run on top of the first and the old movement would pull the balloon off its spot.
    flyingBalloon_->stopAllActions();
    flyingBalloon_->runAction(sway());
    // From the first spot the balloon climbs from Y 269 to 569, from the second from 290 to 590.
    // `then` is called once the whole rise is over.
    flyingBalloon_->runAction(Sequence::create(MoveBy::create(kRise, {0, kRiseBy * DesignCanvas::sy()}),
                                               CallFunc::create(std::move(then))));
}

void phase5_Flying_balloon::Baloon_Move_Action() {
    hint()->HideHint();
    hintTo(designOf(flyingBalloon_->getPosition()), kSecondDropHint, kRisingHintDelay);
    // The balloon can be grabbed again only from here. During the 5 s rise the state is
    // kFirstDropDone, which flightBegan ignores, so a touch cannot interrupt the climb.
    flight_ = kFloatingAgain;
}

// Reached from riseFrom 5 s after the second drop, with touches already off.
void phase5_Flying_balloon::Game_Complete() { completeExperiment(kCompletionBurst, kPhoto); }
