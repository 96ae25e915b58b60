/*
 * Moves, scales, rotates and fades nodes over time, and combines actions in order, together, or
 * repeatedly. Factories store the arguments and return autoreleased objects; startWithTarget
 * captures the node's state where the action depends on it, and updates then work from that
 * capture. The combining actions work in seconds through updateTime: they drive a child to its
 * exact end, stop it, and only then start the next one or round. A child's call may stop the
 * parent, so target_ is tested again after such calls, and progress fields are changed before a
 * child is stopped.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionStep.h"
#include "engine/core/Node.h"

namespace engine {

namespace {
template <class T>
T* autoreleased(T* a) {
    a->autorelease();
    return a;
}

}  // namespace

// --- MoveBy / MoveTo -------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    a->kind_ = kProperty;
    a->updateKind_ = kUpdateMove;
    return autoreleased(a);
}
// The end point is computed here rather than in create, so each start adds the delta to where the
// node is now. Repeated three times from x = 5, a delta of 10 ends at 35.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    end_ = start_ + delta_;
}
void MoveBy::update(float t) { apply(t); }
MoveBy* MoveBy::clone() const { return create(getDuration(), delta_); }
MoveBy* MoveBy::reverse() const { return create(getDuration(), -delta_); }

MoveTo* MoveTo::create(float duration, Vec2 position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration);
    a->position_ = position;
    a->kind_ = kProperty;
    a->updateKind_ = kUpdateMove;
    return autoreleased(a);
}
// Calls the ActionInterval version, not MoveBy's, which would derive end_ from the delta. Here the
// end is fixed and the delta follows from it: from x = 10 to x = 4 gives -6.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    end_ = position_;
    delta_ = end_ - start_;
}
MoveTo* MoveTo::clone() const { return create(getDuration(), position_); }

// --- ScaleTo / ScaleBy -----------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->sx_ = sx;
    a->sy_ = sy;
    a->kind_ = kProperty;
    a->updateKind_ = kUpdateScale;
    return autoreleased(a);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    endX_ = sx_;
    endY_ = sy_;
}
void ScaleTo::update(float t) { apply(t); }
ScaleTo* ScaleTo::clone() const { return create(getDuration(), sx_, sy_); }

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    auto* a = new ScaleBy();
    a->initWithDuration(duration);
    a->sx_ = sx;
    a->sy_ = sy;
    a->kind_ = kProperty;
    a->updateKind_ = kUpdateScale;
    return autoreleased(a);
}
// sx_ and sy_ are factors here, while in ScaleTo they are the end scales. A node at scale 2 with
// factor 1.5 ends at 3; the inherited update needs only the start and end fields.
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    endX_ = startX_ * sx_;
    endY_ = startY_ * sy_;
}
ScaleBy* ScaleBy::clone() const { return create(getDuration(), sx_, sy_); }
// The inverse of a factor is its reciprocal, so 2 becomes 0.5. A factor of 0 has none, and mapping
// it to 0 avoids a division by zero.
ScaleBy* ScaleBy::reverse() const {
    return create(getDuration(), sx_ != 0 ? 1 / sx_ : 0, sy_ != 0 ? 1 / sy_ : 0);
}

// --- RotateTo / RotateBy ---------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float angle) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->angle_ = angle;
    a->kind_ = kProperty;
    a->updateKind_ = kUpdateRotate;
    return autoreleased(a);
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    end_ = angle_;
}
void RotateTo::update(float t) { apply(t); }
RotateTo* RotateTo::clone() const { return create(getDuration(), angle_); }

RotateBy* RotateBy::create(float duration, float delta) {
    auto* a = new RotateBy();
    a->initWithDuration(duration);
    a->angle_ = delta;
    a->kind_ = kProperty;
    a->updateKind_ = kUpdateRotate;
    return autoreleased(a);
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // angle_ holds a delta here, not a target angle. The sum is not wrapped: 350 plus 20 ends at
    // 370, which keeps the turn going forward.
    end_ = start_ + angle_;
}
RotateBy* RotateBy::clone() const { return create(getDuration(), angle_); }
RotateBy* RotateBy::reverse() const { return create(getDuration(), -angle_); }

// --- fades -----------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration);
    a->opacity_ = opacity;
    a->kind_ = kProperty;
    a->updateKind_ = kUpdateFade;
    return autoreleased(a);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
    to_ = opacity_;
}
void FadeTo::update(float t) { apply(t); }
FadeTo* FadeTo::clone() const { return create(getDuration(), opacity_); }

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initWithDuration(duration);
    a->opacity_ = 255;
    a->kind_ = kProperty;
    a->updateKind_ = kUpdateFade;
    return autoreleased(a);
}
// Skips FadeTo's version, which would read the node's current opacity into from_. FadeOut does the
// same with the two ends swapped.
void FadeIn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = 0;
    to_ = 255;
}
FadeIn* FadeIn::clone() const { return create(getDuration()); }
FadeTo* FadeIn::reverse() const { return FadeOut::create(getDuration()); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration);
    a->opacity_ = 0;
    a->kind_ = kProperty;
    a->updateKind_ = kUpdateFade;
    return autoreleased(a);
}
void FadeOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = 255;
    to_ = 0;
}
FadeOut* FadeOut::clone() const { return create(getDuration()); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(getDuration()); }

// --- jumps -----------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, Vec2 delta, float height, unsigned jumps) {
    auto* a = new JumpBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    a->height_ = height;
    a->jumps_ = jumps;
    a->kind_ = kProperty;
    return autoreleased(a);
}
void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void JumpBy::update(float t) {
    if (!target_) return;
    // The last tick sets the end point directly, so the result does not depend on the arc
    // arithmetic below.
    if (t == 1.0f) {
        target_->setPosition(start_ + delta_);
        return;
    }
    // Each hop is the parabola 4h * f * (1 - f) over its share f of the time.
    float hops = t * float(jumps_);
    // The fraction restarts at 0 for every hop. With 2 jumps of height 50, t = 0.25 gives f = 0.5
    // and a lift of 50, the peak; t = 0.5 gives f = 0, back on the straight line. With 0 jumps f
    // stays 0 and the move is straight.
    float f = hops - std::floor(hops);
    float y = height_ * 4 * f * (1 - f) + delta_.y * t;
    target_->setPosition(start_.x + delta_.x * t, start_.y + y);
}
JumpBy* JumpBy::clone() const { return create(getDuration(), delta_, height_, jumps_); }
// Only the delta is negated; the height keeps its sign, so the hops still rise the same way on the
// way back.
JumpBy* JumpBy::reverse() const { return create(getDuration(), -delta_, height_, jumps_); }

JumpTo* JumpTo::create(float duration, Vec2 position, float height, unsigned jumps) {
    auto* a = new JumpTo();
    a->initWithDuration(duration);
    a->position_ = position;
    a->height_ = height;
    a->jumps_ = jumps;
    a->kind_ = kProperty;
    return autoreleased(a);
}
// JumpBy's start must run first because it records start_, from which the delta is then computed.
// The inherited update does the rest.
void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = position_ - start_;
}
JumpTo* JumpTo::clone() const { return create(getDuration(), position_, height_, jumps_); }

// --- cardinal spline -------------------------------------------------------------------------

CardinalSplineTo* CardinalSplineTo::create(float duration, std::vector<Vec2> points, float tension) {
    // pointAt reads the first and last points and relies on there being at least one, so an empty
    // list is refused before anything is allocated.
    if (points.empty()) return nullptr;
    auto* a = new CardinalSplineTo();
    a->initWithDuration(duration);
    a->points_ = std::move(points);
    a->tension_ = tension;
    a->kind_ = kProperty;
    return autoreleased(a);
}

Vec2 CardinalSplineTo::pointAt(float t) const {
    const std::size_t n = points_.size();
    // The single-point case must leave here, since n - 2 below is unsigned and would wrap around.
    // Progress outside 0 to 1 is pinned to the end points, so an easing that overshoots does not
    // carry the node past the curve.
    if (n == 1 || t <= 0) return points_.front();
    if (t >= 1) return points_.back();
    // Segment p runs from point p to point p + 1; neighbours are clamped at the ends.
    float segments = float(n - 1);
    // The min keeps p + 1 a valid index even if t * segments rounds up to n - 1. With 4 points, t
    // = 0.5 gives 1.5, so p = 1 and lt = 0.5: halfway between points 1 and 2.
    std::size_t p = std::min(n - 2, std::size_t(t * segments));
    float lt = t * segments - float(p);
    // The index is signed because the first segment asks for point -1. As an unsigned value that
    // would wrap and clamp to the last point instead of the first.
    auto at = [&](std::ptrdiff_t i) {
        return points_[std::size_t(std::clamp<std::ptrdiff_t>(i, 0, std::ptrdiff_t(n) - 1))];
    };
    Vec2 p0 = at(std::ptrdiff_t(p) - 1), p1 = at(std::ptrdiff_t(p)), p2 = at(std::ptrdiff_t(p) + 1),
         p3 = at(std::ptrdiff_t(p) + 2);
    // Hermite basis with tangents s * (p[i+1] - p[i-1]), s = (1 - tension) / 2.
    float s = (1 - tension_) / 2;
    float t2 = lt * lt, t3 = t2 * lt;
    // The four weights add up to 1 for any tension. At lt = 0 only b2 is 1 and at lt = 1 only b3
    // is, so the curve passes through every point and segments join without a gap. With tension 0
    // and lt = 0.5 they are -0.0625, 0.5625, 0.5625 and -0.0625.
    float b1 = s * (-t3 + 2 * t2 - lt);
    float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    float b3 = s * (t3 - 2 * t2 + lt) + (-2 * t3 + 3 * t2);
    float b4 = s * (t3 - t2);
    return {p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4};
}

// The node's own position is never read, so a node that is elsewhere jumps onto the curve at the
// first update.
void CardinalSplineTo::update(float t) {
    if (target_) target_->setPosition(pointAt(t));
}
CardinalSplineTo* CardinalSplineTo::clone() const { return create(getDuration(), points_, tension_); }
// The points are absolute, so listing them backwards retraces the same path from its last point to
// its first.
CardinalSplineTo* CardinalSplineTo::reverse() const {
    std::vector<Vec2> r(points_.rbegin(), points_.rend());
    return create(getDuration(), std::move(r), tension_);
}

// --- DelayTime -------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->initWithDuration(duration);
    a->kind_ = kProperty;
    a->updateKind_ = kUpdateNone;
    return autoreleased(a);
}
DelayTime* DelayTime::clone() const { return create(getDuration()); }

// --- Sequence --------------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    double end = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        double d = a->durationSeconds();
        // Each part is stored with the sum of the durations before it. Durations 1, 0 and 2 give
        // starts 0, 1 and 1 and a total of 3. The values are taken once, so a part's duration must
        // not change afterwards.
        s->parts_.push_back({RefPtr<FiniteTimeAction>(a), end, d});
        end += d;
    }
    s->duration_ = end;
    s->kind_ = kSequence;
    return autoreleased(s);
}

// Moves the cached fields to another part without starting it. An index past the end leaves cur_
// null, which marks the sequence as finished: updateTime's loop ends and stop has no part to stop.
void Sequence::enterPart(std::size_t index) {
    current_ = index;
    currentStarted_ = false;
    if (index < parts_.size()) {
        cur_ = parts_[index].action.get();
        curStart_ = parts_[index].start;
        curDuration_ = parts_[index].duration;
    } else {
        cur_ = nullptr;
    }
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    enterPart(0);
    if (cur_) {
        // Set before the call, so that if the part's start leads to stop on this sequence, the
        // part is seen as started and is stopped too.
        currentStarted_ = true;
        cur_->startWithTarget(target);
    }
}

// Takes time since the sequence started and carries the surplus over part boundaries. With parts
// of 1 and 2 seconds, time 1.5 ends the first at its own 1 second, then starts the second and
// updates it at 0.5. Once the total is reached, over forces all remaining parts to their ends, so
// rounding in the stored starts cannot leave the last one short.
void Sequence::updateTime(double time) {
    const bool over = timeReached(time, duration_);
    while (cur_) {
        FiniteTimeAction* a = cur_;
        if (!currentStarted_) {
            currentStarted_ = true;
            a->startWithTarget(target_);
            if (!target_) return;
        }
        double local = time - curStart_;
        if (!over && !timeReached(local, curDuration_)) {
            updatePart(a, local);
            return;
        }
        updatePart(a, curDuration_);  // lands exactly on its end state; the rest goes to the next part
        if (!target_) return;          // stopped from inside (a call-back cleaned the node up)
        // Moves on before stopping the finished part, so a stop of the sequence made from within
        // a->stop() does not stop that part a second time. The local pointer a is needed because
        // cur_ has changed by then.
        enterPart(current_ + 1);
        a->stop();
        if (!target_) return;
    }
}

// Progress above 1, as an overshooting easing can give, is cut to the full duration.
void Sequence::update(float t) { updateTime(t >= 1.0f ? duration_ : double(t) * duration_); }

void Sequence::stop() {
    if (cur_ && currentStarted_) {
        FiniteTimeAction* a = cur_;
        // Marks the sequence finished before the child is told to stop, so a nested stop finds
        // nothing running. Parts not yet reached were never started and get no stop.
        enterPart(parts_.size());
        a->stop();
    }
    ActionInterval::stop();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> parts;
    for (auto& p : parts_) parts.push_back(p.action->clone());
    // create skips null parts, so without this test a part that cannot be cloned would silently
    // vanish and shorten the copy.
    if (std::find(parts.begin(), parts.end(), nullptr) != parts.end()) return nullptr;
    return create(parts);
}

// Both the order and each part are reversed. A single MoveTo or JumpTo among the parts makes the
// whole result null, since their reverse returns null.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) parts.push_back(it->action->reverse());
    if (std::find(parts.begin(), parts.end(), nullptr) != parts.end()) return nullptr;
    return create(parts);
}

// --- Spawn -----------------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    double longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        s->actions_.emplace_back(a);
        longest = std::max(longest, a->durationSeconds());
    }
    s->running_.assign(s->actions_.size(), 0);
    s->duration_ = longest;
    return autoreleased(s);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Clears flags left from an earlier run. Each flag is then set just before its part starts, so
    // a stop during that start reaches the parts begun so far and no others.
    std::fill(running_.begin(), running_.end(), 0);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        running_[i] = 1;
        actions_[i]->startWithTarget(target);
        if (!target_) return;
    }
}

// Every part gets the same time but is measured against its own duration. With parts of 1 and 3
// seconds, time 1.2 ends the first at exactly 1 and updates the second at 1.2; later ticks skip
// the first because its flag is cleared.
void Spawn::updateTime(double time) {
    const bool over = timeReached(time, duration_);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!running_[i]) continue;
        FiniteTimeAction* a = actions_[i].get();
        double d = a->durationSeconds();
        if (!over && !timeReached(time, d)) {
            updatePart(a, time);
            if (!target_) return;
            continue;
        }
        updatePart(a, d);
        if (!target_) return;
        running_[i] = 0;
        a->stop();
        if (!target_) return;
    }
}

void Spawn::update(float t) { updateTime(t >= 1.0f ? duration_ : double(t) * duration_); }

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!running_[i]) continue;
        // Cleared before the call so that a nested stop skips this part. Parts that ended by
        // themselves have no flag and are not stopped again.
        running_[i] = 0;
        actions_[i]->stop();
    }
    ActionInterval::stop();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> parts;
    for (auto& a : actions_) parts.push_back(a->clone());
    if (std::find(parts.begin(), parts.end(), nullptr) != parts.end()) return nullptr;
    return create(parts);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    // The order is kept, since all parts start together. A part shorter than the others also runs
    // at the beginning of the reversed spawn, not at its end.
    for (auto& a : actions_) parts.push_back(a->reverse());
    if (std::find(parts.begin(), parts.end(), nullptr) != parts.end()) return nullptr;
    return create(parts);
}

// --- Repeat ----------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* r = new Repeat();
    r->inner_ = action;
    r->times_ = times;
    r->duration_ = action->durationSeconds() * double(times);
    return autoreleased(r);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    // With a count of 0 the inner action is never started, and so stop leaves it alone.
    innerRunning_ = times_ > 0;
    if (innerRunning_) inner_->startWithTarget(target);
}

// Works out the time within the current round from the count of finished rounds. With rounds of
// 0.5 seconds and time 1.2, two rounds are done and the third is at 0.2. Multiplying instead of
// subtracting round by round keeps rounding errors from piling up. Each new round starts the inner
// action afresh, which makes it read the node's state again.
void Repeat::updateTime(double time) {
    const double d = inner_->durationSeconds();
    const bool over = timeReached(time, duration_);
    while (done_ < times_) {
        if (!innerRunning_) {
            innerRunning_ = true;
            inner_->startWithTarget(target_);
            if (!target_) return;
        }
        double local = time - double(done_) * d;
        if (!over && !timeReached(local, d)) {
            updatePart(inner_.get(), local);
            return;
        }
        updatePart(inner_.get(), d);
        if (!target_) return;
        // The round is counted and marked as not running before the inner stop, so a nested stop
        // does not stop the inner action twice.
        ++done_;
        innerRunning_ = false;
        inner_->stop();
        if (!target_) return;
    }
}

void Repeat::update(float t) { updateTime(t >= 1.0f ? duration_ : double(t) * duration_); }

void Repeat::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        // Uses up the remaining rounds, so the loop in updateTime has none left to start.
        done_ = times_;
        inner_->stop();
    }
    ActionInterval::stop();
}

Repeat* Repeat::clone() const {
    FiniteTimeAction* c = inner_->clone();
    return c ? create(c, times_) : nullptr;
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

// --- RepeatForever ---------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* r = new RepeatForever();
    r->inner_ = action;
    // Read once here and used for every round, so the inner action's duration must not change
    // afterwards.
    r->innerDuration_ = action->durationSeconds();
    r->kind_ = kRepeatForever;
    return autoreleased(r);
}

void RepeatForever::step(double dt) { advance(dt); }

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    rounds_ = 0;
    innerRunning_ = true;
    inner_->startWithTarget(target);
}

// One long tick can finish several rounds. With rounds of 0.5 seconds, one already done and time
// 1.2, local is 0.7: that round is driven to its end, the next one starts and is updated at 0.2.
// The loop leaves once the current round is not yet over.
void RepeatForever::updateTime(double time) {
    elapsed_ = time;
    const double d = innerDuration_;
    for (;;) {
        if (!innerRunning_) {
            innerRunning_ = true;
            inner_->startWithTarget(target_);
            if (!target_) return;
        }
        double local = time - rounds_ * d;
        if (!timeReached(local, d)) {
            updatePart(inner_.get(), local);
            return;
        }
        updatePart(inner_.get(), d);
        if (!target_) return;
        rounds_ += 1;
        innerRunning_ = false;
        inner_->stop();
        if (!target_) return;
        // innerRunning_ is false at this point, so the next tick starts the inner action again at
        // the top of the loop.
        if (d <= 0) return;  // a zero-length part: once per tick, not endlessly
    }
}

void RepeatForever::stop() {
    // Between rounds of zero length the inner action is already stopped, so it is not stopped
    // again.
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

RepeatForever* RepeatForever::clone() const {
    ActionInterval* c = inner_->clone();
    return c ? create(c) : nullptr;
}

// Plays the reversed inner action forever; null if the inner action has no reverse.
RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

}  // namespace engine
