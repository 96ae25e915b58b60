#pragma once
// Squash-and-stretch ("jelly") effects, started on the node at once.
#include "engine/core/Node.h"

class MyEffect {
public:
    // Five scale steps of `d` each, on the design scale; the second float is not used.
    static void ShakingJelly(engine::Node* sprite, float d, float unused = 0);
    // The same five steps on absolute scales around 1.0; the second float is not used.
    static void SimpleJelly(engine::Node* sprite, float d, float unused = 0);
    // Squash to 40 % height in `squash`, then spring back to the design scale in `settle`.
    static void SmartJelly(engine::Node* sprite, float settle, float squash);
    // After `delay`: squash, narrow, one hop on the spot, settle; each step `d` (the hop 2 d).
    static void BouncingJelly(engine::Node* sprite, float d, float delay);
};
