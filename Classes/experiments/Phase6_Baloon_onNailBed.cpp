#include "Classes/experiments/Phase6_Baloon_onNailBed.h"

#include "Classes/helpers/HintAnimation.h"
#include "Classes/helpers/MenuTouchDown.h"
#include "Classes/shell/DesignCanvas.h"
#include "engine/actions/Actions.h"
#include "engine/nodes/ParticleSystem.h"

using namespace engine;

namespace {

// The tools, in step order, with what this experiment gives each beyond the common row: where
// its button waits below the window before it rises, where the carried sprite hangs from the
// finger, and the fixed point a released tool flies back to.
struct NailBedTool {
    ToolRow row;
    Vec2 buttonStart;
    Vec2 carryOffset;
    Vec2 returnPoint;
};
enum ToolIndex { kNailGroup, kNailSingle, kBalloon };
constexpr NailBedTool kTools[] = {
    //  button image                     rest        button scale   carried image             pop ends at      pick sound              start         offset      return point
    {{"P3_DeskNail_Group.png", {336, 184}, ToolScale::Design, "P3_Nail_For_Group.png", ToolScale::Mean, "nail board drag.ogg"}, {336, -184}, {0, 80}, {336, 184}},
    {{"P3_DeskNail_For_Single.png", {534, 182}, ToolScale::Design, "P3_Nail_For_Single.png", ToolScale::Mean, "nail board drag.ogg"}, {534, -184}, {0, 80}, {534, 184}},
    {{"P3_DeskBalloons.png", {735, 184}, ToolScale::Design, "P3_Balloons.png", ToolScale::Mean, "balloon drag.ogg"}, {735, -182}, {-100, 0}, {735, 184}},
};

// The drop target and the tool sprites on the layer.
constexpr int kToolZ = 11;
constexpr int kBlastZ = 10000;
constexpr int kHintPasses = 1000;
constexpr float kBurstDelay = 0.2f;  // pop burst after a drop
constexpr float kEaseOntoTarget = 0.2f;  // a dropped tool eases onto the target

// The drop target starts under the bed and moves on by these steps.
constexpr Vec2 kBedSpot{348, 409};
constexpr Vec2 kToSingleNail{400, -20};    // to (748, 389)
constexpr Vec2 kToBalloonOnBed{-300, 170};  // to (448, 559)

// Hints start at the button's X at this height.
constexpr float kPanelHintY = 184;
// The first hint: 50 right of the bed's button to 30 right of the target, once the opening
// voices have long ended.
constexpr float kFirstHintDelay = 8.0f;
constexpr Vec2 kFirstHintFromOffset{50, 0}, kFirstHintToOffset{30, 0};
constexpr float kBalloonHintDelay = 3.0f;
constexpr float kRollHintLength = 200;  // the roll hint points this far left of the balloon

// Voices.
constexpr Line kNewExperiment{"p6_let's do a new experiment.ogg", 2};
constexpr Line kTakeBed{"take a bed fo nails.ogg", 1.9f};
constexpr Line kTakeSingleNail{"p6_take 1 single nail.ogg", 1.82f};
constexpr Line kPlaceBalloon{"now place a inflated balloons on the bed of nails.ogg", 4};
constexpr Line kRollIt{"p6_now roll the inflated balloons on the bed of nails.ogg", 3.6f};
constexpr const char* kDoesNotBurst = "p6_you'll see that the balloon does not get burst.ogg";
constexpr Line kPlaceOnSingleNail{"p6_take the same balloon and place it on the single nail.ogg", 3};
constexpr Line kGetsBurst{"p6_you'll observe that it gets burst.ogg", 2.37f};
constexpr const char* kBurstSound = "balloon splatt.ogg";

// The roll: the balloon follows the finger only over this stretch of the bed, turning band by
// band as it goes left; the leftmost band ends the roll with the balloon upside down.
constexpr float kRollFromX = 220, kRollToX = 560;
constexpr float kRollEndsAtX = 230;
struct RollBand {
    float upToX;  // inclusive
    float rotation;
};
constexpr RollBand kRollBands[] = {{300, 270}, {400, 300}, {500, 340}, {560, 0}};
constexpr float kRolledOver = 180;
constexpr float kRollBurstDelay = 0.2f;
constexpr float kAfterRollTouchesOff = 2.5f;

// The lift: up above the bed, then carried to the single nail 100 units right of the finger.
constexpr Vec2 kLiftSpot{522, 636};
constexpr float kLiftTime = 0.3f, kLiftHold = 2.7f;
constexpr float kLiftBurstDelay = 0.3f;
constexpr float kLiftHintDelay = 3.0f;
constexpr Vec2 kOnSingleNail{741, 525};
constexpr Vec2 kCarryOffset{100, 0};

// The press: the balloon bursts a little above where it rested.
constexpr Vec2 kBurstSpot{741, 535};
constexpr float kToCompletion = 2.0f;
constexpr float kCompletionBurst = 1.0f, kPhoto = 2.0f;

Vec2 panelHint(const Tool& tool) { return {tool.row->rest.x, kPanelHintY}; }

// A layer child's position in design units.
Vec2 designOf(const Node* node) {
    const Vec2 p = node->getPosition();
    return {p.x / DesignCanvas::sx(), p.y / DesignCanvas::sy()};
}

}  // namespace

