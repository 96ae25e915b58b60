/*
 * Draws a sprite's image cut down to a rectangle or a pie slice, and supplies the actions that
 * animate the percentage. Setters clamp and compare first, then only mark the cached shape dirty.
 * The rebuild is put off until draw or shapeVertexCount asks for it. The shape is kept in
 * fractions of the image, so draw scales it by the content size and derives texture coordinates
 * from the same points. Both actions work by calling setPercentage on each update.
 */
#include "engine/nodes/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/DrawList.h"

namespace engine {

namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Clockwise angle from straight up, in [0, 2 pi).
float clockwiseAngle(Vec2 d) {
    // The arguments are swapped from the usual atan2(y, x), which puts zero at straight up and
    // makes angles grow clockwise: (1, 0) gives pi/2, and (-1, 0) gives -pi/2, lifted to 3 pi/2
    // below.
    float a = std::atan2(d.x, d.y);
    if (a < 0) a += 2 * std::numbers::pi_v<float>;
    return a;
}

}  // namespace

ProgressBar* ProgressBar::create(Sprite* sprite) {
    auto* bar = new ProgressBar();
    if (!bar->initWithSprite(sprite)) {
        bar->release();
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool ProgressBar::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setSprite(sprite);
    return true;
}

// The cached shape stays valid here because it holds fractions, not points. A null sprite gives an
// empty size, and draw then returns early.
void ProgressBar::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressBar::setType(Type type) {
    if (type == type_) return;
    type_ = type;
    dirty_ = true;
}

void ProgressBar::setPercentage(float percent) {
    // Clamping comes before the comparison, so 120 on a bar already at 100 causes no rebuild.
    percent = std::clamp(percent, 0.0f, 100.0f);
    if (percent == percentage_) return;
    percentage_ = percent;
    dirty_ = true;
}

void ProgressBar::setMidpoint(Vec2 midpoint) {
    midpoint = {clamp01(midpoint.x), clamp01(midpoint.y)};
    if (midpoint == midpoint_) return;
    midpoint_ = midpoint;
    dirty_ = true;
}

void ProgressBar::setBarChangeRate(Vec2 rate) {
    rate = {clamp01(rate.x), clamp01(rate.y)};
    if (rate == rate_) return;
    rate_ = rate;
    dirty_ = true;
}

void ProgressBar::setReverseDirection(bool reverse) {
    if (reverse == reverse_) return;
    reverse_ = reverse;
    dirty_ = true;
}

unsigned ProgressBar::shapeVertexCount() const {
    rebuild();
    return pointCount_;
}

void ProgressBar::rebuild() const {
    if (!dirty_) return;
    dirty_ = false;
    // Zero counts mean an empty shape. Builders that return early rely on this reset.
    pointCount_ = indexCount_ = 0;
    if (percentage_ <= 0) return;
    if (type_ == Type::Bar) {
        buildBar();
    } else {
        buildRadial();
    }
}

void ProgressBar::buildBar() const {
    const float alpha = percentage_ / 100.0f;
    Vec2 mid = midpoint_;
    if (reverse_) {
        // An axis with rate 0 spans the whole image wherever its midpoint is, so only changing
        // axes need mirroring.
        if (rate_.x > 0) mid.x = 1 - mid.x;
        if (rate_.y > 0) mid.y = 1 - mid.y;
    }
    // With m = 0, rate 1 and alpha 0.25, half is 0.125. The span -0.125..0.125 then slides to
    // 0..0.25, keeping its length.
    auto span = [&](float m, float rate, float& lo, float& hi) {
        const float half = ((1 - rate) + rate * alpha) * 0.5f;
        lo = m - half;
        hi = m + half;
        if (lo < 0) { hi -= lo; lo = 0; }
        if (hi > 1) { lo -= hi - 1; hi = 1; }
        lo = clamp01(lo);
    };
    float x0, x1, y0, y1;
    span(mid.x, rate_.x, x0, x1);
    span(mid.y, rate_.y, y0, y1);
    // A tiny percentage can round to a span of no width; the counts then stay zero and nothing is
    // drawn.
    if (x1 <= x0 || y1 <= y0) return;
    points_[0] = {x0, y0};
    points_[1] = {x1, y0};
    points_[2] = {x0, y1};
    points_[3] = {x1, y1};
    // Two triangles share the diagonal from point 1 to point 2, both wound anticlockwise.
    const uint16_t idx[6] = {0, 1, 2, 1, 3, 2};
    std::copy(idx, idx + 6, indices_);
    pointCount_ = 4;
    indexCount_ = 6;
}

// Builds a fan around the midpoint: start point, corners already passed, then the end of the
// sweep. At 25 percent from the centre the points are (0.5, 0.5), (0.5, 1), (1, 1) and (1, 0.5),
// making two triangles.
void ProgressBar::buildRadial() const {
    const float alpha = percentage_ / 100.0f;
    const float sweep = alpha * 2 * std::numbers::pi_v<float>;
    // Anticlockwise is the clockwise shape of the mirrored image, mirrored back.
    const Vec2 m = reverse_ ? Vec2(1 - midpoint_.x, midpoint_.y) : midpoint_;

    unsigned n = 0;
    points_[n++] = m;
    points_[n++] = {m.x, 1};
    const Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};  // clockwise from the top right
    for (const Vec2& c : corners) {
        const Vec2 d = c - m;
        // A midpoint lying on a corner has no direction to it, and that corner adds no area.
        if (d.x == 0 && d.y == 0) continue;
        const float a = clockwiseAngle(d);
        // A corner straight above the midpoint is the start point itself.
        if (a > 0 && a < sweep) points_[n++] = c;
    }
    // Where the sweep's edge meets the border.
    const Vec2 dir(std::sin(sweep), std::cos(sweep));
    // The nearest border hit along dir wins. The 1e-6 limits drop components that are only
    // rounding noise: at 100 percent sin(sweep) is about 1.7e-7, and with the midpoint on the
    // right edge dividing by it would give t = 0 and pull the end onto the midpoint.
    float t = 1e30f;
    if (dir.x > 1e-6f) t = std::min(t, (1 - m.x) / dir.x);
    if (dir.x < -1e-6f) t = std::min(t, -m.x / dir.x);
    if (dir.y > 1e-6f) t = std::min(t, (1 - m.y) / dir.y);
    if (dir.y < -1e-6f) t = std::min(t, -m.y / dir.y);
    Vec2 end = m + dir * t;
    end = {clamp01(end.x), clamp01(end.y)};
    points_[n++] = end;

    if (reverse_) {
        for (unsigned i = 0; i < n; ++i) points_[i].x = 1 - points_[i].x;
    }
    pointCount_ = n;
    indexCount_ = 0;
    // n points give n - 2 triangles, so the full seven points use 15 indices, exactly kMaxIndices.
    for (unsigned i = 1; i + 1 < n; ++i) {
        indices_[indexCount_++] = 0;
        // Keep the triangles wound the same way for either direction.
        indices_[indexCount_++] = static_cast<uint16_t>(reverse_ ? i + 1 : i);
        indices_[indexCount_++] = static_cast<uint16_t>(reverse_ ? i : i + 1);
    }
}

