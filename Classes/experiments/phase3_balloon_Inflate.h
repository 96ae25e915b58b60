#pragma once
// Level 3, baking soda and vinegar: the child stands an empty bottle on the bench, pours vinegar
// into it, adds baking soda, fits a balloon over the neck and shakes the bottle. Each counted
// shake takes the balloon one stage further through its seven sizes; the eighth stage completes
// the experiment.
//
// No step counter: each tool button answers only once the tool before it is placed. Every tool
// has a drop target of its own that never moves. The bottle, the liquid, the pour streams, the
// foam, the balloon and the shake arrows live in one container layer (the apparatus).
#include <optional>
#include <string>

#include "Classes/lab/ExperimentLayer.h"
#include "Classes/lab/ShakePhase.h"
#include "engine/nodes/ProgressBar.h"

class phase3_balloon_Inflate : public ExperimentLayer {
public:
    using Self = phase3_balloon_Inflate;

    static engine::Scene* scene();
    static phase3_balloon_Inflate* create();
    std::string typeName() const override { return "phase3_balloon_Inflate"; }

    // Tool buttons' tap callbacks: the guard, then the pick-up.
    void btnBottelAction();
    void btnFilledBottelAction();
    void btnPowderAction();
    void btnBaloonAction();
    // Opening animations: buttons disabled, gear hidden, this tool's button hidden.
    void btnBottel_Open_Animation();
    void btnFilledBottel_Open_Animation();
    void btnPowder_Open_Animation();
    void btnBaloon_Open_Animation();
    // Closing animations, after a placement or a return.
    void btnBottel_Close_Animation();
    void btnFilledBottel_Close_Animation();
    void btnPowder_Close_Animation();
    void btnBaloon_Close_Animation();
    // The ends of the two pours.
    void btnFilledBottelCompletedAction();
    void btnPowderCompletedAction();
    // The looping pour sounds, kept by id so that the pours' ends can stop them.
    void Bottel_Sound_Start();
    void Powder_Sound_Start();
    // The apparatus layer and everything in it.
    void PlayArea_Create();
    void Game_Complete();

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override;

    // The tools in step order, and what the steps change (tests, tools).
    Tool btnBottel, btnFilledBottel, btnPowder, btnBaloon;
    const ShakePhase& shake() const { return shake_; }
    engine::Layer* apparatus() const { return apparatus_; }
    engine::Sprite* sodaCup() const { return sodaCup_; }
    engine::Sprite* sodaStream() const { return sodaStream_; }
    engine::Sprite* upperBubbling() const { return upperBubbling_; }
    engine::Sprite* lowerBubbling() const { return lowerBubbling_; }
    engine::Sprite* vinegarStream() const { return vinegarStream_; }
    engine::ProgressBar* liquidBar() const { return liquidBar_; }
    engine::Sprite* bottle() const { return bottle_; }
    engine::Sprite* balloon() const { return balloon_; }

protected:
    friend struct engine::CreateAccess;
    phase3_balloon_Inflate() = default;

    void buildExperiment() override;
    void startExperiment() override;
    void toolDropped(Tool& tool) override;

private:
    void placeBottle();
    void pourVinegar();
    void pourSoda();
    void fitBalloon();
    // The eighth stage: the bottle glides back with the full balloon, then the completion.
    void balloonFull();
    void endPour(Tool& tool, unsigned pourSound, const char* nextLine, const Tool& next);
    // The hint from a tool's button (at design height `y` when given) to its target.
    void hintFromButton(const Tool& tool, std::optional<float> y = {}, float delay = kHintDelay);

    engine::Layer* apparatus_ = nullptr;
    engine::Sprite* sodaCup_ = nullptr;
    engine::Sprite* sodaStream_ = nullptr;
    engine::Sprite* upperBubbling_ = nullptr;
    engine::Sprite* lowerBubbling_ = nullptr;
    engine::Sprite* vinegarStream_ = nullptr;
    engine::ProgressBar* liquidBar_ = nullptr;
    engine::Sprite* bottle_ = nullptr;
    engine::Sprite* balloon_ = nullptr;
    ShakePhase shake_;
    unsigned pourEffect_ = 0;
    unsigned sodaEffect_ = 0;
};
