// Runs the real executable headless, as outside tools do, and checks what it leaves behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <string>
#include <sys/wait.h>

#include "engine/render/PngWriter.h"

namespace fs = std::filesystem;

namespace {

// The outcome of one finished command: `status` is its exit code, or -1 if it did not end by
// exiting, and `err` is everything it wrote to standard error.
struct Result {
    int status;
    std::string err;
};

// Gives each test its own directory. `run` changes into it first, so the relative names in a
// command line and those passed to `file`, `write` and `read` mean the same files.
class DriverRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps apart test processes running at the same time, and the test name
        // keeps apart the tests within one process.
        dir_ = fs::temp_directory_path() / ("bl-driver-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An id can be used again after a process that never reached TearDown. Files left from
        // then could satisfy a check for a trace or picture that this run did not write.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file(const std::string& name) const { return dir_ / name; }
    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // following `run` starts the program.
    void write(const std::string& name, const std::string& text) const { std::ofstream(file(name)) << text; }
    // A file that cannot be opened reads as an empty string rather than an error, so a test
    // notices a missing trace through its checks on the content.
    std::string read(const std::string& name) const {
        std::ifstream in(file(name));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Blocks until the program has ended. Each call overwrites out.txt and err.txt but leaves the
    // other files alone, so a second run in the same test sees what the first one stored.
    Result run(const std::string& args, const std::string& stdinText = "") const {
        std::string cmd = "cd '" + dir_.string() + "' && ";
        if (!stdinText.empty()) {
            write("stdin.txt", stdinText);
            cmd += "'" + exe_ + "' " + args + " < stdin.txt";
        } else {
            // With no input text the program meets end of file at once, and cannot wait on the
            // terminal that started the tests.
            cmd += "'" + exe_ + "' " + args + " < /dev/null";
        }
        cmd += " > out.txt 2> err.txt";
        int raw = std::system(cmd.c_str());
        // `system` returns a wait status, not an exit code, so it has to be unpacked. A program
        // killed by a signal shows as -1, or as 128 plus the signal number if the shell reports
        // it; both fail a check for 0.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read("err.txt")};
    }

    fs::path dir_;
    std::string exe_ = BL_PROBE_EXE;
};

// The real game behind the same driver.
class GameRun : public DriverRun {
protected:
    // The base class's members are already initialised when this body runs, so the assignment
    // replaces the default path before any test calls `run`.
    GameRun() { exe_ = BL_BALLOONLAB_EXE; }
};

// Plain substring search, with the lines kept in their order. Needles for a trace must copy its
// JSON spelling exactly, including the lack of spaces after colons and commas.
std::vector<std::string> linesWith(const std::string& text, const std::string& needle) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.find(needle) != std::string::npos) out.push_back(l);
    return out;
}

TEST_F(GameRun, LaunchShowsHostCallsStoredKeysSplashThenMainMenuAtOneSecond) {
    // The main menu is due at 1 s, so stopping at 2 s leaves a further second in which a third
    // scene would show up and fail the count below.
    auto r = run("--headless --until 2 --trace t.jsonl --lang pt");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(read("t.jsonl"));
    std::vector<std::string> events;
    // Log lines are left out, so that a message added somewhere in the launch does not upset the
    // exact comparison.
    for (std::string l; std::getline(in, l);)
        if (l.find("\"ev\":\"log\"") == std::string::npos) events.push_back(l);
    // The launch sequence, exactly, up to the splash.
    const std::vector<std::string> launch = {
        R"({"t":0.000,"f":0,"ev":"host","method":"setTrackerWithTrackingId","arg":"UA-00000000-1"})",
        R"({"t":0.000,"f":0,"ev":"host","method":"call_multilang","arg":"38"})",
        R"({"t":0.000,"f":0,"ev":"store","key":"Scale_Ratio","type":"float","value":1})",
        R"({"t":0.000,"f":0,"ev":"store_flush"})",
        R"({"t":0.000,"f":0,"ev":"store","key":"Ad_Gravity_Bottom","type":"bool","value":true})",
        R"({"t":0.000,"f":0,"ev":"store_flush"})",
        R"({"t":0.000,"f":0,"ev":"host","method":"sendScreen","arg":"Nimbrel_SplashScreen"})",
        R"({"t":0.000,"f":0,"ev":"scene","name":"SplashScreen"})",
    };
    // Must stop the test on failure: with fewer events, the range built on the next line would run
    // past the end of the vector.
    ASSERT_GE(events.size(), launch.size());
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + long(launch.size())), launch);
    // Nothing more until the main menu is built one second later; it becomes the running scene then.
    ASSERT_GT(events.size(), launch.size());
    // Frames are 1/60 s long, so one second is frame 60. The index is that of the first event
    // after the launch sequence.
    EXPECT_EQ(events[launch.size()],
              R"({"t":1.000,"f":60,"ev":"host","method":"sendScreen","arg":"Nimbrel_HelloWorld"})");
    auto scenes = linesWith(read("t.jsonl"), "\"ev\":\"scene\"");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1], R"({"t":1.000,"f":60,"ev":"scene","name":"HelloWorld"})");
}

