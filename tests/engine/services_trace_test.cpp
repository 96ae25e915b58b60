// The trace: exact JSON lines, escaping, clock formatting, sinks and the debug log.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"
#include "services_test_util.h"

using engine::Trace;
using engine::TraceEvent;

namespace {

// One row of the format table: a call on Trace and the exact line it must give. The name only
// labels failures, and expected is a raw string, so it reads just as the output does.
struct LineCase {
    const char* name;
    std::function<void(Trace&)> call;
    const char* expected;
};

// Lines are compared as text, so key order, the lack of spaces and the form of each number are
// part of the contract. An id of 4294967295, the largest 32-bit unsigned value, must not come out
// as -1.
TEST(ServicesTrace, EachEventHasTheDriverFormat) {
    const LineCase cases[] = {
        {"scene", [](Trace& t) { t.scene("HelloWorld"); }, R"({"t":1.500,"f":90,"ev":"scene","name":"HelloWorld"})"},
        {"sfx", [](Trace& t) { t.sfx("drag.ogg", 7, false, "en"); },
         R"({"t":1.500,"f":90,"ev":"sfx","file":"drag.ogg","id":7,"loop":false,"lang":"en"})"},
        {"sfx loop", [](Trace& t) { t.sfx("take a balloon.ogg", 4294967295u, true, "hi"); },
         R"({"t":1.500,"f":90,"ev":"sfx","file":"take a balloon.ogg","id":4294967295,"loop":true,"lang":"hi"})"},
        {"sfx_stop", [](Trace& t) { t.sfxStop(12); }, R"({"t":1.500,"f":90,"ev":"sfx_stop","id":12})"},
        {"sfx_stop_all", [](Trace& t) { t.sfxStopAll(); }, R"({"t":1.500,"f":90,"ev":"sfx_stop_all"})"},
        {"sfx_pause_all", [](Trace& t) { t.sfxPauseAll(); }, R"({"t":1.500,"f":90,"ev":"sfx_pause_all"})"},
        {"sfx_resume_all", [](Trace& t) { t.sfxResumeAll(); }, R"({"t":1.500,"f":90,"ev":"sfx_resume_all"})"},
        {"sfx_volume", [](Trace& t) { t.sfxVolume(0.3f); }, R"({"t":1.500,"f":90,"ev":"sfx_volume","v":0.3})"},
        {"music_volume", [](Trace& t) { t.musicVolume(0.0f); }, R"({"t":1.500,"f":90,"ev":"music_volume","v":0})"},
        {"music", [](Trace& t) { t.music("first sentence2.ogg", true, "ar"); },
         R"({"t":1.500,"f":90,"ev":"music","file":"first sentence2.ogg","loop":true,"lang":"ar"})"},
        {"music_stop", [](Trace& t) { t.musicStop(); }, R"({"t":1.500,"f":90,"ev":"music_stop"})"},
        {"music_pause", [](Trace& t) { t.musicPause(); }, R"({"t":1.500,"f":90,"ev":"music_pause"})"},
        {"music_resume", [](Trace& t) { t.musicResume(); }, R"({"t":1.500,"f":90,"ev":"music_resume"})"},
        {"host with arg", [](Trace& t) { t.host("My_LanguageCodeIs", std::string("6")); },
         R"({"t":1.500,"f":90,"ev":"host","method":"My_LanguageCodeIs","arg":"6"})"},
        {"host without arg", [](Trace& t) { t.host("showInterstitial"); },
         R"({"t":1.500,"f":90,"ev":"host","method":"showInterstitial","arg":null})"},
        {"store bool", [](Trace& t) { t.store("Ad_Gravity_Bottom", true); },
         R"({"t":1.500,"f":90,"ev":"store","key":"Ad_Gravity_Bottom","type":"bool","value":true})"},
        {"store int", [](Trace& t) { t.store("MyMultiLanguageID", -6); },
         R"({"t":1.500,"f":90,"ev":"store","key":"MyMultiLanguageID","type":"int","value":-6})"},
        {"store float", [](Trace& t) { t.store("Scale_Ratio", 1.0f); },
         R"({"t":1.500,"f":90,"ev":"store","key":"Scale_Ratio","type":"float","value":1})"},
        {"store float fraction", [](Trace& t) { t.store("Scale_Ratio", 0.9f); },
         R"({"t":1.500,"f":90,"ev":"store","key":"Scale_Ratio","type":"float","value":0.9})"},
        {"store_flush", [](Trace& t) { t.storeFlush(); }, R"({"t":1.500,"f":90,"ev":"store_flush"})"},
        {"particle", [](Trace& t) { t.particle("pop.plist", 512, 767.5f); },
         R"({"t":1.500,"f":90,"ev":"particle","file":"pop.plist","x":512,"y":767.5})"},
        {"message", [](Trace& t) { t.message("Note", "Try again"); },
         R"({"t":1.500,"f":90,"ev":"message","title":"Note","text":"Try again"})"},
        {"log", [](Trace& t) { t.logLine("Level Selected =3"); },
         R"({"t":1.500,"f":90,"ev":"log","text":"Level Selected =3"})"},
    };
    engine::ScopedTraceRecorder rec;
    // The clock stays on the shared Trace until it is set again, so one call gives all the rows
    // the same start, 1.500 and 90. Tests that check the prefix set their own clock, because an
    // earlier test's value would still be there.
    Trace::instance().setClock(1.5, 90);
    for (const auto& c : cases) {
        // Without this the size check below would fail on the second row, and index 0 would still
        // be the first row's line.
        rec.clear();
        c.call(Trace::instance());
        // An ASSERT, because the lines below index element 0.
        ASSERT_EQ(rec.lines().size(), 1u) << c.name;
        EXPECT_EQ(rec.lines()[0], c.expected) << c.name;
        // The stored event and the text handed over beside it must agree, so a reader may use
        // either one.
        EXPECT_EQ(rec.events()[0].toJson(), rec.lines()[0]) << c.name;
        // And the line reads back to the same event.
        auto back = TraceEvent::fromJson(rec.lines()[0]);
        ASSERT_TRUE(back) << c.name;
        // The round trip is compared as text, since the type may change on the way: the float 1 is
        // written as 1, which reads back as an integer and must still print as 1. The clock must
        // also regain its three decimals.
        EXPECT_EQ(back->toJson(), rec.lines()[0]) << c.name;
    }
}

TEST(ServicesTrace, StringsAreEscapedAndUtf8PassesThrough) {
    struct Case {
        // A std::string built with a length, because one input holds a zero byte: 3 + 1 + 4 = 8
        // bytes. A plain char pointer would end after "nul".
        std::string in;
        const char* json;
    };
    // Bytes are replaced one for one, so the two bytes of a cut sequence give two U+FFFD and the
    // three bytes of an encoded surrogate give three. The delete character 0x7f is escaped along
    // with the control characters below 0x20.
    const Case cases[] = {
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\path\\x", R"("C:\\path\\x")"},
        {"a\nb\rc\td", R"("a\nb\rc\td")"},
        {std::string("nul\0here", 8), R"("nul\u0000here")"},
        {"\x01\x1f\x7f", R"("\u0001\u001f\u007f")"},
        {"\b\f", R"("\b\f")"},
        {"héllo ✓ 中文", "\"héllo ✓ 中文\""},
        {"POSX*%.0f / <tag>", R"("POSX*%.0f / <tag>")"},
        {"", R"("")"},
        // Malformed UTF-8 would make the line unreadable: each stray byte becomes U+FFFD.
        {"bad \xff byte", "\"bad \xef\xbf\xbd byte\""},
        {"cut \xe4\xb8", "\"cut \xef\xbf\xbd\xef\xbf\xbd\""},
        {"overlong \xc0\xaf", "\"overlong \xef\xbf\xbd\xef\xbf\xbd\""},
        {"surrogate \xed\xa0\x80", "\"surrogate \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
        {"emoji \xf0\x9f\x8e\x88", "\"emoji \xf0\x9f\x8e\x88\""},
    };
    engine::ScopedTraceRecorder rec;
    Trace::instance().setClock(0, 0);
    for (const auto& c : cases) {
        rec.clear();
        Trace::instance().logLine(c.in);
        ASSERT_EQ(rec.lines().size(), 1u);
        // The prefix is the form that a clock of 0 and frame 0 takes. It is made a std::string
        // first because two char pointers can't be joined with +.
        EXPECT_EQ(rec.lines()[0], std::string(R"({"t":0.000,"f":0,"ev":"log","text":)") + c.json + "}") << c.json;
        // Replacement takes place when the line is written, not when the event is stored, so for
        // malformed input the event and its line hold different text.
        EXPECT_EQ(rec.events()[0].str("text"), c.in) << "the recorded event keeps the original bytes";
        auto back = TraceEvent::fromJson(rec.lines()[0]);
        ASSERT_TRUE(back) << c.json;
        // For malformed input the event read back holds U+FFFD in place of the bad bytes, so its
        // text can't be compared with the input. Its JSON can, because U+FFFD is valid UTF-8 and
        // is written unchanged.
        EXPECT_EQ(back->toJson(), rec.lines()[0]) << c.json;
    }
    // Escapes a reader must understand even though the writer never produces them.
    auto e = TraceEvent::fromJson(R"({"t":0,"f":0,"ev":"log","text":"\u00e9\/\ud83c\udf88\u4e2d"})");
    ASSERT_TRUE(e);
    // The escapes d83c and df88 are one surrogate pair: 0x10000 + 0x3c * 0x400 + 0x388 = 0x1f388,
    // a single four-byte character. Decoding the halves separately would give two invalid
    // sequences.
    EXPECT_EQ(e->str("text"), "é/\xf0\x9f\x8e\x88中");
}

TEST(ServicesTrace, ClockIsWrittenWithThreeDecimals) {
    struct Case {
        double seconds;
        uint64_t frame;
        const char* prefix;
    };
    // Rounding is to the nearest thousandth and carries: 61/60 is 1.01666..., written 1.017, and
    // 3599.9996 becomes 3600.000. A tiny negative time must not print as -0.000, and ten million
    // seconds must not switch to an exponent.
    const Case cases[] = {
        {0.0, 0, R"({"t":0.000,"f":0,)"},
        {61.0 / 60.0, 61, R"({"t":1.017,"f":61,)"},
        {60 * (1.0 / 60.0), 60, R"({"t":1.000,"f":60,)"},
        {3599.9996, 215999, R"({"t":3600.000,"f":215999,)"},
        {12.0004, 720, R"({"t":12.000,"f":720,)"},
        {-0.0001, 0, R"({"t":0.000,"f":0,)"},
        {1e7 + 0.25, 600000015, R"({"t":10000000.250,"f":600000015,)"},
    };
    engine::ScopedTraceRecorder rec;
    for (const auto& c : cases) {
        rec.clear();
        Trace::instance().setClock(c.seconds, c.frame);
        // This event has no fields of its own, so the line is little more than the clock prefix
        // under test.
        Trace::instance().storeFlush();
        ASSERT_EQ(rec.lines().size(), 1u);
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the line begins with the prefix.
        EXPECT_EQ(rec.lines()[0].rfind(c.prefix, 0), 0u) << rec.lines()[0];
    }
}

TEST(ServicesTrace, NumbersAreShortestAndNeverNanOrInf) {
    struct Case {
        float v;
        const char* text;
    };
    // The digits are the fewest that name the same float: 0.3f widened to double is about
    // 0.3000000119, yet 0.3 is enough. Negative zero loses its sign, and NaN and the infinities
    // become null because JSON has no number for them.
    const Case cases[] = {
        {0.3f, "0.3"},        {0.1f, "0.1"},   {1.0f, "1"},       {-2.5f, "-2.5"},
        {100000.0f, "100000"}, {-0.0f, "0"},   {1e-7f, "0.0000001"}, {1e-30f, "1e-30"},  {3.4e38f, "3.4e+38"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
        {std::numeric_limits<float>::infinity(), "null"},
        {-std::numeric_limits<float>::infinity(), "null"},
    };
    engine::ScopedTraceRecorder rec;
    Trace::instance().setClock(0, 0);
    for (const auto& c : cases) {
        rec.clear();
        Trace::instance().sfxVolume(c.v);
        ASSERT_EQ(rec.lines().size(), 1u);
        EXPECT_EQ(rec.lines()[0], std::string(R"({"t":0.000,"f":0,"ev":"sfx_volume","v":)") + c.text + "}");
    }
    // Whatever is written reads back to the same float.
    for (float v : {0.7f, 123.456f, 1.0f / 3.0f, 16777217.0f, 1e-30f}) {
        // A new string for each value, since appendNumber adds to the end of what is already
        // there.
        std::string out;
        engine::json::appendNumber(out, v);
        // Exact equality is meant, with no tolerance. 16777217 has no float of its own and is
        // already 16777216 when the loop starts, so that is the value which must survive.
        EXPECT_EQ(std::strtof(out.c_str(), nullptr), v) << out;
    }
    std::string fixed;
    // The fixed-decimal writer needs its own NaN check, as it does not share the shortest-form
    // cases above.
    engine::json::appendFixed(fixed, std::nan(""), 3);
    EXPECT_EQ(fixed, "null");
}

TEST(ServicesTrace, EventsKeepTheirOrderAndParsedFields) {
    engine::ScopedTraceRecorder rec;
    Trace& t = Trace::instance();
    // Events take the clock as it stands when they are emitted: the first must keep 2.0 and frame
    // 120 although the clock moves on before the others.
    t.setClock(2.0, 120);
    t.sfx("a.ogg", 3, true, "en");
    t.setClock(2.5, 150);
    // An explicit nullopt must act like the argument left out: the key is written with a null
    // value, which isNull tells apart from a key that is absent.
    t.host("setScreenName", std::nullopt);
    t.particle("burst.plist", 10.5f, -4);
    ASSERT_EQ(rec.events().size(), 3u);
    const TraceEvent& sfx = rec.events()[0];
    EXPECT_EQ(sfx.ev, "sfx");
    EXPECT_DOUBLE_EQ(sfx.t, 2.0);
    EXPECT_EQ(sfx.f, 120u);
    EXPECT_EQ(sfx.str("file"), "a.ogg");
    EXPECT_EQ(sfx.num("id"), 3);
    EXPECT_TRUE(sfx.flag("loop"));
    EXPECT_FALSE(sfx.has("name"));
    EXPECT_EQ(sfx.str("id", "fallback"), "fallback");  // a number is not a string
    EXPECT_TRUE(rec.events()[1].isNull("arg"));
    EXPECT_EQ(rec.events()[1].f, 150u);
    EXPECT_FLOAT_EQ(float(rec.events()[2].num("x")), 10.5f);
    EXPECT_EQ(rec.count("sfx"), 1u);
    EXPECT_EQ(rec.ofType("particle").size(), 1u);
}

TEST(ServicesTrace, DetachedSinksSeeNothingAndTwoSinksSeeEverything) {
    Trace& t = Trace::instance();
    // A precondition on the whole program: a sink left attached by an earlier test would make this
    // fail.
    EXPECT_FALSE(t.enabled());
    // Trace is handed plain pointers to these locals, so both must be removed before the test
    // returns.
    engine::TraceRecorder a, b;
    t.addSink(&a);
    t.addSink(&b);
    t.addSink(&a);  // a second add is ignored: no doubled events
    t.scene("LevelScreen");
    // One removal is enough although a was added twice. If the second add had counted, a would go
    // on receiving and end with more than one line.
    t.removeSink(&a);
    t.scene("HelloWorld");
    t.removeSink(&b);
    EXPECT_FALSE(t.enabled());
    // Emitting with no sink attached is allowed and leaves no trace: b must still have two lines
    // below.
    t.scene("Dropped");
    EXPECT_EQ(a.lines().size(), 1u);
    ASSERT_EQ(b.lines().size(), 2u);
    EXPECT_EQ(b.events()[1].str("name"), "HelloWorld");
}

TEST(ServicesTrace, LinesThatAreNotEventsAreRejectedWithAReason) {
    // Each entry is rejected for a reason of its own, from input that ends early to values of the
    // wrong type, bad escapes, a malformed number and text after the closing brace.
    const char* cases[] = {
        "",
        "{",
        "[]",
        R"({"t":1.000,"f":1})",                        // no ev
        R"({"t":"1","f":1,"ev":"x"})",                 // t is not a number
        R"({"t":1.0,"f":-1,"ev":"x"})",                // negative frame
        R"({"t":1.0,"f":1,"ev":"x"} trailing)",
        R"({"t":1.0,"f":1,"ev":"x","a":"\q"})",        // unknown escape
        R"({"t":1.0,"f":1,"ev":"x","a":"\ud800"})",   // lone surrogate
        "{\"t\":1.0,\"f\":1,\"ev\":\"x\",\"a\":\"raw\ttab\"}",  // raw control character
        R"({"t":1.0,"f":1,"ev":"x","a":01x})",
        R"({"t":1.0,"f":1,"ev":"x","a":"unterminated})",
        R"({"t":1.0,"f":1,"ev":"x",})",
    };
    for (const char* c : cases) {
        // Declared inside the loop, so a message left by one case can't satisfy the check for the
        // next.
        std::string error;
        EXPECT_FALSE(TraceEvent::fromJson(c, &error)) << c;
        EXPECT_FALSE(error.empty()) << c;
    }
    // The reader accepts spaces around tokens although the writer puts none there.
    auto ok = TraceEvent::fromJson(R"( { "t" : 2.5 , "f" : 150 , "ev" : "x" , "n" : -3 , "d" : 1e3 } )");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->f, 150u);
    // The spelling of a number picks its type: -3 is held as an integer, while 1e3 is a double
    // although its value is whole. num() reads either kind.
    EXPECT_TRUE(std::holds_alternative<int64_t>(*ok->field("n")));
    EXPECT_TRUE(std::holds_alternative<double>(*ok->field("d")));
    EXPECT_EQ(ok->num("d"), 1000);
}

