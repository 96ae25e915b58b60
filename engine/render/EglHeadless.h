#pragma once
// An offscreen OpenGL ES 2.0 context for headless frames and screenshots. Frames are drawn into a
// framebuffer object of the requested size, so no window system is involved; on this kind of
// machine Mesa's software rasteriser does the work.
#include <cstdint>
#include <memory>

namespace engine {

class EglHeadless {
public:
    // Null when no EGL / GLES 2 is available at all (one log line says so); the caller then keeps
    // running without pixels (NullRenderer). On success the context is current on this thread
    // and its framebuffer is bound.
    static std::unique_ptr<EglHeadless> create(int width, int height);
    ~EglHeadless();
    EglHeadless(const EglHeadless&) = delete;
    EglHeadless& operator=(const EglHeadless&) = delete;

    // Makes this context current on the calling thread and binds its framebuffer.
    bool makeCurrent();
    // Leaves the context current on no thread, so that another one can make it current (a
    // context made on a helper thread, say).
    void releaseCurrent();
    // Ends a frame as a window's buffer swap would: waits until the driver has drawn it. Without
    // it, Mesa's threaded rasteriser keeps every frame's commands queued (1.4 GiB over a long
    // run on three cores); a flush alone still let it hold 90 MiB more than a finish there.
    void endFrame();
    // Re-allocates the framebuffer; its contents are undefined afterwards. False on failure
    // (size out of range), leaving the old size in place.
    bool resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // Which way the display was obtained ("device-software", "surfaceless", "default-pbuffer").
    const char* displayKind() const { return kind_; }

private:
    EglHeadless() = default;
    bool allocateFramebuffer(int width, int height);

    void* display_ = nullptr;  // EGLDisplay
    void* context_ = nullptr;  // EGLContext
    void* surface_ = nullptr;  // EGLSurface: only when the context cannot be surfaceless
    uint32_t fbo_ = 0, colour_ = 0;
    bool colourIsTexture_ = false;
    int width_ = 0, height_ = 0;
    const char* kind_ = "";
};

}  // namespace engine