// --time-first-frame stamps the end of the first frame once, on the caller's steady clock: after
// the process was started and before it ended, and before the frames after it (a longer run
// stamps the same first frame, so it ends well before the run does).
TEST_F(GameRun, FirstFrameIsStampedOnceOnTheSteadyClock) {
    // The monotonic clock is shared by the processes of one machine, so a time printed by the
    // program can be compared with times taken here. It also does not jump when the wall clock is
    // set.
    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    const double before = now();
    auto r = run("--headless --level 1 --until 3 --draw-every 1 --time-first-frame");
    const double after = now();
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = linesWith(r.err, "first frame done: ");
    ASSERT_EQ(lines.size(), 1u) << r.err;
    // Takes the number after the first ": " of the line: in "first frame done: 12.5" that is found
    // at 16, and the number starts at 18. Text with its own ": " put before the message would make
    // `stod` throw.
    const double stamp = std::stod(lines[0].substr(lines[0].find(": ") + 2));
    EXPECT_GT(stamp, before);
    EXPECT_LT(stamp, after);
    // 180 frames, every one filled at 1024 x 768, take far longer than the first alone.
    EXPECT_LT(stamp - before, (after - before) * 0.8) << "the stamp is not the first frame's";
    EXPECT_TRUE(linesWith(run("--headless --until 0.1").err, "first frame done").empty()) << "stamped unasked";
}

TEST_F(GameRun, StoredLanguageChoiceIsToldTwiceOnTheNextLaunch) {
    // A first launch writes the store; the child's choice is then put in it as the chooser does.
    ASSERT_EQ(run("--headless --until 0.1 --config-dir cfg").status, 0);
    // The path is relative to the test's directory, as it is for the program, so this is the store
    // the first run wrote and the second will load.
    std::string store = read("cfg/UserDefaults.plist");
    ASSERT_NE(store.find("Scale_Ratio"), std::string::npos);
    auto pos = store.find("</dict>");
    ASSERT_NE(pos, std::string::npos);
    // Inserting before the closing tag puts the new keys inside the dictionary, after those the
    // game wrote.
    store.insert(pos, "<key>IsLocalAppLanguage</key><true/><key>MyMultiLanguageID</key><integer>6</integer>");
    write("cfg/UserDefaults.plist", store);
    auto r = run("--headless --until 0.1 --config-dir cfg --trace t.jsonl --lang fr");
    ASSERT_EQ(r.status, 0) << r.err;
    auto told = linesWith(read("t.jsonl"), "call_multilang");
    ASSERT_EQ(told.size(), 2u);
    // The second launch is given --lang fr, yet both calls must carry the stored 6: the saved
    // choice wins over the language of the command line.
    for (const auto& l : told) EXPECT_NE(l.find("\"arg\":\"6\""), std::string::npos) << l;
}

