// The main menu on the headless director with the real artwork: what a build tells the host and
// the audio, the language it settles, where everything flies to, the attention animations, the
// sound switch, the title tap, touch bubbles, the mini-game keys and the back key.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "Classes/shell/AppDelegate.h"
#include "Classes/shell/DesignCanvas.h"
#include "Classes/screens/HelloWorld.h"
#include "Classes/screens/LanguageSelection.h"
#include "bench_fixture.h"
#include "engine/core/Random.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/storage/Plist.h"

namespace {

std::vector<std::string> hostMethods(const engine::RecordingHostBridge& host) {
    std::vector<std::string> out;
    for (const auto& c : host.calls()) out.push_back(c.method + (c.arg ? "(" + *c.arg + ")" : ""));
    return out;
}

class MainMenu : public BenchFixture {
protected:
    HelloWorld* build() {
        engine::Director::getInstance().runWithScene(HelloWorld::scene());
        return menu();
    }
    HelloWorld* menu() const {
        auto* scene = engine::Director::getInstance().getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<HelloWorld*>(scene->getChildren().front());
    }
    std::string sceneName() const {
        auto s = trace_.ofType("scene");
        return s.empty() ? std::string() : s.back().str("name");
    }
    // Advances to `t` seconds of game time since the director started.
    void until(double t) {
        const double now = engine::Director::getInstance().getTotalTime();
        frames(int(std::lround((t - now) * 60)));
    }
    // Audio and host events in order, as short strings.
    std::vector<std::string> effectsAndMusic() const {
        std::vector<std::string> out;
        for (const auto& e : trace_.events()) {
            char v[48];
            if (e.ev == "sfx") out.push_back("sfx " + e.str("file"));
            else if (e.ev == "music") out.push_back("music " + e.str("file") + (e.flag("loop") ? " loop" : ""));
            else if (e.ev == "music_volume" || e.ev == "sfx_volume") {
                std::snprintf(v, sizeof v, " %.2f", e.num("v"));
                out.push_back(e.ev + v);
            } else if (e.ev == "music_stop" || e.ev == "sfx_stop_all") out.push_back(e.ev);
        }
        return out;
    }
    static engine::Vec2 world(const engine::Node* n) { return n->convertToWorldSpace({0, 0}); }
    // World point of a node's anchor.
    static engine::Vec2 anchorWorld(const engine::Node* n) {
        engine::Size s = n->getContentSize();
        engine::Vec2 a = n->getAnchorPoint();
        return n->convertToWorldSpace({a.x * s.width, a.y * s.height});
    }
    static void expectNear(engine::Vec2 got, engine::Vec2 want, float tol = 0.01f) {
        EXPECT_NEAR(got.x, want.x, tol);
        EXPECT_NEAR(got.y, want.y, tol);
    }
    void tapAt(engine::Vec2 design) { tap(design.x, design.y); }
    static void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    static engine::PlistValue readPlist(const std::string& path) {
        auto bytes = engine::FileUtils::readPath(path);
        return bytes ? engine::Plist::parse(*bytes) : engine::PlistValue();
    }
    // Every image of the tree was found: no placeholder would show.
    static void expectNoPlaceholders(const engine::Node* n) {
        if (auto* s = dynamic_cast<const engine::Sprite*>(n); s && s->getTexture()) {
            EXPECT_FALSE(s->getTexture()->isPlaceholder()) << s->imageName();
        }
        if (auto* b = dynamic_cast<const engine::MenuItemImage*>(n); b && b->displayedTexture()) {
            EXPECT_FALSE(b->displayedTexture()->isPlaceholder()) << b->imageName();
        }
        for (auto* c : n->getChildren()) expectNoPlaceholders(c);
    }
};

// Building: the screen name, the music by the sound setting, the promotion calls, the language
// told twice around the title, then the volumes; sound off starts no music and shows the off
// image. The title voice follows 0.3 s later.
TEST_F(MainMenu, BuildTellsTheHostAndStartsTheMusicBySoundSetting) {
    struct Case { int sound; std::vector<std::string> audio; const char* image; };
    const Case cases[] = {
        {1, {"music_stop", "music MAIN SCREEN.ogg loop", "music_volume 0.30", "music_volume 0.30", "sfx_volume 1.00"},
         "mainscreen_sound-on.png"},
        {0, {"music_volume 0.00"}, "mainscreen_sound-off.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sound " + std::to_string(c.sound));
        engine::Director::getInstance().reset();
        trace_.clear();
        host_.clear();
        sound_flag = c.sound;
        Running_View = 4;
        HelloWorld* m = build();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(hostMethods(host_),
                  (std::vector<std::string>{"sendScreen(Nimbrel_HelloWorld)", "showMore", "mainScreenTrue",
                                            "call_multilang(10)", "call_multilang(10)"}));
        EXPECT_EQ(effectsAndMusic(), c.audio);
        EXPECT_EQ(m->soundButton()->normalImageName(), c.image);
        EXPECT_EQ(m->soundButton()->selectedImageName(), c.image);
        EXPECT_EQ(Which_Phase, 1);
        EXPECT_EQ(Running_View, 4) << "building leaves the level alone; only play clears it";
        EXPECT_TRUE(m->isTouchEnabled());
        EXPECT_TRUE(m->isKeypadEnabled());
        EXPECT_EQ(sceneName(), "HelloWorld");
        frames(17);
        EXPECT_EQ(effects().size(), 0u);
        frames(1);  // 0.3 s
        EXPECT_EQ(effects(), (std::vector<std::string>{"amazing science experiment with balloons.ogg"}));
    }
}

// The language is settled at every build: the device's unless the child chose one; the title
// follows the index, English for anything outside 0-9.
TEST_F(MainMenu, LanguageIsSettledAtEveryBuild) {
    // `followed`: the stored choice decides (the log line says "true").
    struct Case { const char* device; bool chosen; int stored; int index; const char* title; bool followed; };
    const Case cases[] = {
        {"de", false, 0, 2, "title_German.png", false},  {"fr", true, 6, 6, "title_Japanese.png", true},
        {"hi", false, 0, 9, "title_Hindi.png", false},   {"pt", false, 0, 10, "mainscreen_title.png", false},
        {"ar", true, 0, 0, "title_Chinise.png", true},   {"zh", false, 0, 0, "title_Chinise.png", false},
        {"ja", true, 42, 6, "title_Japanese.png", false},  // no language: as if none was chosen
        {"ko", false, 3, 5, "title_Korian.png", false},  // a stored index without the flag is ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.chosen ? " chosen " : " ") + std::to_string(c.stored));
        engine::Director::getInstance().reset();
        trace_.clear();
        host_.clear();
        host_.setLanguageCode(c.device);
        auto& store = engine::UserDefaults::getInstance();
        store.setBoolForKey(StoredKey::IsLocalAppLanguage, c.chosen);
        store.setIntegerForKey(StoredKey::MyMultiLanguageID, c.stored);
        LanguageID = 13;
        HelloWorld* m = build();
        EXPECT_EQ(LanguageID, c.index);
        EXPECT_EQ(m->title()->imageName(), c.title);
        EXPECT_FALSE(m->title()->getTexture()->isPlaceholder());
        const std::string told = "call_multilang(" + std::to_string(c.index) + ")";
        auto calls = hostMethods(host_);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), told), 2);
        char line[64];
        std::snprintf(line, sizeof line, "LanguageID IsLocalAppLanguage %s %d", c.followed ? "true" : "false", c.index);
        bool logged = false;
        for (const auto& e : trace_.ofType("log")) logged |= e.str("text") == line;
        EXPECT_TRUE(logged) << line;
    }
}

