#pragma once
// Turns a label's text into a texture. The implementation that shapes with HarfBuzz and
// rasterises with SDL_ttf is installed by the host; without one, labels estimate their size and
// draw nothing.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/render/Texture.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

struct TextStyle {
    std::string fontName;       // a logical name ("Cars", "Arial Rounded MT Bold") or a file
    float fontSize = 12;        // points
    Size box;                   // 0 width: one line, no wrapping; else wrap at box width
    TextAlignment alignment = TextAlignment::Left;
};

class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    // White text on transparent, premultiplied; the caller tints it. Null only for empty text.
    virtual RefPtr<Texture> render(const std::string& utf8, const TextStyle& style) = 0;

    static void install(TextRenderer* r);  // not owned; null removes
    static TextRenderer* installed();
};

}  // namespace engine
