#include "Classes/experiments/phase4_ballon_in_hotcold_water.h"

#include <utility>

#include "Classes/helpers/FrameNames.h"
#include "Classes/helpers/HintAnimation.h"
#include "Classes/helpers/MenuTouchDown.h"
#include "Classes/lab/Playareasetup.h"
#include "Classes/lab/SettingPanel.h"
#include "Classes/shell/DesignCanvas.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"

using namespace engine;

namespace {

// The tools, in the order their buttons are made. A bowl's pop squashes harder than the usual.
enum ToolIndex { kHot, kBottle, kCold, kBalloon };
constexpr PopSpec kBowlPop{{0.6f, 0.4f}, {0.4f, 0.6f}};
constexpr PopSpec kBottlePop{{0.9f, 0.7f}, {0.7f, 0.9f}};
constexpr ToolRow kTools[] = {
    //  button image  rest        button scale       carried image          pop ends at              pick sound
    {"Bowl.png", {329, 188}, ToolScale::Design, "Bowl_Back_Part.png", {ToolScale::Mean, 0.5f}, "drag.ogg", kBowlPop},
    {"Bottle.png", {530, 229}, ToolScale::Design, "move_Bottle.png", {ToolScale::Mean, 0.7f}, "drag.ogg", kBottlePop},
    {"Bowl.png", {725, 185}, ToolScale::Design, "Bowl_Back_Part.png", {ToolScale::Mean, 0.5f}, "drag.ogg", kBowlPop},
    {"Ballons.png", {530, 165}, ToolScale::Design, "Ballons.png", {ToolScale::Mean, 1.1f}, "balloon drag.ogg"},
};
// The further images of a tool's button, from its main image.
constexpr Vec2 kHotSymbolButton{37, -7}, kColdSymbolButton{36, -8};

// Carried sprites: a bowl in its four parts, its symbol beside it; they show where the bowl was
// picked, the symbol a little off the bowl's centre.
constexpr ScaleSpec kCarriedPart{ToolScale::Design, 0.5f};
constexpr ScaleSpec kColdSymbolScale{ToolScale::Design, 0.7f};
constexpr Vec2 kHotSymbolAtPick{37, -7}, kColdSymbolAtPick{30, -8};
constexpr PopSpec kColdSymbolPop{{0.7f, 0.6f}, {0.6f, 0.7f}};
constexpr ScaleSpec kColdSymbolRest{ToolScale::Mean, 0.7f};
constexpr ScaleSpec kBowlPartRest{ToolScale::Mean, 0.5f};
constexpr Vec2 kBowlCarry{0, 30}, kSymbolCarry{50, 30}, kSteamCarry{0, 80};
constexpr Vec2 kBottleCarry{0, 70};
constexpr Vec2 kBalloonAnchor{1, 1};
constexpr int kCarriedBowlZ = 2, kBottleZ = 20, kBalloonZ = 20;
constexpr float kReturnTime = 0.5f;

// The steam over the hot bowl's button, and the steam rising from the placed hot bowl.
constexpr Vec2 kButtonSteamRest{335, 245};
constexpr Vec2 kRisingSteamSpot{335, 419};
constexpr float kSteamFrame = 0.38f;

// Where the drop target waits during each step.
constexpr Vec2 kHotBowlSpot{347, 354};
constexpr Vec2 kColdBowlSpot{751, 354};
constexpr Vec2 kTableSpot{550, 475};
constexpr Vec2 kColdWaterSpot{758, 450};
constexpr Vec2 kBottleNeckSpot{744, 551};
constexpr Vec2 kHotWaterSpot{348, 420};

// Where things come to rest.
constexpr Vec2 kHotSymbolPlaced{429, 370}, kColdSymbolPlaced{846, 370};
constexpr Vec2 kBottleOnTable{545, 495};
constexpr float kColdWaterX = 758;
constexpr Vec2 kBalloonOnNeck{721, 590};
constexpr Vec2 kBottleInHotWater{348, 437}, kBalloonInHotWater{308, 577};
constexpr Vec2 kBottleBackInColdWater{762, 437}, kBalloonBackInColdWater{722, 577};
constexpr Vec2 kBalloonOverBottle{-40, 150};  // the balloon on the carried bottle's neck
constexpr float kBalloonBesideBottle = -40;
constexpr Vec2 kBottleAtEnd{540, 400}, kBalloonAtEnd{502, 540};
constexpr int kMiddleStand = 2;

// Every step's timings.
constexpr float kBurstDelay = 0.2f;
constexpr float kPlacedShow = 0.2f;  // a placed thing shows, then its close runs
constexpr float kSettle = 0.2f;      // eased move onto the spot
constexpr float kBack = 0.5f;        // the bottle back where it stood
constexpr Vec2 kLandSquash{1.1f, 0.9f}, kLandStretch{0.9f, 1.1f};
constexpr Vec2 kBottleSquash{0.8f, 0.6f}, kBottleStretch{0.6f, 0.8f};
constexpr float kBottleSettled = 0.8f;  // x the mean scale
constexpr float kFinalGlide = 1.0f, kFinalFade = 1.0f;
constexpr float kCompletionAfterLastStage = 2.0f;
constexpr float kCompletionBurst = 2.0f, kPhoto = 4.0f;

// Hints: 1000 passes; from a tool button they start at this height, 50 right of its X.
constexpr int kHintPasses = 1000;
constexpr float kPanelHintY = 141;
constexpr float kPanelHintRight = 50;
constexpr Vec2 kRetryTargetRight{30, 0};
constexpr float kRetryHintDelay = 1.0f;
constexpr Vec2 kBalloonHintFrom{549, 177};
constexpr Vec2 kColdStirFrom{700, 370}, kColdStirTo{846, 370};
constexpr Vec2 kHotMoveFrom{756, 356};
constexpr Vec2 kHotStirFrom{248, 370}, kHotStirTo{439, 370};

// Sounds and voices.
constexpr const char* kPickSound = "drag.ogg";
constexpr const char* kPlacedSound = "bottle close...with balloon popUp.ogg";
constexpr const char* kSplash = "bottle put in bowl splash.ogg";
constexpr const char* kStirLoop = "bottle stir in bottle.ogg";
constexpr const char* kBubbles = "bubbles in bottle.ogg";
constexpr const char* kBalloonStageImage = "Balloons_Animation_%d.png";
constexpr float kFirstVoiceDelay = 1.0f;
constexpr Line kTakeHotBowl{"take a bowl with hot water.ogg", 1.62f};
constexpr Line kTakeColdBowl{"take another bowl with cold water.ogg", 2.0f};
constexpr Line kPlaceBottle{"place an empty bottle.ogg", 2.0f};
constexpr Line kBottleInColdWater{"place an emplty bottle in the cold water.ogg", 2.2f};
constexpr Line kPlaceBalloon{"place a balloon on it.ogg", 2.2f};
constexpr const char* kMoveBottle = "move the bottle for a while.ogg";
constexpr Line kToHotWater{"now place the bottle in the hot water.ogg", 2.2f};
constexpr Line kMoveSlowly{"move it slowly.ogg", 2.2f};
constexpr Line kInflated{"you can see the balloon getting inflated.ogg", 2.6f};
constexpr float kVoiceDelay = 0.5f;
constexpr float kPlaceBottleDelay = 0.7f, kInflatedDelay = 0.7f;

Vec2 panelHint(const Tool& tool) { return {tool.row->rest.x + kPanelHintRight, kPanelHintY}; }

Vec2 designOf(const Node* node) {
    return {node->getPositionX() / DesignCanvas::sx(), node->getPositionY() / DesignCanvas::sy()};
}

// Three scale steps of 0.1 s: to `squash` and `stretch` x (sx, sy), then to `rest`.
FiniteTimeAction* squashAndSettle(Vec2 squash, Vec2 stretch, ScaleSpec rest) {
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    return Sequence::create(ScaleTo::create(ExperimentLayer::kPopStep, sx * squash.x, sy * squash.y),
                            ScaleTo::create(ExperimentLayer::kPopStep, sx * stretch.x, sy * stretch.y),
                            ScaleTo::create(ExperimentLayer::kPopStep, rest.x(), rest.y()));
}

FiniteTimeAction* easedMove(float seconds, Vec2 to) {
    return EaseBackInOut::create(MoveTo::create(seconds, DesignCanvas::point(to)));
}

FiniteTimeAction* steamFrames(const char* format) {
    return RepeatForever::create(Animate::create(frameNames(format, 1, 6), kSteamFrame));
}

}  // namespace

