// The level carousel on the headless director with the real artwork: the page it opens at, the
// arrows and their busy time, only the centred card answering, the choice (burst, then the
// instruction popup one second later), the round buttons, the music, the host calls and the
// back key.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Classes/shell/DesignCanvas.h"
#include "Classes/screens/LanguageSelection.h"
#include "Classes/screens/LevelScreen.h"
#include "Classes/screens/LevelTable.h"
#include "bench_fixture.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ParticleSystem.h"

namespace {

using engine::Vec2;

constexpr Vec2 kCentre = LevelScreen::kCentreSlot;
// Spots on the neighbouring cards that no arrow covers.
constexpr Vec2 kLeftCard{200, 560}, kRightCard{950, 560};
constexpr Vec2 kEmpty{512, 700};  // on the wall above the window

class Levels : public BenchFixture {
protected:
    LevelScreen* build() {
        screen_ = LevelScreen::create();
        EXPECT_NE(screen_, nullptr);
        keep_ = screen_;  // readable after a scene change has let it go
        run(screen_);
        return screen_;
    }
    void tapAt(Vec2 p) { tap(p.x, p.y); }
    // Until the arrows and the centred card are live.
    void settle() { frames(30); }

    std::string runningScene() const {
        auto* s = engine::Director::getInstance().getRunningScene();
        return s ? s->layerTypeName() : std::string();
    }
    std::vector<std::string> hostMethods() const {
        std::vector<std::string> out;
        for (const auto& c : host_.calls()) out.push_back(c.method);
        return out;
    }
    LevelScreen* screen_ = nullptr;
    engine::RefPtr<LevelScreen> keep_;
};

// The carousel opens at the level played last (or the first), resets the level choice, and
// shows the arrows that lead somewhere: spinning in over 1 s, live after 0.5 s.
TEST_F(Levels, OpensAtTheLevelPlayedLast) {
    struct Case { int w, h; int runningView; int page; bool prev, next; };
    const Case cases[] = {
        {1024, 768, 0, 1, false, true},   // from the main menu
        {1024, 768, 1, 1, false, true},
        {1024, 768, 7, 7, true, true},    // back from level 7
        {1024, 768, 10, 10, true, false},
        {2048, 1536, 7, 7, true, true},
        {800, 600, 4, 4, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " from " + std::to_string(c.runningView));
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        setWindow(c.w, c.h);
        Running_View = c.runningView;
        isOpenConlusion = true;
        Which_Phase = 1;
        build();
        const float sx = c.w / 1024.0f, sy = c.h / 768.0f, u = (sx + sy) / 2;
        EXPECT_EQ(screen_->page(), c.page);
        EXPECT_EQ(Running_View, 0);
        EXPECT_FALSE(isOpenConlusion);
        EXPECT_EQ(Which_Phase, 2);
        EXPECT_EQ(I5_Height, 0);
        EXPECT_NEAR(screen_->strip()->getPositionX(), -364.0f * float(c.page - 1) * sx, 1e-2);
        EXPECT_FLOAT_EQ(screen_->strip()->getContentSize().width, 4146 * sx);
        // The chosen page's card stands at the centre slot of the window.
        auto* card = screen_->levelButton(c.page);
        const Vec2 mid = card->convertToWorldSpace({card->getContentSize().width / 2, card->getContentSize().height / 2});
        EXPECT_NEAR(mid.x, 506 * sx, 1e-2);
        EXPECT_NEAR(mid.y, 458 * sy, 1e-2);
        EXPECT_FLOAT_EQ(card->getScaleX(), sx);
        EXPECT_FLOAT_EQ(card->getScaleY(), sy);
        for (int n = 1; n <= 10; ++n) {
            EXPECT_EQ(screen_->levelButton(n)->getTag(), n);
            EXPECT_EQ(screen_->levelMenu(n)->isEnabled(), n == c.page) << "card " << n;
        }
        EXPECT_EQ(screen_->prevMenu()->isVisible(), c.prev);
        EXPECT_EQ(screen_->nextMenu()->isVisible(), c.next);
        EXPECT_FALSE(screen_->prevMenu()->isTouchEnabled());
        EXPECT_FALSE(screen_->nextMenu()->isTouchEnabled());
        // A hidden arrow waits at full size; a shown one starts from nothing.
        EXPECT_FLOAT_EQ(screen_->prevArrow()->getScale(), c.prev ? 0 : u);
        EXPECT_FLOAT_EQ(screen_->nextArrow()->getScale(), c.next ? 0 : u);

        frames(29);
        EXPECT_FALSE(screen_->nextMenu()->isTouchEnabled());
        frames(1);  // 0.5 s
        EXPECT_EQ(screen_->busy(), 0);
        EXPECT_TRUE(screen_->prevMenu()->isTouchEnabled());
        EXPECT_TRUE(screen_->nextMenu()->isTouchEnabled());
        frames(30);  // 1.0 s: the spin-in is over
        for (auto* arrow : {screen_->prevArrow(), screen_->nextArrow()}) {
            EXPECT_NEAR(arrow->getScaleX(), u, 1e-5);
            EXPECT_NEAR(arrow->getScaleY(), u, 1e-5);
        }
        EXPECT_FLOAT_EQ(screen_->prevArrow()->getRotation(), c.prev ? 360 : 0);
        EXPECT_FLOAT_EQ(screen_->nextArrow()->getRotation(), c.next ? 360 : 0);
    }
}

// The arrows are off for the first half second: a tap then does nothing.
TEST_F(Levels, ArrowsWaitHalfASecondAfterBuilding) {
    build();
    frames(10);
    tapAt(LevelScreen::kNextAt);
    EXPECT_EQ(screen_->page(), 1);
    EXPECT_EQ(std::count(effects().begin(), effects().end(), "other button.ogg"), 0);
    frames(30);
    tapAt(LevelScreen::kNextAt);
    EXPECT_EQ(screen_->page(), 2);
}

// An arrow slides the strip by one slot in 0.5 s; a second tap within that time is ignored, one
// after it slides again. The same both ways.
TEST_F(Levels, SecondTapWithinTheSlideIsIgnored) {
    struct Case { const char* name; int from; Vec2 arrow; int step; };
    const Case cases[] = {
        {"next", 1, LevelScreen::kNextAt, +1},
        {"previous", 6, LevelScreen::kPrevAt, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        trace_.clear();
        Running_View = c.from;
        build();
        settle();
        const float x0 = screen_->strip()->getPositionX();
        tapAt(c.arrow);
        EXPECT_EQ(screen_->busy(), 1);
        tapAt(c.arrow);  // 2 frames later
        frames(10);
        tapAt(c.arrow);  // 14 frames after the first
        EXPECT_EQ(screen_->page(), c.from + c.step);
        frames(16);  // 0.5 s after the first tap
        EXPECT_EQ(screen_->busy(), 0);
        EXPECT_NEAR(screen_->strip()->getPositionX(), x0 - 364.0f * float(c.step), 1e-2);
        EXPECT_EQ(effects(), std::vector<std::string>{"other button.ogg"});
        EXPECT_EQ(trace_.count("sfx_stop_all"), 1u);

        tapAt(c.arrow);
        frames(30);
        EXPECT_EQ(screen_->page(), c.from + 2 * c.step);
        EXPECT_NEAR(screen_->strip()->getPositionX(), x0 - 2 * 364.0f * float(c.step), 1e-2);
    }
}

// The tapped arrow spins a full turn while it shrinks to nothing and grows back, and reaching an
// end of the strip hides that end's arrow (taps there then do nothing); the other arrow shows.
TEST_F(Levels, ArrowSpinAndTheEnds) {
    struct Case { const char* name; int from; Vec2 arrow; int step; float turn; };
    const Case cases[] = {
        {"next to 10", 9, LevelScreen::kNextAt, +1, 360},
        {"previous to 1", 2, LevelScreen::kPrevAt, -1, -360},
    };
    const float u = 1;  // mean scale on 1024 x 768
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        trace_.clear();
        Running_View = c.from;
        build();
        frames(60);
        auto* arrow = c.step > 0 ? screen_->nextArrow() : screen_->prevArrow();
        auto* arrowMenu = c.step > 0 ? screen_->nextMenu() : screen_->prevMenu();
        auto* otherMenu = c.step > 0 ? screen_->prevMenu() : screen_->nextMenu();
        EXPECT_FLOAT_EQ(arrow->getRotation(), 360);  // after its spin-in
        tapAt(c.arrow);
        EXPECT_FALSE(arrowMenu->isVisible());
        EXPECT_TRUE(otherMenu->isVisible());
        frames(15);  // 0.25 s after the tap
        EXPECT_NEAR(arrow->getScale(), 0, 1e-5);
        EXPECT_NEAR(arrow->getRotation(), c.turn / 2, 1e-3);
        frames(15);
        EXPECT_NEAR(arrow->getScale(), u, 1e-5);
        EXPECT_NEAR(arrow->getRotation(), c.turn, 1e-3);
        EXPECT_EQ(screen_->page(), c.from + c.step);
        frames(5);
        tapAt(c.arrow);  // hidden: nothing happens
        frames(30);
        EXPECT_EQ(screen_->page(), c.from + c.step);
        EXPECT_EQ(effects().size(), 1u);
        // Back the other way: the hidden arrow shows again.
        tapAt(c.step > 0 ? LevelScreen::kPrevAt : LevelScreen::kNextAt);
        EXPECT_TRUE(arrowMenu->isVisible());
        frames(30);
        EXPECT_EQ(screen_->page(), c.from);
    }
}

// Only the centred card answers; the neighbours showing at the sides of the window do not, before
// and after a slide.
TEST_F(Levels, OnlyTheCentredCardReacts) {
    Running_View = 5;
    build();
    settle();
    for (Vec2 side : {kLeftCard, kRightCard}) {
        tapAt(side);
        EXPECT_EQ(Running_View, 0);
    }
    EXPECT_TRUE(effects().empty());
    tapAt(LevelScreen::kNextAt);
    frames(30);
    ASSERT_EQ(screen_->page(), 6);
    tapAt(kLeftCard);  // card 5 now
    tapAt(kRightCard);  // card 7
    EXPECT_EQ(Running_View, 0);
    EXPECT_EQ(effects(), std::vector<std::string>{"other button.ogg"});
    tapAt(kCentre);
    EXPECT_EQ(Running_View, 6);
}

// The choice: the level goes to Running_View, the balloon burst starts at the centre slot with
// its sound, every button goes dead, and exactly one second after the tap the instruction popup
// replaces the screen.
TEST_F(Levels, ChoiceBurstsThenOpensTheInstruction) {
    Running_View = 3;
    build();
    settle();
    trace_.clear();
    tapAt(kCentre);
    const uint64_t chosenAt = engine::Director::getInstance().getFrameCount();
    EXPECT_EQ(Running_View, 3);
    EXPECT_EQ(effects(), std::vector<std::string>{"particle 2.ogg"});
    EXPECT_EQ(trace_.count("sfx_stop_all"), 1u);

    const auto bursts = trace_.ofType("particle");
    ASSERT_EQ(bursts.size(), 3u);
    for (const auto& b : bursts) {
        EXPECT_EQ(b.str("file"), "level_select.plist");
        EXPECT_NEAR(b.num("x"), 506, 1e-3);
        EXPECT_NEAR(b.num("y"), 458, 1e-3);
    }
    std::vector<std::string> pictures;
    for (auto* child : screen_->getChildren())
        if (auto* p = dynamic_cast<engine::ParticleSystem*>(child); p && p->fileName() == "level_select.plist")
            pictures.push_back(p->imageName());
    EXPECT_EQ(pictures, (std::vector<std::string>{"mainscreen_ballon1.png", "mainscreen_ballon2.png",
                                                  "mainscreen_ballon3.png"}));

    for (int n = 1; n <= 10; ++n) {
        EXPECT_FALSE(screen_->levelMenu(n)->isEnabled());
        EXPECT_FALSE(screen_->levelMenu(n)->isTouchEnabled());
    }
    EXPECT_FALSE(screen_->nextMenu()->isTouchEnabled());
    EXPECT_FALSE(screen_->prevMenu()->isTouchEnabled());

    // Taps during the burst change nothing.
    tapAt(LevelScreen::kNextAt);
    tapAt(kCentre);
    EXPECT_EQ(screen_->page(), 3);
    EXPECT_EQ(effects().size(), 1u);

    frames(int(59 - (engine::Director::getInstance().getFrameCount() - chosenAt)));
    EXPECT_EQ(runningScene(), "LevelScreen");
    frames(1);
    EXPECT_EQ(runningScene(), "ConclusionPopup");
    const auto scenes = trace_.ofType("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].str("name"), "ConclusionPopup");
    EXPECT_EQ(scenes[0].f, chosenAt + 60);
    EXPECT_EQ(Running_View, 3);
}

// A card chosen in the first half second, before the arrows wake: they stay dead (the strip does
// not slide away from the chosen card), and the round buttons do not open anything either.
TEST_F(Levels, ChoiceBeforeTheArrowsWakeKeepsThemDead) {
    build();
    frames(5);
    tapAt(kCentre);
    ASSERT_EQ(Running_View, 1);
    frames(30);
    EXPECT_FALSE(screen_->nextMenu()->isTouchEnabled());
    tapAt(LevelScreen::kNextAt);
    EXPECT_EQ(screen_->page(), 1);
    EXPECT_NEAR(screen_->strip()->getPositionX(), 0, 1e-3);
    EXPECT_EQ(effects(), std::vector<std::string>{"particle 2.ogg"});
    frames(30);
    EXPECT_EQ(runningScene(), "ConclusionPopup");
    EXPECT_FALSE(isOpenMultiLanguage);
}

// The menu music starts over at 0.3 whatever the sound switch says, and the switch stays.
TEST_F(Levels, MenuMusicWhateverTheSoundSwitch) {
    for (int flag : {1, 0}) {
        SCOPED_TRACE(flag);
        engine::Director::getInstance().reset();
        trace_.clear();
        sound_flag = flag;
        build();
        std::vector<std::string> music;
        for (const auto& e : trace_.events()) {
            if (e.ev == "music") music.push_back("music " + e.str("file") + (e.flag("loop") ? " loop" : ""));
            else if (e.ev == "music_stop") music.push_back("stop");
            else if (e.ev == "music_volume") music.push_back("volume " + std::to_string(int(e.num("v") * 100 + 0.5)));
        }
        EXPECT_EQ(music, (std::vector<std::string>{"stop", "music MAIN SCREEN.ogg loop", "volume 30"}));
        EXPECT_EQ(sound_flag, flag);
    }
}

// Building tells the host: no home-screen popup, the promotion button, the analytics screen name
// and an interstitial, in that order.
TEST_F(Levels, HostHearsOfTheScreen) {
    build();
    ASSERT_EQ(hostMethods(), (std::vector<std::string>{"mainScreenFalse", "showMore", "sendScreen", "showInterstitialAd"}));
    const auto& calls = host_.calls();
    EXPECT_EQ(calls[2].cls, engine::HostClass::Analytics);
    EXPECT_EQ(calls[2].arg, std::optional<std::string>("Nimbrel_LevelScreen"));
    EXPECT_EQ(calls[3].cls, engine::HostClass::BaseActivity);
    EXPECT_EQ(calls[3].returns, engine::HostReturn::Void);
    EXPECT_FALSE(calls[3].arg.has_value());
    frames(200);
    EXPECT_EQ(host_.calls().size(), 4u);  // once per build, not per frame
}

// The round buttons rise from below after 1.2 s with a bounce, spinning in, and are in place at
// 2.2 s.
TEST_F(Levels, RoundButtonsComeInAfterADelay) {
    setWindow(2048, 1536);
    build();
    const float u = 2;
    auto* lang = screen_->languageButton();
    auto* home = screen_->homeButton();
    EXPECT_EQ(lang->getTag(), 1001);
    EXPECT_EQ(home->getTag(), 1003);
    frames(72);  // 1.2 s
    EXPECT_NEAR(screen_->languageMenu()->getPositionY(), -500 * 2, 1e-3);
    EXPECT_FLOAT_EQ(lang->getScale(), 0);
    frames(30);
    EXPECT_GT(lang->getScale(), 0);
    EXPECT_GT(screen_->homeMenu()->getPositionY(), -1000);
    frames(30);  // 2.2 s
    for (auto [menu, item, x] : {std::tuple{screen_->languageMenu(), lang, 850.f}, std::tuple{screen_->homeMenu(), home, 120.f}}) {
        EXPECT_NEAR(menu->getPositionX(), x * 2, 1e-3);
        EXPECT_NEAR(menu->getPositionY(), 150 * 2, 1e-3);
        EXPECT_NEAR(item->getScale(), u, 1e-5);
        EXPECT_NEAR(item->getRotation(), 360, 1e-3);
    }
}

// Home: the click, a swell on the button, the screen's touches off and the main menu at once.
TEST_F(Levels, HomeGoesToTheMainMenu) {
    build();
    frames(140);
    trace_.clear();
    tapAt(LevelScreen::kHomeAt);
    EXPECT_EQ(runningScene(), "HelloWorld");
    // What the tap did before the main menu was built.
    std::vector<std::string> before;
    for (const auto& e : trace_.events()) {
        if (e.ev == "scene") break;
        if (e.ev == "sfx_stop_all") before.push_back("stop all");
        if (e.ev == "sfx") before.push_back(e.str("file"));
    }
    EXPECT_EQ(before, (std::vector<std::string>{"stop all", "other button.ogg"}));
    EXPECT_FALSE(screen_->isTouchEnabled());
}

// The back key with no chooser open leaves for the main menu and is given up by this screen.
TEST_F(Levels, BackKeyLeavesForTheMainMenu) {
    build();
    frames(2);
    engine::TouchDispatcher::instance().backKeyPressed();
    frames(1);
    EXPECT_EQ(runningScene(), "HelloWorld");
    EXPECT_FALSE(screen_->isKeypadEnabled());
}

// The language button opens the chooser over this screen (with the click and a swell), and the
// chooser's dimmer takes the taps meant for the carousel.
TEST_F(Levels, LanguageButtonOpensTheChooserOverTheScreen) {
    build();
    frames(140);
    trace_.clear();
    host_.clear();
    tapAt(LevelScreen::kLanguageAt);
    auto* chooser = dynamic_cast<LanguageSelection*>(Multi_Lang_Level.get());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->getParent(), screen_);
    EXPECT_EQ(chooser->getZOrder(), LevelScreen::kChooserZ);
    EXPECT_TRUE(isOpenMultiLanguage);
    EXPECT_EQ(effects(), std::vector<std::string>{"other button.ogg"});
    EXPECT_EQ(trace_.count("sfx_stop_all"), 1u);
    EXPECT_GT(screen_->languageButton()->getNumberOfRunningActions(), 0u);
    frames(40);  // the swell is over
    EXPECT_NEAR(screen_->languageButton()->getScale(), DesignCanvas::meanScale(), 1e-5);

    const std::size_t clicks = effects().size();
    for (Vec2 p : {kCentre, LevelScreen::kNextAt, LevelScreen::kHomeAt}) tapAt(p);
    EXPECT_EQ(Running_View, 0);
    EXPECT_EQ(screen_->page(), 1);
    EXPECT_EQ(runningScene(), "LevelScreen");
    EXPECT_EQ(effects().size(), clicks);
}

// The back key with the chooser open closes only the chooser; a second press leaves. A chooser
// already closed by its own button leaves the back key to do its usual work. A language chosen
// here lands on the main menu.
TEST_F(Levels, BackKeyClosesAnOpenChooserFirst) {
    enum class Then { BackKey, CloseButton, Choice };
    for (Then then : {Then::BackKey, Then::CloseButton, Then::Choice}) {
        SCOPED_TRACE(int(then));
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        isOpenMultiLanguage = false;
        build();
        frames(140);
        tapAt(LevelScreen::kLanguageAt);
        engine::RefPtr<LanguageSelection> chooser(dynamic_cast<LanguageSelection*>(Multi_Lang_Level.get()));
        ASSERT_TRUE(chooser);
        host_.clear();
        switch (then) {
        case Then::BackKey:
            engine::TouchDispatcher::instance().backKeyPressed();
            frames(1);
            EXPECT_EQ(chooser->getParent(), nullptr);
            EXPECT_FALSE(isOpenMultiLanguage);
            EXPECT_EQ(hostMethods(), std::vector<std::string>{"showMore"});
            EXPECT_EQ(runningScene(), "LevelScreen");
            chooser.reset();
            frames(1);
            EXPECT_TRUE(Multi_Lang_Level.expired());
            // The carousel is usable again.
            tapAt(LevelScreen::kNextAt);
            EXPECT_EQ(screen_->page(), 2);
            break;
        case Then::CloseButton:
            chooser->Button_TouchMethod(chooser->closeButton());
            frames(1);
            EXPECT_FALSE(isOpenMultiLanguage);
            EXPECT_EQ(chooser->getParent(), screen_);  // moved away, not removed
            break;
        case Then::Choice:
            chooser->Button_TouchMethod(chooser->languageButton(9));
            frames(1);
            EXPECT_EQ(runningScene(), "HelloWorld");
            EXPECT_EQ(LanguageID, 9);
            EXPECT_FALSE(isOpenMultiLanguage);
            chooser.reset();
            keep_.reset();
            frames(1);
            EXPECT_TRUE(Multi_Lang_Level.expired()) << "the chooser went with its screen";
            continue;
        }
        engine::TouchDispatcher::instance().backKeyPressed();
        frames(1);
        EXPECT_EQ(runningScene(), "HelloWorld");
        chooser.reset();
        keep_.reset();
        frames(1);
        EXPECT_TRUE(Multi_Lang_Level.expired()) << "the chooser went with its screen";
    }
}

// A flag left set with no chooser alive (the handle watches one that has gone): the back key does
// not touch what is gone; it clears the flag, and the next press leaves.
TEST_F(Levels, BackKeyWithAChooserThatIsGone) {
    build();
    frames(2);
    {
        auto* gone = engine::Layer::create();
        Multi_Lang_Level.reset(gone);
        frames(1);  // the pool lets it go
    }
    ASSERT_TRUE(Multi_Lang_Level.expired());
    isOpenMultiLanguage = true;
    const std::size_t children = screen_->getChildrenCount();
    host_.clear();
    engine::TouchDispatcher::instance().backKeyPressed();
    frames(1);
    EXPECT_FALSE(isOpenMultiLanguage);
    EXPECT_EQ(runningScene(), "LevelScreen");
    EXPECT_EQ(screen_->getChildrenCount(), children);
    EXPECT_EQ(hostMethods(), std::vector<std::string>{"showMore"});
    engine::TouchDispatcher::instance().backKeyPressed();
    frames(1);
    EXPECT_EQ(runningScene(), "HelloWorld");
}

// Every level's scene, built or still a stand-in, leaves for the level selection on the back key:
// a stand-in without one kept the child on it for good.
TEST_F(Levels, BackKeyLeavesEveryLevelForTheLevelSelection) {
    for (int level = 1; level <= kLevelCount; ++level) {
        SCOPED_TRACE(level);
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        engine::Director::getInstance().runWithScene(experimentScene(level));
        frames(30);
        const std::string at = runningScene();
        ASSERT_NE(at, "LevelScreen");
        engine::TouchDispatcher::instance().backKeyPressed();
        frames(2);
        EXPECT_EQ(runningScene(), "LevelScreen") << "from " << at;
    }
}

// On a tall phone the whole screen sits 44 points to the right and the wide frame is used as it
// is drawn.
TEST_F(Levels, TallPhoneProfile) {
    setWindow(1136, 640);
    isIphone5 = true;
    build();
    EXPECT_EQ(I5_Height, 44);
    EXPECT_FLOAT_EQ(screen_->getPositionX(), 44);
    bool found = false;
    for (auto* child : screen_->getChildren()) {
        if (child->imageName() == "levelscreen_bg_iphone.png") {
            found = true;
            EXPECT_FLOAT_EQ(child->getScaleX(), 1);
            EXPECT_FLOAT_EQ(child->getScaleY(), 1);
            EXPECT_EQ(child->getZOrder(), 10);
        }
        EXPECT_NE(child->imageName(), "levelscreen_bg.png");
    }
    EXPECT_TRUE(found);
    // The cards are where they are drawn: 44 points further right. A tap 20 points inside the
    // card's unshifted left edge misses it; one at its drawn centre chooses it.
    settle();
    const Vec2 centre = DesignCanvas::point(kCentre);
    const float halfCard = 150 * 1136 / 1024.f;
    auto tapWindow = [&](float x, float y) {
        engine::TouchDispatcher::instance().touchesBegan({{0, x, 640 - y}});
        frames(1);
        engine::TouchDispatcher::instance().touchesEnded({{0, x, 640 - y}});
        frames(1);
    };
    tapWindow(centre.x - halfCard + 20, centre.y);
    EXPECT_EQ(Running_View, 0);
    tapWindow(centre.x + 44, centre.y);
    EXPECT_EQ(Running_View, 1);
    EXPECT_EQ(effects(), std::vector<std::string>{"particle 2.ogg"});
}

// The screen's own touch handlers only keep the touch, in layer space, and log its end.
TEST_F(Levels, TouchesAreOnlyRecorded) {
    build();
    settle();
    trace_.clear();
    tapAt(kEmpty);
    EXPECT_NEAR(screen_->touchPoint().x, kEmpty.x, 1e-3);
    EXPECT_NEAR(screen_->touchPoint().y, kEmpty.y, 1e-3);
    std::vector<std::string> lines;
    for (const auto& e : trace_.ofType("log")) lines.push_back(e.str("text"));
    EXPECT_EQ(lines, (std::vector<std::string>{"EndedX =512.000000", "EndedY =700.000000"}));
    EXPECT_TRUE(effects().empty());
}

// The decoration runs for ever on its own: the lamps swing between 25 and 30 degrees each way,
// the balloons rise from below the window to above it after waits drawn from the game's seeded
// generator, so a run repeats under the same seed.
TEST_F(Levels, DecorationSwingsAndRises) {
    auto sample = [&](uint64_t seed) {
        engine::Director::getInstance().reset();
        engine::random::seed(seed);
        build();
        std::vector<engine::Node*> lights, balloons;
        for (auto* c : screen_->getChildren()) {
            if (c->imageName() == "levelscreen_light.png") lights.push_back(c);
            if (c->imageName() == "levelscreen_balloon.png") balloons.push_back(c);
        }
        EXPECT_EQ(lights.size(), 2u);
        EXPECT_FALSE(balloons.empty());
        std::vector<float> seen(balloons.size(), -1e9f), lowest(balloons.size(), 1e9f);
        std::vector<float> track;
        for (int f = 1; f <= 12 * 60; ++f) {
            frames(1);
            if (f == 60 || f == 120) {
                const float want = f == 60 ? 30 : 25;
                EXPECT_NEAR(std::abs(lights[0]->getRotation()), want, 1e-3) << f;
                EXPECT_NEAR(lights[0]->getRotation(), -lights[1]->getRotation(), 1e-3);
            }
            for (std::size_t i = 0; i < balloons.size(); ++i) {
                seen[i] = std::max(seen[i], balloons[i]->getPositionY());
                if (balloons[i]->getScale() > 0) lowest[i] = std::min(lowest[i], balloons[i]->getPositionY());
                if (f % 30 == 0) track.push_back(balloons[i]->getPositionY());
            }
        }
        for (std::size_t i = 0; i < balloons.size(); ++i) {
            EXPECT_GT(seen[i], 768 + 80) << "balloon " << i << " should leave at the top";
            EXPECT_LT(lowest[i], 0) << "balloon " << i << " should start below the window";
        }
        return track;
    };
    const auto a = sample(11), b = sample(11), c = sample(12);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
