// The language chooser with the real artwork: both layouts, what opening and closing tell the
// host, a choice stored for good and the main menu rebuilt in it (also from the level selection
// and across a restart), the dimmer taking every tap, and the chooser handles outliving their
// chooser.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "Classes/shell/AppDelegate.h"
#include "Classes/shell/DesignCanvas.h"
#include "Classes/shell/GameMain.h"
#include "Classes/screens/HelloWorld.h"
#include "Classes/screens/LanguageSelection.h"
#include "Classes/screens/LevelScreen.h"
#include "bench_fixture.h"

namespace {

std::vector<std::string> hostMethods(const engine::RecordingHostBridge& host) {
    std::vector<std::string> out;
    for (const auto& c : host.calls()) out.push_back(c.method + (c.arg ? "(" + *c.arg + ")" : ""));
    return out;
}

// Language button n's place on a 1024 x 768 window (design points there).
constexpr engine::Vec2 kLandscapeSpots[] = {{269, 594}, {440, 594}, {605, 594}, {765, 594},
                                            {269, 393}, {440, 393}, {605, 393}, {765, 393},
                                            {269, 201}, {440, 201}, {605, 201}};
constexpr engine::Vec2 kPortraitSpots[] = {{180, 740}, {380, 740}, {580, 740}, {180, 570},
                                           {380, 570}, {580, 570}, {180, 400}, {380, 400},
                                           {580, 400}, {180, 240}, {380, 240}};
constexpr engine::Vec2 kClose{880, 691};
constexpr engine::Vec2 kMenuLanguageButton{954, 532};

class Chooser : public BenchFixture {
protected:
    engine::Layer* runningLayer() const {
        auto* scene = engine::Director::getInstance().getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<engine::Layer*>(scene->getChildren().front());
    }
    HelloWorld* mainMenu() const { return dynamic_cast<HelloWorld*>(runningLayer()); }
    // The main menu with its entrances over, then its language button.
    LanguageSelection* openOverMainMenu() {
        engine::Director::getInstance().runWithScene(HelloWorld::scene());
        frames(2 * 60 + 12);
        tap(kMenuLanguageButton.x, kMenuLanguageButton.y);
        return dynamic_cast<LanguageSelection*>(lang.get());
    }
    // The level selection with its round buttons in, then its language button.
    LanguageSelection* openOverLevelSelection() {
        engine::Director::getInstance().runWithScene(LevelScreen::scene());
        frames(int((LevelScreen::kButtonsDelay + LevelScreen::kSpinInTime) * 60) + 12);
        tap(LevelScreen::kLanguageAt.x, LevelScreen::kLanguageAt.y);
        return dynamic_cast<LanguageSelection*>(Multi_Lang_Level.get());
    }
    // The chooser alone in a scene, for its layout.
    LanguageSelection* runAlone() {
        engine::Director::getInstance().runWithScene(LanguageSelection::scene());
        return dynamic_cast<LanguageSelection*>(runningLayer());
    }
    static engine::Vec2 centreWorld(const engine::Node* n) {
        engine::Size s = n->getContentSize();
        return n->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // Axis-aligned box of a node's content in window points.
    static engine::Rect worldBox(const engine::Node* n) {
        engine::Size s = n->getContentSize();
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (engine::Vec2 c : {engine::Vec2{0, 0}, engine::Vec2{s.width, 0}, engine::Vec2{0, s.height},
                               engine::Vec2{s.width, s.height}}) {
            engine::Vec2 w = n->convertToWorldSpace(c);
            x0 = std::min(x0, w.x);
            y0 = std::min(y0, w.y);
            x1 = std::max(x1, w.x);
            y1 = std::max(y1, w.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    static bool inside(const engine::Rect& inner, const engine::Rect& outer) {
        return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
               inner.maxY() <= outer.maxY();
    }
    static void expectNear(engine::Vec2 got, engine::Vec2 want, float tol = 0.01f) {
        EXPECT_NEAR(got.x, want.x, tol);
        EXPECT_NEAR(got.y, want.y, tol);
    }
    void backKey() {
        engine::TouchDispatcher::instance().backKeyPressed();
        frames(1);
    }
    // On the main menu a launch has just shown: its entrances, then the language button and
    // language n.
    void chooseOnTheLaunchedMenu(int n) {
        frames(2 * 60 + 12);
        tap(kMenuLanguageButton.x, kMenuLanguageButton.y);
        ASSERT_FALSE(lang.expired());
        tap(kLandscapeSpots[n].x, kLandscapeSpots[n].y);
    }
    // A fresh process state, the store read back from its folder, as the next launch finds them.
    void nextProcess() {
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        resetSharedStateForTests();
        engine::UserDefaults::getInstance().reload();
    }
};

// A landscape window: the board turned on its side, four columns of buttons, close at the top
// right; every button on the board; the tall-phone inset plays no part.
TEST_F(Chooser, LandscapeLayout) {
    struct Case { int w, h; bool tall; };
    const Case cases[] = {{1024, 768, false}, {2048, 1536, false}, {800, 600, false}, {1136, 640, true}, {1280, 720, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::Director::getInstance().reset();
        setWindow(c.w, c.h);
        isIphone5 = c.tall;
        LanguageSelection* ch = runAlone();
        ASSERT_NE(ch, nullptr);
        const float lx = c.w / 1024.f, ly = c.h / 768.f, mean = (lx + ly) / 2;
        EXPECT_FALSE(ch->isPortrait());
        expectNear(ch->layoutScale(), {lx, ly});
        EXPECT_EQ(I5_Height, c.tall ? 44 : 0);
        EXPECT_FLOAT_EQ(ch->dimmer()->getScaleX(), lx);
        EXPECT_FLOAT_EQ(ch->dimmer()->getScaleY(), ly);
        expectNear(centreWorld(ch->dimmer()), {c.w / 2.f, c.h / 2.f});
        EXPECT_FLOAT_EQ(ch->board()->getRotation(), 90);
        expectNear(centreWorld(ch->board()), {c.w / 2.f, c.h / 2.f});
        EXPECT_FLOAT_EQ(ch->closeButton()->getScaleX(), mean);
        expectNear(centreWorld(ch->closeButton()), {880 * lx, 691 * ly});
        const engine::Rect board = worldBox(ch->board());
        for (int n = 0; n < LanguageSelection::kLanguageCount; ++n) {
            auto* b = ch->languageButton(n);
            EXPECT_EQ(b->getTag(), n);
            EXPECT_EQ(b->normalImageName(), "Language_" + std::to_string(n) + ".png");
            EXPECT_FLOAT_EQ(b->getScaleX(), mean * 0.6f);
            expectNear(centreWorld(b), {kLandscapeSpots[n].x * lx, kLandscapeSpots[n].y * ly});
            EXPECT_TRUE(inside(worldBox(b), board)) << "button " << n << " overflows the board";
        }
        // The dimmer covers the window.
        const engine::Rect dim = worldBox(ch->dimmer());
        EXPECT_TRUE(inside({0, 0, float(c.w), float(c.h)}, dim));
    }
}

// A portrait window (width <= height): the board upright, three columns, close at its top right;
// on the tall phone the board, close and buttons move up by the inset.
TEST_F(Chooser, PortraitLayout) {
    struct Case { int w, h; bool tall; };
    const Case cases[] = {{768, 1024, false}, {1536, 2048, false}, {600, 800, false}, {640, 1136, true}, {768, 768, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::Director::getInstance().reset();
        setWindow(c.w, c.h);
        isIphone5 = c.tall;
        LanguageSelection* ch = runAlone();
        ASSERT_NE(ch, nullptr);
        const float lx = c.w / 768.f, ly = c.h / 1024.f, mean = (lx + ly) / 2, inset = c.tall ? 44.f : 0.f;
        EXPECT_TRUE(ch->isPortrait());
        expectNear(ch->layoutScale(), {lx, ly});
        EXPECT_FLOAT_EQ(ch->dimmer()->getScaleX(), lx);
        EXPECT_FLOAT_EQ(ch->dimmer()->getScaleY(), ly);
        expectNear(centreWorld(ch->dimmer()), {c.w / 2.f, c.h / 2.f});
        EXPECT_FLOAT_EQ(ch->board()->getRotation(), 0);
        // The inset is added inside the dimmer, so it is scaled with it.
        expectNear(centreWorld(ch->board()), {c.w / 2.f, c.h / 2.f + inset * ly});
        EXPECT_FLOAT_EQ(ch->closeButton()->getScaleX(), mean);
        expectNear(centreWorld(ch->closeButton()), {675 * lx, 850 * ly + inset});
        const engine::Rect board = worldBox(ch->board());
        for (int n = 0; n < LanguageSelection::kLanguageCount; ++n) {
            auto* b = ch->languageButton(n);
            EXPECT_FLOAT_EQ(b->getScaleY(), mean * 0.6f);
            expectNear(centreWorld(b), {kPortraitSpots[n].x * lx, kPortraitSpots[n].y * ly + inset});
            EXPECT_TRUE(inside(worldBox(b), board)) << "button " << n << " overflows the board";
        }
    }
}

// Opening over the main menu: the flag, the host told to hide its promotion and home popup,
// the screen name; all eleven pictures exist.
TEST_F(Chooser, OpeningTellsTheHost) {
    host_.clear();
    LanguageSelection* ch = runAlone();
    EXPECT_TRUE(isOpenMultiLanguage);
    EXPECT_EQ(hostMethods(host_),
              (std::vector<std::string>{"hideMore", "mainScreenFalse", "sendScreen(Nimbrel_LanguageSelection)"}));
    EXPECT_TRUE(ch->isTouchEnabled());
    EXPECT_EQ(ch->dimmer()->getTag(), LanguageSelection::kDimmerTag);
    EXPECT_EQ(ch->closeButton()->getTag(), LanguageSelection::kCloseTag);
    for (int n = 0; n < LanguageSelection::kLanguageCount; ++n)
        EXPECT_FALSE(ch->languageButton(n)->displayedTexture()->isPlaceholder()) << n;
    EXPECT_FALSE(ch->board()->getTexture()->isPlaceholder());
    EXPECT_FALSE(ch->dimmer()->displayedTexture()->isPlaceholder());
}

// Close: a click, the flag cleared, the host's home popup back only over the main menu, the
// promotion button back, and the chooser moved far away but kept by its screen, whose buttons
// work again.
TEST_F(Chooser, CloseOverTheMainMenuAndOverTheLevelSelection) {
    // Over the main menu.
    LanguageSelection* ch = openOverMainMenu();
    ASSERT_NE(ch, nullptr);
    HelloWorld* menu = mainMenu();
    host_.clear();
    trace_.clear();
    tap(kClose.x, kClose.y);
    EXPECT_FALSE(isOpenMultiLanguage);
    EXPECT_EQ(hostMethods(host_), (std::vector<std::string>{"mainScreenTrue", "showMore"}));
    EXPECT_EQ(effects(), (std::vector<std::string>{"other button.ogg"}));
    EXPECT_EQ(ch->getPosition(), LanguageSelection::kAway);
    EXPECT_EQ(ch->getParent(), menu);
    EXPECT_EQ(mainMenu(), menu);
    tap(347, 199 + 65);  // the menu's sound button
    EXPECT_EQ(sound_flag, 0);

    // Over the level selection (Which_Phase 2): no home popup.
    engine::Director::getInstance().reset();
    LanguageSelection* overLevels = openOverLevelSelection();
    ASSERT_NE(overLevels, nullptr);
    auto* screen = runningLayer();
    EXPECT_EQ(overLevels->getParent(), screen);
    EXPECT_EQ(Which_Phase, 2);
    host_.clear();
    tap(kClose.x, kClose.y);
    EXPECT_FALSE(isOpenMultiLanguage);
    EXPECT_EQ(hostMethods(host_), (std::vector<std::string>{"showMore"}));
    EXPECT_EQ(overLevels->getPosition(), LanguageSelection::kAway);
    EXPECT_EQ(overLevels->getParent(), screen);
}

// A language button: stored for good (flag and index, each flushed), the main menu rebuilt in
// that language, and the host told the index after the new menu has told it twice.
TEST_F(Chooser, ChoiceIsStoredAndTheMainMenuIsRebuiltInIt) {
    const int choices[] = {0, 6, 8, 9, 10, 3};
    for (int n : choices) {
        SCOPED_TRACE("language " + std::to_string(n));
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        LanguageSelection* ch = openOverMainMenu();
        ASSERT_NE(ch, nullptr);
        HelloWorld* before = mainMenu();
        host_.clear();
        trace_.clear();
        tap(kLandscapeSpots[n].x, kLandscapeSpots[n].y);
        EXPECT_FALSE(isOpenMultiLanguage);
        EXPECT_EQ(LanguageID, n);
        HelloWorld* after = mainMenu();
        ASSERT_NE(after, nullptr);
        EXPECT_NE(after, before);
        EXPECT_EQ(after->title()->imageName(), HelloWorld::titleImageFor(n));
        EXPECT_TRUE(lang.expired()) << "the old menu took its chooser with it";

        std::vector<std::string> writes;
        for (const auto& e : trace_.events())
            if (e.ev == "store") writes.push_back(e.str("key"));
            else if (e.ev == "store_flush") writes.push_back("flush");
        EXPECT_EQ(writes, (std::vector<std::string>{"IsLocalAppLanguage", "flush", "MyMultiLanguageID", "flush"}));
        auto& store = engine::UserDefaults::getInstance();
        store.reload();
        EXPECT_TRUE(store.getBoolForKey(StoredKey::IsLocalAppLanguage));
        EXPECT_EQ(store.getIntegerForKey(StoredKey::MyMultiLanguageID), n);

        const std::string told = "call_multilang(" + std::to_string(n) + ")";
        auto calls = hostMethods(host_);
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), told), 3);
        EXPECT_EQ(calls.back(), told) << "the chooser tells the host last";
        EXPECT_EQ(effects().front(), "other button.ogg");
        store.setBoolForKey(StoredKey::IsLocalAppLanguage, false);  // the next case starts unchosen
        store.flush();
    }
}

// Chosen over the level selection, the language lands on the main menu, not back on the
// level selection.
TEST_F(Chooser, ChoiceFromTheLevelSelectionLandsOnTheMainMenu) {
    LanguageSelection* ch = openOverLevelSelection();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->getZOrder(), LevelScreen::kChooserZ);
    tap(kLandscapeSpots[1].x, kLandscapeSpots[1].y);  // French
    HelloWorld* menu = mainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title()->imageName(), "title_French.png");
    EXPECT_EQ(Which_Phase, 1);
    EXPECT_TRUE(Multi_Lang_Level.expired());
    auto scenes = trace_.ofType("scene");
    EXPECT_EQ(scenes.back().str("name"), "HelloWorld");
}

// Hindi chosen, then the game restarted with the same settings folder and another device
// language: the launch tells the host 9 twice and the main menu shows the Hindi title.
TEST_F(Chooser, HindiIsRememberedAfterARestart) {
    host_.setLanguageCode("fr");
    {
        AppDelegate app;
        app.applicationDidFinishLaunching();
        frames(60);
        ASSERT_NE(mainMenu(), nullptr);
        EXPECT_EQ(mainMenu()->title()->imageName(), "title_French.png");
        chooseOnTheLaunchedMenu(9);
        ASSERT_NE(mainMenu(), nullptr);
        EXPECT_EQ(mainMenu()->title()->imageName(), "title_Hindi.png");
    }

    nextProcess();  // the second launch
    host_.clear();
    host_.setLanguageCode("de");
    AppDelegate second;
    second.applicationDidFinishLaunching();
    auto calls = hostMethods(host_);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "call_multilang(9)"), 2);
    EXPECT_EQ(LanguageID, 9);
    frames(60);
    HelloWorld* menu = mainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title()->imageName(), "title_Hindi.png");
    EXPECT_EQ(LanguageID, 9);
}

