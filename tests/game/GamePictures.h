#pragma once
// Shared by the game tests that draw screens headless and look at the pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/Sprite.h"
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

}  // namespace gamepictures
