// Spoken lines in the child's language and their captions: which file a line plays from (the
// translation, else the English file), what the trace says was played, and the caption that
// shows while the line sounds and goes when it ends, is cut or is switched off.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/helpers/CCSoundAction.h"
#include "Classes/lab/CaptionStrip.h"
#include "Classes/lab/ExperimentLayer.h"
#include "Classes/lab/SettingPanel.h"
#include "Classes/screens/LevelTable.h"
#include "Classes/shell/YevMultiLanguageString.h"
#include "GameTest.h"
#include "bench_fixture.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Layer.h"
#include "engine/storage/Plist.h"

namespace {

constexpr int kArabic = 8, kHindi = 9, kEnglish = 10;

// A caption table entry: the same words in every column but Hindi's, and the lengths.
std::string entry(const std::string& file, const std::string& english, const std::string& hindi, double englishSeconds,
                  double hindiSeconds) {
    std::string out = "<key>" + file + "</key><dict><key>text</key><array>";
    for (int i = 0; i < 11; ++i) out += "<string>" + (i == kHindi ? hindi : english) + "</string>";
    out += "</array><key>seconds</key><array>";
    for (int i = 0; i < 11; ++i)
        out += "<real>" + std::to_string(i == kHindi ? hindiSeconds : englishSeconds) + "</real>";
    return out + "</array></dict>";
}

class Captions : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path assets = engine::FileUtils::instance().searchPaths().front();
        fs::create_directories(assets / "voices" / "hi");
        // "take a balloon" has a Hindi file, "observe carefully" only the English one.
        for (const char* f : {"take a balloon.ogg", "observe carefully.ogg", "drag.ogg", "voices/hi/take a balloon.ogg"})
            writeAsset(f, "OggS clip");
        writeAsset(CaptionStrip::kTable,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" +
                       entry("take a balloon.ogg", "Take a balloon.", "एक गुब्बारा लो।", 1.0, 1.5) +
                       entry("observe carefully.ogg", "Observe carefully.", "ध्यान से देखो।", 0.5, 0.75) +
                       "</dict></plist>");
        engine::AudioEngine::setLanguageSource(&languageCode);
        LanguageID = kHindi;
        scene_ = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene_);
        layer_ = engine::Layer::create();
        scene_->addChild(layer_);
        strip_ = CaptionStrip::create();
        scene_->addChild(strip_);
        frames(1);
        trace_.clear();
    }
    void TearDown() override {
        engine::AudioEngine::setLanguageSource(nullptr);
        GameTest::TearDown();
    }

    // Runs a line as the game does: a sound action on the layer.
    void say(const char* file, float seconds) { layer_->runAction(CCSoundAction::create(file, seconds)); }

    engine::Scene* scene_ = nullptr;
    engine::Layer* layer_ = nullptr;
    CaptionStrip* strip_ = nullptr;
};

// The translation plays where there is one; otherwise the English file, for every language. The
// trace keeps the name the game asked for and says which language was heard.
TEST_F(Captions, ALineWithoutATranslationPlaysTheEnglishFile) {
    struct Case { int language; const char* file; const char* heard; const char* played; const char* caption; };
    const Case cases[] = {
        {kHindi, "take a balloon.ogg", "hi", "voices/hi/take a balloon.ogg", "एक गुब्बारा लो।"},
        {kHindi, "observe carefully.ogg", "en", "observe carefully.ogg", "Observe carefully."},
        {kArabic, "take a balloon.ogg", "en", "take a balloon.ogg", "Take a balloon."},
        {kEnglish, "take a balloon.ogg", "en", "take a balloon.ogg", "Take a balloon."},
        {11, "take a balloon.ogg", "en", "take a balloon.ogg", "Take a balloon."},  // 11 reads as English
        {kHindi, "take a balloon.ogg", "hi", "voices/hi/take a balloon.ogg", "एक गुब्बारा लो।"},  // cached
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " in language " + std::to_string(c.language));
        LanguageID = c.language;
        trace_.clear();
        engine::Audio::instance().playEffect(c.file);
        auto played = trace_.ofType("sfx");
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].str("file"), c.file);
        EXPECT_EQ(played[0].str("lang"), c.heard);
        const std::string& path = engine::AudioEngine::resolveSound(c.file).path;
        EXPECT_EQ(path.substr(path.size() - std::string(c.played).size()), c.played);
        EXPECT_TRUE(strip_->showing());
        EXPECT_EQ(strip_->text(), c.caption);
        engine::Audio::instance().stopAllEffects();
    }
}

// The caption shows from the line's first frame; cut early (its node's actions stopped), the line
// and the caption go on the same frame; left alone, the caption goes when the clip ends (1.5 s
// for the Hindi file), even while a longer action still runs.
TEST_F(Captions, TheCaptionGoesWithItsLine) {
    say("take a balloon.ogg", 2.0f);
    EXPECT_TRUE(strip_->showing());
    EXPECT_TRUE(strip_->isVisible());
    EXPECT_EQ(strip_->text(), "एक गुब्बारा लो।");
    frames(30);
    EXPECT_TRUE(strip_->isVisible());
    layer_->stopAllActions();
    EXPECT_EQ(trace_.count("sfx_stop"), 1u);
    EXPECT_FALSE(strip_->showing());
    EXPECT_FALSE(strip_->isVisible());

    say("take a balloon.ogg", 2.0f);
    frames(89);
    EXPECT_TRUE(strip_->isVisible()) << "before the clip's 1.5 s";
    frames(1);
    EXPECT_FALSE(strip_->isVisible()) << "at 1.5 s";
    EXPECT_EQ(trace_.count("sfx_stop"), 1u) << "the action, not the caption, cuts the sound";
}

