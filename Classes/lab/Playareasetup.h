#pragma once
// The lab bench behind every experiment: the room, the board, three desk lamps the child can
// switch, blinking corner and down lights, bubbling chemicals, the tool shelf with its five tool
// stands, two rollers and, inside an experiment, the play-time counter. Experiments add it as
// their bottom child and put their tool menus on it at z 2, between the stands and the shelf front.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"

class LabelCoins;

class Playareasetup : public engine::Layer {
public:
    // Lamp states as the bench keeps them.
    static constexpr int kLampOff = 1;
    static constexpr int kLampOn = 0;
    // The lamps in the order a tap tests their bulbs.
    enum LampId { CentreLamp = 0, LeftLamp = 1, RightLamp = 2, kLampCount = 3 };

    // The five tool stands, left to right, in design coordinates. Experiments start them below
    // the window (same X, -Y) and let them rise to these spots.
    static constexpr int kToolStandCount = 5;
    static constexpr std::array<engine::Vec2, kToolStandCount> kToolStandSpots{
        {{135, 161}, {331, 161}, {533, 161}, {729, 161}, {921, 161}}};
    // z of the tool stands among the bench's children; tool menus go here too.
    static constexpr int kToolStandZ = 2;

    // Corner and down lights: first switch after kFirstLightSwitch, then every kLightSwitchInterval.
    static constexpr float kFirstLightSwitch = 5.0f;
    static constexpr float kLightSwitchInterval = 2.0f;
    // A bubbling chemical pauses between kBubblePauseMin and kBubblePauseMin + kBubblePauseSpread.
    static constexpr float kBubblePauseMin = 2.0f;
    static constexpr float kBubblePauseSpread = 2.0f;

    struct Lamp {
        engine::Sprite* standBack = nullptr;
        engine::Sprite* bulb = nullptr;  // also the lamp's tap area
        engine::Sprite* beam = nullptr;  // the light cone, shown while lit
        engine::Sprite* standFront = nullptr;
        int state = kLampOff;
    };

    static Playareasetup* create();
    bool init() override;
    std::string typeName() const override { return "Playareasetup"; }

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;

    // The two light timers: each shows its images and hands over to the other.
    void func_side_light_green(float dt);
    void func_side_light_red(float dt);

    // Read and moved by the experiments; index 0..4 from left to right.
    std::array<engine::Sprite*, kToolStandCount> Tools_Stand{};

    const Lamp& lamp(LampId id) const { return lamps_[id]; }
    engine::Sprite* cornerLightRight() const { return cornerLightRight_; }
    engine::Sprite* cornerLightLeft() const { return cornerLightLeft_; }
    engine::Sprite* downLight() const { return downLight_; }
    // The two bubbling chemicals (left, right) and the pause each one keeps between bubbles.
    engine::Sprite* chemical(int side) const { return chemicals_[side]; }
    float bubblePause(int side) const { return bubblePauses_[side]; }
    // The play-time counter; null behind the instruction popup.
    LabelCoins* playTimeLabel() const { return playTime_; }
    engine::Vec2 touchPoint() const { return touchPoint_; }

private:
    enum class Side { Centre, Left, Right };
    engine::Sprite* addPiece(const char* image, engine::Vec2 design, float rotation = 0, int z = 0,
                             Side side = Side::Centre);
    void addLamp(Lamp& lamp, engine::Vec2 stand, engine::Vec2 bulb, const char* beamImage, engine::Vec2 beam,
                 float rotation, float beamRotation);
    void animateForever(engine::Sprite* sprite, const char* frameFormat, int frames, float perFrame);
    void addBubblingChemical(int side, engine::Vec2 design, Side edge);
    void showLamp(Lamp& lamp, bool lit);
    void switchLamp(Lamp& lamp);
    void handOver(const std::string& ownTimer, const std::string& otherTimer, engine::Node::TimerCallback other);
    void recordTouch(const std::vector<engine::Touch*>& touches);

    std::array<Lamp, kLampCount> lamps_{};
    engine::Size winSize_;
    engine::Vec2 touchPoint_;
    engine::Sprite* cornerLightRight_ = nullptr;
    engine::Sprite* cornerLightLeft_ = nullptr;
    engine::Sprite* downLight_ = nullptr;
    std::array<engine::Sprite*, 2> chemicals_{};
    std::array<float, 2> bubblePauses_{};
    LabelCoins* playTime_ = nullptr;
};
