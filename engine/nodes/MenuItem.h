#pragma once
// A tappable entry of a Menu: enabled flag, selected look, and the tap callback.
#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = {});
    bool initWithCallback(Callback callback);

    // Runs the callback with this item as sender, when enabled.
    virtual void activate();
    // The finger is on the item / left it.
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    // The touchable area: the bounding box in the parent's (the menu's) space.
    Rect rect() const { return getBoundingBox(); }

    std::string typeName() const override { return "MenuItem"; }

protected:
    MenuItem();
    ~MenuItem() override = default;

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace engine