// A new line takes the strip over; the old line's stop then leaves it alone. An effect that is
// no spoken line shows nothing and does not take the caption away; stopping every effect does.
TEST_F(Captions, OnlySpokenLinesAreCaptionedAndTheNewestWins) {
    engine::Audio& audio = engine::Audio::instance();
    const unsigned first = audio.playEffect("take a balloon.ogg");
    const unsigned second = audio.playEffect("observe carefully.ogg");
    EXPECT_EQ(strip_->text(), "Observe carefully.");
    audio.stopEffect(first);
    EXPECT_TRUE(strip_->isVisible());
    audio.playEffect("drag.ogg");
    EXPECT_EQ(strip_->text(), "Observe carefully.");
    EXPECT_TRUE(strip_->isVisible());
    audio.stopAllEffects();
    EXPECT_FALSE(strip_->isVisible());
    EXPECT_NE(second, 0u);
}

// Off: no caption at all, and switching off takes the one showing away at once. The choice is
// stored: a second launch reads it back; it is on when never chosen.
TEST_F(Captions, SwitchedOffThereAreNoneAndTheChoiceIsKept) {
    EXPECT_TRUE(CaptionStrip::captionsOn());
    say("take a balloon.ogg", 2.0f);
    ASSERT_TRUE(strip_->isVisible());
    CaptionStrip::setCaptionsOn(false);
    EXPECT_FALSE(strip_->isVisible());
    say("observe carefully.ogg", 1.0f);
    EXPECT_FALSE(strip_->isVisible());

    engine::UserDefaults::getInstance().reload();
    EXPECT_FALSE(CaptionStrip::captionsOn());
    auto stores = trace_.ofType("store");
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0].str("key"), "CaptionsOn");
    EXPECT_EQ(trace_.count("store_flush"), 1u);

    CaptionStrip::setCaptionsOn(true);
    say("take a balloon.ogg", 2.0f);
    EXPECT_TRUE(strip_->isVisible());
}

// A strip that has left its scene no longer listens; the scene's next strip does.
TEST_F(Captions, TheStripListensWhileItIsInTheScene) {
    EXPECT_EQ(engine::Audio::instance().effectListener(), strip_);
    strip_->removeFromParent();
    EXPECT_EQ(engine::Audio::instance().effectListener(), nullptr);
    engine::Audio::instance().playEffect("take a balloon.ogg");  // nobody to tell: no crash
}

// In a real experiment with the built tables: the Hindi caption of the opening line on the
// band across the top, clear of the settings gear and of the tool panel; the captions button
// in the settings popup switches it, and its picture says which way.
class CaptionsInAnExperiment : public BenchFixture {
protected:
    void TearDown() override {
        engine::AudioEngine::setLanguageSource(nullptr);
        BenchFixture::TearDown();
    }
};

TEST_F(CaptionsInAnExperiment, TheOpeningLineIsCaptionedAtTheTopInTheChildsLanguage) {
    engine::AudioEngine::setLanguageSource(&languageCode);
    LanguageID = kHindi;
    engine::Director::getInstance().runWithScene(experimentScene(1));
    frames(1);
    auto* layer = dynamic_cast<ExperimentLayer*>(engine::Director::getInstance().getRunningScene()->getChildren().at(0));
    ASSERT_NE(layer, nullptr);
    CaptionStrip* strip = layer->captions();
    ASSERT_NE(strip, nullptr);
    auto played = trace_.ofType("sfx");
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played[0].str("file"), "let's have fun while learning.ogg");
    EXPECT_EQ(played[0].str("lang"), "hi");
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->text(), "चलो, खेल-खेल में सीखें!");

    const engine::Rect band = ExperimentLayer::worldBox(strip->band());
    const engine::Rect gear = ExperimentLayer::worldBox(layer->settings()->gear());
    EXPECT_FALSE(band.intersectsRect(gear));
    EXPECT_NEAR(band.maxY(), 768, 1e-3);
    EXPECT_GE(band.minY(), 768 - CaptionStrip::kHeight - 1e-3);
    for (const Tool* tool : layer->tools())
        EXPECT_FALSE(band.intersectsRect(ExperimentLayer::worldBox(tool->panelNode())));

    // The captions button: the third of the popup's row, the same size as the others.
    SettingPanel* panel = layer->settings();
    EXPECT_EQ(panel->captionsButton()->normalImageName(), "Setting_captions-on.png");
    panel->method_setting();
    panel->ActionOnSettingPanel(panel->captionsButton());
    EXPECT_FALSE(CaptionStrip::captionsOn());
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(panel->captionsButton()->normalImageName(), "Setting_captions-off.png");
    EXPECT_EQ(panel->captionsButton()->selectedImageName(), "Setting_captions-off.png");

    // A second launch: the next experiment's button shows the stored choice.
    engine::UserDefaults::getInstance().reload();
    engine::Director::getInstance().replaceScene(experimentScene(1));
    frames(1);
    layer = dynamic_cast<ExperimentLayer*>(engine::Director::getInstance().getRunningScene()->getChildren().at(0));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->settings()->captionsButton()->normalImageName(), "Setting_captions-off.png");
    EXPECT_FALSE(layer->captions()->isVisible());
}

}  // namespace
