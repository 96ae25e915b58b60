// The key-value store: defaults, round trips through the file, atomic flush, corrupt files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <thread>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>

#include "engine/storage/Plist.h"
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

    std::string blocker() const { return dir / "blocker"; }
    void expectRetriedUntilItSucceeds(const struct DiskFault& f);

    svctest::ScratchDir dir;
    svctest::QuietLog quiet;
};

std::vector<uint8_t> bytesOf(const std::string& path) {
    const std::string text = svctest::readFile(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}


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
    // Not numbers the game could use: read as the default, kept in the file as they were.
    EXPECT_EQ(store().getFloatForKey("nan", 2.5f), 2.5f);
    EXPECT_EQ(store().getFloatForKey("inf", 2.5f), 2.5f);
    const engine::PlistValue onDisk = engine::Plist::parse([&] {
        const std::string text = svctest::readFile(file());
        return std::vector<uint8_t>(text.begin(), text.end());
    }());
    EXPECT_TRUE(std::isnan(onDisk["nan"].asReal()));
    EXPECT_EQ(onDisk["inf"].asReal(), -INFINITY);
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

// Kills at random moments of real flushes. Every value of generation g follows from g and the
// key's index, so a file mixing two flushes shows as keys that disagree on g.
struct KeySpec {
    std::string name;
    char type;  // 'b', 'i', 'f'
};

std::vector<KeySpec> gameKeys() {
    std::vector<KeySpec> keys = {{"IsLocalAppLanguage", 'b'}, {"MyMultiLanguageID", 'i'},     {"Scale_Ratio", 'f'},
                                 {"Ad_Gravity_Bottom", 'b'},  {"RemainingMinigameToPlay", 'i'}, {"isAdColonyAdAvailable", 'b'}};
    for (int n = 1; n <= 6; ++n) keys.push_back({"RemainingMiniGameToPlay_" + std::to_string(n), 'i'});
    return keys;
}

// Enough keys (awkward ones among them) that a flush writes tens of kilobytes.
std::vector<KeySpec> manyKeys() {
    std::vector<KeySpec> keys;
    const char* odd[] = {"with space ", "<&amp;>", "quote\"", "中文 ✓ ", "tab\t"};
    for (int k = 0; k < 400; ++k) keys.push_back({odd[k % 5] + std::to_string(k), "ifb"[k % 3]});
    return keys;
}

void setGeneration(UserDefaults& s, const std::vector<KeySpec>& keys, int g) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const int i = int(k);
        switch (keys[k].type) {
            case 'b': s.setBoolForKey(keys[k].name, (g + i) % 2 == 0); break;
            case 'i': s.setIntegerForKey(keys[k].name, (i % 2 ? -1 : 1) * (g * 1000 + i)); break;
            default: s.setFloatForKey(keys[k].name, float(g) + float(i % 8) / 8.0f); break;
        }
    }
}

// The one generation every key of the file agrees on, or an explanation of why there is none.
struct FileGeneration {
    bool ok = false;
    int g = -1;
    std::string why;
};

FileGeneration generationOf(const std::vector<uint8_t>& bytes, const std::vector<KeySpec>& keys) {
    FileGeneration out;
    std::string error;
    engine::PlistValue root = engine::Plist::parse(bytes, &error);
    if (!root.isDict()) {
        out.why = "does not parse as a dictionary (" + error + "), " + std::to_string(bytes.size()) + " bytes";
        return out;
    }
    if (root.size() != keys.size()) {
        out.why = std::to_string(root.size()) + " keys, wanted " + std::to_string(keys.size());
        return out;
    }
    std::vector<std::pair<std::size_t, bool>> bools;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const engine::PlistValue& v = root[keys[k].name];
        const int i = int(k);
        int g = -1;
        if (keys[k].type == 'b') {
            if (v.type() != engine::PlistValue::Type::Bool) out.why = "\"" + keys[k].name + "\" is not a bool";
            bools.emplace_back(k, v.asBool());
            continue;
        }
        if (keys[k].type == 'i') {
            const int64_t x = v.asInteger(INT64_MIN) * (i % 2 ? -1 : 1) - i;
            if (v.type() == engine::PlistValue::Type::Integer && x >= 0 && x % 1000 == 0) g = int(x / 1000);
        } else {
            const double x = v.asReal(-1) - double(i % 8) / 8.0;
            if (v.type() == engine::PlistValue::Type::Real && x >= 0 && x == std::floor(x)) g = int(x);
        }
        if (g < 0) {
            out.why = "\"" + keys[k].name + "\" holds no generation's value";
            return out;
        }
        if (out.g >= 0 && g != out.g) {
            out.why = "a mix: generations " + std::to_string(out.g) + " and " + std::to_string(g);
            return out;
        }
        out.g = g;
    }
    for (auto [k, b] : bools)
        if (b != ((out.g + int(k)) % 2 == 0)) out.why = "a mix: \"" + keys[k].name + "\" is of another generation";
    out.ok = out.why.empty() && out.g >= 0;
    return out;
}

