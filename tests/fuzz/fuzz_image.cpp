// Images decoded from memory (embedded particle images, asset files): any bytes give a texture
// or the placeholder, never a crash, and never more than the size limit in pixels.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/storage/TextureCache.h"
#include "engine/trace/Log.h"
#include "tests/fuzz/FuzzCheck.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setLogToStderr(false);
    // SDL keeps its error text in a buffer allocated on the first error of a thread, once.
    SDL_SetError("start");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Texture* t = TextureCache::instance().addImageData("fuzz.image", std::vector<uint8_t>(data, data + size));
    FUZZ_CHECK(t != nullptr);
    FUZZ_CHECK(uint64_t(t->pixelWidth()) * uint64_t(t->pixelHeight()) <= 2048u * 2048u);
    TextureCache::instance().removeAll();
    AutoreleasePool::instance().drain();
    return 0;
}
