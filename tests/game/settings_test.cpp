// The settings panel over a lab bench: gear, spin-in popup, the dimmer that takes every touch,
// home and sound, hiding the gear, and the experiments' back key with the popup open and closed.
#include <algorithm>

#include "Classes/shell/DesignCanvas.h"
#include "Classes/screens/LevelScreen.h"
#include "Classes/helpers/MenuTouchDown.h"
#include "Classes/lab/CaptionStrip.h"
#include "Classes/lab/ExperimentLayer.h"
#include "Classes/lab/Playareasetup.h"
#include "Classes/lab/SettingPanel.h"
#include "Classes/shell/demoClass.h"
#include "bench_fixture.h"
#include "engine/audio/Audio.h"
#include "engine/core/Create.h"
#include "engine/nodes/MenuItemImage.h"

namespace {

// What an experiment scene holds around the panel: the bench at the bottom with one tool button
// on a stand, the panel at z 700, and the back key every experiment has.
class ExperimentStandIn : public engine::Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        setKeypadEnabled(true);
        setTouchEnabled(true);
        bench = Playareasetup::create();
        addChild(bench, 0);
        auto* button = engine::MenuItemImage::create("phase1_button1.png", "phase1_button1.png",
                                                     [this](engine::Ref*) { ++toolPicks; });
        button->setScale(DesignCanvas::sx(), DesignCanvas::sy());
        auto* menu = MenuTouchDown::createWithItem(button);
        menu->setPosition(DesignCanvas::point(kToolButton));
        bench->addChild(menu, Playareasetup::kToolStandZ);
        panel = SettingPanel::create();
        addChild(panel, 700);
        return true;
    }
    void keyBackClicked() override {
        if (isPopupSettingPanel) {
            demoClass::YEVPromotion_ShowHomeScreenPopup(false);
            isPopupSettingPanel = false;
            panel->method_close();
            return;
        }
        engine::Audio::instance().stopAllEffects();
        setKeypadEnabled(false);
        engine::Director::getInstance().replaceScene(LevelScreen::scene());
    }
    void touchesBegan(const std::vector<engine::Touch*>&) override { ++sceneTouches; }
    std::string typeName() const override { return "ExperimentStandIn"; }

    static constexpr engine::Vec2 kToolButton{533, 190};
    Playareasetup* bench = nullptr;
    SettingPanel* panel = nullptr;
    int toolPicks = 0;
    int sceneTouches = 0;
};

// Design points of the panel's parts (the gear is given in window points on a 1024 x 768 window).
constexpr engine::Vec2 kGear{950, 710}, kClose{690, 530}, kHome{372, 370}, kSound{512, 370}, kCaptions{652, 370};
constexpr engine::Vec2 kBoardEmpty{512, 260}, kCentreBulb{515, 699};

class Settings : public BenchFixture {
protected:
    void build() {
        experiment_ = engine::createAndInit<ExperimentStandIn>();
        run(experiment_);
        panel_ = experiment_->panel;
        frames(1);
    }
    void tapAt(engine::Vec2 p) { tap(p.x, p.y); }
    void open() {
        tapAt(kGear);
        frames(2 * 60);  // landed and dimmed
        ASSERT_TRUE(isPopupSettingPanel);
    }
    std::size_t count(const char* ev) const { return trace_.count(ev); }
    std::vector<std::string> audioEvents() const {
        std::vector<std::string> out;
        for (const auto& e : trace_.events()) {
            if (e.ev == "sfx") out.push_back("sfx " + e.str("file"));
            else if (e.ev == "music") out.push_back("music " + e.str("file") + (e.flag("loop") ? " loop" : ""));
            else if (e.ev == "music_volume" || e.ev == "sfx_volume") {
                char v[32];
                std::snprintf(v, sizeof v, " %.2f", e.num("v"));
                out.push_back(e.ev + v);
            } else if (e.ev == "music_stop" || e.ev == "sfx_stop_all") out.push_back(e.ev);
        }
        return out;
    }
    static void expectAt(const engine::Node* n, engine::Vec2 p) {
        EXPECT_NEAR(n->getPositionX(), p.x, 1e-3);
        EXPECT_NEAR(n->getPositionY(), p.y, 1e-3);
    }

    ExperimentStandIn* experiment_ = nullptr;
    SettingPanel* panel_ = nullptr;
};

