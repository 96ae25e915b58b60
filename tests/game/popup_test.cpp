// The instruction popup (a scene of its own before an experiment) and the conclusion popup (an
// overlay on the finished experiment): board slide times, voices on the music channel and the
// music after them, the way into the experiment, the clear-away and the level-completed screen.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "Classes/screens/ConclusionPopup.h"
#include "Classes/screens/LevelCompletedScreen.h"
#include "Classes/screens/LevelTable.h"
#include "Classes/lab/Playareasetup.h"
#include "Classes/shell/YevMultiLanguageString.h"
#include "bench_fixture.h"
#include "engine/core/Create.h"

namespace {

constexpr engine::Vec2 kCentreBulb{515, 699};
constexpr int kPopupZ = 1000000000;

// What a finished experiment looks like to its conclusion: the bench at the bottom, touches off
// on the experiment layer, and the popup laid on top as `Take_Photo` does it.
class FinishedExperiment : public engine::Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        bench = Playareasetup::create();
        addChild(bench, 0);
        return true;
    }
    void Take_Photo() {
        popup = ConclusionPopup::create();
        addChild(popup, kPopupZ);
        popup->OpenConclusion(0);
    }
    std::string typeName() const override { return "FinishedExperiment"; }

    Playareasetup* bench = nullptr;
    ConclusionPopup* popup = nullptr;
};

class Popup : public BenchFixture {
protected:
    void SetUp() override {
        BenchFixture::SetUp();
        LanguageID = 10;  // as the main menu leaves it
    }

    // The level selection's hand-over: the level chosen, the flag cleared, one second later the
    // popup scene.
    ConclusionPopup* runInstruction(int level) {
        Running_View = level;
        isOpenConlusion = false;
        engine::Scene* scene = ConclusionPopup::scene();
        engine::Director::getInstance().runWithScene(scene);
        auto* popup = dynamic_cast<ConclusionPopup*>(scene->getChildren().front());
        EXPECT_NE(popup, nullptr);
        return popup;
    }

    FinishedExperiment* runConclusion(int level) {
        Running_View = level;
        isOpenConlusion = true;
        auto* experiment = engine::createAndInit<FinishedExperiment>();
        run(experiment);
        frames(1);
        trace_.clear();
        start_ = engine::Director::getInstance().getTotalTime();
        experiment->Take_Photo();
        return experiment;
    }

    // Game seconds from the start of the popup to the first trace event that matches.
    std::optional<double> when(const std::function<bool(const engine::TraceEvent&)>& match) const {
        for (const auto& e : trace_.events())
            if (match(e)) return e.t - start_;
        return std::nullopt;
    }
    std::optional<double> whenMusic(const std::string& file) const {
        return when([&](const engine::TraceEvent& e) { return e.ev == "music" && e.str("file") == file; });
    }
    std::string runningScene() const {
        return engine::Director::getInstance().getRunningScene()->layerTypeName();
    }
    // The last music-channel event of a kind, or nothing.
    std::optional<engine::TraceEvent> lastOf(const std::string& ev) const {
        auto all = trace_.ofType(ev);
        if (all.empty()) return std::nullopt;
        return all.back();
    }
    long switchSounds() const {
        const auto all = effects();
        return std::count(all.begin(), all.end(), "switch on off.ogg");
    }
    void back() {
        engine::TouchDispatcher::instance().backKeyPressed();
        frames(1);
    }

    double start_ = 0;
};

constexpr double kFrame = 1.0 / 60;

// --- instruction ------------------------------------------------------------------------------

struct InstructionCase {
    int level;
    float slide;      // seconds the board takes to rise
    const char* key;  // its text
    const char* voice;
};
const InstructionCase kInstructions[] = {
    {1, 1.5f, "first8", "first sentence8.ogg"},
    {2, 0.2f, "first10", "first sentence10.ogg"},
    {3, 0.2f, "first3", "first sentence3.ogg"},
    {8, 0.2f, "first1", "first sentence1.mp3"},
    {10, 0.2f, "first2", "first sentence2.ogg"},
};