// The chooser flushes its flag before its index; a process killed between the two leaves the
// flag alone. That choice never completed: the language still follows the device.
TEST_F(MainMenu, AChoiceCutOffBetweenItsTwoFlushesLeavesTheDeviceLanguage) {
    auto& store = engine::UserDefaults::getInstance();
    store.setBoolForKey(StoredKey::IsLocalAppLanguage, true);
    ASSERT_TRUE(store.flush());
    store.reload();  // the next launch
    ASSERT_FALSE(store.hasKey(StoredKey::MyMultiLanguageID));
    host_.setLanguageCode("fr");
    LanguageID = 13;
    HelloWorld* m = build();
    EXPECT_EQ(LanguageID, 1);
    EXPECT_EQ(m->title()->imageName(), "title_French.png");
    bool logged = false;
    for (const auto& e : trace_.ofType("log")) logged |= e.str("text") == "LanguageID IsLocalAppLanguage false 1";
    EXPECT_TRUE(logged);
}

// Where everything lands once the entrances are over, on several windows; the tall phone moves
// the whole menu 44 points right, shows its own background unscaled, and adds the inset to the
// right-edge parts once more.
TEST_F(MainMenu, EverythingLandsOnTheCanvasOnEveryWindow) {
    struct Case { int w, h; bool tall; };
    const Case cases[] = {{1024, 768, false}, {2048, 1536, false}, {800, 600, false}, {1136, 640, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::Director::getInstance().reset();
        setWindow(c.w, c.h);
        isIphone5 = c.tall;
        HelloWorld* m = build();
        const float sx = c.w / 1024.0f, sy = c.h / 768.0f, u = (sx + sy) / 2, shift = c.tall ? 44.f : 0.f;
        EXPECT_EQ(I5_Height, c.tall ? 44 : 0);
        expectNear(m->getPosition(), {shift, 0});
        const auto* bg = dynamic_cast<const engine::Sprite*>(m->getChildren().front());
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(bg->imageName(), c.tall ? "mainscreen_bg-iphone.png" : "mainscreen_bg-ipad.png");
        EXPECT_FLOAT_EQ(bg->getScaleX(), c.tall ? 1.f : sx);
        EXPECT_FLOAT_EQ(bg->getScaleY(), c.tall ? 1.f : sy);

        // At the start: the title is a point beyond the top right, the buttons have no size, the
        // language button waits off the right edge.
        expectNear(m->title()->getPosition(), {float(c.w), 2.f * c.h});
        EXPECT_EQ(m->title()->getScaleX(), 0);
        EXPECT_EQ(m->playButton()->getScaleX(), 0);
        EXPECT_EQ(m->soundButton()->getScaleX(), 0);
        expectNear(m->playMenu()->getPosition(), {653 * sx, 134 * sy});
        expectNear(m->soundMenu()->getPosition(), {335 * sx, 139 * sy});
        expectNear(m->languageMenu()->getPosition(), {1200 * sx + shift, 552 * sy});

        frames(2 * 60 + 6);  // every entrance and the title's wiggle are over
        expectNear(m->title()->getPosition(), {438 * sx, 503 * sy});
        EXPECT_FLOAT_EQ(m->title()->getScaleX(), sx);
        EXPECT_FLOAT_EQ(m->title()->getScaleY(), sy);
        EXPECT_NEAR(m->title()->getRotation(), 0, 1e-4);
        EXPECT_EQ(m->title()->getNumberOfRunningActions(), 0u);
        expectNear(m->playMenu()->getPosition(), {653 * sx, 191 * sy});
        expectNear(m->soundMenu()->getPosition(), {347 * sx, 199 * sy});
        EXPECT_FLOAT_EQ(m->playButton()->getScaleX(), u);
        EXPECT_FLOAT_EQ(m->soundButton()->getScaleY(), u);
        EXPECT_FLOAT_EQ(m->languageButton()->getScaleX(), u);
        // On the tall phone the button comes to rest inside the window, not 44 + 44 points right.
        const float half = m->languageButton()->getContentSize().width * u / 2;
        const float restX = c.tall ? c.w - half - shift : 954 * sx;
        expectNear(m->languageMenu()->getPosition(), {restX, 532 * sy});
        // The play and sound buttons stand on their points (anchor at the bottom centre).
        expectNear(anchorWorld(m->playButton()), {653 * sx + shift, 191 * sy}, 0.05f);
        EXPECT_EQ(m->playButton()->getAnchorPoint(), engine::Vec2(0.5f, 0));
        EXPECT_EQ(m->soundButton()->getTag(), HelloWorld::kSoundTag);
        EXPECT_EQ(m->languageButton()->getTag(), HelloWorld::kLanguageTag);
        EXPECT_EQ(m->languageMenu()->getZOrder(), 101);
        ASSERT_EQ(m->bubbles().size(), 6u);
        expectNear(m->bubbles()[0]->getPosition(), {937 * sx + shift, 255 * sy});
        expectNear(m->bubbles()[5]->getPosition(), {971 * sx + shift, 386 * sy});
        expectNoPlaceholders(m);
    }
}

// The play and sound buttons rise from 1 s to 2 s with a sine-out move: past halfway in distance
// before half the time.
TEST_F(MainMenu, ButtonsRiseAfterOneSecondWithSineOutEasing) {
    HelloWorld* m = build();
    until(1.0);
    expectNear(m->playMenu()->getPosition(), DesignCanvas::point(653, 134));
    EXPECT_NEAR(m->playButton()->getScaleX(), 0, 1e-6);
    until(1.5);
    const float y = m->playMenu()->getPositionY();
    EXPECT_GT(y, (134 + 191) / 2.0f + 5);
    EXPECT_LT(y, 191);
    EXPECT_NEAR(m->playButton()->getScaleX(), 0.5f, 0.01f) << "the scale grows linearly";
}

// Every 2 s the play button wiggles; the pop cycle then pops the language button at the second
// call and wiggles the sound button at the fourth, and starts over.
TEST_F(MainMenu, AttentionAnimationsFollowThePopCycle) {
    HelloWorld* m = build();
    const float u = DesignCanvas::meanScale();
    struct Step { double t; int cycleAfter; bool languagePops; bool soundWiggles; };
    const Step steps[] = {{2, 2, false, false}, {4, 3, true, false}, {6, 4, false, false},
                          {8, 1, false, true},  {10, 2, false, false}, {12, 3, true, false}};
    EXPECT_EQ(m->popCycle(), 1);
    for (const Step& s : steps) {
        SCOPED_TRACE("t = " + std::to_string(s.t));
        until(s.t - 1.0 / 60);
        // (until 2 s the play button is still growing in)
        if (s.t > 2) {
            EXPECT_EQ(m->playButton()->getNumberOfRunningActions(), 0u);
        }
        until(s.t);
        EXPECT_EQ(m->popCycle(), s.cycleAfter);
        EXPECT_EQ(m->playButton()->getNumberOfRunningActions(), 1u);
        frames(6);  // 0.1 s into the wiggle: turned left
        EXPECT_NEAR(m->playButton()->getRotation(), -2.5f, 1e-3);
        EXPECT_EQ(m->languageButton()->getNumberOfRunningActions(), s.languagePops ? 1u : 0u);
        if (s.languagePops) {
            EXPECT_LT(m->languageButton()->getScaleX(), u * 1.2f);
        }
        EXPECT_EQ(m->soundButton()->getNumberOfRunningActions(), s.soundWiggles ? 1u : 0u);
        if (s.soundWiggles) {
            EXPECT_NEAR(m->soundButton()->getRotation(), -2.5f, 1e-3);
        }
        frames(48);  // the wiggle and the pop are over
        EXPECT_NEAR(m->playButton()->getRotation(), 0, 1e-3);
        EXPECT_FLOAT_EQ(m->languageButton()->getScaleX(), u);
        EXPECT_TRUE(m->languageButton()->isVisible());
    }
}

// The language pop: at once 1.2 u, down to 0.8 u over 0.2 s, back to u over 0.2 s; it never
// stays hidden for a frame.
TEST_F(MainMenu, LanguageButtonPopShape) {
    HelloWorld* m = build();
    const float u = DesignCanvas::meanScale();
    until(4.0 + 1.0 / 60);
    EXPECT_TRUE(m->languageButton()->isVisible());
    EXPECT_NEAR(m->languageButton()->getScaleX(), u * 1.2f - u * 0.4f / 12, 1e-4);
    until(4.2);
    EXPECT_NEAR(m->languageButton()->getScaleX(), u * 0.8f, 1e-4);
    until(4.4);
    EXPECT_FLOAT_EQ(m->languageButton()->getScaleX(), u);
    EXPECT_EQ(m->languageButton()->getNumberOfRunningActions(), 0u);
}

// Clouds and balloons wait at the park point, then loop for ever along their paths: clouds from
// X = 1200 to X = -200 about 50 higher, balloons from Y = 0 to Y = 1000; each shows again after
// it ran out.
TEST_F(MainMenu, SkyDecorationLoopsAlongItsPaths) {
    engine::random::seed(7);
    HelloWorld* m = build();
    ASSERT_EQ(m->clouds().size(), 2u);
    ASSERT_EQ(m->balloons().size(), 5u);
    std::vector<engine::Sprite*> all = m->clouds();
    all.insert(all.end(), m->balloons().begin(), m->balloons().end());
    for (auto* s : all) EXPECT_EQ(s->getPosition(), DesignCanvas::kParkPoint);
    expectNoPlaceholders(m);

    struct Seen { float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f; int restarts = 0; float lastY = 0, lastX = 0; bool shown = false; };
    std::vector<Seen> seen(all.size());
    for (int f = 0; f < 60 * 60; ++f) {  // one minute
        frames(1);
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto* s = all[i];
            if (!s->isVisible() || s->getPosition() == DesignCanvas::kParkPoint) continue;
            Seen& v = seen[i];
            engine::Vec2 p = s->getPosition();
            const bool cloud = i < 2;
            if (v.shown && (cloud ? p.x > v.lastX + 100 : p.y < v.lastY - 100)) ++v.restarts;
            v.shown = true;
            v.lastX = p.x;
            v.lastY = p.y;
            v.minX = std::min(v.minX, p.x);
            v.maxX = std::max(v.maxX, p.x);
            v.minY = std::min(v.minY, p.y);
            v.maxY = std::max(v.maxY, p.y);
        }
    }
    const float cloudY[2][2] = {{400, 450}, {600, 650}};
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE("decoration " + std::to_string(i));
        const Seen& v = seen[i];
        ASSERT_TRUE(v.shown);
        EXPECT_GE(v.restarts, 1) << "it loops";
        if (i < 2) {
            // One frame of drift at most from the start point (1400 points in 11 s or more).
            EXPECT_NEAR(v.maxX, 1200, 3);
            EXPECT_NEAR(v.minX, -200, 0.01f);
            EXPECT_NEAR(v.minY, cloudY[i][0], 0.5f);
            EXPECT_NEAR(v.maxY, cloudY[i][1], 0.01f);
        } else {
            EXPECT_NEAR(v.minY, 0, 3);  // 1000 points in 6 s or more
            EXPECT_NEAR(v.maxY, 1000, 0.01f);
            EXPECT_GE(v.minX, -200);
            EXPECT_LE(v.maxX, 1032);
        }
    }
}

