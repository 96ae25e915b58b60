/*
 * Draws a solid rectangle by sending one quad without a texture. Creation stores the colour and
 * opacity on the node, and draw() reads the current colour and size each time, so later changes
 * show on the next draw.
 */
#include "engine/nodes/LayerColor.h"

#include "engine/core/Director.h"
#include "engine/render/DrawList.h"

namespace engine {

LayerColor* LayerColor::create(Color4B color) {
    const Size win = Director::getInstance().getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::initWithColor(Color4B color, float width, float height) {
    if (!Layer::init()) return false;
    // Must follow Layer::init(), which sets the window size and would overwrite this one.
    setContentSize({width, height});
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(DrawList& out, const AffineTransform& toWorld, float alpha) {
    const Size s = getContentSize();
    if (alpha <= 0 || s.width <= 0 || s.height <= 0) return;
    const Color3B c = getColor();
    // Premultiplied, like every vertex colour.
    const Color4B color{static_cast<uint8_t>(c.r * alpha + 0.5f), static_cast<uint8_t>(c.g * alpha + 0.5f),
                        static_cast<uint8_t>(c.b * alpha + 0.5f), static_cast<uint8_t>(255 * alpha + 0.5f)};
    // Each corner is transformed separately, so rotation and skew carry through to the quad.
    const Vec2 p0 = toWorld.apply({0, 0}), p1 = toWorld.apply({s.width, 0});
    const Vec2 p2 = toWorld.apply({0, s.height}), p3 = toWorld.apply({s.width, s.height});
    const Vertex quad[4] = {{p0.x, p0.y, 0, 0, color}, {p1.x, p1.y, 0, 0, color},
                            {p2.x, p2.y, 0, 0, color}, {p3.x, p3.y, 0, 0, color}};
    out.addQuad(nullptr, BlendFunc::premultiplied(), quad);
}

}  // namespace engine
