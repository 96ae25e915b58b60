#pragma once
// Ready-made entry, exit, pulse, shake and wobble effects: one call starts the action on the
// node (a sprite, a menu item or a whole menu alike).
#include "engine/core/Node.h"

// The twelve kinds. Any other value does nothing.
enum ActionEffects : int {
    EnterFromTop = 0,     // slide in from one window height above
    EnterFromBottom = 1,  // slide in from one window height below
    EnterFromLeft = 2,    // slide in from one window width to the left
    EnterFromRight = 3,   // slide in from one window width to the right, bouncing
    ExitToTop = 4,        // slide out one window height up
    ExitToBottom = 5,     // slide out one window height down
    ExitToLeft = 6,       // slide out one window width to the left
    ExitToRight = 7,      // slide out one window width to the right
    PressPulse = 8,       // shrink to 0.8 and come back
    SwellPulse = 9,       // grow to 1.1 and come back
    Shake = 10,           // a fixed 16-step jitter around the current position
    Wobble = 11,          // alternate horizontal and vertical stretch, then settle
};

class CCActionEffects {
public:
    // Starts effect `kind` on `node` from where it stands now: after `delay`, over `duration`
    // (Shake always takes 16 x 0.03 s; Wobble ignores the delay).
    static void CCEntryAction(engine::Node* node, float duration, float delay, ActionEffects kind);
    static void CCEntryAction(engine::Node* node, float duration, ActionEffects kind) {
        CCEntryAction(node, duration, 0, kind);
    }
    static void CCEntryAction(engine::Node* node, ActionEffects kind) { CCEntryAction(node, 0, 0, kind); }
};