void ProgressBar::draw(DrawList& out, const AffineTransform& toWorld, float alpha) {
    if (!sprite_ || !sprite_->getTexture()) return;
    rebuild();
    if (indexCount_ == 0) return;
    // The sprite's own draw is not called, so its opacity has to be multiplied in here. The cap at
    // 1 keeps the colour bytes below from overflowing.
    const float a = std::min(1.0f, alpha * (sprite_->getOpacity() / 255.0f));
    if (a <= 0) return;
    const Color3B c = sprite_->getColor();
    const Color4B color{static_cast<uint8_t>(c.r * a + 0.5f), static_cast<uint8_t>(c.g * a + 0.5f),
                        static_cast<uint8_t>(c.b * a + 0.5f), static_cast<uint8_t>(255 * a + 0.5f)};
    const Size s = getContentSize();
    // Flips change only the texture coordinates, so the bar still grows from the same side. With
    // flipX a point at x 0.25 samples u 0.75.
    const bool flipX = sprite_->isFlipX(), flipY = sprite_->isFlipY();
    Vertex verts[kMaxPoints];
    for (unsigned i = 0; i < pointCount_; ++i) {
        const Vec2 p = points_[i];
        const Vec2 w = toWorld.apply({p.x * s.width, p.y * s.height});
        // Texture v runs down from the top of the image.
        verts[i] = {w.x, w.y, flipX ? 1 - p.x : p.x, flipY ? p.y : 1 - p.y, color};
    }
    out.addTriangles(sprite_->getTexture(), sprite_->getBlendFunc(), verts, pointCount_, indices_, indexCount_);
}

// --- actions -----------------------------------------------------------------------------------

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* a = new ProgressTo();
    a->initWithDuration(duration);
    a->to_ = percent;
    a->autorelease();
    return a;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // On a node of another type bar_ is null and update does nothing.
    bar_ = dynamic_cast<ProgressBar*>(target);
    from_ = bar_ ? bar_->getPercentage() : 0;
}

void ProgressTo::update(float t) {
    // From 20 to 80, t = 0.25 sets 35. Targets outside 0..100 are clamped by setPercentage.
    if (bar_) bar_->setPercentage(from_ + (to_ - from_) * t);
}

// from_ is left out because startWithTarget reads it afresh from the bar.
ProgressTo* ProgressTo::clone() const { return create(getDuration(), to_); }

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    auto* a = new ProgressFromTo();
    a->initWithDuration(duration);
    a->from_ = fromPercent;
    a->to_ = toPercent;
    a->autorelease();
    return a;
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Unlike ProgressTo, from_ is kept, and the bar does not jump to it until the first update.
    bar_ = dynamic_cast<ProgressBar*>(target);
}

void ProgressFromTo::update(float t) {
    if (bar_) bar_->setPercentage(from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::clone() const { return create(getDuration(), from_, to_); }
ProgressFromTo* ProgressFromTo::reverse() const { return create(getDuration(), to_, from_); }

}  // namespace engine
