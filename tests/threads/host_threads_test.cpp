// The Android host calls the library from its own threads: the UI thread (pause, resume, the
// scale command, the advertising notifications, touches, the back key) and the GL thread (the
// surface and the frames). Here the real game is launched through the JNI bridge's natives and
// several threads fire thousands of those calls at once while the frame thread draws frames and
// now and then re-creates its surface. Every call must take effect once, on the frame thread, in
// the order the calls were queued: the arrival number each queue hands out (ArrivalOrder.h) is
// the order, and each effect is recorded with the number of the queued item being applied, the
// thread it ran on and the frame. Effects are seen where the game makes them: the trace (scale
// log line, message boxes, music pause and resume) and a layer in the running scene (touches
// and the back key, as the dispatcher delivers them to every running layer). Built with
// ThreadSanitizer in the "threads" preset; without it the order and thread checks still run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "FakeJni.h"
#include "engine/audio/Audio.h"
#include "engine/core/ArrivalOrder.h"
#include "engine/core/Create.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Layer.h"
#include "engine/storage/UserDefaults.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"

namespace {

using NoArgs = void(JNICALL*)(JNIEnv*, jclass);
using SurfaceFn = void(JNICALL*)(JNIEnv*, jclass, jint, jint);
using OneTouch = void(JNICALL*)(JNIEnv*, jclass, jint, jfloat, jfloat);
using ManyTouches = void(JNICALL*)(JNIEnv*, jclass, jintArray, jfloatArray, jfloatArray);
using OneString = void(JNICALL*)(JNIEnv*, jclass, jstring);
using TwoStrings = void(JNICALL*)(JNIEnv*, jclass, jstring, jstring);

enum class Kind { Scale, AdAvailable, VideoShown, Pause, Resume, Began, Moved, Ended, Cancelled, Back };
const char* name(Kind k) {
    static const char* names[] = {"scale", "ad-available", "video-shown", "pause", "resume",
                                  "began", "moved", "ended", "cancelled", "back"};
    return names[int(k)];
}

// One call as a host thread made it: the number its queue gave it and what it carried.
struct Sent {
    uint64_t arrival;
    Kind kind;
    int payload;  // scale: the number in the text; touches: thread * 100000 + call index; else 0
};
// One effect as the game made it.
struct Applied {
    uint64_t arrival;  // of the queued item being applied when the effect happened (0: none)
    Kind kind;
    int payload;
    std::thread::id thread;
    int frame;  // frames drawn so far by the test's frame loop
};

constexpr int kWidth = 480, kHeight = 320;
constexpr int kFirstFinger = 100;  // finger id = kFirstFinger + host thread
constexpr float kTouchY = 100;

std::mutex g_logMutex;
std::vector<Applied> g_log;  // guarded by g_logMutex
std::atomic<int> g_frames{0};

void record(Kind kind, int payload) {
    Applied a{engine::ArrivalOrder::applying(), kind, payload, std::this_thread::get_id(), g_frames.load()};
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log.push_back(a);
}

std::vector<Applied> takeLog() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::vector<Applied> out;
    out.swap(g_log);
    return out;
}

// Off-screen to the left, so no menu item claims the touch: the x carries the call.
float touchX(int payload) { return -1000.0f - float(payload); }
int payloadOf(const engine::Touch* t) { return int(-1000.0f - t->getLocationInView().x); }

