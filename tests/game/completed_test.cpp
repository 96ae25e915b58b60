// The level-completed screen over a finished experiment: the board drop, the title per language,
// stars for the play time, their sound and bursts, and the two buttons with the choice in force
// when the screen leaves.
#include <algorithm>
#include <cmath>

#include "Classes/screens/LevelCompletedScreen.h"
#include "Classes/screens/LevelTable.h"
#include "Classes/helpers/ParticleSetup.h"
#include "Classes/lab/Playareasetup.h"
#include "Classes/shell/YevMultiLanguageString.h"
#include "bench_fixture.h"
#include "engine/nodes/Label.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr engine::Vec2 kReplay{380.190002f, 243.191895f}, kHome{674.776428f, 243.191895f};
constexpr engine::Vec2 kCentreBulb{515, 699};

class Completed : public BenchFixture {
protected:
    void SetUp() override {
        BenchFixture::SetUp();
        LanguageID = 10;  // as the main menu leaves it
    }

    // The finished experiment (its bench under everything) with the screen on top, as the
    // conclusion popup adds it.
    LevelCompletedScreen* show(int level, float viewTime) {
        Running_View = level;
        isOpenConlusion = true;
        auto* experiment = engine::Layer::create();
        bench_ = Playareasetup::create();
        experiment->addChild(bench_);
        run(experiment);
        frames(1);
        trace_.clear();
        start_ = engine::Director::getInstance().getTotalTime();
        ViewTime = viewTime;  // the bench's counter has been adding to it
        auto* screen = LevelCompletedScreen::create();
        experiment->addChild(screen, 1000000000);
        return screen;
    }
    std::string runningScene() const {
        return engine::Director::getInstance().getRunningScene()->layerTypeName();
    }
    // Seconds since the screen was built.
    double since(const engine::TraceEvent& e) const { return e.t - start_; }

    Playareasetup* bench_ = nullptr;
    double start_ = 0;
};

// Level 8's thresholds are 8 and 12, both strict: each star count grows that many stars, bursts
// once per star at its growth, and plays the star sound once at 1.1 s.
TEST_F(Completed, StarsForTheViewTime) {
    struct Case {
        int level;
        float viewTime;
        int stars;
    };
    const Case cases[] = {{8, 7.9f, 3}, {8, 8.0f, 2}, {8, 12.0f, 1}, {8, 11.99f, 2}, {1, 0.0f, 3}, {3, 20.0f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " at " << c.viewTime);
        engine::Director::getInstance().reset();
        LevelCompletedScreen* screen = show(c.level, c.viewTime);
        EXPECT_EQ(screen->starCount(), c.stars);
        for (int place = 0; place < 3; ++place) EXPECT_EQ(screen->star(place)->getScaleX(), 0);
        frames(3 * 60);

        const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
        for (int place = 0; place < 3; ++place) {
            SCOPED_TRACE(place);
            EXPECT_TRUE(screen->starBack(place)->isVisible());
            if (place < c.stars) {
                EXPECT_FLOAT_EQ(screen->star(place)->getScaleX(), sx);
                EXPECT_FLOAT_EQ(screen->star(place)->getScaleY(), sy);
            } else {
                EXPECT_EQ(screen->star(place)->getScaleX(), 0);
            }
        }

        const auto bursts = trace_.ofType("particle");
        ASSERT_EQ(bursts.size(), std::size_t(c.stars));
        const double burstTimes[] = {1.2, 1.7, 2.2};
        for (int i = 0; i < c.stars; ++i) {
            const engine::Vec2 at = DesignCanvas::point(LevelCompletedScreen::kStarPlaces[i]);
            EXPECT_EQ(bursts[i].str("file"), "pop.plist");
            EXPECT_NEAR(bursts[i].num("x"), at.x, 0.01);
            EXPECT_NEAR(bursts[i].num("y"), at.y, 0.01);
            EXPECT_NEAR(since(bursts[i]), burstTimes[i], 2 * kFrame + 1e-6);
        }
        EXPECT_EQ(screen->burstCounter(), c.stars - 1);

        std::vector<double> starSounds;
        for (const auto& e : trace_.ofType("sfx"))
            if (e.str("file") == "star rating.ogg") starSounds.push_back(since(e));
        ASSERT_EQ(starSounds.size(), 1u);
        EXPECT_NEAR(starSounds[0], 1.1, kFrame + 1e-6);
    }
}

