// The key-value store: defaults, round trips through the file, atomic flush, corrupt files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>

#include "engine/storage/UserDefaults.h"
#include "engine/trace/Trace.h"
#include "services_test_util.h"

using engine::UserDefaults;

namespace {

class ServicesStore : public ::testing::Test {
protected:
    void SetUp() override {
        store().setBeforeRenameHookForTesting(nullptr);
        store().setDirectory(dir.path());
    }
    void TearDown() override { store().setBeforeRenameHookForTesting(nullptr); }
    static UserDefaults& store() { return UserDefaults::getInstance(); }
    std::string file() const { return dir / UserDefaults::kFileName; }
    std::vector<std::string> namesInDir() const {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    svctest::ScratchDir dir;
    svctest::QuietLog quiet;
};

TEST_F(ServicesStore, MissingKeysGiveTheDefaults) {
    EXPECT_FALSE(store().getBoolForKey("IsLocalAppLanguage"));
    EXPECT_EQ(store().getIntegerForKey("RemainingMinigameToPlay"), 0);
    EXPECT_EQ(store().getFloatForKey("Scale_Ratio"), 0.0f);
    EXPECT_TRUE(store().getBoolForKey("IsLocalAppLanguage", true));
    EXPECT_EQ(store().getIntegerForKey("MyMultiLanguageID", 10), 10);
    EXPECT_EQ(store().getFloatForKey("Scale_Ratio", 1.5f), 1.5f);
    EXPECT_FALSE(store().hasKey("Scale_Ratio"));
    EXPECT_FALSE(svctest::exists(file())) << "reading must not create the file";
}

TEST_F(ServicesStore, ValuesAndAwkwardKeysSurviveAFlushAndASecondLaunch) {
    const std::string keys[] = {"with space", "100% done %d %s", "quote\" and 'apos'", "<tag>&amp;</tag>",
                                "tab\tnew\nline\rcr", "中文 ✓", "", "RemainingMiniGameToPlay_3"};
    int i = 0;
    for (const auto& k : keys) store().setIntegerForKey(k, 1000 + i++);
    store().setIntegerForKey("min", INT_MIN);
    store().setIntegerForKey("max", INT_MAX);
    store().setBoolForKey("yes", true);
    store().setBoolForKey("no", false);
    store().setFloatForKey("tenth", 0.1f);
    store().setFloatForKey("largest", FLT_MAX);
    store().setFloatForKey("denormal", 1e-44f);
    store().setFloatForKey("negzero", -0.0f);
    store().setFloatForKey("nan", NAN);
    store().setFloatForKey("inf", -INFINITY);
    ASSERT_TRUE(store().flush());

    store().reload();  // a second launch with the same directory
    i = 0;
    for (const auto& k : keys) EXPECT_EQ(store().getIntegerForKey(k, -1), 1000 + i++) << "key [" << k << "]";
    EXPECT_EQ(store().getIntegerForKey("min"), INT_MIN);
    EXPECT_EQ(store().getIntegerForKey("max"), INT_MAX);
    EXPECT_TRUE(store().getBoolForKey("yes"));
    EXPECT_FALSE(store().getBoolForKey("no", true));
    EXPECT_EQ(store().getFloatForKey("tenth"), 0.1f);
    EXPECT_EQ(store().getFloatForKey("largest"), FLT_MAX);
    EXPECT_EQ(store().getFloatForKey("denormal"), 1e-44f);
    EXPECT_EQ(store().getFloatForKey("negzero", 1), 0.0f);
    EXPECT_TRUE(std::isnan(store().getFloatForKey("nan")));
    EXPECT_EQ(store().getFloatForKey("inf"), -INFINITY);
    EXPECT_EQ(namesInDir(), std::vector<std::string>{UserDefaults::kFileName}) << "no temporary file left";
}

TEST_F(ServicesStore, TypesConvertWhenReadAsAnother) {
    store().setBoolForKey("b", true);
    store().setIntegerForKey("i", -3);
    store().setFloatForKey("f", 2.9f);
    store().setFloatForKey("huge", 1e20f);
    EXPECT_EQ(store().getIntegerForKey("b"), 1);
    EXPECT_EQ(store().getFloatForKey("i"), -3.0f);
    EXPECT_TRUE(store().getBoolForKey("i"));
    EXPECT_EQ(store().getIntegerForKey("f"), 2);
    EXPECT_EQ(store().getIntegerForKey("huge", 7), 7);  // does not fit an int
    store().setIntegerForKey("b", 5);  // a key changes type with the last write
    EXPECT_EQ(store().getIntegerForKey("b"), 5);
}

TEST_F(ServicesStore, WritesAreTracedAndUnflushedOnesAreLost) {
    engine::ScopedTraceRecorder rec;
    store().setFloatForKey("Scale_Ratio", 1.0f);
    store().flush();
    store().setBoolForKey("Ad_Gravity_Bottom", true);
    store().setIntegerForKey("RemainingMiniGameToPlay_1", 2);
    ASSERT_EQ(rec.events().size(), 4u);
    const auto& e = rec.events();
    EXPECT_EQ(e[0].ev, "store");
    EXPECT_EQ(e[0].str("key"), "Scale_Ratio");
    EXPECT_EQ(e[0].str("type"), "float");
    EXPECT_EQ(e[0].num("value"), 1.0);
    EXPECT_EQ(e[1].ev, "store_flush");
    EXPECT_EQ(e[2].str("type"), "bool");
    EXPECT_TRUE(e[2].flag("value"));
    EXPECT_EQ(e[3].str("type"), "int");
    EXPECT_EQ(e[3].num("value"), 2);

    store().reload();
    EXPECT_EQ(store().getFloatForKey("Scale_Ratio"), 1.0f);
    EXPECT_FALSE(store().hasKey("Ad_Gravity_Bottom"));
    EXPECT_FALSE(store().hasKey("RemainingMiniGameToPlay_1"));
}

// The process dies between writing the temporary file and renaming it: the old values stay.
TEST_F(ServicesStore, AKilledFlushLeavesThePreviousContents) {
    store().setIntegerForKey("MyMultiLanguageID", 6);
    store().setBoolForKey("IsLocalAppLanguage", true);
    ASSERT_TRUE(store().flush());
    const std::string before = svctest::readFile(file());

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        store().setIntegerForKey("MyMultiLanguageID", 2);
        store().setBoolForKey("IsLocalAppLanguage", false);
        store().setFloatForKey("Scale_Ratio", 0.5f);
        store().setBeforeRenameHookForTesting([](const std::string&) {
            ::raise(SIGKILL);
            return true;
        });
        store().flush();
        ::_exit(0);  // not reached: the hook kills the child
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child did not die in the flush";

    EXPECT_EQ(svctest::readFile(file()), before);
    auto names = namesInDir();
    ASSERT_EQ(names.size(), 2u) << "expected the old file and the dead flush's temporary file";

    store().reload();
    EXPECT_EQ(store().getIntegerForKey("MyMultiLanguageID"), 6);
    EXPECT_TRUE(store().getBoolForKey("IsLocalAppLanguage"));
    EXPECT_FALSE(store().hasKey("Scale_Ratio"));
    EXPECT_EQ(namesInDir(), std::vector<std::string>{UserDefaults::kFileName}) << "leftover temporary not cleaned";
}

TEST_F(ServicesStore, AnAbandonedFlushKeepsOldValuesAndAPartialTemporaryIsIgnored) {
    store().setIntegerForKey("RemainingMinigameToPlay", 4);
    ASSERT_TRUE(store().flush());
    std::string seenTemp;
    store().setBeforeRenameHookForTesting([&](const std::string& temp) {
        seenTemp = temp;
        return false;
    });
    store().setIntegerForKey("RemainingMinigameToPlay", 3);
    EXPECT_FALSE(store().flush());
    store().setBeforeRenameHookForTesting(nullptr);
    // The abandoned temporary holds the complete new contents, beside the untouched old file.
    ASSERT_TRUE(svctest::exists(seenTemp));
    EXPECT_NE(svctest::readFile(seenTemp).find("<integer>3</integer>"), std::string::npos);
    EXPECT_NE(svctest::readFile(file()).find("<integer>4</integer>"), std::string::npos);
    // A half-written temporary, as a crash inside write() would leave.
    svctest::writeFile(dir / (std::string(UserDefaults::kFileName) + ".tmp.half"), std::string("<?xml ver"));

    engine::ScopedTraceRecorder rec;
    store().reload();
    EXPECT_EQ(store().getIntegerForKey("RemainingMinigameToPlay"), 4);
    EXPECT_EQ(rec.count("log"), 0u) << "temporaries are not corrupt files";
    EXPECT_EQ(namesInDir(), std::vector<std::string>{UserDefaults::kFileName});
}

TEST_F(ServicesStore, ACorruptFileIsSetAsideWithOneLogLine) {
    const char* header = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)";
    struct Case {
        const char* what;
        std::string contents;
    };
    const Case cases[] = {
        {"garbage", "\x01\x02 not a plist at all \xff"},
        {"empty file", ""},
        {"truncated", std::string(header) + "<dict><key>Scale_Ratio</key><real>1.0</re"},
        {"string value", std::string(header) + "<dict><key>a</key><string>x</string></dict></plist>"},
        {"nested dict value", std::string(header) + "<dict><key>a</key><dict/></dict></plist>"},
        {"root is an array", std::string(header) + "<array><integer>1</integer></array></plist>"},
        {"integer out of range", std::string(header) + "<dict><key>a</key><integer>9999999999</integer></dict></plist>"},
        {"binary garbage", std::string("bplist00") + std::string(64, '\x7f')},
        // {"a\0" (UTF-16): 1, "a": 1}: libplist asserts on the NUL, which aborted the launch.
        {"binary key with a NUL", std::string("bplist00\xD2\x01\x02\x03\x03\x62\0a\0\0\x51" "a\x10\x01\x08\x0d\x12\x14"
                                              "\0\0\0\0\0\0\x01\x01\0\0\0\0\0\0\0\x04\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x16",
                                              58)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        svctest::writeFile(file(), c.contents);

        engine::ScopedTraceRecorder rec;
        store().reload();
        EXPECT_FALSE(store().hasKey("a"));
        EXPECT_FALSE(store().hasKey("Scale_Ratio"));
        EXPECT_EQ(store().getIntegerForKey("a", -1), -1);
        store().getBoolForKey("IsLocalAppLanguage");  // further reads log nothing more
        ASSERT_EQ(rec.count("log"), 1u);
        EXPECT_NE(rec.events()[0].str("text").find(".corrupt"), std::string::npos) << rec.events()[0].str("text");
        EXPECT_FALSE(svctest::exists(file()));
        ASSERT_TRUE(svctest::exists(file() + ".corrupt"));
        EXPECT_EQ(svctest::readFile(file() + ".corrupt"), c.contents) << "the set-aside file must be kept as it was";

        // The store works normally afterwards.
        store().setIntegerForKey("a", 1);
        ASSERT_TRUE(store().flush());
        store().reload();
        EXPECT_EQ(store().getIntegerForKey("a"), 1);
        EXPECT_EQ(rec.count("log"), 1u);
    }
}

TEST_F(ServicesStore, SomethingUnreadableInThePlaceOfTheFileIsSetAsideToo) {
    std::filesystem::create_directories(file());  // a directory where the file should be
    svctest::writeFile(file() + "/inside", std::string("kept"));
    engine::ScopedTraceRecorder rec;
    store().reload();
    EXPECT_EQ(rec.count("log"), 1u);
    EXPECT_EQ(svctest::readFile(file() + ".corrupt/inside"), "kept");
    store().setIntegerForKey("a", 2);
    ASSERT_TRUE(store().flush());
    store().reload();
    EXPECT_EQ(store().getIntegerForKey("a"), 2);
}

TEST_F(ServicesStore, AFlushWithNothingNewDoesNotRewriteTheFile) {
    auto inode = [&] {
        struct stat st {};
        return ::stat(file().c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    store().setFloatForKey("Scale_Ratio", 1.0f);
    ASSERT_TRUE(store().flush());
    ino_t first = inode();
    store().setFloatForKey("Scale_Ratio", 1.0f);  // the same value again, as every launch does
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(inode(), first);
    store().reload();  // a second launch knows the file too
    store().setFloatForKey("Scale_Ratio", 1.0f);
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(inode(), first);

    store().setFloatForKey("Scale_Ratio", 0.5f);
    ASSERT_TRUE(store().flush());
    EXPECT_NE(inode(), first);
    std::filesystem::remove(file());  // removed behind the store's back: written again
    ASSERT_TRUE(store().flush());
    store().reload();
    EXPECT_EQ(store().getFloatForKey("Scale_Ratio"), 0.5f);
}

TEST_F(ServicesStore, ASecondCorruptFileDoesNotReplaceTheFirst) {
    svctest::writeFile(file(), std::string("first"));
    store().reload();
    svctest::writeFile(file(), std::string("second"));
    store().reload();
    EXPECT_EQ(svctest::readFile(file() + ".corrupt"), "first");
    EXPECT_EQ(svctest::readFile(file() + ".corrupt.2"), "second");
}

TEST_F(ServicesStore, AFlushThatCannotWriteFailsLoudlyAndChangesNothing) {
    svctest::writeFile(dir / "plainfile", std::string("x"));
    store().setDirectory(dir / "plainfile/sub");  // a file where a directory should be
    engine::ScopedTraceRecorder rec;
    store().setBoolForKey("k", true);
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(rec.count("store_flush"), 1u);
    EXPECT_EQ(rec.count("log"), 1u);
    EXPECT_TRUE(store().getBoolForKey("k")) << "memory keeps the value";
}

TEST_F(ServicesStore, TheDirectoryIsCreatedOnFirstFlush) {
    std::string nested = dir / "a/b c/balloonlab";
    store().setDirectory(nested + "/");
    EXPECT_EQ(store().directory(), nested);
    store().setIntegerForKey("x", 9);
    ASSERT_TRUE(store().flush());
    EXPECT_TRUE(svctest::exists(nested + "/" + UserDefaults::kFileName));
    store().setDirectory(dir.path());
    EXPECT_FALSE(store().hasKey("x"));
    store().setDirectory(nested);
    EXPECT_EQ(store().getIntegerForKey("x"), 9);
}

}  // namespace