// The effects the game traces, whichever thread it traces them on.
class EffectSink : public engine::TraceSink {
public:
    void write(const engine::TraceEvent& e, const std::string&) override {
        if (e.ev == "log") {
            const std::string text = e.str("text");
            const std::string tail = " View Scale";
            if (text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
                record(Kind::Scale, std::atoi(text.c_str()));
        } else if (e.ev == "message") {
            const std::string title = e.str("title");
            if (title == "AdColony ad Available") record(Kind::AdAvailable, 0);
            if (title == "AdColony Video Compelte") record(Kind::VideoShown, 0);
        } else if (e.ev == "music_pause") {
            record(Kind::Pause, 0);
        } else if (e.ev == "music_resume") {
            record(Kind::Resume, 0);
        } else if (e.ev == "scene") {
            std::lock_guard<std::mutex> lock(g_logMutex);
            scenes_.push_back(e.str("name"));
        }
    }
    std::vector<std::string> scenes() {
        std::lock_guard<std::mutex> lock(g_logMutex);
        return scenes_;
    }

private:
    std::vector<std::string> scenes_;
};

// A layer of the running scene: touches nobody swallowed and the back key reach it as they
// reach the game's own layers.
class Probe : public engine::Layer {
public:
    static Probe* create() { return engine::createAndInit<Probe>(); }
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    void touchesBegan(const std::vector<engine::Touch*>& t) override { note(Kind::Began, t); }
    void touchesMoved(const std::vector<engine::Touch*>& t) override { note(Kind::Moved, t); }
    void touchesEnded(const std::vector<engine::Touch*>& t) override { note(Kind::Ended, t); }
    void touchesCancelled(const std::vector<engine::Touch*>& t) override { note(Kind::Cancelled, t); }
    void keyBackClicked() override { record(Kind::Back, 0); }

private:
    friend struct engine::CreateAccess;
    Probe() = default;
    static void note(Kind kind, const std::vector<engine::Touch*>& touches) {
        for (const engine::Touch* t : touches)
            if (t->getID() >= kFirstFinger) record(kind, payloadOf(t));
    }
};

// The library, loaded once per process as a host loads it, and launched on this thread (the
// frame thread) up to the main menu.
struct Game {
    NoArgs render, pause, resume, back, adAvailable, videoShown;
    SurfaceFn surface;
    OneTouch began, ended;
    ManyTouches moved, cancelled;
    OneString scale;
    TwoStrings paths;
    EffectSink sink;
    std::thread::id frameThread;
    std::filesystem::path root;
    bool ready = false;

    static Game& get() {
        static Game* g = new Game();  // the library's singletons outlive every test
        return *g;
    }

    void drawFrame() {
        render(fakejni::env(), nullptr);
        ++g_frames;
    }

    void recreateSurface() { surface(fakejni::env(), nullptr, kWidth, kHeight); }

private:
    Game() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::setLogToStderr(false);
        // Settings are flushed (with fsync) on every advertising and scale call: keep them in
        // memory where there is a memory file system.
        std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        root = base / ("bl-threads-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "assets");
        std::filesystem::create_directories(root / "config");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Game::get().root, ignored);
        });
        if (!fakejni::load()) return;
        auto fn = [](const char* n) { return fakejni::native(n); };
        render = reinterpret_cast<NoArgs>(fn("nativeRender"));
        pause = reinterpret_cast<NoArgs>(fn("nativeOnPause"));
        resume = reinterpret_cast<NoArgs>(fn("nativeOnResume"));
        back = reinterpret_cast<NoArgs>(fn("nativeBackKey"));
        adAvailable = reinterpret_cast<NoArgs>(fn("isAdColonyAdAvailable"));
        videoShown = reinterpret_cast<NoArgs>(fn("AdColonyVideoShown"));
        surface = reinterpret_cast<SurfaceFn>(fn("nativeSurfaceCreated"));
        began = reinterpret_cast<OneTouch>(fn("nativeTouchesBegin"));
        ended = reinterpret_cast<OneTouch>(fn("nativeTouchesEnd"));
        moved = reinterpret_cast<ManyTouches>(fn("nativeTouchesMove"));
        cancelled = reinterpret_cast<ManyTouches>(fn("nativeTouchesCancel"));
        scale = reinterpret_cast<OneString>(fn("ScaleMyView"));
        paths = reinterpret_cast<TwoStrings>(fn("nativeSetPaths"));
        if (!render || !pause || !resume || !back || !adAvailable || !videoShown || !surface || !began || !ended ||
            !moved || !cancelled || !scale || !paths)
            return;
        engine::Trace::instance().addSink(&sink);
        const std::string assets = (root / "assets").string(), config = (root / "config").string();
        paths(fakejni::env(), nullptr, fakejni::str(assets), fakejni::str(config));
        frameThread = std::this_thread::get_id();
        recreateSurface();  // the first surface: the launch
        for (int i = 0; i < 2000; ++i) {
            const auto s = sink.scenes();
            if (!s.empty() && s.back() == "HelloWorld") break;
            drawFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const auto s = sink.scenes();
        if (s.empty() || s.back() != "HelloWorld") return;
        std::printf("launch: main menu after %d frames\n", g_frames.load());
        {
            auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < 20; ++i) drawFrame();
            std::printf("idle frame: %.2f ms\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / 20);
        }
        engine::Director::getInstance().getRunningScene()->addChild(Probe::create(), 1000);
        takeLog();
        ready = true;
    }
};

