#pragma once
// Level 4, a bottle balloon in hot and cold water: the child sets a bowl of hot and a bowl of
// cold water on the bench, stands an empty bottle on the table, lifts it into the cold water,
// fits a balloon on it, moves the bottle about in the cold water, carries it to the hot water
// and moves it about there: the air in the bottle warms and the balloon inflates in four stages.
//
// The four panel tools (two bowls, the bottle, the balloon) follow the skeleton's life cycle; a
// bowl is shown on the panel by three images and the bottle by two. After the balloon the panel
// is done with: the bottle is lifted by a touch anywhere and two stirring phases count the
// finger's strokes. Every object, carried sprites included, lives on the lab bench.
#include <functional>
#include <optional>
#include <string>

#include "Classes/lab/ExperimentLayer.h"

class phase4_ballon_in_hotcold_water : public ExperimentLayer {
public:
    using Self = phase4_ballon_in_hotcold_water;

    // The finger's strokes in the two stirring phases.
    static constexpr float kColdStirMinX = 675, kColdStirMaxX = 820;  // the bottle follows between
    static constexpr float kColdStroke = 100;  // a counted move is this far from the touch's start
    static constexpr int kColdStrokes = 8;
    static constexpr float kHotStirMinX = 270, kHotStirMaxX = 435;
    static constexpr float kHotStroke = 110;  // from the last counted point
    static constexpr int kLastBalloonStage = 7;  // the stage number above it finishes

    static engine::Scene* scene();
    static phase4_ballon_in_hotcold_water* create();
    std::string typeName() const override { return "phase4_ballon_in_hotcold_water"; }

    // Tap callbacks of the tool buttons.
    void method_hot_water_bowl();
    void method_cold_water_bowl();
    void method_bottle();
    void method_ballon();
    // Closing methods: the next step after a placement, the same hint again after a return.
    void hot_water_close_animation();
    void cold_water_close_animation();
    void bottle_close_animation();
    void bottle_in_cold_water_close_animation();
    void method_ballon_close_animation();
    // The phases after the panel.
    void method_bottle_move_in_cold_water();
    void method_botlle_move_in_hot_water();
    void do_ballon_animation();
    void call_level_complete_particle();
    // The buttons are shown, hidden and enabled image by image here, so these have nothing to do.
    void btn_enable() {}
    void btn_disable() {}
    // The carried bowl's panel images hidden.
    void btn_visible_false();
    void Applyaction_menu(engine::Vec2 point, engine::Node* menu) { Applyaction(point, menu); }

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override;

    // The tools in panel order, and what the later steps move (tests, tools).
    Tool hotBowl, bottle, coldBowl, balloon;
    struct Bowl {
        engine::Sprite *back = nullptr, *front = nullptr, *shadow = nullptr, *symbol = nullptr;
    };
    const Bowl& hotBowlParts() const { return hot_; }
    const Bowl& coldBowlParts() const { return cold_; }
    engine::Sprite* buttonSteam() const { return buttonSteam_; }
    engine::Sprite* risingSteam() const { return risingSteam_; }
    engine::Sprite* balloonOnBottle() const { return balloonOnBottle_; }
    bool liftOpen() const { return liftOpen_; }
    bool inColdWater() const { return inColdWater_; }
    bool coldGrab() const { return coldGrab_; }
    bool hotMoveOpen() const { return hotMoveOpen_; }
    bool hotStirOpen() const { return hotStirOpen_; }
    int strokes() const { return strokes_; }
    int balloonStage() const { return balloonStage_; }

protected:
    friend struct engine::CreateAccess;
    phase4_ballon_in_hotcold_water() = default;

    void buildExperiment() override;
    void startExperiment() override;
    void toolDropped(Tool& tool) override;

private:
    void openPanelTool(Tool& tool);
    bool closePanelTool(Tool& tool, bool bowlRetry);
    void showButtons(const Tool& tool, bool shown);
    void enableButtons(const Tool& tool, bool enabled);
    Bowl addBowl(Tool& tool, const char* symbolImage, engine::Vec2 symbolOffset, ScaleSpec symbolScale);
    void popBowl(const Bowl& bowl, const PopSpec& symbolPop, ScaleSpec symbolRest);
    void placeBowl(Tool& tool, const Bowl& bowl, engine::Vec2 symbolSpot);
    void placeBottleOnTable();
    void placeBalloon();
    void settleBottle();
    void moveSymbolWithFinger(const Bowl& bowl);
    // Steps 4, 6, 7 and 8: what the finger does once the panel is done with.
    void lift();
    void carryIntoColdWater();
    void releaseOverTable();
    void stirCold(engine::Vec2 previous);
    void releaseColdStir();
    void carryToHotWater();
    void releaseBetweenBowls();
    void stirHot(engine::Vec2 previous);
    void releaseHotStir();
    void finish();
    bool bottleOverTarget() const;
    void bottleIntoWater(engine::Vec2 spot, std::function<void()> then);
    void startStirSound();
    void stopStirSound();
    void swingHint(engine::Vec2 from, engine::Vec2 to);
    bool anyToolPicked() const;

    Bowl hot_, cold_;
    engine::Sprite* buttonSteam_ = nullptr;
    engine::Sprite* risingSteam_ = nullptr;
    engine::Sprite* balloonOnBottle_ = nullptr;

    engine::Vec2 touchBegan_;
    bool liftOpen_ = false;
    bool inColdWater_ = false;
    bool coldGrab_ = false;
    bool hotMoveOpen_ = false;
    bool hotStirOpen_ = false;
    bool coldStirSound_ = false;
    bool hotStirSound_ = false;
    std::optional<unsigned> stirLoop_;  // the looping stir sound while it plays
    int strokes_ = 0;
    int balloonStage_ = 0;
};
