#pragma once
// Script coordinates are design coordinates on the 1024 x 768 canvas (origin bottom-left);
// the host's touches are view pixels (origin top-left) of the current window.
namespace driver {

struct DesignSpace {
    static constexpr float kWidth = 1024, kHeight = 768;
    int width, height;
    DesignSpace(int w, int h) : width(w), height(h) {}
    float viewX(float designX) const { return designX * float(width) / kWidth; }
    float viewY(float designY) const { return float(height) - designY * float(height) / kHeight; }
};

}  // namespace driver