// One host thread's calls: a seeded mix, its own finger going down, moving and coming up.
struct HostThread {
    int index;
    bool pauses;  // pause and resume among its calls
    std::vector<Sent> sent;

    void run(Game& g, int calls, const std::atomic<bool>& go) {
        while (!go.load()) std::this_thread::yield();
        std::mt19937 rng(unsigned(1234 + index));
        JNIEnv* env = fakejni::env();
        const int finger = kFirstFinger + index;
        bool down = false;
        fakejni::IntArray ids{{finger}};
        fakejni::FloatArray xs{{0}}, ys{{kTouchY}};
        for (int k = 0; k < calls; ++k) {
            const int payload = index * 100000 + k;
            const unsigned r = rng() % 100;
            Kind kind;
            if (r < 45) {
                // The finger: down when up; when down, mostly moves, then up or cancelled.
                const unsigned f = rng() % 10;
                kind = !down ? Kind::Began : f < 6 ? Kind::Moved : f < 8 ? Kind::Ended : Kind::Cancelled;
            } else if (r < 70) {
                kind = Kind::Scale;
            } else if (r < 78) {
                kind = Kind::AdAvailable;
            } else if (r < 86) {
                kind = Kind::VideoShown;
            } else if (r < 93 || !pauses) {
                kind = Kind::Back;
            } else {
                kind = r < 96 ? Kind::Pause : Kind::Resume;
            }
            int carried = 0;
            std::string text;
            switch (kind) {
                case Kind::Scale:
                    carried = 10 + (k * 7 + index * 13) % 88;
                    text = std::to_string(carried);
                    g.scale(env, nullptr, fakejni::str(text));
                    break;
                case Kind::AdAvailable: g.adAvailable(env, nullptr); break;
                case Kind::VideoShown: g.videoShown(env, nullptr); break;
                case Kind::Pause: g.pause(env, nullptr); break;
                case Kind::Resume: g.resume(env, nullptr); break;
                case Kind::Back: g.back(env, nullptr); break;
                case Kind::Began:
                    carried = payload;
                    g.began(env, nullptr, finger, touchX(payload), kTouchY);
                    down = true;
                    break;
                case Kind::Ended:
                    carried = payload;
                    g.ended(env, nullptr, finger, touchX(payload), kTouchY);
                    down = false;
                    break;
                case Kind::Moved:
                case Kind::Cancelled:
                    carried = payload;
                    xs.values[0] = touchX(payload);
                    if (kind == Kind::Moved) {
                        g.moved(env, nullptr, ids.get(), xs.get(), ys.get());
                    } else {
                        g.cancelled(env, nullptr, ids.get(), xs.get(), ys.get());
                        down = false;
                    }
                    break;
            }
            sent.push_back({engine::ArrivalOrder::lastTakenOnThisThread(), kind, carried});
            // Bursts of a few calls, then a pause of a few milliseconds, as a host's threads
            // call: the calls spread over many frames and meet the frame thread at every point.
            if (rng() % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(1000 + rng() % 10000));
        }
        if (down) {
            const int payload = index * 100000 + calls;
            g.ended(env, nullptr, finger, touchX(payload), kTouchY);
            sent.push_back({engine::ArrivalOrder::lastTakenOnThisThread(), Kind::Ended, payload});
        }
    }
};

