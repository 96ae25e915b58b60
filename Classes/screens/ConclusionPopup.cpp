/*
 * Plays a timed board sequence in one of two modes, which init() picks from `isOpenConlusion`. The
 * instruction starts itself: StartInstruction raises the board, then timers play the voice and
 * call Navigation, which swaps in the experiment's scene. The conclusion waits for an outside call
 * to OpenConclusion or StartConclusion, then speaks, clears its parts in unLoadView and adds the
 * level-completed screen. `Running_View` selects the level's texts, voices and times, and is
 * looked up again at each step.
 */
#include "Classes/screens/ConclusionPopup.h"

#include "Classes/shell/DesignCanvas.h"
#include "Classes/shell/GoogleAnalytics.h"
#include "Classes/screens/LevelCompletedScreen.h"
#include "Classes/screens/LevelTable.h"
#include "Classes/lab/Playareasetup.h"
#include "Classes/shell/SharedState.h"
#include "Classes/shell/YevMultiLanguageString.h"
#include "Classes/shell/demoClass.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"

namespace {

constexpr const char* kDimImage = "Complete_PopupBg.png";
constexpr const char* kBoardImage = "StoreInApp_popup2.png";
constexpr const char* kFont = "Cars";
constexpr float kFontSize = 40;
constexpr engine::Color3B kTextColor{190, 62, 11};
constexpr engine::Vec2 kBoardAt{512, 380.919556f};
constexpr engine::Vec2 kTextAt{500.002533f, 350};
constexpr float kTextMargin = 100;  // the text box is this much narrower than the board
constexpr float kVoiceVolume = 1.0f;

// Timer keys. Steps that wait side by side, such as the voice and the scene change, need different
// ones.
constexpr const char* kStartInstructionTimer = "StartInstruction";
constexpr const char* kStartConclusionTimer = "StartConclusion";
constexpr const char* kInstructionSoundTimer = "StartInstructionSound";
constexpr const char* kConclusionSoundTimer = "StartConclusionSound";
constexpr const char* kNavigationTimer = "Navigation";
constexpr const char* kUnloadTimer = "unLoadView";
constexpr const char* kLevelCompleteTimer = "AnimationLevelComplete";

}  // namespace

engine::Scene* ConclusionPopup::scene() { return engine::sceneWith<ConclusionPopup>(); }

ConclusionPopup* ConclusionPopup::create() { return engine::createAndInit<ConclusionPopup>(); }

bool ConclusionPopup::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    demoClass::YEVPromotion_HideMoreButton();
    GoogleAnalytics::sendScreen("Nimbrel_ConclusionPopup");
    // Copied once, because StartInstruction sets the shared flag while this popup is still an
    // instruction; later code must test `conclusion_` and not the flag.
    conclusion_ = isOpenConlusion;
    I5_Height = isIphone5 ? 44 : 0;

    const engine::Size win = engine::Director::getInstance().getWinSize();
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();

    if (!conclusion_) {
        bench_ = Playareasetup::create();
        if (!bench_) return false;
        addChild(bench_);
        // Only the instruction shifts itself. A conclusion lies on an experiment that is already
        // 44 to the right, and a second shift would put it 88 off.
        if (isIphone5) setPositionX(getPositionX() + float(I5_Height));
    }

    // Looks the same enabled or not: over an experiment it is disabled but still dims.
    dim_ = engine::MenuItemImage::create(kDimImage, kDimImage, kDimImage, {});
    // Over the whole window: the popup (or the experiment under it) sits 44 right on tall phones.
    dim_->setPosition(win.width / 2 - DesignCanvas::tallPhoneShift(), win.height / 2);
    dim_->setScale(sx, sy);
    dim_->setOpacity(kDimOpacity);
    dimMenu_ = engine::Menu::createWithItem(dim_);
    dimMenu_->setPosition(0, 0);
    // In instruction mode the dim and the board are children of the bench, so kDimZ and kBoardZ
    // rank them among the bench's own parts.
    if (conclusion_) addChild(dimMenu_);
    else bench_->addChild(dimMenu_, kDimZ);

    demoClass::YEVPromotion_HideMoreButton();

    container_ = engine::Layer::create();
    // Waits one window height below its place: with a height of 768 it starts at y -768, and
    // showBoard slides it to 0. The children are therefore laid out at their final positions.
    container_->setPosition(0, -win.height);
    if (conclusion_) addChild(container_);
    else bench_->addChild(container_, kBoardZ);

    board_ = engine::Sprite::create(kBoardImage);
    board_->setPosition(DesignCanvas::point(kBoardAt));
    board_->setScale(sx, sy);
    container_->addChild(board_);

    const engine::Size boardSize = board_->getContentSize();
    // The box is measured in the board image's own pixels, and the label gets the same scale as
    // the board, so the margin scales along. A 700 wide image would give a 600 wide box.
    text_ = engine::Label::create("", kFont, kFontSize, {boardSize.width - kTextMargin, boardSize.height},
                                  lineAlignment());
    text_->setScale(sx, sy);
    text_->setColor(kTextColor);
    text_->setPosition(DesignCanvas::point(kTextAt));
    // Hidden until showBoard fades it in.
    text_->setOpacity(0);
    container_->addChild(text_);

    if (conclusion_) {
        // The bench under the finished experiment stays usable.
        dim_->setEnabled(false);
        container_->setPosition(0, -win.height);
    } else {
        OpenInstruction(1);
    }
    return true;
}

