#pragma once
// Shared by the game tests that draw screens headless and look at the pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <memory>

#include "engine/core/Director.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/EglHeadless.h"
#include "engine/render/Gles2Renderer.h"
#include "engine/render/PngWriter.h"

namespace gamepictures {

// Pictures go to $BL_SCREENSHOT_DIR (docs/images when remaking the docs), else a scratch folder.
inline void save(const std::string& name, const std::vector<uint8_t>& rgba, int width, int height) {
    const char* dir = std::getenv("BL_SCREENSHOT_DIR");
    std::filesystem::path out = dir && *dir ? std::filesystem::path(dir)
                                            : std::filesystem::temp_directory_path() / "balloonlab-screens";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(engine::writePng((out / name).string(), rgba, width, height));
}

// Every image of the tree was found: no placeholder would show.
inline void expectNoPlaceholders(const engine::Node* n) {
    if (auto* s = dynamic_cast<const engine::Sprite*>(n); s && s->getTexture()) {
        EXPECT_FALSE(s->getTexture()->isPlaceholder()) << s->imageName();
    }
    if (auto* b = dynamic_cast<const engine::MenuItemImage*>(n); b && b->displayedTexture()) {
        EXPECT_FALSE(b->displayedTexture()->isPlaceholder()) << b->imageName();
    }
    for (auto* c : n->getChildren()) expectNoPlaceholders(c);
}

// An offscreen GLES 2 frame of a given size, drawn by the director's renderer once opened.
class OffscreenFrame {
public:
    // False when no offscreen GLES 2 context can be had.
    bool open(int width, int height) {
        // A frame opened again drops the old context first: a new one must stay current.
        engine::Director::getInstance().setRenderer(nullptr);
        renderer_.reset();
        gl_.reset();
        gl_ = engine::EglHeadless::create(width, height);
        if (!gl_) return false;
        renderer_ = std::make_unique<engine::Gles2Renderer>();
        engine::Director::getInstance().setRenderer(renderer_.get());
        return true;
    }
    engine::Gles2Renderer& renderer() { return *renderer_; }
    // Frees the GL objects while the context is still there.
    void release() {
        if (renderer_) renderer_->releaseGlObjects();
    }

private:
    std::unique_ptr<engine::EglHeadless> gl_;
    std::unique_ptr<engine::Gles2Renderer> renderer_;
};

}  // namespace gamepictures
