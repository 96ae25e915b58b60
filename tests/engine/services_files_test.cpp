// FileUtils: search order, awkward names, whole-file reads and the config directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <optional>

#include "engine/audio/Audio.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Plist.h"
#include "engine/storage/TextureCache.h"
#include "engine/trace/Trace.h"
#include "services_test_util.h"

using engine::FileUtils;

namespace {

// Drives the process-wide FileUtils against a scratch directory holding a "first" and a "second"
// folder, and checks name lookup, whole-file reads, the config directory and directory creation.
// The fixture saves the search paths found at the start and puts them back after each test,
// because the singleton outlives them. Tests that look names up write their files, then point the
// search paths at them. The last one goes on through the plist, audio and texture readers,
// recording the trace to see that the cause of a failed read reaches each report.
class ServicesFiles : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = FileUtils::instance().searchPaths();
        std::filesystem::create_directories(dir / "first");
        std::filesystem::create_directories(dir / "second/particles");
    }
    void TearDown() override {
        FileUtils::instance().setSearchPaths(saved_);
        // The config directory test ends with the writable path inside its scratch directory, so
        // that setting has to be reset here along with the search paths.
        FileUtils::instance().setWritablePath("");
    }
    svctest::ScratchDir dir;
    std::vector<std::string> saved_;
};

TEST_F(ServicesFiles, TheFirstSearchPathHoldingTheNameWins) {
    svctest::writeFile(dir / "first/both.png", std::string("first"));
    svctest::writeFile(dir / "second/both.png", std::string("second"));
    svctest::writeFile(dir / "second/MAIN SCREEN.ogg", std::string("music"));
    svctest::writeFile(dir / "second/Splash_ipad_landscape@Normal.png", std::string("splash"));
    svctest::writeFile(dir / "second/particles/pop burst.plist", std::string("pop"));
    std::filesystem::create_directories(dir / "first/adir.png");  // a directory is not a file

    auto& files = FileUtils::instance();
    // Only the first path has a trailing slash; both spellings must join to the name with exactly
    // one slash, since the results are compared as strings.
    files.setSearchPaths({dir / "first/", dir / "second"});
    struct Case {
        const char* name;
        std::string path;  // empty: not found
    };
    const Case cases[] = {
        {"both.png", dir / "first/both.png"},
        {"MAIN SCREEN.ogg", dir / "second/MAIN SCREEN.ogg"},
        {"Splash_ipad_landscape@Normal.png", dir / "second/Splash_ipad_landscape@Normal.png"},
        {"particles/pop burst.plist", dir / "second/particles/pop burst.plist"},
        {"adir.png", ""},
        {"missing.png", ""},
        {"", ""},
        {"main screen.ogg", ""},  // names are case-sensitive, as on the device
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files.fullPathForFilename(c.name), c.path) << c.name;
        EXPECT_EQ(files.isFileExist(c.name), !c.path.empty()) << c.name;
    }
    // Both folders hold a both.png with different contents, so these bytes show that getData
    // follows the same search order as the lookup.
    EXPECT_EQ(files.getData("both.png"), (std::vector<uint8_t>{'f', 'i', 'r', 's', 't'}));

    // The same name was already looked up above, so an earlier answer must not survive a change of
    // the search paths.
    files.addSearchPath(dir / "second", /*front=*/true);
    EXPECT_EQ(files.fullPathForFilename("both.png"), dir / "second/both.png");
    // Absolute names are taken as they are.
    EXPECT_EQ(files.fullPathForFilename(dir / "first/both.png"), dir / "first/both.png");
    // An absolute name is still checked for existence: a missing one gives an empty string, not
    // the path handed in.
    EXPECT_EQ(files.fullPathForFilename(dir / "first/none.png"), "");
}

TEST_F(ServicesFiles, GetDataReadsTheWholeFileExactly) {
    std::vector<uint8_t> bytes(300000);
    // i * 7 alone repeats every 256 bytes, so the i >> 9 term adds one more every 512: byte 256 is
    // 0 but byte 512 is 1. A block lost, doubled or swapped at such a boundary then shows in the
    // comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + (i >> 9));
    bytes[0] = 0;
    svctest::writeFile(dir / "first/big.bin", bytes);
    svctest::writeFile(dir / "first/empty.bin", std::string());
    FileUtils::instance().setSearchPaths({dir / "first"});
    EXPECT_EQ(FileUtils::instance().getData("big.bin"), bytes);
    auto empty = FileUtils::instance().getData("empty.bin");
    // This has to be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(empty.has_value()) << "an empty file exists and reads as no bytes";
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(FileUtils::instance().getData("none.bin").has_value());
}

