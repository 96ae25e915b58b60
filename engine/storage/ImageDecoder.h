#pragma once
// Image files to premultiplied RGBA pixels, through SDL_image; no window or GL needed. PNG,
// JPEG, BMP or WebP, at most kMaxImagePixels; anything else is refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Decoders allocate the whole picture up front, and a few kilobytes of compressed file can
// claim 20000 x 20000 pixels: images beyond 2048 x 2048 worth of pixels (16 MiB of RGBA, the
// largest texture every GL ES device takes; the largest game image is 1024 x 768) are refused.
constexpr uint64_t kMaxImagePixels = 2048u * 2048u;

struct DecodedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // premultiplied, top row first
};

// Decodes the whole file; false with `error` saying why.
bool decodeImage(const uint8_t* data, std::size_t size, DecodedImage& out, std::string& error);
// The size the file's header claims, without decoding; false when it names none the decoder
// would accept.
bool claimedImageSize(const uint8_t* data, std::size_t size, int& width, int& height);

}  // namespace engine
