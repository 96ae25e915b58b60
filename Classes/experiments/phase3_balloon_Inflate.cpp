#include "Classes/experiments/phase3_balloon_Inflate.h"

#include "Classes/helpers/FrameNames.h"
#include "Classes/helpers/MenuTouchDown.h"
#include "Classes/shell/DesignCanvas.h"
#include "engine/actions/Actions.h"
#include "engine/input/Touch.h"

using namespace engine;

namespace {

// The tools, in step order.
enum ToolIndex { kBottle, kVinegar, kSoda, kBalloon };
constexpr ToolRow kTools[] = {
    //  button image                rest        button scale               carried image          pop ends at        pick sound
    {"phase3_btnEmptyBottel.png", {147, 213}, ToolScale::Design, "Empty_Bottle.png", ToolScale::Design, "drag.ogg"},
    {"phase3_btn_Bottel.png", {349, 221}, ToolScale::Design, "Volcano_Bottel.png", ToolScale::Design, "drag.ogg"},
    {"phase3_btn_Soda.png", {534, 205}, {ToolScale::Design, 0.8f}, "Volcano_Powder.png", ToolScale::Design, "drag.ogg"},
    {"phase3_btnBaloon.png", {729, 169}, {ToolScale::Design, 0.7f}, "phase3_btnBaloon.png", ToolScale::Design, "drag.ogg"},
};
// Where each carried tool is held, where it appears when picked, and its own drop target.
struct ToolPlace {
    Vec2 anchor, pickUp, target;
};
constexpr ToolPlace kPlaces[] = {
    {{0.5f, 0}, {123, 173}, {509, 304}},
    {{0.97f, 0.65f}, {444, 219}, {701, 622}},
    {{1, 0.4f}, {601, 181}, {598, 510}},
    {{0.95f, 0.9f}, {729, 195}, {508, 471}},
};

constexpr int kApparatusZ = 3, kTargetZ = 5, kToolZ = 25;
// Everything in the apparatus at the default z: later objects draw over earlier ones.
constexpr int kInApparatusZ = 0;
constexpr int kHintPasses = -1;
constexpr float kReturnTime = 0.5f;
// The first hint starts from this height whatever the bottle's button is doing.
constexpr float kBottleHintY = 213;
constexpr float kFirstHintDelay = 1.0f;
constexpr float kHintFromRight = 50;  // hints start this far right of a button

constexpr const char* kPlacedSound = "bottle close...with balloon popUp.ogg";
constexpr const char* kPourSound = "vinegar pour in bottle.ogg";
constexpr const char* kSodaSound = "baking soda.ogg";
constexpr const char* kTiltedVinegar = "Volcano_Bottel2.png";
constexpr const char* kStandingVinegar = "Volcano_Bottel.png";

// The apparatus: bottle, liquid and balloon share one spot.
constexpr Vec2 kBottleSpot{489, 481};
constexpr Vec2 kSodaCupSpot{649, 544}, kSodaCupAnchor{1, 0.4f};
constexpr Vec2 kSodaStreamSpot{519, 513}, kVinegarStreamSpot{517, 515};
constexpr Vec2 kUpperBubblingSpot{502, 406}, kLowerBubblingSpot{502, 356};
constexpr const char* kBubbling1 = "water-animation-in-side-the-botttle-step-1.png";
constexpr const char* kBubbling2 = "water-animation-in-side-the-botttle-step-2.png";
constexpr float kBubblingFrame = 0.25f;
constexpr float kStreamFrame = 0.1f;

// Step 1: the bottle stands on the bench.
constexpr Vec2 kBottleBurst{509, 368};

// Step 2, from the drop: the stream runs at 0.5 s and the pour sound starts as it reaches the
// bottle (0.9 s); the bubbles show at 0.8 s and fade from 1.8 s; the liquid rises to half from
// 0.8 s to 2.3 s, when the pour ends.
constexpr Vec2 kVinegarBurst{624, 604};
constexpr float kVinegarStreamDelay = 0.5f, kVinegarStreamHold = 0.7f;
constexpr float kVinegarBubblesAt = 0.8f, kVinegarBubblesFor = 1.0f;
constexpr float kBubblesFade = 0.5f;
constexpr float kVinegarRiseAt = 0.8f, kVinegarRise = 1.5f, kVinegarLevel = 50;

// Step 3, from the drop: the cup tips at the bottle; the stream runs at 0.5 s, its sound from
// 0.9 s, the pour ends at 2.0 s; the bubbles fade in at 0.5 s and out from 2.7 s.
constexpr Vec2 kSodaBurst{594, 564};
constexpr Vec2 kSodaSpriteRest{505, 474};
constexpr float kSodaStreamDelay = 0.5f, kSodaStreamHold = 1.0f;
constexpr float kSodaBubblesAt = 0.5f, kSodaBubblesIn = 0.2f, kSodaBubblesFor = 2.0f;
constexpr const char* kFullLiquid = "bottle-fill-top-portion.png";

// The end of either pour.
constexpr Vec2 kPourEndBurst{506, 350};

// Step 4: the balloon springs out of its zero scale onto the neck.
constexpr float kBalloonSpringUp = 0.1f, kBalloonSpringBack = 0.2f, kBalloonSpring = 1.1f;
constexpr float kShakeVoiceDelay = 0.2f;
constexpr Line kShakeVoice{"shake the bottle.ogg", 1.38f};
constexpr float kRightArrowDelay = 0.2f;

// The eighth stage: the bottle glides back and the full balloon keeps pulsing.
constexpr float kGlideBack = 0.5f;
constexpr float kFullPulse = 0.5f, kFullPulseGrowth = 1.05f;

// Completion.
constexpr float kCompletionBurst = 0.2f, kPhoto = 4.0f;

}  // namespace

