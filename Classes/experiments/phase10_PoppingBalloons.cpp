#include "Classes/experiments/phase10_PoppingBalloons.h"

#include <initializer_list>

#include "Classes/helpers/HintAnimation.h"
#include "Classes/helpers/MyEffect.h"
#include "Classes/helpers/ParticleSetup.h"
#include "Classes/lab/Playareasetup.h"
#include "Classes/lab/SettingPanel.h"
#include "Classes/shell/DesignCanvas.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/input/Touch.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressBar.h"

using namespace engine;

namespace {

using Self = phase10_PoppingBalloons;
constexpr int kSlots = Self::kSlots;

// The five slots, left to right: where the glasses and balloons stand on the belt once risen,
// where glass and balloon n must go, and where the glass units and carried balloons wait.
constexpr std::array<float, kSlots> kBeltX{148, 345, 545, 743, 936};
constexpr float kBeltY = 200;
constexpr std::array<Vec2, kSlots> kSlotTargets{{{190, 407}, {310, 407}, {430, 407}, {550, 407}, {670, 407}}};
constexpr std::array<Vec2, kSlots> kUnitsWaiting{{{220, -447}, {340, -447}, {460, -447}, {580, -447}, {700, -447}}};
// The laser and the lens (on the stand and in use) wait here until their stage.
constexpr Vec2 kWaiting{220, -447};
// They stand on the middle stand, one after the other.
constexpr int kMiddleStand = 2;
constexpr Vec2 kOnMiddleStand{533, 180};

// z on the bench and on the layer.
constexpr int kOnStandZ = 2, kUnitChildZ = 2, kLensZ = 3, kBeamAfterZ = 3, kLightZ = 4, kBlastZ = 10, kProbeZ = 40;

// The drop probe: a squat glass image that follows the finger; it must cover the slot target.
constexpr const char* kProbeImage = "phase10_water-glass-on-use.png";
constexpr Vec2 kProbeStart{531, 441};
constexpr float kProbeScaleX = 0.5f, kProbeScaleY = 0.3f;

// How far from the finger each carried thing (and the probe) rides, in design units.
constexpr Vec2 kGlassLift{0, 50};  // the glass and the probe
constexpr Vec2 kBalloonLift{10, 50};
constexpr Vec2 kBalloonProbeLift{0, 30};
constexpr Vec2 kLaserLift{20, 20};
constexpr Vec2 kLensLift{0, 20};

// Drop tests and where the laser and lens then stand.
constexpr Vec2 kLaserDropPoint{900, 479}, kLaserRest{1009, 519};
constexpr Vec2 kLensDropPoint{783, 355}, kLensRest{783, 405};
// Once placed they leave their stand for somewhere out of view to the left.
// (raw window points)
constexpr Vec2 kOutOfViewLeft = DesignCanvas::kStartPoint;

// Pop bursts after each placement.
constexpr Vec2 kSlotBurstOffset{10, 50};
constexpr Vec2 kLaserBurst{950, 519};
constexpr Vec2 kLensBurst{783, 512};

// Hints: endless, from 30 right of a belt object's x at the belt's height.
constexpr int kHintPasses = -1;
constexpr float kHintRightOfBelt = 30;
constexpr Vec2 kLaserHintTo{900, 519};
constexpr float kBlinkBelowLaser = 40;  // window points

// The pick-up: a squash and stretch of three 0.1 s steps for a glass (and for the balloon that
// lands in its glass), the jelly shake for a balloon.
constexpr float kSquashStep = 0.1f;
constexpr float kBalloonJellyStep = 0.1f;

// Switching on and the popping.
constexpr Vec2 kBeamBeforeSpot{523, 441}, kBeamAfterSpot{536, 517}, kLensGlintSpot{950, 519};
constexpr Vec2 kLightSpotStart{701, 470}, kLensFlareSpot{531, 441};
constexpr uint8_t kSpotDim = 50;
constexpr float kSpotFadeIn = 1.0f;
constexpr float kBlastInterval = 1.0f;
constexpr unsigned kBlasts = kSlots;
constexpr float kBlastAboveSpot = 50;
constexpr float kSpotStep = 120, kLastSpotStep = 140;  // design units to the left
constexpr float kBeamStep = 12.2f, kLastBeamStep = 14;  // percent
// The Part gives the beam's growth, not its pace: half the time between two pops.
constexpr float kBeamGrowTime = 0.5f;

// Switching off.
constexpr Vec2 kCompletionBurstSpot{512, 768};
constexpr float kCompletionBurstDelay = 0.2f, kViewDoneDelay = 1.0f;

constexpr const char* kDragSound = "drag.ogg";
constexpr const char* kLaserSwitch = "laser on.ogg";
constexpr const char* kBalloonPop = "balloon splatt.ogg";
constexpr const char* kBlastParticles = "Baloon_Blast.plist";
// Each laser image is named for when it is not shown: "on" is the laser at rest, "off" lit.
constexpr const char* kLaserAtRest = "phase10_on_Laser_on-use.png";
constexpr const char* kLaserLit = "phase10_off_Laser_on-use.png";

constexpr const char* kTakeGlasses = "take few glasses filled with water.ogg";
constexpr const char* kPlaceBalloons = "place inflated balloons in it.ogg";
constexpr const char* kTakeLaser = "take a laser light.ogg";
constexpr const char* kPlaceLens = "place a magnifine lence.ogg";
constexpr const char* kSwitchOnLaser = "switch on the laser light.ogg";
constexpr const char* kPopsOneByOne = "it pops the balloon 1 by 1.ogg";

// Three 0.1 s steps: squashed, stretched, back to (x, y).
void squash(Node* node, float x, float y) {
    node->runAction(Sequence::create(ScaleTo::create(kSquashStep, x * 1.1f, y * 0.9f),
                                     ScaleTo::create(kSquashStep, x * 0.9f, y * 1.1f), ScaleTo::create(kSquashStep, x, y)));
}

}  // namespace

