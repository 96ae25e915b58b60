#pragma once
// What every experiment scene shares, written once: the lab bench with its rising tool stands,
// the tool panel of touch-down buttons, the tool life cycle (pick, pop, carry with the drop test
// on every move, success, return, close), hints, voice-overs, the completion method with its
// burst and Take_Photo, the back key and the tall-phone shift.
//
// An experiment derives from ExperimentLayer and gives only what is its own: its tools table,
// its objects, its guards, what a drop does and what each close step does next. Its building
// goes in buildExperiment() (tool buttons, drop target, tool sprites, objects, in its order) and
// startExperiment() (first hint, opening voices); the skeleton runs them at the right point of
// the common building order.
//
// Positions passed to and returned by these operations are design coordinates on the
// 1024 x 768 canvas unless a name says "window"; node positions are window points.
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Create.h"
#include "engine/core/Scene.h"
#include "engine/core/Types.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/Sprite.h"

class CaptionStrip;
class HintAnimation;
class MenuTouchDown;
class ParticleSetup;
class Playareasetup;
class SettingPanel;

namespace engine {
class FiniteTimeAction;
}

// The two scales a tool's button, sprite or target is shown at.
enum class ToolScale {
    Design,  // (sx, sy)
    Mean,    // (sx + sy) / 2 on both axes
};

// A scale as data: k x (sx, sy), or k x the mean scale on both axes. A bare ToolScale is k = 1.
struct ScaleSpec {
    ToolScale kind = ToolScale::Design;
    float k = 1;
    constexpr ScaleSpec(ToolScale how = ToolScale::Design, float factor = 1) : kind(how), k(factor) {}  // NOLINT
    float x() const;  // window scale on each axis
    float y() const;
};

// The pop when a tool is picked: 0.1 s to squash x (sx, sy), 0.1 s to stretch x (sx, sy), then
// 0.1 s to the tool's resting scale.
struct PopSpec {
    engine::Vec2 squash{1.1f, 0.9f};
    engine::Vec2 stretch{0.9f, 1.1f};
};

// One row of an experiment's tools table.
struct ToolRow {
    const char* buttonImage;   // normal and selected image of the tool button
    engine::Vec2 rest;         // where the button stands on the panel
    ScaleSpec buttonScale;     // of the button item
    const char* carriedImage;  // the tool sprite
    ScaleSpec carriedScale;    // the scale the pop ends at
    const char* pickSound;     // played when the tool is picked up
    PopSpec pop = {};
};

// A sprite carried along with a tool (a bowl's shadow, the lighter's flame, a drop probe):
// shown, moved, returned and parked with the tool sprite, `offset` design units from it.
struct Companion {
    engine::Sprite* sprite = nullptr;
    engine::Vec2 offset;
};

// One tool while the experiment runs.
struct Tool {
    const ToolRow* row = nullptr;  // its line in the tools table
    engine::MenuItemImage* button = nullptr;
    // Further image buttons of the same tool (addToolButton): in the same menu, with the tool's
    // tap callback, shown, hidden, enabled and disabled with it.
    std::vector<engine::MenuItemImage*> extraButtons;
    MenuTouchDown* menu = nullptr;  // a child of the bench; null for a tool without a button
    // A tool without a button (addStandTool): the object standing for it on a tool stand, picked
    // by touching it; hidden while the tool is carried, shown again when it comes back.
    engine::Node* standObject = nullptr;
    engine::Sprite* sprite = nullptr;
    std::vector<Companion> companions;
    bool picked = false;  // being dragged
    bool placed = false;  // reached its target; its button is parked for good
    // Shown by pickLater: the sprite waits where it was shown until a touch on it carries it.
    bool awaitingTouch = false;
    // The finger that carries the tool (-1: not known yet, the next touch-down claims it). Only
    // that finger moves, drops or returns it.
    int finger = -1;

    // Where the tool appears when picked; none: wherever its button is at that moment.
    std::optional<engine::Vec2> pickPoint;
    // Where a released tool flies back to; none: the pick point.
    std::optional<engine::Vec2> returnPoint;
    // How long that flight lasts; none: the experiment's return time.
    std::optional<float> returnTime;
    // The sprite follows the finger at touch + offset.
    engine::Vec2 carryOffset;
    // The drop target this tool is tested against; null: the experiment's shared one.
    engine::Sprite* target = nullptr;
    // The node whose box the drop test uses; null: the tool sprite (a companion may serve).
    engine::Node* probe = nullptr;
    // Tools whose buttons BTN_Disble leaves enabled (their guards keep them in turn).
    bool staysEnabled = false;

    // The release path. keepOnRelease: when it says so, a release leaves the tool carried where
    // it is (the next drag goes on with it). onReturn: runs as the flight back starts.
    std::function<bool()> keepOnRelease;
    std::function<void()> onReturn;

