// Screenshots: PNG files appear complete or not at all.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/render/PngWriter.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Writes small RGBA images through writePng into a scratch directory and reads them back with
// readImageRgba. The fixture makes that directory anew before each test and deletes it after, so a
// test sees just its own files. Tests compare the bytes read back with pattern() and compare
// entries() with the exact names expected, which also exposes a stray temporary file.
class Png : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("bl-render-png-" + std::to_string(getpid()));
        // Clears what a crashed run with the same process id may have left; otherwise entries()
        // would list foreign files.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        // directory_iterator gives no fixed order, so the names are sorted to compare reliably.
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<uint8_t> pattern(int w, int h, int seed) {
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        // As 37 is odd, values repeat only after 256 bytes: the 140 bytes of a 7x5 image all
        // differ, so swapped channels or rows show. Seed 1 starts 11, 48, 85.
        for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 37 + size_t(seed) * 11);
        return px;
    }
    fs::path dir_;
};

// Every byte survives, including alpha; rows stay top first; an odd width has no padding.
TEST_F(Png, RoundTripsExactly) {
    auto px = pattern(7, 5, 1);
    ASSERT_TRUE(writePng((dir_ / "a.png").string(), px, 7, 5));
    std::vector<uint8_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(readImageRgba((dir_ / "a.png").string(), back, w, h));
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(back, px);
    EXPECT_EQ(entries(), std::vector<std::string>{"a.png"});
}

TEST_F(Png, ReplacesAnExistingFileWhole) {
    const std::string path = (dir_ / "shot.png").string();
    ASSERT_TRUE(writePng(path, pattern(4, 4, 1), 4, 4));
    // Smaller and differently seeded, so remains of the first image would show.
    ASSERT_TRUE(writePng(path, pattern(3, 2, 2), 3, 2));
    std::vector<uint8_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(readImageRgba(path, back, w, h));
    EXPECT_EQ(back, pattern(3, 2, 2));
    EXPECT_EQ(entries(), std::vector<std::string>{"shot.png"});
}

// Failures report false and leave nothing behind, not even the temporary file.
TEST_F(Png, UnwritableTargetsFailCleanly) {
    fs::create_directories(dir_ / "taken.png");  // a directory where the file should go
    struct Case { const char* name; std::string path; int w, h; size_t bytes; };
    // A 4x4 image needs 4 * 4 * 4 = 64 bytes, so 63 is one short.
    const Case cases[] = {
        {"missing directory", (dir_ / "no" / "such" / "dir" / "s.png").string(), 4, 4, 64},
        {"target is a directory", (dir_ / "taken.png").string(), 4, 4, 64},
        {"too few pixels", (dir_ / "short.png").string(), 4, 4, 63},
        {"zero size", (dir_ / "empty.png").string(), 0, 4, 64},
        {"empty path", "", 4, 4, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> px(c.bytes, 200);
        EXPECT_FALSE(writePng(c.path, px, c.w, c.h));
        // Checked after every case; a created "no" directory would show here too.
        EXPECT_EQ(entries(), std::vector<std::string>{"taken.png"});
    }
    std::vector<uint8_t> back;
    int w = 0, h = 0;
    EXPECT_FALSE(readImageRgba((dir_ / "nothing.png").string(), back, w, h));
}

}  // namespace
