/*
 * Runs a touch-driven balloon experiment in two rounds, first with air and then with water, on top
 * of ExperimentLayer. step_ counts from 0 to 10 and decides what a tap, a drag or a finished tool
 * means. A tool goes from its button callback through pick and isOverTarget to toolDropped, whose
 * handlers change the bench; the tool's close function then either repeats the hint or opens the
 * way to the next step. Pumping and holding over the flame skip that path and work straight from
 * the touches. One balloon tool serves both rounds, so its placed flag, target and texture are
 * reset along the way.
 */
#include "Classes/experiments/phase2_fire_water_balloon.h"

#include "Classes/helpers/CCSoundAction.h"
#include "Classes/helpers/FrameNames.h"
#include "Classes/helpers/HintAnimation.h"
#include "Classes/helpers/MenuTouchDown.h"
#include "Classes/lab/Playareasetup.h"
#include "Classes/shell/DesignCanvas.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/nodes/ParticleSystem.h"

using namespace engine;

namespace {

// The tools.
enum ToolIndex { kBalloon, kAirPump, kRubberBand, kCandle, kLighter, kWaterJug };
// Rows are looked up by ToolIndex, so both lists must keep the same order: kCandle is 3 and picks
// the fourth row, whose button rests at (537, 200).
constexpr ToolRow kTools[] = {
    //  button image          rest        button scale              carried image            pop ends at        pick sound
    {"phase3_btnBaloon.png", {131, 169}, {ToolScale::Design, 0.7f}, "phase2_balloon_1.png", ToolScale::Design, "drag.ogg"},
    {"phase1_button3.png", {339, 165}, ToolScale::Design, "phase1_button3.png", ToolScale::Mean, "drag.ogg"},
    {"phase2_button6.png", {335, 170}, ToolScale::Design, "phase2_button6.png", ToolScale::Mean, "drag.ogg"},
    {"phase2_button3.png", {537, 200}, ToolScale::Design, "phase2_button3.png", ToolScale::Design, "drag.ogg"},
    {"phase2_button4.png", {752, 200}, ToolScale::Design, "phase2_lighter.png", ToolScale::Design, "drag.ogg"},
    {"phase2_button5.png", {938, 192}, ToolScale::Design, "phase2_jug.png", ToolScale::Mean, "drag.ogg"},
};

// Fixed pick-up (and return) points; the other tools appear at their buttons.
constexpr Vec2 kBalloonPickUp{143, 221};
constexpr Vec2 kLighterPickUp{741, 165};
// The carried sprite hangs this far above the finger.
constexpr Vec2 kPumpOffset{0, 70}, kRubberBandOffset{0, 50}, kCandleOffset{0, 40}, kLighterOffset{0, 40};
constexpr float kReturnTime = 0.5f;

// z on the layer: targets, hanging tools, the candle and the lighter above them, blasts.
constexpr int kTargetZ = 5, kToolZ = 14, kHandToolZ = 25, kBlastZ = 10000;
constexpr int kDecorationZ = 3, kBenchObjectZ = 14;
constexpr float kDecorationScale = 0.7f;

// Drop targets: where they start and where the steps move them.
constexpr Vec2 kCandleTargetSpot{328, 308};
constexpr Vec2 kLighterTargetSpot{388, 406};
constexpr Vec2 kBalloonTargetSpot{650, 583};  // on the pump; again for the water balloon
constexpr Vec2 kAirPumpTargetSpot{647, 625};
constexpr Vec2 kWaterJugTargetSpot{618, 457};
constexpr Vec2 kRubberBandTargetSpot{652, 536};  // the pump target once the balloon is blown up
// The balloon's anchor lies at 0.85 of its height, so most of the sprite hangs below this point.
// That is why it sits well above the flame effects at y 469 and 528.
constexpr Vec2 kOverTheFlame{335, 713};
constexpr Vec2 kSecondBalloonSpot{494, 447};

// The sprites: where they wait, how they hang, how a balloon lands on the pump.
constexpr Vec2 kBalloonOnPump{652, 560};
constexpr Vec2 kHandToolStart = DesignCanvas::kStartPoint;
constexpr Vec2 kCandleAnchor{0.5f, 0.1f}, kLighterAnchor{0.7f, 0.2f}, kBalloonAnchor{0.5f, 0.85f};
constexpr Vec2 kWaterJugAnchor{0.5f, 0.1f};
constexpr float kAirPumpRotation = 120, kWaterJugRotation = -55, kLighterFlameRotation = -20;
constexpr float kLandGrowth = 1.1f, kLandGrow = 0.1f, kLandSettle = 0.2f;

// The bench decorations.
constexpr Vec2 kAirBlowerSpot{687, 783};  // in the layer scaled 0.7
constexpr float kAirPipeStretchY = 1.2f;
constexpr Vec2 kBenchCandleSpot{327, 387};
constexpr Vec2 kJugWaterSpot{590, 524};
constexpr float kFlameFrame = 0.25f;

// Pumping: a tap strictly inside this area of the pump handle.
constexpr float kHandleLeft = 630, kHandleRight = 670, kHandleBottom = 574, kHandleTop = 740;
constexpr Line kPumpPuff{"air pressure in balloon.ogg", 0.5f};
// At 0.5 s a puff, the air round sounds for 3.0 s and the water round for 2.5 s. The balloon's own
// sequence in pump() takes 3.0 s in both.
constexpr unsigned kAirPuffs = 6, kWaterPuffs = 5;
constexpr float kBalloonFrame = 0.5f;
// y grows upward, so this moves the balloon down: from 560 on the pump to 540, close to the rubber
// band's target at 536.
constexpr Vec2 kBalloonLift{0, -20};
constexpr float kBalloonLiftTime = 0.5f;
constexpr float kBlowerFrame = 0.25f;
constexpr unsigned kBlowerLoops = 4;

// The candle, the lighter and the jug.
constexpr Vec2 kCandleBurstSpot{325, 408};
constexpr Vec2 kLightingBurstSpot{329, 473};
constexpr float kLightingDelay = 0.5f, kLighterBack = 0.5f;
constexpr Line kFlameFlicker{"flame flicker.ogg", 0.8f};
constexpr Vec2 kPourBurstSpot{492, 379};
constexpr float kPourTime = 0.5f, kJugBack = 0.5f;
constexpr Line kWaterPour{"water pour in balloon.ogg", 0.5f};

// Over the flame.
constexpr float kToBlast = 0.5f;
constexpr Vec2 kCandleOffSpot{327, 469}, kBlastSpot{329, 528};
constexpr float kFlameOut = 0.2f;
constexpr Vec2 kBalloonButtonRise{131, 169};
constexpr float kCompletionBurst = 0.2f, kPhoto = 2.0f;

// Hints.
constexpr int kHintPasses = -1;  // endless
constexpr float kFirstHintDelay = 1.0f, kShownHintDelay = 1.0f, kBlinkDelay = 1.0f;
constexpr float kFirstHintY = 213, kRubberBandHintY = 170;
constexpr Vec2 kPumpHandle{715, 577};
constexpr Vec2 kBalloonOnPumpHint{681, 531};
constexpr Vec2 kOverTheFlameHintFrom{656, 416};

// Voices and sounds.
constexpr const char* kDropSound = "bottle close...with balloon popUp.ogg";
constexpr Line kLetsDo{"let's do an experiment.ogg", 1.59f};
constexpr Line kTakeBalloon{"take a balloon.ogg", 2.0f};
constexpr const char* kTakePump = "take an air pupm.ogg";
constexpr const char* kInflate = "inflate the balloon.ogg";
constexpr const char* kInflateWater = "inflate the balloon that has water.ogg";
constexpr Line kTakeRubberBand{"take a rubber band and tie to the balloon.ogg", 3.2f};
constexpr Line kTakeCandle{"now take a candle.ogg", 1.8f};
constexpr Line kIgnite{"ignite the candle.ogg", 1.3f};
constexpr float kLineAfterClose = 0.2f;
constexpr const char* kOnTheFire = "now place the balloon on the fire.ogg";
constexpr const char* kOnTheCandle = "now place the balloon on the candle.ogg";
constexpr const char* kBurst = "balloon splatt.ogg";
constexpr Line kGetsBurst{"the balloon gets burst.ogg", 1.8f};
constexpr Line kAnotherBalloon{"now take another balloon.ogg", 1.75f};
constexpr Line kFillWithWater{"fill it with water.ogg", 1.5f};
constexpr Line kObserve{"observe carefully.ogg", 1.46f};
constexpr Line kDoesNotBurst{"the balloon does not gets burst.ogg", 2.37f};

// A point `dx` right of the tool's button, at the button's height or at `y`.
Vec2 rightOf(const Tool& tool, float dx) { return tool.row->rest + Vec2{dx, 0}; }
// The button's resting point from the table is used, not the menu's present position, so a button
// still on the move gives the same hint. For the rubber band, dx 80 and y 170 give (415, 170).
Vec2 rightOf(const Tool& tool, float dx, float y) { return {tool.row->rest.x + dx, y}; }

// A layer child's position in design units.
Vec2 designOf(const Node* node) {
    // Undoes the scaling of DesignCanvas::point. Node positions are already scaled, while hintTo
    // is given design units, so a raw position must pass through here first.
    const Vec2 p = node->getPosition();
    return {p.x / DesignCanvas::sx(), p.y / DesignCanvas::sy()};
}

ParticleSystem* blast(const char* plist, Vec2 spot) {
    auto* particles = ParticleSystem::create(plist);
    particles->setScale(DesignCanvas::sx(), DesignCanvas::sy());
    particles->setPosition(DesignCanvas::point(spot));
    return particles;
}

RepeatForever* flicker(const char* format) {
    // Three frames of 0.25 s make a loop of 0.75 s, which runs on even while the sprite is hidden;
    // showing a flame is then only a matter of visibility.
    return RepeatForever::create(Animate::create(frameNames(format, 1, 3), kFlameFrame));
}

}  // namespace