    // The experiment's methods for this tool.
    std::function<void()> action, openAnimation, closeAnimation;

    // The stand object or, failing that, the button: what shows the tool on the panel.
    engine::Node* panelNode() const;
};

// A spoken line or sound as a timed part of a sequence.
struct Line {
    const char* file;
    float seconds;
};

class ExperimentLayer : public engine::Layer {
public:
    // z-order on the experiment layer.
    static constexpr int kBenchZ = 0;
    static constexpr int kHintZ = 15;
    static constexpr int kParticleZ = 100;
    // Captions of the spoken lines: over the experiment and its bursts, under the settings popup.
    static constexpr int kCaptionsZ = 650;
    static constexpr int kSettingsZ = 700;
    static constexpr int kConclusionZ = 1000000000;
    // Travel of tool stands and tool buttons (Applyaction, Applyaction_Button).
    static constexpr float kSlideTime = 1.0f;
    // The pop when a tool is picked: three steps of this length.
    static constexpr float kPopStep = 0.1f;
    // A snap onto the target: move and scale together for this long, then hide.
    static constexpr float kSnapTime = 0.2f;
    // A release away from the target: the flight back to the pick point.
    static constexpr float kDefaultReturnTime = 0.2f;
    // Hints: delay before the hand shows, seconds per pass.
    static constexpr float kHintDelay = 0.2f;
    static constexpr int kHintPassTime = 1;
    // The tall-phone profile moves the whole experiment this far right (window points).
    static constexpr float kTallPhoneShift = 44;

    bool init() override;

    // --- the tool panel ------------------------------------------------------------------------
    // The settings panel invisible; every tool menu disabled but those that stay enabled.
    void BTN_Disble();
    void BTN_Enable();
    // 1 s linear move of a menu / a sprite to a design point.
    void Applyaction(engine::Vec2 point, engine::Node* menu);
    void Applyaction_Button(engine::Vec2 point, engine::Node* sprite);
    // Returns every carried tool, whichever finger holds it (a step's success may call it).
    void Reset_Flag();

    // --- completion ----------------------------------------------------------------------------
    // Closes a settings popup left open, hides the settings panel and lays the conclusion popup
    // over the experiment.
    void Take_Photo();
    // The host's promotion popup hidden, the flag cleared, the settings popup closed.
    void closeSettingsPopup();

    // --- touch frame and back key --------------------------------------------------------------
    // Each records the first touch in the layer's space. Began claims a tool picked on this touch
    // for its finger, carries a tool shown by pickLater, and picks a tool without a button by its
    // stand object. Moved carries each tool with its own finger and runs the drop test; ended
    // (and cancelled, so a lost finger cannot leave a tool hanging) returns the tools whose finger
    // lifted. Experiments that react to taps or gestures override these and call them first.
    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override;
    // Closes the settings popup if it is open, else leaves for the level selection at once.
    void keyBackClicked() override;

    // --- for tests and tools -------------------------------------------------------------------
    Playareasetup* bench() const { return bench_; }
    HintAnimation* hint() const { return hint_; }
    ParticleSetup* particles() const { return particles_; }
    SettingPanel* settings() const { return settings_; }
    CaptionStrip* captions() const { return captions_; }
    engine::Sprite* dropTarget() const { return dropTarget_; }
    // Where the shared drop target is now.
    engine::Vec2 targetSpot() const;
    engine::Vec2 touchPoint() const { return touchPoint_; }
    const std::vector<Tool*>& tools() const { return tools_; }
    // The drop target of `tool`: its own, else the shared one.
    engine::Sprite* targetOf(const Tool& tool) const { return tool.target ? tool.target : dropTarget_; }

    // --- hit tests -----------------------------------------------------------------------------
    // The box of a node in window points (world space), whatever its parent.
    static engine::Rect worldBox(const engine::Node* node);
    // The last touch (in window points) inside a node's box / inside a design rectangle.
    bool touchInside(const engine::Node* node) const;
    bool touchInDesignRect(engine::Rect designRect) const;

protected:
    ExperimentLayer() = default;

    // What every experiment's static scene() returns: a new scene around a new layer of class E.
    template <class E>
    static engine::Scene* sceneOf() {
        auto* scene = engine::Scene::create();
        if (E* layer = engine::createAndInit<E>()) scene->addChild(layer);
        return scene;
    }

    // Building, in the common order: base layer, back key and touches, bench, analytics screen
    // name, rising tool stands (hasToolPanel), buildExperiment(), hint, particles, settings
    // panel, startExperiment(), tall-phone shift.
    virtual void buildExperiment() = 0;
    virtual void startExperiment() = 0;
    // The experiment without a tool panel says so; its stands then stay where the bench put them.
    virtual bool hasToolPanel() const { return true; }