TEST_F(ServicesFiles, TheConfigDirectoryFollowsTheEnvironmentUnlessOverridden) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    // The values are copied into strings because the pointers from getenv may stop being valid
    // once setenv changes the same variable.
    std::optional<std::string> savedXdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    std::optional<std::string> savedHome = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
    auto& files = FileUtils::instance();

    setenv("XDG_CONFIG_HOME", "/xdg/config/", 1);
    setenv("HOME", "/home/kid", 1);
    // The trailing slash in the variable must not double in the result. The later calls change the
    // environment under the same instance, so the path has to be worked out on each call, not kept
    // from the first.
    EXPECT_EQ(files.writablePath(), "/xdg/config/balloonlab");
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // not absolute: ignored, as XDG says
    EXPECT_EQ(files.writablePath(), "/home/kid/.config/balloonlab");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(files.writablePath(), "/home/kid/.config/balloonlab");
    // An override is used as given, without the "balloonlab" folder appended, and loses only its
    // trailing slash.
    files.setWritablePath(dir / "cfg/");
    EXPECT_EQ(files.writablePath(), dir / "cfg");

    // No else is needed, since the variable is already unset by this point; HOME was set above and
    // so has one.
    if (savedXdg) setenv("XDG_CONFIG_HOME", savedXdg->c_str(), 1);
    if (savedHome) setenv("HOME", savedHome->c_str(), 1);
    else unsetenv("HOME");
}

TEST_F(ServicesFiles, CreateDirectoriesMakesParentsAndRefusesFiles) {
    EXPECT_TRUE(FileUtils::createDirectories(dir / "x/y z/w"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "x/y z/w"));
    EXPECT_TRUE(FileUtils::createDirectories(dir / "x/y z/w"));  // already there
    svctest::writeFile(dir / "file", std::string("x"));
    EXPECT_FALSE(FileUtils::createDirectories(dir / "file/sub"));
    // The name exists, but as a regular file, so "already there" counts as success only for a
    // directory.
    EXPECT_FALSE(FileUtils::createDirectories(dir / "file"));
}

// A file that is there but cannot be read is reported by its cause, by every reader that finds
// it, not as missing or empty. An input/output error (the link to /proc/self/mem: its first byte
// is unmapped memory) stops root too; a file without read permission stops only other users.
TEST_F(ServicesFiles, UnreadableFilesAreReportedByTheirCause) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        const char* cause;  // in every reader's words
        bool needsNonRoot;
    };
    const Case cases[] = {
        {"missing", [](const std::string&) {}, "file not found", false},
        {"an input/output error", [](const std::string& p) { std::filesystem::create_symlink("/proc/self/mem", p); },
         "Input/output error", false},
        {"no read permission",
         [](const std::string& p) {
             svctest::writeFile(p, std::string("bplist00"));
             ::chmod(p.c_str(), 0);
         },
         "Permission denied", true},
    };
    FileUtils::instance().setSearchPaths({dir / "first"});
    engine::Audio::instance().useSilence();
    svctest::QuietLog quiet;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsNonRoot && ::geteuid() == 0) {
            std::printf("[ skipped  ] %s: root reads without permission\n", c.what);
            continue;
        }
        // Fresh names for each row: every reader reports a name once.
        const std::string stem = "unreadable " + std::to_string(n++);
        // One stem with three extensions gives each reader its own file with the same fault.
        for (const char* ext : {".plist", ".ogg", ".png"}) c.make(dir / ("first/" + stem + ext));

        std::string error;
        EXPECT_FALSE(FileUtils::instance().getData(stem + ".plist", &error).has_value());
        EXPECT_NE(error.find(c.cause), std::string::npos) << error;

        // Recording starts after the direct getData call, so the three expected lines are one each
        // from the plist, audio and texture readers.
        engine::ScopedTraceRecorder rec;
        EXPECT_TRUE(engine::Plist::readFile(stem + ".plist").isNone());
        engine::Audio::instance().playEffect(stem + ".ogg");
        engine::TextureCache::instance().addImage(stem + ".png");
        const auto lines = rec.ofType("log");
        ASSERT_EQ(lines.size(), 3u);
        for (const auto& line : lines) {
            const std::string text = line.str("text");
            EXPECT_NE(text.find(stem), std::string::npos) << text;
            EXPECT_NE(text.find(c.cause), std::string::npos) << text;
            // A file that fails on its first byte yields no bytes, which a careless reader would
            // take for an empty one.
            EXPECT_EQ(text.find("empty file"), std::string::npos) << text;
        }
    }
    // The cache is shared by the whole process, so whatever these names left in it is cleared for
    // later tests.
    engine::TextureCache::instance().removeAll();
}

}  // namespace