// The child picks a language while the settings cannot be written (the config folder's parent is
// a regular file: this stops root too). The game goes on in the new language and the choice
// waits; once the folder can be made, it is saved by the next chance the game gets: the app
// paused, or the run ending. The next launch shows the choice, not the old language.
TEST_F(Chooser, AChoiceTheDiskRefusedIsSavedAtPauseOrShutdown) {
    const struct {
        const char* when;
        void (*retry)(AppDelegate&);
    } chances[] = {
        {"at pause", [](AppDelegate& app) { app.applicationDidEnterBackground(); }},
        {"at shutdown", [](AppDelegate&) { GameMain::shuttingDown(); }},
    };
    for (const auto& c : chances) {
        SCOPED_TRACE(c.when);
        nextProcess();
        const std::filesystem::path blocker = root_ / "blocker";
        std::filesystem::remove_all(blocker);
        auto& store = engine::UserDefaults::getInstance();
        // French chosen on an earlier launch, saved.
        store.setDirectory((blocker / "config").string());
        store.setBoolForKey(StoredKey::IsLocalAppLanguage, true);
        store.setIntegerForKey(StoredKey::MyMultiLanguageID, 1);
        ASSERT_TRUE(store.flush());
        const std::string file = store.filePath();

        host_.setLanguageCode("de");
        AppDelegate app;
        app.applicationDidFinishLaunching();
        frames(60);
        ASSERT_NE(mainMenu(), nullptr);
        EXPECT_EQ(mainMenu()->title()->imageName(), "title_French.png");

        std::filesystem::remove_all(blocker);
        std::ofstream(blocker) << "not a folder";
        chooseOnTheLaunchedMenu(9);  // Hindi
        ASSERT_NE(mainMenu(), nullptr);
        EXPECT_EQ(mainMenu()->title()->imageName(), "title_Hindi.png") << "the game goes on in the choice";
        EXPECT_EQ(LanguageID, 9);
        EXPECT_TRUE(store.hasPendingWrite());
        frames(30);

        std::filesystem::remove(blocker);  // writable again
        c.retry(app);
        EXPECT_FALSE(store.hasPendingWrite());
        ASSERT_TRUE(std::filesystem::exists(file));

        nextProcess();  // the next launch
        AppDelegate second;
        second.applicationDidFinishLaunching();
        EXPECT_EQ(LanguageID, 9);
        frames(60);
        ASSERT_NE(mainMenu(), nullptr);
        EXPECT_EQ(mainMenu()->title()->imageName(), "title_Hindi.png");
    }
}

