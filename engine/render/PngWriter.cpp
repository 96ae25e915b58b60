#include "engine/render/PngWriter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace engine {

bool writePng(const std::string& path, const uint8_t* rgba, int width, int height) {
    if (!rgba || width < 1 || height < 1 || path.empty()) return false;
    // SDL only reads the pixels; the cast does not let it write them.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    // The pid keeps two processes writing the same screenshot from sharing a temporary file.
    const std::string tmp = path + ".tmp" + std::to_string(getpid());
    bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
    SDL_FreeSurface(s);
    if (ok) {
        // The data must be on disk before the rename makes it visible under the real name.
        if (FILE* f = std::fopen(tmp.c_str(), "rb")) {
            ok = fsync(fileno(f)) == 0;
            std::fclose(f);
        } else {
            ok = false;
        }
    }
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

bool readImageRgba(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return false;
    width = s->w;
    height = s->h;
    rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    SDL_LockSurface(s);
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + std::size_t(y) * std::size_t(width) * 4,
                    static_cast<const uint8_t*>(s->pixels) + std::size_t(y) * std::size_t(s->pitch),
                    std::size_t(width) * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

}  // namespace engine