Scene* phase3_balloon_Inflate::scene() { return sceneOf<phase3_balloon_Inflate>(); }

phase3_balloon_Inflate* phase3_balloon_Inflate::create() { return createAndInit<phase3_balloon_Inflate>(); }

// --- building --------------------------------------------------------------------------------------

void phase3_balloon_Inflate::buildExperiment() {
    setHintPasses(kHintPasses);
    setReturnTime(kReturnTime);

    addTool(btnBottel, kTools[kBottle], &Self::btnBottelAction, &Self::btnBottel_Open_Animation,
            &Self::btnBottel_Close_Animation);
    addTool(btnFilledBottel, kTools[kVinegar], &Self::btnFilledBottelAction, &Self::btnFilledBottel_Open_Animation,
            &Self::btnFilledBottel_Close_Animation);
    addTool(btnPowder, kTools[kSoda], &Self::btnPowderAction, &Self::btnPowder_Open_Animation,
            &Self::btnPowder_Close_Animation);
    addTool(btnBaloon, kTools[kBalloon], &Self::btnBaloonAction, &Self::btnBaloon_Open_Animation,
            &Self::btnBaloon_Close_Animation);
    for (Tool* t : tools()) raiseTool(*t);

    int i = 0;
    for (Tool* t : tools()) {
        const ToolPlace& place = kPlaces[i++];
        addToolSprite(*t, kToolZ);
        t->sprite->setAnchorPoint(place.anchor);
        t->sprite->setPosition(DesignCanvas::kStartPoint);
        t->pickPoint = place.pickUp;
        t->target = addDropTarget(place.target, ToolScale::Design, kTargetZ);
    }
    // A vinegar bottle let go before it poured stands upright again.
    btnFilledBottel.onReturn = [this] { btnFilledBottel.sprite->setTexture(kStandingVinegar); };

    PlayArea_Create();
}