Scene* phase10_PoppingBalloons::scene() { return sceneOf<phase10_PoppingBalloons>(); }

phase10_PoppingBalloons* phase10_PoppingBalloons::create() { return createAndInit<phase10_PoppingBalloons>(); }

// --- building --------------------------------------------------------------------------------------

void phase10_PoppingBalloons::buildExperiment() {
    setHintPasses(kHintPasses);
    for (int i = 0; i < Playareasetup::kToolStandCount; ++i) raiseToolStand(i);

    for (int i = 0; i < kSlots; ++i) {
        const std::size_t n = std::size_t(i);
        beltGlasses_[n] = addObject("phase10_glass-on-belt.png", {kBeltX[n], -kBeltY}, kOnStandZ, bench_);
        raise(beltGlasses_[n], {kBeltX[n], kBeltY});
    }
    for (int i = 0; i < kSlots; ++i)
        beltBalloons_[std::size_t(i)] = addObject("phase10_balloon-on-belt.png", {kBeltX[std::size_t(i)], -kBeltY}, kOnStandZ, bench_);

    // A glass unit is the glass's back wall and water; its front wall and the balloon that lands on
    // it are its children, drawn over it.
    for (std::size_t n = 0; n < kSlots; ++n) {
        Sprite* unit = addObject("phase10_water-glass-back-portion-on-use.png", kUnitsWaiting[n], 0);
        unit->setAnchorPoint({0.3f, 0.2f});
        const Vec2 centre{unit->getContentSize().width / 2, unit->getContentSize().height / 2};
        glassFronts_[n] = Sprite::create("phase10_water-glass-on-use.png");
        balloonsOnGlass_[n] = Sprite::create("phase10_balloon-on-glass.png");
        for (Sprite* child : {glassFronts_[n], balloonsOnGlass_[n]}) {
            child->setPosition(centre);
            unit->addChild(child, kUnitChildZ);
        }
        balloonsOnGlass_[n]->setVisible(false);
        glassUnits_[n] = unit;
    }
    for (std::size_t n = 0; n < kSlots; ++n)
        carriedBalloons_[n] = addObject("phase10_balloon-on-glass.png", kUnitsWaiting[n], 0);

    laserOnBelt_ = addObject("phase10_Laser-on-belt.png", kWaiting, kOnStandZ, bench_);
    laser_ = addObject(kLaserAtRest, kWaiting, 0);
    laser_->setAnchorPoint({1, 0.5f});
    lensOnBelt_ = addObject("phase10_magnifying-glass-on-belt.png", kWaiting, kOnStandZ, bench_);
    lens_ = addObject("phase10_magnifying-glass-on-use.png", kWaiting, kLensZ);
    lens_->setAnchorPoint({0.5f, 0});

    beamBefore_ = addObject("phase10_bleu-laser-line-Before-Magnifying-glass.png", kBeamBeforeSpot, 0);
    beamBefore_->setAnchorPoint({0.5f, 0});
    // The beam behind the lens is revealed from its right end, at the lens, towards the balloons.
    beamAfter_ = ProgressBar::create(Sprite::create("phase10_bleu-laser-line-After-Magnifying-glass.png"));
    beamAfter_->setType(ProgressBar::Type::Bar);
    beamAfter_->setMidpoint({1, 0});
    beamAfter_->setBarChangeRate({1, 0});
    beamAfter_->setPercentage(0);
    beamAfter_->setScale(DesignCanvas::sx(), DesignCanvas::sy());
    beamAfter_->setPosition(DesignCanvas::point(kBeamAfterSpot));
    addChild(beamAfter_, kBeamAfterZ);
    lensGlint_ = addObject("phase10_glass-on-belt.png", kLensGlintSpot, 0);
    lightSpot_ = addObject("phase10_blue-light-on-balloon-step-2.png", kLightSpotStart, kLightZ);
    lightSpot_->setOpacity(kSpotDim);
    balloonFlare_ = addObject("phase10_Flare-on-balloon.png", kLightSpotStart, kLightZ);
    lensFlare_ = addObject("phase10_Flare-on-Magnifying-glass.png", kLensFlareSpot, kLightZ);
    lensFlare_->setAnchorPoint({0.5f, 0});
    for (Node* n : std::initializer_list<Node*>{beamBefore_, beamAfter_, lensGlint_, lightSpot_, balloonFlare_, lensFlare_})
        n->setVisible(false);

    dropProbe_ = addObject(kProbeImage, kProbeStart, kProbeZ);
    dropProbe_->setScale(DesignCanvas::sx() * kProbeScaleX, DesignCanvas::sy() * kProbeScaleY);
    dropProbe_->setVisible(false);
}