// While the chooser is up the dimmer takes every tap: nothing of the main menu underneath
// reacts (play, sound, the title, its own language button, a touch bubble), and a tap on the
// dimmer itself changes nothing.
TEST_F(Chooser, DimmerTakesEveryTapOverTheMainMenu) {
    LanguageSelection* ch = openOverMainMenu();
    ASSERT_NE(ch, nullptr);
    HelloWorld* menu = mainMenu();
    const std::size_t children = menu->getChildrenCount();
    host_.clear();
    trace_.clear();
    const engine::Vec2 taps[] = {{653, 276}, {347, 264}, {438, 503}, {954, 532}, {60, 60}, {1000, 740}};
    for (engine::Vec2 p : taps) tap(p.x, p.y);
    EXPECT_EQ(mainMenu(), menu);
    EXPECT_EQ(sound_flag, 1);
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(trace_.count("particle"), 0u);
    EXPECT_EQ(trace_.count("store"), 0u);
    EXPECT_TRUE(host_.calls().empty());
    EXPECT_EQ(menu->getChildrenCount(), children);
    EXPECT_EQ(lang.get(), ch);
    EXPECT_TRUE(isOpenMultiLanguage);
    EXPECT_EQ(ch->getPosition(), engine::Vec2(0, 0));
}

