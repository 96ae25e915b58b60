#pragma once
// Actions that happen at once. Timing rule: an instant action runs on the first tick after it is
// started when run alone; inside a sequence it runs in the tick the sequence reaches it, right
// after the part before it ends, and several instants in a row run in order within that tick.
#include <functional>

#include "engine/actions/Action.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;  // Hide
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;  // Show
};

// Puts the node at a position.
class Place : public ActionInstant {
public:
    static Place* create(Vec2 position);
    void update(float t) override;
    Place* clone() const override;

private:
    Vec2 position_;
};

// Calls a function. The function may stop this action, run other actions or remove (and clean
// up) the node it runs on.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    void update(float t) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override { return clone(); }

private:
    std::function<void()> fn_;
};

}  // namespace engine
