#pragma once
#include "engine/core/Scene.h"
#include "engine/nodes/Layer.h"

// The level selection. For now only a named, empty screen, so that the ways back from an
// experiment lead somewhere; the carousel comes with the front screens.
class LevelScreen : public engine::Layer {
public:
    static engine::Scene* scene();
    static LevelScreen* create();
    std::string typeName() const override { return "LevelScreen"; }
};