void phase3_balloon_Inflate::PlayArea_Create() {
    apparatus_ = Layer::create();
    apparatus_->setAnchorPoint({0.5f, 0.5f});
    addChild(apparatus_, kApparatusZ);

    sodaCup_ = addObject("Volcano_Powder.png", kSodaCupSpot, kInApparatusZ, apparatus_);
    sodaCup_->setAnchorPoint(kSodaCupAnchor);
    sodaCup_->setVisible(false);
    sodaStream_ = addObject("Soda_Fall0.png", kSodaStreamSpot, kInApparatusZ, apparatus_);
    // The two bubbling sprites swap the same two pictures, always running, shown only by the pours.
    upperBubbling_ = addObject(kBubbling1, kUpperBubblingSpot, kInApparatusZ, apparatus_);
    upperBubbling_->runAction(RepeatForever::create(Animate::create({kBubbling1, kBubbling2}, kBubblingFrame)));
    lowerBubbling_ = addObject(kBubbling2, kLowerBubblingSpot, kInApparatusZ, apparatus_);
    lowerBubbling_->runAction(RepeatForever::create(Animate::create({kBubbling2, kBubbling1}, kBubblingFrame)));
    for (Sprite* s : {upperBubbling_, lowerBubbling_}) s->setVisible(false);
    vinegarStream_ = addObject("vinegar-fall-step-0.png", kVinegarStreamSpot, kInApparatusZ, apparatus_);

    Sprite* leftArrow = ShakePhase::createLeftArrow();
    Sprite* rightArrow = ShakePhase::createRightArrow();
    apparatus_->addChild(leftArrow);
    apparatus_->addChild(rightArrow);

    // The liquid fills the bottle from the bottom up.
    liquidBar_ = ProgressBar::create(Sprite::create("bottle-fill2.png"));
    liquidBar_->setType(ProgressBar::Type::Bar);
    liquidBar_->setMidpoint({0.5f, 0});
    liquidBar_->setBarChangeRate({0, 1});
    liquidBar_->setScale(DesignCanvas::sx(), DesignCanvas::sy());
    liquidBar_->setPosition(DesignCanvas::point(kBottleSpot));
    apparatus_->addChild(liquidBar_);
    liquidBar_->setPercentage(0);

    bottle_ = addObject("Empty_Bottle.png", kBottleSpot, kInApparatusZ, apparatus_);
    bottle_->setVisible(false);
    Sprite* foam = ShakePhase::createFoam(bottle_);

    balloon_ = addObject("Baloon_Anim1.png", kBottleSpot, kInApparatusZ, apparatus_);
    balloon_->setScale(0);

    shake_.owner = this;
    shake_.bottle = bottle_;
    shake_.liquid = liquidBar_;
    shake_.balloon = balloon_;
    shake_.leftArrow = leftArrow;
    shake_.rightArrow = rightArrow;
    shake_.foam = foam;
    shake_.onFull = [this] { balloonFull(); };
}

void phase3_balloon_Inflate::startExperiment() {
    hintFromButton(btnBottel, kBottleHintY, kFirstHintDelay);
    say({{"let's do an experiment.ogg", 1.59f}, {"take an empty bottle.ogg", 1.62f}});
}

// From 50 right of the tool's button, where it stands now, to the tool's own target.
void phase3_balloon_Inflate::hintFromButton(const Tool& tool, std::optional<float> y, float delay) {
    const Vec2 p = tool.menu->getPosition();
    hintToTarget(tool, {p.x / DesignCanvas::sx() + kHintFromRight, y.value_or(p.y / DesignCanvas::sy())}, delay);
}

// --- picking: each tool waits for the one before it ------------------------------------------------

void phase3_balloon_Inflate::btnBottelAction() { pick(btnBottel); }
void phase3_balloon_Inflate::btnFilledBottelAction() { if (btnBottel.placed) pick(btnFilledBottel); }
void phase3_balloon_Inflate::btnPowderAction() { if (btnFilledBottel.placed) pick(btnPowder); }
void phase3_balloon_Inflate::btnBaloonAction() { if (btnPowder.placed) pick(btnBaloon); }

void phase3_balloon_Inflate::btnBottel_Open_Animation() { openTool(btnBottel); }
void phase3_balloon_Inflate::btnFilledBottel_Open_Animation() { openTool(btnFilledBottel); }
void phase3_balloon_Inflate::btnPowder_Open_Animation() { openTool(btnPowder); }
void phase3_balloon_Inflate::btnBaloon_Open_Animation() { openTool(btnBaloon); }

// --- placing ---------------------------------------------------------------------------------------

