/*
 * Feeds literal scripts and argument lists to the driver's two parsers and checks what comes back.
 * Each parser returns a result holding either an error or the parsed data, so the tests assert on
 * the error before they read commands or options. The good cases check order, values and defaults;
 * the bad ones are tables of inputs that must be refused, with the exact line and reason for
 * scripts. No game or window is started, and the tests share no state.
 */
#include <gtest/gtest.h>

#include "hosts/driver/Options.h"
#include "hosts/driver/Script.h"

namespace {

using driver::Op;

TEST(DriverScript, ParsesEveryCommand) {
    const char* src =
        "# a playthrough\n"
        "wait 1.5\n"
        "down 100 200\n"
        "move 110 210 3\n"
        "up 120 220 3\n"
        "cancel\n"
        "cancel 2\n"
        "tap 512 384   # centre\n"
        "\n"
        "drag 10 20 30 40 0.5\n"
        "back\npause\nresume\nsurface\n"
        "scale 0.75\n"
        "host isAdColonyAdAvailable\n"
        "host AdColonyVideoShown\n"
        "screenshot out dir/shot 1.png\n"
        "dump d.json\n";
    auto r = driver::parseScript(src);
    ASSERT_FALSE(r.error) << r.error->message();
    const Op expected[] = {Op::Wait, Op::Down, Op::Move, Op::Up, Op::Cancel, Op::Cancel, Op::Tap, Op::Drag,
                           Op::Back, Op::Pause, Op::Resume, Op::Surface, Op::Scale, Op::Host, Op::Host,
                           Op::Screenshot, Op::Dump};
    // Asserted, not just expected: the indexed reads below would run past the end of a shorter
    // list.
    ASSERT_EQ(r.commands.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(r.commands[i].op, expected[i]) << i;
    EXPECT_DOUBLE_EQ(r.commands[0].seconds, 1.5);
    // "down 100 200" names no touch, so the id falls back to 0, while "move 110 210 3" carries id
    // 3.
    EXPECT_EQ(r.commands[1].id, 0);
    EXPECT_EQ(r.commands[2].id, 3);
    EXPECT_FLOAT_EQ(r.commands[3].y1, 220);
    EXPECT_EQ(r.commands[5].id, 2);
    EXPECT_EQ(r.commands[6].line, 8);
    EXPECT_FLOAT_EQ(r.commands[7].x2, 30);
    EXPECT_DOUBLE_EQ(r.commands[7].seconds, 0.5);
    // The factor is kept as the text of the script, not as a number.
    EXPECT_EQ(r.commands[12].text, "0.75");
    EXPECT_EQ(r.commands[14].text, "AdColonyVideoShown");
    // A path takes the rest of the line, so the blanks inside it do not split it into arguments.
    EXPECT_EQ(r.commands[15].text, "out dir/shot 1.png");
}

TEST(DriverScript, BadLinesNameTheirNumberAndText) {
    struct Case { const char* src; int line; const char* reason; };
    const Case cases[] = {
        {"wait 1\njump 1 2\n", 2, "unknown command"},
        {"tap 10\n", 1, "missing argument"},
        {"wait\n", 1, "missing argument"},
        {"wait abc\n", 1, "not a number of seconds"},
        {"wait -1\n", 1, "not a number of seconds"},
        {"wait 1x\n", 1, "not a number of seconds"},
        {"down 1 2 3 4\n", 1, "too many arguments"},
        {"down 1 2 -1\n", 1, "not a touch id"},
        {"move 1 nan\n", 1, "not a number"},
        {"drag 1 2 3 4\n", 1, "missing argument"},
        {"\n\n  back now\n", 3, "too many arguments"},
        {"host somethingElse\n", 1, "unknown host notification"},
        {"screenshot\n", 1, "missing argument"},
        // Finite doubles, but no float: the touch would land at infinity.
        {"tap 1e39 2\n", 1, "not a number"},
        {"down 0 -4e38\n", 1, "not a number"},
        {"drag 0 0 1 1e300 0.5\n", 1, "not a number"},
    };
    for (const Case& c : cases) {
        auto r = driver::parseScript(c.src);
        ASSERT_TRUE(r.error) << c.src;
        EXPECT_EQ(r.error->line, c.line) << c.src;
        EXPECT_EQ(r.error->reason, c.reason) << c.src;
        // The first case has a good "wait 1" before the bad line, and even that command must be
        // dropped.
        EXPECT_TRUE(r.commands.empty()) << "nothing runs from a script with a bad line";
        EXPECT_NE(r.error->message().find("line " + std::to_string(c.line)), std::string::npos);
    }
    // The message quotes the line with its outer blanks trimmed, but the number still counts from
    // the top of the script.
    auto r = driver::parseScript("wait 1\n  jump 1 2  \n");
    EXPECT_EQ(r.error->message(), "script line 2: unknown command: jump 1 2");
}

TEST(DriverScript, LinesOfOtherBlanksAreBlank) {
    // Vertical tab and form feed separate words too; a line of nothing else once left no first
    // word to look up (read past the end of the word list).
    auto r = driver::parseScript("wait 1\n\v\n \f \t\n\vtap\f1 2\v\n");
    ASSERT_FALSE(r.error) << r.error->message();
    ASSERT_EQ(r.commands.size(), 2u);
    EXPECT_EQ(r.commands[1].op, Op::Tap);
    EXPECT_EQ(r.commands[1].line, 4);
    EXPECT_FLOAT_EQ(r.commands[1].y1, 2);
    // The largest float is still a coordinate.
    r = driver::parseScript("tap 3.4e38 -3.4e38\n");
    ASSERT_FALSE(r.error) << r.error->message();
    // 3.4e38 lies just under the float limit of about 3.4028e38, whereas the 4e38 and 1e39 of the
    // bad lines lie above it.
    EXPECT_FLOAT_EQ(r.commands[0].x1, 3.4e38f);
}

TEST(DriverOptions, ParsesTheCommandLine) {
    // A lone "-" is taken as the value of --script although it starts like an option.
    // --monkey-stay is accepted here because --headless, --level and --monkey are all present.
    auto r = driver::parseOptions({"--headless", "--window", "800x600", "--lang", "hi", "--config-dir", "/tmp/c",
                                   "--assets", "/a", "--level", "8", "--seed", "7", "--script", "-", "--trace",
                                   "t.jsonl", "--until", "3", "--screenshot", "2:s.png", "--screenshot",
                                   "2.5:dir:x.png", "--dump", "1:d.json", "--monkey", "3000", "--monkey-stay", "--draw-every", "60",
                                   "--time-first-frame"});
    ASSERT_FALSE(r.error) << *r.error;
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.windowWidth, 800);
    EXPECT_EQ(o.windowHeight, 600);
    EXPECT_EQ(*o.lang, "hi");
    EXPECT_EQ(*o.level, 8);
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_EQ(*o.script, "-");
    EXPECT_DOUBLE_EQ(*o.until, 3);
    ASSERT_EQ(o.screenshots.size(), 2u);
    // Only the first colon splits time from path: "2.5:dir:x.png" gives 2.5 and "dir:x.png".
    EXPECT_EQ(o.screenshots[1].path, "dir:x.png");
    EXPECT_DOUBLE_EQ(o.screenshots[1].seconds, 2.5);
    ASSERT_EQ(o.dumps.size(), 1u);
    EXPECT_EQ(*o.monkey, 3000);
    EXPECT_TRUE(o.monkeyStays);
    EXPECT_EQ(o.drawEvery, 60);
    EXPECT_TRUE(o.timeFirstFrame);
    // The rest checks the defaults: an option left out must read as zero, false or empty.
    EXPECT_EQ(driver::parseOptions({"--headless"}).options.drawEvery, 0);
    EXPECT_FALSE(driver::parseOptions({"--headless"}).options.timeFirstFrame);
    EXPECT_FALSE(driver::parseOptions({"--headless"}).options.monkey);
    EXPECT_FALSE(driver::parseOptions({"--headless", "--monkey", "5", "--level", "2"}).options.monkeyStays);
}

TEST(DriverOptions, RejectsBadValues) {
    // Several values sit just past a limit, such as 10000001 and 3601. Others start with a valid
    // number but have a tail, such as "2x" and "1e3", so a parser that stops at the first odd
    // character would fail here.
    const std::vector<std::vector<std::string>> bad = {
        {"--window", "1024"}, {"--window", "0x768"}, {"--window"}, {"--level", "11"}, {"--level", "x"},
        {"--until", "-1"},    {"--until", "soon"},   {"--screenshot", "2"}, {"--screenshot", "x:f.png"},
        {"--dump", "1:"},     {"--seed", "-3"},      {"--bogus"}, {"--lang"},
        {"--monkey"},         {"--monkey", "-1"},    {"--monkey", "many"}, {"--monkey", "1e3"},
        {"--monkey", "10000001"},
        // Staying needs a level to stay in and a headless monkey to do it.
        {"--monkey-stay", "--headless", "--monkey", "5"}, {"--monkey-stay", "--headless", "--level", "3"},
        {"--monkey-stay", "--monkey", "5", "--level", "3"},
        {"--draw-every"}, {"--draw-every", "0"}, {"--draw-every", "-2"}, {"--draw-every", "3601"}, {"--draw-every", "2x"},
    };
    for (const auto& args : bad) {
        auto r = driver::parseOptions(args);
        EXPECT_TRUE(r.error) << args[0];
    }
}

}  // namespace
