#pragma once
// What the director needs from a renderer. One OpenGL ES 2.0 implementation serves every host
// (desktop window, headless pbuffer, Android surface); the null renderer draws nothing.
#include <cstdint>
#include <vector>

#include "engine/core/Types.h"

namespace engine {

class DrawList;

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws one frame: clears the viewport (window pixels) and submits the list's batches.
    // `points` is the window size in points that the draw list's coordinates use.
    virtual void render(const DrawList& list, Size points, int pixelWidth, int pixelHeight) = 0;
    // The drawing surface was re-created: forget every GL object; rebuild on next use.
    virtual void surfaceRecreated() = 0;
    // RGBA pixels of the last frame, top row first; false when there are none.
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) { return false; }
    // Draw calls of the last frame.
    virtual unsigned lastDrawCalls() const { return 0; }
};

class NullRenderer final : public Renderer {
public:
    void render(const DrawList&, Size, int, int) override {}
    void surfaceRecreated() override {}
};

}  // namespace engine