Scene* Phase6_Baloon_onNailBed::scene() { return sceneOf<Phase6_Baloon_onNailBed>(); }

Phase6_Baloon_onNailBed* Phase6_Baloon_onNailBed::create() { return createAndInit<Phase6_Baloon_onNailBed>(); }

// --- building --------------------------------------------------------------------------------------

void Phase6_Baloon_onNailBed::buildExperiment() {
    setHintPasses(kHintPasses);
    // Touches wait for the opening voices.
    setTouchEnabled(false);

    addTool(balloon, kTools[kBalloon].row, &Self::balloonAction, &Self::ballon_Open_Animation,
            &Self::Balloon_Close_Animation);
    addTool(nailGroup, kTools[kNailGroup].row, &Self::nailGroupAction, &Self::nailGroup_Open_Animation,
            &Self::NailGroup_Close_Animation);
    addTool(nailSingle, kTools[kNailSingle].row, &Self::nailSingleAction, &Self::nailSingle_Open_Animation,
            &Self::NailSingle_Close_Animation);
    auto ownParts = [this](Tool& t, ToolIndex i) {
        t.menu->setPosition(DesignCanvas::point(kTools[i].buttonStart));
        t.carryOffset = kTools[i].carryOffset;
        t.returnPoint = kTools[i].returnPoint;
    };
    ownParts(balloon, kBalloon);
    ownParts(nailGroup, kNailGroup);
    ownParts(nailSingle, kNailSingle);
    for (Tool* t : {&balloon, &nailGroup, &nailSingle}) raiseTool(*t);

    addDropTarget(kBedSpot, ToolScale::Mean, kToolZ);
    for (Tool* t : {&nailGroup, &nailSingle, &balloon}) addToolSprite(*t, kToolZ);
}

void Phase6_Baloon_onNailBed::startExperiment() {
    hintTo(panelHint(nailGroup) + kFirstHintFromOffset, targetSpot() + kFirstHintToOffset, kFirstHintDelay);
    say({kNewExperiment, kTakeBed}, [this] {
        Touch_Enable();
        BTN_Enable();
    });
    BTN_Disble();
}

void Phase6_Baloon_onNailBed::Touch_Enable() { setTouchEnabled(true); }

// --- picking: each tool waits for the one before it ------------------------------------------------

void Phase6_Baloon_onNailBed::nailGroupAction() { pick(nailGroup); }
void Phase6_Baloon_onNailBed::nailSingleAction() { if (nailGroup.placed) pick(nailSingle); }
void Phase6_Baloon_onNailBed::balloonAction() { if (nailSingle.placed) pick(balloon); }

void Phase6_Baloon_onNailBed::nailGroup_Open_Animation() { openTool(nailGroup); }
void Phase6_Baloon_onNailBed::nailSingle_Open_Animation() { openTool(nailSingle); }
void Phase6_Baloon_onNailBed::ballon_Open_Animation() { openTool(balloon); }

// --- placing: the tool itself stays where it lands ---------------------------------------------------

void Phase6_Baloon_onNailBed::toolDropped(Tool& tool) {
    markPlaced(tool);
    popBurstAtTarget(kBurstDelay);
    Tool* t = &tool;
    tool.sprite->runAction(Sequence::create(EaseBackInOut::create(MoveTo::create(kEaseOntoTarget, dropTarget_->getPosition())),
                                            CallFunc::create([t] { t->closeAnimation(); })));
}

// --- closing: the next step, or the same hint again ------------------------------------------------

void Phase6_Baloon_onNailBed::NailGroup_Close_Animation() {
    closeTool(nailGroup);
    if (!nailGroup.placed) return hintToTarget(panelHint(nailGroup));
    say({kTakeSingleNail});
    moveTarget(targetSpot() + kToSingleNail);
    hintToTarget(panelHint(nailSingle));
}

