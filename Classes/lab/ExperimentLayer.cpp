/*
 * Runs the common frame of a drag-and-drop experiment, with subclasses filling in the tools and
 * the outcome of a drop. A press on a button or a touch on a stand object runs the tool's action,
 * which is expected to reach pick; moves then carry the sprite and test it against its target.
 * From there the tool goes either to toolDropped or, when its finger lifts, through returnTool,
 * whose flight ends in the closing callback. The handlers share the tool list, the last touch
 * point and each tool's picked flag and finger. Design units are scaled to the window through
 * DesignCanvas.
 */
#include "Classes/lab/ExperimentLayer.h"

#include "Classes/helpers/LabelCoins.h"

#include <utility>

#include "Classes/helpers/CCSoundAction.h"
#include "Classes/lab/CaptionStrip.h"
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

}  // namespace

// A tool on the layer and a target on the bench (or the other way round) are compared in one
// space: the window's.
Rect ExperimentLayer::worldBox(const Node* node) {
    // The node's own size goes through its full transform, so scale and the shifts of its parents
    // count. Visibility plays no part, which is why an invisible drop target can still be hit.
    const Size s = node->getContentSize();
    return node->nodeToWorldTransform().applyToRect({0, 0, s.width, s.height});
}

// The touch point is kept in the layer's space, so it goes to world space before it meets the box.
// A null node counts as not touched.
bool ExperimentLayer::touchInside(const Node* node) const {
    return node && worldBox(node).containsPoint(convertToWorldSpace(touchPoint_));
}

bool ExperimentLayer::touchInDesignRect(Rect r) const {
    // The layer's own shift is already out of the touch point, so dividing by the scales is
    // enough: with both scales at 2, a touch at (200, 300) is tested as (100, 150).
    const Vec2 d{touchPoint_.x / DesignCanvas::sx(), touchPoint_.y / DesignCanvas::sy()};
    return r.containsPoint(d);
}

// With sx = 2, sy = 1 and k = 1.5, Design gives 3 by 1.5, while Mean gives 2.25 on both axes and
// so keeps the picture's proportions.
float ScaleSpec::x() const { return k * (kind == ToolScale::Design ? DesignCanvas::sx() : DesignCanvas::meanScale()); }
float ScaleSpec::y() const { return k * (kind == ToolScale::Design ? DesignCanvas::sy() : DesignCanvas::meanScale()); }

// Null when the tool has neither, so callers test the result.
Node* Tool::panelNode() const {
    if (standObject) return standObject;
    return menu;
}

// A child of the layer, or a node without a parent, is taken to be in layer space already; others
// go through world space. putAt is the inverse and treats the same two cases alike.
Vec2 ExperimentLayer::toLayer(const Node* node) const {
    const Node* parent = node->getParent();
    if (!parent || parent == this) return node->getPosition();
    return convertToNodeSpace(parent->convertToWorldSpace(node->getPosition()));
}

void ExperimentLayer::putAt(Node* node, Vec2 layerPoint) const {
    const Node* parent = node->getParent();
    if (!parent || parent == this) return node->setPosition(layerPoint);
    node->setPosition(parent->convertToNodeSpace(convertToWorldSpace(layerPoint)));
}

// --- building ------------------------------------------------------------------------------------

bool ExperimentLayer::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    setTouchEnabled(true);
    winSize_ = Director::getInstance().getWinSize();

    // The bench comes before buildExperiment because addTool hangs its menus on it.
    bench_ = Playareasetup::create();
    if (!bench_) return false;
    addChild(bench_, kBenchZ);
    GoogleAnalytics::sendScreen("Nimbrel_" + typeName());

    if (hasToolPanel())
        for (int i = 0; i < Playareasetup::kToolStandCount; ++i) raiseToolStand(i);

    // The hint, particles, settings and captions are still null here. Building code must not call
    // helpers that use them, such as hintTo, popBurst or BTN_Disble; those belong in
    // startExperiment.
    buildExperiment();

    hint_ = HintAnimation::create();
    particles_ = ParticleSetup::create();
    settings_ = SettingPanel::create();
    // Must exist before startExperiment: creating the strip registers it as the effect listener,
    // and the opening lines are captioned through that.
    captions_ = CaptionStrip::create();
    if (!hint_ || !particles_ || !settings_ || !captions_) return false;
    addChild(hint_, kHintZ);
    addChild(particles_, kParticleZ);
    addChild(captions_, kCaptionsZ);
    addChild(settings_, kSettingsZ);

    startExperiment();

    // The whole experiment, bench and panel included, sits right of the tall phone's notch.
    if (isIphone5) setPositionX(getPositionX() + kTallPhoneShift);
    return true;
}

