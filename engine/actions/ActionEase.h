#pragma once
// Easings: wrap an interval action and bend its progress. Each runs for exactly its inner
// action's duration (same timing rule); every curve maps 0 to 0 and 1 to 1. Stopping an easing
// stops its inner action.
#include "engine/actions/ActionInterval.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }
    // The curve: progress in, eased progress out.
    virtual float ease(float t) const = 0;

protected:
    bool initWithAction(ActionInterval* action);
    RefPtr<ActionInterval> inner_;
};

#define BL_DECLARE_EASE(Name)                                    \
    class Name : public ActionEase {                             \
    public:                                                      \
        static Name* create(ActionInterval* action);             \
        float ease(float t) const override;                      \
        Name* clone() const override;                            \
        ActionEase* reverse() const override;                    \
    };

// Back: overshoots by about 10 % before (in) or after (out) the motion.
BL_DECLARE_EASE(EaseBackIn)
BL_DECLARE_EASE(EaseBackOut)
BL_DECLARE_EASE(EaseBackInOut)
// Bounce: lands like a dropped ball.
BL_DECLARE_EASE(EaseBounceIn)
BL_DECLARE_EASE(EaseBounceOut)
BL_DECLARE_EASE(EaseBounceInOut)
// Sine: a quarter sine wave.
BL_DECLARE_EASE(EaseSineIn)
BL_DECLARE_EASE(EaseSineOut)
BL_DECLARE_EASE(EaseSineInOut)
#undef BL_DECLARE_EASE

// Elastic. The base wrapper applies no curve at all (progress passes through unchanged); the In,
// Out and InOut kinds spring with the given period.
class EaseElastic : public ActionEase {
public:
    static EaseElastic* create(ActionInterval* action, float period = 0.3f);
    float ease(float t) const override { return t; }
    float getPeriod() const { return period_; }
    EaseElastic* clone() const override;
    ActionEase* reverse() const override;

protected:
    float period_ = 0.3f;
};

#define BL_DECLARE_ELASTIC(Name, defaultPeriod)                                   \
    class Name : public EaseElastic {                                             \
    public:                                                                       \
        static Name* create(ActionInterval* action, float period = defaultPeriod); \
        float ease(float t) const override;                                       \
        Name* clone() const override;                                             \
        ActionEase* reverse() const override;                                     \
    };
BL_DECLARE_ELASTIC(EaseElasticIn, 0.3f)
BL_DECLARE_ELASTIC(EaseElasticOut, 0.3f)
BL_DECLARE_ELASTIC(EaseElasticInOut, 0.45f)
#undef BL_DECLARE_ELASTIC

// Power curves: t^rate (in), t^(1/rate) (out), and the two halves joined (in-out).
#define BL_DECLARE_RATE(Name)                                        \
    class Name : public ActionEase {                                 \
    public:                                                          \
        static Name* create(ActionInterval* action, float rate);     \
        float ease(float t) const override;                          \
        Name* clone() const override;                                \
        ActionEase* reverse() const override;                        \
                                                                     \
    private:                                                         \
        float rate_ = 1;                                             \
    };
BL_DECLARE_RATE(EaseIn)
BL_DECLARE_RATE(EaseOut)
BL_DECLARE_RATE(EaseInOut)
#undef BL_DECLARE_RATE

}  // namespace engine