// ---- file sink ----

TEST(ServicesTraceFile, CleanCloseRenamesIntoPlace) {
    svctest::ScratchDir dir;
    std::string path = dir / "run trace.jsonl";
    std::string error;
    auto sink = engine::TraceFileSink::open(path, &error);
    ASSERT_TRUE(sink) << error;
    engine::TraceRecorder rec;
    // The sink stays owned by the unique pointer here and Trace only borrows it, so it is detached
    // before it is closed or destroyed.
    Trace::instance().addSink(sink.get());
    Trace::instance().addSink(&rec);
    Trace::instance().setClock(0.5, 30);
    Trace::instance().scene("SplashScreen");
    // The line break in the text must reach the file as an escape, since the format keeps one
    // event to a physical line and a raw break would split this one in two.
    Trace::instance().message("t\"", "line\nbreak");
    Trace::instance().removeSink(sink.get());
    Trace::instance().removeSink(&rec);
    EXPECT_FALSE(svctest::exists(path)) << "final name exists before close";
    // Until close() succeeds the data lives under the .partial name, so a file with the final name
    // is a finished trace.
    EXPECT_TRUE(svctest::exists(path + ".partial"));
    ASSERT_TRUE(sink->close(&error)) << error;
    EXPECT_FALSE(svctest::exists(path + ".partial"));
    // The file holds the same text that the recorder was given, with a newline after each line,
    // the last included.
    EXPECT_EQ(svctest::readFile(path), rec.lines()[0] + "\n" + rec.lines()[1] + "\n");
    auto back = engine::readTraceFile(path, &error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1].str("text"), "line\nbreak");
    EXPECT_EQ((*back)[0].f, 30u);
    EXPECT_FALSE(sink->close());  // closing twice is an error, not a second rename
}