void phase10_PoppingBalloons::startExperiment() {
    playEffect(kTakeGlasses);
    hintFromSlot(0);
}

// --- hints -----------------------------------------------------------------------------------------

void phase10_PoppingBalloons::hintFromSlot(int slot) {
    hintTo({kBeltX[std::size_t(slot)] + kHintRightOfBelt, kBeltY}, kSlotTargets[std::size_t(slot)]);
}

void phase10_PoppingBalloons::hintToLaserSpot() { hintTo(kOnMiddleStand, kLaserHintTo); }
void phase10_PoppingBalloons::hintToLensSpot() { hintTo(kOnMiddleStand, kLensRest); }

void phase10_PoppingBalloons::blinkBelowLaser() { hint_->BlinkHint(laser_->getPosition() - Vec2{0, kBlinkBelowLaser}); }

// --- the touch handlers ----------------------------------------------------------------------------

void phase10_PoppingBalloons::touchesBegan(const std::vector<Touch*>& touches) {
    recordTouch(touches);
    if (touches.empty()) return;
    if (laserState_ == kReady && touchInside(laser_)) return switchOn();
    if (laserState_ == kAllPopped && touchInside(laser_)) return switchOff();
    if (carried_ == kNothing) pickUp(touches.front()->getID());
}

void phase10_PoppingBalloons::touchesMoved(const std::vector<Touch*>& touches) {
    recordTouch(touches);
    if (carried_ == kNothing || !followCarrier(touches)) return;
    if (carried_ == kLaser) dragLaser();
    else if (carried_ == kLens) dragLens();
    else dragSlotObject(carried_ - 1);
}

void phase10_PoppingBalloons::touchesEnded(const std::vector<Touch*>& touches) {
    recordTouch(touches);
    if (carried_ != kNothing && followCarrier(touches)) putBack();
}

// A lost finger lets go like a lifted one, so nothing is left hanging in the air.
void phase10_PoppingBalloons::touchesCancelled(const std::vector<Touch*>& touches) { touchesEnded(touches); }

bool phase10_PoppingBalloons::followCarrier(const std::vector<Touch*>& touches) {
    for (const Touch* t : touches)
        if (t->getID() == finger_) {
            touchPoint_ = convertToNodeSpace(t->getLocation());
            return true;
        }
    return false;
}

void phase10_PoppingBalloons::atTouch(Node* node, Vec2 offset) { node->setPosition(touchPoint_ + DesignCanvas::point(offset)); }

