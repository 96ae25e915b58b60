#include "engine/render/Gles2Renderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/render/DrawList.h"

namespace engine {
namespace {

static_assert(sizeof(Vertex) == 20, "the vertex layout below assumes packed 20-byte vertices");
static_assert(offsetof(Vertex, u) == 8 && offsetof(Vertex, color) == 16, "vertex layout changed");

constexpr GLuint kPosition = 0, kTexCoord = 1, kColor = 2;

// Vertex colours are premultiplied by opacity and textures hold premultiplied pixels, so the
// product is premultiplied too and the default blend (ONE, ONE_MINUS_SRC_ALPHA) composes it.
const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_projection;  // xy: points -> clip scale, zw: offset
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Unique across renderers: a texture's glGeneration names one renderer's one surface.
std::atomic<uint32_t> g_nextGeneration{1};

GLuint compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "render: shader does not compile: %s\n", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

// Blend factors come from data files (particle definitions); one GLES 2 does not know would be
// refused by GL and leave the previous batch's blending in force.
bool validBlendFactor(uint32_t f) {
    return f == GL_ZERO || f == GL_ONE || (f >= GL_SRC_COLOR && f <= GL_SRC_ALPHA_SATURATE) ||
           (f >= GL_CONSTANT_COLOR && f <= GL_ONE_MINUS_CONSTANT_ALPHA);
}

}  // namespace

Gles2Renderer::Gles2Renderer(Options options) : options_(options), generation_(g_nextGeneration++) {}

// GL objects are not deleted here: the renderer cannot tell whether the context that made them
// is the current one, and deleting names in another context would hit that context's objects.
// Destroying the context frees them.
Gles2Renderer::~Gles2Renderer() = default;

void Gles2Renderer::releaseGlObjects() {
    if (glBuilt_) {
        for (const Resident& r : resident_) glDeleteTextures(1, &r.name);
        if (program_) glDeleteProgram(program_);
        if (vbo_) glDeleteBuffers(1, &vbo_);
        if (ibo_) glDeleteBuffers(1, &ibo_);
        if (white_) glDeleteTextures(1, &white_);
    }
    surfaceRecreated();  // forget the names; textures upload again if this renderer draws on
}

void Gles2Renderer::surfaceRecreated() {
    // The old context is gone with everything it owned; deleting its names now would free
    // objects of the new context that happen to share the numbers.
    glBuilt_ = false;
    program_ = vbo_ = ibo_ = white_ = 0;
    vboCapacity_ = iboCapacity_ = 0;
    resident_.clear();
    generation_ = g_nextGeneration++;
    lastWidth_ = lastHeight_ = 0;
}

bool Gles2Renderer::ensureGlObjects() {
    if (glBuilt_) return program_ != 0;
    glBuilt_ = true;
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vs && fs) {
        GLuint p = glCreateProgram();
        glAttachShader(p, vs);
        glAttachShader(p, fs);
        glBindAttribLocation(p, kPosition, "a_position");
        glBindAttribLocation(p, kTexCoord, "a_texCoord");
        glBindAttribLocation(p, kColor, "a_color");
        glLinkProgram(p);
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (ok) {
            program_ = p;
        } else {
            char log[512] = {};
            glGetProgramInfoLog(p, sizeof log, nullptr, log);
            std::fprintf(stderr, "render: shader program does not link: %s\n", log);
            glDeleteProgram(p);
        }
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!program_) return false;
    uProjection_ = glGetUniformLocation(program_, "u_projection");
    uTexture_ = glGetUniformLocation(program_, "u_texture");

    GLuint buffers[2];
    glGenBuffers(2, buffers);
    vbo_ = buffers[0];
    ibo_ = buffers[1];

    // Untextured batches sample this, so one program serves both.
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    uintIndices_ = !options_.forceShortIndices &&
                   hasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_OES_element_index_uint");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    return true;
}

uint32_t Gles2Renderer::textureName(const Texture* texture) {
    if (!texture) return white_;
    auto* t = const_cast<Texture*>(texture);  // bookkeeping, and the pixels' life after upload
    if (t->glGeneration == generation_) return t->glName ? t->glName : white_;
    const int w = t->pixelWidth(), h = t->pixelHeight();
    t->glGeneration = generation_;
    t->glName = 0;
    if (w < 1 || h < 1 || w > maxTextureSize_ || h > maxTextureSize_ ||
        t->pixels().size() < std::size_t(w) * std::size_t(h) * 4) {
        // Drawn untextured (tinted white) rather than not at all; logged once per surface.
        std::fprintf(stderr, "render: texture '%s' (%dx%d) cannot be uploaded; drawn plain\n", t->name().c_str(), w, h);
        return white_;
    }
    // New textures mostly come with a new scene: the GL copies of those the old one left go first,
    // not up to a second later, so that the two scenes' textures are not held at once.
    if (!sweptThisFrame_) {
        sweptThisFrame_ = true;
        releaseDeadTextures();
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // NPOT textures are legal in ES 2 only with clamping and without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
    t->uploaded();  // GL has copied them
    t->glName = name;
    ++uploads_;
    resident_.push_back({WeakRef<Texture>(t), name});
    return name;
}

void Gles2Renderer::releaseDeadTextures() {
    // Textures die without telling us; their GL names are found and deleted here.
    auto dead = std::partition(resident_.begin(), resident_.end(), [](const Resident& r) { return !r.texture.expired(); });
    for (auto it = dead; it != resident_.end(); ++it) glDeleteTextures(1, &it->name);
    resident_.erase(dead, resident_.end());
}

void Gles2Renderer::growBuffer(uint32_t target, uint32_t buffer, std::size_t& capacity, std::size_t needed) {
    glBindBuffer(target, buffer);
    if (needed > capacity) {
        std::size_t c = std::max<std::size_t>(capacity, 64 * 1024);
        while (c < needed) c *= 2;
        capacity = c;
    }
    // Orphaning: the driver hands us fresh storage instead of waiting for last frame's draws.
    glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
}

void Gles2Renderer::setAttribPointers(uint32_t firstVertex) {
    const auto* base = reinterpret_cast<const char*>(std::size_t(firstVertex) * sizeof(Vertex));
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, x));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, u));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), base + offsetof(Vertex, color));
}

