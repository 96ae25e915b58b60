// The Android-only pieces of the host, on the desktop: the log sink writes each tagged line to the
// (stand-in) Android log, and the asset reader copies the packed assets out of the (stand-in)
// asset manager, which here serves a folder and can be told to fail.
#include <gtest/gtest.h>

#include <android/asset_manager.h>
#include <android/log.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AndroidAssets.h"
#include "AndroidLog.h"
#include "Classes/shell/GoogleAnalytics.h"
#include "engine/platform/HostBridge.h"
#include "engine/storage/FileUtils.h"
#include "engine/trace/Log.h"
#include "services_test_util.h"

namespace fs = std::filesystem;

// ---- the stand-in Android log ----

struct LogLine {
    int priority;
    std::string tag, text;
    bool operator==(const LogLine&) const = default;
};
std::vector<LogLine> g_androidLog;

extern "C" int __android_log_print(int prio, const char* tag, const char* fmt, ...) {
    char text[1024];
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    g_androidLog.push_back({prio, tag, text});
    return n;
}

// ---- the stand-in asset manager: the files of a folder ----

struct AAssetManager {
    std::string root;
    std::set<std::string> failReading;  // these open, then fail after their first bytes
    std::vector<std::string> opened;
};
struct AAsset {
    std::FILE* file;
    bool fails;
    bool readOnce = false;
};

extern "C" AAsset* AAssetManager_open(AAssetManager* mgr, const char* filename, int) {
    mgr->opened.push_back(filename);
    std::FILE* f = std::fopen((mgr->root + "/" + filename).c_str(), "rb");
    if (!f) return nullptr;
    return new AAsset{f, mgr->failReading.count(filename) != 0};
}
extern "C" int AAsset_read(AAsset* asset, void* buf, size_t count) {
    if (asset->fails && asset->readOnce) return -1;
    asset->readOnce = true;
    return int(std::fread(buf, 1, asset->fails ? std::min<size_t>(count, 4) : count, asset->file));
}
extern "C" void AAsset_close(AAsset* asset) {
    std::fclose(asset->file);
    delete asset;
}

namespace {

// ---- the log sink ----

// A host without an analytics class: the bridge's own lines are all there is to see.
class NoHostBridge : public engine::HostBridge {
public:
    bool callStatic(const engine::HostCall&) override { return false; }
    std::string languageCode() override { return "en"; }
};

TEST(AndroidLog, DebugAndAnalyticsLinesGoToTheAndroidLogUnderTheirTags) {
    NoHostBridge bridge;
    engine::HostBridge::install(&bridge);
    engine::setLogToStderr(true);
    g_androidLog.clear();
    android_host::useAndroidLog();

    engine::log("Level Selected =%d", 3);
    engine::log("%s", "100% of %d files");  // the text reaches the log as it is, never as a format
    GoogleAnalytics::sendScreen("Nimbrel_HelloWorld");

    engine::setLogSink(nullptr);
    engine::HostBridge::install(nullptr);
    const std::vector<LogLine> expected = {
        {ANDROID_LOG_DEBUG, engine::kDebugLogTag, "Level Selected =3"},
        {ANDROID_LOG_DEBUG, engine::kDebugLogTag, "100% of %d files"},
        {ANDROID_LOG_DEBUG, "GoogleAnalyticsJni", "called"},
        {ANDROID_LOG_DEBUG, "GoogleAnalyticsJni", "Failed to find static method of sendScreen"},
    };
    EXPECT_EQ(g_androidLog, expected);
    engine::log("after");
    EXPECT_EQ(g_androidLog.size(), expected.size()) << "standard error is the sink again";
}

// ---- the packed assets ----

class PackedAssets : public ::testing::Test {
protected:
    void SetUp() override {
        pack("title_English.png", "PNG bytes");
        pack("MAIN SCREEN.ogg", std::string(200000, 'o'));  // more than one read
        pack("fonts/LICENSES/OFL.txt", "licence");
        pack("btn@2x.png", "at");
        manager.root = apk();
        // Beside the packed assets, where a name that climbs out would find it.
        svctest::writeFile(packed / "outside.png", "not an asset");
    }
    std::string apk() const { return packed / "apk"; }
    void pack(const std::string& name, const std::string& bytes) {
        fs::create_directories(fs::path(apk() + "/" + name).parent_path());
        svctest::writeFile(apk() + "/" + name, bytes);
        files[name] = bytes;
    }
    void writeIndex(const std::vector<std::string>& names) {
        std::string text;
        for (const auto& n : names) text += n + "\n";
        svctest::writeFile(apk() + "/" + android_host::kAssetIndex, text);
    }
    void writeIndexOfEveryFile() {
        std::vector<std::string> names;
        for (auto& [name, bytes] : files) names.push_back(name);
        writeIndex(names);
    }
    std::string out() const { return copied / "assets"; }