Scene* phase2_fire_water_balloon::scene() { return sceneOf<phase2_fire_water_balloon>(); }

phase2_fire_water_balloon* phase2_fire_water_balloon::create() { return createAndInit<phase2_fire_water_balloon>(); }

// --- building --------------------------------------------------------------------------------------

void phase2_fire_water_balloon::buildExperiment() {
    setHintPasses(kHintPasses);
    setReturnTime(kReturnTime);

    addTool(balloon, kTools[kBalloon], &Self::btnBaloonAction, nullptr, &Self::btnBaloon_Close_Animation);
    addTool(airPump, kTools[kAirPump], &Self::airpumpAction, nullptr, &Self::airpump_Close_Animation);
    addTool(candle, kTools[kCandle], &Self::btnCandleAction, nullptr, &Self::btnCandle_Close_Animation);
    addTool(lighter, kTools[kLighter], &Self::btnLighterAction, nullptr, &Self::btnLighter_Close_Animation);
    addTool(waterJug, kTools[kWaterJug], &Self::btnWaterJugAction, nullptr, &Self::btnWaterJug_Close_Animation);
    addTool(rubberBand, kTools[kRubberBand], &Self::btnRubberBandAction, nullptr,
            &Self::btnRubberBand_Close_Animation);
    // The rubber band waits below the window until the first pumping.
    for (Tool* t : {&balloon, &airPump, &candle, &lighter, &waterJug}) raiseTool(*t);
    balloon.pickPoint = kBalloonPickUp;
    lighter.pickPoint = kLighterPickUp;
    airPump.carryOffset = kPumpOffset;
    rubberBand.carryOffset = kRubberBandOffset;
    candle.carryOffset = kCandleOffset;
    lighter.carryOffset = kLighterOffset;
    // Once filled with water the balloon stays in hand between drags.
    balloon.keepOnRelease = [this] {
        // step_ becomes 6 when the jug has poured and leaves 6 when the balloon lands on the pump,
        // so releases in other steps return false here.
        if (step_ != 6) return false;
        balloon.finger = -1;  // whichever finger comes next carries it on
        return true;
    };

    addToolSprite(candle, kHandToolZ);
    candle.sprite->setAnchorPoint(kCandleAnchor);
    candle.sprite->setPosition(DesignCanvas::point(kHandToolStart));
    candle.target = addDropTarget(kCandleTargetSpot, ToolScale::Design, kTargetZ);

    addToolSprite(lighter, kHandToolZ);
    lighter.sprite->setAnchorPoint(kLighterAnchor);
    lighter.sprite->setPosition(DesignCanvas::point(kHandToolStart));
    const Size lighterSize = lighter.sprite->getContentSize();
    lighterFlame_ = Sprite::create("phase2_lighter_flame1.png");
    // Measured in the lighter picture's own size, about 5% from its left edge and 85% up. As a
    // child of the sprite the flame follows the lighter wherever it is carried.
    lighterFlame_->setPosition({lighterSize.width / 22, lighterSize.height / 1.18f});
    lighterFlame_->setRotation(kLighterFlameRotation);
    lighterFlame_->runAction(flicker("phase2_lighter_flame%d.png"));
    lighter.sprite->addChild(lighterFlame_, kHandToolZ);
    lighter.target = addDropTarget(kLighterTargetSpot, ToolScale::Design, kTargetZ);

    addToolSprite(balloon, kToolZ);
    balloon.sprite->setAnchorPoint(kBalloonAnchor);
    balloon.target = addDropTarget(kBalloonTargetSpot, ToolScale::Design, kTargetZ);

    addToolSprite(airPump, kToolZ);
    airPump.sprite->setRotation(kAirPumpRotation);
    airPump.target = addDropTarget(kAirPumpTargetSpot, ToolScale::Design, kTargetZ);

    addToolSprite(rubberBand, kToolZ);
    // One target node is shared by both tools. RubberBand_Button_Show moves it through airPump,
    // and the rubber band's target moves with it; giving the band a node of its own would break
    // that.
    rubberBand.target = airPump.target;

    addToolSprite(waterJug, kToolZ);
    waterJug.sprite->setRotation(kWaterJugRotation);
    waterJug.sprite->setAnchorPoint(kWaterJugAnchor);
    waterJug.target = addDropTarget(kWaterJugTargetSpot, ToolScale::Mean, kTargetZ);

    PlayArea_Create();
}