void Gles2Renderer::buildShortChunks(const DrawList& list) {
    shortIndices_.clear();
    chunks_.clear();
    const auto& indices = list.indices();
    const auto& batches = list.batches();
    for (uint32_t b = 0; b < batches.size(); ++b) {
        const DrawBatch& batch = batches[b];
        bool open = false;
        uint32_t base = 0;
        for (uint32_t i = batch.firstIndex; i + 3 <= batch.firstIndex + batch.indexCount; i += 3) {
            uint32_t lo = std::min({indices[i], indices[i + 1], indices[i + 2]});
            uint32_t hi = std::max({indices[i], indices[i + 1], indices[i + 2]});
            if (hi - lo > 0xffff) continue;  // cannot be expressed in 16 bits at all
            if (!open || lo < base || hi - base > 0xffff) {
                chunks_.push_back({b, lo, uint32_t(shortIndices_.size()), 0});
                base = lo;
                open = true;
            }
            for (int k = 0; k < 3; ++k) shortIndices_.push_back(uint16_t(indices[i + k] - base));
            chunks_.back().indexCount += 3;
        }
    }
}

void Gles2Renderer::render(const DrawList& list, Size points, int pixelWidth, int pixelHeight) {
    drawCalls_ = 0;
    sweptThisFrame_ = false;
    lastWidth_ = lastHeight_ = 0;
    if (pixelWidth < 1 || pixelHeight < 1) return;
    const bool ok = ensureGlObjects();

    // Every state we depend on is set each frame: the host (SDL, Android) may have changed any of it.
    glViewport(0, 0, pixelWidth, pixelHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (fillPixels_) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 0, 0);
    }
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DITHER);  // dithering would make headless pixels differ between drivers
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    lastWidth_ = pixelWidth;
    lastHeight_ = pixelHeight;
    if (!ok || list.batches().empty() || points.width <= 0 || points.height <= 0) return;

    if (++framesSinceSweep_ >= 60) {
        framesSinceSweep_ = 0;
        releaseDeadTextures();
    }

    glUseProgram(program_);
    glUniform1i(uTexture_, 0);
    // Window points (origin bottom-left) to clip space; the viewport maps clip space to pixels.
    glUniform4f(uProjection_, 2.0f / points.width, 2.0f / points.height, -1.0f, -1.0f);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);

    const auto& vertices = list.vertices();
    growBuffer(GL_ARRAY_BUFFER, vbo_, vboCapacity_, vertices.size() * sizeof(Vertex));
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data());
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kTexCoord);
    glEnableVertexAttribArray(kColor);

    const auto& batches = list.batches();
    GLuint boundTexture = ~0u;
    BlendFunc blend{~0u, ~0u};
    auto bindState = [&](const DrawBatch& b) {
        GLuint name = textureName(b.texture);
        if (name != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, name);
            boundTexture = name;
        }
        if (!(b.blend == blend)) {
            blend = b.blend;
            if (validBlendFactor(blend.src) && validBlendFactor(blend.dst)) glBlendFunc(blend.src, blend.dst);
            else glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
    };

    if (uintIndices_) {
        const auto& indices = list.indices();
        growBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_, iboCapacity_, indices.size() * sizeof(uint32_t));
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data());
        setAttribPointers(0);
        for (const DrawBatch& b : batches) {
            if (b.indexCount == 0) continue;
            bindState(b);
            glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(std::size_t(b.firstIndex) * sizeof(uint32_t)));
            ++drawCalls_;
        }
    } else {
        buildShortChunks(list);
        growBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_, iboCapacity_, shortIndices_.size() * sizeof(uint16_t));
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(shortIndices_.size() * sizeof(uint16_t)),
                        shortIndices_.data());
        uint32_t base = ~0u;
        for (const Chunk& c : chunks_) {
            bindState(batches[c.batch]);
            if (c.baseVertex != base) {
                setAttribPointers(c.baseVertex);
                base = c.baseVertex;
            }
            glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(std::size_t(c.firstIndex) * sizeof(uint16_t)));
            ++drawCalls_;
        }
    }
}

bool Gles2Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (lastWidth_ < 1 || lastHeight_ < 1) return false;
    width = lastWidth_;
    height = lastHeight_;
    const std::size_t row = std::size_t(width) * 4;
    rgba.resize(row * std::size_t(height));
    while (glGetError() != GL_NO_ERROR) {}  // only this read's error counts
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL reads bottom row first; callers want the image as it is seen.
    for (int y = 0; y < height / 2; ++y) {
        std::swap_ranges(rgba.begin() + std::ptrdiff_t(row * y), rgba.begin() + std::ptrdiff_t(row * (y + 1)),
                         rgba.begin() + std::ptrdiff_t(row * (height - 1 - y)));
    }
    return true;
}

}  // namespace engine
