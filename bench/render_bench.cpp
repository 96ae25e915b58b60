// Frame cost of drawing: 2,000 sprites over 10 textures at 1024x768, headless on Mesa's software
// GL. Draw-command building (visiting the scene into a DrawList) is timed apart from GL
// submission plus rasterisation (render + glFinish), and both from the engine's update of the same
// scene with 200 running actions. Two layouts: sprites grouped by texture
// (what a screen built layer by layer looks like: few batches) and textures interleaved sprite
// by sprite (the worst case: one batch per sprite).
#include <benchmark/benchmark.h>
#include <GLES2/gl2.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/DrawList.h"
#include "engine/render/EglHeadless.h"
#include "engine/render/Gles2Renderer.h"
#include "engine/render/SdlTextRenderer.h"
#include "tests/engine/render_support.h"

using namespace engine;

#include "bench/AllocationCounter.h"

using bench::g_allocations;

namespace {

constexpr int kSprites = 2000, kTextures = 10, kW = 1024, kH = 768;

struct Stage {
    std::unique_ptr<EglHeadless> gl;
    std::vector<RefPtr<Texture>> textures;
    RefPtr<Scene> scene;
};

// A fixed pseudo-random scene: every run draws the same thing.
Stage& stage(bool interleaved) {
    static Stage* stages = new Stage[2];  // never destroyed: nodes must not outlive the engine at exit
    Stage& s = stages[interleaved];
    if (s.scene) return s;
    for (int t = 0; t < kTextures; ++t) {
        const int w = 40 + 4 * t, h = 48;
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            const uint8_t a = uint8_t(i % 7 == 0 ? 128 : 255);
            px[i] = uint8_t(25 * t * a / 255); px[i + 1] = uint8_t((255 - 20 * t) * a / 255);
            px[i + 2] = uint8_t(90 * a / 255); px[i + 3] = a;
        }
        s.textures.emplace_back(Texture::create("bench" + std::to_string(t), w, h, std::move(px)));
    }
    s.scene = Scene::create();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(0, kW), y(0, kH), rot(0, 360), sc(0.6f, 1.4f);
    for (int i = 0; i < kSprites; ++i) {
        const int t = interleaved ? i % kTextures : i * kTextures / kSprites;
        Sprite* sp = Sprite::createWithTexture(s.textures[size_t(t)].get());
        sp->setPosition(x(rng), y(rng));
        sp->setRotation(rot(rng));
        sp->setScale(sc(rng), sc(rng));
        if (i % 5 == 0) sp->setOpacity(160);
        s.scene->addChild(sp);
    }
    AutoreleasePool::instance().drain();
    return s;
}