void phase3_balloon_Inflate::toolDropped(Tool& tool) {
    if (&tool == &btnBottel) placeBottle();
    else if (tool.placed) return;  // a pour or the balloon already under way
    else if (&tool == &btnFilledBottel) pourVinegar();
    else if (&tool == &btnPowder) pourSoda();
    else if (&tool == &btnBaloon) fitBalloon();
}

// The bottle and the balloon end through the return: their hidden sprites fly back and the close
// offers the next step 0.5 s after the drop.
void phase3_balloon_Inflate::placeBottle() {
    btnBottel.sprite->setVisible(false);
    playEffect(kPlacedSound);
    playEffect("Put vinegar in it.ogg");
    markPlaced(btnBottel);
    popBurst(kBottleBurst, 0);
    bottle_->setVisible(true);
    returnTool(btnBottel);
}

void phase3_balloon_Inflate::pourVinegar() {
    Tool& t = btnFilledBottel;
    popBurst(kVinegarBurst, 0);
    t.picked = false;
    t.sprite->stopAllActions();
    t.sprite->setPosition(DesignCanvas::point(kPlaces[kVinegar].target));
    t.sprite->setTexture(kTiltedVinegar);
    t.placed = true;

    vinegarStream_->runAction(Sequence::create(
        DelayTime::create(kVinegarStreamDelay),
        Animate::create(frameNames("vinegar-fall-step-%d.png", 0, 3), kStreamFrame),
        CallFunc::create([this] { Bottel_Sound_Start(); }), DelayTime::create(kVinegarStreamHold),
        Animate::create({"vinegar-fall-step-0.png"}, kStreamFrame)));
    for (Sprite* s : {upperBubbling_, lowerBubbling_})
        s->runAction(Sequence::create(DelayTime::create(kVinegarBubblesAt), Show::create(),
                                      DelayTime::create(kVinegarBubblesFor), FadeOut::create(kBubblesFade)));
    liquidBar_->setPercentage(0);
    liquidBar_->runAction(Sequence::create(DelayTime::create(kVinegarRiseAt),
                                           ProgressTo::create(kVinegarRise, kVinegarLevel), DelayTime::create(0),
                                           CallFunc::create([this] { btnFilledBottelCompletedAction(); })));
}

void phase3_balloon_Inflate::Bottel_Sound_Start() { pourEffect_ = playEffect(kPourSound, true); }

void phase3_balloon_Inflate::btnFilledBottelCompletedAction() {
    endPour(btnFilledBottel, pourEffect_, "Add some baking soda.ogg", btnPowder);
}

// The end of a pour: its sound stopped, the next line, a burst, the tool gone for good, then the
// buttons back and the hint to the next tool.
void phase3_balloon_Inflate::endPour(Tool& tool, unsigned pourSound, const char* nextLine, const Tool& next) {
    stopEffect(pourSound);
    playEffect(nextLine);
    popBurst(kPourEndBurst, 0);
    tool.menu->setPosition(DesignCanvas::kParkPoint);
    tool.picked = false;
    tool.sprite->setPosition(DesignCanvas::kParkPoint);
    tool.closeAnimation();
    hintFromButton(next);
}

void phase3_balloon_Inflate::pourSoda() {
    Tool& t = btnPowder;
    popBurst(kSodaBurst, 0);
    t.picked = false;
    t.sprite->setVisible(false);
    t.sprite->setPosition(DesignCanvas::point(kSodaSpriteRest));
    t.placed = true;
    sodaCup_->setVisible(true);

    sodaStream_->runAction(Sequence::create(
        DelayTime::create(kSodaStreamDelay), Animate::create(frameNames("Soda_Fall%d.png", 0, 3), kStreamFrame),
        CallFunc::create([this] { Powder_Sound_Start(); }), DelayTime::create(kSodaStreamHold),
        Animate::create({"Soda_Fall0.png"}, kStreamFrame), CallFunc::create([this] { btnPowderCompletedAction(); })));
    for (Sprite* s : {upperBubbling_, lowerBubbling_})
        s->runAction(Sequence::create(DelayTime::create(kSodaBubblesAt), FadeIn::create(kSodaBubblesIn),
                                      DelayTime::create(kSodaBubblesFor), FadeOut::create(kBubblesFade)));
    liquidBar_->setSprite(Sprite::create(kFullLiquid));
    liquidBar_->setPercentage(100);
}