// Waits `us` microseconds by spinning: a sleep would add the scheduler's slack of tens of
// microseconds, as long as a whole write. It yields as it spins: a child just woken on this
// processor would otherwise wait for the spin to end before it ran at all.
void spinFor(double us) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double, std::micro>(us);
    while (std::chrono::steady_clock::now() < end) std::this_thread::yield();
}

TEST_F(ServicesStore, FlushesKilledAtRandomMomentsLeaveTheOldOrTheNewValuesNeverAMix) {
    struct Case {
        const char* what;
        std::vector<KeySpec> keys;
        bool loop;         // the child flushes new generations until killed, or once and then waits
        bool firstLaunch;  // no file before the child's flush
        int kills;
    };
    const Case cases[] = {
        {"the game's keys, flushing in a loop", gameKeys(), true, false, 150},
        {"the game's keys, one flush", gameKeys(), false, false, 100},
        {"400 keys, flushing in a loop", manyKeys(), true, false, 100},
        {"one float key, the first flush of a first launch", {{"Scale_Ratio", 'f'}}, false, true, 60},
    };
    unsigned seed = 20261222;
    if (const char* s = std::getenv("BL_KILL_SEED")) seed = unsigned(std::strtoul(s, nullptr, 10));
    std::mt19937 rng(seed);
    int total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        store().reload();

        // How long a flush takes on this disk sets the range of the kill delays: first from flushes
        // here, then from the children's own, which report each flush they finish. A shared
        // disk's latency swings by orders of magnitude, so the range follows the latest ones.
        std::vector<double> took;
        for (int g = 1; g <= 7; ++g) {
            setGeneration(store(), c.keys, g);
            auto t0 = std::chrono::steady_clock::now();
            ASSERT_TRUE(store().flush());
            took.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        auto recentFlushUs = [&took] {
            std::vector<double> last(took.end() - std::min<std::ptrdiff_t>(std::ptrdiff_t(took.size()), 15), took.end());
            std::sort(last.begin(), last.end());
            return last[last.size() / 2];
        };
        double lowest = 1e30, highest = 0;
        int base = 7, killedBefore = 0, killedAfter = 0, tempsLeft = 0;

        for (int n = 0; n < c.kills; ++n) {
            SCOPED_TRACE("kill " + std::to_string(n));
            if (c.firstLaunch) {
                std::filesystem::remove_all(dir.path());
                std::filesystem::create_directories(dir.path());
                base = 0;
            }
            // Once: most kills land inside the flush, some after it. In a loop: across several.
            const double range = (c.loop ? 4 : 1.5) * recentFlushUs();
            lowest = std::min(lowest, range);
            highest = std::max(highest, range);
            const double delay = std::uniform_real_distribution<double>(0, 1)(rng) * range;
            int ready[2];
            ASSERT_EQ(::pipe(ready), 0);
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(ready[0]);
                store().reload();  // a new launch: loads the file, clears what earlier kills left
                char byte = 1;
                if (::write(ready[1], &byte, 1) != 1) ::_exit(3);
                for (int g = base + 1;; ++g) {
                    setGeneration(store(), c.keys, g);
                    auto t0 = std::chrono::steady_clock::now();
                    store().flush();
                    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
                    if (::write(ready[1], &us, sizeof us) != sizeof us) ::_exit(3);
                    if (!c.loop) break;
                }
                for (;;) ::pause();
            }
            ::close(ready[1]);
            char byte = 0;
            ASSERT_EQ(::read(ready[0], &byte, 1), 1);
            // A single flush: one kill in five waits for the child to report it finished, so the
            // after-the-flush side is tried however slow the disk is at that moment, and only
            // these waits time the flush, as the parent sees it from the child's ready signal
            // (a freshly forked child starts its flush late). A flush reported after a random
            // delay is one that was fast enough to finish: timing by those alone shrinks the
            // range until no kill lands inside a flush.
            if (!c.loop && n % 5 == 0) {
                const auto t0 = std::chrono::steady_clock::now();
                double us = 0;
                ASSERT_EQ(::read(ready[0], &us, sizeof us), ssize_t(sizeof us));
                took.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
            } else {
                spinFor(delay);
            }
            ::kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
            // The durations of the flushes the child finished (the writing end is closed now).
            for (double us = 0; ::read(ready[0], &us, sizeof us) == sizeof us;)
                if (c.loop) took.push_back(us);
            ::close(ready[0]);
            ++total;

            // What a crash leaves: the file, and at most the one temporary of the flush it
            // interrupted (each launch clears the earlier ones). Nothing set aside as corrupt.
            int temps = 0;
            for (const std::string& name : namesInDir()) {
                if (name == UserDefaults::kFileName) continue;
                ASSERT_EQ(name.rfind(std::string(UserDefaults::kFileName) + ".tmp.", 0), 0u) << "stray file " << name;
                ++temps;
            }
            ASSERT_LE(temps, 1);
            tempsLeft += temps;
            if (!svctest::exists(file())) {
                ASSERT_TRUE(c.firstLaunch) << "the file vanished";
                ++killedBefore;
                continue;
            }
            const std::string text = svctest::readFile(file());
            FileGeneration fg = generationOf(std::vector<uint8_t>(text.begin(), text.end()), c.keys);
            ASSERT_TRUE(fg.ok) << "after " << delay << " us: " << fg.why;
            if (c.loop) {
                ASSERT_GE(fg.g, base) << "older than the file the child started from";
            } else {
                ASSERT_TRUE(fg.g == base || fg.g == base + 1) << "generation " << fg.g << ", base " << base;
            }
            (fg.g == base ? killedBefore : killedAfter) += 1;
            base = fg.g;

            // Now and then a next launch in this process: it reads the same generation, says
            // nothing, and leaves only the file.
            if (n % 10 == 9) {
                engine::ScopedTraceRecorder rec;
                store().reload();
                EXPECT_EQ(rec.count("log"), 0u);
                EXPECT_EQ(namesInDir(), std::vector<std::string>{UserDefaults::kFileName});
                const KeySpec& k0 = c.keys.front();
                if (k0.type == 'f') {
                    EXPECT_EQ(store().getFloatForKey(k0.name, -1), float(base));
                } else if (k0.type == 'i') {
                    EXPECT_EQ(store().getIntegerForKey(k0.name, -1), base * 1000);
                } else {
                    EXPECT_EQ(store().getBoolForKey(k0.name), base % 2 == 0);
                }
            }
        }
        std::printf("[ kills    ] %s: %d kills, delays up to %.0f-%.0f us (a flush took %.0f us at the end): %d kept "
                    "the old values, %d had the new ones, %d left a temporary\n",
                    c.what, c.kills, lowest, highest, recentFlushUs(), killedBefore, killedAfter, tempsLeft);
        // Kills that never landed inside a flush would prove nothing.
        EXPECT_GT(tempsLeft, 0);
        if (!c.loop) {
            EXPECT_GT(killedAfter, 0);
        }
    }
    std::printf("[ kills    ] %d in all, seed %u (BL_KILL_SEED)\n", total, seed);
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
        {"root is an array", std::string(header) + "<array><integer>1</integer></array></plist>"},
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