void BM_BuildDrawList(benchmark::State& state) {
    Stage& s = stage(state.range(0) != 0);
    DrawList list;
    s.scene->visit(list, AffineTransform::identity(), 1.0f);  // warm: buffers at their size
    const uint64_t before = g_allocations.load();
    for (auto _ : state) {
        list.clear();
        s.scene->visit(list, AffineTransform::identity(), 1.0f);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["allocs_per_frame"] = double(g_allocations.load() - before) / double(state.iterations());
    state.counters["batches"] = double(list.batches().size());
    state.counters["sprites"] = kSprites;
}

void BM_SubmitAndRasterise(benchmark::State& state) {
    Stage& s = stage(state.range(0) != 0);
    auto gl = EglHeadless::create(kW, kH);
    if (!gl) {
        state.SkipWithError("no offscreen GLES 2 context");
        return;
    }
    Gles2Renderer renderer;
    DrawList list;
    s.scene->visit(list, AffineTransform::identity(), 1.0f);
    renderer.render(list, {float(kW), float(kH)}, kW, kH);  // uploads the textures once
    glFinish();
    const uint64_t before = g_allocations.load();
    for (auto _ : state) {
        renderer.render(list, {float(kW), float(kH)}, kW, kH);
        glFinish();
    }
    state.counters["allocs_per_frame"] = double(g_allocations.load() - before) / double(state.iterations());
    state.counters["draw_calls"] = renderer.lastDrawCalls();
    state.counters["sprites"] = kSprites;
}

// The engine's share of the same stress frame: the grouped scene running in the director with
// 200 of its sprites animated (move, turn, fade), timers, actions and transforms, no drawing.
void BM_StressFrameEngineUpdate(benchmark::State& state) {
    Stage& s = stage(false);
    auto& director = Director::getInstance();
    director.reset();
    director.setWindowSize(kW, kH);
    director.runWithScene(s.scene.get());
    const auto& sprites = s.scene->getChildren();
    for (std::size_t i = 0; i < sprites.size(); i += sprites.size() / 200) {
        sprites[i]->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.5f, {30, 10}), RotateBy::create(0.5f, 90), FadeTo::create(0.5f, 120),
            MoveBy::create(0.5f, {-30, -10}), FadeTo::create(0.5f, 255))));
    }
    director.setDrawingEnabled(false);
    for (int i = 0; i < 10; ++i) director.tick(1.0 / 60);  // warm: actions started, buffers sized
    const uint64_t before = g_allocations.load();
    for (auto _ : state) director.tick(1.0 / 60);
    state.counters["allocs_per_frame"] = double(g_allocations.load() - before) / double(state.iterations());
    state.counters["running_actions"] = 0;
    for (Node* n : sprites) state.counters["running_actions"] += n->getNumberOfRunningActions();
    director.setDrawingEnabled(true);
    director.reset();
}

// Label text, first rendering (shaping, wrapping at 600 points, rasterising) and a cached
// lookup, for instruction-sized texts in the scripts that cost most.
const char* const kTexts[] = {
    "Mets un ballon dans la bouteille et gonfle-le avec la pompe. Ensuite, perce un trou et pompe encore !",
    "把气球放进瓶子里，用打气筒打气。然后在瓶子上钻个小洞，再打一次气！把气球放进瓶子里，用打气筒打气。",
    "ضع بالونًا داخل الزجاجة وانفخه بالمضخة. ثم اثقب الزجاجة وانفخ مرة أخرى! ضع بالونًا داخل الزجاجة وانفخه.",
    "बोतल में गुब्बारा डालो और पंप से हवा भरो। फिर बोतल में छेद करो और दोबारा हवा भरो! बोतल में गुब्बारा डालो।",
};

struct TextStage {
    std::string root = rendertest::makeFontRoot("bench");
    FontLibrary fonts{root};
    SdlTextRenderer text{fonts};
};
TextStage& textStage() {
    static TextStage* s = new TextStage;  // kept to the end: fonts stay open for every benchmark
    return *s;
}
TextStyle instructionStyle() {
    TextStyle st;
    st.fontName = "Arial Rounded MT Bold";
    st.fontSize = 28;
    st.box = {600, 0};
    return st;
}

void BM_TextFirstRender(benchmark::State& state) {
    TextStage& s = textStage();
    const char* text = kTexts[state.range(0)];
    for (auto _ : state) {
        s.text.clearCache();
        auto t = s.text.render(text, instructionStyle());
        benchmark::DoNotOptimize(t.get());
        AutoreleasePool::instance().drain();
    }
    state.counters["lines"] = double(s.text.layout(text, instructionStyle()).lines.size());
}

void BM_TextCached(benchmark::State& state) {
    TextStage& s = textStage();
    const char* text = kTexts[state.range(0)];
    s.text.render(text, instructionStyle());
    for (auto _ : state) {
        auto t = s.text.render(text, instructionStyle());
        benchmark::DoNotOptimize(t.get());
    }
    AutoreleasePool::instance().drain();
}

}  // namespace

// Argument: 0 French, 1 Chinese, 2 Arabic, 3 Hindi.
BENCHMARK(BM_TextFirstRender)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextCached)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Argument: 0 = grouped by texture, 1 = interleaved.
BENCHMARK(BM_BuildDrawList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SubmitAndRasterise)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StressFrameEngineUpdate)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
