#pragma once
// The board that tells the child what the experiment is about (instruction mode, opened from the
// level selection) and what it showed (conclusion mode, opened by the experiment's photo).
#include <string>

#include "engine/core/Scene.h"
#include "engine/nodes/Layer.h"

class ConclusionPopup : public engine::Layer {
public:
    static engine::Scene* scene();
    static ConclusionPopup* create();
    bool init() override;
    std::string typeName() const override { return "ConclusionPopup"; }

    void OpenInstruction(int n);
    void OpenConclusion(int n);
};
