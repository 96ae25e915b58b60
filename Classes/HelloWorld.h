#pragma once
#include "engine/core/Scene.h"
#include "engine/nodes/Layer.h"

// The main menu. For now it only says that it is there; its screen comes with the front screens.
class HelloWorld : public engine::Layer {
public:
    static engine::Scene* scene();
    static HelloWorld* create();
    bool init() override;
    std::string typeName() const override { return "HelloWorld"; }
};