Scene* phase4_ballon_in_hotcold_water::scene() { return sceneOf<phase4_ballon_in_hotcold_water>(); }

phase4_ballon_in_hotcold_water* phase4_ballon_in_hotcold_water::create() {
    return createAndInit<phase4_ballon_in_hotcold_water>();
}

// --- building --------------------------------------------------------------------------------------

void phase4_ballon_in_hotcold_water::buildExperiment() {
    setHintPasses(kHintPasses);
    setReturnTime(kReturnTime);

    addTool(hotBowl, kTools[kHot], &Self::method_hot_water_bowl, nullptr,
            &Self::hot_water_close_animation);
    addToolButton(hotBowl, "Bowl_Shadow.png", {}, ToolScale::Design);
    addToolButton(hotBowl, "hot-water-symbol.png", kHotSymbolButton, ToolScale::Design);
    addTool(bottle, kTools[kBottle], &Self::method_bottle, nullptr, &Self::bottle_close_animation);
    addToolButton(bottle, "Bottle_Shadow.png", {}, ToolScale::Design);
    addTool(coldBowl, kTools[kCold], &Self::method_cold_water_bowl, nullptr,
            &Self::cold_water_close_animation);
    addToolButton(coldBowl, "Bowl_Shadow.png", {}, ToolScale::Design);
    addToolButton(coldBowl, "Cold-water-symbol.png", kColdSymbolButton, ToolScale::Design);
    addTool(balloon, kTools[kBalloon], &Self::method_ballon, nullptr,
            &Self::method_ballon_close_animation);
    // While a tool is carried only the gear and the tool's own images go.
    for (Tool* t : tools()) t->openAnimation = [this, t] { openPanelTool(*t); };
    enableButtons(coldBowl, false);
    enableButtons(balloon, false);
    // The balloon's button waits below the window until the bottle stands in the cold water.
    for (Tool* t : {&hotBowl, &bottle, &coldBowl}) raiseTool(*t);

    for (Tool* t : tools()) t->pickPoint = t->row->rest;
    hotBowl.carryOffset = coldBowl.carryOffset = kBowlCarry;
    bottle.carryOffset = kBottleCarry;

    buttonSteam_ = addObject("Smoke_Animation_1.png", kButtonSteamRest, 0, bench_);
    buttonSteam_->setScale(DesignCanvas::meanScale());
    buttonSteam_->runAction(steamFrames("Smoke_Animation_%d.png"));
    raise(buttonSteam_, kButtonSteamRest);

    addDropTarget(kHotBowlSpot, ToolScale::Mean, 0, bench_);

    hot_ = addBowl(hotBowl, "hot-water-symbol.png", kHotSymbolAtPick, kCarriedPart);
    risingSteam_ = addObject("Smoke_move_Animation_1.png", kRisingSteamSpot, 0, bench_);
    risingSteam_->setScale(DesignCanvas::meanScale());
    risingSteam_->setVisible(false);
    risingSteam_->runAction(steamFrames("Smoke_move_Animation_%d.png"));
    cold_ = addBowl(coldBowl, "Cold-water-symbol.png", kColdSymbolAtPick, kColdSymbolScale);

    addToolSprite(bottle, 0, bench_);
    bottle.sprite->setScale(kCarriedPart.x(), kCarriedPart.y());
    addToolSprite(balloon, 0, bench_);
    balloon.sprite->setAnchorPoint(kBalloonAnchor);
    balloonOnBottle_ = addObject("Balloons_Animation_1.png", {}, 0, bench_);
    balloonOnBottle_->setPosition(DesignCanvas::kParkPoint);

    // A hot bowl let go flies back with its steam: the rising steam is put away with the bowl,
    // the steam over the button goes back over it.
    hotBowl.onReturn = [this] {
        risingSteam_->runAction(Sequence::create(MoveTo::create(kReturnTime, DesignCanvas::point(kTools[kHot].rest)),
                                                 Hide::create(), Place::create(DesignCanvas::kParkPoint)));
        buttonSteam_->runAction(MoveTo::create(kReturnTime, DesignCanvas::point(kButtonSteamRest)));
    };
}