// The thresholds are strict at both ends, for every level.
TEST_F(Completed, ThresholdsAreStrictForEveryLevel) {
    for (int level = 1; level <= kLevelCount; ++level) {
        SCOPED_TRACE(level);
        const LevelInfo* info = levelInfo(level);
        ASSERT_NE(info, nullptr);
        ASSERT_LT(info->threeStarsBelow, info->twoStarsBelow);
        EXPECT_EQ(starsForLevel(level, std::nextafter(info->threeStarsBelow, 0.0f)), 3);
        EXPECT_EQ(starsForLevel(level, info->threeStarsBelow), 2);
        EXPECT_EQ(starsForLevel(level, std::nextafter(info->twoStarsBelow, 0.0f)), 2);
        EXPECT_EQ(starsForLevel(level, info->twoStarsBelow), 1);
    }
    EXPECT_EQ(starsForLevel(0, 0), 1);
    EXPECT_EQ(starsForLevel(11, 0), 1);
}

// The board drops from one screen above in 1 s, overshooting below its place on the way.
TEST_F(Completed, BoardDropsAndOvershoots) {
    LevelCompletedScreen* screen = show(2, 1);
    const float h = engine::Director::getInstance().getWinSize().height;
    EXPECT_EQ(screen->boardContainer()->getPosition(), engine::Vec2(0, h));
    float lowest = h;
    for (int i = 0; i < 59; ++i) {
        frames(1);
        lowest = std::min(lowest, screen->boardContainer()->getPositionY());
    }
    EXPECT_LT(lowest, 0) << "the back-out ease overshoots";
    frames(1);
    EXPECT_EQ(screen->boardContainer()->getPosition(), engine::Vec2(0, 0));
    // The balloons swing opposite ways.
    frames(30);
    EXPECT_LT(screen->balloon(0)->getRotation(), 0);
    EXPECT_GT(screen->balloon(1)->getRotation(), 0);
}

