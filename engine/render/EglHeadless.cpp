/*
 * Provides an OpenGL ES 2 context that renders into an offscreen framebuffer, without a window.
 * Creation runs in a fixed order: display, API, config, context, a small pbuffer if the display
 * needs one, then the framebuffer. When a step fails it logs a line and returns null, so the
 * caller can go on without pixels. Afterwards makeCurrent rebinds the framebuffer, endFrame waits
 * for the drawing, and resize replaces the colour storage under the same GL names.
 */
#include "engine/render/EglHeadless.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstring>

namespace engine {
namespace {

// An EGL display is a per-process singleton per platform, shared by every headless context, and
// is never terminated: terminating unloads Mesa's driver (initialising again reloads it, slowly)
// and each such cycle leaks a little inside Mesa. Contexts, surfaces and framebuffers are freed.
bool hasExtension(const char* list, const char* name) {
    // EGL returns null for a string it cannot supply; that counts as the extension being absent.
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        // Matches whole names only, since one extension's name can be the start of another's. The
        // p == list test comes first so that p[-1] is not read before the string begins.
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

bool initialize(EGLDisplay d) {
    if (d == EGL_NO_DISPLAY) return false;
    EGLint major = 0, minor = 0;
    // Initialising a display that is already initialised succeeds without side effects, so several
    // contexts can share it.
    return eglInitialize(d, &major, &minor) == EGL_TRUE;
}

// Mesa's software device first: headless pixels must not depend on the machine's GPU (golden
// images, screenshots compared across machines), and it needs no /dev/dri at all. Then the
// surfaceless platform (a GPU render node, or software), then whatever the default display is.
EGLDisplay openDisplay(const char*& kind) {
    // Asked without a display, this lists client extensions. On an EGL without them the result is
    // null, both platform branches are skipped and the default display is tried.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay && hasExtension(client, "EGL_EXT_platform_device")) {
        auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
        auto queryDeviceString =
            reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
        EGLDeviceEXT devices[16];
        EGLint count = 0;
        // At most 16 devices are returned, and count is how many entries were filled.
        if (queryDevices && queryDeviceString && queryDevices(16, devices, &count)) {
            for (EGLint i = 0; i < count; ++i) {
                if (!hasExtension(queryDeviceString(devices[i], EGL_EXTENSIONS), "EGL_MESA_device_software")) continue;
                EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
                // A software device that fails to initialise is passed over and the loop tries the
                // next.
                if (initialize(d)) { kind = "device-software"; return d; }
            }
        }
    }
    if (getPlatformDisplay && hasExtension(client, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (initialize(d)) { kind = "surfaceless"; return d; }
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (initialize(d)) { kind = "default-pbuffer"; return d; }
    return EGL_NO_DISPLAY;
}

}  // namespace

std::unique_ptr<EglHeadless> EglHeadless::create(int width, int height) {
    // Owned from the start, so each early return below runs the destructor. That is why every
    // handle is stored in h as soon as it exists.
    std::unique_ptr<EglHeadless> h(new EglHeadless());
    const char* kind = "";
    EGLDisplay d = openDisplay(kind);
    if (d == EGL_NO_DISPLAY) {
        std::fprintf(stderr, "render: no EGL display available; running without pixels\n");
        return nullptr;
    }
    h->display_ = d;
    h->kind_ = kind;
    // The bound API is per-thread state and decides what kind of context eglCreateContext makes,
    // so it has to be set first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        std::fprintf(stderr, "render: EGL has no OpenGL ES; running without pixels\n");
        return nullptr;
    }
    const bool surfaceless = hasExtension(eglQueryString(d, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    // A surface type of 0 puts no demand on the config, while the pbuffer path needs one that
    // supports pbuffers. The colour sizes are minimums.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                    EGL_SURFACE_TYPE,    surfaceless ? 0 : EGL_PBUFFER_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // The call can succeed with no match, hence the separate check of the count.
    if (!eglChooseConfig(d, configAttribs, &config, 1, &configs) || configs < 1) {
        std::fprintf(stderr, "render: no EGL config for OpenGL ES 2; running without pixels\n");
        return nullptr;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext ctx = eglCreateContext(d, config, EGL_NO_CONTEXT, contextAttribs);
    if (ctx == EGL_NO_CONTEXT) {
        std::fprintf(stderr, "render: cannot create an OpenGL ES 2 context; running without pixels\n");
        return nullptr;
    }
    h->context_ = ctx;
    if (!surfaceless) {
        // The framebuffer object is what we draw into; the pbuffer only makes the context current.
        const EGLint pbAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface s = eglCreatePbufferSurface(d, config, pbAttribs);
        if (s == EGL_NO_SURFACE) {
            std::fprintf(stderr, "render: cannot create an EGL pbuffer; running without pixels\n");
            return nullptr;
        }
        h->surface_ = s;
    }
    // The order matters: allocateFramebuffer makes GL calls, which need a current context.
    if (!h->makeCurrent() || !h->allocateFramebuffer(width, height)) {
        std::fprintf(stderr, "render: offscreen framebuffer %dx%d unavailable; running without pixels\n", width,
                     height);
        return nullptr;
    }
    return h;
}

EglHeadless::~EglHeadless() {
    EGLDisplay d = display_;
    if (d == nullptr) return;
    if (context_) {
        // GL objects go with the context, but delete them explicitly while it is still current so
        // a context shared with nothing leaves nothing behind.
        if (makeCurrent()) {
            if (fbo_) glDeleteFramebuffers(1, &fbo_);
            if (colour_) {
                if (colourIsTexture_) glDeleteTextures(1, &colour_);
                else glDeleteRenderbuffers(1, &colour_);
            }
        }
        // EGL puts off destroying a context while it is current, so it is unbound first. This
        // leaves the thread with no current context, and any other one used on it needs
        // makeCurrent again.
        eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(d, static_cast<EGLContext>(context_));
    }
    if (surface_) eglDestroySurface(d, static_cast<EGLSurface>(surface_));
    eglReleaseThread();
}

bool EglHeadless::makeCurrent() {
    EGLSurface s = surface_ ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
    if (!eglMakeCurrent(static_cast<EGLDisplay>(display_), s, s, static_cast<EGLContext>(context_))) return false;
    // During create the first call comes before the framebuffer exists, so there is nothing to
    // bind yet.
    if (fbo_) glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
}

void EglHeadless::releaseCurrent() {
    // A context can be current on only one thread, so it must be released here before another
    // thread takes it.
    eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// There is no buffer swap offscreen; glFinish blocks until the pixels are complete.
void EglHeadless::endFrame() { glFinish(); }

bool EglHeadless::resize(int width, int height) {
    // An unchanged size returns without making the context current, so callers must not count on
    // resize for that.
    if (width == width_ && height == height_) return true;
    if (!makeCurrent()) return false;
    return allocateFramebuffer(width, height);
}

bool EglHeadless::allocateFramebuffer(int width, int height) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width < 1 || height < 1 || width > maxSize || height > maxSize) return false;
    // Names are generated once, and later calls only replace the storage behind them, which
    // discards the old pixels.
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        // RGBA8 renderbuffers are an extension in ES 2; without it a texture attachment still
        // gives 8 bits a channel.
        colourIsTexture_ = !hasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_OES_rgb8_rgba8");
        if (colourIsTexture_) glGenTextures(1, &colour_);
        else glGenRenderbuffers(1, &colour_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (colourIsTexture_) {
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps, and this texture has only level 0.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
    } else {
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    // Stored only after the completeness check, so asking again for a size that failed is tried
    // afresh instead of being taken by resize as already done.
    width_ = width;
    height_ = height;
    return true;
}

}  // namespace engine