// A bowl's four carried parts, parked: back part (the tool sprite), front part (the one the drop
// test uses), shadow and symbol.
phase4_ballon_in_hotcold_water::Bowl phase4_ballon_in_hotcold_water::addBowl(Tool& tool, const char* symbolImage,
                                                                            Vec2 symbolOffset, ScaleSpec symbolScale) {
    Bowl bowl;
    addToolSprite(tool, 0, bench_);
    bowl.back = tool.sprite;
    bowl.back->setScale(kCarriedPart.x(), kCarriedPart.y());
    bowl.front = addCompanion(tool, "Bowle_Front_Part.png", {}, 0, kCarriedPart);
    bowl.shadow = addCompanion(tool, "Bowl_Sedow_2.png", {}, 0, kCarriedPart);
    bowl.symbol = addCompanion(tool, symbolImage, symbolOffset, 0, symbolScale);
    tool.probe = bowl.front;
    return bowl;
}

void phase4_ballon_in_hotcold_water::startExperiment() {
    hintTo(panelHint(hotBowl), targetSpot() + kRetryTargetRight, kRetryHintDelay);
    sayAfter(kFirstVoiceDelay, kTakeHotBowl);
}

// --- the panel: shown, hidden and enabled image by image ------------------------------------------

void phase4_ballon_in_hotcold_water::showButtons(const Tool& tool, bool shown) {
    tool.button->setVisible(shown);
    for (MenuItemImage* b : tool.extraButtons) b->setVisible(shown);
}

