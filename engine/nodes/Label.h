#pragma once
// A text label. The text is shaped and rasterised once per change of text, font, size, box or
// alignment by the installed TextRenderer into a texture; drawing is one quad tinted with the
// label's colour and opacity.
//
// Without an installed renderer the label draws nothing and estimates its content size: each
// line is 0.6 x font size wide per character (code point) and 1.25 x font size high; with a box
// width, lines wrap at it (the width is the box width) and a box height, when given, is the
// height.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Node.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture.h"

namespace engine {

class Label : public Node {
public:
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         Size box = {0, 0}, TextAlignment alignment = TextAlignment::Left);
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize, Size box,
                        TextAlignment alignment);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return style_.fontName; }
    void setFontSize(float size);
    float getFontSize() const { return style_.fontSize; }
    void setDimensions(Size box);
    Size getDimensions() const { return style_.box; }
    void setHorizontalAlignment(TextAlignment alignment);
    TextAlignment getHorizontalAlignment() const { return style_.alignment; }

    // The rendered text, null without a renderer or for empty text.
    const Texture* getTexture() const { return texture_.get(); }
    // How many times the text has been rendered (it must not happen per frame).
    unsigned renderCount() const { return renders_; }

    std::string typeName() const override { return "Label"; }
    void draw(DrawList& out, const AffineTransform& toWorld, float alpha) override;

protected:
    Label();
    ~Label() override = default;

private:
    void rerender();
    Size estimateSize() const;

    std::string text_;
    TextStyle style_;
    RefPtr<Texture> texture_;
    unsigned renders_ = 0;
};

}  // namespace engine