    svctest::ScratchDir packed, copied;
    svctest::QuietLog quiet;
    AAssetManager manager;
    std::map<std::string, std::string> files;
};

TEST_F(PackedAssets, EveryListedFileIsCopiedOnceAndAgainWhenTheListChanges) {
    writeIndexOfEveryFile();
    std::string error;
    ASSERT_TRUE(android_host::extractAssets(&manager, out(), &error)) << error;
    for (auto& [name, bytes] : files) EXPECT_EQ(svctest::readFile(out() + "/" + name), bytes) << name;
    EXPECT_TRUE(fs::exists(out() + "/" + android_host::kAssetIndex));

    // The next launch, same list: only the list is read.
    manager.opened.clear();
    ASSERT_TRUE(android_host::extractAssets(&manager, out(), &error)) << error;
    EXPECT_EQ(manager.opened, std::vector<std::string>{android_host::kAssetIndex});

    // An update of the app with another list: copied again, new file included.
    pack("title_French.png", "French");
    svctest::writeFile(apk() + "/title_English.png", "new English");
    files["title_English.png"] = "new English";
    writeIndexOfEveryFile();
    ASSERT_TRUE(android_host::extractAssets(&manager, out(), &error)) << error;
    for (auto& [name, bytes] : files) EXPECT_EQ(svctest::readFile(out() + "/" + name), bytes) << name;
}

TEST_F(PackedAssets, AFailedCopyIsReportedLeavesNoPartialFileAndIsMadeAgainNextLaunch) {
    struct Case {
        const char* what;
        std::vector<std::string> extraNames;
        std::string failReading;
        std::string inError;
    } cases[] = {
        {"a listed file is not packed", {"missing.png"}, "", "missing.png"},
        {"a read fails half-way", {}, "MAIN SCREEN.ogg", "MAIN SCREEN.ogg"},
        {"a name climbs out", {"../outside.png"}, "", "../outside.png"},
        {"a name climbs out from below", {"fonts/../../outside.png"}, "", "fonts/../../outside.png"},
        {"an absolute name", {"/tmp/outside.png"}, "", "/tmp/outside.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(out());
        std::vector<std::string> names;
        for (auto& [name, bytes] : files) names.push_back(name);
        names.insert(names.begin() + 1, c.extraNames.begin(), c.extraNames.end());
        writeIndex(names);
        manager.failReading = c.failReading.empty() ? std::set<std::string>{} : std::set<std::string>{c.failReading};
        std::string error;
        EXPECT_FALSE(android_host::extractAssets(&manager, out(), &error));
        EXPECT_NE(error.find(c.inError), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(out() + "/" + android_host::kAssetIndex)) << "not marked complete";
        EXPECT_FALSE(fs::exists(copied / "outside.png"));
        for (auto& e : fs::recursive_directory_iterator(copied.path()))
            EXPECT_EQ(e.path().string().find(".partial"), std::string::npos) << e.path();
        // The other files are there all the same, whole.
        for (auto& [name, bytes] : files) {
            if (name == c.failReading) continue;
            EXPECT_EQ(svctest::readFile(out() + "/" + name), bytes) << name;
        }

        // Next launch, the fault gone: copied in full.
        manager.failReading.clear();
        writeIndexOfEveryFile();
        EXPECT_TRUE(android_host::extractAssets(&manager, out(), &error)) << error;
        EXPECT_EQ(svctest::readFile(out() + "/MAIN SCREEN.ogg"), files["MAIN SCREEN.ogg"]);
    }
}

TEST_F(PackedAssets, NoListIsReported) {
    std::string error;
    EXPECT_FALSE(android_host::extractAssets(&manager, out(), &error));
    EXPECT_NE(error.find(android_host::kAssetIndex), std::string::npos) << error;
}

// The built asset tree, packed with the list the build writes for it: everything the game loads
// comes out byte for byte, and nothing is left out of the list.
TEST(PackedAssetTree, TheBuiltTreeComesOutWholeThroughItsList) {
    svctest::ScratchDir packed, copied;
    AAssetManager manager{BL_ASSET_DIR, {}, {}};
    // The app packs the list at the root of its assets, beside the tree.
    fs::create_symlink(BL_ASSET_INDEX, packed / android_host::kAssetIndex);
    for (auto& e : fs::directory_iterator(BL_ASSET_DIR))
        fs::create_symlink(e.path(), packed / e.path().filename().string());
    manager.root = packed.path();
    std::string error;
    ASSERT_TRUE(android_host::extractAssets(&manager, copied.path(), &error)) << error;
    std::size_t count = 0;
    for (auto& e : fs::recursive_directory_iterator(BL_ASSET_DIR)) {
        const std::string rel = fs::relative(e.path(), BL_ASSET_DIR).string();
        if (!e.is_regular_file() || rel.front() == '.' || rel.find("/.") != std::string::npos) continue;
        ++count;
        ASSERT_EQ(engine::FileUtils::readPath(copied / rel), engine::FileUtils::readPath(e.path().string())) << rel;
    }
    EXPECT_GT(count, 100u) << "a whole tree, not an empty one";
    EXPECT_EQ(manager.opened.size(), count + 2) << "each file once, and the list twice (read, then copied)";
}

}  // namespace
