#include "Classes/lab/ExperimentLayer.h"

#include "Classes/helpers/LabelCoins.h"

#include <utility>

#include "Classes/helpers/CCSoundAction.h"
#include "Classes/screens/ConclusionPopup.h"
#include "Classes/shell/DesignCanvas.h"
#include "Classes/shell/GoogleAnalytics.h"
#include "Classes/helpers/HintAnimation.h"
#include "Classes/screens/LevelScreen.h"
#include "Classes/helpers/MenuTouchDown.h"
#include "Classes/helpers/ParticleSetup.h"
#include "Classes/lab/Playareasetup.h"
#include "Classes/lab/SettingPanel.h"
#include "Classes/shell/SharedState.h"
#include "Classes/shell/demoClass.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/input/Touch.h"

using namespace engine;

namespace {

constexpr const char* kDropTargetImage = "hidden.png";
constexpr const char* kPhotoTimer = "Take_Photo";
constexpr Vec2 kCompletionBurstSpot{512, 768};  // top centre
constexpr float kStandDepth = 161;               // the stands rise from -161 to 161

// The box of a node in window points, so that a tool on the layer and a target on the bench
// (or the other way round) are compared in one space.
Rect worldBox(const Node* node) {
    const Size s = node->getContentSize();
    return node->nodeToWorldTransform().applyToRect({0, 0, s.width, s.height});
}

}  // namespace

// --- building ------------------------------------------------------------------------------------

bool ExperimentLayer::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    setTouchEnabled(true);
    winSize_ = Director::getInstance().getWinSize();

    bench_ = Playareasetup::create();
    if (!bench_) return false;
    addChild(bench_, kBenchZ);
    GoogleAnalytics::sendScreen("Nimbrel_" + typeName());

    if (hasToolPanel())
        for (int i = 0; i < Playareasetup::kToolStandCount; ++i) raiseToolStand(i);

    buildExperiment();

    hint_ = HintAnimation::create();
    particles_ = ParticleSetup::create();
    settings_ = SettingPanel::create();
    if (!hint_ || !particles_ || !settings_) return false;
    addChild(hint_, kHintZ);
    addChild(particles_, kParticleZ);
    addChild(settings_, kSettingsZ);

    startExperiment();

    // The whole experiment, bench and panel included, sits right of the tall phone's notch.
    if (isIphone5) setPositionX(getPositionX() + kTallPhoneShift);
    return true;
}

void ExperimentLayer::raiseToolStand(int index) {
    Sprite* stand = bench_->Tools_Stand[std::size_t(index)];
    const Vec2 spot = Playareasetup::kToolStandSpots[std::size_t(index)];
    stand->setPosition(DesignCanvas::point(spot.x, -kStandDepth));
    Applyaction_Button({spot.x, kStandDepth}, stand);
}

Tool& ExperimentLayer::addTool(Tool& tool, const ToolRow& row, std::function<void()> action,
                               std::function<void()> openAnimation, std::function<void()> closeAnimation) {
    tool.row = &row;
    tool.action = std::move(action);
    tool.openAnimation = std::move(openAnimation);
    tool.closeAnimation = std::move(closeAnimation);
    Tool* t = &tool;  // the experiment's own member: lives as long as the button
    tool.button = MenuItemImage::create(row.buttonImage, row.buttonImage, [t](Ref*) {
        if (t->action) t->action();
    });
    tool.button->setScale(restScaleX(row.buttonScale), restScaleY(row.buttonScale));
    tool.menu = MenuTouchDown::createWithItem(tool.button);
    tool.menu->setPosition(DesignCanvas::point(row.rest.x, -row.rest.y));
    bench_->addChild(tool.menu, Playareasetup::kToolStandZ);
    tools_.push_back(&tool);
    return tool;
}

void ExperimentLayer::raiseTool(Tool& tool) { Applyaction(tool.row->rest, tool.menu); }

void ExperimentLayer::addToolSprite(Tool& tool, int z) {
    tool.sprite = Sprite::create(tool.row->carriedImage);
    tool.sprite->setPosition(DesignCanvas::kParkPoint);
    tool.sprite->setScale(DesignCanvas::sx(), DesignCanvas::sy());
    addChild(tool.sprite, z);
}

Sprite* ExperimentLayer::addDropTarget(Vec2 spot, ToolScale scale, int z) {
    auto* target = Sprite::create(kDropTargetImage);
    target->setScale(restScaleX(scale), restScaleY(scale));
    target->setPosition(DesignCanvas::point(spot));
    target->setVisible(false);
    addChild(target, z);
    if (!dropTarget_) dropTarget_ = target;
    return target;
}