void phase2_fire_water_balloon::PlayArea_Create() {
    auto* outer = Layer::create();
    outer->setAnchorPoint({0.5f, 0.5f});
    addChild(outer, kDecorationZ);
    auto* scaled = Layer::create();
    // Only the blower and the pipe go into this layer, so their spots are shrunk by 0.7 as well.
    // The candle and the jug water are children of outer and keep plain design positions.
    scaled->setScale(kDecorationScale);
    outer->addChild(scaled, kDecorationZ);

    airBlower_ = addObject("phase1_air_blower-off.png", kAirBlowerSpot, kBenchObjectZ, scaled);
    // Same spot and z as the blower; being added later, the pipe is drawn over it.
    airPipe_ = addObject("phase1_air_pipe-animation-1.png", kAirBlowerSpot, kBenchObjectZ, scaled);
    airPipe_->setScale(DesignCanvas::sx(), kAirPipeStretchY * DesignCanvas::sy());

    benchCandle_ = addObject("phase2_candle_off.png", kBenchCandleSpot, kBenchObjectZ, outer);
    jugWater_ = addObject("phase2_jug_water.png", kJugWaterSpot, kBenchObjectZ, outer);
    const Size candleSize = benchCandle_->getContentSize();
    candleFlame_ = Sprite::create("phase2_candle_flame1.png");
    candleFlame_->setPosition({candleSize.width * 0.5f, candleSize.height});
    candleFlame_->runAction(flicker("phase2_candle_flame%d.png"));
    benchCandle_->addChild(candleFlame_, kBenchObjectZ);

    // The flame needs its own hidden flag although it is a child of the candle: candlePlaced shows
    // the candle unlit, and the flame appears only when the lighter has done its work.
    for (Sprite* s : {airBlower_, airPipe_, benchCandle_, candleFlame_, jugWater_}) s->setVisible(false);
}

