#pragma once
// The shake that fills a balloon on a bottle of fizzing chemicals: the child grabs the bottle low
// down and shakes it sideways; each quick stroke to the left asks for one inflation stage 1.5 s
// later (at most one waits at a time), the balloon grows through its seven pictures and the
// eighth stage hands over to the experiment. Written once for every experiment that shakes.
//
// The experiment builds the bottle, the liquid, the balloon, the two arrows and the foam (the
// create helpers give the arrows and the foam their looks) in its own order, sets the pointers,
// calls open() when the balloon is on the bottle, and passes its touches on.
#include <functional>

#include "engine/core/Types.h"
#include "engine/nodes/Sprite.h"

namespace engine {
class Layer;
class Node;
class Touch;
}  // namespace engine

class ShakePhase {
public:
    static constexpr float kGrabBelowY = 520;             // design Y: only the bottle's lower part grabs
    static constexpr float kMinX = 185, kMaxX = 789;      // design X the bottle is held between
    static constexpr float kStroke = 18;                  // window points leftwards between two moves
    static constexpr float kStageDelay = 1.5f;            // a counted stroke's stage comes this much later
    static constexpr int kStages = 8;                     // the eighth ends the shake
    static constexpr const char* kStageKey = "Baloon_Animation";

    // The shake arrows at their places on the bench, hidden, pulsing: the left one (frames
    // "Left1.png", "Left0.png") grows first, the right one ("Right0.png", "Right1.png") second.
    static engine::Sprite* createLeftArrow();
    static engine::Sprite* createRightArrow();
    // The foam inside `bottle` (added as its child), invisible, bubbling.
    static engine::Sprite* createFoam(engine::Sprite* bottle);

    // The layer whose timer runs the stages, and what the shake moves and shows.
    engine::Layer* owner = nullptr;
    engine::Node* bottle = nullptr;
    engine::Node* liquid = nullptr;
    engine::Sprite* balloon = nullptr;
    engine::Sprite* leftArrow = nullptr;
    engine::Sprite* rightArrow = nullptr;
    engine::Sprite* foam = nullptr;
    // The eighth stage, after the grab and the shake were closed: the experiment's own ending.
    std::function<void()> onFull;

    // The shake may start (the balloon is on the bottle).
    void open() { enabled = true; }
    // A touch-down at `touch` (window points): grabs the bottle if it lands on its lower part.
    void touchBegan(engine::Vec2 touch);
    // A move of `touch` while grabbed: the bottle, liquid and balloon follow sideways; a quick
    // stroke to the left asks for the next stage.
    void touchMoved(const engine::Touch& touch);
    void touchEnded() { grabbed = false; }
    // One inflation stage.
    void Baloon_Animation();

    bool enabled = false;       // the shake phase is open
    bool grabbed = false;       // the finger holds the bottle
    bool stagePending = false;  // a stage is scheduled and has not run yet
    int stage = 0;              // stages run so far, 0 to 8
};