void ExperimentLayer::raiseToolStand(int index) {
    // Only x comes from the stand's spot; the height is the same for all. A stand starts at y =
    // -161 and ends at y = 161.
    raise(bench_->Tools_Stand[std::size_t(index)], {Playareasetup::kToolStandSpots[std::size_t(index)].x, kStandDepth});
}

// The start is the rest point mirrored below the bottom edge: a rest of (200, 90) starts at (200,
// -90) and climbs 180 design units in kSlideTime.
void ExperimentLayer::raise(Node* node, Vec2 rest) {
    node->setPosition(DesignCanvas::point(rest.x, -rest.y));
    Applyaction_Button(rest, node);
}

// Keeps pointers to both the tool and its row, so neither may move or be destroyed while the layer
// uses them. The push order is the order in which the touch handlers visit the tools.
Tool& ExperimentLayer::registerTool(Tool& tool, const ToolRow& row, std::function<void()> action,
                                    std::function<void()> openAnimation, std::function<void()> closeAnimation) {
    tool.row = &row;
    tool.action = std::move(action);
    tool.openAnimation = std::move(openAnimation);
    tool.closeAnimation = std::move(closeAnimation);
    tools_.push_back(&tool);
    return tool;
}

// Needs tool.row set. `at` is used as it stands, in the parent's space, with no design scaling.
// The action is looked up at tap time, so replacing tool.action later changes what the button
// does.
void ExperimentLayer::makeToolMenu(Tool& tool, Node* parent, int z, Vec2 at) {
    Tool* t = &tool;  // the experiment's own member: lives as long as the button
    const ToolRow& row = *tool.row;
    tool.button = MenuItemImage::create(row.buttonImage, row.buttonImage, [t](Ref*) {
        if (t->action) t->action();
    });
    tool.button->setScale(row.buttonScale.x(), row.buttonScale.y());
    tool.menu = MenuTouchDown::createWithItem(tool.button);
    tool.menu->setPosition(at);
    parent->addChild(tool.menu, z);
}

Tool& ExperimentLayer::addTool(Tool& tool, const ToolRow& row, std::function<void()> action,
                               std::function<void()> openAnimation, std::function<void()> closeAnimation) {
    // Registration goes first because makeToolMenu reads the row from the tool.
    registerTool(tool, row, std::move(action), std::move(openAnimation), std::move(closeAnimation));
    makeToolMenu(tool, bench_, Playareasetup::kToolStandZ, DesignCanvas::point(row.rest.x, -row.rest.y));
    return tool;
}

Tool& ExperimentLayer::addStandTool(Tool& tool, const ToolRow& row, Node* standObject, std::function<void()> action,
                                    std::function<void()> closeAnimation) {
    // The empty opening callback makes pick fall back to openTool. The menu stays null, so the
    // press is found by touchesBegan instead.
    registerTool(tool, row, std::move(action), {}, std::move(closeAnimation));
    tool.standObject = standObject;
    return tool;
}

// The tool needs its button and menu first, since the new item is placed relative to the button
// and goes into that menu.
MenuItemImage* ExperimentLayer::addToolButton(Tool& tool, const char* image, Vec2 offset, ScaleSpec scale) {
    Tool* t = &tool;
    auto* item = MenuItemImage::create(image, image, [t](Ref*) {
        if (t->action) t->action();
    });
    item->setScale(scale.x(), scale.y());
    item->setPosition(tool.button->getPosition() + DesignCanvas::point(offset));
    tool.menu->addChild(item);
    tool.extraButtons.push_back(item);
    return item;
}