void phase2_fire_water_balloon::startExperiment() {
    hintToTarget(balloon, rightOf(balloon, 50, kFirstHintY), kFirstHintDelay);
    say({kLetsDo, kTakeBalloon});
}

// --- picking ---------------------------------------------------------------------------------------

void phase2_fire_water_balloon::btnBaloonAction() { pick(balloon); }
// The pump, the rubber band and the candle each wait for the placed flag of the tool before them.
// A tap that comes too early does nothing.
void phase2_fire_water_balloon::airpumpAction() { if (balloon.placed) pick(airPump); }
void phase2_fire_water_balloon::btnRubberBandAction() { if (airPump.placed) pick(rubberBand); }
void phase2_fire_water_balloon::btnCandleAction() { if (rubberBand.placed) pick(candle); }
// The lighter and the jug are guarded by locks instead of placed flags. The lighter is needed in
// both rounds, so its lock opens and shuts twice.
void phase2_fire_water_balloon::btnLighterAction() { if (!lighterLocked_) pick(lighter); }
void phase2_fire_water_balloon::btnWaterJugAction() { if (!waterJugLocked_) pick(waterJug); }

// --- drop tests and successes ----------------------------------------------------------------------

bool phase2_fire_water_balloon::isOverTarget(const Tool& tool) const {
    if (&tool == &lighter) return !lighterLocked_ && touchInside(lighter.target);
    // placed is cleared at steps 5 and 6 to allow the balloon's later drops. At steps 3 and 9 it
    // is still set, so reaching the flame does not count as a drop here; holdOverFlame makes its
    // own test.
    if (&tool == &balloon && balloon.placed) return false;
    if (&tool == &candle && candle.placed) return false;
    if (&tool == &waterJug && waterJugLocked_) return false;
    return ExperimentLayer::isOverTarget(tool);
}

