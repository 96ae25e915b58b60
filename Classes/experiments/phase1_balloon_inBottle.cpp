#include "Classes/experiments/phase1_balloon_inBottle.h"

#include <vector>

#include "Classes/helpers/CCSoundAction.h"
#include "Classes/helpers/HintAnimation.h"
#include "Classes/shell/DesignCanvas.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"

using namespace engine;

namespace {

// The tools, in the order their buttons stand on the panel.
enum ToolIndex { kBalloon, kDrill, kAirPump, kBottle };
constexpr ToolRow kTools[] = {
    //  button image          rest        button scale       carried image             pop ends at      pick sound
    {"phase1_button1.png", {135, 169}, ToolScale::Design, "phase1_button1.png", ToolScale::Mean, "drag.ogg"},
    {"phase1_button2.png", {327, 176}, ToolScale::Design, "phase1_drill_move.png", ToolScale::Mean, "drag.ogg"},
    {"phase1_button3.png", {531, 169}, ToolScale::Design, "phase1_button3.png", ToolScale::Mean, "drag.ogg"},
    {"phase1_button4.png", {743, 224}, ToolScale::Design, "phase1_button4.png", ToolScale::Mean, "drag.ogg"},
};

// Tool sprites and the drop target over everything on the bench.
constexpr int kToolZ = 120;
constexpr int kBottleBackZ = 10, kBottleFrontZ = 12, kInBottleZ = 13, kPumpZ = 14, kBigBottleZ = 14;
// Hints here go on until something replaces them.
constexpr int kHintPasses = -1;

// Carried tools hang above the finger.
constexpr Vec2 kBottleCarry{0, 80}, kAirPumpCarry{0, 100};
constexpr float kAirPumpAngle = 120;
constexpr Vec2 kDrillAnchor{0.4f, 0.95f};
// The drill comes out of its case here and goes back here when let go.
constexpr Vec2 kDrillPickPoint{318, 204};
// It follows the finger this far to the right and above, and stops rising once the finger is
// above kDrillCeiling.
constexpr Vec2 kDrillCarry{50, 90};
constexpr float kDrillCeiling = 580;
// The finger lands the drill inside this rectangle (strictly), and it settles against the bottle.
constexpr float kDrillDropMinX = 253, kDrillDropMaxX = 303, kDrillDropMinY = 162, kDrillDropMaxY = 200;
constexpr Vec2 kDrillRest{323, 282};
constexpr Vec2 kDrillBurstSpot{449, 287};

constexpr float kPlacedShow = 0.2f;  // a placed tool's objects appear after this
constexpr float kBurstDelay = 0.2f;  // pop burst after a drop
constexpr float kBottleGrowth = 1.05f, kBalloonGrowth = 1.1f, kAirPumpGrowth = 1.05f;

// Where the drop target waits: the bottle's spot, its middle, its mouth.
constexpr Vec2 kBottleSpot{505, 463};
constexpr Vec2 kBottleMiddle{504, 535};
constexpr Vec2 kBottleMouth{509, 649};

constexpr Vec2 kAirStreamSpot{506, 506};
constexpr Vec2 kPumpSpot{487, 653};

// The first hint and the bottle's retry hint: right of the bottle button, right of the target.
constexpr float kFirstHintDelay = 1.0f;
constexpr Vec2 kBottleHintFrom{743 + 50, 224};
constexpr Vec2 kBottleHintToOffset{30, 0};
// The rim swipe: waited for a second after the balloon is in; the hand strokes downwards.
constexpr float kSwipeArmDelay = 1.0f;
constexpr Vec2 kSwipeHintFrom{534, 645}, kSwipeHintTo{534, 432};
constexpr float kSwipeLength = 150;  // design units down
// The drill's hint points at the bottle, not at its drop rectangle.
constexpr Vec2 kDrillHintTo{482, 282};
// Taps: the pipe (blinked at), the drill against the bottle (strictly inside).
constexpr Vec2 kPipeBlink{587, 542};
constexpr Vec2 kDrillBlink{389, 183};
constexpr float kDrillTapMinX = 256, kDrillTapMaxX = 401, kDrillTapMinY = 235, kDrillTapMaxY = 309;

// Drilling.
constexpr float kDrillPush = 25, kDrillTime = 1.4f, kHoleFade = 1.5f;
// Pumping: every pumping runs its frames at this pace, four times over.
constexpr float kPumpFrame = 0.5f;
constexpr unsigned kPumpStrokes = 4;
constexpr unsigned kBeforeHoleHisses = 2;
constexpr float kAfterHoleHissGap = 0.45f;
constexpr float kInflatedVoiceDelay = 1.5f;
// Completion.
constexpr float kCompletionBurst = 2.0f, kPhoto = 4.0f;

constexpr const char* kPlacedSound = "bottle close....machine popUp.ogg";
constexpr Line kOpening = {"let's do an experiment.ogg", 1.59f};
constexpr Line kTakeBottle = {"take an empty bottle.ogg", 1.62f};
constexpr const char* kPlaceBalloonVoice = "place the balloon in it.ogg";
constexpr const char* kFillAirVoice = "now try to fill air in the balloon.ogg";
constexpr const char* kNotInflatedVoice = "you'll see a balloon does not get infleted.ogg";
constexpr Line kBeforeHoleHiss = {"air pressure before hole in the bottle.ogg", 1.88f};
constexpr Line kAfterHoleHiss = {"air pressure after hole in the bottle.ogg", 0.55f};
constexpr Line kInflatedVoice = {"you can see balloon gets infleted.ogg", 2.58f};
constexpr Line kMakeHoleVoice = {"now make a hole with a driller.ogg", 2};
constexpr Line kAgainVoice = {"try to inflet the balloon again.ogg", 2.37f};
constexpr const char* kDrillSound = "drill.ogg";

constexpr const char* kBalloonSmall = "phase1_baloonbottle2.png";
const std::vector<std::string> kBalloonTwitch = {kBalloonSmall, "phase1_baloonbottle3.png"};
const std::vector<std::string> kBalloonInflates = {
    kBalloonSmall, "phase1_baloonbottle3.png", kBalloonSmall, "phase1_baloonbottle3.png",
    "phase1_baloonbottle4.png", "phase1_baloonbottle4.png", "phase1_baloonbottle5.png", "phase1_baloonbottle6.png"};
const std::vector<std::string> kPipeFrames = {"phase1_air_pipe-animation-1.png", "phase1_air_pipe-animation-2.png"};
const std::vector<std::string> kAirFrames = {"phase1_air_1.png", "phase1_air_2.png"};
const std::vector<std::string> kBlowerFrames = {"phase1_air_blower-on.png", "phase1_air_blower-off.png"};

Vec2 buttonOf(const Tool& tool) { return tool.row->rest; }

// The Part's rectangles leave their edges out.
bool strictlyInside(Vec2 p, float minX, float maxX, float minY, float maxY) {
    return p.x > minX && p.x < maxX && p.y > minY && p.y < maxY;
}

}  // namespace

