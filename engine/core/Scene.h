#pragma once
// The root of a screen. Window-sized, anchored at its centre (so it scales and turns about the
// middle of the window) with its position naming the bottom-left corner.
#include <string>

#include "engine/core/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    std::string typeName() const override { return "Scene"; }
    // The class name of the first layer added to the scene (what the trace calls the scene); the
    // first child's when none says it is a layer; "Scene" when it is empty.
    std::string layerTypeName() const;

protected:
    Scene() = default;
};

// A new scene holding a new T (T::create()); the scene stays empty when T cannot be built.
template <class T>
Scene* sceneWith() {
    Scene* scene = Scene::create();
    if (auto* layer = T::create()) scene->addChild(layer);
    return scene;
}

}  // namespace engine
