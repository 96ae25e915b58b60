/*
 * Finds the rectangle that visible pixels cover, so layouts can ignore transparent margins. One
 * function scans a texture's alpha bytes; the other picks an answer by node type, taking a label's
 * stored result, scaling a sprite's scan to its box, or falling back to the content box.
 */
#include "engine/nodes/Ink.h"

#include <algorithm>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

Rect inkOf(const Texture& texture) {
    const int w = texture.pixelWidth(), h = texture.pixelHeight();
    const auto& px = texture.pixels();
    if (px.size() < std::size_t(w) * std::size_t(h) * 4) return {0, 0, float(w), float(h)};  // pixels not kept
    int left = w, right = -1, top = h, bottom = -1;  // rows counted from the top
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = &px[std::size_t(y) * std::size_t(w) * 4];
        for (int x = 0; x < w; ++x) {
            if (row[std::size_t(x) * 4 + 3] == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            // Rows ascend, so the latest hit is the lowest row and needs no max.
            bottom = y;
        }
    }
    if (right < 0) return {};
    // Flips to a bottom-left origin: with h = 10 and bottom = 7, the ink starts at y = 2.
    return {float(left), float(h - 1 - bottom), float(right - left + 1), float(bottom - top + 1)};
}

Rect inkBox(const Node& node) {
    if (auto* label = dynamic_cast<const Label*>(&node)) return label->inkBox();
    if (auto* sprite = dynamic_cast<const Sprite*>(&node); sprite && sprite->getTexture()) {
        // A sprite lays its texture over its whole content box.
        const Rect t = inkOf(*sprite->getTexture());
        const Size tex = sprite->getTexture()->contentSize(), box = sprite->getContentSize();
        // A zero-sized texture keeps scale 1 instead of dividing by zero.
        const float kx = tex.width > 0 ? box.width / tex.width : 1, ky = tex.height > 0 ? box.height / tex.height : 1;
        return {t.origin.x * kx, t.origin.y * ky, t.size.width * kx, t.size.height * ky};
    }
    return {0, 0, node.getContentSize().width, node.getContentSize().height};
}

}  // namespace engine