    // A tool's sprite met its target while being carried: the experiment's success sequence
    // (usually markPlaced, sounds, a pop burst, snapOntoTarget or objects shown, then the close).
    virtual void toolDropped(Tool& tool) = 0;
    // The drop test, run on every move while the tool is carried. Default: the sprite's bounding
    // box meets the target's.
    virtual bool isOverTarget(const Tool& tool) const;
    // Where the carried tool's sprite goes on a move (window points). Default: the touch point
    // plus the tool's offset; a tool that follows the finger by a rule of its own overrides it.
    virtual engine::Vec2 carriedAt(const Tool& tool) const;

    // --- building blocks for buildExperiment() -------------------------------------------------
    // The tool's button in its own touch-down menu on the bench, waiting below the window at
    // (X, -Y) until raiseTool. The tool joins the panel in the order of these calls, which is
    // the order the drop test visits carried tools.
    // The opening animation may be null: the common one (openTool) then runs.
    template <class E>
    Tool& addTool(Tool& tool, const ToolRow& row, void (E::*action)(),
                  std::type_identity_t<void (E::*)()> openAnimation,
                  std::type_identity_t<void (E::*)()> closeAnimation) {
        E* self = static_cast<E*>(this);
        return addTool(tool, row, [self, action] { (self->*action)(); },
                       openAnimation ? std::function<void()>([self, openAnimation] { (self->*openAnimation)(); })
                                     : std::function<void()>(),
                       [self, closeAnimation] { (self->*closeAnimation)(); });
    }
    Tool& addTool(Tool& tool, const ToolRow& row, std::function<void()> action,
                  std::function<void()> openAnimation, std::function<void()> closeAnimation);
    // A tool without a button: `standObject` (already on a stand) stands for it. A touch-down
    // on it runs `action` (the guard, then pick); while carried it is hidden, and it shows again
    // when the tool comes back or is placed elsewhere. It joins the panel order like addTool.
    template <class E>
    Tool& addStandTool(Tool& tool, const ToolRow& row, engine::Node* standObject, void (E::*action)(),
                       std::type_identity_t<void (E::*)()> closeAnimation) {
        E* self = static_cast<E*>(this);
        return addStandTool(tool, row, standObject, [self, action] { (self->*action)(); },
                            [self, closeAnimation] { (self->*closeAnimation)(); });
    }
    Tool& addStandTool(Tool& tool, const ToolRow& row, engine::Node* standObject, std::function<void()> action,
                       std::function<void()> closeAnimation);
    // One more image button of `tool`, `offset` design units from its main button, in its menu.
    engine::MenuItemImage* addToolButton(Tool& tool, const char* image, engine::Vec2 offset, ScaleSpec scale);
    // The tool's button made again on `parent` at `z`, where its menu stands now; the old one
    // goes. (Its touch order then follows the new parent.)
    void recreateToolButton(Tool& tool, engine::Node* parent, int z);
    // The button (or stand object) rises to its rest position.
    void raiseTool(Tool& tool);
    // Any node waits below the window at (X, -Y) and rises to the design point (X, Y) in 1 s.
    void raise(engine::Node* node, engine::Vec2 rest);
    // The tool stand `index` (0-4) drops below the window and rises back.
    void raiseToolStand(int index);
    // The tool's sprite, parked and visible, at design scale, added to `parent` (the layer when
    // null) at `z`.
    void addToolSprite(Tool& tool, int z, engine::Node* parent = nullptr);
    // A companion carried with `tool`: `image`, parked, at `scale`, added beside the tool sprite.
    engine::Sprite* addCompanion(Tool& tool, const char* image, engine::Vec2 offset, int z,
                                 ScaleSpec scale = ToolScale::Design);
    // A drop target: invisible "hidden.png" at `spot`; the first one made is the shared target.
    engine::Sprite* addDropTarget(engine::Vec2 spot, ScaleSpec scale, int z, engine::Node* parent = nullptr);
    // A sprite at a design point, design scale, added to `parent` (the layer when null) at `z`.
    engine::Sprite* addObject(const char* image, engine::Vec2 spot, int z, engine::Node* parent = nullptr);

