#pragma once
// Level 8, a balloon in a bottle: the child puts an empty bottle on the bench, puts a balloon
// into it, pulls the balloon's rim over the bottle's mouth with a downward swipe, attaches the
// air pump and pumps (the trapped air keeps the balloon small), drills a hole in the bottle and
// pumps again: now the balloon fills the bottle.
//
// The bottle, the balloon and the swipe go by flags; from the pump on a step counter says what
// comes next (1 pipe tap, 2 first pumping, 3 drill, 4 drill tap, 5 drilling, 6 pipe tap,
// 7 final inflation).
#include <string>

#include "Classes/lab/ExperimentLayer.h"

class phase1_balloon_inBottle : public ExperimentLayer {
public:
    using Self = phase1_balloon_inBottle;

    static engine::Scene* scene();
    static phase1_balloon_inBottle* create();
    std::string typeName() const override { return "phase1_balloon_inBottle"; }

    // Tool buttons' tap callbacks: the guard, then the pick-up.
    void bottleAction();
    void balloonAction();
    void airpumpAction();
    void drillAction();
    // Closing animations, after a placement (next step) or a return (the same hint again).
    void bottle_Close_Animation();
    void balloon_Close_Animation();
    void airpump_Close_Animation();
    void drill_Close_Animation();
    // The rim swipe is waited for from now on.
    void Start_Move_Tag();
    // The end of a pumping or of the drilling: the next step's voice and hint.
    void Show_Drill_Indication();
    // The balloon has filled the bottle.
    void Game_Complete();

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;

    // The tools, and the objects the steps change (tests, tools).
    Tool bottle, balloon, airpump, drill;
    int step() const { return step_; }
    bool swipeArmed() const { return swipeArmed_; }
    engine::Sprite* bottleBack() const { return bottleBack_; }
    engine::Sprite* bottleFront() const { return bottleFront_; }
    // The balloon in the bottle; after the completion, the big bottle that took its place.
    engine::Sprite* balloonInBottle() const { return balloonInBottle_; }
    engine::Sprite* balloonRim() const { return balloonRim_; }
    engine::Sprite* hole() const { return hole_; }
    engine::Sprite* airStream() const { return airStream_; }
    engine::Sprite* airBlower() const { return airBlower_; }
    engine::Sprite* airPipe() const { return airPipe_; }

protected:
    friend struct engine::CreateAccess;
    phase1_balloon_inBottle() = default;

    void buildExperiment() override;
    void startExperiment() override;
    void toolDropped(Tool& tool) override;
    // The drill lands by the finger in a rectangle; the others by their boxes.
    bool isOverTarget(const Tool& tool) const override;
    // The drill follows the finger sideways everywhere but stops rising high up.
    engine::Vec2 carriedAt(const Tool& tool) const override;

private:
    void placeDrill();
    void pullRimOverMouth();
    void startDrilling();
    void pump();

    int step_ = 0;
    bool swipeArmed_ = false;
    // The swipe's touch began inside the drop target's box while the swipe was waited for.
    bool swipeStarted_ = false;
    float swipeStartY_ = 0, swipeCurrentY_ = 0;  // window points, the layer's space

    engine::Sprite* bottleBack_ = nullptr;
    engine::Sprite* balloonInBottle_ = nullptr;
    engine::Sprite* balloonRim_ = nullptr;
    engine::Sprite* bottleFront_ = nullptr;
    engine::Sprite* hole_ = nullptr;
    engine::Sprite* airStream_ = nullptr;
    engine::Sprite* airBlower_ = nullptr;
    engine::Sprite* airPipe_ = nullptr;
};
