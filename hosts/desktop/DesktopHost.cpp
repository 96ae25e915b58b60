#include "hosts/desktop/DesktopHost.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/HostSetup.h"
#include "engine/render/Gles2Renderer.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"

namespace desktop {
namespace {

// A stalled loop (window dragged, debugger) catches up by at most this much game time, so the
// game never fast-forwards by more than a few frames.
constexpr double kMaxFrameSeconds = 3.0 / 60.0;

// SDL falls back to these when there is no display; a window there would run unseen.
bool isBlindVideoDriver(const char* name) {
    if (!name) return true;
    const std::string driver = name;
    if (driver != "offscreen" && driver != "dummy" && driver != "evdev") return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");  // chosen on purpose: let it be
    return !asked || driver != asked;
}

std::string osLanguage() {
    std::string code = "en";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) code = locales[0].language;
        SDL_free(locales);
    }
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return code.substr(0, 2);
}

// Mesa's GL driver is unloaded when SDL closes the display, and blocks it keeps for the life of
// the process are then pointed at from nowhere: LeakSanitizer's check at exit reports them, under
// the names of whatever is mapped near where the driver was. Kept loaded to the end, they stay
// reachable as any library's are, and a report names what really leaked.
void keepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            const std::string base = name.substr(name.rfind('/') + 1);
            const bool driver = (base.size() > 7 && base.compare(base.size() - 7, 7, "_dri.so") == 0) ||
                                base.rfind("libgallium", 0) == 0;
            if (driver) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// Draws the game's fixed-size surface into however large the window's drawable is now.
class StretchingRenderer final : public engine::Renderer {
public:
    engine::Gles2Renderer inner;
    int drawableW = 1, drawableH = 1;
    void render(const engine::DrawList& list, engine::Size points, int, int) override {
        inner.render(list, points, drawableW, drawableH);
    }
    void surfaceRecreated() override { inner.surfaceRecreated(); }
    bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h) override { return inner.readPixels(rgba, w, h); }
    unsigned lastDrawCalls() const override { return inner.lastDrawCalls(); }
};

class Window {
public:
    Window(const driver::Options& o, const driver::GameHooks& g) : options_(o), game_(g) {}

    ~Window() {
        // Tear the game down while the GL context and every engine service still exist.
        engine::Director::getInstance().reset();
        closeTrace();
        engine::Director::getInstance().setRenderer(nullptr);
        engine::Audio::instance().useSilence();  // close the mixer while SDL is still up
        renderer_.reset();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    int run() {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "balloonlab: cannot start SDL video: %s\n", SDL_GetError());
            return 1;
        }
        if (isBlindVideoDriver(SDL_GetCurrentVideoDriver())) {
            std::fprintf(stderr,
                         "balloonlab: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set);"
                         " run with --headless to play from a script without one\n");
            return 1;
        }
        if (options_.trace) {
            std::string error;
            trace_ = engine::TraceFileSink::open(*options_.trace, &error);
            if (!trace_) {
                std::fprintf(stderr, "balloonlab: %s\n", error.c_str());
                return 2;
            }
            engine::Trace::instance().addSink(trace_.get());
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
        int width = options_.windowWidth, height = options_.windowHeight;
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
        SDL_DisplayMode desktop;
        if (options_.fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            // The desktop's own fullscreen mode, and a window of the desktop's size from the start:
            // without a window manager to resize it, the window would keep its first size while
            // the drawable reported the screen's, and the game would lay itself out for a screen
            // it is not shown on.
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
            width = desktop.w;
            height = desktop.h;
            x = y = 0;
        }
        window_ = SDL_CreateWindow("Balloon Lab", x, y, width, height, flags);
        if (!window_ || !(context_ = SDL_GL_CreateContext(window_))) {
            std::fprintf(stderr, "balloonlab: cannot open an OpenGL ES 2.0 window: %s\n", SDL_GetError());
            return 1;
        }
        SDL_GL_SetSwapInterval(1);
        keepGlDriverLoaded();

        // The game's surface keeps the size it launched with, as a phone's does; a resized
        // window shows the same canvas stretched, and input is mapped back onto it.
        SDL_GL_GetDrawableSize(window_, &surfaceW_, &surfaceH_);
        environment_.backKeyLeftToHost = [this] { quit_ = true; };  // as a back press leaves an app
        environment_.windowWidth = surfaceW_;
        environment_.windowHeight = surfaceH_;
        environment_.language = options_.lang.value_or(osLanguage());
        environment_.level = options_.level.value_or(0);

        engine::host::useAssetRoot(options_.assets.value_or(BL_DEFAULT_ASSET_DIR));
        if (options_.configDir && !engine::host::useConfigDirectory(*options_.configDir)) {
            std::fprintf(stderr, "balloonlab: cannot write config directory %s\n", options_.configDir->c_str());
            return 2;
        }
        engine::host::installTextRenderer();
        engine::random::seed(options_.seed.value_or(uint32_t(SDL_GetPerformanceCounter())));
        engine::Audio::instance().useDevice();

        auto& director = engine::Director::getInstance();
        director.setWindowSize(surfaceW_, surfaceH_);
        renderer_ = std::make_unique<StretchingRenderer>();
        director.setRenderer(renderer_.get());
        game_.launch(environment_);

        Uint64 last = SDL_GetPerformanceCounter();
        const double frequency = double(SDL_GetPerformanceFrequency());
        while (!quit_) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) handle(e);
            flushMoves();
            Uint64 now = SDL_GetPerformanceCounter();
            double dt = std::min(double(now - last) / frequency, kMaxFrameSeconds);
            last = now;
            SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
            tick(dt);
            SDL_GL_SwapWindow(window_);
            if (background_) SDL_Delay(50);  // nothing moves while minimised: don't spin
        }
        if (game_.shutdown) game_.shutdown();
        return 0;
    }