// English shows the caption image; every other language writes the localised caption, smaller
// for the long ones. The sizes are the largest: the caption shrinks to fit the board's band
// (with real fonts, WithFonts.TitleInkInsideTheRibbonInEveryLanguage), here for the size the
// label estimates without a text renderer.
TEST_F(Completed, TitleByLanguage) {
    struct Case {
        int language;
        float fontSize;  // 0: the image
        float scale;     // of the design scale
    };
    const Case cases[] = {{10, 0, 1}, {0, 70, 1}, {1, 65, 1}, {7, 65, 1}, {3, 60, 0.9f},
                          {4, 60, 0.9f}, {6, 70, 1}, {8, 70, 1}, {9, 70, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        engine::Director::getInstance().reset();
        LanguageID = c.language;
        LevelCompletedScreen* screen = show(5, 1);
        engine::Node* title = screen->title();
        const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
        EXPECT_EQ(title->getPosition(), DesignCanvas::point(523.997437f, 511.698547f));
        auto* label = dynamic_cast<engine::Label*>(title);
        if (c.fontSize == 0) {
            EXPECT_EQ(label, nullptr);
            EXPECT_EQ(title->imageName(), "LevelComplete_level-completed.png");
            EXPECT_LE(title->getScaleX(), sx);
            EXPECT_FLOAT_EQ(title->getScaleX() / sx, title->getScaleY() / sy) << "shrinks in proportion";
        } else {
            ASSERT_NE(label, nullptr);
            EXPECT_FLOAT_EQ(title->getScaleX(), c.scale * sx);
            EXPECT_FLOAT_EQ(title->getScaleY(), c.scale * sy);
            EXPECT_LE(label->getFontSize(), c.fontSize);
            EXPECT_GE(label->getFontSize(), c.fontSize / 2);
            EXPECT_EQ(label->getFontName(), "Arial Rounded MT Bold");
            EXPECT_EQ(label->getString(), YevMultiLanguageString("Level Completed"));
            EXPECT_FALSE(label->getString().empty());
        }
    }
}

// The title starts to bob after 6 s, and keeps coming back to its place.
TEST_F(Completed, TitleBobsAfterSixSeconds) {
    LevelCompletedScreen* screen = show(5, 1);
    const engine::Vec2 rest = screen->title()->getPosition();
    frames(6 * 60);
    EXPECT_NEAR(screen->title()->getPositionY(), rest.y, 0.01);
    frames(60);
    EXPECT_GT(screen->title()->getPositionY(), rest.y + 1) << "mid-hop";
    frames(3 * 60);  // two hops: up 5 and down 5
    EXPECT_NEAR(screen->title()->getPositionY(), rest.y, 0.01);
}

// Replay opens the same experiment again with its play time at zero; home opens the level
// selection; both 0.6 s after the tap.
TEST_F(Completed, ButtonsLeaveAfterSixTenths) {
    struct Case {
        engine::Vec2 button;
        int choice;
    };
    for (const Case& c : {Case{kReplay, LevelCompletedScreen::kReplay}, Case{kHome, LevelCompletedScreen::kHome}}) {
        SCOPED_TRACE(c.choice);
        engine::Director::getInstance().reset();
        LevelCompletedScreen* screen = show(7, 30);
        frames(2 * 60);
        tap(c.button.x, c.button.y);
        EXPECT_EQ(screen->choice(), c.choice);
        const double tapped = engine::Director::getInstance().getTotalTime();
        frames(30);
        EXPECT_EQ(runningScene(), "Layer");
        frames(10);
        const auto scenes = trace_.ofType("scene");
        ASSERT_EQ(scenes.size(), 1u);
        EXPECT_NEAR(scenes[0].t - tapped, 0.6, kFrame + 1e-6) << "counted from the tap";
        if (c.choice == LevelCompletedScreen::kReplay) {
            const std::string now = runningScene();
            EXPECT_TRUE(now == levelInfo(7)->experimentClass || now == "ExperimentStandIn") << now;
            // Started again from zero (it was 30); a real experiment's counter has run since.
            EXPECT_LE(ViewTime, 0.005f * 10 + 1e-4f);
        } else {
            EXPECT_EQ(runningScene(), "LevelScreen");
            EXPECT_FLOAT_EQ(ViewTime, 0.0f);
        }
    }
}

// Replay and then home within 0.6 s: the screen leaves when the first tap said, through the
// choice in force then, home. The second click cuts the first before it plays.
TEST_F(Completed, SecondTapChangesTheChoiceAndCutsTheFirstClick) {
    LevelCompletedScreen* screen = show(7, 30);
    frames(2 * 60);
    tap(kReplay.x, kReplay.y);
    const double first = engine::Director::getInstance().getTotalTime();
    const unsigned firstClick = screen->buttonSoundId();
    ASSERT_NE(firstClick, 0u);
    frames(18);
    trace_.clear();
    tap(kHome.x, kHome.y);
    EXPECT_EQ(screen->choice(), LevelCompletedScreen::kHome);
    ASSERT_GE(trace_.events().size(), 2u);
    const auto& stop = trace_.events()[0];
    const auto& click = trace_.events()[1];
    EXPECT_EQ(stop.ev, "sfx_stop");
    EXPECT_EQ(stop.num("id"), double(firstClick));
    EXPECT_EQ(click.ev, "sfx");
    EXPECT_EQ(click.str("file"), "other button.ogg");
    EXPECT_EQ(click.num("id"), double(screen->buttonSoundId()));
    EXPECT_NE(screen->buttonSoundId(), firstClick);

    frames(20);
    const auto scenes = trace_.ofType("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].str("name"), "LevelScreen");
    EXPECT_NEAR(scenes[0].t - first, 0.6, kFrame + 1e-6);
}

// A tapped button squeezes to 0.8 of its size and comes back.
TEST_F(Completed, TappedButtonSqueezes) {
    LevelCompletedScreen* screen = show(7, 30);
    frames(2 * 60);
    const float u = DesignCanvas::meanScale();
    down(kHome.x, kHome.y);
    up(kHome.x, kHome.y);
    frames(18);
    EXPECT_NEAR(screen->homeButton()->getScaleX(), 0.8f * u, 1e-4);
    EXPECT_FLOAT_EQ(screen->replayButton()->getScaleX(), u);
    frames(13);
    EXPECT_FLOAT_EQ(screen->homeButton()->getScaleX(), u);
}

// Taps that miss the buttons do nothing, and nothing under the screen gets them.
TEST_F(Completed, TapsOutsideTheButtonsDoNothing) {
    LevelCompletedScreen* screen = show(7, 30);
    frames(2 * 60);
    trace_.clear();
    for (engine::Vec2 p : {kCentreBulb, engine::Vec2{512, 330}, engine::Vec2{100, 100}, engine::Vec2{527, 243}}) {
        tap(p.x, p.y);
    }
    frames(60);
    EXPECT_EQ(screen->choice(), LevelCompletedScreen::kNoChoice);
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(trace_.count("scene"), 0u);
    EXPECT_EQ(bench_->lamp(Playareasetup::CentreLamp).state, Playareasetup::kLampOff);
}

// Built over the experiment, the screen cuts its sounds and names itself to analytics.
TEST_F(Completed, CutsEffectsAndReportsTheScreen) {
    show(9, 1);
    ASSERT_GE(trace_.events().size(), 2u);
    EXPECT_EQ(trace_.events()[0].ev, "sfx_stop_all");
    bool reported = false;
    for (const auto& e : trace_.ofType("host"))
        reported |= e.str("method") == "sendScreen" && e.str("arg") == "Nimbrel_LevelCompletedScreen";
    EXPECT_TRUE(reported);
}

}  // namespace