void phase4_ballon_in_hotcold_water::enableButtons(const Tool& tool, bool enabled) {
    tool.button->setEnabled(enabled);
    for (MenuItemImage* b : tool.extraButtons) b->setEnabled(enabled);
}

void phase4_ballon_in_hotcold_water::btn_visible_false() {
    if (hotBowl.picked) showButtons(hotBowl, false);
    else if (coldBowl.picked) showButtons(coldBowl, false);
}

// The other buttons stay as they are: their guards and disabled images keep them in turn.
void phase4_ballon_in_hotcold_water::openPanelTool(Tool& tool) {
    settings_->setVisible(false);
    showButtons(tool, false);
}

// --- step 1 and 2: the bowls -----------------------------------------------------------------------

void phase4_ballon_in_hotcold_water::method_hot_water_bowl() {
    for (Sprite* s : {hot_.back, hot_.front, hot_.shadow, hot_.symbol, buttonSteam_})
        bench_->reorderChild(s, kCarriedBowlZ);
    pick(hotBowl);
    popBowl(hot_, kBowlPop, kBowlPartRest);
}

void phase4_ballon_in_hotcold_water::method_cold_water_bowl() {
    for (Sprite* s : {cold_.back, cold_.front, cold_.shadow, cold_.symbol}) bench_->reorderChild(s, kCarriedBowlZ);
    pick(coldBowl);
    popBowl(cold_, kColdSymbolPop, kColdSymbolRest);
}

// The skeleton pops the back part; the front part, shadow and symbol pop with it.
void phase4_ballon_in_hotcold_water::popBowl(const Bowl& bowl, const PopSpec& symbolPop, ScaleSpec symbolRest) {
    for (Sprite* s : {bowl.front, bowl.shadow}) s->runAction(squashAndSettle(kBowlPop.squash, kBowlPop.stretch, kBowlPartRest));
    bowl.symbol->runAction(squashAndSettle(symbolPop.squash, symbolPop.stretch, symbolRest));
}

// The symbol rides further right of a carried bowl than where it was picked, and the steam over
// the hot bowl goes along above it.
void phase4_ballon_in_hotcold_water::moveSymbolWithFinger(const Bowl& bowl) {
    bowl.symbol->setPosition(touchPoint_ + DesignCanvas::point(kSymbolCarry));
    if (&bowl == &hot_) buttonSteam_->setPosition(touchPoint_ + DesignCanvas::point(kSteamCarry));
}

