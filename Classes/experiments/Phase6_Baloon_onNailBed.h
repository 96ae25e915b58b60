#pragma once
// Level 6, a balloon on a bed of nails: the child lays a bed of nails and a single nail on the
// bench and puts an inflated balloon on the bed, rolls it across the bed (it does not burst),
// lifts it, carries it over the single nail and presses it: there it bursts.
//
// Three tools, each waiting for the one before it. Once the balloon lies on the bed it is no
// longer a tool: the balloon state drives the roll, the lift, the carry and the press, and the
// balloon follows only while the finger is on it. Placed tools stay where they landed; one drop
// target serves every step and moves on relative to where it stands. The layer's touches are off
// while the opening voices and several later lines play; Touch_Enable brings them back.
#include <string>

#include "Classes/lab/ExperimentLayer.h"

class Phase6_Baloon_onNailBed : public ExperimentLayer {
public:
    using Self = Phase6_Baloon_onNailBed;

    // What the balloon waits for once it lies on the bed.
    enum BalloonState {
        kToRoll = 0,     // rolled across the bed to its far end
        kToLift = 1,     // a tap on it lifts it
        kToCarry = 2,    // dragged onto the single nail
        kToPress = 3,    // a tap on it presses it onto the nail
    };

    static engine::Scene* scene();
    static Phase6_Baloon_onNailBed* create();
    std::string typeName() const override { return "Phase6_Baloon_onNailBed"; }

    // Tool buttons' tap callbacks: the guard, then the pick-up.
    void nailGroupAction();
    void nailSingleAction();
    void balloonAction();
    // Opening animations: buttons disabled, gear hidden, this tool's button hidden.
    void nailGroup_Open_Animation();
    void nailSingle_Open_Animation();
    void ballon_Open_Animation();
    // Closing animations, after a placement (next step) or a return (the same hint again).
    void NailGroup_Close_Animation();
    void NailSingle_Close_Animation();
    void Balloon_Close_Animation();

    // The layer's touches back on, whatever turned them off.
    void Touch_Enable();
    // The completion burst, then the photo.
    void Fullscreen_Partical();

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;

    // The tools in step order (tests, tools).
    Tool nailGroup, nailSingle, balloon;
    int balloonState() const { return balloonState_; }

protected:
    friend struct engine::CreateAccess;
    Phase6_Baloon_onNailBed() = default;

    void buildExperiment() override;
    void startExperiment() override;
    void toolDropped(Tool& tool) override;

private:
    // Touch-down on the balloon: in state kToLift it rises, in state kToPress it bursts.
    void liftBalloon();
    void pressBalloon();
    // A move with the finger on the balloon: carried to the single nail / rolled across the bed.
    void carryToSingleNail();
    void rollBalloon();
    void endRoll();

    int balloonState_ = kToRoll;
};