Scene* phase1_balloon_inBottle::scene() { return sceneOf<phase1_balloon_inBottle>(); }

phase1_balloon_inBottle* phase1_balloon_inBottle::create() { return createAndInit<phase1_balloon_inBottle>(); }

// --- building --------------------------------------------------------------------------------------

void phase1_balloon_inBottle::buildExperiment() {
    setHintPasses(kHintPasses);

    addTool(balloon, kTools[kBalloon], &Self::balloonAction, nullptr, &Self::balloon_Close_Animation);
    addTool(drill, kTools[kDrill], &Self::drillAction, nullptr, &Self::drill_Close_Animation);
    addTool(airpump, kTools[kAirPump], &Self::airpumpAction, nullptr, &Self::airpump_Close_Animation);
    addTool(bottle, kTools[kBottle], &Self::bottleAction, nullptr, &Self::bottle_Close_Animation);
    for (Tool* t : tools()) raiseTool(*t);
    bottle.carryOffset = kBottleCarry;
    airpump.carryOffset = kAirPumpCarry;
    drill.pickPoint = kDrillPickPoint;

    addDropTarget(kBottleSpot, ToolScale::Mean, kToolZ);
    for (Tool* t : {&bottle, &airpump, &drill, &balloon}) addToolSprite(*t, kToolZ);
    airpump.sprite->setRotation(kAirPumpAngle);
    drill.sprite->setAnchorPoint(kDrillAnchor);

    bottleBack_ = addObject("phase1_baloonbottle_back.png", kBottleSpot, kBottleBackZ);
    balloonInBottle_ = addObject("phase1_baloonbottle1.png", kBottleSpot, kInBottleZ);
    balloonRim_ = addObject("phase1_baloonbottle_top.png", kBottleSpot, kInBottleZ);
    bottleFront_ = addObject("phase1_baloonbottle_front.png", kBottleSpot, kBottleFrontZ);
    hole_ = addObject("phase1_baloonbottle_hole.png", kBottleSpot, kInBottleZ);
    hole_->setOpacity(0);
    airStream_ = addObject("phase1_air_1.png", kAirStreamSpot, kInBottleZ);
    airBlower_ = addObject("phase1_air_blower-off.png", kPumpSpot, kPumpZ);
    airPipe_ = addObject("phase1_air_pipe-animation-1.png", kPumpSpot, kPumpZ);
    for (Sprite* s : {bottleBack_, balloonInBottle_, balloonRim_, bottleFront_, airStream_, airBlower_, airPipe_})
        s->setVisible(false);
}

