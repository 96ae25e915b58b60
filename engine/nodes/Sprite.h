#pragma once
// An image on screen: one textured quad the size of its texture (points = pixels), anchored at
// its centre. Its colour tints the image and its opacity fades it; both go into the vertex colour
// premultiplied, as the textures are.
#include <string>

#include "engine/core/Node.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite : public Node {
public:
    // A sprite without an image (draws nothing until given one).
    static Sprite* create();
    // The image through the texture cache: never null, a missing file shows the placeholder.
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture* texture);

    bool init() override;
    bool initWithTexture(Texture* texture);
    bool initWithFile(const std::string& file);

    // The content size follows the image.
    void setTexture(Texture* texture);
    void setTexture(const std::string& file);
    Texture* getTexture() const { return texture_.get(); }

    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(DrawList& out, const AffineTransform& toWorld, float alpha) override;
    std::string typeName() const override { return "Sprite"; }
    std::string imageName() const override { return texture_ ? texture_->name() : std::string(); }

protected:
    Sprite() = default;

private:
    RefPtr<Texture> texture_;
    BlendFunc blend_ = BlendFunc::premultiplied();
    bool flipX_ = false, flipY_ = false;
};

}  // namespace engine
