/*
 * Holds one process-wide renderer pointer, null until install sets it; the last call wins.
 */
#include "engine/render/TextRenderer.h"

namespace engine {
namespace {
TextRenderer* g_textRenderer = nullptr;
}
void TextRenderer::install(TextRenderer* r) { g_textRenderer = r; }
TextRenderer* TextRenderer::installed() { return g_textRenderer; }
}  // namespace engine