// Position, enabled state and visibility are read while the old menu still has its parent, and the
// reference keeps it alive through the removal. A slide still running is not carried over: the new
// button stays where the old one was. Extra buttons are dropped, so the caller has to add them
// again with addToolButton.
void ExperimentLayer::recreateToolButton(Tool& tool, Node* parent, int z) {
    RefPtr<MenuTouchDown> old(tool.menu);
    const Vec2 at = parent->convertToNodeSpace(old->getParent()->convertToWorldSpace(old->getPosition()));
    const bool enabled = old->isEnabled(), visible = old->isVisible();
    old->removeFromParentAndCleanup(true);
    tool.extraButtons.clear();
    makeToolMenu(tool, parent, z, at);
    tool.menu->setEnabled(enabled);
    tool.menu->setVisible(visible);
}

// A menu slides from wherever it is now, while a stand object is first put below the window by
// raise.
void ExperimentLayer::raiseTool(Tool& tool) {
    if (tool.menu) Applyaction(tool.row->rest, tool.menu);
    else if (tool.standObject) raise(tool.standObject, tool.row->rest);
}

void ExperimentLayer::addToolSprite(Tool& tool, int z, Node* parent) {
    tool.sprite = Sprite::create(tool.row->carriedImage);
    tool.sprite->setPosition(DesignCanvas::kParkPoint);
    tool.sprite->setScale(DesignCanvas::sx(), DesignCanvas::sy());
    (parent ? parent : this)->addChild(tool.sprite, z);
}

Sprite* ExperimentLayer::addCompanion(Tool& tool, const char* image, Vec2 offset, int z, ScaleSpec scale) {
    auto* sprite = Sprite::create(image);
    sprite->setPosition(DesignCanvas::kParkPoint);
    sprite->setScale(scale.x(), scale.y());
    // The companion shares the tool sprite's parent, so addToolSprite should come first; without a
    // sprite in place it lands on the layer.
    Node* parent = tool.sprite && tool.sprite->getParent() ? tool.sprite->getParent() : this;
    parent->addChild(sprite, z);
    tool.companions.push_back({sprite, offset});
    return sprite;
}

Sprite* ExperimentLayer::addDropTarget(Vec2 spot, ScaleSpec scale, int z, Node* parent) {
    auto* target = Sprite::create(kDropTargetImage);
    target->setScale(scale.x(), scale.y());
    target->setVisible(false);
    (parent ? parent : this)->addChild(target, z);
    // Placed after addChild because putAt converts through the parent; `spot` therefore means a
    // point of the layer even when the target hangs on another node.
    putAt(target, DesignCanvas::point(spot));
    // Later targets do not replace the shared one; a tool uses them only once its `target` points
    // there.
    if (!dropTarget_) dropTarget_ = target;
    return target;
}

Sprite* ExperimentLayer::addObject(const char* image, Vec2 spot, int z, Node* parent) {
    auto* object = Sprite::create(image);
    object->setScale(DesignCanvas::sx(), DesignCanvas::sy());
    // Unlike addDropTarget, the point is taken in the parent's own space, with no conversion from
    // the layer.
    object->setPosition(DesignCanvas::point(spot));
    (parent ? parent : this)->addChild(object, z);
    return object;
}


// --- the tool panel ------------------------------------------------------------------------------

void ExperimentLayer::BTN_Disble() {
    settings_->setVisible(false);
    // Tools on a stand object have no menu and are not held back here; their action's guard has to
    // refuse them.
    for (Tool* t : tools_)
        if (t->menu && !t->staysEnabled) t->menu->setEnabled(false);
}