TEST_F(GameRun, LevelOptionSkipsTheFrontScreens) {
    auto r = run("--headless --level 3 --until 0.5 --trace t.jsonl");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string trace = read("t.jsonl");
    auto scenes = linesWith(trace, "\"ev\":\"scene\"");
    ASSERT_EQ(scenes.size(), 1u) << trace;
    EXPECT_EQ(scenes[0].find("SplashScreen"), std::string::npos) << scenes[0];
    auto music = linesWith(trace, "\"ev\":\"music\"");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_NE(music[0].find("\"file\":\"MAIN SCREEN.ogg\",\"loop\":true"), std::string::npos);
    EXPECT_EQ(linesWith(trace, "\"music_volume\",\"v\":0.3").size(), 1u);
}

TEST_F(DriverRun, UntilTraceAndScreenshotFromTheCommandLine) {
    auto r = run("--headless --until 3 --trace t.jsonl --screenshot 2:s.png");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string trace = read("t.jsonl");
    ASSERT_FALSE(trace.empty());
    // `rfind` with position 0 can match only at the very start, so this asks whether the trace
    // begins with the text. The same form is used for the other prefix checks.
    EXPECT_EQ(trace.rfind("{\"t\":0.000,\"f\":0,\"ev\":\"scene\"", 0), 0u) << trace;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(engine::readImageRgba(file("s.png").string(), rgba, w, h));
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    EXPECT_FALSE(fs::exists(file("t.jsonl.partial")));
}

TEST_F(DriverRun, ScriptTouchesLandAtDesignCoordinatesForEveryWindowShape) {
    // The stand-in scene logs where each touch begins, in window points.
    struct Case { const char* window; const char* expected; };
    // The first three windows tap the middle of the 1024 x 768 design, which must land in the
    // middle of the window whatever its shape. The last taps off centre to show the scaling: 256 *
    // 800 / 1024 = 200 and 192 * 600 / 768 = 150.
    const Case cases[] = {{"1024x768", "touch at 512,384"}, {"2048x1536", "touch at 1024,768"},
                          {"1136x640", "touch at 568,320"}, {"800x600", "touch at 200,150"}};
    for (const Case& c : cases) {
        // One side has to be a std::string for the comparison to look at the text; two char
        // pointers would compare addresses.
        write("s.txt", c.window == std::string("800x600") ? "tap 256 192\n" : "tap 512 384\n");
        auto r = run(std::string("--headless --window ") + c.window + " --script s.txt --trace t.jsonl");
        ASSERT_EQ(r.status, 0) << r.err;
        auto hits = linesWith(read("t.jsonl"), "touch at");
        ASSERT_EQ(hits.size(), 1u) << c.window;
        EXPECT_NE(hits[0].find(c.expected), std::string::npos) << hits[0];
    }
}

TEST_F(DriverRun, EveryScriptCommandRunsAtItsTime) {
    // Only the waits, the tap and the drag move the time on. The first touches begin at 0.5 s, the
    // tap adds 1/60 s, so the drag begins at 0.517, and its 0.25 s bring the back key to 0.767.
    // Adding a command that takes time shifts the values checked below.
    write("s.txt",
          "wait 0.5\n"
          "down 100 100\nmove 110 110\nup 120 120\n"
          "down 10 10 2\ncancel 2\n"
          "tap 512 384\n"
          "drag 100 100 300 100 0.25\n"
          "back\n"
          "pause\nresume\n"
          "surface\n"
          "scale 0.9\n"
          "host isAdColonyAdAvailable\nhost AdColonyVideoShown\n"
          "screenshot shot.png\n"
          "dump now.json\n"
          "wait 0.5\n");
    // The dump asked for here falls within the script's first wait: times on the command line
    // count from the start of the run and do not depend on how far the script is.
    auto r = run("--headless --script s.txt --trace t.jsonl --dump 0.25:early.json");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string trace = read("t.jsonl");
    auto touches = linesWith(trace, "touch at");
    // down 100 100, down 10 10 (id 2), tap, drag: four touches begin.
    ASSERT_EQ(touches.size(), 4u) << trace;
    EXPECT_NE(touches[0].find("\"t\":0.500"), std::string::npos) << touches[0];
    // The tap takes one frame: the drag begins 1/60 s after it.
    EXPECT_NE(touches[3].find("\"t\":0.517"), std::string::npos) << touches[3];
    auto backs = linesWith(trace, "back key");
    ASSERT_EQ(backs.size(), 1u);
    EXPECT_NE(backs[0].find("\"t\":0.767"), std::string::npos) << backs[0];  // after the 0.25 s drag
    EXPECT_EQ(linesWith(trace, "\"ev\":\"music_pause\"").size(), 1u);
    EXPECT_EQ(linesWith(trace, "\"ev\":\"sfx_resume_all\"").size(), 1u);
    EXPECT_TRUE(fs::exists(file("shot.png")));
    EXPECT_NE(read("now.json").find("\"type\":\"StandInLayer\""), std::string::npos);
    EXPECT_NE(read("early.json").find("\"children\""), std::string::npos);
}