// Runs `threads` host threads of `calls` calls each, all released at once; `frameLoop` runs on
// this thread meanwhile and is told whether the host threads are still going.
template <class FrameLoop>
std::vector<Sent> fire(Game& g, int threads, int calls, bool pauses, FrameLoop frameLoop) {
    std::vector<HostThread> hosts;
    for (int i = 0; i < threads; ++i) hosts.push_back({i, pauses, {}});
    std::atomic<bool> go{false};
    std::atomic<int> running{threads};
    std::vector<std::thread> workers;
    for (auto& h : hosts)
        workers.emplace_back([&] {
            h.run(g, calls, go);
            --running;
        });
    go = true;
    frameLoop(running);
    for (auto& w : workers) w.join();
    std::vector<Sent> all;
    for (const HostThread& h : hosts) {
        // Each thread's own calls were numbered in the order it made them.
        for (std::size_t i = 1; i < h.sent.size(); ++i)
            EXPECT_LT(h.sent[i - 1].arrival, h.sent[i].arrival) << "thread " << h.index << " call " << i;
        all.insert(all.end(), h.sent.begin(), h.sent.end());
    }
    std::sort(all.begin(), all.end(), [](const Sent& a, const Sent& b) { return a.arrival < b.arrival; });
    return all;
}

// Draws frames until `count` effects have been seen (or `limit` frames), then two more to catch
// any effect made twice.
void drawUntil(Game& g, std::size_t count, int limit, std::vector<Applied>& log) {
    int after = 0;
    for (int i = 0; i < limit && after < 2; ++i) {
        if (log.size() >= count) ++after;
        g.drawFrame();
        auto more = takeLog();
        log.insert(log.end(), more.begin(), more.end());
    }
}

// Every call took effect once, on the frame thread, in arrival order.
void expectAppliedInOrder(const std::vector<Sent>& sent, const std::vector<Applied>& applied, std::thread::id frame) {
    ASSERT_EQ(applied.size(), sent.size()) << "effects seen for the calls made";
    std::size_t wrongThread = 0, wrong = 0;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const Sent& s = sent[i];
        const Applied& a = applied[i];
        if (a.thread != frame) ++wrongThread;
        if (a.arrival != s.arrival || a.kind != s.kind || a.payload != s.payload) {
            if (++wrong <= 5)
                ADD_FAILURE() << "effect " << i << ": " << name(a.kind) << " " << a.payload << " of call #" << a.arrival
                              << ", expected " << name(s.kind) << " " << s.payload << " of call #" << s.arrival;
        }
    }
    EXPECT_EQ(wrong, 0u) << "effects out of arrival order or not the call's";
    EXPECT_EQ(wrongThread, 0u) << "effects off the frame thread";
}

struct Counts {
    std::size_t perKind[10] = {};
};
Counts countKinds(const std::vector<Sent>& sent) {
    Counts c;
    for (const Sent& s : sent) ++c.perKind[int(s.kind)];
    return c;
}

void printFigures(const char* what, int threads, const std::vector<Sent>& sent, int frames, double seconds) {
    const Counts c = countKinds(sent);
    std::printf("%s: %d threads, %zu calls (", what, threads, sent.size());
    for (int k = 0; k < 10; ++k) std::printf("%s%s %zu", k ? ", " : "", name(Kind(k)), c.perKind[k]);
    std::printf(") over %d frames", frames);
    if (seconds >= 0) std::printf(", %.2f s", seconds);
    std::printf("\n");
}

class HostThreads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game_.ready) << "the game did not load and reach its main menu";
        takeLog();
    }
    void TearDown() override {
        // Leave the game running for the next test in this process.
        game_.resume(fakejni::env(), nullptr);
        game_.drawFrame();
        takeLog();
    }
    Game& game_ = Game::get();
};