// Bubbles pulse for ever with 0.5 s scale-tos: the small pair (the third blue and the second
// brown) between 0.85 u and 0.7 u, the others between 1.15 u and u.
TEST_F(MainMenu, BubblesPulse) {
    HelloWorld* m = build();
    const float u = DesignCanvas::meanScale();
    const bool small[] = {false, false, true, false, true, false};
    for (int cycle = 0; cycle < 2; ++cycle) {
        frames(30);
        for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(m->bubbles()[i]->getScaleX(), u * (small[i] ? 0.85f : 1.15f)) << i;
        frames(30);
        for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(m->bubbles()[i]->getScaleX(), u * (small[i] ? 0.7f : 1.f)) << i;
    }
}

// Play clears the level, cuts every effect, plays its sound and opens the level selection.
TEST_F(MainMenu, PlayOpensTheLevelSelection) {
    build();
    until(2.2);
    Running_View = 6;
    trace_.clear();
    tap(653, 191 + 85);
    EXPECT_EQ(Running_View, 0);
    EXPECT_EQ(sceneName(), "LevelScreen");
    auto audio = effectsAndMusic();
    ASSERT_GE(audio.size(), 2u);
    EXPECT_EQ(audio[0], "sfx_stop_all");
    EXPECT_EQ(audio[1], "sfx play button.ogg");
}