void ExperimentLayer::BTN_Enable() {
    // Calls are not counted: one BTN_Enable undoes several BTN_Disble. The menu of a placed tool
    // is enabled too, but markPlaced has parked it.
    settings_->setVisible(true);
    for (Tool* t : tools_)
        if (t->menu && !t->staysEnabled) t->menu->setEnabled(true);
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
    // A fixed point wins, then the present place of the button or stand object, then the touch. It
    // is worked out at each call, so a button that has moved also moves the point a released tool
    // returns to.
    if (tool.pickPoint) return DesignCanvas::point(*tool.pickPoint);
    return tool.panelNode() ? toLayer(tool.panelNode()) : touchPoint_;
}

Vec2 ExperimentLayer::returnPointOf(const Tool& tool) const {
    return tool.returnPoint ? DesignCanvas::point(*tool.returnPoint) : pickPointOf(tool);
}

void ExperimentLayer::placeCarried(Tool& tool, Vec2 layerPoint) {
    putAt(tool.sprite, layerPoint);
    for (const Companion& c : tool.companions) putAt(c.sprite, layerPoint + DesignCanvas::point(c.offset));
}

// The action's guard must have passed already, as nothing here checks whether another tool is
// carried. The flags and the finger are set before the opening animation, which may therefore rely
// on them.
void ExperimentLayer::pick(Tool& tool) {
    playEffect(tool.row->pickSound);
    tool.picked = true;
    tool.awaitingTouch = false;
    // The finger that pressed the button; a tool picked from the layer's own touch handler takes
    // the touch being served there.
    tool.finger = MenuTouchDown::activeTouchId() >= 0 ? MenuTouchDown::activeTouchId() : beganTouchId_;
    if (tool.openAnimation) tool.openAnimation();
    else openTool(tool);
    hint_->HideHint();

    Sprite* sprite = tool.sprite;
    // A flight back still running would otherwise hide and park the sprite while it is being
    // carried. Stopping it also drops the closing callback at its end.
    sprite->stopAllActions();
    sprite->setVisible(true);
    for (const Companion& c : tool.companions) {
        c.sprite->stopAllActions();
        c.sprite->setVisible(true);
    }
    // Comes after the actions are stopped, so that no old move overrides the position. Hiding the
    // button in the opening animation does not matter, since a hidden node keeps its place.
    placeCarried(tool, pickPointOf(tool));
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    const PopSpec& pop = tool.row->pop;
    // With both window scales at 1 and the default pop, the sprite goes to 1.1 by 0.9, then 0.9 by
    // 1.1, then to its carried scale, 0.3 s in all. The steps scale only the tool sprite, not its
    // companions.
    sprite->runAction(Sequence::create(ScaleTo::create(kPopStep, sx * pop.squash.x, sy * pop.squash.y),
                                       ScaleTo::create(kPopStep, sx * pop.stretch.x, sy * pop.stretch.y),
                                       ScaleTo::create(kPopStep, tool.row->carriedScale.x(),
                                                       tool.row->carriedScale.y())));
}

void ExperimentLayer::pickLater(Tool& tool) {
    pick(tool);
    // Undoes the carrying part of pick, so moves and releases pass the tool by until touchesBegan
    // finds a touch on its sprite.
    tool.picked = false;
    tool.awaitingTouch = true;
    tool.finger = -1;
}

void ExperimentLayer::openTool(Tool& tool) {
    BTN_Disble();
    if (Node* n = tool.panelNode()) n->setVisible(false);
}

Vec2 ExperimentLayer::carriedAt(const Tool& tool) const { return touchPoint_ + DesignCanvas::point(tool.carryOffset); }

// Without a target the answer is false, so such a tool can only be returned.
bool ExperimentLayer::isOverTarget(const Tool& tool) const {
    const Sprite* target = targetOf(tool);
    const Node* probe = tool.probe ? tool.probe : tool.sprite;
    return target && worldBox(probe).intersectsRect(worldBox(target));
}

// Clearing the picked flag ends the drop test and makes the later finger lift do nothing. For a
// stand object call this before closeTool, which reads the placed flag to keep the object hidden.
void ExperimentLayer::markPlaced(Tool& tool) {
    tool.picked = false;
    tool.placed = true;
    if (tool.menu) tool.menu->setPosition(DesignCanvas::kParkPoint);
}

