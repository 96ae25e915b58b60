#pragma once
// Level 1, the balloon blaster: the child builds a chain-reaction machine on the bench (four
// pipes as an incline, a ball resting in the big pipe, a glass on a pulley roller, a see-saw with
// a screw, a balloon on a thread) and throws a second ball into the top of the run. The ball
// rolls down, the roller turns, the big pipe tips its ball onto the see-saw, and the screw pops
// the balloon.
//
// No step counter: each tool's guard is the placed flag of the tool before it. One drop target
// serves every step and moves on as each tool lands.
#include <string>

#include "Classes/lab/ExperimentLayer.h"
#include "engine/actions/Animate.h"
#include "engine/core/Ref.h"

class phase8_balloon_blaster : public ExperimentLayer {
public:
    using Self = phase8_balloon_blaster;

    static engine::Scene* scene();
    static phase8_balloon_blaster* create();
    std::string typeName() const override { return "phase8_balloon_blaster"; }

    // Tool buttons' tap callbacks: the guard, then the pick-up.
    void pipe1Action();
    void pipe2Action();
    void pipe3Action();
    void pipe4Action();
    void ballAction();
    void glass1Action();
    void glass2Action();
    void balloonAction();
    void ball2Action();
    // Opening animations: buttons disabled, gear hidden, this tool's button hidden.
    void pipe1_Open_Animation();
    void pipe2_Open_Animation();
    void pipe3_Open_Animation();
    void pipe4_Open_Animation();
    void ball_Open_Animation();
    void glass1_Open_Animation();
    void glass2_Open_Animation();
    void balloon_Open_Animation();
    void ball2_Open_Animation();
    // Closing animations, after a placement (next step) or a return (the same hint again).
    void pipe1_Close_Animation();
    void pipe2_Close_Animation();
    void pipe3_Close_Animation();
    void pipe4_Close_Animation();
    void ball_Close_Animation();
    void glass1_Close_Animation();
    void glass2_Close_Animation();
    void balloon_Close_Animation();
    void ball2_Close_Animation();
    // The balloon pops.
    void Game_Complete();

    // The tools in step order, and the objects the chain reaction moves (tests, tools).
    Tool pipe1, pipe2, pipe3, pipe4, ball, glass1, glass2, balloon, ball2;
    engine::Sprite* glassRoller() const { return glassRoller_; }
    engine::Sprite* balloonOnThread() const { return balloonOnThread_; }
    engine::Sprite* rollingBall() const { return rollingBall_; }
    engine::Sprite* landedBall() const { return landedBall_; }
    engine::Layer* bigPipeGroup() const { return bigPipeGroup_; }
    engine::Layer* seeSawGroup() const { return seeSawGroup_; }

protected:
    friend struct engine::CreateAccess;
    phase8_balloon_blaster() = default;

    void buildExperiment() override;
    void startExperiment() override;
    void toolDropped(Tool& tool) override;

private:
    // Steps 1-4 and 6-8: the tool lands and its objects appear; `main` then closes the step.
    void place(Tool& tool, engine::Sprite* main, engine::Sprite* second);
    void placeBall();
    void startChainReaction();

    engine::Sprite* firstPipeHole_ = nullptr;
    engine::Sprite* firstPipe_ = nullptr;
    engine::Sprite* secondPipeHole_ = nullptr;
    engine::Sprite* secondPipe_ = nullptr;
    engine::Sprite* thirdPipeHole_ = nullptr;
    engine::Sprite* thirdPipe_ = nullptr;
    engine::Layer* bigPipeGroup_ = nullptr;
    engine::Sprite* rollingBall_ = nullptr;
    engine::Sprite* bigPipeHole_ = nullptr;
    engine::Sprite* bigPipe_ = nullptr;
    engine::Sprite* glassRoller_ = nullptr;
    engine::Layer* seeSawGroup_ = nullptr;
    engine::Sprite* screw_ = nullptr;
    engine::Sprite* landedBall_ = nullptr;
    engine::Sprite* seeSawPlank_ = nullptr;
    engine::Sprite* balloonOnThread_ = nullptr;
    // The roller's turn, made with the scene so that its frames are decoded before the run.
    engine::RefPtr<engine::Animate> rollerTurn_;
};