    // --- the tool life cycle -------------------------------------------------------------------
    // Pick-up after the experiment's guard passed: pick sound, picked flag, the tool's opening
    // animation, hint hidden, sprite shown at the pick point, pop.
    void pick(Tool& tool);
    // The same, but the tool is only shown: it is carried from the next touch-down on its sprite.
    void pickLater(Tool& tool);
    // The common opening animation: BTN_Disble, this tool's menu hidden.
    void openTool(Tool& tool);
    // Success bookkeeping: picked cleared, placed set, the button parked for good.
    void markPlaced(Tool& tool);
    // The sprite eases onto its target while growing to k x design scale, then hides.
    void snapOntoTarget(Tool& tool, float k);
    // The common start of every close: BTN_Enable, the tool's menu shown, hint hidden.
    void closeTool(Tool& tool);
    // A release of the carried tool away from its target: unless keepOnRelease says otherwise,
    // onReturn, then the flight back to the return point, hide, park, close. Experiments whose
    // return is a sequence of their own override it.
    virtual void returnTool(Tool& tool);
    // Puts the tool sprite (and its companions) at a point of the layer's space.
    void placeCarried(Tool& tool, engine::Vec2 layerPoint);

    // --- drop target and hints -----------------------------------------------------------------
    void moveTarget(engine::Vec2 spot);
    void moveTarget(const Tool& tool, engine::Vec2 spot);  // the tool's own target
    // The hand slides from `from` to the drop target (or to `to`) after `delay`.
    void hintToTarget(engine::Vec2 from, float delay = kHintDelay);
    void hintToTarget(const Tool& tool, engine::Vec2 from, float delay = kHintDelay);  // its own target
    void hintTo(engine::Vec2 from, engine::Vec2 to, float delay = kHintDelay);
    // Passes of every hint: 1000 in most experiments, -1 (practically endless) in some.
    void setHintPasses(int passes) { hintPasses_ = passes; }
    // How long a released tool flies back (0.2 s unless the experiment says otherwise).
    void setReturnTime(float seconds) { returnTime_ = seconds; }

    // --- sounds and timing ---------------------------------------------------------------------
    // Spoken lines one after the other (each lasts its seconds), run on `on` (the layer when
    // null), then `then` if given (Touch_Enable, BTN_Enable after the voices). Stopping that
    // node's actions cuts them.
    void say(std::initializer_list<Line> lines, std::function<void()> then = {}, engine::Node* on = nullptr);
    // One line after a pause.
    void sayAfter(float delay, Line line, engine::Node* on = nullptr);
    // A sound effect now; the id stops it later (a looping pour).
    static unsigned playEffect(const char* file, bool loop = false);
    static void stopEffect(unsigned id);
    // A pop burst at a design point after `delay`.
    void popBurst(engine::Vec2 spot, float delay);
    void popBurstAtTarget(float delay);
    void popBurstAtTarget(const Tool& tool, float delay);  // at the tool's own target
    // delay, show, then `then` (if any): how placed objects appear.
    static engine::FiniteTimeAction* showAfter(float delay, std::function<void()> then = {});

    // --- completion ----------------------------------------------------------------------------
    // The end of every completion method: touches off, the completion burst at the top centre
    // after `burstDelay`, Take_Photo once after `photoDelay`.
    void completeExperiment(float burstDelay, float photoDelay);

    engine::Size winSize_;
    engine::Vec2 touchPoint_;
    Playareasetup* bench_ = nullptr;
    HintAnimation* hint_ = nullptr;
    ParticleSetup* particles_ = nullptr;
    SettingPanel* settings_ = nullptr;
    CaptionStrip* captions_ = nullptr;
    engine::Sprite* dropTarget_ = nullptr;

    // The touch frame: the first touch of the set, in the layer's space, as the touch point.
    // Experiments that override the touch handlers call it (or the skeleton's handler) first.
    void recordTouch(const std::vector<engine::Touch*>& touches);
    // Window points in the layer's space of where the tool is picked / returns to.
    engine::Vec2 pickPointOf(const Tool& tool) const;
    engine::Vec2 returnPointOf(const Tool& tool) const;

    // The returns of touches ended / cancelled: each carried tool whose finger is in the set.
    void releaseCarried(const std::vector<engine::Touch*>& touches);

private:
    // The touch of `tool`'s finger in this set, or null.
    static const engine::Touch* carrierTouch(const Tool& tool, const std::vector<engine::Touch*>& touches);
    Tool& registerTool(Tool& tool, const ToolRow& row, std::function<void()> action,
                       std::function<void()> openAnimation, std::function<void()> closeAnimation);
    void makeToolMenu(Tool& tool, engine::Node* parent, int z, engine::Vec2 at);
    // Layer space <-> a node's parent space.
    engine::Vec2 toLayer(const engine::Node* node) const;
    void putAt(engine::Node* node, engine::Vec2 layerPoint) const;

    std::vector<Tool*> tools_;  // panel order
    int beganTouchId_ = -1;     // the touch-down being served while a stand object is picked
    int hintPasses_ = 1000;
    float returnTime_ = kDefaultReturnTime;
};