void phase4_ballon_in_hotcold_water::placeBowl(Tool& tool, const Bowl& bowl, Vec2 symbolSpot) {
    playEffect(kPlacedSound);
    popBurstAtTarget(kBurstDelay);
    btn_visible_false();
    bowl.symbol->setPosition(DesignCanvas::point(symbolSpot));
    for (Sprite* s : {bowl.back, bowl.front, bowl.shadow, bowl.symbol})
        s->runAction(squashAndSettle(kLandSquash, kLandStretch, ToolScale::Mean));
    bowl.back->runAction(showAfter(kPlacedShow, tool.closeAnimation));
    for (Sprite* s : {bowl.back, bowl.front, bowl.shadow})
        s->runAction(EaseBackInOut::create(MoveTo::create(kSettle, dropTarget_->getPosition())));
    markPlaced(tool);
}

// How every panel tool's close begins: the gear back and, after a return, the retry hint (for a
// bowl 1 s later and 30 right of the target) and the tool's images again. Says if it was placed.
bool phase4_ballon_in_hotcold_water::closePanelTool(Tool& tool, bool bowlRetry) {
    hint_->HideHint();
    settings_->setVisible(true);
    if (tool.placed) return true;
    if (bowlRetry) hintTo(panelHint(tool), targetSpot() + kRetryTargetRight, kRetryHintDelay);
    else hintToTarget(panelHint(tool));
    showButtons(tool, true);
    return false;
}

void phase4_ballon_in_hotcold_water::hot_water_close_animation() {
    if (!closePanelTool(hotBowl, true)) return buttonSteam_->setVisible(true);
    sayAfter(kVoiceDelay, kTakeColdBowl, coldBowl.button);
    showButtons(hotBowl, false);
    buttonSteam_->setVisible(false);
    moveTarget(kColdBowlSpot);
    hintToTarget(panelHint(coldBowl));
    enableButtons(coldBowl, true);
}

void phase4_ballon_in_hotcold_water::cold_water_close_animation() {
    if (!closePanelTool(coldBowl, true)) return;
    sayAfter(kPlaceBottleDelay, kPlaceBottle, bottle.button);
    showButtons(coldBowl, false);
    moveTarget(kTableSpot);
    hintToTarget(panelHint(bottle));
    enableButtons(bottle, true);
}

// --- step 3: the bottle on the table ---------------------------------------------------------------

void phase4_ballon_in_hotcold_water::method_bottle() {
    if (!coldBowl.placed) return;
    bench_->reorderChild(bottle.sprite, kBottleZ);
    pick(bottle);
}

void phase4_ballon_in_hotcold_water::settleBottle() {
    bottle.sprite->runAction(squashAndSettle(kBottleSquash, kBottleStretch, {ToolScale::Mean, kBottleSettled}));
}

void phase4_ballon_in_hotcold_water::placeBottleOnTable() {
    playEffect(kPlacedSound);
    popBurstAtTarget(kBurstDelay);
    settleBottle();
    bottle.sprite->runAction(easedMove(kSettle, kBottleOnTable));
    bottle.sprite->runAction(showAfter(kPlacedShow, bottle.closeAnimation));
    markPlaced(bottle);
}

void phase4_ballon_in_hotcold_water::bottle_close_animation() {
    if (!closePanelTool(bottle, false)) return;
    sayAfter(kVoiceDelay, kBottleInColdWater, bottle.sprite);
    showButtons(bottle, false);
    moveTarget(kColdWaterSpot);
    hintToTarget(kBottleOnTable);
    liftOpen_ = true;
}

// --- step 4: a touch anywhere lifts the bottle into the cold water ---------------------------------

void phase4_ballon_in_hotcold_water::lift() {
    hint_->HideHint();
    playEffect(kPickSound);
    coldStirSound_ = true;
    settleBottle();
}

bool phase4_ballon_in_hotcold_water::bottleOverTarget() const {
    return worldBox(bottle.sprite).intersectsRect(worldBox(dropTarget_));
}