// The sound switch: off silences the music and shows the off image; on restarts the music from
// the start; each press hops the button and plays the click after cutting other effects. The
// setting carries to the next build.
TEST_F(MainMenu, SoundSwitchTogglesTheMusicAndItsImage) {
    HelloWorld* m = build();
    until(2.2);
    const engine::Vec2 soundButton{347, 199 + 65};
    trace_.clear();
    tapAt(soundButton);
    EXPECT_EQ(sound_flag, 0);
    EXPECT_EQ(effectsAndMusic(), (std::vector<std::string>{"sfx_stop_all", "sfx other button.ogg", "music_volume 0.00"}));
    EXPECT_EQ(m->soundButton()->normalImageName(), "mainscreen_sound-off.png");
    EXPECT_EQ(m->soundMenu()->getNumberOfRunningActions(), 1u) << "the hop";
    frames(30);
    expectNear(m->soundMenu()->getPosition(), DesignCanvas::point(347, 199));
    trace_.clear();
    tapAt(soundButton);
    EXPECT_EQ(sound_flag, 1);
    EXPECT_EQ(effectsAndMusic(), (std::vector<std::string>{"sfx_stop_all", "sfx other button.ogg", "music_stop",
                                                            "music MAIN SCREEN.ogg loop", "music_volume 0.30",
                                                            "sfx_volume 1.00"}));
    EXPECT_EQ(m->soundButton()->normalImageName(), "mainscreen_sound-on.png");
    EXPECT_EQ(m->soundButton()->selectedImageName(), "mainscreen_sound-on.png");

    tapAt(soundButton);  // off again, then a fresh menu
    ASSERT_EQ(sound_flag, 0);
    engine::Director::getInstance().reset();
    trace_.clear();
    HelloWorld* next = build();
    frames(1);
    EXPECT_EQ(trace_.count("music"), 0u);
    EXPECT_EQ(next->soundButton()->normalImageName(), "mainscreen_sound-off.png");
}

