#pragma once
// Level 5, the balloon that flies: the child takes an empty bottle, pours in baking soda, caustic
// soda and aluminium powder, adds water, fits a balloon and shakes the bottle until the balloon
// is full, then ties it with a rubber band. The balloon flies up; the child brings it down twice
// to where the hand shows, and after the second time it rises once more.
//
// No step counter: each tool waits for an earlier tool's placed flag. Every tool has a drop
// target of its own that never moves. The bottle and what is poured into it live in the
// apparatus layer; the shake is the one shared with level 3; the flight is this level's own.
#include <string>

#include "Classes/lab/ExperimentLayer.h"
#include "Classes/lab/ShakePhase.h"

class phase5_Flying_balloon : public ExperimentLayer {
public:
    using Self = phase5_Flying_balloon;

    // Where the flight stands.
    enum FlightState {
        kGrounded = 0,       // the rubber band is not tied yet
        kFloating = 1,
        kHeld = 2,
        kFirstDropDone = 3,  // rising after the first bring-down
        kFloatingAgain = 4,
        kHeldAgain = 5,
        kFinished = 6,       // rising after the second bring-down
    };

    static engine::Scene* scene();
    static phase5_Flying_balloon* create();
    std::string typeName() const override { return "phase5_Flying_balloon"; }

    // Tool buttons' tap callbacks: the guard, then the pick-up.
    void btnBottelAction();
    void btnPowderAction();
    void btnCausticSodaAction();
    void btnFilledBottelAction();
    void btnWaterJugAction();
    void btnBaloonAction();
    void btnRubberBandAction();
    // Opening animations: buttons disabled, gear hidden, this tool's button hidden.
    void btnBottel_Open_Animation();
    void btnPowder_Open_Animation();
    void btnCausticSoda_Open_Animation();
    void btnFilledBottel_Open_Animation();
    void btnWaterJug_Open_Animation();
    void btnBaloon_Open_Animation();
    void btnRubberBand_Open_Animation();
    // Closing animations, after a placement (the next step) or a return (the same hint again).
    void btnBottel_Close_Animation();
    void btnPowder_Close_Animation();
    void btnCausticSoda_Close_Animation();
    void btnFilledBottel_Close_Animation();
    void btnWaterJug_Close_Animation();
    void btnBaloon_Close_Animation();
    void btnRubberBand_Close_Animation();
    // The ends of the four pours.
    void btnPowderCompletedAction();
    void btnCausticSodaCompletedAction();
    void btnFilledBottelCompletedAction();
    void btnWaterJugCompletedAction();
    // The looping pour sounds.
    void Powder_Sound_Start();
    void Bottel_Sound_Start();
    void btnWaterJug_Sound_Start();
    // The end of the shake, the end of the first rise, the caustic soda button moved onto the
    // layer, the apparatus built.
    void Baloon_Animation_Stop();
    void Baloon_Move_Action();
    void Set_Order();
    void PlayArea_Create();
    void Game_Complete();

    // Also asks for Set_Order once while the caustic soda is not placed.
    void Applyaction(engine::Vec2 point, engine::Node* menu);

    // The tools in step order, and what the steps move and show (tests, tools).
    Tool btnBottel, btnPowder, btnCausticSoda, btnFilledBottel, btnWaterJug, btnBaloon, btnRubberBand;
    engine::Layer* apparatus() const { return apparatus_; }
    engine::Sprite* bottle() const { return bottle_; }
    engine::Sprite* liquid() const { return liquid_; }
    engine::Sprite* balloon() const { return balloon_; }
    engine::Sprite* sodaCup() const { return sodaCup_; }
    engine::Sprite* causticAtBottle() const { return causticAtBottle_; }
    engine::Sprite* sodaStream() const { return sodaStream_; }
    engine::Sprite* waterStream() const { return waterStream_; }
    engine::Sprite* aluminiumStream() const { return aluminiumStream_; }
    engine::Sprite* sodaLayer() const { return sodaLayer_; }
    engine::Sprite* causticLayer() const { return causticLayer_; }
    engine::Sprite* aluminiumLayer() const { return aluminiumLayer_; }
    engine::Sprite* flyingBalloon() const { return flyingBalloon_; }
    const ShakePhase& shake() const { return shake_; }
    int flightState() const { return flight_; }

protected:
    friend struct engine::CreateAccess;
    phase5_Flying_balloon() = default;

    void buildExperiment() override;
    void startExperiment() override;
    void toolDropped(Tool& tool) override;

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override;

private:
    // The seven drops.
    void bottlePlaced();
    void sodaPoured();
    void causticPoured();
    void aluminiumPoured();
    void waterPoured();
    void balloonFitted();
    void bandTied();
    // The eighth inflation stage: back to the middle, two pulses, then the rubber band.
    void balloonFull();
    // The balloon grabbed, carried and dropped in the flight phase.
    void flightBegan();
    void flightMoved();
    void flightLetGo();
    void riseFrom(engine::Vec2 spot, std::function<void()> then);
    engine::FiniteTimeAction* powderStream(const char* format, void (Self::*soundStart)(), float pouring,
                                           void (Self::*ended)());
    void pourEnded(Tool& tool, unsigned effect, engine::Vec2 burst, engine::Sprite* atBottle, Line next,
                   const Tool& nextTool);
    // The retry hint from a tool's own button to its own target.
    void retryHint(const Tool& tool, float fromY);
    // Spoken lines never talk over one another: a line due while the one before is still
    // being spoken starts when that one ends. `cut` ends the line after its seconds (a sound
    // action); otherwise the seconds only say how long it speaks.
    void speak(Line line, float delay = 0, bool cut = false);

    ShakePhase shake_;
    engine::Layer* apparatus_ = nullptr;
    engine::Sprite* sodaCup_ = nullptr;
    engine::Sprite* sodaStream_ = nullptr;
    engine::Sprite* waterStream_ = nullptr;
    engine::Sprite* causticAtBottle_ = nullptr;
    engine::Sprite* aluminiumStream_ = nullptr;
    engine::Sprite* sodaLayer_ = nullptr;
    engine::Sprite* causticLayer_ = nullptr;
    engine::Sprite* aluminiumLayer_ = nullptr;
    engine::Sprite* liquid_ = nullptr;
    engine::Sprite* bottle_ = nullptr;
    engine::Sprite* balloon_ = nullptr;
    engine::Sprite* flyingBalloon_ = nullptr;
    unsigned sodaEffect_ = 0, aluminiumEffect_ = 0, waterEffect_ = 0;
    int flight_ = kGrounded;
    double voiceFreeAt_ = 0;  // game time at which the last line started has been spoken
};