void phase2_fire_water_balloon::toolDropped(Tool& tool) {
    if (&tool == &balloon) balloonPlaced();
    else if (&tool == &airPump) airPumpPlaced();
    else if (&tool == &rubberBand) rubberBandPlaced();
    else if (&tool == &candle) candlePlaced();
    else if (&tool == &lighter) candleLit();
    else if (&tool == &waterJug) waterPoured();
}

void phase2_fire_water_balloon::balloonPlaced() {
    playEffect(kDropSound);
    markPlaced(balloon);
    popBurstAtTarget(balloon, 0);
    Sprite* s = balloon.sprite;
    // At step 5 the second balloon lies exactly on its target, ready for the jug. On the pump it
    // takes kBalloonOnPump instead, 23 units below the target's centre at 583.
    if (step_ == 5) {
        s->setPosition(balloon.target->getPosition());
    } else {
        s->setPosition(DesignCanvas::point(kBalloonOnPump));
        // This is also the first frame of the water pumping in pump(), so the animation starts
        // from the picture already shown.
        if (step_ == 6) s->setTexture("phase2_balloon_water3.png");
    }
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    s->stopAllActions();  // the pick's pop
    // Swells to 1.1 times the normal size in 0.1 s and settles in 0.2 s. The scales include sx and
    // sy because ScaleTo sets absolute values.
    s->runAction(Sequence::create(ScaleTo::create(kLandGrow, kLandGrowth * sx, kLandGrowth * sy),
                                  ScaleTo::create(kLandSettle, sx, sy)));
    // Has to come last: at step 6 the close moves step_ on to 7, and the choices above still need
    // the old value.
    btnBaloon_Close_Animation();
}

void phase2_fire_water_balloon::airPumpPlaced() {
    balloon.sprite->setTexture("phase2_balloon_2.png");
    playEffect(kDropSound);
    markPlaced(airPump);
    airPump.sprite->stopAllActions();
    airPump.sprite->setPosition(DesignCanvas::kParkPoint);
    popBurstAtTarget(airPump, 0);
    airBlower_->setVisible(true);
    // The close reads airPump.placed, so markPlaced must already have run; otherwise it would
    // repeat the pump hint and step_ would never become 1.
    airpump_Close_Animation();
    airPipe_->setVisible(true);
}

void phase2_fire_water_balloon::rubberBandPlaced() {
    playEffect(kDropSound);
    popBurstAtTarget(rubberBand, 0);
    markPlaced(rubberBand);
    rubberBand.sprite->stopAllActions();
    rubberBand.sprite->setPosition(DesignCanvas::kParkPoint);
    // Set before the close, which takes a false value to mean that the band came back without
    // being tied.
    rubberBandTied_ = true;
    btnRubberBand_Close_Animation();
    if (step_ == 2) balloon.sprite->setTexture("phase2_balloon_9.png");
    else if (step_ == 8) balloon.sprite->setTexture("phase2_balloon_water8.png");
}

void phase2_fire_water_balloon::candlePlaced() {
    popBurst(kCandleBurstSpot, 0);
    playEffect(kDropSound);
    candle.sprite->stopAllActions();
    candle.sprite->setPosition(DesignCanvas::kParkPoint);
    markPlaced(candle);
    // The carried sprite has been parked, and the bench candle stands in for it from here on,
    // still without a flame.
    benchCandle_->setVisible(true);
    btnCandle_Close_Animation();
}

