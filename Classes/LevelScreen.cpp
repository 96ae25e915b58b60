/*
 * Wraps the layer in a new scene, which is returned without it if create() gives null.
 */
#include "Classes/LevelScreen.h"

#include "engine/core/Create.h"

engine::Scene* LevelScreen::scene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

LevelScreen* LevelScreen::create() { return engine::createAndInit<LevelScreen>(); }