// Destroying the sink is not the same as closing it: what was written stays behind as .partial for
// inspection, and the final name is not created.
TEST(ServicesTraceFile, NotClosedLeavesNoFinalFile) {
    svctest::ScratchDir dir;
    std::string path = dir / "trace.jsonl";
    {
        auto sink = engine::TraceFileSink::open(path);
        ASSERT_TRUE(sink);
        Trace::instance().addSink(sink.get());
        Trace::instance().scene("HelloWorld");
        Trace::instance().removeSink(sink.get());
    }  // destroyed without close(), as when the run fails
    EXPECT_FALSE(svctest::exists(path));
    EXPECT_TRUE(svctest::exists(path + ".partial"));
}

TEST(ServicesTraceFile, ReadingABadFileNamesTheLine) {
    svctest::ScratchDir dir;
    // The line breaks are separate ordinary literals, because inside a raw string \n would be a
    // backslash and an n. The first line is valid and the second stops after its last key.
    svctest::writeFile(dir / "t.jsonl", std::string(R"({"t":0.000,"f":0,"ev":"a"})" "\n" R"({"t":0.017,"f":1,"ev":)" "\n"));
    std::string error;
    EXPECT_FALSE(engine::readTraceFile(dir / "t.jsonl", &error));
    // The message gives file and line with lines counted from 1, so the broken second line is
    // reported as 2.
    EXPECT_NE(error.find("t.jsonl:2:"), std::string::npos) << error;
    EXPECT_FALSE(engine::readTraceFile(dir / "none.jsonl", &error));
}

