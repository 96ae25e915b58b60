/*
 * Turns a string and its style into a texture, then draws that texture as tinted quads. Changes to
 * text or style go through rerender(), which also measures the ink; changes to outline or weight
 * only reach updateBoxes(), which derives the content size and ink box from the stored results.
 * Drawing stamps the same texture repeatedly to make the outline and the thicker strokes. Without
 * a renderer, sizes come from a character count.
 */
#include "engine/nodes/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/Ink.h"
#include "engine/render/DrawList.h"

namespace engine {

namespace {

constexpr float kCharWidth = 0.6f;    // of the font size, per code point
constexpr float kLineHeight = 1.25f;  // of the font size
constexpr float kPi = 3.14159265f;
// Copies of the text per circle of an outline or weight, and circles per stroke (from its full
// radius in towards the text), enough that no gap shows between copies at the widths labels use.
constexpr int kStampDirections = 16;
// Each stamp with a radius costs 3 x 16 + 1 = 49 quads, so an outlined label with weight costs 98.
constexpr int kStampRings = 3;

// Counts UTF-8 code points in [from, to): bytes of the form 10xxxxxx continue a character, so the
// two bytes C3 A9 count once. `to` must not exceed the string's size.
std::size_t codePoints(const std::string& s, std::size_t from, std::size_t to) {
    std::size_t n = 0;
    for (std::size_t i = from; i < to; ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;  // not a continuation byte
    }
    return n;
}

}  // namespace

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize, Size box,
                     TextAlignment alignment) {
    auto* label = new Label();
    if (!label->initWithString(text, fontName, fontSize, box, alignment)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

// Fills the style directly instead of calling the setters, so the text is rendered once rather
// than after each value.
bool Label::initWithString(const std::string& text, const std::string& fontName, float fontSize, Size box,
                           TextAlignment alignment) {
    if (!Node::init()) return false;
    text_ = text;
    style_.fontName = fontName;
    style_.fontSize = fontSize;
    style_.box = box;
    style_.alignment = alignment;
    rerender();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    rerender();
}

void Label::setFontName(const std::string& name) {
    if (name == style_.fontName) return;
    style_.fontName = name;
    rerender();
}

void Label::setFontSize(float size) {
    if (size == style_.fontSize) return;
    style_.fontSize = size;
    rerender();
}

void Label::setDimensions(Size box) {
    if (box == style_.box) return;
    style_.box = box;
    rerender();
}

void Label::setHorizontalAlignment(TextAlignment alignment) {
    if (alignment == style_.alignment) return;
    style_.alignment = alignment;
    rerender();
}

void Label::setOutline(Color3B color, float width) {
    width = std::max(0.0f, width);
    // Stored before the width check, because a change of colour alone must still take effect;
    // draw() reads it and no box depends on it.
    outlineColor_ = color;
    if (width == outlineWidth_) return;
    outlineWidth_ = width;
    updateBoxes();
}

void Label::setWeight(float width) {
    width = std::max(0.0f, width);
    if (width == weight_) return;
    weight_ = width;
    updateBoxes();
}

Size Label::estimateSize() const {
    const float charW = kCharWidth * style_.fontSize;
    const float lineH = kLineHeight * style_.fontSize;
    float widest = 0;
    std::size_t lines = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text_.find('\n', start);
        if (end == std::string::npos) end = text_.size();
        const float w = charW * static_cast<float>(codePoints(text_, start, end));
        if (style_.box.width > 0) {
            // An empty line has zero width but still takes up one row.
            lines += std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(w / style_.box.width)));
        } else {
            ++lines;
            widest = std::max(widest, w);
        }
        if (end == text_.size()) break;
        start = end + 1;
    }
    // The loop counts one line even for empty text, so that is undone here.
    if (text_.empty()) lines = 0;
    const float width = style_.box.width > 0 ? style_.box.width : widest;
    const float height = style_.box.height > 0 ? style_.box.height : lineH * static_cast<float>(lines);
    return {width, height};
}