// The chooser handles only watch. A chooser opened on the level selection is gone once the home
// button has left that screen, and `lang` still names a chooser of an earlier main menu; the
// main menu's back key then finds neither: it removes nothing, clears the flag and gives the
// screen back, and the next back key goes to the host.
TEST_F(Chooser, BackKeyOnTheMainMenuAfterTheLevelSelectionsChooserIsGone) {
    // An earlier main menu's chooser, closed (it stays a child of that menu).
    LanguageSelection* first = openOverMainMenu();
    ASSERT_NE(first, nullptr);
    tap(kClose.x, kClose.y);
    ASSERT_FALSE(isOpenMultiLanguage);
    tap(653, 276);  // play
    frames(1);
    ASSERT_EQ(runningLayer()->typeName(), "LevelScreen");
    EXPECT_TRUE(lang.expired());

    // The level selection's chooser, open; then the home button's way out. A finger cannot reach
    // the button under the dimmer, so its own call stands in for the tap.
    auto* screen = dynamic_cast<LevelScreen*>(runningLayer());
    frames(int((LevelScreen::kButtonsDelay + LevelScreen::kSpinInTime) * 60) + 12);
    tap(LevelScreen::kLanguageAt.x, LevelScreen::kLanguageAt.y);
    ASSERT_FALSE(Multi_Lang_Level.expired());
    ASSERT_TRUE(isOpenMultiLanguage);
    tap(LevelScreen::kHomeAt.x, LevelScreen::kHomeAt.y);
    ASSERT_EQ(runningLayer(), screen) << "the dimmer takes the tap";
    screen->Fetch_Button_Tag(screen->homeButton());
    frames(2);
    HelloWorld* menu = mainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(Multi_Lang_Level.expired());
    EXPECT_TRUE(isOpenMultiLanguage) << "nothing cleared the flag on the way";

    host_.clear();
    backKey();
    EXPECT_FALSE(isOpenMultiLanguage);
    EXPECT_EQ(mainMenu(), menu);
    EXPECT_EQ(hostMethods(host_), (std::vector<std::string>{"mainScreenTrue", "showMore"}));
    host_.clear();
    backKey();
    EXPECT_EQ(hostMethods(host_), (std::vector<std::string>{"getInstance"}));

    // The menu's own chooser is still closed by the key as usual.
    frames(60);  // its language button has flown in
    tap(kMenuLanguageButton.x, kMenuLanguageButton.y);
    ASSERT_FALSE(lang.expired());
    backKey();
    EXPECT_TRUE(lang.expired());
    EXPECT_FALSE(isOpenMultiLanguage);
}

