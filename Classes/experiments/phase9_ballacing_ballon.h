#pragma once
// Level 9, balancing balloons on a scale: air has weight. The child sets up a stand, lays a
// measuring scale across it, hangs an inflated balloon on each end and cuts one balloon with the
// scissors: the cut balloon loses its air and the scale tips towards the balloon still full.
//
// Five tools in a fixed order; each tool button is switched on by the previous step's closing
// method. A drop needs the finger (not the tool) inside an invisible half-size guide of the placed
// object; placed objects are sprites of their own that settle with a short move and the pop.
// The settings gear stays while a tool is carried.
#include <string>

#include "Classes/lab/ExperimentLayer.h"
#include "engine/nodes/Layer.h"

class phase9_ballacing_ballon : public ExperimentLayer {
public:
    using Self = phase9_ballacing_ballon;

    static engine::Scene* scene();
    static phase9_ballacing_ballon* create();
    std::string typeName() const override { return "phase9_ballacing_ballon"; }

    // Tap callbacks: no guard of their own, the buttons are switched on in turn.
    void method_stand_step1();
    void method_ruler_step2();
    void method_ballon_left_step3();
    void method_ballon_right_step4();
    void method_scissor_step5();
    // Closing methods: the next step after a drop, the same hint after a return.
    void method_stand_completed_step1();
    void method_ruler_scale_completed_step2();
    void method_ballon_left_step_completed_step3();
    void method_ballon_right_step_completed_step4();
    void method_scissor_completd_step5();
    // The cut: the balloon loses its air and the scale tips.
    void method_ballon_blast_last_step();
    // The completion method.
    void method_method_completed();
    // Left empty: the particles' sound is played elsewhere.
    void set_partilce_sound() {}
    // 1.0 s linear moves of a sprite / a menu to a design point.
    void Applyaction(engine::Vec2 point, engine::Node* sprite) { Applyaction_Button(point, sprite); }
    void Applyaction_menu(engine::Vec2 point, engine::Node* menu) { ExperimentLayer::Applyaction(point, menu); }

    Tool stand, ruler, balloonLeft, balloonRight, scissors;

    // For tests and tools.
    engine::Sprite* guideOf(const Tool& tool) const;
    engine::Sprite* placedOf(const Tool& tool) const;
    engine::Layer* balanceGroup() const { return balance_; }
    engine::Sprite* middleThread() const { return middleThread_; }
    engine::Sprite* scissorsAtWork() const { return scissorsAtWork_; }
    HintAnimation* hintLayer() const { return ExperimentLayer::hint(); }

protected:
    friend struct engine::CreateAccess;
    phase9_ballacing_ballon() = default;

    void buildExperiment() override;
    void startExperiment() override;
    bool isOverTarget(const Tool& tool) const override;
    void toolDropped(Tool& tool) override;
    // Every move while a tool is carried puts the hint away.
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;

private:
    // What every pick does: the pick sound, the picked flag, the button hidden, the sprite at its
    // pick-up point on top of the bench's objects, the pop.
    void pickUp(Tool& tool);
    // After a return: the button back, the sprite parked, the hint for the same tool again.
    void retry(Tool& tool, engine::Vec2 hintFrom, engine::Vec2 hintTo);
    void hint(engine::Vec2 from, engine::Vec2 to);

    engine::Sprite *standGuide_ = nullptr, *rulerGuide_ = nullptr, *balloonLeftGuide_ = nullptr,
                   *balloonRightGuide_ = nullptr;
    engine::Sprite* placedStand_ = nullptr;
    engine::Layer* balance_ = nullptr;
    engine::Sprite *placedRuler_ = nullptr, *leftThread_ = nullptr, *rightThread_ = nullptr,
                   *middleThread_ = nullptr, *placedBalloonLeft_ = nullptr, *placedBalloonRight_ = nullptr;
    engine::Sprite* scissorsAtWork_ = nullptr;
};
