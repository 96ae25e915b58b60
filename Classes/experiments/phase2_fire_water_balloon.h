#pragma once
// Level 10, a balloon over a flame, with and without water: the child blows up a balloon with
// the air pump, ties it, puts a candle on the bench and lights it, and holds the balloon over the
// flame: it bursts and the flame goes out. Then a second balloon, filled with water from a jug,
// pumped up, tied and held over the relit candle: it does not burst.
//
// A step counter (0-10) leads the way; each tool has its own drop target. The pump handle is a
// tap area, and at steps 3 and 9 any drag holds the balloon over the flame without a pick-up.
#include <string>

#include "Classes/lab/ExperimentLayer.h"

class phase2_fire_water_balloon : public ExperimentLayer {
public:
    using Self = phase2_fire_water_balloon;

    static engine::Scene* scene();
    static phase2_fire_water_balloon* create();
    std::string typeName() const override { return "phase2_fire_water_balloon"; }

    // Tool buttons' tap callbacks: the guard, then the pick-up.
    void btnBaloonAction();
    void airpumpAction();
    void btnRubberBandAction();
    void btnCandleAction();
    void btnLighterAction();
    void btnWaterJugAction();
    // Closing animations, after a placement (next step) or a return (the same hint again).
    void btnBaloon_Close_Animation();
    void airpump_Close_Animation();
    void btnRubberBand_Close_Animation();
    void btnCandle_Close_Animation();
    void btnLighter_Close_Animation();
    void btnWaterJug_Close_Animation();

    // After each pumping: the second stand rises again with the rubber band.
    void RubberBand_Button_Show();
    // The lighter has lit the candle on the bench.
    void btnLighterCompletedAction();
    // The jug has poured: the water balloon waits to be carried onto the pump.
    void btnWaterJugCompletedAction();
    // The balloon over the flame: the air balloon bursts (step 4), the water balloon does not (10).
    void Balloon_Blast();
    void Game_Complete();

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;

    // The tools, the state and the bench objects (tests, tools).
    Tool balloon, airPump, rubberBand, candle, lighter, waterJug;
    int step() const { return step_; }
    bool lighterLocked() const { return lighterLocked_; }
    bool waterJugLocked() const { return waterJugLocked_; }
    engine::Sprite* airBlower() const { return airBlower_; }
    engine::Sprite* airPipe() const { return airPipe_; }
    engine::Sprite* benchCandle() const { return benchCandle_; }
    engine::Sprite* candleFlame() const { return candleFlame_; }
    engine::Sprite* jugWater() const { return jugWater_; }
    engine::Sprite* lighterFlame() const { return lighterFlame_; }

protected:
    friend struct engine::CreateAccess;
    phase2_fire_water_balloon() = default;

    void buildExperiment() override;
    void startExperiment() override;
    void toolDropped(Tool& tool) override;
    bool isOverTarget(const Tool& tool) const override;

private:
    // The bench decorations: blower and pipe in a layer scaled 0.7, candle and jug water.
    void PlayArea_Create();
    // The successes, one per tool.
    void balloonPlaced();
    void airPumpPlaced();
    void rubberBandPlaced();
    void candlePlaced();
    void candleLit();
    void waterPoured();
    // Touches: a tap on the pump handle (steps 1 and 7), a drag over the flame (steps 3 and 9).
    void pump();
    void holdOverFlame();

    int step_ = 0;
    bool lighterLocked_ = true;
    bool waterJugLocked_ = true;
    // The rubber band has tied the balloon of this pumping (its placed flag stays set for good).
    bool rubberBandTied_ = false;

    engine::Sprite* airBlower_ = nullptr;
    engine::Sprite* airPipe_ = nullptr;
    engine::Sprite* benchCandle_ = nullptr;
    engine::Sprite* candleFlame_ = nullptr;
    engine::Sprite* jugWater_ = nullptr;
    engine::Sprite* lighterFlame_ = nullptr;
};
