#pragma once
// The play-time counter the lab bench carries: while a level is being played it adds 0.005 to
// ViewTime for every 1/60 s of game time, whatever the frame rate, and the level-completed
// screen turns the sum into stars. Its coin and label sit far above the window, never seen.
#include <vector>

#include "engine/core/Create.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"

class LabelCoins : public engine::Layer {
public:
    // ViewTime grows by kTick for every kStep seconds of game time.
    static constexpr double kStep = 1.0 / 60;
    static constexpr double kTick = 0.005;

    static engine::Scene* scene();
    static LabelCoins* create();
    bool init() override;
    std::string typeName() const override { return "LabelCoins"; }

    // One counter step: ViewTime + 0.005 while a level is being played and not yet done.
    void UpdateCoins();
    // Runs one counter step per whole kStep of game time, carrying the remainder.
    void update(float dt) override;
    // The experiment is done: play time is the child's time, so the chain reaction, the photo
    // and the conclusion after it add nothing. The next experiment's bench counts afresh.
    void StopCounting();
    bool counting() const { return counting_; }

    engine::Sprite* coin() const { return coin_; }
    engine::Label* label() const { return label_; }
    engine::Vec2 touchPoint() const { return touchPoint_; }

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;

protected:
    friend struct engine::CreateAccess;
    LabelCoins() = default;

private:
    void recordTouch(const std::vector<engine::Touch*>& touches);

    engine::Sprite* coin_ = nullptr;
    engine::Label* label_ = nullptr;
    engine::Vec2 touchPoint_;
    double unCounted_ = 0;  // game time not yet turned into counter steps
    bool counting_ = true;
};