// The same flag carried the other way: the level selection's chooser left with its screen by
// the home button, play from the main menu, and a new level selection finds the flag set and
// `Multi_Lang_Level` naming nothing. Its back key removes nothing and clears the flag; the next
// one goes back to the main menu.
TEST_F(Chooser, BackKeyOnANewLevelSelectionAfterTheOldOnesChooserIsGone) {
    ASSERT_NE(openOverLevelSelection(), nullptr);
    auto* first = dynamic_cast<LevelScreen*>(runningLayer());
    ASSERT_NE(first, nullptr);
    first->Fetch_Button_Tag(first->homeButton());  // under the dimmer: the button's own call
    frames(2 * 60 + 12);
    ASSERT_NE(mainMenu(), nullptr);
    ASSERT_TRUE(isOpenMultiLanguage);
    tap(653, 276);  // play
    frames(1);
    auto* second = dynamic_cast<LevelScreen*>(runningLayer());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(Multi_Lang_Level.expired());
    EXPECT_TRUE(isOpenMultiLanguage);
    const std::size_t children = second->getChildrenCount();
    backKey();
    EXPECT_FALSE(isOpenMultiLanguage);
    EXPECT_EQ(runningLayer(), second);
    EXPECT_EQ(second->getChildrenCount(), children);
    backKey();
    EXPECT_NE(mainMenu(), nullptr);
}

}  // namespace
