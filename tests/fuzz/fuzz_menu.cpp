// The game launched on any settings file: the store loads what it can (fuzz_store checks that
// part), then the launch and the main menu's first frames read it. Whatever the file held, the
// language is an index 0-10 whose title shows, the mini-game counter dropped once per key found
// at 1 and stopped at int's end instead of overflowing, no key is left at 1, and every value the
// game did not write is in the file as it was.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "Classes/screens/HelloWorld.h"
#include "Classes/shell/AppDelegate.h"
#include "Classes/shell/SharedState.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/HostBridge.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Plist.h"
#include "engine/storage/UserDefaults.h"
#include "engine/trace/Log.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzStoreFile.h"
#include "tests/fuzz/FuzzTempDir.h"

using engine::PlistValue;
using engine::UserDefaults;

namespace {

constexpr int kGerman = 2;  // the device language of every run

engine::RecordingHostBridge& host() {
    static engine::RecordingHostBridge bridge;
    return bridge;
}

std::string miniGameKey(int n) {
    char key[64];
    std::snprintf(key, sizeof key, StoredKey::RemainingMiniGameToPlayFormat, n);
    return key;
}

PlistValue fileContents(const std::string& path) {
    auto bytes = engine::FileUtils::readPath(path);
    return bytes ? engine::Plist::parse(*bytes) : PlistValue();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogToStderr(false);
    // No artwork: every image is its placeholder, which keeps a run short; the names still count.
    engine::FileUtils::instance().setSearchPaths({fuzzTempDir("menu") + "/no-assets"});
    host().setLanguageCode("de");
    engine::HostBridge::install(&host());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string file = loadStoreFile("menu", data, size);
    UserDefaults& store = UserDefaults::getInstance();
    const PlistValue before = fileContents(file);  // empty when the store set the file aside

    // What the menu will find, read through the store before the game starts.
    const int64_t counter = store.getIntegerForKey(StoredKey::RemainingMinigameToPlay);
    std::set<std::string> counted;
    for (int n = 1; n <= StoredKey::kMiniGameCount; ++n)
        if (store.getIntegerForKey(miniGameKey(n)) == 1) counted.insert(miniGameKey(n));

    engine::Director::getInstance().reset();
    engine::TouchDispatcher::instance().reset();
    engine::Director::getInstance().setWindowSize(1024, 768);
    resetSharedStateForTests();
    host().clear();
    {
        AppDelegate app;
        app.applicationDidFinishLaunching();
        for (int i = 0; i < 60 + 3; ++i) engine::Director::getInstance().tick(1.0 / 60);
    }

    auto* scene = engine::Director::getInstance().getRunningScene();
    FUZZ_CHECK(scene && !scene->getChildren().empty());
    auto* menu = dynamic_cast<HelloWorld*>(scene->getChildren().front());
    FUZZ_CHECK(menu);
    FUZZ_CHECK(LanguageID >= 0 && LanguageID <= 10);
    FUZZ_CHECK(menu->title()->imageName() == HelloWorld::titleImageFor(LanguageID));
    FUZZ_CHECK(LanguageID == kGerman || store.getIntegerForKey(StoredKey::MyMultiLanguageID, -1) == LanguageID);

    const int64_t expected = std::max<int64_t>(INT_MIN, counter - int64_t(counted.size()));
    FUZZ_CHECK(RemainingMinigameToPlay == expected);
    for (int n = 1; n <= StoredKey::kMiniGameCount; ++n) FUZZ_CHECK(store.getIntegerForKey(miniGameKey(n)) != 1);

    // The file after the launch: the game's own writes, and everything else as it was.
    const PlistValue after = fileContents(file);
    FUZZ_CHECK(after.isDict());
    std::set<std::string> written = counted;
    written.insert({StoredKey::Scale_Ratio, StoredKey::Ad_Gravity_Bottom});
    if (!counted.empty()) written.insert(StoredKey::RemainingMinigameToPlay);
    for (const auto& [key, v] : before.entries())
        if (!written.count(key)) FUZZ_CHECK(after[key].sameAs(asStorable(v)));
    for (const std::string& key : counted) FUZZ_CHECK(after[key].asInteger() == 2);
    if (!counted.empty()) FUZZ_CHECK(after[StoredKey::RemainingMinigameToPlay].asInteger() == expected);
    return 0;
}