bool phase10_PoppingBalloons::boxContains(const Node* node, Vec2 designPoint) const {
    return worldBox(node).containsPoint(convertToWorldSpace(DesignCanvas::point(designPoint)));
}

// --- picking ---------------------------------------------------------------------------------------

Sprite* phase10_PoppingBalloons::slotObject(int slot) const {
    return stage_ == kGlasses ? beltGlass(slot) : beltBalloon(slot);
}

Sprite* phase10_PoppingBalloons::slotCarried(int slot) const {
    return stage_ == kGlasses ? glassUnit(slot) : carriedBalloon(slot);
}

void phase10_PoppingBalloons::pickUp(int finger) {
    if (stage_ == kLaserAndLens) {
        if (touchInside(laserOnBelt_)) {
            carried_ = kLaser;
            carry(laser_, laserOnBelt_);
        } else if (touchInside(lensOnBelt_)) {
            carried_ = kLens;
            carry(lens_, lensOnBelt_);
        }
    } else if (nextSlot_ < kSlots && !isPlaced(stage_, nextSlot_) && touchInside(slotObject(nextSlot_))) {
        carried_ = nextSlot_ + 1;
        Sprite* sprite = slotCarried(nextSlot_);
        carry(sprite, slotObject(nextSlot_));
        if (stage_ == kGlasses) squash(sprite, DesignCanvas::sx(), DesignCanvas::sy());
        else MyEffect::ShakingJelly(sprite, kBalloonJellyStep);
    }
    if (carried_ == kNothing) return;
    finger_ = finger;
    settings_->SettingHide();
}

void phase10_PoppingBalloons::carry(Sprite* sprite, Node* standObject) {
    playEffect(kDragSound);
    hint_->HideHint();
    standObject->setVisible(false);
    // A pop left running from a pick just let go would fight the new one.
    sprite->stopAllActions();
    sprite->setVisible(true);
    atTouch(sprite, {});
}

// --- dragging and dropping -------------------------------------------------------------------------

void phase10_PoppingBalloons::dragSlotObject(int slot) {
    if (stage_ == kGlasses) {
        atTouch(glassUnit(slot), kGlassLift);
        atTouch(dropProbe_, kGlassLift);
    } else {
        atTouch(carriedBalloon(slot), kBalloonLift);
        atTouch(dropProbe_, kBalloonProbeLift);
    }
    if (boxContains(dropProbe_, kSlotTargets[std::size_t(slot)])) slotPlaced(slot);
}

// A placed glass stays where it was let go; a placed balloon goes into its glass.
void phase10_PoppingBalloons::slotPlaced(int slot) {
    nextSlot_ = slot + 1;
    placed_[std::size_t(stage_)][std::size_t(slot)] = true;
    popBurst(kSlotTargets[std::size_t(slot)] + kSlotBurstOffset, 0);
    letGo();
    if (stage_ == kBalloons) {
        carriedBalloon(slot)->setVisible(false);
        balloonOnGlass(slot)->setVisible(true);
        squash(balloonOnGlass(slot), 1, 1);
    }
    if (nextSlot_ < kSlots) return hintFromSlot(nextSlot_);
    if (stage_ == kGlasses) glassesDone();
    else balloonsDone();
}

// All five stands sink and come up again carrying the balloons.
void phase10_PoppingBalloons::glassesDone() {
    for (int i = 0; i < Playareasetup::kToolStandCount; ++i) raiseToolStand(i);
    for (std::size_t n = 0; n < kSlots; ++n) raise(beltBalloons_[n], {kBeltX[n], kBeltY});
    stage_ = kBalloons;
    nextSlot_ = 0;
    hintFromSlot(0);
    playEffect(kPlaceBalloons);
}

void phase10_PoppingBalloons::balloonsDone() {
    stage_ = kLaserAndLens;
    playEffect(kTakeLaser);
    raiseToolStand(kMiddleStand);
    raise(laserOnBelt_, kOnMiddleStand);
    hintToLaserSpot();
}

void phase10_PoppingBalloons::dragLaser() {
    atTouch(laser_, kLaserLift);
    if (boxContains(laser_, kLaserDropPoint)) laserPlaced();
}

void phase10_PoppingBalloons::laserPlaced() {
    letGo();
    settle(laser_, kLaserRest, laserOnBelt_);
    raiseToolStand(kMiddleStand);
    raise(lensOnBelt_, kOnMiddleStand);
    popBurst(kLaserBurst, 0);
    hintToLensSpot();
    playEffect(kPlaceLens);
}