// The buttons stay off after the single nail lands, until the balloon's line has been said.
void Phase6_Baloon_onNailBed::NailSingle_Close_Animation() {
    nailSingle.menu->setVisible(true);
    hint_->HideHint();
    if (!nailSingle.placed) {
        BTN_Enable();
        return hintToTarget(panelHint(nailSingle));
    }
    setTouchEnabled(false);
    say({kPlaceBalloon}, [this] {
        Touch_Enable();
        BTN_Enable();
    });
    moveTarget(targetSpot() + kToBalloonOnBed);
    hintToTarget(panelHint(balloon), kBalloonHintDelay);
}

void Phase6_Baloon_onNailBed::Balloon_Close_Animation() {
    closeTool(balloon);
    if (!balloon.placed) return hintToTarget(panelHint(balloon));
    setTouchEnabled(false);
    say({kRollIt}, [this] { Touch_Enable(); });
    const Vec2 at = designOf(balloon.sprite);
    hintTo(at, {at.x - kRollHintLength, at.y});
}

// --- the balloon on the bed --------------------------------------------------------------------------

void Phase6_Baloon_onNailBed::touchesBegan(const std::vector<Touch*>& touches) {
    ExperimentLayer::touchesBegan(touches);
    if (!touchInside(balloon.sprite)) return;
    if (balloonState_ == kToLift) liftBalloon();
    else if (balloonState_ == kToPress) pressBalloon();
}

// The carried tools (the balloon while it is still a tool, the bed, the single nail) follow the
// finger as everywhere; the balloon on the bed only while the finger is on it.
void Phase6_Baloon_onNailBed::touchesMoved(const std::vector<Touch*>& touches) {
    recordTouch(touches);
    if (balloonState_ == kToCarry && touchInside(balloon.sprite)) carryToSingleNail();
    else if (balloon.placed && balloonState_ == kToRoll && touchInside(balloon.sprite)) rollBalloon();
    ExperimentLayer::touchesMoved(touches);
}

// The bands are scaled to the window, not the touch to the design: a finger on a bound is on it.
void Phase6_Baloon_onNailBed::rollBalloon() {
    hint_->HideHint();
    const float x = touchPoint_.x, sx = DesignCanvas::sx();
    if (x < kRollFromX * sx || x > kRollToX * sx) return;
    balloon.sprite->setPositionX(x);
    if (x <= kRollEndsAtX * sx) return endRoll();
    for (const RollBand& band : kRollBands)
        if (x <= band.upToX * sx) return balloon.sprite->setRotation(band.rotation);
}

void Phase6_Baloon_onNailBed::endRoll() {
    setTouchEnabled(false);
    balloon.sprite->setRotation(kRolledOver);
    balloonState_ = kToLift;
    popBurst(designOf(balloon.sprite), kRollBurstDelay);
    playEffect(kDoesNotBurst);
    scheduleOnce([this](float) { Touch_Enable(); }, "Touch_Enable", kAfterRollTouchesOff);
    hint_->BlinkHint(balloon.sprite->getPosition());
}

void Phase6_Baloon_onNailBed::liftBalloon() {
    say({kPlaceOnSingleNail});
    hint_->HideHint();
    hintTo(kLiftSpot, designOf(nailSingle.sprite), kLiftHintDelay);
    popBurst(kLiftSpot, kLiftBurstDelay);
    setTouchEnabled(false);
    balloon.sprite->runAction(Sequence::create(MoveTo::create(kLiftTime, DesignCanvas::point(kLiftSpot)),
                                               DelayTime::create(kLiftHold),
                                               CallFunc::create([this] { Touch_Enable(); })));
    balloonState_ = kToCarry;
    moveTarget(kOnSingleNail);
}

void Phase6_Baloon_onNailBed::carryToSingleNail() {
    hint_->HideHint();
    balloon.sprite->setPosition(touchPoint_ + DesignCanvas::point(kCarryOffset));
    if (!isOverTarget(balloon)) return;
    popBurstAtTarget(0);
    balloon.sprite->setPosition(dropTarget_->getPosition());
    balloonState_ = kToPress;
    hint_->BlinkHint(dropTarget_->getPosition());
}

void Phase6_Baloon_onNailBed::pressBalloon() {
    hint_->HideHint();
    balloon.sprite->setPosition(DesignCanvas::point(kBurstSpot));
    balloon.sprite->setVisible(false);
    playEffect(kBurstSound);
    say({kGetsBurst});
    auto* blast = ParticleSystem::create("Baloon_Blast.plist");
    blast->setScale(DesignCanvas::sx(), DesignCanvas::sy());
    blast->setPosition(DesignCanvas::point(kBurstSpot));
    addChild(blast, kBlastZ);
    scheduleOnce([this](float) { Fullscreen_Partical(); }, "Fullscreen_Partical", kToCompletion);
    setTouchEnabled(false);
}

void Phase6_Baloon_onNailBed::Fullscreen_Partical() { completeExperiment(kCompletionBurst, kPhoto); }
