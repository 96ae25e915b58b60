#pragma once
// Actions that take time. Every one follows the timing rule of Action.h: it counts time from the
// tick after it started and reaches its end state exactly on the tick whose accumulated time
// reaches its duration. A zero duration ends on its first tick. The "To" actions go to an
// absolute value from wherever the node is when they start; the "By" actions add to it.
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

// Linear move. MoveBy: from the start position by `delta`; MoveTo: to `position`.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    friend class FiniteTimeAction;
    friend class ActionManager;
    inline void apply(float t);  // update(t); inline in ActionStep.h
    Vec2 delta_, start_, end_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }

private:
    Vec2 position_;
};

// Scale x and y. ScaleTo: to absolute scales; ScaleBy: multiplies the start scales.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    friend class FiniteTimeAction;
    friend class ActionManager;
    inline void apply(float t);
    float sx_ = 1, sy_ = 1;  // the arguments
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
};

// Rotation in degrees, clockwise. RotateTo turns linearly from the current angle to exactly the
// given one, without folding either into one turn or taking the shorter way round: from 0,
// RotateTo 720 makes two full clockwise turns and ends at 720; from 720, RotateTo -720 makes four
// turns back. RotateBy adds `delta` to the start angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

protected:
    friend class FiniteTimeAction;
    friend class ActionManager;
    inline void apply(float t);
    float angle_ = 0, start_ = 0, end_ = 0;
};

class RotateBy : public RotateTo {
public:
    static RotateBy* create(float duration, float delta);
    void startWithTarget(Node* target) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
};

// Opacity. FadeTo: from the current opacity to `opacity`. FadeIn always runs 0 -> 255 and FadeOut
// 255 -> 0, whatever the opacity was, so a fade-in on a fully opaque node shows as a fade.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    friend class FiniteTimeAction;
    friend class ActionManager;
    inline void apply(float t);
    float from_ = 0, to_ = 0;
    uint8_t opacity_ = 0;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    void startWithTarget(Node* target) override;
    FadeIn* clone() const override;
    FadeTo* reverse() const override;  // FadeOut
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    void startWithTarget(Node* target) override;
    FadeOut* clone() const override;
    FadeTo* reverse() const override;  // FadeIn
};

// Parabolic hops: `jumps` arcs of `height` while moving by `delta` (JumpBy) or to `position`
// (JumpTo). Ends exactly on the end point.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, Vec2 delta, float height, unsigned jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    Vec2 delta_, start_;
    float height_ = 0;
    unsigned jumps_ = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, Vec2 position, float height, unsigned jumps);
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }

private:
    Vec2 position_;
};

// Moves along a cardinal spline through `points` (absolute positions), spending equal time on
// each segment. tension 0 is a Catmull-Rom curve; 1 gives straight segments.
class CardinalSplineTo : public ActionInterval {
public:
    static CardinalSplineTo* create(float duration, std::vector<Vec2> points, float tension);
    void update(float t) override;
    CardinalSplineTo* clone() const override;
    CardinalSplineTo* reverse() const override;
    // The curve itself, for t in [0, 1].
    Vec2 pointAt(float t) const;

private:
    std::vector<Vec2> points_;
    float tension_ = 0;
};

// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override { return clone(); }
};

namespace detail {
template <class... Ts>
std::vector<FiniteTimeAction*> actionList(Ts... actions) {
    static_assert(((std::is_convertible_v<Ts, FiniteTimeAction*>) && ...), "actions only");
    return {static_cast<FiniteTimeAction*>(actions)...};
}
}  // namespace detail

// Runs its parts one after the other; its duration is the sum of theirs. When a part ends
// inside a tick, the rest of that tick goes to the next part, so no time is lost or added at a
// boundary; instant parts run in the tick they are reached, in order. Stopping the sequence stops
// the part that is running. Null parts (a failed create, or a closing nullptr) are skipped.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... Ts>
    static Sequence* create(Ts... actions) {
        return create(detail::actionList(actions...));
    }
    static Sequence* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) { return create(a, b); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateTime(double time) override;
    Sequence* clone() const override;
    Sequence* reverse() const override;  // null unless every part has a reverse

private:
    struct Part {
        RefPtr<FiniteTimeAction> action;
        double start, duration;  // kept here so a tick touches one array, not every part
    };
    friend class FiniteTimeAction;
    friend class ActionManager;
    // The usual tick: inside the running part, no part ends or starts. False: updateTime's work.
    inline bool updateWithinPart(double time);  // ActionStep.h

    // The running part, copied out of parts_ so that a tick inside one part reads only this;
    // first, next to the base's fields, so that tick reads few cache lines.
    bool currentStarted_ = false;
    FiniteTimeAction* cur_ = nullptr;
    double curStart_ = 0, curDuration_ = 0;
    std::vector<Part> parts_;
    std::size_t current_ = 0;
    void enterPart(std::size_t index);
};

// Runs its parts together; its duration is the longest part's. Each part ends on its own tick.
// Stopping the spawn stops every part still running.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... Ts>
    static Spawn* create(Ts... actions) {
        return create(detail::actionList(actions...));
    }
    static Spawn* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) { return create(a, b); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateTime(double time) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<char> running_;
};

// Runs its part `times` times back to back (restarted each time, so By actions add up); duration
// = part x times. An unsigned count: -1 from a caller means 4294967295 times.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateTime(double time) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned done_ = 0;  // completed rounds
    bool innerRunning_ = false;
};

// Runs its part again and again until stopped; never done. A part of zero duration runs once
// per tick.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(double dt) override;
    void updateTime(double time) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    friend class ActionManager;
    inline void advance(double dt);  // step; ActionStep.h
    RefPtr<ActionInterval> inner_;
    double innerDuration_ = 0;
    double rounds_ = 0;  // completed rounds (exact as a double far beyond any real run)
    bool innerRunning_ = false;
};

}  // namespace engine