void phase1_balloon_inBottle::startExperiment() {
    hintTo(kBottleHintFrom, targetSpot() + kBottleHintToOffset, kFirstHintDelay);
    say({kOpening, kTakeBottle});
}

// --- picking: each tool waits for the step before it -----------------------------------------------

void phase1_balloon_inBottle::bottleAction() { pick(bottle); }
void phase1_balloon_inBottle::balloonAction() { if (bottle.placed) pick(balloon); }
void phase1_balloon_inBottle::airpumpAction() { if (balloonRim_->isVisible()) pick(airpump); }
void phase1_balloon_inBottle::drillAction() { if (step_ == 3) pick(drill); }

Vec2 phase1_balloon_inBottle::carriedAt(const Tool& tool) const {
    if (&tool != &drill) return ExperimentLayer::carriedAt(tool);
    const Vec2 touch = touchPoint();
    const Vec2 carry = DesignCanvas::point(kDrillCarry);
    const float y = touch.y < kDrillCeiling * DesignCanvas::sy() ? touch.y + carry.y : drill.sprite->getPositionY();
    return {touch.x + carry.x, y};
}

bool phase1_balloon_inBottle::isOverTarget(const Tool& tool) const {
    if (&tool != &drill) return ExperimentLayer::isOverTarget(tool);
    const Vec2 t = touchPoint();
    return strictlyInside({t.x / DesignCanvas::sx(), t.y / DesignCanvas::sy()}, kDrillDropMinX, kDrillDropMaxX,
                          kDrillDropMinY, kDrillDropMaxY);
}

// --- placing ---------------------------------------------------------------------------------------