TEST_F(DriverRun, SurfaceRecreationRedrawsTheSameFrame) {
    // The comparison holds only while the scene stands still between the two pictures, so this
    // needs a scene without movement.
    write("s.txt", "wait 0.2\nscreenshot before.png\nsurface\nwait 0.1\nscreenshot after.png\n");
    auto r = run("--headless --script s.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<uint8_t> a, b;
    int w1, h1, w2, h2;
    ASSERT_TRUE(engine::readImageRgba(file("before.png").string(), a, w1, h1));
    ASSERT_TRUE(engine::readImageRgba(file("after.png").string(), b, w2, h2));
    EXPECT_EQ(a, b);
}

// Headless runs fill only the frames a screenshot reads (and, with --draw-every N, one in N);
// the pictures must be the ones a run that fills every frame (as a window does) takes, through
// scene changes and popups, whether or not the frame before was filled.
TEST_F(GameRun, ScreenshotsAreTheSameHoweverManyFramesAreFilled) {
    // The taps come at 3.5 s and just after 6 s, so the pictures at 1.5, 5 and 9 s fall before the
    // first, between the two and after the second. The run ends at 9.1 s because a picture later
    // than --until is refused.
    write("s.txt", "wait 3.5\ntap 645 280\nwait 2.5\ntap 506 458\n");
    const std::vector<std::string> shots = {"menu", "levels", "popup"};
    const std::string times = " --screenshot 1.5:menu.png --screenshot 5:levels.png --screenshot 9:popup.png";
    std::map<std::string, std::vector<std::vector<uint8_t>>> pictures;
    // The first mode is the reference that fills every frame. The pictures are frames 90, 300 and
    // 540, none a multiple of 40, so the last mode cannot get them right from its regular frames
    // alone.
    for (const std::string mode : {"--draw-every 1", "", "--draw-every 40"}) {
        auto r = run("--headless --script s.txt --until 9.1 " + mode + times);
        ASSERT_EQ(r.status, 0) << mode << ": " << r.err;
        for (const std::string& name : shots) {
            std::vector<uint8_t> rgba;
            int w = 0, h = 0;
            ASSERT_TRUE(engine::readImageRgba(file(name + ".png").string(), rgba, w, h)) << mode << " " << name;
            // Each mode writes the same three file names, so the pixels are kept in memory, in the
            // order of `shots`, before the next run replaces the files.
            pictures[mode].push_back(std::move(rgba));
        }
    }
    for (std::size_t i = 0; i < shots.size(); ++i) {
        EXPECT_TRUE(pictures[""][i] == pictures["--draw-every 1"][i]) << shots[i] << ", filling only it";
        EXPECT_TRUE(pictures["--draw-every 40"][i] == pictures["--draw-every 1"][i]) << shots[i] << ", one in 40";
        if (i > 0) {
            // Without this, taps that missed their buttons would give three pictures of one
            // screen, and the comparisons above would pass without covering a scene change or
            // popup.
            EXPECT_FALSE(pictures[""][i] == pictures[""][i - 1]) << shots[i] << " shows the screen before it";
        }
    }
    // The menu moves at 1.5 s: a frame filled a little earlier (at 1.33 s, frame 80 of one in 40)
    // differs from the one asked.
    auto r = run("--headless --screenshot 1.33:earlier.png");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<uint8_t> earlier;
    int w = 0, h = 0;
    ASSERT_TRUE(engine::readImageRgba(file("earlier.png").string(), earlier, w, h));
    EXPECT_FALSE(earlier == pictures[""][0]) << "the menu must move between 1.33 s and 1.5 s";
}

TEST_F(DriverRun, ScriptFromStandardInput) {
    auto r = run("--headless --script - --trace t.jsonl", "tap 512 384\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(linesWith(read("t.jsonl"), "touch at").size(), 1u);
}

// The seed alone decides a monkey run; the trace says which seed and where the monkey stopped.
TEST_F(GameRun, MonkeyRunRepeatsFromItsSeed) {
    // Uses EXPECT rather than ASSERT because a failing ASSERT returns without a value, which a
    // lambda returning a string cannot do.
    auto once = [&](int seed) {
        auto r = run("--headless --window 128x96 --monkey 150 --seed " + std::to_string(seed) + " --trace t.jsonl");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("balloonlab: monkey: seed " + std::to_string(seed) + ", 150 events"), std::string::npos);
        return read("t.jsonl");
    };
    // The three runs share t.jsonl. The declarations are evaluated one after another, so each
    // trace is read before the next run overwrites it.
    const std::string a = once(4), b = once(4), c = once(5);
    // Compares the whole text, times included, so anything taken from the wall clock or the
    // process would break this if it were written to the trace.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a.rfind(R"({"t":0.000,"f":0,"ev":"monkey","seed":4,"events":150})", 0), 0u) << a.substr(0, 200);
    EXPECT_EQ(linesWith(a, R"("ev":"monkey_end","events":150})").size(), 1u);
    EXPECT_GE(linesWith(a, "\"ev\":\"scene\"").size(), 3u) << "it gets past the splash and moves on";
}

// Events made on each screen, from the monkey_reached lines of a trace.
std::map<std::string, int> monkeyReached(const std::string& trace) {
    std::map<std::string, int> out;
    for (const std::string& l : linesWith(trace, "\"ev\":\"monkey_reached\"")) {
        // Both search texts are 9 characters long, so adding 9 steps to the first character of the
        // value.
        auto name = l.find("\"scene\":\"") + 9, count = l.find("\"events\":") + 9;
        // The name ends at the next quote, and `stoi` stops at the first character that is not a
        // digit, so "12}" gives 12. A second line for the same scene would replace the count, not
        // add to it.
        out[l.substr(name, l.find('"', name) - name)] = std::stoi(l.substr(count));
    }
    return out;
}

// Level 2 with seed 2: the monkey leaves the level within its first events and spends the rest
// on the front screens; told to stay, it is taken back each time and every event lands in the
// level.
TEST_F(GameRun, MonkeyToldToStayMakesEveryEventInItsLevel) {
    const std::string level = "phase10_PoppingBalloons";
    auto r = run("--headless --window 128x96 --level 2 --monkey 60 --seed 2 --trace t.jsonl");
    ASSERT_EQ(r.status, 0) << r.err;
    auto roaming = monkeyReached(read("t.jsonl"));
    int total = 0;
    for (const auto& [scene, events] : roaming) total += events;
    EXPECT_EQ(total, 60);
    // Depends on what seed 2 happens to choose. If the monkey's choices change, another seed that
    // leaves early may be needed, or the second half has nothing to bring back. Indexing gives 0
    // for a level that is not listed.
    EXPECT_LT(roaming[level], 30) << "this seed leaves the level early";

    r = run("--headless --window 128x96 --level 2 --monkey 60 --seed 2 --monkey-stay --trace t.jsonl");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string trace = read("t.jsonl");
    // Comparing the whole map also shows that no other scene received an event.
    EXPECT_EQ(monkeyReached(trace), (std::map<std::string, int>{{level, 60}}));
    auto reopened = linesWith(trace, "\"ev\":\"monkey_reopen\"");
    EXPECT_GE(reopened.size(), 1u);
    // The level opens once at launch and once for each return, so three reopenings mean four scene
    // lines.
    EXPECT_EQ(linesWith(trace, "\"ev\":\"scene\",\"name\":\"" + level + "\"").size(), reopened.size() + 1)
        << "the level opened again for each time it was left";
}

// The script runs once the monkey has finished, with its times counted from there; --until stops
// the run wherever the monkey is.
TEST_F(DriverRun, ScriptRunsAfterTheMonkeyAndUntilCutsItShort) {
    write("s.txt", "back\nwait 0.5\nscreenshot after.png\n");
    auto r = run("--headless --monkey 40 --seed 9 --script s.txt --trace t.jsonl");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string trace = read("t.jsonl");
    auto touches = linesWith(trace, "touch at");
    EXPECT_GT(touches.size(), 10u) << "the monkey's touches reach the scene";
    std::size_t end = trace.find("\"ev\":\"monkey_end\"");
    ASSERT_NE(end, std::string::npos);
    // The cut falls inside the monkey_end line, which is not a log line, so what is counted comes
    // wholly from after the monkey.
    auto after = linesWith(trace.substr(end), "\"ev\":\"log\"");
    ASSERT_EQ(after.size(), 1u) << "only the script's back key comes after the monkey";
    EXPECT_NE(after[0].find("back key"), std::string::npos);
    EXPECT_TRUE(fs::exists(file("after.png")));

    // A million events cannot fit into 2 s, so the missing monkey_end shows that --until cut the
    // monkey off. A picture due exactly at the end time is still taken.
    r = run("--headless --monkey 1000000 --until 2 --trace t.jsonl --screenshot 2:s.png");
    ASSERT_EQ(r.status, 0) << r.err;
    trace = read("t.jsonl");
    EXPECT_EQ(trace.find("monkey_end"), std::string::npos);
    EXPECT_TRUE(fs::exists(file("s.png")));
}

TEST_F(DriverRun, BadInputExitsTwoAndLeavesNothingThatLooksComplete) {
    // A null `script` leaves s.txt as it is, possibly from an earlier case, so such a case must
    // not name that file. `message` is the start of the expected error output.
    struct Case { const char* script; const char* args; const char* message; };
    // Covers mistakes in the script and the options as well as outputs that cannot be written.
    // Where only a picture's path is bad, the trace could have been written, but it must not
    // remain either.
    const Case cases[] = {
        {"wait 1\njump 3\n", "--script s.txt --trace t.jsonl", "balloonlab: script line 2: unknown command: jump 3"},
        {"tap 5\n", "--script s.txt --trace t.jsonl", "balloonlab: script line 1: missing argument: tap 5"},
        {"wait x\n", "--script s.txt --trace t.jsonl", "balloonlab: script line 1: not a number of seconds: wait x"},
        {nullptr, "--script missing.txt --trace t.jsonl", "balloonlab: cannot read script missing.txt"},
        {"wait 1\n", "--script s.txt --trace nodir/t.jsonl", "balloonlab: cannot write nodir/t.jsonl"},
        {"wait 1\n", "--script s.txt --trace t.jsonl --screenshot 0.5:nodir/s.png", "balloonlab: cannot write nodir/s.png"},
        {"wait 1\nscreenshot nodir/x.png\n", "--script s.txt --trace t.jsonl", "balloonlab: cannot write nodir/x.png"},
        {"wait 1\n", "--script s.txt --trace t.jsonl --until 1 --dump 2:d.json", "balloonlab: --screenshot/--dump time is after --until"},
        {nullptr, "--window 10", "balloonlab: --window needs WIDTHxHEIGHT"},
        {nullptr, "--frobnicate", "balloonlab: unknown option --frobnicate"},
        {"wait 1\nscreenshot nodir/x.png\n", "--monkey 5 --script s.txt --trace t.jsonl", "balloonlab: cannot write nodir/x.png"},
        {nullptr, "--monkey 5 --until 1 --trace t.jsonl --dump 2:d.json", "balloonlab: --screenshot/--dump time is after --until"},
    };
    for (const Case& c : cases) {
        // The cases share one directory, so a trace left by one would be blamed on the next.
        fs::remove(file("t.jsonl"));
        if (c.script) write("s.txt", c.script);
        auto r = run(std::string("--headless ") + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << "got: " << r.err;
        EXPECT_FALSE(fs::exists(file("t.jsonl"))) << c.args;
        EXPECT_FALSE(fs::exists(file("t.jsonl.partial"))) << c.args;
    }
}

}  // namespace
