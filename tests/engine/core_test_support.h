/*
 * Puts the director singleton into a known state around each test. SetUp resets it, sizes the
 * window and only then hands it a scene to run; TearDown resets it again, so nothing carries over
 * to the next test. Time moves only when a test calls tick.
 */
#pragma once
// Shared set-up for the engine core tests: a clean director with a running scene, and ticks of
// exactly 1/60 s.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture.h"

namespace coretest {

constexpr double kDt = 1.0 / 60.0;

inline engine::Texture* texture(const char* name, int w, int h) {
    // Four bytes per pixel, so 10 by 10 gives 400; widening w first keeps the product out of int.
    return engine::Texture::create(name, w, h, std::vector<uint8_t>(std::size_t(w) * h * 4, 255));
}

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance().reset();
        engine::Director::getInstance().setWindowSize(1024, 768);
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
    }
    void TearDown() override { engine::Director::getInstance().reset(); }

    static void tick(int n = 1, double dt = kDt) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance().tick(dt);
    }
    static uint64_t frame() { return engine::Director::getInstance().getFrameCount(); }

    static engine::Texture* texture(const char* name, int w, int h) { return coretest::texture(name, w, h); }

    engine::Scene* scene = nullptr;
};

}  // namespace coretest
