#pragma once
#include "engine/core/Scene.h"
#include "engine/nodes/Layer.h"

// The main menu. For now only its background, so the road from the splash can be seen; its
// buttons, title and animations come with the front screens.
class HelloWorld : public engine::Layer {
public:
    static engine::Scene* scene();
    static HelloWorld* create();
    bool init() override;
    std::string typeName() const override { return "HelloWorld"; }
};