void phase10_PoppingBalloons::dragLens() {
    atTouch(lens_, kLensLift);
    if (boxContains(lens_, kLensDropPoint)) lensPlaced();
}

void phase10_PoppingBalloons::lensPlaced() {
    letGo();
    settle(lens_, kLensRest, lensOnBelt_);
    playEffect(kSwitchOnLaser);
    popBurst(kLensBurst, 0);
    laserState_ = kReady;
    blinkBelowLaser();
}

void phase10_PoppingBalloons::putBack() {
    if (carried_ == kLaser) {
        laser_->setVisible(false);
        laserOnBelt_->setVisible(true);
        hintToLaserSpot();
    } else if (carried_ == kLens) {
        lens_->setVisible(false);
        lensOnBelt_->setVisible(true);
        hintToLensSpot();
    } else {
        const int slot = carried_ - 1;
        slotCarried(slot)->setVisible(false);
        slotObject(slot)->setVisible(true);
        hintFromSlot(slot);
    }
    letGo();
}

void phase10_PoppingBalloons::letGo() {
    carried_ = kNothing;
    finger_ = -1;
    settings_->SettingShow();
}

// The stand's object leaves for good once its sprite stands in place.
void phase10_PoppingBalloons::settle(Sprite* sprite, Vec2 rest, Sprite* onStand) {
    sprite->setPosition(DesignCanvas::point(rest));
    onStand->setPosition(kOutOfViewLeft);
}

// --- the laser -------------------------------------------------------------------------------------

void phase10_PoppingBalloons::switchOn() {
    Audio::instance().stopAllEffects();
    playEffect(kPopsOneByOne);
    laserState_ = kPopping;
    hint_->HideHint();
    playEffect(kLaserSwitch);
    laser_->setTexture(kLaserLit);
    popBurst(kLaserRest, 0);
    for (Node* n : std::initializer_list<Node*>{beamBefore_, beamAfter_, lightSpot_, balloonFlare_, lensFlare_})
        n->setVisible(true);
    lightSpot_->runAction(FadeIn::create(kSpotFadeIn));
    balloonsLeft_ = kSlots - 1;
    schedule([this](float) { blasting(); }, "blasting", kBlastInterval, kBlasts - 1, kBlastInterval);
}

void phase10_PoppingBalloons::blasting() {
    playEffect(kBalloonPop);
    auto* blast = ParticleSystem::create(kBlastParticles);
    blast->setScale(DesignCanvas::sx(), DesignCanvas::sy());
    blast->setPosition(lightSpot_->getPosition() + Vec2{0, kBlastAboveSpot * DesignCanvas::sy()});
    addChild(blast, kBlastZ);
    balloonOnGlass(balloonsLeft_)->setVisible(false);
    --balloonsLeft_;

    const bool more = balloonsLeft_ >= 0;
    const Vec2 step{-(more ? kSpotStep : kLastSpotStep) * DesignCanvas::sx(), 0};
    lightSpot_->setPosition(lightSpot_->getPosition() + step);
    balloonFlare_->setPosition(balloonFlare_->getPosition() + step);
    const float beam = beamAfter_->getPercentage();
    beamAfter_->runAction(ProgressFromTo::create(kBeamGrowTime, beam, beam + (more ? kBeamStep : kLastBeamStep)));
    if (more) {
        lightSpot_->stopAllActions();
        lightSpot_->setOpacity(kSpotDim);
        lightSpot_->runAction(FadeIn::create(kSpotFadeIn));
        return;
    }
    lightSpot_->setVisible(false);
    laserState_ = kAllPopped;
    blinkBelowLaser();
}

void phase10_PoppingBalloons::switchOff() {
    playEffect(kLaserSwitch);
    hint_->HideHint();
    laserState_ = kSwitchedOff;
    laser_->setTexture(kLaserAtRest);
    for (Node* n : std::initializer_list<Node*>{beamBefore_, beamAfter_, lightSpot_, balloonFlare_, lensFlare_})
        n->setVisible(false);
    setTouchEnabled(false);
    particles_->ResetParticle(true, DesignCanvas::point(kCompletionBurstSpot), kCompletionBurstDelay);
    scheduleOnce([this](float) { ViewDone(); }, "ViewDone", kViewDoneDelay);
}

void phase10_PoppingBalloons::ViewDone() { Take_Photo(); }
