/*
 * Converts positions on the design canvas into window points, using the director's current window
 * size on each call, and fits pictures and controls to the window. The tall-phone cases depend on
 * isIphone5, so that flag has to be settled before a layout is built.
 */
#include "Classes/shell/DesignCanvas.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "Classes/shell/SharedState.h"
#include "Classes/shell/demoClass.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/trace/Log.h"

namespace DesignCanvas {

float sx() { return engine::Director::getInstance().getWinSize().width * std::ldexp(1.0f, -10); }
float sy() { return engine::Director::getInstance().getWinSize().height / kHeight; }
float meanScale() { return (sx() + sy()) / 2; }
engine::Vec2 point(float x, float y) { return {x * sx(), y * sy()}; }

float tallPhoneShift() { return isIphone5 ? kTallPhoneShift : 0; }

void coverWindow(engine::Sprite* picture, float layerShift) {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const engine::Size size = picture->getContentSize();
    if (size.width > 0 && size.height > 0 && isIphone5) {
        // The larger ratio leaves no gap: a 1024 x 768 picture in a 1136 x 640 window takes 1.109,
        // not 0.833, and overflows vertically.
        const float k = std::max(win.width / size.width, win.height / size.height);
        picture->setScale(k);
    }
    // Subtracting the shift cancels the layer's own move to the right.
    picture->setPosition(win.width / 2 - layerShift, win.height / 2);
}

float insideWindowX(float x, float halfWidth, float layerShift) {
    const float width = engine::Director::getInstance().getWinSize().width;
    const float right = width - halfWidth - layerShift, left = halfWidth - layerShift;
    // The left bound is applied last, so it wins when the control is wider than the window.
    return std::max(left, std::min(x, right));
}

}  // namespace DesignCanvas

int decimalFromText(const std::string& text) {
    // strtol rather than atoi: the same reading, but defined for numbers beyond int.
    errno = 0;
    long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

void ScaleMyView(const std::string& text) {
    int n = decimalFromText(text);
    // Converted to float before adding one, because INT_MAX + 1 would overflow as an int.
    ScalePixels = float(n) + 1.0f;
    demoClass::ScaleMyView_Global();
    engine::log("%d View Scale", n);
}
