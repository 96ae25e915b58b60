/*
 * Applies one-shot effects to a node: visibility, position or a callback. The effect sits in
 * update, which ignores the progress value and does nothing without a target. Factories return
 * autoreleased objects, so a caller that keeps one must retain it.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/core/Node.h"

namespace engine {

namespace {
template <class T>
T* autoreleased(T* a) {
    a->autorelease();
    return a;
}
}  // namespace

Show* Show::create() {
    auto* a = new Show();
    a->kind_ = kPlain;
    return autoreleased(a);
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() {
    auto* a = new Hide();
    a->kind_ = kPlain;
    return autoreleased(a);
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }

Place* Place::create(Vec2 position) {
    auto* a = new Place();
    a->position_ = position;
    a->kind_ = kPlain;
    return autoreleased(a);
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}
Place* Place::clone() const { return create(position_); }

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    a->kind_ = kPlain;
    return autoreleased(a);
}
void CallFunc::update(float) {
    // An empty std::function would throw when called, hence the second test. The call comes last
    // because the function may stop this action or remove its node.
    if (target_ && fn_) fn_();
}
CallFunc* CallFunc::clone() const { return create(fn_); }

}  // namespace engine
