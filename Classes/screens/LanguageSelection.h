#pragma once
// The language chooser: eleven language buttons and a close button on a board over a dimmer
// that takes every other tap. A choice is stored for good and rebuilds the main menu in that
// language; close leaves everything as it was. The main menu and the level selection open it
// over themselves and watch it through `lang` and `Multi_Lang_Level`.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/Sprite.h"

class LanguageSelection : public engine::Layer {
public:
    static constexpr int kLanguageCount = 11;  // button n (tag n) is language index n
    static constexpr int kDimmerTag = 1000;
    static constexpr int kCloseTag = 1001;
    // Where a closed chooser waits, in window points: far out of view and out of reach.
    static constexpr engine::Vec2 kAway{5.65e8f, 5.65e7f};

    static engine::Scene* scene();
    static LanguageSelection* create();
    bool init() override;
    std::string typeName() const override { return "LanguageSelection"; }

    void Button_TouchMethod(engine::Ref* sender);

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;

    // The layout scale: (W / 768, H / 1024) on a portrait window, (W / 1024, H / 768) otherwise.
    engine::Vec2 layoutScale() const { return {lx_, ly_}; }
    bool isPortrait() const { return portrait_; }
    engine::MenuItemImage* dimmer() const { return dimmer_; }
    engine::Sprite* board() const { return board_; }
    engine::MenuItemImage* closeButton() const { return close_; }
    engine::MenuItemImage* languageButton(int n) const { return languages_[std::size_t(n)]; }
    engine::Vec2 touchPoint() const { return touchPoint_; }

private:
    void recordTouch(const std::vector<engine::Touch*>& touches);

    engine::Size win_;
    float lx_ = 1, ly_ = 1;
    bool portrait_ = false;
    engine::MenuItemImage* dimmer_ = nullptr;
    engine::Sprite* board_ = nullptr;
    engine::MenuItemImage* close_ = nullptr;
    std::array<engine::MenuItemImage*, kLanguageCount> languages_{};
    engine::Vec2 touchPoint_;
};