// The file is outside input: the host and other programs may have put anything under a key. Each
// row is one value under "k" beside a value the game wrote; the getters read it as a sound value
// of their type or give the default, and none of it is lost or changed by reading or by the
// next flush.
TEST_F(ServicesStore, OddStoredValuesReadSoundlyAndStayAsTheyWere) {
    const char* header = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)";
    struct Case {
        const char* what;
        const char* value;  // the XML of the value under "k"
        std::optional<bool> asBool;
        std::optional<int> asInt;
        std::optional<float> asFloat;
    };
    const Case cases[] = {
        {"INT_MIN", "<integer>-2147483648</integer>", true, INT_MIN, -2147483648.0f},
        {"INT_MAX", "<integer>2147483647</integer>", true, INT_MAX, 2147483648.0f},
        {"-1", "<integer>-1</integer>", true, -1, -1.0f},
        {"zero", "<integer>0</integer>", false, 0, 0.0f},
        {"beyond int", "<integer>9999999999</integer>", {}, {}, {}},
        {"a float where an int belongs", "<real>6.75</real>", true, 6, 6.75f},
        {"a float beyond int", "<real>1e20</real>", true, {}, 1e20f},
        {"a real beyond float", "<real>1e300</real>", {}, {}, {}},
        {"NaN", "<real>nan</real>", {}, {}, {}},
        {"infinity", "<real>+infinity</real>", {}, {}, {}},
        {"minus infinity", "<real>-infinity</real>", {}, {}, {}},
        {"true where an int belongs", "<true/>", true, 1, 1.0f},
        {"a string where a bool belongs", "<string>true</string>", {}, {}, {}},
        {"a date", "<date>2024-01-02T03:04:05Z</date>", {}, {}, {}},
        {"data", "<data>AAEC</data>", {}, {}, {}},
        {"an array", "<array><integer>1</integer><string>x</string></array>", {}, {}, {}},
        {"a dictionary", "<dict><key>n</key><real>0.5</real></dict>", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        svctest::writeFile(file(), std::string(header) + "<key>k</key>" + c.value +
                                       "<key>MyMultiLanguageID</key><integer>6</integer></dict></plist>");
        engine::ScopedTraceRecorder rec;
        store().reload();
        EXPECT_EQ(rec.count("log"), 0u) << "a readable file is not corrupt";
        EXPECT_TRUE(store().hasKey("k"));
        EXPECT_EQ(store().findBool("k"), c.asBool);
        EXPECT_EQ(store().findInteger("k"), c.asInt);
        EXPECT_EQ(store().findFloat("k"), c.asFloat);
        EXPECT_EQ(store().getBoolForKey("k", true), c.asBool.value_or(true));
        EXPECT_EQ(store().getIntegerForKey("k", 77), c.asInt.value_or(77));
        EXPECT_EQ(store().getFloatForKey("k", 0.25f), c.asFloat.value_or(0.25f));
        EXPECT_EQ(store().getIntegerForKey("MyMultiLanguageID"), 6);

        const engine::PlistValue before = engine::Plist::parse(bytesOf(file()))["k"];
        store().setIntegerForKey("RemainingMinigameToPlay", 3);
        ASSERT_TRUE(store().flush());
        store().reload();
        const engine::PlistValue after = engine::Plist::parse(bytesOf(file()))["k"];
        EXPECT_EQ(after.type(), before.type());
        EXPECT_TRUE(after.sameAs(before)) << svctest::readFile(file());
        EXPECT_EQ(store().findInteger("k"), c.asInt);
        EXPECT_EQ(store().getIntegerForKey("MyMultiLanguageID"), 6);
        EXPECT_EQ(store().getIntegerForKey("RemainingMinigameToPlay"), 3);

        store().setBoolForKey("k", false);  // the game's own write replaces what was there
        ASSERT_TRUE(store().flush());
        store().reload();
        EXPECT_EQ(store().findBool("k"), false);
        EXPECT_EQ(engine::Plist::parse(bytesOf(file()))["k"].type(), engine::PlistValue::Type::Bool);
    }
}