void Label::rerender() {
    TextRenderer* renderer = TextRenderer::installed();
    if (!renderer) {
        texture_.reset();
        setContentSize(estimateSize());
        return;
    }
    texture_ = text_.empty() ? nullptr : renderer->render(text_, style_);
    ++renders_;
    // Cleared first so that a null texture leaves no ink from the previous text. The pixel scan is
    // done here and kept, which spares outline and weight changes from repeating it.
    textInk_ = {};
    if (texture_) textInk_ = inkOf(*texture_);
    updateBoxes();
}

// Outline 2 and weight 1 give a margin of 3, so a 100 x 20 text gets a 106 x 26 box. With no
// texture, the style's box stands in for the text size.
void Label::updateBoxes() {
    const float m = margin();
    if (!TextRenderer::installed()) {
        const Size s = estimateSize();
        setContentSize(s);
        ink_ = {0, 0, s.width, s.height};
        return;
    }
    const Size text = texture_ ? texture_->contentSize() : Size(style_.box.width, style_.box.height);
    setContentSize({text.width + 2 * m, text.height + 2 * m});
    // The origin stays put: the text moves in by the margin and the strokes reach back out by the
    // same amount. Only the size grows, by the margin on both sides.
    ink_ = textInk_.size.width > 0 ? Rect(textInk_.origin.x, textInk_.origin.y, textInk_.size.width + 2 * m,
                                          textInk_.size.height + 2 * m)
                                   : Rect();
}

// Needs a non-null texture_, which draw() checks. The text always sits at the full margin,
// whatever `radius` is, so the outline and text passes line up.
void Label::stamp(DrawList& out, const AffineTransform& toWorld, Color4B color, float radius) const {
    const Size s = texture_->contentSize();
    const float m = margin();
    auto quadAt = [&](float dx, float dy) {
        const float x0 = m + dx, y0 = m + dy, x1 = x0 + s.width, y1 = y0 + s.height;
        const Vec2 p0 = toWorld.apply({x0, y0}), p1 = toWorld.apply({x1, y0});
        const Vec2 p2 = toWorld.apply({x0, y1}), p3 = toWorld.apply({x1, y1});
        // v is 1 at the bottom and 0 at the top, because texture rows start at the top.
        const Vertex quad[4] = {{p0.x, p0.y, 0, 1, color}, {p1.x, p1.y, 1, 1, color},
                                {p2.x, p2.y, 0, 0, color}, {p3.x, p3.y, 1, 0, color}};
        out.addQuad(texture_.get(), BlendFunc::premultiplied(), quad);
    };
    // A radius of 3 gives rings at 3, 2 and 1; a radius of 0 skips them and leaves just the centre
    // copy.
    for (int ring = kStampRings; radius > 0 && ring >= 1; --ring) {
        const float r = radius * float(ring) / kStampRings;
        for (int k = 0; k < kStampDirections; ++k) {
            const float a = 2 * kPi * float(k) / kStampDirections;
            quadAt(r * std::cos(a), r * std::sin(a));
        }
    }
    quadAt(0, 0);
}

void Label::draw(DrawList& out, const AffineTransform& toWorld, float alpha) {
    if (!texture_ || alpha <= 0) return;
    // Colours are premultiplied to match the blend mode: a channel of 200 at alpha 0.5 becomes
    // 100. Adding 0.5 rounds to nearest.
    auto tinted = [alpha](Color3B c) {
        return Color4B{static_cast<uint8_t>(c.r * alpha + 0.5f), static_cast<uint8_t>(c.g * alpha + 0.5f),
                       static_cast<uint8_t>(c.b * alpha + 0.5f), static_cast<uint8_t>(255 * alpha + 0.5f)};
    };
    // The outline goes first so the text covers its middle. Its radius includes the weight,
    // otherwise the thickened strokes would hide part of it.
    if (outlineWidth_ > 0) stamp(out, toWorld, tinted(outlineColor_), weight_ + outlineWidth_);
    stamp(out, toWorld, tinted(getColor()), weight_);
}

}  // namespace engine
