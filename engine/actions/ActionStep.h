#pragma once
// The per-tick code of the engine's actions, inline for the few files that step them (the
// actions themselves and the manager): the usual tick of a repeated sequence of moves, turns
// and fades then runs as straight-line code, without a virtual call per level.
#include <algorithm>

#include "engine/actions/ActionInterval.h"
#include "engine/core/Node.h"

namespace engine {

namespace detail {
// Exact at both ends, so "To" actions land on their target value.
inline float lerp(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }
inline Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return t == 1.0f ? b : Vec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

// The updates of the property actions, shared with the manager's copies of them (FastTick).
inline void applyMove(Node* n, Vec2 from, Vec2 to, float t) { n->setPosition(lerp(from, to, t)); }
inline void applyScale(Node* n, float x0, float x1, float y0, float y1, float t) {
    n->setScale(lerp(x0, x1, t), lerp(y0, y1, t));
}
inline void applyRotate(Node* n, float from, float to, float t) { n->setRotation(lerp(from, to, t)); }
inline void applyFade(Node* n, float from, float to, float t) {
    float v = std::clamp(lerp(from, to, t), 0.0f, 255.0f);
    n->setOpacity(uint8_t(v + 0.5f));
}
}  // namespace detail

inline void MoveBy::apply(float t) {
    if (target_) detail::applyMove(target_, start_, end_, t);
}

inline void ScaleTo::apply(float t) {
    if (target_) detail::applyScale(target_, startX_, endX_, startY_, endY_, t);
}

inline void RotateTo::apply(float t) {
    if (target_) detail::applyRotate(target_, start_, end_, t);
}

inline void FadeTo::apply(float t) {
    if (target_) detail::applyFade(target_, from_, to_, t);
}

inline void FiniteTimeAction::updatePart(FiniteTimeAction* part, double time) {
    switch (part->kind_) {
    case kProperty: {
        const float t = part->progressAt(time);
        // The exact engine classes (updateKind_ is set by their create) run their own update.
        switch (part->updateKind_) {
        case kUpdateNone: break;
        case kUpdateMove: static_cast<MoveBy*>(part)->apply(t); break;
        case kUpdateScale: static_cast<ScaleTo*>(part)->apply(t); break;
        case kUpdateRotate: static_cast<RotateTo*>(part)->apply(t); break;
        case kUpdateFade: static_cast<FadeTo*>(part)->apply(t); break;
        default: part->update(t); break;
        }
        break;
    }
    case kPlain: part->update(part->progressAt(time)); break;
    case kSequence: {
        auto* seq = static_cast<Sequence*>(part);
        if (!seq->updateWithinPart(time)) seq->Sequence::updateTime(time);
        break;
    }
    default: part->updateTime(time); break;
    }
}

inline bool Sequence::updateWithinPart(double time) {
    if (!currentStarted_ || timeReached(time, duration_)) return false;  // started: cur_ is set
    double local = time - curStart_;
    if (timeReached(local, curDuration_)) return false;
    updatePart(cur_, local);
    return true;
}

inline void RepeatForever::advance(double dt) {
    elapsed_ += dt;
    // The usual tick, inside a round; updateTime does the same and also crosses rounds.
    double local = elapsed_ - rounds_ * innerDuration_;
    if (innerRunning_ && !timeReached(local, innerDuration_)) {
        updatePart(inner_.get(), local);
        return;
    }
    RepeatForever::updateTime(elapsed_);
}

}  // namespace engine
