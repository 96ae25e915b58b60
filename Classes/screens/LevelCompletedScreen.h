#pragma once
// The overlay that ends every experiment: a board drops in between two swinging balloons, says
// "Level Completed", grows one to three stars for how quickly the level was done, and offers
// replay (the same experiment, without its instruction) or home (the level selection). The
// stars are only shown; nothing is stored.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Create.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/Sprite.h"

class ParticleSetup;

class LevelCompletedScreen : public engine::Layer {
public:
    static constexpr int kReplayTag = 1001;
    static constexpr int kHomeTag = 1002;
    enum Choice { kNoChoice = 0, kReplay = 1, kHome = 2 };

    static constexpr float kDropTime = 1.0f;
    // When each star starts to grow (A, B, C) and how long it takes.
    static constexpr std::array<float, 3> kStarDelays{1.0f, 1.5f, 2.2f};
    static constexpr float kStarGrowTime = 0.2f;
    static constexpr float kStarSoundDelay = 1.1f;
    static constexpr float kFirstBurstDelay = 1.2f;  // on star A
    static constexpr float kLaterBurstsDelay = 1.7f, kLaterBurstsInterval = 0.5f;
    static constexpr float kTitleBobDelay = 6.0f;
    static constexpr float kNavigationDelay = 0.6f;
    static constexpr uint8_t kDimOpacity = 200;

    // Star places A (left), B (middle), C (right) in the board container, design coordinates.
    static constexpr std::array<engine::Vec2, 3> kStarPlaces{
        {{371.272949f, 387.861938f}, {523.997437f, 429.853058f}, {667.804932f, 388.915771f}}};

    // The pink band on the board that the title is written on, in the board image's pixels from
    // its top-left corner, as the artwork draws it; and how far inside it the title's ink stays
    // (clear of the band's rounded ends and its edge line).
    static constexpr engine::Rect kRibbon{34, 60, 492, 60};
    static constexpr engine::Size kRibbonInset{14, 3};

    static engine::Scene* scene();
    static LevelCompletedScreen* create();
    bool init() override;
    std::string typeName() const override { return "LevelCompletedScreen"; }

    void ActionOnButton(engine::Ref* button);
    void StarRatingSound();
    void Particle();
    void Navigation();

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;

    int starCount() const { return stars_; }
    int choice() const { return choice_; }
    int burstCounter() const { return burstCounter_; }
    unsigned buttonSoundId() const { return buttonSoundId_; }
    engine::MenuItemImage* dimButton() const { return dim_; }
    engine::Layer* boardContainer() const { return container_; }
    engine::Sprite* balloon(int side) const { return balloons_[side]; }
    engine::Sprite* board() const { return board_; }
    // The image in English, a label in every other language.
    engine::Node* title() const { return title_; }
    // A plain node over the pink band (a child of the board), so that the band shows in dumps.
    engine::Node* ribbon() const { return ribbon_; }
    engine::Sprite* starBack(int place) const { return starBacks_[place]; }
    engine::Sprite* star(int place) const { return starSprites_[place]; }
    engine::MenuItemImage* replayButton() const { return replay_; }
    engine::MenuItemImage* homeButton() const { return home_; }
    ParticleSetup* particles() const { return particles_; }
    engine::Vec2 touchPoint() const { return touchPoint_; }

protected:
    friend struct engine::CreateAccess;
    LevelCompletedScreen() = default;

private:
    engine::Node* makeTitle();
    // Edge and weight (a share of the font size) for a label; then the fit to the pink band.
    void fitTitle(engine::Node* title, float scaleX, float scaleY, float weightShare);
    void recordTouch(const std::vector<engine::Touch*>& touches);

    engine::MenuItemImage* dim_ = nullptr;
    engine::Layer* container_ = nullptr;
    std::array<engine::Sprite*, 2> balloons_{};
    engine::Sprite* board_ = nullptr;
    engine::Node* title_ = nullptr;
    engine::Node* ribbon_ = nullptr;
    std::array<engine::Sprite*, 3> starBacks_{};
    std::array<engine::Sprite*, 3> starSprites_{};
    engine::MenuItemImage* replay_ = nullptr;
    engine::MenuItemImage* home_ = nullptr;
    ParticleSetup* particles_ = nullptr;
    int stars_ = 1;
    int burstCounter_ = 0;
    unsigned buttonSoundId_ = 0;
    int choice_ = kNoChoice;
    engine::Vec2 touchPoint_;
};