// One second after the scene starts the board rises (level 1 slowly), the text fades in over
// 2 s, the voice comes 1.8 s later and the experiment opens at 11 s with its play time at zero.
TEST_F(Popup, InstructionTimelinePerLevel) {
    for (const auto& c : kInstructions) {
        SCOPED_TRACE(c.level);
        engine::Director::getInstance().reset();
        trace_.clear();
        ViewTime = 4.5f;
        ConclusionPopup* popup = runInstruction(c.level);
        ASSERT_NE(popup, nullptr);
        ASSERT_FALSE(popup->isConclusion());
        ASSERT_NE(popup->bench(), nullptr);
        const float h = engine::Director::getInstance().getWinSize().height;
        // The board and the dimmer sit on the bench, over its play area.
        EXPECT_EQ(popup->boardContainer()->getParent(), popup->bench());
        EXPECT_EQ(popup->boardContainer()->getZOrder(), ConclusionPopup::kBoardZ);
        EXPECT_EQ(popup->dimMenu()->getParent(), popup->bench());
        EXPECT_EQ(popup->bench()->playTimeLabel(), nullptr);

        frames(59);
        EXPECT_FALSE(isOpenConlusion);
        EXPECT_EQ(popup->boardContainer()->getPositionY(), -h);
        EXPECT_EQ(popup->text()->getString(), "");
        frames(1);  // 1.0 s
        EXPECT_TRUE(isOpenConlusion);
        EXPECT_EQ(popup->text()->getString(), YevMultiLanguageString(c.key));
        EXPECT_FALSE(popup->text()->getString().empty());

        const int slideFrames = int(c.slide * 60 + 0.5f);
        frames(slideFrames - 1);
        EXPECT_LT(popup->boardContainer()->getPositionY(), 0) << "still rising one frame before";
        frames(1);
        EXPECT_EQ(popup->boardContainer()->getPosition(), engine::Vec2(0, 0));
        EXPECT_LT(popup->text()->getOpacity(), 255);
        frames(120 - slideFrames);  // 3.0 s: the fade is over
        EXPECT_EQ(popup->text()->getOpacity(), 255);

        auto voice = whenMusic(c.voice);
        ASSERT_TRUE(voice.has_value());
        EXPECT_NEAR(*voice, 2.8, kFrame + 1e-6);
        EXPECT_FLOAT_EQ(float(lastOf("music_volume")->num("v")), 1.0f);

        frames(8 * 60 - 2);
        EXPECT_EQ(runningScene(), "ConclusionPopup");
        EXPECT_FLOAT_EQ(ViewTime, 4.5f);
        frames(2);
        const std::string now = runningScene();
        EXPECT_TRUE(now == levelInfo(c.level)->experimentClass || now == "ExperimentStandIn") << now;
        auto scene = when([](const engine::TraceEvent& e) { return e.ev == "scene" && e.str("name") != "ConclusionPopup"; });
        ASSERT_TRUE(scene.has_value());
        EXPECT_NEAR(*scene, 11.0, kFrame + 1e-6);
        // From zero; a bench built with the experiment may already have counted its first step.
        EXPECT_LE(ViewTime, 0.0051f);
        EXPECT_TRUE(isOpenConlusion) << "the experiment's own conclusion comes next";
    }
}

// A level number the table does not know leaves the board hidden: no text, no voice, no way on.
TEST_F(Popup, UnknownLevelShowsNothing) {
    for (int level : {0, 11, -3}) {
        SCOPED_TRACE(level);
        engine::Director::getInstance().reset();
        trace_.clear();
        ConclusionPopup* popup = runInstruction(level);
        frames(15 * 60);
        EXPECT_EQ(runningScene(), "ConclusionPopup");
        EXPECT_EQ(popup->boardContainer()->getPositionY(), -engine::Director::getInstance().getWinSize().height);
        EXPECT_EQ(popup->text()->getString(), "");
        EXPECT_EQ(trace_.count("music"), 0u);
        EXPECT_TRUE(isOpenConlusion);
    }
}

// The dimmer takes every tap while the instruction is up: the bench's lamps stay dark. The back
// key does nothing either.
TEST_F(Popup, InstructionSwallowsTapsAndIgnoresTheBackKey) {
    ConclusionPopup* popup = runInstruction(4);
    for (int second : {0, 2, 9}) {
        SCOPED_TRACE(second);
        frames(second * 60 + 30 - int(engine::Director::getInstance().getFrameCount()));
        tap(kCentreBulb.x, kCentreBulb.y);
        tap(174, 744);  // the left bulb
        back();
        for (int id = 0; id < Playareasetup::kLampCount; ++id)
            EXPECT_EQ(popup->bench()->lamp(Playareasetup::LampId(id)).state, Playareasetup::kLampOff);
        EXPECT_EQ(runningScene(), "ConclusionPopup");
    }
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(trace_.count("scene"), 1u);
}