// Closed as built: gear ready, dimmer clear and off, popup away, its buttons off; the sound
// button shows the current setting; on a tall phone the gear sits 44 points further right.
TEST_F(Settings, BuildsClosed) {
    struct Case { int w, h; bool tall; int sound; const char* soundImage; };
    const Case cases[] = {
        {1024, 768, false, 1, "Setting_sound-on.png"},
        {1024, 768, false, 0, "Setting_sound-off.png"},
        {1136, 640, true, 1, "Setting_sound-on.png"},
        {2048, 1536, false, 0, "Setting_sound-off.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " sound " + std::to_string(c.sound));
        engine::Director::getInstance().reset();
        setWindow(c.w, c.h);
        isIphone5 = c.tall;
        sound_flag = c.sound;
        build();
        const float sx = c.w / 1024.0f, sy = c.h / 768.0f, u = (sx + sy) / 2;
        const engine::Vec2 gear = panel_->gear()->convertToWorldSpace(
            {panel_->gear()->getContentSize().width / 2, panel_->gear()->getContentSize().height / 2});
        // On the tall phone the experiment around the panel sits 44 right too: the gear stays in.
        const float half = panel_->gear()->getContentSize().width * u / 2;
        EXPECT_NEAR(gear.x, c.tall ? std::min(950 * sx + 44, c.w - half - 44) : 950 * sx, 1e-2);
        EXPECT_NEAR(gear.y, 710 * sy, 1e-2);
        EXPECT_FLOAT_EQ(panel_->gear()->getScaleX(), u);
        EXPECT_TRUE(panel_->gear()->isVisible());
        EXPECT_TRUE(panel_->gearMenu()->isEnabled());
        EXPECT_EQ(panel_->dimmer()->getOpacity(), 0);
        EXPECT_FALSE(panel_->dimmerMenu()->isEnabled());
        EXPECT_FLOAT_EQ(panel_->dimmer()->getScaleX(), sx);
        EXPECT_FLOAT_EQ(panel_->dimmer()->getScaleY(), sy);
        expectAt(panel_->popup(), DesignCanvas::point(1500, -2000));
        EXPECT_FALSE(panel_->homeButton()->isEnabled());
        EXPECT_FALSE(panel_->soundButton()->isEnabled());
        EXPECT_FALSE(panel_->captionsButton()->isEnabled());
        EXPECT_EQ(panel_->homeButton()->getTag(), 1001);
        EXPECT_EQ(panel_->soundButton()->getTag(), 1002);
        EXPECT_EQ(panel_->captionsButton()->getTag(), 1003);
        // One row of three round buttons of the same size, evenly spaced on the board.
        const engine::MenuItemImage* row[] = {panel_->homeButton(), panel_->soundButton(), panel_->captionsButton()};
        const engine::Vec2 spots[] = {kHome, kSound, kCaptions};
        for (int i = 0; i < 3; ++i) {
            expectAt(row[i], DesignCanvas::point(spots[i]));
            EXPECT_FLOAT_EQ(row[i]->getScaleX(), u);
            EXPECT_FLOAT_EQ(row[i]->getContentSize().width, row[0]->getContentSize().width);
        }
        const engine::Rect board = ExperimentLayer::worldBox(panel_->board());
        const engine::Rect first = ExperimentLayer::worldBox(row[0]), last = ExperimentLayer::worldBox(row[2]);
        EXPECT_GT(first.minX(), board.minX());
        EXPECT_LT(last.maxX(), board.maxX());
        EXPECT_LT(ExperimentLayer::worldBox(row[0]).maxX(), ExperimentLayer::worldBox(row[1]).minX());
        EXPECT_LT(ExperimentLayer::worldBox(row[1]).maxX(), ExperimentLayer::worldBox(row[2]).minX());
        EXPECT_EQ(panel_->soundButton()->normalImageName(), c.soundImage);
        EXPECT_EQ(panel_->soundButton()->selectedImageName(), c.soundImage);
        EXPECT_FALSE(isPopupSettingPanel);
        EXPECT_EQ(I5_Height, c.tall ? 44 : 0);
    }
}

// The gear opens at once (flags, menus, buttons); the popup spins in from the bottom right and
// lands at 1.5 s; the dimmer waits 1.5 s, then fades in over 0.2 s.
TEST_F(Settings, GearOpensThePopupWithItsSpinIn) {
    build();
    tapAt(kGear);
    EXPECT_TRUE(isPopupSettingPanel);
    EXPECT_EQ(audioEvents(), (std::vector<std::string>{"sfx other button.ogg"}));
    EXPECT_FALSE(panel_->gearMenu()->isEnabled());
    EXPECT_TRUE(panel_->dimmerMenu()->isEnabled());
    EXPECT_TRUE(panel_->homeButton()->isEnabled());
    EXPECT_TRUE(panel_->soundButton()->isEnabled());

    // The gear fired on release, in the tap's last frame; its actions count from the next one.
    const double opened = engine::Director::getInstance().getTotalTime();
    auto at = [&](double t) { frames(int((t - (engine::Director::getInstance().getTotalTime() - opened)) * 60 + 0.5)); };
    at(1.0);
    EXPECT_FLOAT_EQ(panel_->gear()->getRotation(), 720);
    EXPECT_FLOAT_EQ(panel_->popup()->getRotation(), 720);
    at(1.45);
    EXPECT_EQ(panel_->dimmer()->getOpacity(), 0);
    at(1.5);
    expectAt(panel_->popup(), {0, 0});
    at(1.6);
    EXPECT_GT(panel_->dimmer()->getOpacity(), 0);
    EXPECT_LT(panel_->dimmer()->getOpacity(), 255);
    at(1.7);
    EXPECT_EQ(panel_->dimmer()->getOpacity(), 255);
}

// The close button flies the popup back out and fades the dimmer after 1 s; the gear keeps its
// angle and can open the popup again.
TEST_F(Settings, CloseButtonSendsThePopupAway) {
    build();
    open();
    tapAt(kClose);
    EXPECT_FALSE(isPopupSettingPanel);
    EXPECT_TRUE(panel_->gearMenu()->isEnabled());
    EXPECT_FALSE(panel_->dimmerMenu()->isEnabled());
    EXPECT_FALSE(panel_->homeButton()->isEnabled());
    EXPECT_FALSE(panel_->soundButton()->isEnabled());
    EXPECT_EQ(audioEvents(), (std::vector<std::string>{"sfx other button.ogg", "sfx other button.ogg"}));
    frames(55);  // about 0.95 s after the close
    EXPECT_EQ(panel_->dimmer()->getOpacity(), 255);
    frames(40);
    EXPECT_EQ(panel_->dimmer()->getOpacity(), 0);
    expectAt(panel_->popup(), DesignCanvas::point(1500, -2000));
    EXPECT_FLOAT_EQ(panel_->popup()->getRotation(), -720);
    EXPECT_FLOAT_EQ(panel_->gear()->getRotation(), 720);
    tapAt(kGear);
    EXPECT_TRUE(isPopupSettingPanel);
}

// While the popup is open (from the gear tap on, not only once it has landed) the dimmer takes
// every touch: a tool button under it does not fire, a lamp does not switch, the scene's own
// handlers see nothing. Closed (from the close tap on) everything works again.
TEST_F(Settings, DimmerTakesEveryTouchWhileOpen) {
    struct Case { const char* when; int openFrames; bool open; };
    const Case cases[] = {
        {"closed", -1, false},
        {"flying in", 0, true},
        {"landed", 120, true},
        {"just closed", 120, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        build();
        if (c.openFrames >= 0) {
            tapAt(kGear);
            frames(c.openFrames);
            if (!c.open) tapAt(kClose);
        }
        const int touchesBefore = experiment_->sceneTouches;
        const std::size_t clicksBefore = effects().size();
        tap(ExperimentStandIn::kToolButton.x, ExperimentStandIn::kToolButton.y);
        tapAt(kCentreBulb);
        EXPECT_EQ(experiment_->toolPicks, c.open ? 0 : 1);
        EXPECT_EQ(experiment_->bench->lamp(Playareasetup::CentreLamp).state,
                  c.open ? Playareasetup::kLampOff : Playareasetup::kLampOn);
        EXPECT_EQ(experiment_->sceneTouches - touchesBefore, c.open ? 0 : 2);
        EXPECT_EQ(effects().size() - clicksBefore, c.open ? 0u : 1u);
        EXPECT_EQ(isPopupSettingPanel, c.open);
    }
}

// Taps on the board between the buttons are taken and ignored: the popup stays open.
TEST_F(Settings, BoardTapsAreTakenAndIgnored) {
    build();
    open();
    const std::size_t before = trace_.events().size();
    tapAt(kBoardEmpty);
    EXPECT_TRUE(isPopupSettingPanel);
    EXPECT_EQ(experiment_->sceneTouches, 0);
    for (std::size_t i = before; i < trace_.events().size(); ++i) EXPECT_NE(trace_.events()[i].ev, "sfx");
}

// The back key with the popup open closes only the popup (the experiment goes on); pressed
// again, or with the popup closed, it leaves for the level selection and stops every effect.
TEST_F(Settings, BackKeyClosesAnOpenPopupFirst) {
    struct Case { const char* when; int openFrames; };
    for (Case c : {Case{"landed", 120}, Case{"flying in", 20}}) {
        SCOPED_TRACE(c.when);
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        host_.clear();
        trace_.clear();
        build();
        tapAt(kGear);
        frames(c.openFrames);
        engine::TouchDispatcher::instance().backKeyPressed();
        frames(1);
        EXPECT_FALSE(isPopupSettingPanel);
        EXPECT_FALSE(panel_->dimmerMenu()->isEnabled());
        EXPECT_FALSE(panel_->homeButton()->isEnabled());
        EXPECT_EQ(engine::Director::getInstance().getRunningScene()->getChildren().front(), experiment_);
        ASSERT_FALSE(host_.calls().empty());
        EXPECT_EQ(host_.calls().back().method, "mainScreenFalse");
        frames(95);
        expectAt(panel_->popup(), DesignCanvas::point(1500, -2000));
        EXPECT_EQ(panel_->dimmer()->getOpacity(), 0);
        tap(ExperimentStandIn::kToolButton.x, ExperimentStandIn::kToolButton.y);
        EXPECT_EQ(experiment_->toolPicks, 1);  // the experiment goes on
        EXPECT_EQ(count("sfx_stop_all"), 0u);

        engine::TouchDispatcher::instance().backKeyPressed();
        frames(1);
        EXPECT_EQ(count("sfx_stop_all"), 1u);
        auto scenes = trace_.ofType("scene");
        ASSERT_FALSE(scenes.empty());
        EXPECT_EQ(scenes.back().str("name"), "LevelScreen");
    }
}

// Home: the button squeezes, every effect stops, the click plays and the level selection
// replaces the experiment at once. Sound off stays off.
TEST_F(Settings, HomeLeavesForTheLevelSelection) {
    build();
    open();
    tapAt(kSound);
    ASSERT_EQ(sound_flag, 0);
    trace_.clear();
    down(kHome.x, kHome.y);  // the menu fires on release
    EXPECT_EQ(trace_.count("scene"), 0u);
    up(kHome.x, kHome.y);
    // The level selection, once built, starts its menu music whatever the sound switch says.
    EXPECT_EQ(audioEvents(), (std::vector<std::string>{"sfx_stop_all", "sfx other button.ogg", "music_stop",
                                                        "music MAIN SCREEN.ogg loop", "music_volume 0.30"}));
    auto scenes = trace_.ofType("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].str("name"), "LevelScreen");
    EXPECT_EQ(sound_flag, 0);
    frames(30);  // the squeeze died with the old scene
}

// Leaving through home closes the popup with its scene: the next experiment's first back key
// leaves at once instead of "closing" a popup that is not open there.
TEST_F(Settings, HomeWithThePopupOpenLeavesNoPopupBehind) {
    build();
    open();
    tapAt(kHome);
    EXPECT_FALSE(isPopupSettingPanel);
    build();  // the next experiment
    trace_.clear();
    engine::TouchDispatcher::instance().backKeyPressed();
    frames(1);
    EXPECT_EQ(effects().size(), 0u);  // no close click
    auto scenes = trace_.ofType("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].str("name"), "LevelScreen");
}

// Sound toggles the background music only: off sets its volume to 0; on restarts the menu music
// from the start at 0.3 with the effects at full volume. The button shows the new setting and
// squeezes back to its mean scale.
TEST_F(Settings, SoundButtonTogglesTheMusic) {
    build();
    open();
    trace_.clear();
    tapAt(kSound);
    EXPECT_EQ(sound_flag, 0);
    EXPECT_EQ(audioEvents(), (std::vector<std::string>{"sfx other button.ogg", "music_volume 0.00"}));
    EXPECT_EQ(panel_->soundButton()->normalImageName(), "Setting_sound-off.png");
    EXPECT_EQ(panel_->soundButton()->selectedImageName(), "Setting_sound-off.png");
    const float u = DesignCanvas::meanScale();
    frames(6);  // the first step of the squeeze
    EXPECT_NEAR(panel_->soundButton()->getScaleX(), 1.1f * DesignCanvas::sx(), 0.04f);
    EXPECT_NEAR(panel_->soundButton()->getScaleY(), 0.9f * DesignCanvas::sy(), 0.04f);
    frames(20);
    EXPECT_FLOAT_EQ(panel_->soundButton()->getScaleX(), u);
    EXPECT_FLOAT_EQ(panel_->soundButton()->getScaleY(), u);

    trace_.clear();
    tapAt(kSound);
    EXPECT_EQ(sound_flag, 1);
    EXPECT_EQ(audioEvents(), (std::vector<std::string>{"sfx other button.ogg", "music_stop",
                                                        "music MAIN SCREEN.ogg loop", "music_volume 0.30",
                                                        "sfx_volume 1.00"}));
    EXPECT_EQ(panel_->soundButton()->normalImageName(), "Setting_sound-on.png");
    EXPECT_EQ(panel_->soundButton()->selectedImageName(), "Setting_sound-on.png");
    EXPECT_TRUE(isPopupSettingPanel);  // neither button closes the popup
}

// Captions: the third button switches the stored choice (on as never chosen) and shows it; it
// squeezes and clicks like the others, leaves the music alone and keeps the popup open.
TEST_F(Settings, CaptionsButtonSwitchesTheStoredChoice) {
    build();
    EXPECT_EQ(panel_->captionsButton()->normalImageName(), "Setting_captions-on.png");
    open();
    trace_.clear();
    tapAt(kCaptions);
    EXPECT_FALSE(CaptionStrip::captionsOn());
    EXPECT_EQ(audioEvents(), (std::vector<std::string>{"sfx other button.ogg"}));
    EXPECT_EQ(panel_->captionsButton()->normalImageName(), "Setting_captions-off.png");
    EXPECT_EQ(panel_->captionsButton()->disabledImageName(), "Setting_captions-off.png");
    frames(6);
    EXPECT_NEAR(panel_->captionsButton()->getScaleX(), 1.1f * DesignCanvas::sx(), 0.04f);
    EXPECT_EQ(sound_flag, 1);
    EXPECT_TRUE(isPopupSettingPanel);
    engine::UserDefaults::getInstance().reload();  // a second launch
    EXPECT_FALSE(CaptionStrip::captionsOn());
    frames(30);
    tapAt(kCaptions);
    EXPECT_TRUE(CaptionStrip::captionsOn());
    EXPECT_EQ(panel_->captionsButton()->normalImageName(), "Setting_captions-on.png");
}

// A hidden gear cannot be tapped (while a tool is carried); shown again it opens the popup.
TEST_F(Settings, HiddenGearIgnoresTaps) {
    build();
    panel_->SettingHide();
    EXPECT_FALSE(panel_->gear()->isVisible());
    tapAt(kGear);
    EXPECT_FALSE(isPopupSettingPanel);
    EXPECT_EQ(effects().size(), 0u);
    panel_->SettingShow();
    tapAt(kGear);
    EXPECT_TRUE(isPopupSettingPanel);
}

// The panel's own handlers only record the touch; a move writes the debug line.
TEST_F(Settings, TouchMovesAreLogged) {
    build();
    down(300, 300);
    engine::TouchDispatcher::instance().touchesMoved({{0, 321.4f, 768 - 345.6f}});
    frames(1);
    bool logged = false;
    for (const auto& e : trace_.ofType("log")) logged |= e.str("text") == "POSX*321,POSY*346";
    EXPECT_TRUE(logged);
    EXPECT_NEAR(panel_->touchPoint().x, 321.4f, 1e-3);
    EXPECT_NEAR(panel_->touchPoint().y, 345.6f, 1e-3);
}

}  // namespace
