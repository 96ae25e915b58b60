#pragma once
// A layer filled with one colour: a single untextured quad over its content size.
#include <string>

#include "engine/nodes/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    // `color.a` is the layer's opacity. Window-sized unless a size is given.
    static LayerColor* create(Color4B color);
    static LayerColor* create(Color4B color, float width, float height);
    bool initWithColor(Color4B color, float width, float height);

    std::string typeName() const override { return "LayerColor"; }
    void draw(DrawList& out, const AffineTransform& toWorld, float alpha) override;

protected:
    LayerColor() = default;
    ~LayerColor() override = default;
};

}  // namespace engine