// A tap on the settled title speaks and shakes it for 2.1 s; a second tap while it moves does
// nothing; once it is still again a tap works again. A tap on the title while it flies in does
// nothing either.
TEST_F(MainMenu, TitleTappedTwice) {
    HelloWorld* m = build();
    const engine::Vec2 title{438, 503};
    until(0.6);
    tapAt(title);  // flying in: it is busy
    EXPECT_EQ(effects(), (std::vector<std::string>{"amazing science experiment with balloons.ogg"})) << "only the 0.3 s voice";
    until(2.2);
    trace_.clear();
    tapAt(title);
    EXPECT_EQ(effects(), (std::vector<std::string>{"amazing science experiment with balloons.ogg"}));
    EXPECT_EQ(m->title()->getNumberOfRunningActions(), 1u);
    frames(41);  // 0.7 s in (the tap's second frame counted): 20 to the left, turned to -5
    EXPECT_NEAR(m->title()->getPositionX(), 418, 0.01f);
    EXPECT_NEAR(m->title()->getRotation(), -5, 1e-3);
    tapAt(title);  // the second tap, while it moves
    EXPECT_EQ(effects().size(), 1u);
    frames(40);  // 1.4 s in: 20 to the right of rest, turned to 7
    EXPECT_NEAR(m->title()->getPositionX(), 458, 0.01f);
    EXPECT_NEAR(m->title()->getRotation(), 7, 1e-3);
    frames(42);
    EXPECT_NEAR(m->title()->getPositionX(), 438, 0.01f);
    EXPECT_NEAR(m->title()->getRotation(), 0, 1e-3);
    EXPECT_EQ(m->title()->getNumberOfRunningActions(), 0u);
    tapAt(title);
    EXPECT_EQ(effects().size(), 2u);
}

