#pragma once
#include "engine/core/Scene.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"

// The first scene: one full-screen picture for a second, then the main menu.
class SplashScreen : public engine::Layer {
public:
    static engine::Scene* scene();
    static SplashScreen* create();
    bool init() override;
    std::string typeName() const override { return "SplashScreen"; }

    void RunMyScene(float dt);

private:
    engine::Sprite* splash_ = nullptr;
};
