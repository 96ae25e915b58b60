#pragma once
// The base of every screen: window-sized, and the node that receives touches and the back key.
// Its position names its bottom-left corner; it scales and turns about its centre.
//
// Touches: setTouchEnabled(true) registers with the touch dispatcher while the layer is in a
// running scene (at once if it is running, else when it enters) and unregisters when it leaves.
// In the default mode the layer gets the multi-touch handlers touchesBegan/Moved/Ended/
// Cancelled with the touches nobody swallowed; in OneByOne mode it is a targeted handler
// (onTouchBegan claims, then onTouchMoved/Ended/Cancelled) with the priority and swallowing set
// here. A subclass may override registerWithTouchDispatcher() to register its own way.
//
// Back key: setKeypadEnabled(true) delivers keyBackClicked() while the layer is running.
#include <string>

#include "engine/core/Node.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate, public KeypadDelegate {
public:
    enum class TouchMode { AllAtOnce, OneByOne };

    static Layer* create();
    // Content size = the window size.
    bool init() override;

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return touchMode_; }
    // Targeted mode only; lower is served first.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    // Called when touches are enabled on a running layer; the default registers per the mode.
    virtual void registerWithTouchDispatcher();

    void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    void keyBackClicked() override {}

    // Targeted mode: claims nothing unless overridden.
    bool onTouchBegan(Touch* touch) override { return false; }

    void onEnter() override;
    void onExit() override;

    std::string typeName() const override { return "Layer"; }
    bool isLayer() const override { return true; }

protected:
    Layer() = default;
    ~Layer() override;

private:
    void unregisterTouches();
    void reregisterIfActive();

    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    bool swallowsTouches_ = true;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
};

}  // namespace engine