// Faults of the disk under a flush. Each one breaks the writing in its own way, a flush fails,
// and the fault is mended again. While it lasts: the file is the one from before (or none),
// nothing half-written lies about, one log line says what failed and what the disk still holds,
// and every later write retries, quietly while it fails the same way. Once mended, the next
// write (or flushPending, as pause and shutdown call it) saves everything, and says so.
struct DiskFault {
    const char* what;
    bool fileBefore;  // a first launch has none
    std::function<void(const std::string& configDir)> make, mend;
    const char* logged;  // what the failure's log line says of the disk
};

void ServicesStore::expectRetriedUntilItSucceeds(const DiskFault& f) {
    SCOPED_TRACE(f.what);
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    const std::string configDir = blocker() + "/config";
    const std::string path = configDir + "/" + UserDefaults::kFileName;
    store().setDirectory(configDir);
    std::string old;
    if (f.fileBefore) {
        std::filesystem::create_directories(configDir);
        store().setIntegerForKey("MyMultiLanguageID", 6);
        ASSERT_TRUE(store().flush());
        old = svctest::readFile(path);
    }
    auto onlyTheOldFile = [&] {
        std::vector<std::string> names;
        if (std::filesystem::is_directory(configDir))
            for (auto& e : std::filesystem::directory_iterator(configDir)) names.push_back(e.path().filename().string());
        EXPECT_EQ(names, f.fileBefore ? std::vector<std::string>{UserDefaults::kFileName} : std::vector<std::string>{});
        if (f.fileBefore) {
            EXPECT_EQ(svctest::readFile(path), old);
        }
    };

    f.make(configDir);
    engine::ScopedTraceRecorder rec;
    store().setBoolForKey("IsLocalAppLanguage", true);
    store().setIntegerForKey("MyMultiLanguageID", 9);
    const bool flushed = store().flush();
    store().setFloatForKey("Scale_Ratio", 0.5f);  // retried, failing the same way
    EXPECT_FALSE(store().flushPending());
    f.mend(configDir);
    EXPECT_FALSE(flushed);
    EXPECT_TRUE(store().hasPendingWrite());
    onlyTheOldFile();
    ASSERT_EQ(rec.count("log"), 1u) << "one line per cause, not one per retry";
    const std::string line = rec.ofType("log")[0].str("text");
    EXPECT_NE(line.find(f.logged), std::string::npos) << line;
    EXPECT_NE(line.find(path), std::string::npos) << line;
    EXPECT_EQ(line.find("previous file kept"), std::string::npos) << line;

    store().setIntegerForKey("RemainingMinigameToPlay", 4);  // the next write, with the disk mended
    EXPECT_FALSE(store().hasPendingWrite());
    ASSERT_EQ(rec.count("log"), 2u);
    EXPECT_NE(rec.ofType("log")[1].str("text").find("written after an earlier failure"), std::string::npos);
    store().reload();  // the next launch sees all of it
    EXPECT_TRUE(store().getBoolForKey("IsLocalAppLanguage"));
    EXPECT_EQ(store().getIntegerForKey("MyMultiLanguageID"), 9);
    EXPECT_EQ(store().getFloatForKey("Scale_Ratio"), 0.5f);
    EXPECT_EQ(store().getIntegerForKey("RemainingMinigameToPlay"), 4);

    // Mended before any other write: flushPending (pause, shutdown) saves it.
    f.make(configDir);
    store().setIntegerForKey("MyMultiLanguageID", 3);
    EXPECT_FALSE(store().flush());
    f.mend(configDir);
    ASSERT_TRUE(store().hasPendingWrite());
    EXPECT_TRUE(store().flushPending());
    EXPECT_FALSE(store().hasPendingWrite());
    store().reload();
    EXPECT_EQ(store().getIntegerForKey("MyMultiLanguageID"), 3);
}