private:
    void closeTrace() {
        if (!trace_) return;
        engine::Trace::instance().removeSink(trace_.get());
        std::string error;
        if (!trace_->close(&error)) std::fprintf(stderr, "balloonlab: %s\n", error.c_str());
        trace_.reset();
    }

    void tick(double dt) {
        renderer_->drawableW = drawableW_;
        renderer_->drawableH = drawableH_;
        engine::Director::getInstance().tick(dt);
    }

    // Window pixels -> the game surface's view pixels (origin top-left).
    engine::ViewTouch toView(int id, float windowX, float windowY) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        return {id, windowX * float(surfaceW_) / float(std::max(1, ww)), windowY * float(surfaceH_) / float(std::max(1, wh))};
    }

    int fingerId(SDL_FingerID finger, bool allocate) {
        auto it = fingers_.find(finger);
        if (it != fingers_.end()) return it->second;
        if (!allocate) return -1;
        int id = 1;  // 0 is the mouse
        while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second == id; })) ++id;
        fingers_[finger] = id;
        return id;
    }

    void background(bool on) {
        if (on == background_) return;
        background_ = on;
        if (on && game_.enteredBackground) game_.enteredBackground();
        if (!on && game_.willEnterForeground) game_.willEnterForeground();
    }

    // A fast mouse reports many small moves a frame; a phone reports one move a frame per
    // finger. Gestures measured between moves (a quick shake stroke) need the phone's pace, so
    // the moves of one frame are merged: each pointer's last place is sent once, before any
    // other event and at the end of the frame's events.
    void flushMoves() {
        if (pendingMoves_.empty()) return;
        auto moves = std::move(pendingMoves_);
        pendingMoves_.clear();
        for (const engine::ViewTouch& t : moves) engine::TouchDispatcher::instance().touchesMoved({t});
    }
    void queueMove(const engine::ViewTouch& t) {
        for (engine::ViewTouch& p : pendingMoves_)
            if (p.id == t.id) {
                p = t;
                return;
            }
        pendingMoves_.push_back(t);
    }

    void handle(const SDL_Event& e) {
        auto& input = engine::TouchDispatcher::instance();
        if (e.type == SDL_MOUSEMOTION) {
            if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
                queueMove(toView(0, float(e.motion.x), float(e.motion.y)));
            return;
        }
        if (e.type == SDL_FINGERMOTION) {
            int ww = 1, wh = 1;
            SDL_GetWindowSize(window_, &ww, &wh);
            int id = fingerId(e.tfinger.fingerId, false);
            if (id >= 0) queueMove(toView(id, e.tfinger.x * float(ww), e.tfinger.y * float(wh)));
            return;
        }
        flushMoves();
        switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown_ = true;
                input.touchesBegan({toView(0, float(e.button.x), float(e.button.y))});
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                input.touchesEnded({toView(0, float(e.button.x), float(e.button.y))});
            }
            break;
        case SDL_FINGERDOWN: case SDL_FINGERUP: {
            int ww = 1, wh = 1;
            SDL_GetWindowSize(window_, &ww, &wh);
            int id = fingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            auto t = toView(id, e.tfinger.x * float(ww), e.tfinger.y * float(wh));
            if (e.type == SDL_FINGERDOWN) input.touchesBegan({t});
            else {
                input.touchesEnded({t});
                fingers_.erase(e.tfinger.fingerId);
            }
            break;
        }
        case SDL_KEYDOWN:
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                                  e.key.keysym.sym == SDLK_AC_BACK))
                input.backKeyPressed();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED: case SDL_WINDOWEVENT_FOCUS_LOST: background(true); break;
            case SDL_WINDOWEVENT_RESTORED: case SDL_WINDOWEVENT_FOCUS_GAINED: background(false); break;
            default: break;
            }
            break;
        case SDL_RENDER_DEVICE_RESET:
            // The GL objects are gone: rebuild them and let the game know.
            renderer_->surfaceRecreated();
            if (game_.surfaceRecreated) game_.surfaceRecreated();
            break;
        default: break;
        }
    }

    const driver::Options& options_;
    const driver::GameHooks& game_;
    driver::HostEnvironment environment_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<StretchingRenderer> renderer_;
    std::unique_ptr<engine::TraceFileSink> trace_;
    int surfaceW_ = 0, surfaceH_ = 0, drawableW_ = 0, drawableH_ = 0;
    std::map<SDL_FingerID, int> fingers_;
    std::vector<engine::ViewTouch> pendingMoves_;  // this frame's last move of each pointer
    bool mouseDown_ = false;
    bool background_ = false;
    bool quit_ = false;
};

}  // namespace

int runWindow(const driver::Options& options, const driver::GameHooks& game) {
    Window w(options, game);
    return w.run();
}

}  // namespace desktop
