#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

// One finger. Locations are GL coordinates (window points, origin bottom-left); the dispatcher
// converts from the host's view coordinates (origin top-left) when the touch arrives.
class Touch : public Ref {
public:
    static Touch* create(int id, Vec2 location) {
        auto* t = new Touch(id, location);
        t->autorelease();
        return t;
    }
    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    void moveTo(Vec2 location) { previous_ = location_; location_ = location; }
    // The location as the host reported it (view coordinates: origin top-left, pixels).
    Vec2 getLocationInView() const { return view_; }
    void setLocationInView(Vec2 view) { view_ = view; }

private:
    Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}
    int id_;
    Vec2 location_, previous_, start_;
    Vec2 view_;
};

}  // namespace engine