// Every touch begins a short bubble burst where it lands, blue or brown by one random bit; the
// bursts leave the menu once their bubbles are gone. Touches elsewhere than the title say
// nothing.
TEST_F(MainMenu, TouchesBlowBubbleBurstsThatClearAway) {
    engine::random::seed(3);
    HelloWorld* m = build();
    until(2.2);
    const std::size_t before = m->getChildrenCount();
    trace_.clear();
    std::set<std::string> textures;
    for (int i = 0; i < 12; ++i) {
        const engine::Vec2 p{100.f + 20 * i, 700.f};  // above the title
        tapAt(p);
        auto bursts = trace_.ofType("particle");
        ASSERT_EQ(bursts.size(), std::size_t(i + 1));
        EXPECT_EQ(bursts.back().str("file"), "Tree_Touch.plist");
        EXPECT_NEAR(bursts.back().num("x"), p.x, 0.01);
        EXPECT_NEAR(bursts.back().num("y"), p.y, 0.01);
        expectNear(m->touchPoint(), p);
        for (auto* c : m->getChildren())
            if (auto* ps = dynamic_cast<engine::ParticleSystem*>(c); ps && ps->fileName() == "Tree_Touch.plist")
                textures.insert(ps->getTexture()->name());
    }
    EXPECT_EQ(textures, (std::set<std::string>{"blue-Bubble.png", "brown-Bubble.png"}));
    EXPECT_GT(m->getChildrenCount(), before);
    EXPECT_TRUE(effects().empty());
    frames(3 * 60);
    EXPECT_EQ(m->getChildrenCount(), before);
}

