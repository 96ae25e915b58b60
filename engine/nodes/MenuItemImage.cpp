#include "engine/nodes/MenuItemImage.h"

#include "engine/render/DrawList.h"
#include "engine/storage/TextureCache.h"

namespace engine {

namespace {

// A button's images are decoded when first drawn: the pressed and disabled images show only
// then, and many buttons wait hidden (dimmers at opacity 0, popups off screen) until opened.
RefPtr<Texture> load(const std::string& file) {
    if (file.empty()) return nullptr;
    return RefPtr<Texture>(TextureCache::instance().addImage(file, TextureCache::Decode::WhenDrawn));
}

}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    auto* item = new MenuItemImage();
    if (!item->initWithImages(normal, selected, disabled, std::move(callback))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Callback callback) {
    return create(normal, selected, std::string(), std::move(callback));
}

bool MenuItemImage::initWithImages(const std::string& normal, const std::string& selected,
                                   const std::string& disabled, Callback callback) {
    if (!initWithCallback(std::move(callback))) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemImage::setNormalImage(const std::string& file) {
    normalName_ = file;
    normal_ = load(file);
    setContentSize(normal_ ? normal_->contentSize() : Size());
}

void MenuItemImage::setSelectedImage(const std::string& file) {
    selectedName_ = file;
    selected_ = load(file);
}

void MenuItemImage::setDisabledImage(const std::string& file) {
    disabledName_ = file;
    disabled_ = load(file);
}

const Texture* MenuItemImage::displayedTexture() const {
    if (!isEnabled()) return disabled_ ? disabled_.get() : normal_.get();
    if (isSelected() && selected_) return selected_.get();
    return normal_.get();
}

void MenuItemImage::draw(DrawList& out, const AffineTransform& toWorld, float alpha) {
    const Texture* texture = displayedTexture();
    // Fully transparent (a dimmer waiting for its popup): premultiplied, it would add nothing.
    if (!texture || alpha <= 0) return;
    const Size s = getContentSize();
    // Half brightness for a disabled item that has no image of its own.
    const float shade = (!isEnabled() && !disabled_) ? 0.5f : 1.0f;
    const Color3B c = getColor();
    const float k = shade * alpha;
    const Color4B color{static_cast<uint8_t>(c.r * k + 0.5f), static_cast<uint8_t>(c.g * k + 0.5f),
                        static_cast<uint8_t>(c.b * k + 0.5f), static_cast<uint8_t>(255 * alpha + 0.5f)};
    const Vec2 p0 = toWorld.apply({0, 0}), p1 = toWorld.apply({s.width, 0});
    const Vec2 p2 = toWorld.apply({0, s.height}), p3 = toWorld.apply({s.width, s.height});
    const Vertex quad[4] = {{p0.x, p0.y, 0, 1, color}, {p1.x, p1.y, 1, 1, color},
                            {p2.x, p2.y, 0, 0, color}, {p3.x, p3.y, 1, 0, color}};
    out.addQuad(texture, BlendFunc::premultiplied(), quad);
}

}  // namespace engine
