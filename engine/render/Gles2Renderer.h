#pragma once
// The one OpenGL ES 2.0 renderer of every host. It draws into whatever GL context and framebuffer
// are current when render() is called: an SDL window's context on the desktop, EglHeadless's
// framebuffer headless, the host's surface on Android.
//
// One shader program (textured, tinted, premultiplied-alpha triangles), one streamed vertex and
// index buffer, one draw call per DrawBatch. Textures are uploaded on first use, and again after
// the surface was re-created (a texture made from a file decodes its pixels again for that).
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

class Gles2Renderer final : public Renderer {
public:
    struct Options {
        // Draw with 16-bit indices even when the context has 32-bit ones (what a GPU without
        // GL_OES_element_index_uint gets); tests use it to cover that path.
        bool forceShortIndices = false;
    };
    Gles2Renderer() : Gles2Renderer(Options{}) {}
    explicit Gles2Renderer(Options options);
    // Leaves GL objects alone (the context may be gone, or not the current one); destroying the
    // context frees them. Call releaseGlObjects() first to free them in a context that lives on.
    ~Gles2Renderer() override;
    // Deletes every GL object this renderer made; the context that made them must be current.
    void releaseGlObjects();

    void render(const DrawList& list, Size points, int pixelWidth, int pixelHeight) override;
    void surfaceRecreated() override;
    // Reads the current framebuffer: call after render() and before presenting it.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    unsigned lastDrawCalls() const override { return drawCalls_; }
    // Off: render() still uploads, streams and issues every draw call, but under an empty
    // scissor box, so no pixel is filled. The headless driver turns it off for the frames no
    // screenshot reads: filling them is most of a software-rendered run's time.
    void setFillPixels(bool fill) { fillPixels_ = fill; }

    // The surface generation textures are uploaded for; unique across renderers in the process,
    // so a texture uploaded by another (dead) renderer is never taken for one of ours.
    uint32_t generation() const { return generation_; }
    // Textures uploaded and still alive (their GL names are deleted once the Texture dies).
    std::size_t residentTextures() const { return resident_.size(); }
    // Textures uploaded since construction (for tests: a re-created surface uploads again).
    uint64_t uploads() const { return uploads_; }
    // True once the first render() has built the program; false before, and when it could not
    // be built (render() then only clears).
    bool ready() const { return program_ != 0; }

private:
    bool ensureGlObjects();
    uint32_t textureName(const Texture* texture);
    void releaseDeadTextures();
    void buildShortChunks(const DrawList& list);
    void setAttribPointers(uint32_t firstVertex);
    void growBuffer(uint32_t target, uint32_t buffer, std::size_t& capacity, std::size_t needed);

    Options options_;
    uint32_t generation_;
    bool glBuilt_ = false;
    bool fillPixels_ = true;
    uint32_t program_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
    int32_t uProjection_ = -1, uTexture_ = -1;
    std::size_t vboCapacity_ = 0, iboCapacity_ = 0;
    bool uintIndices_ = false;
    int32_t maxTextureSize_ = 0;
    unsigned drawCalls_ = 0;
    uint64_t uploads_ = 0;
    unsigned framesSinceSweep_ = 0;
    bool sweptThisFrame_ = false;
    int lastWidth_ = 0, lastHeight_ = 0;

    struct Resident {
        WeakRef<Texture> texture;
        uint32_t name;
    };
    std::vector<Resident> resident_;
    // The 16-bit path: each batch is cut into chunks whose vertices lie within 65,536 of the
    // chunk's base vertex; the attribute pointers move to that base. Reused across frames.
    struct Chunk {
        uint32_t batch, baseVertex, firstIndex, indexCount;
    };
    std::vector<uint16_t> shortIndices_;
    std::vector<Chunk> chunks_;
};

}  // namespace engine
