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

class HintAnimation;
class MenuTouchDown;
class ParticleSetup;
class Playareasetup;
class SettingPanel;

namespace engine {
class FiniteTimeAction;
}

// The two scales a tool's button and sprite are shown at.
enum class ToolScale {
    Design,  // (sx, sy)
    Mean,    // (sx + sy) / 2 on both axes
};

// One row of an experiment's tools table.
struct ToolRow {
    const char* buttonImage;   // normal and selected image of the tool button
    engine::Vec2 rest;         // where the button stands on the panel
    ToolScale buttonScale;     // of the button item
    const char* carriedImage;  // the tool sprite
    ToolScale carriedScale;    // the scale the pop ends at
    const char* pickSound;     // played when the tool is picked up
};

// One tool while the experiment runs.
struct Tool {
    const ToolRow* row = nullptr;  // its line in the tools table
    engine::MenuItemImage* button = nullptr;
    MenuTouchDown* menu = nullptr;  // a child of the bench
    engine::Sprite* sprite = nullptr;
    bool picked = false;  // being dragged
    bool placed = false;  // reached its target; its button is parked for good

    // Where the tool appears when picked and flies back to when released; none: wherever its
    // button is at that moment.
    std::optional<engine::Vec2> pickPoint;
    // The sprite follows the finger at touch + offset.
    engine::Vec2 carryOffset;
    // The drop target this tool is tested against; null: the experiment's shared one.
    engine::Sprite* target = nullptr;
    // Tools whose buttons BTN_Disble leaves enabled (their guards keep them in turn).
    bool staysEnabled = false;

    // The experiment's methods for this tool.
    std::function<void()> action, openAnimation, closeAnimation;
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
    // Returns every carried tool; the touches-ended handler calls it.
    void Reset_Flag();

    // --- completion ----------------------------------------------------------------------------
    // Hides the settings panel and lays the conclusion popup over the experiment.
    void Take_Photo();

    // --- touch frame and back key --------------------------------------------------------------
    // Each records the first touch in the layer's space. Moved carries the tool and runs the drop
    // test; ended (and cancelled, so a lost finger cannot leave a tool hanging) returns it.
    // Experiments that react to taps or gestures override these and call them first.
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
    engine::Sprite* dropTarget() const { return dropTarget_; }
    // Where the shared drop target is now.
    engine::Vec2 targetSpot() const;
    engine::Vec2 touchPoint() const { return touchPoint_; }
    const std::vector<Tool*>& tools() const { return tools_; }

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
    // The button rises to its rest position.
    void raiseTool(Tool& tool);
    // The tool stand `index` (0-4) drops below the window and rises back.
    void raiseToolStand(int index);
    // The tool's sprite, parked and visible, at design scale, added at `z`.
    void addToolSprite(Tool& tool, int z);
    // The shared drop target: invisible "hidden.png" at `spot`.
    engine::Sprite* addDropTarget(engine::Vec2 spot, ToolScale scale, int z);
    // A sprite at a design point, design scale, added to `parent` (the layer when null) at `z`.
    engine::Sprite* addObject(const char* image, engine::Vec2 spot, int z, engine::Node* parent = nullptr);

    // --- the tool life cycle -------------------------------------------------------------------
    // Pick-up after the experiment's guard passed: pick sound, picked flag, the tool's opening
    // animation, hint hidden, sprite shown at the pick point, pop.
    void pick(Tool& tool);
    // The common opening animation: BTN_Disble, this tool's menu hidden.
    void openTool(Tool& tool);
    // Success bookkeeping: picked cleared, placed set, the button parked for good.
    void markPlaced(Tool& tool);
    // The sprite eases onto its target while growing to k x design scale, then hides.
    void snapOntoTarget(Tool& tool, float k);
    // The common start of every close: BTN_Enable, the tool's menu shown, hint hidden.
    void closeTool(Tool& tool);

    // --- drop target and hints -----------------------------------------------------------------
    void moveTarget(engine::Vec2 spot);
    // The hand slides from `from` to the drop target (or to `to`) after `delay`.
    void hintToTarget(engine::Vec2 from, float delay = kHintDelay);
    void hintTo(engine::Vec2 from, engine::Vec2 to, float delay = kHintDelay);
    // Passes of every hint: 1000 in most experiments, -1 (practically endless) in some.
    void setHintPasses(int passes) { hintPasses_ = passes; }
    // How long a released tool flies back (0.2 s unless the experiment says otherwise).
    void setReturnTime(float seconds) { returnTime_ = seconds; }

    // --- sounds and timing ---------------------------------------------------------------------
    // Spoken lines one after the other, run on the layer (each lasts its seconds).
    void say(std::initializer_list<Line> lines);
    // One line after a pause.
    void sayAfter(float delay, Line line);
    static void playEffect(const char* file);
    // A pop burst at a design point after `delay`.
    void popBurst(engine::Vec2 spot, float delay);
    void popBurstAtTarget(float delay);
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
    engine::Sprite* dropTarget_ = nullptr;

private:
    void recordTouch(const std::vector<engine::Touch*>& touches);
    void returnTool(Tool& tool);
    engine::Vec2 pickPointOf(const Tool& tool) const;  // window points
    static float restScaleX(ToolScale s);
    static float restScaleY(ToolScale s);

    std::vector<Tool*> tools_;  // panel order
    int hintPasses_ = 1000;
    float returnTime_ = kDefaultReturnTime;
};
