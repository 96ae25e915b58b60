#pragma once
// Pre-decoded textures. Beside an image file NAME.png the asset build writes NAME.png.tex: the
// pixels decodeImage makes of it, compressed with zstd, stamped with the image file's size and
// CRC-32 and the decoder's version. Decompressing one is about three times faster than decoding
// the PNG. The game still names the PNG: a texture file that is missing, stale (its image
// changed), corrupt or of another decoder version is ignored and the image decoded instead.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/storage/ImageDecoder.h"

namespace engine {

// Where the texture file of the image file at `imagePath` lives.
std::string textureFilePath(const std::string& imagePath);
// The texture file for `image` (the image file's bytes) holding `pixels`; `level` is zstd's.
std::vector<uint8_t> encodeTextureFile(const std::vector<uint8_t>& image, const DecodedImage& pixels, int level);
// True when `file`'s stamp says it was made from exactly `image` by this decoder (the pixels
// are not checked).
bool textureFileMatches(const std::vector<uint8_t>& file, const std::vector<uint8_t>& image);
// The pixels, when the stamp matches `image` and they decompress whole and intact.
bool decodeTextureFile(const std::vector<uint8_t>& file, const std::vector<uint8_t>& image, DecodedImage& out);

// The pixels of the image file at `path`: from its texture file when that one is good, else
// decoded from the image; false with `error` saying why ("cannot read ...", "cannot
// decode (...)") when neither gives them.
bool loadImageFile(const std::string& path, DecodedImage& out, std::string& error);

}  // namespace engine
