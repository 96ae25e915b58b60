#pragma once
// Draw commands produced by walking the scene graph: textured triangles with colour and alpha,
// in drawing order. Consecutive triangles with the same texture and blend function share one
// batch, so a renderer issues one draw call per batch. The buffers keep their capacity across
// frames: a steady scene builds its list without allocating.
#include <cstdint>
#include <vector>

#include "engine/core/Types.h"

namespace engine {

class Texture;

struct Vertex {
    float x, y;     // window points, origin bottom-left
    float u, v;     // texture coordinates, origin top-left of the image
    Color4B color;  // premultiplied by opacity
};

struct DrawBatch {
    const Texture* texture;  // null: untextured (solid colour)
    BlendFunc blend;
    uint32_t firstIndex;
    uint32_t indexCount;
};

class DrawList {
public:
    void clear() { vertices_.clear(); indices_.clear(); batches_.clear(); }

    // Four corners in order bottom-left, bottom-right, top-left, top-right.
    void addQuad(const Texture* texture, BlendFunc blend, const Vertex (&quad)[4]) {
        uint32_t base = static_cast<uint32_t>(vertices_.size());
        vertices_.insert(vertices_.end(), quad, quad + 4);
        const uint32_t idx[6] = {base, base + 1, base + 2, base + 1, base + 3, base + 2};
        appendIndices(texture, blend, idx, 6);
    }

    // Arbitrary triangles (progress bars, radial shapes): `indices` are relative to `verts`.
    void addTriangles(const Texture* texture, BlendFunc blend, const Vertex* verts, uint32_t vertexCount,
                      const uint16_t* indices, uint32_t indexCount) {
        uint32_t base = static_cast<uint32_t>(vertices_.size());
        vertices_.insert(vertices_.end(), verts, verts + vertexCount);
        for (uint32_t i = 0; i < indexCount; ++i) scratch_.push_back(base + indices[i]);
        appendIndices(texture, blend, scratch_.data(), indexCount);
        scratch_.clear();
    }

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }

private:
    void appendIndices(const Texture* texture, BlendFunc blend, const uint32_t* idx, uint32_t n) {
        if (batches_.empty() || batches_.back().texture != texture || !(batches_.back().blend == blend)) {
            batches_.push_back({texture, blend, static_cast<uint32_t>(indices_.size()), 0});
        }
        indices_.insert(indices_.end(), idx, idx + n);
        batches_.back().indexCount += n;
    }

    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<DrawBatch> batches_;
    std::vector<uint32_t> scratch_;
};

}  // namespace engine