void phase1_balloon_inBottle::toolDropped(Tool& tool) {
    if (&tool == &drill) return placeDrill();
    markPlaced(tool);
    popBurstAtTarget(kBurstDelay);
    if (&tool == &bottle) {
        playEffect(kPlacedSound);
        playEffect(kPlaceBalloonVoice);
        snapOntoTarget(bottle, kBottleGrowth);
        bottleBack_->runAction(showAfter(kPlacedShow, [this] { bottle_Close_Animation(); }));
        bottleFront_->runAction(showAfter(kPlacedShow));
    } else if (&tool == &balloon) {
        playEffect(kPlacedSound);
        snapOntoTarget(balloon, kBalloonGrowth);
        balloonInBottle_->runAction(showAfter(kPlacedShow, [this] { balloon_Close_Animation(); }));
    } else if (&tool == &airpump) {
        snapOntoTarget(airpump, kAirPumpGrowth);
        airBlower_->runAction(showAfter(kPlacedShow, [this] { airpump_Close_Animation(); }));
        airPipe_->runAction(showAfter(kPlacedShow));
    }
}

// The drill is not snapped onto the target: it settles against the bottle and stays in sight.
void phase1_balloon_inBottle::placeDrill() {
    markPlaced(drill);
    popBurst(kDrillBurstSpot, kBurstDelay);
    drill.sprite->runAction(Sequence::create(
        EaseBackInOut::create(MoveTo::create(kSnapTime, DesignCanvas::point(kDrillRest))),
        CallFunc::create([this] { drill_Close_Animation(); })));
}

// --- closing: the next step, or the same hint again ------------------------------------------------

void phase1_balloon_inBottle::bottle_Close_Animation() {
    closeTool(bottle);
    if (!bottle.placed) return hintTo(kBottleHintFrom, targetSpot() + kBottleHintToOffset);
    moveTarget(kBottleMiddle);
    hintToTarget(buttonOf(balloon));
}

void phase1_balloon_inBottle::balloon_Close_Animation() {
    closeTool(balloon);
    if (!balloon.placed) return hintToTarget(buttonOf(balloon));
    scheduleOnce([this](float) { Start_Move_Tag(); }, "Start_Move_Tag", kSwipeArmDelay);
    moveTarget(kBottleMouth);
    hintTo(kSwipeHintFrom, kSwipeHintTo);
}

void phase1_balloon_inBottle::airpump_Close_Animation() {
    closeTool(airpump);
    if (!airpump.placed) return hintToTarget(buttonOf(airpump));
    step_ = 1;
    hint()->BlinkHint(DesignCanvas::point(kPipeBlink));
}

void phase1_balloon_inBottle::drill_Close_Animation() {
    closeTool(drill);
    if (!drill.placed) return hintTo(buttonOf(drill), kDrillHintTo);
    step_ = 4;
    hint()->BlinkHint(DesignCanvas::point(kDrillBlink));
}

// --- the rim swipe ---------------------------------------------------------------------------------

void phase1_balloon_inBottle::Start_Move_Tag() { swipeArmed_ = true; }

void phase1_balloon_inBottle::pullRimOverMouth() {
    swipeArmed_ = swipeStarted_ = false;
    playEffect(kPlacedSound);
    playEffect(kFillAirVoice);
    reorderChild(balloonInBottle_, kBottleFrontZ - 1);
    balloonInBottle_->setTexture(kBalloonSmall);
    balloonRim_->setVisible(true);
    moveTarget(kBottleMiddle);
    hintToTarget(buttonOf(airpump));
}

// --- taps and the swipe ----------------------------------------------------------------------------

void phase1_balloon_inBottle::touchesBegan(const std::vector<Touch*>& touches) {
    ExperimentLayer::touchesBegan(touches);
    if (touches.empty()) return;
    // A swipe counts from a touch that begins on the mouth; any other touch-down starts none, so
    // an old start cannot lend its height to a later stroke.
    swipeStarted_ = swipeArmed_ && touchInside(dropTarget());
    if (swipeStarted_) swipeStartY_ = touchPoint().y;

    const Vec2 t = touchPoint();
    const Vec2 d{t.x / DesignCanvas::sx(), t.y / DesignCanvas::sy()};
    if (step_ == 4 && strictlyInside(d, kDrillTapMinX, kDrillTapMaxX, kDrillTapMinY, kDrillTapMaxY))
        startDrilling();
    else if ((step_ == 1 || step_ == 6) && touchInside(airPipe_))
        pump();
}

