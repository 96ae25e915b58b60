#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace engine {

Scene* Scene::create() {
    auto* s = new Scene();
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool Scene::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

std::string Scene::layerTypeName() const {
    const Node* firstLayer = nullptr;
    const Node* firstChild = nullptr;
    for (const Node* c : children_) {
        if (!firstChild || c->arrivalOrder() < firstChild->arrivalOrder()) firstChild = c;
        if (c->isLayer() && (!firstLayer || c->arrivalOrder() < firstLayer->arrivalOrder())) firstLayer = c;
    }
    // A node that does not say it is a layer still names the screen when it is all there is.
    const Node* named = firstLayer ? firstLayer : firstChild;
    return named ? named->typeName() : "Scene";
}

}  // namespace engine