void ConclusionPopup::OpenInstruction(int n) {
    scheduleOnce([this](float) { StartInstruction(); }, kStartInstructionTimer, float(n));
}

void ConclusionPopup::OpenConclusion(int n) {
    scheduleOnce([this](float) { StartConclusion(); }, kStartConclusionTimer, float(n));
}

// The board and the text start together but run on separate clocks: in the conclusion the board
// arrives after 0.2 s, while the text takes 2 s to appear.
void ConclusionPopup::showBoard(float slideSeconds, const char* textKey) {
    container_->runAction(engine::MoveTo::create(slideSeconds, {0, 0}));
    text_->setString(YevMultiLanguageString(textKey));
    text_->runAction(engine::FadeIn::create(kTextFade));
}

void ConclusionPopup::StartInstruction() {
    // From here on, a newly built popup comes up as a conclusion, which is what the experiment
    // needs when it ends.
    isOpenConlusion = true;
    const LevelInfo* info = levelInfo(Running_View);
    if (!info || !container_) return;
    showBoard(info->instructionSlideSeconds, info->instructionKey);
    // Both delays count from now, so the voice starts at 1.8 s and the experiment replaces this
    // scene at 10 s.
    scheduleOnce([this](float) { Navigation(); }, kNavigationTimer, kInstructionTime);
    scheduleOnce([this](float) { StartInstructionSound(); }, kInstructionSoundTimer, kVoiceDelay);
}

void ConclusionPopup::StartConclusion() {
    const LevelInfo* info = levelInfo(Running_View);
    if (!info || !container_) return;
    showBoard(kConclusionSlide, info->conclusionKey);
    scheduleOnce([this](float) { StartConclusionSound(); }, kConclusionSoundTimer, kVoiceDelay);
    // Counted from the start of the slide and not of the voice: a level with 10 s here leaves the
    // voice 8.2 s before the board is cleared.
    scheduleOnce([this](float) { unLoadView(); }, kUnloadTimer, info->conclusionSeconds);
}

// Voices take the music channel at full volume whatever the sound switch says; the switch only
// decides what the channel does afterwards.
void ConclusionPopup::StartInstructionSound() {
    const LevelInfo* info = levelInfo(Running_View);
    if (!info) return;
    auto& audio = engine::Audio::instance();
    audio.stopBackgroundMusic();
    audio.setBackgroundMusicVolume(kVoiceVolume);
    audio.playBackgroundMusic(info->instructionVoice, false);
}

void ConclusionPopup::StartConclusionSound() {
    const LevelInfo* info = levelInfo(Running_View);
    if (!info) return;
    auto& audio = engine::Audio::instance();
    // Unlike the instruction, the conclusion follows play, so effects still sounding are cut
    // before the voice.
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
    audio.setBackgroundMusicVolume(kVoiceVolume);
    audio.playBackgroundMusic(info->conclusionVoice, false);
}

void ConclusionPopup::Navigation() {
    ViewTime = 0;  // the experiment's play time starts now
    restoreMenuMusic();
    if (!levelInfo(Running_View)) return;
    demoClass::YEVPromotion_HideMoreButton();
    // With no scene for the level, the instruction stays on screen.
    if (engine::Scene* experiment = experimentScene(Running_View))
        engine::Director::getInstance().replaceScene(experiment);
}

void ConclusionPopup::unLoadView() {
    restoreMenuMusic();
    // Only the children go. The layer itself stays, since it runs the next timer and becomes the
    // parent of the level-completed screen.
    removeAllChildren();
    bench_ = nullptr;
    dim_ = nullptr;
    dimMenu_ = nullptr;
    // StartInstruction and StartConclusion test this pointer, so a late call after the clearing
    // does nothing.
    container_ = nullptr;
    board_ = nullptr;
    text_ = nullptr;
    AddLevelComplete(kLevelCompleteDelay);
}

void ConclusionPopup::AddLevelComplete(float d) {
    scheduleOnce([this](float) { AnimationLevelComplete(); }, kLevelCompleteTimer, d);
}

void ConclusionPopup::AnimationLevelComplete() {
    if (auto* screen = LevelCompletedScreen::create()) addChild(screen, kLevelCompleteZ);
}

void ConclusionPopup::recordTouch(const std::vector<engine::Touch*>& touches) {
    // Only the first finger is kept, in this layer's own space; an empty list leaves the last
    // point as it was.
    if (!touches.empty()) touchPoint_ = convertTouchToNodeSpace(touches.front());
}

void ConclusionPopup::touchesBegan(const std::vector<engine::Touch*>& touches) { recordTouch(touches); }
void ConclusionPopup::touchesMoved(const std::vector<engine::Touch*>& touches) { recordTouch(touches); }
void ConclusionPopup::touchesEnded(const std::vector<engine::Touch*>& touches) { recordTouch(touches); }
