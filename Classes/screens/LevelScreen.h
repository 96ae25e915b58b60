#pragma once
// The level carousel: ten level cards on a strip that the arrows slide by one slot; the centred
// card is the only live one. Choosing it stores the level in `Running_View`, bursts balloons and,
// a second later, opens the instruction popup. Home goes back to the main menu; the language
// button opens the chooser over this screen.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"

class LevelScreen : public engine::Layer {
public:
    static constexpr int kLevels = 10;
    static constexpr int kLanguageTag = 1001;
    static constexpr int kHomeTag = 1003;
    // The centred card's place and the distance between cards on the strip (design units).
    static constexpr engine::Vec2 kCentreSlot{506, 458};
    static constexpr float kSlotStep = 364;
    static constexpr float kStripWidth = 4146;
    static constexpr engine::Vec2 kNextAt{850, 384}, kPrevAt{125, 384};
    // The two round buttons rise from below the window to this height.
    static constexpr engine::Vec2 kLanguageAt{850, 150}, kHomeAt{120, 150};
    static constexpr float kButtonsStartY = -500;
    static constexpr int kChooserZ = 10000;

    static constexpr float kSlideTime = 0.5f;      // strip slide, and the arrows' busy time
    static constexpr float kSpinInTime = 1.0f;     // arrows and round buttons
    static constexpr float kButtonsDelay = 1.2f;   // before the round buttons come in
    static constexpr float kTransitionDelay = 1.0f;  // from a choice to the instruction popup

    static engine::Scene* scene();
    static LevelScreen* create();
    bool init() override;
    std::string typeName() const override { return "LevelScreen"; }

    void Level_Next(engine::Ref* sender = nullptr);
    void Level_Prev(engine::Ref* sender = nullptr);
    void Level_Next_Prev_Enabled();
    void Level_Next_Prev_Disabled();
    void Level_Selected(engine::Ref* sender);
    void Transition_To_Conclusion();
    void Fetch_Button_Tag(engine::Ref* sender);

    void keyBackClicked() override;
    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;

    // Design point of card n (1-10) on the strip.
    static engine::Vec2 slotPoint(int n);

    int page() const { return page_; }
    int busy() const { return busy_; }
    engine::LayerColor* strip() const { return strip_; }
    engine::MenuItemImage* levelButton(int n) const { return levels_[n - 1]; }
    engine::Menu* levelMenu(int n) const { return levelMenus_[n - 1]; }
    engine::MenuItemImage* nextArrow() const { return next_; }
    engine::Menu* nextMenu() const { return nextMenu_; }
    engine::MenuItemImage* prevArrow() const { return prev_; }
    engine::Menu* prevMenu() const { return prevMenu_; }
    engine::MenuItemImage* languageButton() const { return language_; }
    engine::Menu* languageMenu() const { return languageMenu_; }
    engine::MenuItemImage* homeButton() const { return home_; }
    engine::Menu* homeMenu() const { return homeMenu_; }
    engine::Vec2 touchPoint() const { return touchPoint_; }

private:
    void addDecoration();
    engine::Vec2 insideWindow(const engine::Node* button, engine::Vec2 at) const;
    void spinIn(engine::MenuItemImage* arrow);
    void slide(int step);
    void recordTouch(const std::vector<engine::Touch*>& touches);

    int page_ = 1;
    int busy_ = 0;
    engine::LayerColor* strip_ = nullptr;
    std::array<engine::MenuItemImage*, kLevels> levels_{};
    std::array<engine::Menu*, kLevels> levelMenus_{};
    engine::MenuItemImage* next_ = nullptr;
    engine::Menu* nextMenu_ = nullptr;
    engine::MenuItemImage* prev_ = nullptr;
    engine::Menu* prevMenu_ = nullptr;
    engine::MenuItemImage* language_ = nullptr;
    engine::Menu* languageMenu_ = nullptr;
    engine::MenuItemImage* home_ = nullptr;
    engine::Menu* homeMenu_ = nullptr;
    engine::Vec2 touchPoint_;
};