// A mini-game key the host set to 1 turns to 2 within one frame and the counter drops by one,
// stored and flushed; keys at 2 or other values are left; the counter starts from the store and
// has no lower bound.
TEST_F(MainMenu, MiniGameKeysAreCountedOnce) {
    struct Case { int stored; std::vector<int> keys; int counter; };
    const Case cases[] = {
        {5, {0, 0, 1, 0, 0, 0}, 4},
        {5, {0, 0, 2, 0, 0, 0}, 5},
        {1, {1, 1, 0, 3, 1, 0}, -2},
        {0, {1, 1, 1, 1, 1, 1}, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        engine::Director::getInstance().reset();
        auto& store = engine::UserDefaults::getInstance();
        store.setIntegerForKey(StoredKey::RemainingMinigameToPlay, c.stored);
        char key[64];
        for (int n = 1; n <= 6; ++n) {
            std::snprintf(key, sizeof key, "RemainingMiniGameToPlay_%d", n);
            store.setIntegerForKey(key, c.keys[std::size_t(n - 1)]);
        }
        store.flush();
        build();
        EXPECT_EQ(RemainingMinigameToPlay, c.stored);
        trace_.clear();
        frames(1);
        EXPECT_EQ(RemainingMinigameToPlay, c.counter);
        store.reload();  // what reached the disk
        EXPECT_EQ(store.getIntegerForKey(StoredKey::RemainingMinigameToPlay), c.counter);
        int counted = 0;
        for (int n = 1; n <= 6; ++n) {
            std::snprintf(key, sizeof key, "RemainingMiniGameToPlay_%d", n);
            const int was = c.keys[std::size_t(n - 1)];
            EXPECT_EQ(store.getIntegerForKey(key), was == 1 ? 2 : was) << key;
            counted += was == 1;
        }
        EXPECT_EQ(trace_.count("store_flush"), std::size_t(counted));
        frames(10);
        EXPECT_EQ(RemainingMinigameToPlay, c.counter) << "counted once";
    }
}

// The settings file is outside input: the host (or anything else) may have stored values the game
// never writes. Each row is such a file; the game launches on it and runs the main menu's first
// frames. The counter stops at int's ends instead of overflowing (INT_MIN with a key at 1 was
// signed overflow, and the sanitizer build aborted at launch), a language that is no index 0-10
// counts as no choice, flags stored as numbers read as their truth value, values that are no
// number of their kind read as the default; and reading changes nothing in the file.
TEST_F(MainMenu, OddStoredValuesLaunchSoundlyAndStayStored) {
    struct Case {
        const char* what;
        std::string entries;  // the file's dictionary, as XML
        const char* device;
        int language;
        int counter;
        std::vector<std::string> countedKeys;  // mini-game keys the menu turns from 1 into 2
    };
    const std::string chosen = "<key>IsLocalAppLanguage</key><true/>";
    const Case cases[] = {
        {"counter INT_MIN, mini-game 1 at 1", "<key>RemainingMinigameToPlay</key><integer>-2147483648</integer>"
                                              "<key>RemainingMiniGameToPlay_1</key><integer>1</integer>",
         "en", 10, INT_MIN, {"RemainingMiniGameToPlay_1"}},
        {"counter INT_MIN + 1, two mini-games at 1", "<key>RemainingMinigameToPlay</key><integer>-2147483647</integer>"
                                                     "<key>RemainingMiniGameToPlay_2</key><integer>1</integer>"
                                                     "<key>RemainingMiniGameToPlay_6</key><integer>1</integer>",
         "en", 10, INT_MIN, {"RemainingMiniGameToPlay_2", "RemainingMiniGameToPlay_6"}},
        {"counter INT_MAX, mini-game 4 at 1", "<key>RemainingMinigameToPlay</key><integer>2147483647</integer>"
                                              "<key>RemainingMiniGameToPlay_4</key><integer>1</integer>",
         "en", 10, INT_MAX - 1, {"RemainingMiniGameToPlay_4"}},
        {"counter -1", "<key>RemainingMinigameToPlay</key><integer>-1</integer>", "en", 10, -1, {}},
        {"counter beyond int", "<key>RemainingMinigameToPlay</key><integer>99999999999</integer>", "en", 10, 0, {}},
        {"counter NaN", "<key>RemainingMinigameToPlay</key><real>nan</real>", "en", 10, 0, {}},
        {"counter as a string", "<key>RemainingMinigameToPlay</key><string>5</string>", "en", 10, 0, {}},
        {"a float where an int belongs: mini-game key 1.0", "<key>RemainingMiniGameToPlay_3</key><real>1.0</real>",
         "en", 10, -1, {"RemainingMiniGameToPlay_3"}},
        {"language 99", chosen + "<key>MyMultiLanguageID</key><integer>99</integer>", "de", 2, 0, {}},
        {"language -1", chosen + "<key>MyMultiLanguageID</key><integer>-1</integer>", "fr", 1, 0, {}},
        {"language 11", chosen + "<key>MyMultiLanguageID</key><integer>11</integer>", "ko", 5, 0, {}},
        {"language INT_MIN", chosen + "<key>MyMultiLanguageID</key><integer>-2147483648</integer>", "hi", 9, 0, {}},
        {"language NaN", chosen + "<key>MyMultiLanguageID</key><real>nan</real>", "de", 2, 0, {}},
        {"language infinite", chosen + "<key>MyMultiLanguageID</key><real>-infinity</real>", "de", 2, 0, {}},
        {"language 6.0, a float where an int belongs", chosen + "<key>MyMultiLanguageID</key><real>6.0</real>",
         "de", 6, 0, {}},
        {"language as a string", chosen + "<key>MyMultiLanguageID</key><string>6</string>", "de", 2, 0, {}},
        {"flag stored as the number 1", "<key>IsLocalAppLanguage</key><integer>1</integer>"
                                        "<key>MyMultiLanguageID</key><integer>7</integer>",
         "de", 7, 0, {}},
        {"flag stored as the number 0.0", "<key>IsLocalAppLanguage</key><real>0.0</real>"
                                          "<key>MyMultiLanguageID</key><integer>7</integer>",
         "de", 2, 0, {}},
        {"flag NaN", "<key>IsLocalAppLanguage</key><real>nan</real><key>MyMultiLanguageID</key><integer>7</integer>",
         "de", 2, 0, {}},
        {"a string where a bool belongs", "<key>IsLocalAppLanguage</key><string>true</string>"
                                          "<key>MyMultiLanguageID</key><integer>7</integer>",
         "de", 2, 0, {}},
        {"banner gravity NaN, scale ratio infinite", "<key>Ad_Gravity_Bottom</key><real>nan</real>"
                                                     "<key>Scale_Ratio</key><real>+infinity</real>",
         "en", 10, 0, {}},
    };
    const char* header = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)";
    auto& store = engine::UserDefaults::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        resetSharedStateForTests();
        const std::string file = store.filePath();
        std::filesystem::remove(file);
        writeFile(file, std::string(header) + c.entries + "</dict></plist>");
        const engine::PlistValue before = readPlist(file);
        ASSERT_TRUE(before.isDict());
        store.reload();
        host_.setLanguageCode(c.device);
        trace_.clear();

        AppDelegate app;
        app.applicationDidFinishLaunching();
        frames(60 + 3);  // the splash, then the main menu's first frames
        HelloWorld* m = menu();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(LanguageID, c.language);
        EXPECT_EQ(m->title()->imageName(), HelloWorld::titleImageFor(c.language));
        EXPECT_EQ(RemainingMinigameToPlay, c.counter);
        for (const auto& e : trace_.ofType("log")) {
            EXPECT_EQ(e.str("text").find("stored settings"), std::string::npos) << "the file is readable: " << e.str("text");
        }

        // What the game wrote, and what it must have left alone.
        std::set<std::string> written;
        for (const auto& e : trace_.ofType("store")) written.insert(e.str("key"));
        std::set<std::string> expectWritten = {"Scale_Ratio", "Ad_Gravity_Bottom"};
        for (const std::string& k : c.countedKeys) expectWritten.insert(k);
        if (!c.countedKeys.empty()) expectWritten.insert("RemainingMinigameToPlay");
        EXPECT_EQ(written, expectWritten);
        const engine::PlistValue after = readPlist(file);
        for (const auto& [key, v] : before.entries()) {
            if (!written.count(key)) {
                EXPECT_TRUE(after[key].sameAs(v)) << key << " changed by reading";
            }
        }
        for (const std::string& k : c.countedKeys) EXPECT_EQ(after[k].asInteger(), 2) << k;
        if (!c.countedKeys.empty()) {
            EXPECT_EQ(after["RemainingMinigameToPlay"].asInteger(), c.counter);
        }
    }
}