// The bottle lands in a bowl: splash, burst, the gear back, the bottle settles onto `spot` and,
// shown again 0.2 s later, `then` runs.
void phase4_ballon_in_hotcold_water::bottleIntoWater(Vec2 spot, std::function<void()> then) {
    playEffect(kSplash);
    popBurstAtTarget(kBurstDelay);
    settings_->setVisible(true);
    bottle.sprite->stopAllActions();
    settleBottle();
    bottle.sprite->runAction(easedMove(kSettle, spot));
    bottle.sprite->runAction(showAfter(kPlacedShow, std::move(then)));
}

void phase4_ballon_in_hotcold_water::carryIntoColdWater() {
    bottle.sprite->setPosition(touchPoint_ + DesignCanvas::point(kBottleCarry));
    settings_->setVisible(false);
    if (!bottleOverTarget()) return;
    bottleIntoWater({kColdWaterX, targetSpot().y}, [this] { bottle_in_cold_water_close_animation(); });
    liftOpen_ = false;
    inColdWater_ = true;
    // Its stand goes down now and comes back with the balloon.
    bench_->Tools_Stand[kMiddleStand]->setPosition(
        DesignCanvas::point(Playareasetup::kToolStandSpots[kMiddleStand].x, -Playareasetup::kToolStandSpots[kMiddleStand].y));
}

void phase4_ballon_in_hotcold_water::releaseOverTable() {
    liftOpen_ = false;
    settings_->setVisible(true);
    bottle.sprite->runAction(Sequence::create(MoveTo::create(kBack, DesignCanvas::point(kBottleOnTable)),
                                              CallFunc::create([this] { bottle_in_cold_water_close_animation(); })));
}

void phase4_ballon_in_hotcold_water::bottle_in_cold_water_close_animation() {
    hint_->HideHint();
    if (!inColdWater_) {
        bottle.sprite->setPosition(DesignCanvas::point(kBottleOnTable));
        hintTo(kBottleOnTable + Vec2{kPanelHintRight, 0}, targetSpot() + kRetryTargetRight, kRetryHintDelay);
        bottle.sprite->setVisible(true);
        liftOpen_ = true;
        return;
    }
    moveTarget(kBottleNeckSpot);
    hintToTarget(kBalloonHintFrom, kRetryHintDelay);
    sayAfter(kVoiceDelay, kPlaceBalloon, balloon.button);
    enableButtons(balloon, true);
    // The balloon's button rises on its own stand.
    raiseToolStand(kMiddleStand);
    Applyaction_menu(balloon.row->rest, balloon.menu);
}

// --- step 5: the balloon -------------------------------------------------------------------------

void phase4_ballon_in_hotcold_water::method_ballon() {
    bench_->reorderChild(balloon.sprite, kBalloonZ);
    pick(balloon);
}

void phase4_ballon_in_hotcold_water::placeBalloon() {
    popBurstAtTarget(kBurstDelay);
    playEffect(kPlacedSound);
    balloon.sprite->stopAllActions();
    bench_->reorderChild(balloonOnBottle_, kBalloonZ);
    balloonOnBottle_->setPosition(DesignCanvas::point(kBalloonOnNeck));
    balloonOnBottle_->setVisible(false);
    balloonOnBottle_->runAction(showAfter(kPlacedShow, balloon.closeAnimation));
    balloon.sprite->setVisible(false);
    markPlaced(balloon);
}

void phase4_ballon_in_hotcold_water::method_ballon_close_animation() {
    if (!closePanelTool(balloon, false)) return;
    playEffect(kMoveBottle);
    swingHint(kColdStirFrom, kColdStirTo);
    balloon.sprite->setVisible(false);
}

void phase4_ballon_in_hotcold_water::toolDropped(Tool& tool) {
    if (&tool == &hotBowl) {
        // Placed again after a return, the rising steam comes back to its spot above the bowl.
        risingSteam_->setPosition(DesignCanvas::point(kRisingSteamSpot));
        risingSteam_->setVisible(true);
        placeBowl(hotBowl, hot_, kHotSymbolPlaced);
    } else if (&tool == &coldBowl) {
        placeBowl(coldBowl, cold_, kColdSymbolPlaced);
    } else if (&tool == &bottle) {
        placeBottleOnTable();
    } else if (&tool == &balloon) {
        placeBalloon();
    }
}

// --- step 6: stirring in the cold water ------------------------------------------------------------

