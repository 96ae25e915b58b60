#pragma once
// Experiment scenes run headless over the real artwork: touches given in design coordinates on
// the experiment's own layer (so the tall-phone shift is taken into account), one frame after
// each touch event, and the trace read as sound effects by file and frame.
#include <optional>
#include <string>
#include <vector>

#include "Classes/shell/DesignCanvas.h"
#include "Classes/helpers/HintAnimation.h"
#include "Classes/lab/ExperimentLayer.h"
#include "bench_fixture.h"
#include "engine/core/Director.h"
#include "engine/input/TouchDispatcher.h"

class ExperimentFixture : public BenchFixture {
protected:
    // Builds the experiment as the only layer of a running scene.
    template <class E>
    E* start() {
        E* layer = E::create();
        EXPECT_NE(layer, nullptr);
        if (!layer) return nullptr;
        layer_ = layer;
        run(layer);
        return layer;
    }

    // Window point of a design point on the experiment layer.
    engine::Vec2 screen(engine::Vec2 design) const {
        engine::Vec2 p = DesignCanvas::point(design);
        if (layer_) p += layer_->getPosition();
        return p;
    }
    void send(engine::TouchPhase phase, engine::Vec2 design, int id = 0) {
        const engine::Vec2 p = screen(design);
        const float h = engine::Director::getInstance().getWinSize().height;
        auto& d = engine::TouchDispatcher::instance();
        const engine::ViewTouch t{id, p.x, h - p.y};
        switch (phase) {
        case engine::TouchPhase::Began: d.touchesBegan({t}); break;
        case engine::TouchPhase::Moved: d.touchesMoved({t}); break;
        case engine::TouchPhase::Ended: d.touchesEnded({t}); break;
        case engine::TouchPhase::Cancelled: d.touchesCancelled({t}); break;
        }
        frames(1);
    }
    void press(engine::Vec2 d, int id = 0) { send(engine::TouchPhase::Began, d, id); }
    void moveTo(engine::Vec2 d, int id = 0) { send(engine::TouchPhase::Moved, d, id); }
    void release(engine::Vec2 d, int id = 0) { send(engine::TouchPhase::Ended, d, id); }
    // Moves the finger in `steps` even steps from `from` to `to`, one frame each; stops early
    // once `until` says so. Returns the number of moves made.
    template <class Stop>
    int slide(engine::Vec2 from, engine::Vec2 to, int steps, Stop until, int id = 0) {
        for (int i = 1; i <= steps; ++i) {
            moveTo(from + (to - from) * (float(i) / float(steps)), id);
            if (until()) return i;
        }
        return steps;
    }
    void slide(engine::Vec2 from, engine::Vec2 to, int steps, int id = 0) {
        slide(from, to, steps, [] { return false; }, id);
    }

    // Where the finger must be for a carried tool's sprite to sit on `spot`.
    static engine::Vec2 fingerFor(const Tool& tool, engine::Vec2 spot) { return spot - tool.carryOffset; }
    // Picks `tool` with a press at `from` and slides the finger towards `to` in `steps` moves until
    // the tool is placed; the finger is lifted in the next frame. Returns the frame of the drop.
    uint64_t dragUntilPlaced(Tool& tool, engine::Vec2 from, engine::Vec2 to, int steps = 30) {
        press(from);
        EXPECT_TRUE(tool.picked) << tool.row->buttonImage;
        slide(from, to, steps, [&] { return tool.placed; });
        EXPECT_TRUE(tool.placed) << tool.row->buttonImage << " never landed";
        const uint64_t dropped = frame();
        release(to);
        return dropped;
    }

    uint64_t frame() const { return engine::Director::getInstance().getFrameCount(); }
    double now() const { return engine::Director::getInstance().getTotalTime(); }

    // Sound effects started from frame `since` on, by file.
    std::vector<std::string> effectsFrom(uint64_t since) const {
        std::vector<std::string> out;
        for (const auto& e : trace_.ofType("sfx"))
            if (e.f >= since) out.push_back(e.str("file"));
        return out;
    }
    // Frame of the first start of `file` at or after `since`.
    std::optional<uint64_t> effectFrame(const std::string& file, uint64_t since = 0) const {
        for (const auto& e : trace_.ofType("sfx"))
            if (e.f >= since && e.str("file") == file) return e.f;
        return std::nullopt;
    }
    std::size_t effectCount(const std::string& file) const {
        std::size_t n = 0;
        for (const auto& e : trace_.ofType("sfx")) n += e.str("file") == file;
        return n;
    }
    std::string runningScene() const {
        auto* s = engine::Director::getInstance().getRunningScene();
        return s ? s->layerTypeName() : std::string();
    }

    // Runs until the frame `f` has been ticked.
    void until(uint64_t f) {
        ASSERT_LE(frame(), f);
        frames(int(f - frame()));
    }
    // The hint hand shows, half way along its slide from `from` to `to` (design points).
    void expectHintHalfWay(engine::Vec2 from, engine::Vec2 to) {
        engine::Sprite* hand = layer_->hint()->hand();
        EXPECT_TRUE(hand->isVisible());
        expectNear(hand->getPosition(), (DesignCanvas::point(from) + DesignCanvas::point(to)) * 0.5f, 0.5f);
    }

    static void expectNear(engine::Vec2 got, engine::Vec2 want, float tol = 0.01f) {
        EXPECT_NEAR(got.x, want.x, tol);
        EXPECT_NEAR(got.y, want.y, tol);
    }

    ExperimentLayer* layer_ = nullptr;
};