void phase2_fire_water_balloon::candleLit() {
    Sprite* s = lighter.sprite;
    s->stopAllActions();
    s->setPosition(lighter.target->getPosition());
    popBurst(kLightingBurstSpot, kLightingDelay);
    runAction(Sequence::create(DelayTime::create(kLightingDelay),
                               CCSoundAction::create(kFlameFlicker.file, kFlameFlicker.seconds)));
    // The first time the lighter goes back to where it was picked; the second time it is done.
    FiniteTimeAction* away = nullptr;
    // In the first round the lighter needs 0.5 s to glide back, so the close comes 1.0 s after the
    // drop. In the second round Place takes no time and the close follows at 0.5 s.
    if (step_ == 8) away = Place::create(DesignCanvas::kParkPoint);
    else away = MoveTo::create(kLighterBack, DesignCanvas::point(kLighterPickUp));
    s->runAction(Sequence::create(DelayTime::create(kLightingDelay),
                                  CallFunc::create([this] { btnLighterCompletedAction(); }), away, Hide::create(),
                                  CallFunc::create([this] { btnLighter_Close_Animation(); })));
    lighter.picked = false;
    // Locked at once, not at the end of the sequence: isOverTarget then refuses a second lighting
    // meanwhile, and the delayed close reads the lock as success.
    lighterLocked_ = true;
}

void phase2_fire_water_balloon::waterPoured() {
    Sprite* s = waterJug.sprite;
    s->stopAllActions();
    s->setPosition(waterJug.target->getPosition());
    // The sprite gives way to jugWater_ for the 0.5 s of the pour, then shows again for the 0.5 s
    // glide home. Its close therefore runs 1.0 s after the drop.
    s->setVisible(false);
    jugWater_->setVisible(true);
    runAction(CCSoundAction::create(kWaterPour.file, kWaterPour.seconds));
    popBurst(kPourBurstSpot, kPourTime);
    jugWater_->runAction(Sequence::create(DelayTime::create(kPourTime), Hide::create()));
    // The pour is completed before the glide, so step_ is already 6 and the balloon already has
    // its pump target when the jug's close puts it in the child's hand.
    s->runAction(Sequence::create(DelayTime::create(kPourTime), CallFunc::create([this] { btnWaterJugCompletedAction(); }),
                                  Show::create(), MoveTo::create(kJugBack, pickPointOf(waterJug)), Hide::create(),
                                  CallFunc::create([this] { btnWaterJug_Close_Animation(); })));
    waterJug.picked = false;
    waterJugLocked_ = true;
}

void phase2_fire_water_balloon::btnLighterCompletedAction() {
    benchCandle_->setTexture("phase2_candle_on.png");
    // Runs in both rounds; the second time it brings back the flame that Balloon_Blast has hidden.
    candleFlame_->setVisible(true);
}

void phase2_fire_water_balloon::btnWaterJugCompletedAction() {
    hint_->HideHint();
    // The target must move from the second balloon's spot back to the pump before the hint below
    // reads its position.
    moveTarget(balloon, kBalloonTargetSpot);
    balloon.sprite->setTexture("phase2_balloon_water1.png");
    hintTo(designOf(balloon.sprite), designOf(balloon.target) + Vec2{100, 0});
    step_ = 6;
    // Without this isOverTarget would go on refusing the balloon, which was marked placed when it
    // was laid down for filling.
    balloon.placed = false;
}

// --- the pump handle and the flame -----------------------------------------------------------------

void phase2_fire_water_balloon::touchesBegan(const std::vector<Touch*>& touches) {
    ExperimentLayer::touchesBegan(touches);
    // The handle's limits are in design units, so the touch is scaled back first. With sx at 2,
    // for example, a touch at x 1300 becomes 650 and lies between 630 and 670.
    const float x = touchPoint_.x / DesignCanvas::sx(), y = touchPoint_.y / DesignCanvas::sy();
    const bool onHandle = x > kHandleLeft && x < kHandleRight && y > kHandleBottom && y < kHandleTop;
    if (onHandle && (step_ == 1 || step_ == 7)) pump();
}