void phase4_ballon_in_hotcold_water::stirCold(Vec2 previous) {
    settings_->setVisible(false);
    const float x = touchPoint_.x, sx = DesignCanvas::sx();
    if (x >= kColdStirMinX * sx && x <= kColdStirMaxX * sx) {
        if (coldStirSound_) {
            hint_->HideHint();
            startStirSound();
            coldStirSound_ = false;
        }
        bottle.sprite->setPositionX(x);
        balloonOnBottle_->setPositionX(x + kBalloonBesideBottle * sx);
    }
    // One long rightward drag counts on every move once it is far enough from where it began.
    if (touchBegan_.distance(touchPoint_) > kColdStroke * sx && x > previous.x && ++strokes_ == kColdStrokes) {
        bottle.sprite->runAction(showAfter(kPlacedShow, [this] { method_bottle_move_in_cold_water(); }));
        coldGrab_ = false;
        balloon.placed = false;
    }
}

void phase4_ballon_in_hotcold_water::releaseColdStir() {
    stopStirSound();
    coldStirSound_ = true;
    settings_->setVisible(true);
    swingHint(kColdStirFrom, kColdStirTo);
}

void phase4_ballon_in_hotcold_water::method_bottle_move_in_cold_water() {
    stopStirSound();
    sayAfter(kVoiceDelay, kToHotWater, balloon.sprite);
    settings_->setVisible(true);
    hotMoveOpen_ = true;
    hintTo(kHotMoveFrom, designOf(hot_.front));
    moveTarget(kHotWaterSpot);
}

// --- step 7: over to the hot water -----------------------------------------------------------------

void phase4_ballon_in_hotcold_water::carryToHotWater() {
    settings_->setVisible(false);
    bottle.sprite->setPosition(touchPoint_);
    balloonOnBottle_->setPosition(touchPoint_ + DesignCanvas::point(kBalloonOverBottle));
    if (!bottleOverTarget()) return;
    bottleIntoWater(kBottleInHotWater, [this] { method_botlle_move_in_hot_water(); });
    balloonOnBottle_->runAction(easedMove(kSettle, kBalloonInHotWater));
    hotMoveOpen_ = false;
}

// Let go between the bowls, the bottle goes back into the cold water with its balloon.
void phase4_ballon_in_hotcold_water::releaseBetweenBowls() {
    balloonOnBottle_->runAction(easedMove(kBack, kBalloonBackInColdWater));
    bottle.sprite->runAction(easedMove(kBack, kBottleBackInColdWater));
    hintTo(kHotMoveFrom, designOf(hot_.front));
}

void phase4_ballon_in_hotcold_water::method_botlle_move_in_hot_water() {
    hotStirOpen_ = true;
    strokes_ = 0;
    sayAfter(kVoiceDelay, kMoveSlowly, balloon.sprite);
    hotMoveOpen_ = coldGrab_ = balloon.placed = false;
    settings_->setVisible(true);
    swingHint(kHotStirFrom, kHotStirTo);
    balloonStage_ = 1;
}

// --- step 8: stirring in the hot water -------------------------------------------------------------

void phase4_ballon_in_hotcold_water::stirHot(Vec2 previous) {
    settings_->setVisible(false);
    const float x = touchPoint_.x, sx = DesignCanvas::sx();
    if (x >= kHotStirMinX * sx && x <= kHotStirMaxX * sx) {
        bottle.sprite->setPositionX(x);
        balloonOnBottle_->setPositionX(x + kBalloonBesideBottle * sx);
        if (hotStirSound_) {
            startStirSound();
            hotStirSound_ = false;
        }
    }
    // Each counted stroke starts the next one; every second stroke is a stage.
    if (touchBegan_.distance(touchPoint_) > kHotStroke * sx && x > previous.x) {
        touchBegan_ = touchPoint_;
        if (++strokes_ % 2 == 0) {
            ++balloonStage_;
            do_ballon_animation();
        }
    }
}

void phase4_ballon_in_hotcold_water::releaseHotStir() {
    swingHint(kHotStirFrom, kHotStirTo);
    stopStirSound();
    hotStirSound_ = true;
    settings_->setVisible(true);
}