// Six host threads, 2000 calls each of every kind, while the frame thread draws and re-creates
// its surface every 25 frames. Pause and resume are among the calls, so some frames run with
// the animation stopped and still apply what is queued.
TEST_F(HostThreads, ThousandsOfCallsFromSixThreadsTakeEffectOnTheFrameThreadInArrivalOrder) {
    constexpr int kThreads = 6, kCalls = 2000;
    auto start = std::chrono::steady_clock::now();
    const int frames0 = g_frames;
    int recreated = 0;
    std::vector<Applied> applied;
    std::vector<Sent> own;  // the frame thread's own calls, between frames
    JNIEnv* env = fakejni::env();
    std::string text;
    auto sent = fire(game_, kThreads, kCalls, true, [&](const std::atomic<int>& running) {
        while (running.load() > 0) {
            game_.drawFrame();
            if (g_frames % 25 == 0) {
                game_.recreateSurface();
                ++recreated;
            }
            // A call the host makes on the GL thread itself takes effect at once, after what
            // other threads queued before it.
            Kind kind = Kind::Back;
            switch (g_frames % 50) {
                case 5: kind = Kind::Scale; break;
                case 15: kind = Kind::AdAvailable; break;
                case 25: kind = Kind::VideoShown; break;
                case 35: kind = Kind::Pause; break;
                case 45: kind = Kind::Resume; break;
                default: break;
            }
            int carried = 0;
            if (kind == Kind::Scale) {
                carried = 5 + g_frames % 7;
                text = std::to_string(carried);
                game_.scale(env, nullptr, fakejni::str(text));
            }
            if (kind == Kind::AdAvailable) game_.adAvailable(env, nullptr);
            if (kind == Kind::VideoShown) game_.videoShown(env, nullptr);
            if (kind == Kind::Pause) game_.pause(env, nullptr);
            if (kind == Kind::Resume) game_.resume(env, nullptr);
            if (kind != Kind::Back) own.push_back({engine::ArrivalOrder::lastTakenOnThisThread(), kind, carried});
            auto more = takeLog();
            applied.insert(applied.end(), more.begin(), more.end());
        }
    });
    ASSERT_FALSE(own.empty());
    sent.insert(sent.end(), own.begin(), own.end());
    std::sort(sent.begin(), sent.end(), [](const Sent& a, const Sent& b) { return a.arrival < b.arrival; });
    drawUntil(game_, sent.size(), 100, applied);
    const int frames = g_frames - frames0;
    printFigures("storm", kThreads, sent, frames, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    std::printf("storm: surface re-created %d times, %zu of the calls made on the frame thread\n", recreated, own.size());
    EXPECT_GT(frames, 1) << "frames ran while the calls came";
    expectAppliedInOrder(sent, applied, game_.frameThread);

    // The state the calls leave is the last call's: stored flag, animation, scale.
    auto last = [&](std::initializer_list<Kind> kinds) {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (std::find(kinds.begin(), kinds.end(), it->kind) != kinds.end()) return it->kind;
        return Kind::Back;
    };
    auto& store = engine::UserDefaults::getInstance();
    EXPECT_EQ(store.getBoolForKey("isAdColonyAdAvailable"), last({Kind::AdAvailable, Kind::VideoShown}) == Kind::AdAvailable);
    EXPECT_EQ(engine::Director::getInstance().isAnimating(), last({Kind::Pause, Kind::Resume}) == Kind::Resume);
    // The sound hold, set on the calling threads, agrees with the last call too.
    EXPECT_EQ(engine::Audio::instance().isOutputHeld(), last({Kind::Pause, Kind::Resume}) == Kind::Pause);
    EXPECT_EQ(engine::Audio::instance().backend().isOutputHeld(), engine::Audio::instance().isOutputHeld());
}

// Android stops the GL thread while the app is in the background: no frames at all. Calls the
// host makes meanwhile wait in the queue; none is lost, none runs on the calling thread, and
// they take effect at the first frame after the return (surface re-created), in their order,
// the queued resume last.
TEST_F(HostThreads, CallsMadeWhileTheFrameLoopIsStoppedTakeEffectAtTheFirstFrameBack) {
    constexpr int kThreads = 4, kCalls = 1000;
    JNIEnv* env = fakejni::env();
    std::thread ui([&] { game_.pause(env, nullptr); });
    ui.join();
    // The sound is held before any frame: the host stops the frame thread right after.
    EXPECT_TRUE(engine::Audio::instance().isOutputHeld());
    EXPECT_TRUE(engine::Audio::instance().backend().isOutputHeld());
    EXPECT_TRUE(engine::Director::getInstance().isAnimating()) << "the frame loop's own pause waits for a frame";
    game_.drawFrame();
    auto paused = takeLog();
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_EQ(paused[0].kind, Kind::Pause);
    EXPECT_EQ(paused[0].thread, game_.frameThread);
    EXPECT_FALSE(engine::Director::getInstance().isAnimating());

    const int stoppedAt = g_frames;
    auto sent = fire(game_, kThreads, kCalls, false, [](const std::atomic<int>&) {});
    EXPECT_TRUE(takeLog().empty()) << "nothing takes effect without a frame";
    uint64_t resumeArrival = 0;
    std::thread ui2([&] {
        game_.resume(env, nullptr);
        resumeArrival = engine::ArrivalOrder::lastTakenOnThisThread();
    });
    ui2.join();
    sent.push_back({resumeArrival, Kind::Resume, 0});
    EXPECT_FALSE(engine::Audio::instance().isOutputHeld()) << "the sound is back before the first frame";

    game_.recreateSurface();
    std::vector<Applied> applied;
    drawUntil(game_, sent.size(), 10, applied);
    printFigures("background", kThreads, sent, g_frames - stoppedAt, -1);
    expectAppliedInOrder(sent, applied, game_.frameThread);
    for (const Applied& a : applied) EXPECT_EQ(a.frame, stoppedAt) << "applied in the first frame back";
    EXPECT_TRUE(engine::Director::getInstance().isAnimating());
}

// A host that keeps drawing while paused (the desktop window minimised): the stopped frames
// apply every queued call and touch in order, and game time stands still meanwhile.
TEST_F(HostThreads, FramesWithTheAnimationStoppedStillApplyEveryCallInOrder) {
    constexpr int kThreads = 4, kCalls = 1000;
    JNIEnv* env = fakejni::env();
    game_.pause(env, nullptr);  // on the frame thread: at once
    ASSERT_FALSE(engine::Director::getInstance().isAnimating());
    takeLog();
    const double clock = engine::Director::getInstance().getTotalTime();
    std::vector<Applied> applied;
    const int frames0 = g_frames;
    auto sent = fire(game_, kThreads, kCalls, false, [&](const std::atomic<int>& running) {
        while (running.load() > 0) {
            game_.drawFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a stopped frame costs nothing
            auto more = takeLog();
            applied.insert(applied.end(), more.begin(), more.end());
        }
    });
    drawUntil(game_, sent.size(), 10, applied);
    printFigures("stopped", kThreads, sent, g_frames - frames0, -1);
    expectAppliedInOrder(sent, applied, game_.frameThread);
    EXPECT_EQ(engine::Director::getInstance().getTotalTime(), clock) << "game time stood still";
}

// The activity is re-created while the library stays loaded: a new GL thread reports the
// surface and draws from then on. It is the frame thread now; calls queued meanwhile take
// effect there, in order. The old thread's frames had stopped before (the host ends it first).
TEST_F(HostThreads, ASurfaceFromANewGlThreadMakesItTheFrameThread) {
    constexpr int kThreads = 4, kCalls = 500;
    std::atomic<bool> stop{false};
    std::thread::id newGlThread;
    const int frames0 = g_frames;
    std::thread gl([&] {
        newGlThread = std::this_thread::get_id();
        game_.recreateSurface();
        while (!stop.load()) {
            game_.drawFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    auto sent = fire(game_, kThreads, kCalls, false, [](const std::atomic<int>&) {});
    std::vector<Applied> applied;
    for (int i = 0; i < 5000 && applied.size() < sent.size(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        auto more = takeLog();
        applied.insert(applied.end(), more.begin(), more.end());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a few more frames: nothing twice
    stop = true;
    gl.join();
    auto more = takeLog();
    applied.insert(applied.end(), more.begin(), more.end());
    printFigures("new GL thread", kThreads, sent, g_frames - frames0, -1);
    expectAppliedInOrder(sent, applied, newGlThread);

    // And back: this thread reports a surface again and is the frame thread once more.
    game_.recreateSurface();
    std::thread ui([&] { game_.adAvailable(fakejni::env(), nullptr); });
    ui.join();
    game_.drawFrame();
    auto back = takeLog();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].thread, game_.frameThread);
}

}  // namespace
