#pragma once
// The main menu: an animated sky over the lab's pipes, the title in the current language, play
// (to the level selection), sound (background music on or off) and the language chooser. Each
// build settles the language and every frame it counts the mini-games the host reports played.
#include <array>
#include <string>
#include <vector>

#include "Classes/shell/SharedState.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/Sprite.h"

class HelloWorld : public engine::Layer {
public:
    // Tags of the two buttons that share Menu_Action.
    static constexpr int kLanguageTag = 1;
    static constexpr int kSoundTag = 4;
    // The chooser sits over everything of the menu.
    static constexpr int kChooserZ = 50000000;

    static engine::Scene* scene();
    static HelloWorld* create();
    bool init() override;
    std::string typeName() const override { return "HelloWorld"; }

    void Play_Action(engine::Ref* sender = nullptr);
    void Menu_Action(engine::Ref* sender);  // language (tag 1) or sound (tag 4)
    void Title_Vocal(float dt = 0);
    void Button_Animation(float dt = 0);
    void GetCoins(float dt = 0);

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    void keyBackClicked() override;

    // The title image shown for a language index (English for any value outside 0-9).
    static const char* titleImageFor(int languageIndex);

    engine::Sprite* title() const { return title_; }
    engine::MenuItemImage* playButton() const { return play_; }
    engine::Menu* playMenu() const { return playMenu_; }
    engine::MenuItemImage* soundButton() const { return sound_; }
    engine::Menu* soundMenu() const { return soundMenu_; }
    engine::MenuItemImage* languageButton() const { return language_; }
    engine::Menu* languageMenu() const { return languageMenu_; }
    const std::vector<engine::Sprite*>& clouds() const { return clouds_; }
    const std::vector<engine::Sprite*>& balloons() const { return balloons_; }
    const std::vector<engine::Sprite*>& bubbles() const { return bubbles_; }
    int popCycle() const { return popCycle_; }
    engine::Vec2 touchPoint() const { return touchPoint_; }

private:
    void addBackground();
    void addSky();
    void settleLanguage();
    void addTitle();
    void addPipes();
    void addButtons();
    void addLiquid();
    void showSoundState();
    void recordTouch(const std::vector<engine::Touch*>& touches);
    void playTitleWiggle();

    engine::Sprite* title_ = nullptr;
    engine::MenuItemImage* play_ = nullptr;
    engine::Menu* playMenu_ = nullptr;
    engine::MenuItemImage* sound_ = nullptr;
    engine::Menu* soundMenu_ = nullptr;
    engine::MenuItemImage* language_ = nullptr;
    engine::Menu* languageMenu_ = nullptr;
    std::vector<engine::Sprite*> clouds_;
    std::vector<engine::Sprite*> balloons_;
    std::vector<engine::Sprite*> bubbles_;
    int popCycle_ = 1;
    engine::Vec2 touchPoint_;
    // The host's mini-game keys, built once: GetCoins reads them every frame.
    std::array<std::string, StoredKey::kMiniGameCount> miniGameKeys_;
};