// The stage ends the stirring loop, not the bubbles that come with it.
void phase4_ballon_in_hotcold_water::do_ballon_animation() {
    playEffect(kBubbles);
    stopStirSound();
    balloonOnBottle_->setTexture(frameNames(kBalloonStageImage, balloonStage_, balloonStage_).front());
    if (++balloonStage_ > kLastBalloonStage) finish();
}

void phase4_ballon_in_hotcold_water::finish() {
    sayAfter(kInflatedDelay, kInflated, bottle.sprite);
    settings_->setVisible(true);
    hotStirOpen_ = false;
    hint_->HideHint();
    for (const Bowl* b : {&hot_, &cold_})
        for (Sprite* s : {b->back, b->front, b->shadow, b->symbol}) s->runAction(FadeOut::create(kFinalFade));
    risingSteam_->runAction(FadeOut::create(kFinalFade));
    bottle.sprite->runAction(MoveTo::create(kFinalGlide, DesignCanvas::point(kBottleAtEnd)));
    balloonOnBottle_->runAction(MoveTo::create(kFinalGlide, DesignCanvas::point(kBalloonAtEnd)));
    scheduleOnce([this](float) { call_level_complete_particle(); }, "call_level_complete_particle",
                 kCompletionAfterLastStage);
}

void phase4_ballon_in_hotcold_water::call_level_complete_particle() { completeExperiment(kCompletionBurst, kPhoto); }

// --- sounds and hints ------------------------------------------------------------------------------

void phase4_ballon_in_hotcold_water::startStirSound() {
    stopStirSound();
    stirLoop_ = playEffect(kStirLoop, true);
}

void phase4_ballon_in_hotcold_water::stopStirSound() {
    if (stirLoop_) stopEffect(*stirLoop_);
    stirLoop_.reset();
}

void phase4_ballon_in_hotcold_water::swingHint(Vec2 from, Vec2 to) {
    const Vec2 f = DesignCanvas::point(from), t = DesignCanvas::point(to);
    hint_->TwoWayHintAnimation(kRetryHintDelay, f.x, f.y, t.x, t.y, kHintPasses, kHintPassTime);
}

// --- touches: the carried tool first, then the phase that is open ----------------------------------

bool phase4_ballon_in_hotcold_water::anyToolPicked() const {
    for (const Tool* t : tools())
        if (t->picked) return true;
    return false;
}

void phase4_ballon_in_hotcold_water::touchesBegan(const std::vector<Touch*>& touches) {
    ExperimentLayer::touchesBegan(touches);
    touchBegan_ = touchPoint_;
    if (liftOpen_) lift();
    if (balloon.placed) {
        // The grab outlasts the finger: later touches anywhere go on stirring.
        if (touchInside(bottle.sprite)) coldGrab_ = true;
    } else if (hotMoveOpen_ || hotStirOpen_) {
        hint_->HideHint();
        playEffect(kPickSound);
    }
}

void phase4_ballon_in_hotcold_water::touchesMoved(const std::vector<Touch*>& touches) {
    if (anyToolPicked()) {
        ExperimentLayer::touchesMoved(touches);
        if (hotBowl.picked) moveSymbolWithFinger(hot_);
        else if (coldBowl.picked) moveSymbolWithFinger(cold_);
        return;
    }
    recordTouch(touches);
    if (touches.empty()) return;
    const Vec2 previous = convertToNodeSpace(touches.front()->getPreviousLocation());
    if (liftOpen_) carryIntoColdWater();
    else if (coldGrab_) stirCold(previous);
    else if (hotMoveOpen_) carryToHotWater();
    else if (hotStirOpen_) stirHot(previous);
}

void phase4_ballon_in_hotcold_water::touchesEnded(const std::vector<Touch*>& touches) {
    if (anyToolPicked()) return ExperimentLayer::touchesEnded(touches);
    recordTouch(touches);
    if (liftOpen_) releaseOverTable();
    else if (coldGrab_) releaseColdStir();
    else if (hotMoveOpen_) releaseBetweenBowls();
    else if (hotStirOpen_) releaseHotStir();
}

// A lost finger lets go like a lifted one, so no phase is left with the bottle in the air.
void phase4_ballon_in_hotcold_water::touchesCancelled(const std::vector<Touch*>& touches) { touchesEnded(touches); }