// On the tall-phone profile the instruction popup, bench and board with it, sits 44 points to
// the right; the conclusion overlay follows its experiment instead and is not moved itself.
TEST_F(Popup, TallPhoneShiftsTheInstructionOnly) {
    setWindow(1136, 640);
    isIphone5 = true;
    ConclusionPopup* instruction = runInstruction(2);
    EXPECT_EQ(instruction->getPositionX(), 44);
    EXPECT_EQ(I5_Height, 44);
    engine::Director::getInstance().reset();
    FinishedExperiment* experiment = runConclusion(2);
    EXPECT_EQ(experiment->popup->getPositionX(), 0);
}

// --- conclusion -------------------------------------------------------------------------------

struct ConclusionCase {
    int level;
    double shown;  // seconds until the board clears away
    const char* key;
    const char* voice;
};
const ConclusionCase kConclusions[] = {
    {1, 10, "last8", "last sentence8.ogg"},
    {3, 12, "last3", "last sentence3.mp3"},
    {8, 10, "last1", "last sentence1.mp3"},
};

// The board rises in 0.2 s at once, the voice starts at 1.8 s after the effects are cut, the
// board clears at 10 s (12 s for level 3) and the level-completed screen follows one second later.
TEST_F(Popup, ConclusionTimelinePerLevel) {
    for (const auto& c : kConclusions) {
        SCOPED_TRACE(c.level);
        engine::Director::getInstance().reset();
        FinishedExperiment* experiment = runConclusion(c.level);
        ConclusionPopup* popup = experiment->popup;
        ASSERT_TRUE(popup->isConclusion());
        EXPECT_EQ(popup->bench(), nullptr);
        EXPECT_EQ(popup->boardContainer()->getParent(), popup);

        frames(1);
        EXPECT_EQ(popup->text()->getString(), YevMultiLanguageString(c.key));
        frames(12);
        EXPECT_EQ(popup->boardContainer()->getPosition(), engine::Vec2(0, 0));

        frames(2 * 60);
        auto voice = whenMusic(c.voice);
        ASSERT_TRUE(voice.has_value());
        EXPECT_NEAR(*voice, 1.8, 2 * kFrame + 1e-6);
        auto cut = when([](const engine::TraceEvent& e) { return e.ev == "sfx_stop_all"; });
        ASSERT_TRUE(cut.has_value());
        EXPECT_LE(*cut, *voice);

        const int shownFrames = int(c.shown * 60);
        frames(shownFrames - 2 * 60 - 13 - 3);
        EXPECT_EQ(popup->getChildrenCount(), 2u) << "dimmer and board still up";
        frames(4);
        EXPECT_EQ(popup->getChildrenCount(), 0u);
        EXPECT_EQ(popup->text(), nullptr);
        frames(58);
        EXPECT_EQ(popup->getChildrenCount(), 0u);
        frames(4);
        ASSERT_EQ(popup->getChildrenCount(), 1u);
        auto* screen = dynamic_cast<LevelCompletedScreen*>(popup->getChildren().front());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getZOrder(), ConclusionPopup::kLevelCompleteZ);
        auto shown = when([](const engine::TraceEvent& e) {
            return e.ev == "host" && e.str("arg") == "Nimbrel_LevelCompletedScreen";
        });
        ASSERT_TRUE(shown.has_value());
        EXPECT_NEAR(*shown, c.shown + 1, 2 * kFrame + 1e-6);
    }
}

// From the conclusion to the level-completed screen and, with replay, straight back into the
// same level's experiment: no instruction this time.
TEST_F(Popup, ConclusionThenReplayOpensTheExperimentAgain) {
    FinishedExperiment* experiment = runConclusion(4);
    frames(11 * 60 + 2);
    ASSERT_EQ(experiment->popup->getChildrenCount(), 1u);
    frames(60);  // the board has dropped
    tap(380.19f, 243.19f);
    frames(40);
    const std::string now = runningScene();
    EXPECT_TRUE(now == levelInfo(4)->experimentClass || now == "ExperimentStandIn") << now;
    EXPECT_TRUE(isOpenConlusion);
    for (const auto& e : trace_.ofType("scene")) EXPECT_NE(e.str("name"), "ConclusionPopup");
}