void phase1_balloon_inBottle::touchesMoved(const std::vector<Touch*>& touches) {
    ExperimentLayer::touchesMoved(touches);
    if (!swipeArmed_ || touches.empty()) return;
    swipeCurrentY_ = touchPoint().y;
    if (swipeStarted_ && dropTarget()->getPositionY() > swipeCurrentY_ &&
        swipeStartY_ - swipeCurrentY_ >= kSwipeLength * DesignCanvas::sy())
        pullRimOverMouth();
}

void phase1_balloon_inBottle::startDrilling() {
    reorderChild(drill.sprite, kBottleFrontZ - 1);
    hint()->HideHint();
    step_ = 5;
    playEffect(kDrillSound);
    const Vec2 at = drill.sprite->getPosition();
    drill.sprite->runAction(Sequence::create(MoveTo::create(kDrillTime, {at.x + kDrillPush * DesignCanvas::sx(), at.y}),
                                             Place::create(DesignCanvas::kParkPoint),
                                             CallFunc::create([this] { Show_Drill_Indication(); })));
    hole_->runAction(FadeIn::create(kHoleFade));
}

// Both pumpings work the pump and the pipe alike; only the balloon and the sounds differ.
void phase1_balloon_inBottle::pump() {
    hint()->HideHint();
    if (step_ == 1) {
        step_ = 2;
        playEffect(kNotInflatedVoice);
        runAction(Repeat::create(CCSoundAction::create(kBeforeHoleHiss.file, kBeforeHoleHiss.seconds),
                                 kBeforeHoleHisses));
        balloonInBottle_->runAction(Animate::create(kBalloonTwitch, kPumpFrame, kPumpStrokes));
    } else {
        step_ = 7;
        runAction(Repeat::create(Sequence::create(CCSoundAction::create(kAfterHoleHiss.file, kAfterHoleHiss.seconds),
                                                  DelayTime::create(kAfterHoleHissGap)),
                                 kPumpStrokes));
        sayAfter(kInflatedVoiceDelay, kInflatedVoice);
        balloonInBottle_->runAction(Sequence::create(Animate::create(kBalloonInflates, kPumpFrame),
                                                     CallFunc::create([this] { Game_Complete(); })));
        setTouchEnabled(false);
    }
    airPipe_->runAction(Animate::create(kPipeFrames, kPumpFrame, kPumpStrokes));
    airStream_->setVisible(true);
    airStream_->runAction(Sequence::create(Animate::create(kAirFrames, kPumpFrame, kPumpStrokes), Hide::create(),
                                           CallFunc::create([this] { Show_Drill_Indication(); })));
    airBlower_->runAction(Animate::create(kBlowerFrames, kPumpFrame, kPumpStrokes));
}

void phase1_balloon_inBottle::Show_Drill_Indication() {
    if (step_ == 2) {
        step_ = 3;
        moveTarget(kBottleMouth);
        sayAfter(0, kMakeHoleVoice);
        hintTo(buttonOf(drill), kDrillHintTo);
    } else if (step_ == 5) {
        step_ = 6;
        say({kAgainVoice});
        hint()->BlinkHint(DesignCanvas::point(kPipeBlink));
    }
}

// --- completion ------------------------------------------------------------------------------------

void phase1_balloon_inBottle::Game_Complete() {
    setTouchEnabled(false);
    for (Sprite* s : {bottleBack_, bottleFront_, balloonInBottle_, balloonRim_, airStream_, airBlower_, airPipe_})
        s->setVisible(false);
    // The balloon's last frame goes; the picture of the full bottle takes its place.
    balloonInBottle_->removeFromParentAndCleanup(true);
    balloonInBottle_ = addObject("phase1_big-bottle.png", kBottleSpot, kBigBottleZ);
    completeExperiment(kCompletionBurst, kPhoto);
}