TEST(ServicesTraceFile, OpenFailureIsReported) {
    svctest::ScratchDir dir;
    std::string error;
    auto sink = engine::TraceFileSink::open(dir / "no-such-dir/trace.jsonl", &error);
    EXPECT_FALSE(sink);
    // The message names the .partial path, the one that is really opened, and a missing directory
    // is an error instead of being created.
    EXPECT_NE(error.find("no-such-dir/trace.jsonl.partial"), std::string::npos) << error;
}

// ---- debug log ----

TEST(ServicesLog, FormatsPrintfStyleIntoStderrAndTrace) {
    svctest::ScratchDir dir;
    engine::ScopedTraceRecorder rec;
    // Capture stderr in a file for the duration of the calls.
    fflush(stderr);
    // A second descriptor for the real stderr, kept so that descriptor 2 can be pointed back at it
    // after the capture.
    int saved = ::dup(2);
    std::string errPath = dir / "stderr";
    FILE* capture = std::fopen(errPath.c_str(), "w");
    // Checked before descriptor 2 is redirected, so a return here leaves stderr where it was.
    ASSERT_TRUE(capture);
    ::dup2(fileno(capture), 2);
    engine::log("Level Selected =%d", 3);
    engine::log("POSX*%.0f,POSY*%.0f", 511.6, 384.4);
    // Long enough to overflow a small formatting buffer: with the separator and the ending the
    // message is 2004 characters, and it must arrive whole.
    std::string big(2000, 'x');
    engine::log("%s|%s", big.c_str(), "end");
    // The switch covers stderr alone: the next message must still reach the trace, which is why
    // four events are expected but three captured lines.
    engine::setLogToStderr(false);
    engine::log("quiet %d", 1);
    // The switch is global, so it is put back before other tests run.
    engine::setLogToStderr(true);
    // Flushed while descriptor 2 still points at the capture file. Done after the swap, buffered
    // text would go to the real stderr and be missing below.
    fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(capture);

    ASSERT_EQ(rec.count("log"), 4u);
    EXPECT_EQ(rec.events()[0].str("text"), "Level Selected =3");
    EXPECT_EQ(rec.events()[1].str("text"), "POSX*512,POSY*384");
    EXPECT_EQ(rec.events()[2].str("text"), big + "|end");
    EXPECT_EQ(rec.events()[3].str("text"), "quiet 1");
    // The "[log] " mark and the newline are added for stderr only. The trace text compared above
    // has neither.
    EXPECT_EQ(svctest::readFile(errPath),
              "[log] Level Selected =3\n[log] POSX*512,POSY*384\n[log] " + big + "|end\n");
}

}  // namespace
