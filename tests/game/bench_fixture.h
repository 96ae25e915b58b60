#pragma once
// Game tests that need the real artwork (tap areas, full-screen dimmers): the built asset tree,
// found from the build tree's cache, and taps given in design coordinates.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Classes/shell/DesignCanvas.h"
#include "GameTest.h"
#include "engine/core/Scene.h"
#include "engine/storage/TextureCache.h"

class BenchFixture : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        const std::string dir = builtAssetDir();
        ASSERT_FALSE(dir.empty()) << "no built asset tree (BL_ASSET_DIR) found from the test binary";
        engine::FileUtils::instance().setSearchPaths({dir});
        engine::TextureCache::instance().removeAll();  // no placeholders left from other tests
    }

    void TearDown() override {
        GameTest::TearDown();
        engine::TextureCache::instance().removeAll();
    }

    // The asset tree the build generated: BL_ASSET_DIR of the build tree this binary lives in.
    static std::string builtAssetDir() {
#ifdef BL_ASSET_DIR
        return BL_ASSET_DIR;
#else
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
        for (; !ec && !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            std::ifstream cache(dir / "CMakeCache.txt");
            if (!cache) continue;
            const std::string key = "BL_ASSET_DIR:PATH=";
            for (std::string line; std::getline(cache, line);)
                if (line.rfind(key, 0) == 0) return line.substr(key.size());
            return {};
        }
        return {};
#endif
    }

    // Runs `layer` as the only content of a new running scene.
    void run(engine::Node* layer) {
        auto* scene = engine::Scene::create();
        scene->addChild(layer);
        engine::Director::getInstance().runWithScene(scene);
    }

    // One finger down (and later up) at a design point; each followed by a frame.
    void down(float x, float y, int id = 0) {
        engine::Vec2 p = DesignCanvas::point(x, y);
        float h = engine::Director::getInstance().getWinSize().height;
        engine::TouchDispatcher::instance().touchesBegan({{id, p.x, h - p.y}});
        frames(1);
    }
    void up(float x, float y, int id = 0) {
        engine::Vec2 p = DesignCanvas::point(x, y);
        float h = engine::Director::getInstance().getWinSize().height;
        engine::TouchDispatcher::instance().touchesEnded({{id, p.x, h - p.y}});
        frames(1);
    }
    void tap(float x, float y, int id = 0) {
        down(x, y, id);
        up(x, y, id);
    }

    // Sound effects started so far, by file name, in order.
    std::vector<std::string> effects() const {
        std::vector<std::string> out;
        for (const auto& e : trace_.ofType("sfx")) out.push_back(e.str("file"));
        return out;
    }
};
