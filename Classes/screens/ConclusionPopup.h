#pragma once
// The board that frames every experiment. Built while `isOpenConlusion` is clear it is the
// instruction: a scene of its own over a lab bench, with the level's instruction text and voice,
// that opens the experiment 11 s after it starts. Built while the flag is set it is the
// conclusion: an overlay the finished experiment lays over itself, with the conclusion text and
// voice, that clears away and brings up the level-completed screen.
#include <string>
#include <vector>

#include "engine/core/Create.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/Sprite.h"

class Playareasetup;

class ConclusionPopup : public engine::Layer {
public:
    static constexpr float kConclusionSlide = 0.2f;  // the instruction's slide is per level
    static constexpr float kTextFade = 2.0f;
    static constexpr float kVoiceDelay = 1.8f;        // after the board starts to rise
    static constexpr float kInstructionTime = 10.0f;  // from the board's start to the experiment
    static constexpr float kLevelCompleteDelay = 1.0f;
    static constexpr int kLevelCompleteZ = 1410065408;
    // On the lab bench, in instruction mode.
    static constexpr int kDimZ = 10000;
    static constexpr int kBoardZ = 100000;
    static constexpr uint8_t kDimOpacity = 150;

    static engine::Scene* scene();
    static ConclusionPopup* create();
    bool init() override;
    std::string typeName() const override { return "ConclusionPopup"; }

    void OpenInstruction(int n);
    void OpenConclusion(int n);
    void StartInstruction();
    void StartConclusion();
    void StartInstructionSound();
    void StartConclusionSound();
    void Navigation();
    void unLoadView();
    void AddLevelComplete(float d);
    void AnimationLevelComplete();

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    // Never enabled: the instruction cannot be left with the back key, and over an experiment
    // the experiment keeps its own.
    void keyBackClicked() override {}

    bool isConclusion() const { return conclusion_; }
    // Null in conclusion mode.
    Playareasetup* bench() const { return bench_; }
    // The parts below are null once the conclusion has cleared away.
    engine::MenuItemImage* dimButton() const { return dim_; }
    engine::Menu* dimMenu() const { return dimMenu_; }
    engine::Layer* boardContainer() const { return container_; }
    engine::Sprite* board() const { return board_; }
    engine::Label* text() const { return text_; }
    engine::Vec2 touchPoint() const { return touchPoint_; }

protected:
    friend struct engine::CreateAccess;
    ConclusionPopup() = default;

private:
    void recordTouch(const std::vector<engine::Touch*>& touches);
    void showBoard(float slideSeconds, const char* textKey);

    bool conclusion_ = false;
    Playareasetup* bench_ = nullptr;
    engine::MenuItemImage* dim_ = nullptr;
    engine::Menu* dimMenu_ = nullptr;
    engine::Layer* container_ = nullptr;
    engine::Sprite* board_ = nullptr;
    engine::Label* text_ = nullptr;
    engine::Vec2 touchPoint_;
};
