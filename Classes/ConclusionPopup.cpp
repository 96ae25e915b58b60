/*
 * Puts the board on a fresh scene and then calls OpenInstruction(0) on it; if create() gives null,
 * the caller still gets the scene, without a board.
 */
#include "Classes/ConclusionPopup.h"

#include "engine/core/Create.h"

engine::Scene* ConclusionPopup::scene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = create()) {
        scene->addChild(layer);
        layer->OpenInstruction(0);
    }
    return scene;
}

ConclusionPopup* ConclusionPopup::create() { return engine::createAndInit<ConclusionPopup>(); }

bool ConclusionPopup::init() { return engine::Layer::init(); }

void ConclusionPopup::OpenInstruction(int) {}

void ConclusionPopup::OpenConclusion(int) {}
