/*
 * Reshapes the progress of another interval action, so that the same motion speeds up, overshoots,
 * bounces or swings without the inner action knowing. The wrapper takes over the inner action's
 * duration and does the timekeeping; each progress value passes through the class's ease curve and
 * goes on to the inner action's update. Starting and stopping are forwarded too, so both hold the
 * same target while running. The concrete classes differ mainly in their curve, so macros generate
 * their create, ease, clone and reverse, one macro per parameter list: none, a period or a rate.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
// Sets how far the Back curves swing past their ends. With this value EaseBackIn has its lowest
// point near x = 0.42, at about -0.1, so the motion first backs away by a tenth of its distance.
constexpr float kBack = 1.70158f;

// Four parabolas of the same steepness, each shifted to its own centre and raised so that
// neighbours meet at 1. As 7.5625 is 2.75 squared, the first reaches exactly 1 at t = 1/2.75.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        // Centres the second arc on its lowest point. At its edges t is 0.5/2.75 from the centre,
        // which gives 0.25 + 0.75 = 1, so it joins the arcs on both sides without a jump. Changing
        // a centre or an offset alone would break the join.
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    // The last arc dips to 0.984375 and is back at 1 when t = 1, as 0.125 squared is 0.015625.
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Every curve is pinned at its ends so that eased actions land exactly where they should.
template <class F>
float pinned(float t, F f) {
    // This also clamps progress from outside the range, such as an enclosing Back ease can pass
    // in. Without it the rate curves could raise a negative number to a fractional power and get
    // NaN.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return f(t);
}
}  // namespace

bool ActionEase::initWithAction(ActionInterval* action) {
    // A null inner action is refused here, which makes the create functions delete the new object
    // and return null. The other methods can therefore use inner_ without checking it.
    if (!action) return false;
    inner_ = action;
    // Copied once, in double precision, so the wrapper ends on the tick the inner action would
    // have ended on alone. A later change to the inner action's duration does not reach the
    // wrapper.
    duration_ = action->durationSeconds();
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action needs its target before the first update. Its own clock is not stepped from
    // here: the wrapper counts the time and hands over finished progress values.
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // The inner action is stopped while the wrapper still has its target; the base call then
    // clears that as well.
    inner_->stop();
    ActionInterval::stop();
}

// The eased value may lie outside 0 to 1: EaseBackIn turns 0.5 into about -0.088, so the inner
// action must be able to extrapolate.
void ActionEase::update(float t) { inner_->update(ease(t)); }

// The body is a single macro argument, so a comma in it must stand inside parentheses. clone and
// reverse build a new wrapper around a copied or reversed inner action and return null if the
// inner action has none. kPlain is set in create, so a subclass built another way keeps kOther.
#define BL_DEFINE_EASE(Name, Reverse, body)                                         \
    Name* Name::create(ActionInterval* action) {                                    \
        auto* e = new Name();                                                       \
        if (!e->initWithAction(action)) {                                           \
            delete e;                                                               \
            return nullptr;                                                         \
        }                                                                           \
        e->kind_ = kPlain;                                                          \
        e->autorelease();                                                           \
        return e;                                                                   \
    }                                                                               \
    float Name::ease(float t) const { return pinned(t, [&](float x) { body }); }    \
    Name* Name::clone() const {                                                     \
        ActionInterval* c = inner_->clone();                                        \
        return c ? create(c) : nullptr;                                             \
    }                                                                               \
    ActionEase* Name::reverse() const {                                             \
        ActionInterval* r = inner_->reverse();                                      \
        return r ? Reverse::create(r) : nullptr;                                    \
    }

// Reverse names the partner curve, here the same shape turned round: Out(x) equals 1 - In(1 - x).
// The InOut curves are their own partners.
BL_DEFINE_EASE(EaseBackIn, EaseBackOut, { return x * x * ((kBack + 1) * x - kBack); })
BL_DEFINE_EASE(EaseBackOut, EaseBackIn, {
    x -= 1;
    return x * x * ((kBack + 1) * x + kBack) + 1;
})
BL_DEFINE_EASE(EaseBackInOut, EaseBackInOut, {
    const float s = kBack * 1.525f;
    x *= 2;
    if (x < 1) return x * x * ((s + 1) * x - s) / 2;
    x -= 2;
    return x * x * ((s + 1) * x + s) / 2 + 1;
})
BL_DEFINE_EASE(EaseBounceIn, EaseBounceOut, { return 1 - bounceOut(1 - x); })
BL_DEFINE_EASE(EaseBounceOut, EaseBounceIn, { return bounceOut(x); })
BL_DEFINE_EASE(EaseBounceInOut, EaseBounceInOut, {
    if (x < 0.5f) return (1 - bounceOut(1 - 2 * x)) / 2;
    return bounceOut(2 * x - 1) / 2 + 0.5f;
})
BL_DEFINE_EASE(EaseSineIn, EaseSineOut, { return 1 - std::cos(x * kPi / 2); })
BL_DEFINE_EASE(EaseSineOut, EaseSineIn, { return std::sin(x * kPi / 2); })
BL_DEFINE_EASE(EaseSineInOut, EaseSineInOut, { return -(std::cos(kPi * x) - 1) / 2; })
#undef BL_DEFINE_EASE

EaseElastic* EaseElastic::create(ActionInterval* action, float period) {
    auto* e = new EaseElastic();
    if (!e->initWithAction(action)) {
        delete e;
        return nullptr;
    }
    e->period_ = period;
    // Tells the manager that the default updateTime applies and may be called directly.
    e->kind_ = kPlain;
    e->autorelease();
    return e;
}
EaseElastic* EaseElastic::clone() const {
    ActionInterval* c = inner_->clone();
    return c ? create(c, period_) : nullptr;
}
// Keeps the plain class and the period; the In and Out variants below swap to their partner
// instead.
ActionEase* EaseElastic::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r, period_) : nullptr;
}

// Bodies may use p, the length of one swing in progress units, and s, a quarter of it. That shift
// makes the sine -1 or 1 where the amplitude is full, so the curve meets its end value there. The
// period is a divisor and must not be 0.
#define BL_DEFINE_ELASTIC(Name, Reverse, body)                                      \
    Name* Name::create(ActionInterval* action, float period) {                      \
        auto* e = new Name();                                                       \
        if (!e->initWithAction(action)) {                                           \
            delete e;                                                               \
            return nullptr;                                                         \
        }                                                                           \
        e->period_ = period;                                                        \
        e->kind_ = kPlain;                                                          \
        e->autorelease();                                                           \
        return e;                                                                   \
    }                                                                               \
    float Name::ease(float t) const {                                               \
        const float p = period_;                                                    \
        const float s = p / 4;                                                      \
        return pinned(t, [&](float x) { body });                                    \
    }                                                                               \
    Name* Name::clone() const {                                                     \
        ActionInterval* c = inner_->clone();                                        \
        return c ? create(c, period_) : nullptr;                                    \
    }                                                                               \
    ActionEase* Name::reverse() const {                                             \
        ActionInterval* r = inner_->reverse();                                      \
        return r ? Reverse::create(r, period_) : nullptr;                           \
    }

// Moving x to the range -1 to 0 lets the swing grow from 2^-10, about 0.001, to 1. At the end the
// sine is sin(-pi/2) = -1, which gives exactly the wanted 1; the small remainder at the start is
// removed by pinned.
BL_DEFINE_ELASTIC(EaseElasticIn, EaseElasticOut, {
    x -= 1;
    return -std::pow(2.0f, 10 * x) * std::sin((x - s) * 2 * kPi / p);
})
BL_DEFINE_ELASTIC(EaseElasticOut, EaseElasticIn,
                  { return std::pow(2.0f, -10 * x) * std::sin((x - s) * 2 * kPi / p) + 1; })
BL_DEFINE_ELASTIC(EaseElasticInOut, EaseElasticInOut, {
    x = 2 * x - 1;
    if (x < 0) return -0.5f * std::pow(2.0f, 10 * x) * std::sin((x - s) * 2 * kPi / p);
    return std::pow(2.0f, -10 * x) * std::sin((x - s) * 2 * kPi / p) * 0.5f + 1;
})
#undef BL_DEFINE_ELASTIC

#define BL_DEFINE_RATE(Name, Reverse, body)                                         \
    Name* Name::create(ActionInterval* action, float rate) {                        \
        auto* e = new Name();                                                       \
        if (!e->initWithAction(action)) {                                           \
            delete e;                                                               \
            return nullptr;                                                         \
        }                                                                           \
        e->rate_ = rate;                                                            \
        e->kind_ = kPlain;                                                          \
        e->autorelease();                                                           \
        return e;                                                                   \
    }                                                                               \
    float Name::ease(float t) const {                                               \
        const float r = rate_;                                                      \
        return pinned(t, [&](float x) { body });                                    \
    }                                                                               \
    Name* Name::clone() const {                                                     \
        ActionInterval* c = inner_->clone();                                        \
        return c ? create(c, rate_) : nullptr;                                      \
    }                                                                               \
    ActionEase* Name::reverse() const {                                             \
        ActionInterval* rv = inner_->reverse();                                     \
        return rv ? Reverse::create(rv, rate_) : nullptr;                           \
    }

BL_DEFINE_RATE(EaseIn, EaseOut, { return std::pow(x, r); })
BL_DEFINE_RATE(EaseOut, EaseIn, { return std::pow(x, 1 / r); })
BL_DEFINE_RATE(EaseInOut, EaseInOut, {
    x *= 2;
    if (x < 1) return 0.5f * std::pow(x, r);
    return 1 - 0.5f * std::pow(2 - x, r);
})
#undef BL_DEFINE_RATE

}  // namespace engine
