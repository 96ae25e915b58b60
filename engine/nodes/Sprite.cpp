/*
 * Loads or takes a texture, sizes the node to it and emits one quad per draw. The create functions
 * all end up in init, and the two that take an image then pass it to setTexture, which keeps
 * texture and content size in step. A sprite without a texture is valid and adds nothing to the
 * draw list.
 */
#include "engine/nodes/Sprite.h"

#include "engine/render/DrawList.h"
#include "engine/storage/TextureCache.h"

namespace engine {

Sprite* Sprite::create() {
    auto* s = new Sprite();
    if (!s->init()) {
        // The object has not been handed to autorelease yet, so it is deleted directly.
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    if (!s->initWithFile(file)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    auto* s = new Sprite();
    if (!s->initWithTexture(texture)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!init()) return false;
    setTexture(texture);
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    return initWithTexture(TextureCache::instance().addImage(file));
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    setContentSize(texture ? texture->contentSize() : Size());
}

void Sprite::setTexture(const std::string& file) { setTexture(TextureCache::instance().addImage(file)); }

void Sprite::draw(DrawList& out, const AffineTransform& m, float alpha) {
    if (!texture_ || alpha <= 0) return;
    const float w = getContentSize().width, h = getContentSize().height;
    const Color3B c = getColor();
    // Capped at 1 so the premultiplied bytes stay within 255. Adding 0.5 rounds to nearest: alpha
    // 0.5 turns 255 into 128.
    const float a = alpha > 1 ? 1.0f : alpha;
    const Color4B color{uint8_t(c.r * a + 0.5f), uint8_t(c.g * a + 0.5f), uint8_t(c.b * a + 0.5f),
                        uint8_t(255 * a + 0.5f)};
    // Texture v runs down from the top of the image; the quad's y runs up.
    const float u0 = flipX_ ? 1.0f : 0.0f, u1 = 1.0f - u0;
    const float vBottom = flipY_ ? 0.0f : 1.0f, vTop = 1.0f - vBottom;
    // The quad's bottom and left edges after the transform. An affine map keeps parallelograms, so
    // adding these to the origin gives all four corners without transforming each one.
    const float wx = m.a * w, wy = m.b * w, hx = m.c * h, hy = m.d * h;
    const Vertex quad[4] = {
        {m.tx, m.ty, u0, vBottom, color},
        {m.tx + wx, m.ty + wy, u1, vBottom, color},
        {m.tx + hx, m.ty + hy, u0, vTop, color},
        {m.tx + wx + hx, m.ty + wy + hy, u1, vTop, color},
    };
    out.addQuad(texture_.get(), blend_, quad);
}

}  // namespace engine