void phase2_fire_water_balloon::pump() {
    hint_->HideHint();
    // Read before step_ is raised, since the round is told by the old value: 7 for water, 1 for
    // air.
    const bool water = step_ == 7;
    // Raised at once, to 2 or 8, so that further taps on the handle no longer pass the test in
    // touchesBegan and one tap gives one pumping.
    ++step_;
    runAction(Repeat::create(CCSoundAction::create(kPumpPuff.file, kPumpPuff.seconds), water ? kWaterPuffs : kAirPuffs));
    const auto frames =
        water ? frameNames("phase2_balloon_water%d.png", 3, 7) : frameNames("phase2_balloon_%d.png", 3, 7);
    // Five frames of 0.5 s and the 0.5 s move bring the rubber band's button 3.0 s after the tap.
    // Changing either time shifts that moment too.
    balloon.sprite->runAction(Sequence::create(
        Animate::create(frames, kBalloonFrame),
        EaseBounceOut::create(MoveBy::create(kBalloonLiftTime, DesignCanvas::point(kBalloonLift))),
        CallFunc::create([this] { RubberBand_Button_Show(); })));
    airPipe_->runAction(Animate::create({"phase1_air_pipe-animation-1.png", "phase1_air_pipe-animation-2.png"},
                                        kBlowerFrame, kBlowerLoops));
    // Two frames of 0.25 s, four times over, run for 2.0 s. The off picture is listed last, so
    // each loop ends on it.
    airBlower_->runAction(
        Animate::create({"phase1_air_blower-on.png", "phase1_air_blower-off.png"}, kBlowerFrame, kBlowerLoops));
}

void phase2_fire_water_balloon::touchesMoved(const std::vector<Touch*>& touches) {
    // holdOverFlame reads touchPoint_ before the base class handles this move, so the touch must
    // be recorded first or the balloon would trail by one event.
    recordTouch(touches);
    // The air pump is not in this list, so carrying it does not hide the hint here.
    for (const Tool* t : {&balloon, &rubberBand, &candle, &lighter, &waterJug})
        if (t->picked) hint_->HideHint();
    if (step_ == 3 || step_ == 9) holdOverFlame();
    ExperimentLayer::touchesMoved(touches);
}

void phase2_fire_water_balloon::holdOverFlame() {
    hint_->HideHint();
    balloon.sprite->setPosition(touchPoint_);
    // Until the finger is inside the target the balloon just follows it, and the step stays at 3
    // or 9. Lifting the finger changes nothing; the next drag takes the balloon along again.
    if (!touchInside(balloon.target)) return;
    playEffect(kDropSound);
    // Going to 4 or 10 ends the calls from touchesMoved, so the balloon stays where the next line
    // puts it and the blast is scheduled only once per round.
    ++step_;
    balloon.sprite->setPosition(balloon.target->getPosition());
    scheduleOnce([this](float) { Balloon_Blast(); }, "Balloon_Blast", kToBlast);
}

void phase2_fire_water_balloon::Balloon_Blast() {
    // The water round ends here. Game_Complete is handed over as the callback of the spoken lines,
    // so the flame and the balloon stay on show while they play.
    if (step_ == 10) return say({kObserve, kDoesNotBurst}, [this] { Game_Complete(); });
    if (step_ != 4) return;
    playEffect(kBurst);
    addChild(blast("candleoff.plist", kCandleOffSpot), kBlastZ);
    addChild(blast("Baloon_Blast.plist", kBlastSpot), kBlastZ);
    // The burst balloon is not destroyed: the same sprite is parked, gets the water balloon's
    // first picture below and returns as the second balloon.
    balloon.sprite->setPosition(DesignCanvas::kParkPoint);
    candleFlame_->runAction(Sequence::create(DelayTime::create(kFlameOut), Hide::create()));
    raiseToolStand(0);
    raise(balloon.menu, kBalloonButtonRise);
    moveTarget(balloon, kSecondBalloonSpot);
    balloon.sprite->setTexture("phase2_balloon_water0.png");
    // From (211, 169), 80 right of the balloon's button, to (594, 447), 100 right of the spot
    // where the second balloon is to be laid.
    hintTo(rightOf(balloon, 80, kBalloonButtonRise.y), kSecondBalloonSpot + Vec2{100, 0}, kShownHintDelay);
    step_ = 5;
    // Together with step 5 this opens the second round: the balloon can be dropped again, and
    // balloonPlaced will lay it on the bench instead of the pump.
    balloon.placed = false;
    say({kGetsBurst, kAnotherBalloon, kFillWithWater});
}

void phase2_fire_water_balloon::Game_Complete() { completeExperiment(kCompletionBurst, kPhoto); }

void phase2_fire_water_balloon::RubberBand_Button_Show() {
    raiseToolStand(1);
    raise(rubberBand.menu, rubberBand.row->rest);
    // Also moves the rubber band's target, which is the same node, from the pump's (647, 625) down
    // to the balloon at (652, 536).
    moveTarget(airPump, kRubberBandTargetSpot);
    rubberBandTied_ = false;
    say({kTakeRubberBand});
    hintTo(rightOf(rubberBand, 80, kRubberBandHintY), kBalloonOnPumpHint, kShownHintDelay);
}

