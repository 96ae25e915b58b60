#include "engine/storage/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace engine {

namespace {

uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t be32(const uint8_t* p) { return be16(p) << 16 | be16(p + 2); }
uint32_t le16(const uint8_t* p) { return uint32_t(p[1]) << 8 | p[0]; }
uint32_t le24(const uint8_t* p) { return uint32_t(p[2]) << 16 | le16(p); }
uint32_t le32(const uint8_t* p) { return le16(p + 2) << 16 | le16(p); }

// The picture size a file's header claims, for the formats whose header says it (PNG, JPEG,
// BMP, WebP), and SDL_image's name of that format; null for anything else. Other formats
// SDL_image reads tell their size only once decoded (a 120-byte SVG claiming 20000 x 20000 took
// 1.5 GB) and are refused; the game's images are all PNG. GIF is among them: SDL_image's reader
// skips bytes it cannot read and takes any later ',' as a frame, so no header is trustworthy.
// So is TIFF: a 125-byte file whose directory named its height twice passed the check with
// one value while libtiff used the other and asked for 16 GB; its tags allow too many such
// readings to check them all.
// The bytes are decoded by that format's loader only: left to guess, SDL_image took
// "GIF8<svg..." for an SVG.
const char* headerSize(const uint8_t* p, std::size_t n, uint64_t& w, uint64_t& h) {
    auto is = [&](std::size_t at, const char* magic, std::size_t len) {
        return n >= at + len && std::memcmp(p + at, magic, len) == 0;
    };
    if (is(0, "\x89PNG\r\n\x1a\n", 8) && n >= 24) {
        w = be32(p + 16), h = be32(p + 20);
        return "PNG";
    }
    if (is(0, "BM", 2) && n >= 26) {
        const uint32_t header = le32(p + 14);
        if (header == 12) w = le16(p + 18), h = le16(p + 20);
        else w = le32(p + 18), h = uint32_t(std::abs(int64_t(int32_t(le32(p + 22)))));
        return "BMP";
    }
    if (is(0, "RIFF", 4) && is(8, "WEBP", 4) && n >= 30) {
        if (is(12, "VP8 ", 4)) w = le16(p + 26) & 0x3FFF, h = le16(p + 28) & 0x3FFF;
        else if (is(12, "VP8L", 4)) w = (le32(p + 21) & 0x3FFF) + 1, h = ((le32(p + 21) >> 14) & 0x3FFF) + 1;
        else if (is(12, "VP8X", 4)) w = le24(p + 24) + 1, h = le24(p + 27) + 1;
        else return nullptr;
        return "WEBP";
    }
    if (is(0, "\xFF\xD8", 2)) {
        // Markers up to the first start-of-frame, which holds the size.
        for (std::size_t i = 2; i + 9 <= n;) {
            if (p[i] != 0xFF) return nullptr;
            const uint8_t m = p[i + 1];
            if (m == 0xFF) {
                ++i;
                continue;
            }
            if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
                h = be16(p + i + 5), w = be16(p + i + 7);
                return "JPG";
            }
            if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
                i += 2;
                continue;
            }
            i += 2 + be16(p + i + 2);
        }
        return nullptr;
    }
    return nullptr;
}

}  // namespace

bool claimedImageSize(const uint8_t* data, std::size_t size, int& width, int& height) {
    uint64_t w = 0, h = 0;
    if (!headerSize(data, size, w, h) || w < 1 || h < 1 || w * h > kMaxImagePixels) return false;
    width = int(w);
    height = int(h);
    return true;
}

bool decodeImage(const uint8_t* data, std::size_t size, DecodedImage& out, std::string& error) {
    if (size == 0 || size > std::size_t(INT32_MAX)) {
        error = size == 0 ? "empty file" : "file too large";
        return false;
    }
    uint64_t claimedW = 0, claimedH = 0;
    const char* type = headerSize(data, size, claimedW, claimedH);
    if (!type) {
        error = "not a PNG, JPEG, BMP or WebP image with a readable size";
        return false;
    }
    if (claimedW * claimedH > kMaxImagePixels) {
        error = "image too large (" + std::to_string(claimedW) + " x " + std::to_string(claimedH) + ")";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    // The format's own loader: IMG_LoadTyped_RW still sniffs, and took a JPEG header followed
    // by "<svg" for an SVG.
    SDL_Surface* loaded = nullptr;
    const std::string_view format(type);
    if (format == "PNG") loaded = IMG_LoadPNG_RW(rw);
    else if (format == "JPG") loaded = IMG_LoadJPG_RW(rw);
    else if (format == "BMP") loaded = IMG_LoadBMP_RW(rw);
    else if (format == "WEBP") loaded = IMG_LoadWEBP_RW(rw);
    SDL_RWclose(rw);
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    // Most PNGs arrive as RGBA bytes already; convert only the others (palette, grey, RGB).
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) {
            error = SDL_GetError();
            return false;
        }
    }
    if (uint64_t(rgba->w) * uint64_t(rgba->h) > kMaxImagePixels) {
        error = "image too large (" + std::to_string(rgba->w) + " x " + std::to_string(rgba->h) + ")";
        SDL_FreeSurface(rgba);
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(std::size_t(out.width) * out.height * 4);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* row = src + std::size_t(y) * rgba->pitch;
        uint8_t* dst = &out.rgba[std::size_t(y) * out.width * 4];
        for (int x = 0; x < out.width; ++x) {
            const uint32_t a = row[x * 4 + 3];
            for (int c = 0; c < 3; ++c) {
                // round(v * a / 255) without a division.
                uint32_t t = row[x * 4 + c] * a + 128;
                dst[x * 4 + c] = uint8_t((t + (t >> 8)) >> 8);
            }
            dst[x * 4 + 3] = uint8_t(a);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace engine