// Both the target and the sprite need a parent, because the target's place is converted from one
// parent's space to the other's. It is read once, so moving the target during the snap does not
// bend the path.
void ExperimentLayer::snapOntoTarget(Tool& tool, float k) {
    const Sprite* target = targetOf(tool);
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    const Vec2 to = tool.sprite->getParent()->convertToNodeSpace(target->getParent()->convertToWorldSpace(target->getPosition()));
    tool.sprite->runAction(Sequence::create(
        Spawn::create(EaseBackInOut::create(MoveTo::create(kSnapTime, to)),
                      EaseBackInOut::create(ScaleTo::create(kSnapTime, sx * k, sy * k))),
        Hide::create()));
    // Companions vanish at once and are parked, while the tool sprite stays in view until the 0.2
    // s snap ends.
    for (const Companion& c : tool.companions) {
        c.sprite->setVisible(false);
        c.sprite->setPosition(DesignCanvas::kParkPoint);
    }
}

void ExperimentLayer::returnTool(Tool& tool) {
    // A true answer changes nothing at all: the tool stays picked, with its finger and position.
    if (tool.keepOnRelease && tool.keepOnRelease()) return;
    tool.picked = false;
    tool.finger = -1;
    // Runs before the flight's time and destination are read, so it may still change returnTime,
    // returnPoint or the button's place.
    if (tool.onReturn) tool.onReturn();
    const float seconds = tool.returnTime.value_or(returnTime_);
    const Vec2 back = returnPointOf(tool);
    auto flight = [this, seconds](Node* n, Vec2 layerPoint) {
        // Worked out for each node separately, since a companion may have another parent than the
        // tool sprite.
        const Vec2 to = n->getParent()->convertToNodeSpace(convertToWorldSpace(layerPoint));
        return Sequence::create(MoveTo::create(seconds, to), Hide::create(), Place::create(DesignCanvas::kParkPoint));
    };
    for (const Companion& c : tool.companions) c.sprite->runAction(flight(c.sprite, back + DesignCanvas::point(c.offset)));
    Tool* t = &tool;
    // The close runs after the sprite is hidden and parked, so buttons disabled by openTool stay
    // disabled during the flight. closeAnimation is called without a test, so a tool that can be
    // returned must have one.
    tool.sprite->runAction(Sequence::create(flight(tool.sprite, back), CallFunc::create([t] { t->closeAnimation(); })));
}

// keepOnRelease still has its say here, so a tool that asks to be kept remains carried.
void ExperimentLayer::Reset_Flag() {
    for (Tool* t : tools_)
        if (t->picked) returnTool(*t);
}

void ExperimentLayer::closeTool(Tool& tool) {
    BTN_Enable();
    // A stand object stays hidden once its tool is placed. A placed button is made visible again,
    // but at the park point.
    if (Node* n = tool.panelNode()) n->setVisible(!(tool.standObject && tool.placed));
    hint_->HideHint();
}

// --- drop target and hints -----------------------------------------------------------------------

void ExperimentLayer::moveTarget(Vec2 spot) { putAt(dropTarget_, DesignCanvas::point(spot)); }
void ExperimentLayer::moveTarget(const Tool& tool, Vec2 spot) { putAt(targetOf(tool), DesignCanvas::point(spot)); }

Vec2 ExperimentLayer::targetSpot() const {
    // Turns the layer point back into design units, the reverse of the scaling done when the
    // target was placed.
    const Vec2 p = toLayer(dropTarget_);
    return {p.x / DesignCanvas::sx(), p.y / DesignCanvas::sy()};
}

// The target's place is read now, not after the delay, so moveTarget has to come before this call;
// a later move does not redirect the hint.
void ExperimentLayer::hintToTarget(Vec2 from, float delay) {
    const Vec2 f = DesignCanvas::point(from), t = toLayer(dropTarget_);
    hint_->OneWayHintAnimation(delay, f.x, f.y, t.x, t.y, hintPasses_, kHintPassTime);
}