// The voices always play at full volume on the music channel; the sound switch decides only
// whether the menu music comes back afterwards (at 0.3) or the channel stays silent (0).
TEST_F(Popup, VoicesPlayWhateverTheSoundSwitchAndTheMusicFollowsIt) {
    for (int sound : {1, 0}) {
        for (bool conclusion : {false, true}) {
            SCOPED_TRACE(testing::Message() << "sound " << sound << (conclusion ? " conclusion" : " instruction"));
            engine::Director::getInstance().reset();
            trace_.clear();
            sound_flag = sound;
            start_ = 0;
            if (conclusion) runConclusion(5);
            else runInstruction(5);
            frames(conclusion ? 11 * 60 : 12 * 60);

            const char* voice = conclusion ? "last sentence5.ogg" : "first sentence5.ogg";
            auto voiceAt = whenMusic(voice);
            ASSERT_TRUE(voiceAt.has_value()) << "the voice plays with the sound off too";
            // The channel is set to full volume before the voice starts.
            std::optional<double> fullVolume = when([](const engine::TraceEvent& e) {
                return e.ev == "music_volume" && e.num("v") == 1.0;
            });
            ASSERT_TRUE(fullVolume.has_value());
            EXPECT_LE(*fullVolume, *voiceAt);

            auto menuMusic = trace_.ofType("music");
            const auto last = menuMusic.back();
            if (sound == 1) {
                EXPECT_EQ(last.str("file"), "MAIN SCREEN.ogg");
                EXPECT_TRUE(last.flag("loop"));
                EXPECT_GT(last.t - start_, *voiceAt);
                EXPECT_FLOAT_EQ(float(lastOf("music_volume")->num("v")), 0.3f);
            } else {
                EXPECT_EQ(last.str("file"), voice) << "no menu music is started";
                EXPECT_FLOAT_EQ(float(lastOf("music_volume")->num("v")), 0.0f);
            }
        }
    }
}

// The conclusion's dimmer does not take taps: the lamps of the bench under the finished
// experiment still switch. The level-completed screen's own dimmer then takes them.
TEST_F(Popup, BenchLampsWorkDuringTheConclusionOnly) {
    FinishedExperiment* experiment = runConclusion(2);
    frames(2 * 60);
    tap(kCentreBulb.x, kCentreBulb.y);
    EXPECT_EQ(experiment->bench->lamp(Playareasetup::CentreLamp).state, Playareasetup::kLampOn);
    EXPECT_TRUE(experiment->bench->lamp(Playareasetup::CentreLamp).beam->isVisible());
    EXPECT_EQ(switchSounds(), 1);

    frames(10 * 60);  // past the clear-away and the level-completed screen's arrival
    ASSERT_EQ(experiment->popup->getChildrenCount(), 1u);
    tap(kCentreBulb.x, kCentreBulb.y);
    EXPECT_EQ(experiment->bench->lamp(Playareasetup::CentreLamp).state, Playareasetup::kLampOn);
    EXPECT_EQ(switchSounds(), 1);
}

// Analytics and the promotion button: hidden twice while the popup is built and once more as it
// opens the experiment.
TEST_F(Popup, TellsTheHost) {
    runInstruction(6);
    frames(11 * 60);
    int hiddenWhileBuilt = 0, hiddenOnLeaving = 0, screens = 0;
    for (const auto& e : trace_.ofType("host")) {
        if (e.str("method") == "sendScreen" && e.str("arg") == "Nimbrel_ConclusionPopup") ++screens;
        if (e.str("method") != "hideMore") continue;
        if (e.t < 1) ++hiddenWhileBuilt;
        else if (std::abs(e.t - 11) < kFrame) ++hiddenOnLeaving;
    }
    EXPECT_EQ(screens, 1);
    EXPECT_EQ(hiddenWhileBuilt, 2);
    EXPECT_GE(hiddenOnLeaving, 1);
}

}  // namespace