// Writes past 64 bytes fail as on a full disk (EFBIG instead of ENOSPC), for root too.
void limitFileSize(const std::string&) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = {64, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &small);
}

void unlimitFileSize(const std::string&) {
    struct rlimit none = {RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &none);
}

// Faults that stop root too (CI runs as root).
TEST_F(ServicesStore, AFailedFlushStaysPendingAndIsRetriedUntilItSucceeds) {
    const DiskFault faults[] = {
        {"the config directory's parent is a regular file (first launch)", false,
         [&](const std::string&) {
             std::filesystem::remove_all(blocker());
             svctest::writeFile(blocker(), std::string("x"));
         },
         [&](const std::string&) { std::filesystem::remove(blocker()); }, "no settings file written yet"},
        {"no room for the new file (a file size limit, as on a full disk)", true, limitFileSize, unlimitFileSize,
         "the file keeps the values of its last successful write"},
        {"no room at the first launch", false, limitFileSize, unlimitFileSize, "no settings file written yet"},
    };
    for (const DiskFault& f : faults) expectRetriedUntilItSucceeds(f);
}

TEST_F(ServicesStore, AReadOnlyConfigDirectoryIsRetriedUntilItIsWritable) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only directory; the faults above stop root too";
    expectRetriedUntilItSucceeds({"a read-only config directory", true,
                                  [](const std::string& d) { ::chmod(d.c_str(), 0555); },
                                  [](const std::string& d) { ::chmod(d.c_str(), 0755); },
                                  "the file keeps the values of its last successful write"});
}

}  // namespace
