/*
 * Exercises the shell around the game: device language codes, tall-phone window sizes, the launch
 * sequence, the scale command, text lookup and the calls between game and host. The plain tests
 * call free functions, while the fixture tests run on GameTest and read its recording host, event
 * trace and stepped frames together with the stored settings. Launch tests put settings, host
 * language or window size in place first, then launch an AppDelegate, then compare what was
 * recorded. LanguageID, isIphone5 and ScalePixels are state shared with the shell, so the tests
 * read or set them directly.
 */
#include <cmath>

#include "Classes/shell/AppDelegate.h"
#include "Classes/shell/DesignCanvas.h"
#include "Classes/shell/DeviceLanguage.h"
#include "Classes/shell/GameMain.h"
#include "Classes/shell/YevMultiLanguageString.h"
#include "Classes/shell/demoClass.h"
#include "GameTest.h"
#include "engine/core/Scene.h"

namespace {

// Flattens each recorded call to its method name, with the argument in brackets only when there is
// one, so a whole call sequence can be compared as plain strings. A call_multilang with argument
// 38 becomes "call_multilang(38)".
std::vector<std::string> hostMethods(const engine::RecordingHostBridge& host) {
    std::vector<std::string> out;
    for (const auto& c : host.calls()) out.push_back(c.method + (c.arg ? "(" + *c.arg + ")" : ""));
    return out;
}

TEST(DeviceLanguage, CodesMapToTheirPositionAndUnknownCodesToEnglish) {
    struct Case { const char* code; int id; int index; };
    // The id and the index are separate numberings: "fr" has device id 19 but language index 1.
    // Several ids may share an index, as "pt" (38) and "en" (13) both give 10. Matching is exact,
    // so the empty, upper-case and three-letter codes end up at 13 and 10 like the unknown "xx".
    const Case cases[] = {
        {"ad", 0, 10}, {"en", 13, 10}, {"zh", 54, 0}, {"pt", 38, 10}, {"fr", 19, 1}, {"de", 10, 2},
        {"es", 15, 3}, {"ru", 41, 4},  {"ko", 29, 5}, {"ja", 26, 6},  {"nl", 34, 7}, {"ar", 2, 8},
        {"hi", 21, 9}, {"xx", 13, 10}, {"", 13, 10},  {"EN", 13, 10}, {"eng", 13, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(deviceLanguageIdForCode(c.code), c.id) << c.code;
        EXPECT_EQ(languageIndexForDeviceId(deviceLanguageIdForCode(c.code)), c.index) << c.code;
    }
}

TEST(TallPhone, OnlyTheTenExactSizes) {
    struct Case { int w, h; bool tall; };
    // Near misses such as 1136x641 and 1135x640 must fail, which rules out a test by aspect ratio
    // or by minimum size. Several sizes appear both ways round because orientation must not
    // matter.
    const Case cases[] = {
        {1136, 640, true}, {640, 1136, true}, {568, 320, true},   {320, 568, true},  {2208, 1242, true},
        {1242, 2208, true}, {1334, 750, true}, {960, 1704, true},  {1136, 641, false}, {1024, 768, false},
        {768, 768, false},  {640, 640, false}, {1135, 640, false}, {2048, 1536, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isTallPhoneSize(c.w, c.h), c.tall) << c.w << "x" << c.h;
}

using Launch = GameTest;

TEST_F(Launch, RunsItsStepsInOrderAndStartsTheSplash) {
    host_.setLanguageCode("pt");
    AppDelegate app;
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    // The language call carries the device id of "pt", 38, and not its language index, 10.
    EXPECT_EQ(hostMethods(host_), (std::vector<std::string>{"setTrackerWithTrackingId(UA-00000000-1)",
                                                              "call_multilang(38)",
                                                              "sendScreen(Nimbrel_SplashScreen)"}));
    EXPECT_EQ(LanguageID, 38);
    EXPECT_FALSE(isIphone5);
    std::vector<std::string> kinds;
    // Log events are dropped so that wording changes don't matter here; store events keep their
    // key to tell the two settings apart.
    for (const auto& e : trace_.events())
        if (e.ev != "log") kinds.push_back(e.ev == "store" ? "store " + e.str("key") : e.ev);
    // Each setting is flushed on its own before the next step. Comparing the full list also proves
    // that no other non-log event slips in between.
    EXPECT_EQ(kinds, (std::vector<std::string>{"host", "host", "store Scale_Ratio", "store_flush",
                                                "store Ad_Gravity_Bottom", "store_flush", "host", "scene"}));
    EXPECT_EQ(trace_.ofType("scene").at(0).str("name"), "SplashScreen");
}

TEST_F(Launch, StoredLanguageChoiceWinsAndIsToldTwice) {
    auto& store = engine::UserDefaults::getInstance();
    store.setBoolForKey("IsLocalAppLanguage", true);
    store.setIntegerForKey("MyMultiLanguageID", 6);
    store.flush();
    host_.setLanguageCode("fr");
    AppDelegate app;
    app.applicationDidFinishLaunching();
    EXPECT_EQ(LanguageID, 6);
    auto calls = hostMethods(host_);
    // The device language "fr" would give 19, so two calls with 6 show that the stored choice is
    // used both times.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "call_multilang(6)"), 2);
}

// The flag without the index is what a kill between the chooser's two flushes leaves behind.
TEST_F(Launch, AStoredFlagWithoutItsLanguageFollowsTheDevice) {
    auto& store = engine::UserDefaults::getInstance();
    store.setBoolForKey("IsLocalAppLanguage", true);
    store.flush();
    // Reloading leaves only what was flushed, as a fresh process would find it.
    store.reload();
    ASSERT_FALSE(store.hasKey("MyMultiLanguageID"));
    host_.setLanguageCode("fr");
    AppDelegate app;
    app.applicationDidFinishLaunching();
    auto calls = hostMethods(host_);
    // 0 is a valid language number, so an absent key must not be taken for a stored choice of 0.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "call_multilang(0)"), 0) << "index 0 is Chinese";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "call_multilang(19)"), 1) << "French's device id, told once";
}

TEST_F(Launch, EveryLaunchRewritesScaleRatioAndBannerGravity) {
    auto& store = engine::UserDefaults::getInstance();
    // Both values are the opposite of what launch writes, so the expectations below can't pass on
    // leftovers.
    store.setFloatForKey("Scale_Ratio", 0.5f);
    store.setBoolForKey("Ad_Gravity_Bottom", false);
    store.flush();
    AppDelegate app;
    app.applicationDidFinishLaunching();
    store.reload();  // what a second launch would read from disk
    EXPECT_EQ(store.getFloatForKey("Scale_Ratio"), 1.0f);
    EXPECT_TRUE(store.getBoolForKey("Ad_Gravity_Bottom"));
}

TEST_F(Launch, TallPhoneWindowSetsTheProfile) {
    setWindow(1136, 640);
    AppDelegate app;
    app.applicationDidFinishLaunching();
    EXPECT_TRUE(isIphone5);
}

TEST_F(Launch, SplashGivesWayToTheMainMenuAfterOneSecond) {
    AppDelegate app;
    app.applicationDidFinishLaunching();
    // One frame short of the second, only the splash has been traced; the 60th frame brings the
    // menu.
    frames(59);
    EXPECT_EQ(trace_.ofType("scene").size(), 1u);
    frames(1);
    auto scenes = trace_.ofType("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1].str("name"), "HelloWorld");
    EXPECT_EQ(scenes[1].f, 60u);
}

TEST_F(Launch, PauseStopsTheClockAndTheAudioWithoutChangingTheGame) {
    AppDelegate app;
    app.applicationDidFinishLaunching();
    app.applicationDidEnterBackground();
    // Twice the splash's whole duration, so a clock that kept running would certainly have changed
    // the scene.
    frames(120);  // paused: the splash stays
    EXPECT_EQ(trace_.ofType("scene").size(), 1u);
    EXPECT_EQ(trace_.count("music_pause"), 1u);
    EXPECT_EQ(trace_.count("sfx_pause_all"), 1u);
    app.applicationWillEnterForeground();
    EXPECT_EQ(trace_.count("music_resume"), 1u);
    EXPECT_EQ(trace_.count("sfx_resume_all"), 1u);
    frames(60);
    EXPECT_EQ(trace_.ofType("scene").size(), 2u);
    // The two writes are the ones launch itself makes, Scale_Ratio and Ad_Gravity_Bottom.
    EXPECT_EQ(trace_.count("store"), 2u) << "pausing writes no setting";
}

// The scale command squeezes the running scene; every branch of its arithmetic.
using ScaleCommand = GameTest;

TEST_F(ScaleCommand, DecimalConversionAsTheCLibraryReadsIt) {
    struct Case { const char* text; int n; };
    // Leading spaces and a sign are accepted, reading stops at the first non-digit, no digits
    // gives 0, and values out of range clamp to the int limits. The lowest int is written as a
    // subtraction because 2147483648 doesn't fit an int literal.
    const Case cases[] = {{"89", 89}, {"  42", 42}, {"-7", -7}, {"+5", 5}, {"12abc", 12}, {"abc", 0}, {"", 0},
                          {"99999999999999", 2147483647}, {"-99999999999999", -2147483647 - 1}};
    for (const Case& c : cases) EXPECT_EQ(decimalFromText(c.text), c.n) << c.text;
}

TEST_F(ScaleCommand, ScalesTheRunningSceneOverHalfASecond) {
    struct Case { const char* text; bool bannerBottom; float expected; engine::Vec2 anchor; };
    // The scale is (n + 1) / 100 + 0.01, made positive: "89" gives 0.90 + 0.01 = 0.91, "abc" reads
    // as 0 and gives 0.02, and "-50" gives -0.49 + 0.01 = -0.48, hence 0.48. The float and double
    // steps are spelled out because the stored value is compared exactly. With the banner at the
    // bottom the anchor is the top edge, so the squeeze frees room below; otherwise it is the
    // bottom edge.
    const Case cases[] = {
        {"89", true, float(double(90.0f / 100.0f) + 0.01), {0.5f, 1.0f}},
        {"89", false, float(double(90.0f / 100.0f) + 0.01), {0.5f, 0.0f}},
        {"abc", true, float(double(1.0f / 100.0f) + 0.01), {0.5f, 1.0f}},
        {"-50", false, std::fabs(float(double(-49.0f / 100.0f) + 0.01)), {0.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case, so the scale left by the previous one can't affect the
        // next.
        engine::Director::getInstance().reset();
        auto* scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        auto& store = engine::UserDefaults::getInstance();
        store.setBoolForKey("Ad_Gravity_Bottom", c.bannerBottom);
        trace_.clear();
        ScaleMyView(c.text);
        EXPECT_EQ(scene->getAnchorPoint(), c.anchor) << c.text;
        frames(30);
        EXPECT_FLOAT_EQ(scene->getScaleY(), c.expected) << c.text;
        EXPECT_FLOAT_EQ(scene->getScaleX(), 1.0f);
        EXPECT_EQ(store.getFloatForKey("Scale_Ratio"), c.expected) << c.text;
        auto logs = trace_.ofType("log");
        ASSERT_FALSE(logs.empty());
        // The log shows the number as parsed, before 1 is added: "abc" logs "0 View Scale".
        EXPECT_EQ(logs.back().str("text"), std::to_string(decimalFromText(c.text)) + " View Scale");
    }
}

TEST_F(ScaleCommand, NinetyEightRoundsToOneAndChangesNothing) {
    auto* scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
    engine::UserDefaults::getInstance().setBoolForKey("Ad_Gravity_Bottom", true);
    trace_.clear();
    // 99 / 100 + 0.01 comes to 1, the scale the new scene already has, so no action starts.
    // ScalePixels still takes the new 99.
    ScaleMyView("98");
    EXPECT_EQ(ScalePixels, 99.0f);
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(trace_.count("store"), 0u) << "Scale_Ratio is not written";
}

TEST_F(ScaleCommand, RepeatedCommandDoesNothingOnceTheSceneHasItsScale) {
    auto* scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
    engine::UserDefaults::getInstance().setBoolForKey("Ad_Gravity_Bottom", true);
    ScaleMyView("89");
    ScaleMyView("89");  // during the animation: a second scale-to towards the same value
    EXPECT_EQ(scene->getNumberOfRunningActions(), 2u);
    // The animation's 30 frames and one more, after which both actions are gone and the scene
    // rests at 0.91.
    frames(31);
    trace_.clear();
    ScaleMyView("89");
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(trace_.count("store"), 0u);
}

using TextLookup = GameTest;

TEST_F(TextLookup, ReadsTheCurrentLanguageAndNeverFails) {
    std::string table = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>first1</key><array>)";
    // Eleven entries, indexes 0 to 10, each naming its own index so that a wrong pick shows in the
    // failure text.
    for (int i = 0; i < 11; ++i) table += "<string>text " + std::to_string(i) + "</string>";
    table += R"(</array>
<key>short</key><array><string>only one</string></array>
</dict></plist>)";
    writeAsset("MultiLanguage.plist", table);
    struct Case { int language; const char* key; const char* text; };
    // Language 11 reads entry 10, the same text as language 10, while 12 and -1 give an empty
    // text. So do an unknown key and an index past the end of a shorter array, such as 5 in
    // "short".
    const Case cases[] = {
        {3, "first1", "text 3"}, {11, "first1", "text 10"}, {10, "first1", "text 10"}, {0, "first1", "text 0"},
        {12, "first1", ""},      {-1, "first1", ""},        {3, "missing", ""},        {0, "short", "only one"},
        {5, "short", ""},
    };
    for (const Case& c : cases) {
        LanguageID = c.language;
        EXPECT_EQ(YevMultiLanguageString(c.key), c.text) << c.language << " " << c.key;
    }
    LanguageID = 3;
    EXPECT_EQ(YevMultiLanguageString("first1"), YevMultiLanguageString("first1"));
}

TEST_F(TextLookup, MissingTableGivesEmptyTexts) {
    LanguageID = 10;
    EXPECT_EQ(YevMultiLanguageString("first1"), "");
}

using HostNotifications = GameTest;

TEST_F(HostNotifications, AdvertisingNotificationsShowAMessageAndStoreTheFlag) {
    GameMain::isAdColonyAdAvailable();
    EXPECT_TRUE(engine::UserDefaults::getInstance().getBoolForKey("isAdColonyAdAvailable"));
    GameMain::AdColonyVideoShown();
    // Both notifications write the same key, so it holds the state of the latest one; each also
    // flushes once.
    EXPECT_FALSE(engine::UserDefaults::getInstance().getBoolForKey("isAdColonyAdAvailable"));
    auto messages = trace_.ofType("message");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].str("title"), "AdColony ad Available");
    EXPECT_EQ(messages[0].str("text"), "AdColony ad Available");
    EXPECT_EQ(messages[1].str("title"), "AdColony Video Compelte");
    EXPECT_EQ(trace_.count("store_flush"), 2u);
}

TEST_F(HostNotifications, HostCallsUseTheTableNamesAndShapes) {
    demoClass::YEVPromotion_ShowMoreButton();
    demoClass::YEVPromotion_HideMoreButton();
    demoClass::YEVPromotion_ShowHomeScreenPopup(true);
    demoClass::YEVPromotion_ShowHomeScreenPopup(false);
    demoClass::BackKeyToHost();
    demoClass::My_LanguageCodeIs(9);
    demoClass::ShowFullScreenAd();
    using engine::HostClass;
    using engine::HostReturn;
    struct Expected { HostClass cls; const char* method; const char* arg; HostReturn ret; };
    // Rows stand in the order of the calls above, as they are compared by position. The popup's
    // bool picks one of two method names and is not passed as an argument.
    const Expected expected[] = {
        {HostClass::Activity, "showMore", nullptr, HostReturn::Instance},
        {HostClass::Activity, "hideMore", nullptr, HostReturn::Instance},
        {HostClass::Activity, "mainScreenTrue", nullptr, HostReturn::Instance},
        {HostClass::Activity, "mainScreenFalse", nullptr, HostReturn::Instance},
        {HostClass::Activity, "getInstance", nullptr, HostReturn::Instance},
        {HostClass::Activity, "call_multilang", "9", HostReturn::Void},
        {HostClass::BaseActivity, "showInterstitialAd", nullptr, HostReturn::Void},
    };
    // Must stop the test on a mismatch, since the loop indexes the recorded calls by the length of
    // this table.
    ASSERT_EQ(host_.calls().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& call = host_.calls()[i];
        EXPECT_EQ(call.cls, expected[i].cls) << i;
        EXPECT_EQ(call.method, expected[i].method);
        EXPECT_EQ(call.arg.has_value(), expected[i].arg != nullptr) << call.method;
        // The argument is an optional, so it is read only where one is expected.
        if (expected[i].arg) {
            EXPECT_EQ(*call.arg, expected[i].arg);
        }
        EXPECT_EQ(call.returns, expected[i].ret) << call.method;
    }
    EXPECT_EQ(trace_.count("host"), std::size(expected));
}

}  // namespace
