#pragma once
// Writes RGBA pixels (top row first) to a PNG file. The file appears complete or not at all: the
// image goes to a temporary file beside the target, which is renamed over it once written.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// False (and nothing left behind) when the pixels do not match the size or the path cannot be
// written.
bool writePng(const std::string& path, const uint8_t* rgba, int width, int height);
inline bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    return rgba.size() >= std::size_t(width > 0 ? width : 0) * std::size_t(height > 0 ? height : 0) * 4 &&
           writePng(path, rgba.data(), width, height);
}

// Reads a PNG (or any image SDL_image decodes) as RGBA, top row first; false when unreadable.
bool readImageRgba(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height);

}  // namespace engine