Sprite* ExperimentLayer::addObject(const char* image, Vec2 spot, int z, Node* parent) {
    auto* object = Sprite::create(image);
    object->setScale(DesignCanvas::sx(), DesignCanvas::sy());
    object->setPosition(DesignCanvas::point(spot));
    (parent ? parent : this)->addChild(object, z);
    return object;
}

float ExperimentLayer::restScaleX(ToolScale s) {
    return s == ToolScale::Design ? DesignCanvas::sx() : DesignCanvas::meanScale();
}
float ExperimentLayer::restScaleY(ToolScale s) {
    return s == ToolScale::Design ? DesignCanvas::sy() : DesignCanvas::meanScale();
}

// --- the tool panel ------------------------------------------------------------------------------

void ExperimentLayer::BTN_Disble() {
    settings_->setVisible(false);
    for (Tool* t : tools_)
        if (!t->staysEnabled) t->menu->setEnabled(false);
}

void ExperimentLayer::BTN_Enable() {
    settings_->setVisible(true);
    for (Tool* t : tools_)
        if (!t->staysEnabled) t->menu->setEnabled(true);
}

// The base elastic wrapper bends nothing: the move is linear.
void ExperimentLayer::Applyaction(Vec2 point, Node* menu) {
    menu->runAction(EaseElastic::create(MoveTo::create(kSlideTime, DesignCanvas::point(point))));
}

void ExperimentLayer::Applyaction_Button(Vec2 point, Node* sprite) {
    sprite->runAction(EaseElastic::create(MoveTo::create(kSlideTime, DesignCanvas::point(point))));
}

// --- the tool life cycle -------------------------------------------------------------------------

Vec2 ExperimentLayer::pickPointOf(const Tool& tool) const {
    return tool.pickPoint ? DesignCanvas::point(*tool.pickPoint) : tool.menu->getPosition();
}

void ExperimentLayer::pick(Tool& tool) {
    playEffect(tool.row->pickSound);
    tool.picked = true;
    if (tool.openAnimation) tool.openAnimation();
    else openTool(tool);
    hint_->HideHint();

    Sprite* sprite = tool.sprite;
    sprite->stopAllActions();
    sprite->setVisible(true);
    sprite->setPosition(pickPointOf(tool));
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    sprite->runAction(Sequence::create(ScaleTo::create(kPopStep, sx * 1.1f, sy * 0.9f),
                                       ScaleTo::create(kPopStep, sx * 0.9f, sy * 1.1f),
                                       ScaleTo::create(kPopStep, restScaleX(tool.row->carriedScale),
                                                       restScaleY(tool.row->carriedScale))));
}

void ExperimentLayer::openTool(Tool& tool) {
    BTN_Disble();
    tool.menu->setVisible(false);
}

Vec2 ExperimentLayer::carriedAt(const Tool& tool) const { return touchPoint_ + DesignCanvas::point(tool.carryOffset); }

bool ExperimentLayer::isOverTarget(const Tool& tool) const {
    const Sprite* target = tool.target ? tool.target : dropTarget_;
    return target && worldBox(tool.sprite).intersectsRect(worldBox(target));
}

void ExperimentLayer::markPlaced(Tool& tool) {
    tool.picked = false;
    tool.placed = true;
    tool.menu->setPosition(DesignCanvas::kParkPoint);
}

void ExperimentLayer::snapOntoTarget(Tool& tool, float k) {
    const Sprite* target = tool.target ? tool.target : dropTarget_;
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    tool.sprite->runAction(Sequence::create(
        Spawn::create(EaseBackInOut::create(MoveTo::create(kSnapTime, target->getPosition())),
                      EaseBackInOut::create(ScaleTo::create(kSnapTime, sx * k, sy * k))),
        Hide::create()));
}

void ExperimentLayer::returnTool(Tool& tool) {
    tool.picked = false;
    Tool* t = &tool;
    tool.sprite->runAction(Sequence::create(MoveTo::create(returnTime_, pickPointOf(tool)), Hide::create(),
                                            Place::create(DesignCanvas::kParkPoint),
                                            CallFunc::create([t] { t->closeAnimation(); })));
}

void ExperimentLayer::Reset_Flag() {
    for (Tool* t : tools_)
        if (t->picked) returnTool(*t);
}