void ExperimentLayer::hintToTarget(const Tool& tool, Vec2 from, float delay) {
    const Vec2 f = DesignCanvas::point(from), t = toLayer(targetOf(tool));
    hint_->OneWayHintAnimation(delay, f.x, f.y, t.x, t.y, hintPasses_, kHintPassTime);
}

void ExperimentLayer::hintTo(Vec2 from, Vec2 to, float delay) {
    const Vec2 f = DesignCanvas::point(from), t = DesignCanvas::point(to);
    hint_->OneWayHintAnimation(delay, f.x, f.y, t.x, t.y, hintPasses_, kHintPassTime);
}

// --- sounds and timing ---------------------------------------------------------------------------

void ExperimentLayer::say(std::initializer_list<Line> lines, std::function<void()> then, Node* on) {
    std::vector<FiniteTimeAction*> parts;
    parts.reserve(lines.size() + 1);
    for (const Line& l : lines) parts.push_back(CCSoundAction::create(l.file, l.seconds));
    if (then) parts.push_back(CallFunc::create(std::move(then)));
    (on ? on : this)->runAction(Sequence::create(parts));
}

void ExperimentLayer::sayAfter(float delay, Line line, Node* on) {
    (on ? on : this)->runAction(Sequence::create(DelayTime::create(delay), CCSoundAction::create(line.file, line.seconds)));
}

unsigned ExperimentLayer::playEffect(const char* file, bool loop) { return Audio::instance().playEffect(file, loop); }
void ExperimentLayer::stopEffect(unsigned id) { Audio::instance().stopEffect(id); }

void ExperimentLayer::popBurst(Vec2 spot, float delay) {
    particles_->ResetParticle(false, DesignCanvas::point(spot), delay);
}

// The delay holds back the burst, not the reading of the place: a target moved in the meantime
// leaves the burst at the old spot.
void ExperimentLayer::popBurstAtTarget(float delay) { particles_->ResetParticle(false, toLayer(dropTarget_), delay); }
void ExperimentLayer::popBurstAtTarget(const Tool& tool, float delay) {
    particles_->ResetParticle(false, toLayer(targetOf(tool)), delay);
}

// Returns an action that is not yet running. The caller runs it on the node to be shown, which
// should be hidden beforehand or the delay has no visible effect.
FiniteTimeAction* ExperimentLayer::showAfter(float delay, std::function<void()> then) {
    return Sequence::create(DelayTime::create(delay), Show::create(),
                            then ? CallFunc::create(std::move(then)) : nullptr);
}

// --- completion ----------------------------------------------------------------------------------

void ExperimentLayer::completeExperiment(float burstDelay, float photoDelay) {
    // The clock stops first, so the wait for the conclusion does not count as play time. A bench
    // without a time label is allowed.
    if (LabelCoins* playTime = bench_->playTimeLabel()) playTime->StopCounting();
    setTouchEnabled(false);
    particles_->ResetParticle(true, DesignCanvas::point(kCompletionBurstSpot), burstDelay);
    // The timer belongs to this layer, so the cleanup in keyBackClicked cancels it when the child
    // leaves before the conclusion.
    scheduleOnce([this](float) { Take_Photo(); }, kPhotoTimer, photoDelay);
}

void ExperimentLayer::closeSettingsPopup() {
    demoClass::YEVPromotion_ShowHomeScreenPopup(false);
    // Back key and Take_Photo both read this flag; once it is cleared, the next back press leaves
    // the experiment.
    isPopupSettingPanel = false;
    settings_->method_close();
}

void ExperimentLayer::Take_Photo() {
    // A popup left open during the last step would stay open, unseen, under the conclusion.
    if (isPopupSettingPanel) closeSettingsPopup();
    settings_->setVisible(false);
    if (ConclusionPopup* popup = ConclusionPopup::create()) {
        addChild(popup, kConclusionZ);
        popup->OpenConclusion(0);
    }
}

// --- touch frame and back key --------------------------------------------------------------------