// --- closing: the next step, or the same hint again ------------------------------------------------

void phase2_fire_water_balloon::btnBaloon_Close_Animation() {
    closeTool(balloon);
    // Not placed means the balloon was let go off its target. step_ stays as it is and the hint
    // starts again from the button, 50 to the right.
    if (!balloon.placed) return hintToTarget(balloon, rightOf(balloon, 50));
    if (step_ == 5) {
        // The jug can be picked only from now on, when there is a balloon lying under it to fill.
        waterJugLocked_ = false;
        return hintTo(rightOf(waterJug, 50), designOf(waterJug.target) + Vec2{0, 50});
    }
    if (step_ == 6) {
        hint_->BlinkHint(DesignCanvas::point(kPumpHandle), kBlinkDelay);
        // Step 7 is what lets touchesBegan accept a tap on the handle; from step 6 the tap would
        // be ignored.
        step_ = 7;
        playEffect(kInflateWater);
        return;
    }
    playEffect(kTakePump);
    hintTo(rightOf(airPump, 50), designOf(airPump.target) + Vec2{80, 0});
}

void phase2_fire_water_balloon::airpump_Close_Animation() {
    closeTool(airPump);
    if (!airPump.placed) return hintTo(airPump.row->rest, designOf(airPump.target) + Vec2{80, 0});
    // Arms the pump handle for the first round. This is reached only with the pump placed, after
    // the return check above.
    step_ = 1;
    hint_->BlinkHint(DesignCanvas::point(kPumpHandle), kBlinkDelay);
    playEffect(kInflate);
}

// Tied or not is this pumping's own: the band's placed flag stays set from the first tie on.
void phase2_fire_water_balloon::btnRubberBand_Close_Animation() {
    closeTool(rubberBand);
    if (!rubberBandTied_) return hintTo(rightOf(rubberBand, 80, kRubberBandHintY), kBalloonOnPumpHint);
    if (step_ == 2) {
        sayAfter(kLineAfterClose, kTakeCandle);
        hintToTarget(candle, rightOf(candle, 80));
    } else if (step_ == 8) {
        // In the water round the candle is already on the bench, so the way leads from the rubber
        // band straight to the lighter.
        sayAfter(kLineAfterClose, kIgnite);
        lighterLocked_ = false;
        hintToTarget(lighter, rightOf(lighter, 50));
    }
}

void phase2_fire_water_balloon::btnCandle_Close_Animation() {
    closeTool(candle);
    if (!candle.placed) return hintToTarget(candle, rightOf(candle, 50));
    sayAfter(kLineAfterClose, kIgnite);
    // The lighter becomes usable only once there is a candle to light; a candle that was merely
    // returned leaves it locked.
    lighterLocked_ = false;
    hintToTarget(lighter, rightOf(lighter, 50));
}

void phase2_fire_water_balloon::btnLighter_Close_Animation() {
    closeTool(lighter);
    // The lock tells the two cases apart: candleLit has shut it after a lighting, while a lighter
    // that was only returned is still unlocked.
    if (!lighterLocked_) return hintToTarget(lighter, rightOf(lighter, 50));
    // Moved before the hint, which ends at the balloon's target, and before step 3 or 9 lets
    // holdOverFlame test against it.
    moveTarget(balloon, kOverTheFlame);
    hintToTarget(balloon, kOverTheFlameHintFrom);
    if (step_ == 2) {
        step_ = 3;
        playEffect(kOnTheFire);
    } else if (step_ == 8) {
        playEffect(kOnTheCandle);
        step_ = 9;
        // The lighter has no further use after the second lighting, so its button is parked for
        // good. After the first it must stay for the water round.
        lighter.menu->setPosition(DesignCanvas::kParkPoint);
    }
}

// After the pour the hint to the pump that the pour set stays.
void phase2_fire_water_balloon::btnWaterJug_Close_Animation() {
    BTN_Enable();
    waterJug.menu->setVisible(true);
    if (!waterJugLocked_) {
        hint_->HideHint();
        return hintTo(rightOf(waterJug, 80), kBalloonOnPumpHint);
    }
    waterJug.menu->setPosition(DesignCanvas::kParkPoint);
    // The filled balloon counts as picked without a tap on its button, so the next drag can carry
    // it to the pump; keepOnRelease holds it between drags.
    balloon.picked = true;
    balloon.finger = -1;
}
