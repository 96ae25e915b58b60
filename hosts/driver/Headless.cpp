#include "hosts/driver/Headless.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <unistd.h>

#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/HostSetup.h"
#include "engine/render/EglHeadless.h"
#include "engine/render/Gles2Renderer.h"
#include "engine/render/PngWriter.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"
#include "hosts/driver/DesignSpace.h"
#include "hosts/driver/Monkey.h"
#include "hosts/driver/SceneDump.h"
#include "hosts/driver/Script.h"

namespace driver {
namespace {

constexpr int kFramesPerSecond = 60;
constexpr double kFrameSeconds = 1.0 / kFramesPerSecond;

// Frame at which `seconds` of game time have passed.
int64_t frameAt(double seconds) { return int64_t(std::llround(seconds * kFramesPerSecond)); }

struct InputStep {
    int64_t frame;
    Op op;
    float x = 0, y = 0;  // design coordinates
    int id = 0;
    std::string text;
};

struct Capture {
    int64_t frame;
    bool screenshot;  // else a dump
    std::string path;
};

// Script (and monkey) commands laid out on the frame timeline.
struct Timeline {
    std::vector<InputStep> inputs;  // in frame order, then script order
    std::vector<Capture> captures;
    int64_t lastFrame = 0;          // frame the last cursor ends at
};

// Lays one command out at `cursor` and moves the cursor past it. The script and the monkey both
// come through here, so a command means the same thing from either.
void layOut(const Command& c, Timeline& t, int64_t& cursor) {
    auto input = [&](int64_t frame, Op op, float x, float y, int id, std::string text = {}) {
        t.inputs.push_back({frame, op, x, y, id, std::move(text)});
    };
    switch (c.op) {
    case Op::Wait: cursor += frameAt(c.seconds); break;
    case Op::Tap:
        input(cursor, Op::Down, c.x1, c.y1, 0);
        cursor += 1;
        input(cursor, Op::Up, c.x1, c.y1, 0);
        break;
    case Op::Drag: {
        int64_t n = std::max<int64_t>(1, frameAt(c.seconds));
        input(cursor, Op::Down, c.x1, c.y1, 0);
        for (int64_t i = 1; i <= n; ++i) {
            float f = float(i) / float(n);
            input(cursor + i, Op::Move, c.x1 + (c.x2 - c.x1) * f, c.y1 + (c.y2 - c.y1) * f, 0);
        }
        cursor += n;
        input(cursor, Op::Up, c.x2, c.y2, 0);
        break;
    }
    case Op::Screenshot: case Op::Dump:
        t.captures.push_back({std::max<int64_t>(1, cursor), c.op == Op::Screenshot, c.text});
        break;
    default: input(cursor, c.op, c.x1, c.y1, c.id, c.text); break;
    }
    t.lastFrame = std::max(t.lastFrame, cursor);
}

void layOut(const std::vector<Command>& commands, Timeline& t, int64_t cursor) {
    for (const Command& c : commands) layOut(c, t, cursor);
}

bool readAll(const std::string& path, std::string& out, std::string& error) {
    if (path == "-") {
        std::ostringstream s;
        s << std::cin.rdbuf();
        out = s.str();
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read script " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// An output file can be written when its directory exists and is writable, and the path is not
// a directory itself.
bool checkWritable(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    fs::path p(path);
    fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
        error = "cannot write " + path + ": is a directory";
        return false;
    }
    if (!fs::is_directory(dir, ec) || access(dir.c_str(), W_OK) != 0) {
        error = "cannot write " + path + ": " + (fs::exists(dir, ec) ? std::strerror(EACCES) : "no such directory");
        return false;
    }
    return true;
}

class Run {
public:
    Run(const Options& o, const GameHooks& g) : options_(o), game_(g) {}

    int execute() {
        std::string error;
        Timeline timeline;
        std::vector<Command> script;
        if (options_.script) {
            std::string source;
            if (!readAll(*options_.script, source, error)) return fail(error);
            ParseResult parsed = parseScript(source);
            if (parsed.error) return fail(parsed.error->message());
            script = std::move(parsed.commands);
        }
        // With a monkey the script runs after it, so its place on the timeline is known only then.
        std::optional<Monkey> monkey;
        if (options_.monkey) monkey.emplace(options_.seed.value_or(1), *options_.monkey);
        if (!monkey) layOut(script, timeline, 0);
        for (const TimedFile& s : options_.screenshots)
            timeline.captures.push_back({std::max<int64_t>(1, frameAt(s.seconds)), true, s.path});
        for (const TimedFile& d : options_.dumps)
            timeline.captures.push_back({std::max<int64_t>(1, frameAt(d.seconds)), false, d.path});
        sortCaptures(timeline, 0);

        int64_t end = 1;
        bool endKnown = true;
        if (options_.until) {
            end = frameAt(*options_.until);
            for (const Capture& c : timeline.captures)
                if (c.frame > end && (c.frame > timeline.lastFrame || !options_.script || monkey))
                    return fail("--screenshot/--dump time is after --until");
        } else if (monkey) {
            endKnown = false;
        } else {
            end = std::max<int64_t>(1, timeline.lastFrame);
            for (const Capture& c : timeline.captures) end = std::max(end, c.frame);
        }
        for (const Capture& c : timeline.captures)
            if (!checkWritable(c.path, error)) return fail(error);
        if (monkey)
            for (const Command& c : script)
                if ((c.op == Op::Screenshot || c.op == Op::Dump) && !checkWritable(c.text, error)) return fail(error);

        if (options_.trace) {
            traceFile_ = engine::TraceFileSink::open(*options_.trace, &error);
            if (!traceFile_) return fail(error);
            engine::Trace::instance().addSink(traceFile_.get());
        }
        if (!setUpDevices(error)) return fail(error);

        if (monkey) {
            const unsigned seed = options_.seed.value_or(1);
            std::fprintf(stderr, "balloonlab: monkey: seed %u, %d events\n", seed, monkey->remaining());
            engine::Trace::instance().emit("monkey", {{"seed", int64_t(seed)}, {"events", int64_t(monkey->remaining())}});
        }
        game_.launch(environment_);
        useSurface(surfaceBeingMade_.get(), true);
        std::size_t nextInput = 0, nextCapture = 0;
        auto inputsAt = [&](int64_t frame) {
            while (nextInput < timeline.inputs.size() && timeline.inputs[nextInput].frame <= frame)
                apply(timeline.inputs[nextInput++]);
        };
        // Captures from nextCapture on are in frame order.
        auto screenshotAt = [&](int64_t frame) {
            for (std::size_t i = nextCapture; i < timeline.captures.size() && timeline.captures[i].frame <= frame; ++i)
                if (timeline.captures[i].screenshot) return true;
            return false;
        };
        int64_t monkeyCursor = 0;
        // Tick k draws the frame at game time k/60; input of time k/60 is delivered by it, so the
        // trace shows it at that time (input of time 0 arrives with the first tick).
        for (int64_t frame = 1; !endKnown || frame <= end; ++frame) {
            if (monkey) {
                // Each event is made when its time comes, from the scene as the last frame left it.
                while (monkey->remaining() > 0 && monkeyCursor <= frame) {
                    if (!monkeyOnItsScreen(frame)) {
                        monkeyCursor = frame + 1;  // the level is back with the next tick
                        break;
                    }
                    ++monkeyReached_[runningLayer()];
                    for (const Command& c : monkey->next(monkeyView())) layOut(c, timeline, monkeyCursor);
                }
                if (monkey->remaining() == 0 && monkeyCursor <= frame) {
                    for (const auto& [layer, events] : monkeyReached_)
                        engine::Trace::instance().emit("monkey_reached", {{"scene", layer}, {"events", events}});
                    // Stamped with the last frame the monkey's events ran in.
                    engine::Trace::instance().emit("monkey_end", {{"events", int64_t(*options_.monkey)}});
                    monkey.reset();
                    timeline.lastFrame = monkeyCursor;
                    layOut(script, timeline, monkeyCursor);
                    sortCaptures(timeline, nextCapture);
                    if (!endKnown) {
                        end = std::max(frame, timeline.lastFrame);
                        for (std::size_t i = nextCapture; i < timeline.captures.size(); ++i)
                            end = std::max(end, timeline.captures[i].frame);
                        endKnown = true;
                    }
                }
            }
            inputsAt(frame);
            const bool fill = screenshotAt(frame) || (options_.drawEvery > 0 && frame % options_.drawEvery == 0);
            if (renderer_) renderer_->setFillPixels(fill);
            engine::Director::getInstance().tick(kFrameSeconds);
            if (gl_) gl_->endFrame();
            if (frame == 1 && options_.timeFirstFrame) {  // the first tick
                // CLOCK_MONOTONIC, which a caller's own clock (Python's time.monotonic) also reads.
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::fprintf(stderr, "first frame done: %lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
            }
            while (nextCapture < timeline.captures.size() && timeline.captures[nextCapture].frame <= frame) {
                if (!capture(timeline.captures[nextCapture++], error)) return fail(error);
            }
        }
        if (game_.shutdown) game_.shutdown();
        return finish();
    }

    ~Run() {
        // Tear the game down while every engine service still exists.
        engine::Director::getInstance().reset();
        engine::Director::getInstance().setRenderer(nullptr);
        if (traceFile_) engine::Trace::instance().removeSink(traceFile_.get());
        if (!tempConfigDir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(tempConfigDir_, ec);
        }
    }

private:
    static void sortCaptures(Timeline& t, std::size_t from) {
        std::stable_sort(t.captures.begin() + long(from), t.captures.end(),
                         [](const Capture& a, const Capture& b) { return a.frame < b.frame; });
    }

    std::string runningLayer() const {
        auto* scene = engine::Director::getInstance().getRunningScene();
        return scene ? scene->layerTypeName() : std::string();
    }

    // With --monkey-stay: false when the monkey has left the level it started in, after asking
    // the game to open it again (the change takes effect with the next tick). Events made on
    // the way out would otherwise all land on the level selection and the main menu.
    bool monkeyOnItsScreen(int64_t frame) {
        if (!options_.monkeyStays || !game_.openLevel) return true;
        std::string layer = runningLayer();
        if (monkeyHome_.empty()) monkeyHome_ = layer;  // where --level opened
        if (layer == monkeyHome_ || reopenedAt_ == frame - 1) {
            // Back (or the level would not open: the monkey goes on where it is).
            reopenedAt_ = -1;
            return true;
        }
        engine::Trace::instance().emit("monkey_reopen", {{"left", layer}});
        game_.openLevel(*options_.level);
        reopenedAt_ = frame;
        return false;
    }

    // The running scene's buttons and pictures, in design coordinates.
    MonkeyView monkeyView() const {
        MonkeyView view;
        auto* scene = engine::Director::getInstance().getRunningScene();
        if (!scene) return view;
        const float kx = DesignSpace::kWidth / float(options_.windowWidth);
        const float ky = DesignSpace::kHeight / float(options_.windowHeight);
        auto design = [&](const engine::Rect& r) {
            return engine::Rect(r.origin.x * kx, r.origin.y * ky, r.size.width * kx, r.size.height * ky);
        };
        SceneBoxes boxes = sceneBoxes(*scene);
        for (const engine::Rect& r : boxes.buttons) view.buttons.push_back(design(r));
        for (const engine::Rect& r : boxes.shown) view.shown.push_back(design(r));
        return view;
    }

    int fail(const std::string& message) {
        std::fprintf(stderr, "balloonlab: %s\n", message.c_str());
        if (traceFile_) {
            // Nothing half-written may look complete: drop the partial trace.
            engine::Trace::instance().removeSink(traceFile_.get());
            std::string partial = traceFile_->partialPath();
            traceFile_.reset();
            std::remove(partial.c_str());
        }
        return 2;
    }

    int finish() {
        if (traceFile_) {
            engine::Trace::instance().removeSink(traceFile_.get());
            std::string error;
            if (!traceFile_->close(&error)) return fail(error);
            traceFile_.reset();
        }
        return 0;
    }

    bool setUpDevices(std::string& error) {
        namespace fs = std::filesystem;
        environment_.language = options_.lang.value_or("en");
        environment_.windowWidth = options_.windowWidth;
        environment_.windowHeight = options_.windowHeight;
        environment_.level = options_.level.value_or(0);

        std::string configDir;
        if (options_.configDir) {
            configDir = *options_.configDir;
        } else {
            std::string pattern = (fs::temp_directory_path() / "balloonlab-XXXXXX").string();
            if (!mkdtemp(pattern.data())) {
                error = std::string("cannot make a temporary config directory: ") + std::strerror(errno);
                return false;
            }
            configDir = tempConfigDir_ = pattern;
        }
        if (!engine::host::useConfigDirectory(configDir)) {
            error = "cannot write config directory " + configDir;
            return false;
        }
        engine::host::useAssetRoot(options_.assets.value_or(BL_DEFAULT_ASSET_DIR));
        engine::host::installTextRenderer();
        engine::random::seed(options_.seed.value_or(1));
        engine::Audio::instance().useSilence();

        auto& director = engine::Director::getInstance();
        director.setWindowSize(options_.windowWidth, options_.windowHeight);
        // Loading and setting up Mesa takes about as long as launching the game (tens of
        // milliseconds): with a second core the two overlap. Nothing draws before the first tick.
        surfaceBeingMade_ = std::async(std::launch::async, [w = options_.windowWidth, h = options_.windowHeight] {
            auto gl = engine::EglHeadless::create(w, h);
            if (gl) gl->releaseCurrent();
            return gl;
        });
        return true;
    }

    // A real re-creation: the old context and everything in it go before the new one is made.
    void makeSurface() {
        engine::Director::getInstance().setRenderer(nullptr);
        renderer_.reset();
        gl_.reset();
        useSurface(engine::EglHeadless::create(options_.windowWidth, options_.windowHeight), false);
    }

    // Draws into `gl` from now on (made on another thread when `elsewhere`), or, when it is null,
    // without pixels.
    void useSurface(std::unique_ptr<engine::EglHeadless> gl, bool elsewhere) {
        auto& director = engine::Director::getInstance();
        gl_ = std::move(gl);
        if (gl_ && elsewhere && !gl_->makeCurrent()) {
            std::fprintf(stderr, "render: cannot use the OpenGL ES context; running without pixels\n");
            gl_.reset();
        }
        if (gl_) {
            renderer_ = std::make_unique<engine::Gles2Renderer>();
            director.setRenderer(renderer_.get());
        }
    }

    void apply(const InputStep& s) {
        auto& input = engine::TouchDispatcher::instance();
        DesignSpace space(options_.windowWidth, options_.windowHeight);
        engine::ViewTouch t{s.id, space.viewX(s.x), space.viewY(s.y)};
        switch (s.op) {
        case Op::Down: input.touchesBegan({t}); break;
        case Op::Move: input.touchesMoved({t}); break;
        case Op::Up: input.touchesEnded({t}); break;
        case Op::Cancel: input.cancelTouches({s.id}); break;
        case Op::Back: input.backKeyPressed(); break;
        case Op::Pause: if (game_.enteredBackground) game_.enteredBackground(); break;
        case Op::Resume: if (game_.willEnterForeground) game_.willEnterForeground(); break;
        case Op::Surface:
            // A real re-creation: the old context and everything in it are gone.
            makeSurface();
            if (renderer_) renderer_->surfaceRecreated();
            if (game_.surfaceRecreated) game_.surfaceRecreated();
            break;
        case Op::Scale: if (game_.scaleCommand) game_.scaleCommand(s.text); break;
        case Op::Host: if (game_.hostNotification) game_.hostNotification(s.text); break;
        default: break;
        }
    }

    bool capture(const Capture& c, std::string& error) {
        if (!c.screenshot) {
            auto* scene = engine::Director::getInstance().getRunningScene();
            std::string text = scene ? dumpScene(*scene) : std::string("null\n");
            return writeFileAtomically(c.path, text, &error);
        }
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!renderer_ || !renderer_->readPixels(rgba, w, h)) {
            error = "cannot write " + c.path + ": no frame to capture (OpenGL ES is not available)";
            return false;
        }
        if (!engine::writePng(c.path, rgba, w, h)) {
            error = "cannot write " + c.path;
            return false;
        }
        return true;
    }

    const Options& options_;
    const GameHooks& game_;
    std::map<std::string, int64_t> monkeyReached_;  // events made on each screen (layer type)
    std::string monkeyHome_;                        // the layer --level opened, for --monkey-stay
    int64_t reopenedAt_ = -1;
    HostEnvironment environment_;
    std::unique_ptr<engine::TraceFileSink> traceFile_;
    std::future<std::unique_ptr<engine::EglHeadless>> surfaceBeingMade_;
    std::unique_ptr<engine::EglHeadless> gl_;
    std::unique_ptr<engine::Gles2Renderer> renderer_;
    std::string tempConfigDir_;
};

}  // namespace

int runHeadless(const Options& options, const GameHooks& game) {
    Run run(options, game);
    return run.execute();
}

}  // namespace driver