// The host reports a mini-game while the menu shows: key 3 set to 1 is counted in the next frame.
TEST_F(MainMenu, MiniGameKeyForThreeCountedWhileShowing) {
    auto& store = engine::UserDefaults::getInstance();
    store.setIntegerForKey(StoredKey::RemainingMinigameToPlay, 6);
    build();
    frames(30);
    EXPECT_EQ(RemainingMinigameToPlay, 6);
    trace_.clear();
    store.setIntegerForKey("RemainingMiniGameToPlay_3", 1);
    frames(1);
    EXPECT_EQ(store.getIntegerForKey("RemainingMiniGameToPlay_3"), 2);
    EXPECT_EQ(RemainingMinigameToPlay, 5);
    std::vector<std::string> writes;
    for (const auto& e : trace_.events())
        if (e.ev == "store") writes.push_back(e.str("key") + "=" + std::to_string(int(e.num("value"))));
        else if (e.ev == "store_flush") writes.push_back("flush");
    EXPECT_EQ(writes, (std::vector<std::string>{"RemainingMiniGameToPlay_3=1", "RemainingMiniGameToPlay_3=2",
                                                "RemainingMinigameToPlay=5", "flush"}));
}

// The language button hops, hides the host's home popup, clicks and opens the chooser over
// everything; the back key then removes it and tells the host the menu is back.
TEST_F(MainMenu, LanguageButtonOpensTheChooserAndBackKeyRemovesIt) {
    HelloWorld* m = build();
    until(1.2);
    host_.clear();
    trace_.clear();
    tap(954, 532);
    auto* chooser = dynamic_cast<LanguageSelection*>(lang.get());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->getParent(), m);
    EXPECT_EQ(chooser->getZOrder(), HelloWorld::kChooserZ);
    EXPECT_TRUE(isOpenMultiLanguage);
    EXPECT_EQ(hostMethods(host_), (std::vector<std::string>{"mainScreenFalse", "hideMore", "mainScreenFalse",
                                                            "sendScreen(Nimbrel_LanguageSelection)"}));
    EXPECT_EQ(effectsAndMusic(), (std::vector<std::string>{"sfx_stop_all", "sfx other button.ogg"}));
    EXPECT_GE(m->languageMenu()->getNumberOfRunningActions(), 1u);

    host_.clear();
    engine::TouchDispatcher::instance().backKeyPressed();
    frames(1);
    EXPECT_FALSE(isOpenMultiLanguage);
    EXPECT_TRUE(lang.expired()) << "removed and gone";
    EXPECT_EQ(hostMethods(host_), (std::vector<std::string>{"mainScreenTrue", "showMore"}));
    EXPECT_EQ(menu(), m);

    // With nothing open the key goes to the host and the menu stays.
    host_.clear();
    engine::TouchDispatcher::instance().backKeyPressed();
    frames(1);
    EXPECT_EQ(hostMethods(host_), (std::vector<std::string>{"getInstance"}));
    EXPECT_EQ(trace_.ofType("log").back().str("text"), "Back Key Click");
    EXPECT_EQ(menu(), m);
}

}  // namespace