void ExperimentLayer::closeTool(Tool& tool) {
    BTN_Enable();
    tool.menu->setVisible(true);
    hint_->HideHint();
}

// --- drop target and hints -----------------------------------------------------------------------

void ExperimentLayer::moveTarget(Vec2 spot) { dropTarget_->setPosition(DesignCanvas::point(spot)); }

Vec2 ExperimentLayer::targetSpot() const {
    const Vec2 p = dropTarget_->getPosition();
    return {p.x / DesignCanvas::sx(), p.y / DesignCanvas::sy()};
}

void ExperimentLayer::hintToTarget(Vec2 from, float delay) {
    const Vec2 f = DesignCanvas::point(from), t = dropTarget_->getPosition();
    hint_->OneWayHintAnimation(delay, f.x, f.y, t.x, t.y, hintPasses_, kHintPassTime);
}

void ExperimentLayer::hintTo(Vec2 from, Vec2 to, float delay) {
    const Vec2 f = DesignCanvas::point(from), t = DesignCanvas::point(to);
    hint_->OneWayHintAnimation(delay, f.x, f.y, t.x, t.y, hintPasses_, kHintPassTime);
}

// --- sounds and timing ---------------------------------------------------------------------------

void ExperimentLayer::say(std::initializer_list<Line> lines) {
    std::vector<FiniteTimeAction*> parts;
    parts.reserve(lines.size());
    for (const Line& l : lines) parts.push_back(CCSoundAction::create(l.file, l.seconds));
    runAction(Sequence::create(parts));
}

void ExperimentLayer::sayAfter(float delay, Line line) {
    runAction(Sequence::create(DelayTime::create(delay), CCSoundAction::create(line.file, line.seconds)));
}

void ExperimentLayer::playEffect(const char* file) { Audio::instance().playEffect(file); }

void ExperimentLayer::popBurst(Vec2 spot, float delay) {
    particles_->ResetParticle(false, DesignCanvas::point(spot), delay);
}

void ExperimentLayer::popBurstAtTarget(float delay) {
    particles_->ResetParticle(false, dropTarget_->getPosition(), delay);
}

FiniteTimeAction* ExperimentLayer::showAfter(float delay, std::function<void()> then) {
    return Sequence::create(DelayTime::create(delay), Show::create(),
                            then ? CallFunc::create(std::move(then)) : nullptr);
}

// --- completion ----------------------------------------------------------------------------------

void ExperimentLayer::completeExperiment(float burstDelay, float photoDelay) {
    if (LabelCoins* playTime = bench_->playTimeLabel()) playTime->StopCounting();
    setTouchEnabled(false);
    particles_->ResetParticle(true, DesignCanvas::point(kCompletionBurstSpot), burstDelay);
    scheduleOnce([this](float) { Take_Photo(); }, kPhotoTimer, photoDelay);
}

void ExperimentLayer::Take_Photo() {
    settings_->setVisible(false);
    if (ConclusionPopup* popup = ConclusionPopup::create()) {
        addChild(popup, kConclusionZ);
        popup->OpenConclusion(0);
    }
}

// --- touch frame and back key --------------------------------------------------------------------

void ExperimentLayer::recordTouch(const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint_ = convertToNodeSpace(touches.front()->getLocation());
}

void ExperimentLayer::touchesBegan(const std::vector<Touch*>& touches) { recordTouch(touches); }

void ExperimentLayer::touchesMoved(const std::vector<Touch*>& touches) {
    recordTouch(touches);
    for (Tool* t : tools_) {
        if (!t->picked) continue;
        t->sprite->setPosition(carriedAt(*t));
        if (isOverTarget(*t)) toolDropped(*t);
    }
}

void ExperimentLayer::touchesEnded(const std::vector<Touch*>& touches) {
    recordTouch(touches);
    Reset_Flag();
}

void ExperimentLayer::touchesCancelled(const std::vector<Touch*>& touches) {
    recordTouch(touches);
    Reset_Flag();
}

void ExperimentLayer::keyBackClicked() {
    if (isPopupSettingPanel) {
        demoClass::YEVPromotion_ShowHomeScreenPopup(false);
        isPopupSettingPanel = false;
        settings_->method_close();
        return;
    }
    Audio::instance().stopAllEffects();
    setKeypadEnabled(false);
    // The replacement lands after this frame's timers and actions; stopping ours now keeps a
    // step that falls due in this frame (a completion, a voice) from running on the way out.
    cleanup();
    Director::getInstance().replaceScene(LevelScreen::scene());
}
