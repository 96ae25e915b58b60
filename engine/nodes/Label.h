#pragma once
// A text label. The text is shaped and rasterised once per change of text, font, size, box or
// alignment by the installed TextRenderer into a texture; drawing is one quad tinted with the
// label's colour and opacity.
//
// A label may have an outline and extra weight: both are drawn from the same rasterised text,
// stamped around circles of their radius (the outline in its colour under the text, the weight
// in the label's colour), so neither rasterises again nor changes how the text is laid out. The
// content size grows by their sum on every side, so the box still holds all the ink.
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

    // An edge of `width` points in `color` around the glyphs; width 0 takes it away.
    void setOutline(Color3B color, float width);
    float getOutlineWidth() const { return outlineWidth_; }
    Color3B getOutlineColor() const { return outlineColor_; }
    // Thickens every stroke by `width` points on each side (0: the font's own weight).
    void setWeight(float width);
    float getWeight() const { return weight_; }

    // Where the label puts ink, in its own space (origin bottom-left of the content box): the
    // text's drawn pixels widened by weight and outline. Without a renderer: the whole box.
    Rect inkBox() const { return ink_; }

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
    void updateBoxes();
    float margin() const { return outlineWidth_ + weight_; }
    // The text texture stamped around a circle of `radius` (filled towards the centre).
    void stamp(DrawList& out, const AffineTransform& toWorld, Color4B color, float radius) const;
    Size estimateSize() const;

    std::string text_;
    TextStyle style_;
    RefPtr<Texture> texture_;
    Rect textInk_;  // drawn pixels of the texture, texture points, origin bottom-left
    Rect ink_;
    unsigned renders_ = 0;
    Color3B outlineColor_ = Color3B::black();
    float outlineWidth_ = 0;
    float weight_ = 0;
};

}  // namespace engine
