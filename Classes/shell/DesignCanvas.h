#pragma once
// The 1024 x 768 design canvas every position is written on, stretched to the window. Values
// are computed from the director's window size at each use, never cached.
#include <string>

#include "engine/core/Types.h"

namespace engine {
class Sprite;
}

namespace DesignCanvas {

constexpr float kWidth = 1024, kHeight = 768;

float sx();         // window width / 1024
float sy();         // window height / 768
float meanScale();  // (sx + sy) / 2: for things that keep their proportions
// Design coordinates -> window points.
engine::Vec2 point(float x, float y);
inline engine::Vec2 point(engine::Vec2 p) { return point(p.x, p.y); }

// Raw window points, not scaled: where idle things wait out of sight, and where some
// experiments start their objects.
constexpr engine::Vec2 kParkPoint{100000, 100000};
constexpr engine::Vec2 kStartPoint{-10000, 10000};

// The tall-phone profile moves whole screens this many raw points to the right (0 elsewhere).
constexpr float kTallPhoneShift = 44;
float tallPhoneShift();
// A full-window picture in a layer that has been (or will be) moved `layerShift` points right:
// scaled to cover the whole window (pictures drawn for the tall phone keep their proportions)
// and centred on the window itself, so no band of the window is left bare.
void coverWindow(engine::Sprite* picture, float layerShift);
// The x of a control's centre (in a layer moved `layerShift` right) brought in just far enough
// that a control `halfWidth` wide lies inside the window.
float insideWindowX(float x, float halfWidth, float layerShift);

}  // namespace DesignCanvas

// The host's view-scale command: `text` holds a decimal integer n (C decimal conversion:
// leading blanks and a sign allowed, stops at the first non-digit, no digits = 0).
void ScaleMyView(const std::string& text);
// The conversion alone; values beyond int are clamped.
int decimalFromText(const std::string& text);