void phase3_balloon_Inflate::Powder_Sound_Start() { sodaEffect_ = playEffect(kSodaSound, true); }

void phase3_balloon_Inflate::btnPowderCompletedAction() {
    btnPowder.sprite->setVisible(true);
    sodaCup_->setVisible(false);
    endPour(btnPowder, sodaEffect_, "Place the balloons.ogg", btnBaloon);
}

void phase3_balloon_Inflate::fitBalloon() {
    btnBaloon.sprite->setVisible(false);
    playEffect(kPlacedSound);
    markPlaced(btnBaloon);
    popBurstAtTarget(btnBaloon, 0);
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    balloon_->runAction(Sequence::create(ScaleTo::create(kBalloonSpringUp, sx * kBalloonSpring, sy * kBalloonSpring),
                                         ScaleTo::create(kBalloonSpringBack, sx, sy)));
    sayAfter(kShakeVoiceDelay, kShakeVoice);
    shake_.leftArrow->runAction(showAfter(0));
    shake_.rightArrow->runAction(showAfter(kRightArrowDelay));
    shake_.open();
    returnTool(btnBaloon);
}

// --- closing: the next step, or the same hint again ------------------------------------------------

void phase3_balloon_Inflate::btnBottel_Close_Animation() {
    closeTool(btnBottel);
    if (!btnBottel.placed) return hintFromButton(btnBottel, kBottleHintY);
    hintFromButton(btnFilledBottel);
}

void phase3_balloon_Inflate::btnFilledBottel_Close_Animation() {
    closeTool(btnFilledBottel);
    if (!btnFilledBottel.placed) hintFromButton(btnFilledBottel);
}

void phase3_balloon_Inflate::btnPowder_Close_Animation() {
    closeTool(btnPowder);
    if (!btnPowder.placed) hintFromButton(btnPowder);
}

void phase3_balloon_Inflate::btnBaloon_Close_Animation() {
    closeTool(btnBaloon);
    if (!btnBaloon.placed) hintFromButton(btnBaloon);
}

// --- the shake -------------------------------------------------------------------------------------

void phase3_balloon_Inflate::touchesBegan(const std::vector<Touch*>& touches) {
    ExperimentLayer::touchesBegan(touches);
    if (!touches.empty()) shake_.touchBegan(convertToWorldSpace(touchPoint_));
}

void phase3_balloon_Inflate::touchesMoved(const std::vector<Touch*>& touches) {
    recordTouch(touches);
    if (!touches.empty()) shake_.touchMoved(*touches.front());
    ExperimentLayer::touchesMoved(touches);
}

void phase3_balloon_Inflate::touchesEnded(const std::vector<Touch*>& touches) {
    shake_.touchEnded();
    ExperimentLayer::touchesEnded(touches);
}

// A lost finger lets go of the bottle as a lifted one does.
void phase3_balloon_Inflate::touchesCancelled(const std::vector<Touch*>& touches) {
    shake_.touchEnded();
    ExperimentLayer::touchesCancelled(touches);
}

void phase3_balloon_Inflate::balloonFull() {
    setTouchEnabled(false);
    const Vec2 home = DesignCanvas::point(kBottleSpot);
    bottle_->runAction(
        Sequence::create(MoveTo::create(kGlideBack, home), CallFunc::create([this] { Game_Complete(); })));
    liquidBar_->runAction(MoveTo::create(kGlideBack, home));
    balloon_->runAction(MoveTo::create(kGlideBack, home));
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    balloon_->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(kFullPulse, sx * kFullPulseGrowth, sy * kFullPulseGrowth),
                         ScaleTo::create(kFullPulse, sx, sy))));
}

void phase3_balloon_Inflate::Game_Complete() { completeExperiment(kCompletionBurst, kPhoto); }