void ExperimentLayer::recordTouch(const std::vector<Touch*>& touches) {
    // An empty set keeps the last touch point.
    if (touches.empty()) return;
    touchPoint_ = convertToNodeSpace(touches.front()->getLocation());
}

// A tool with finger 1 finds its touch in a set of 0 and 1, but gets null from a set holding only
// 0. While the finger is unknown (-1), the first touch serves.
const Touch* ExperimentLayer::carrierTouch(const Tool& tool, const std::vector<Touch*>& touches) {
    for (const Touch* t : touches)
        if (tool.finger < 0 || t->getID() == tool.finger) return t;
    return nullptr;
}

// A touch-down claims a carried tool whose finger is not known yet (a pick made on this very
// touch by a button), carries a tool that waits for a touch on its sprite, or picks a tool
// without a button by its stand object.
void ExperimentLayer::touchesBegan(const std::vector<Touch*>& touches) {
    recordTouch(touches);
    if (touches.empty()) return;
    const int id = touches.front()->getID();
    bool carrying = false;
    for (Tool* t : tools_) {
        if (t->picked && t->finger < 0) t->finger = id;
        carrying = carrying || t->picked;
    }
    // While a tool is carried, a further finger can neither take up a waiting tool nor pick from a
    // stand.
    if (carrying) return;
    for (Tool* t : tools_)
        if (t->awaitingTouch && touchInside(t->sprite)) {
            // Sound, pop and opening animation already ran in pickLater, so setting the flags is
            // enough to start the carry.
            t->awaitingTouch = false;
            t->picked = true;
            t->finger = id;
            return;
        }
    for (Tool* t : tools_)
        if (t->standObject && !t->placed && t->standObject->isVisible() && touchInside(t->standObject)) {
            // Lends the touch to pick, which runs inside the action and finds no active menu
            // touch. It is reset right after, so a later pick cannot take an old finger. If the
            // guard refuses, picked stays false and the search goes on to the next tool.
            beganTouchId_ = id;
            if (t->action) t->action();
            beganTouchId_ = -1;
            if (t->picked) return;
        }
}

void ExperimentLayer::touchesMoved(const std::vector<Touch*>& touches) {
    recordTouch(touches);
    for (Tool* t : tools_) {
        if (!t->picked) continue;
        const Touch* carrier = carrierTouch(*t, touches);
        if (!carrier) continue;  // another finger moved
        // recordTouch took the first touch of the set, which may belong to another finger.
        // carriedAt reads the touch point, so it has to be this tool's own touch first; with two
        // tools carried, each follows its own finger.
        touchPoint_ = convertToNodeSpace(carrier->getLocation());
        placeCarried(*t, carriedAt(*t));
        // The drop happens during the move, with the finger still down, and lifting it is not a
        // drop. toolDropped has to clear the picked flag, as markPlaced does, or it runs again at
        // the next move over the target.
        if (isOverTarget(*t)) toolDropped(*t);
    }
}

// Only the finger that carries a tool returns it; another finger's release leaves it carried.
void ExperimentLayer::releaseCarried(const std::vector<Touch*>& touches) {
    for (Tool* t : tools_)
        if (t->picked && carrierTouch(*t, touches)) returnTool(*t);
}

void ExperimentLayer::touchesEnded(const std::vector<Touch*>& touches) {
    recordTouch(touches);
    releaseCarried(touches);
}

void ExperimentLayer::touchesCancelled(const std::vector<Touch*>& touches) {
    recordTouch(touches);
    releaseCarried(touches);
}

void ExperimentLayer::keyBackClicked() {
    if (isPopupSettingPanel) return closeSettingsPopup();
    // Sounds started through playEffect belong to the audio front and not to this node's actions,
    // so the cleanup below would not end them.
    Audio::instance().stopAllEffects();
    // Keeps a second back press from asking for another scene change before the first one lands.
    setKeypadEnabled(false);
    // The replacement lands after this frame's timers and actions; stopping ours now keeps a
    // step that falls due in this frame (a completion, a voice) from running on the way out.
    cleanup();
    Director::getInstance().replaceScene(LevelScreen::scene());
}
