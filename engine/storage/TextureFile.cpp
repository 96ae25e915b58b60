/*
 * Writes and reads compressed copies of decoded images, each tied to the exact image file it was
 * made from. A 32-byte header carries the stamp and a single zstd frame with the RGBA pixels
 * follows. Reading checks the stamp against the image's bytes first, then decompresses.
 * loadImageFile ties this together: it reads the image, tries the texture file beside it, and
 * decodes the image itself if that fails.
 */
#include "engine/storage/TextureFile.h"

#include <zlib.h>
#include <zstd.h>

#include <cstring>

#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

// Bump whenever decodeImage's output for the same file changes (premultiplying, conversions),
// so that texture files written by an older decoder are ignored.
constexpr uint32_t kDecoderVersion = 1;
constexpr char kMagic[4] = {'B', 'L', 'T', 'X'};
// magic, decoder version, width, height, image size (8 bytes), image CRC-32, reserved
constexpr std::size_t kHeaderSize = 32;

// Lowest byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01, and get32
// reverses it.
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t crcOf(const std::vector<uint8_t>& bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes 32-bit lengths.
    for (std::size_t at = 0; at < bytes.size();) {
        // For example, 2.5 GiB goes through as pieces of 1, 1 and 0.5 GiB, with the running CRC
        // carried along.
        const std::size_t n = std::min<std::size_t>(bytes.size() - at, 1u << 30);
        crc = crc32(crc, bytes.data() + at, uInt(n));
        at += n;
    }
    return uint32_t(crc);
}

struct Stamp {
    uint32_t width, height;
};

// The header's width and height when it names this decoder and `image`.
bool readStamp(const std::vector<uint8_t>& file, const std::vector<uint8_t>& image, Stamp& stamp) {
    // The length test must come first: it keeps the header reads below inside the buffer.
    if (file.size() < kHeaderSize || std::memcmp(file.data(), kMagic, 4) != 0) return false;
    const uint8_t* p = file.data();
    if (get32(p + 4) != kDecoderVersion) return false;
    const uint64_t imageSize = uint64_t(get32(p + 16)) | uint64_t(get32(p + 20)) << 32;
    // Sizes are compared first, so the CRC pass over the whole image is skipped when they already
    // differ.
    if (imageSize != image.size() || get32(p + 24) != crcOf(image)) return false;
    stamp = {get32(p + 8), get32(p + 12)};
    // Multiplied in 64 bits so that huge stamped sizes cannot wrap to a small product; this also
    // bounds what decodeTextureFile allocates.
    return stamp.width >= 1 && stamp.height >= 1 && uint64_t(stamp.width) * stamp.height <= kMaxImagePixels;
}

}  // namespace

std::string textureFilePath(const std::string& imagePath) { return imagePath + ".tex"; }

// `pixels.rgba` has to hold width * height * 4 bytes, 24 for a 2 x 3 image, or decodeTextureFile
// will reject the result.
std::vector<uint8_t> encodeTextureFile(const std::vector<uint8_t>& image, const DecodedImage& pixels, int level) {
    // Room for zstd's worst case, so one call is enough; the excess is cut off once the real
    // length is known.
    std::vector<uint8_t> out(kHeaderSize + ZSTD_compressBound(pixels.rgba.size()));
    uint8_t* p = out.data();
    std::memcpy(p, kMagic, 4);
    put32(p + 4, kDecoderVersion);
    put32(p + 8, uint32_t(pixels.width));
    put32(p + 12, uint32_t(pixels.height));
    put32(p + 16, uint32_t(uint64_t(image.size())));
    put32(p + 20, uint32_t(uint64_t(image.size()) >> 32));
    put32(p + 24, crcOf(image));
    put32(p + 28, 0);
    ZSTD_CCtx* cctx = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, level);
    // The frame's own checksum catches a file damaged after it was written.
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
    const std::size_t n =
        ZSTD_compress2(cctx, p + kHeaderSize, out.size() - kHeaderSize, pixels.rgba.data(), pixels.rgba.size());
    ZSTD_freeCCtx(cctx);
    // An empty vector means compression failed.
    if (ZSTD_isError(n)) return {};
    out.resize(kHeaderSize + n);
    return out;
}

bool textureFileMatches(const std::vector<uint8_t>& file, const std::vector<uint8_t>& image) {
    Stamp stamp;
    return readStamp(file, image, stamp);
}

bool decodeTextureFile(const std::vector<uint8_t>& file, const std::vector<uint8_t>& image, DecodedImage& out) {
    Stamp stamp;
    if (!readStamp(file, image, stamp)) return false;
    const std::size_t bytes = std::size_t(stamp.width) * stamp.height * 4;
    const uint8_t* frame = file.data() + kHeaderSize;
    const std::size_t frameSize = file.size() - kHeaderSize;
    // Checked before allocating. zstd's "unknown" and "error" results are not multiples of 4, so
    // they never equal `bytes`.
    if (ZSTD_getFrameContentSize(frame, frameSize) != bytes) return false;
    std::vector<uint8_t> rgba(bytes);
    const std::size_t n = ZSTD_decompress(rgba.data(), bytes, frame, frameSize);
    if (ZSTD_isError(n) || n != bytes) return false;
    // `out` is touched only after every check has passed, so a rejected file leaves it as it was.
    out.width = int(stamp.width);
    out.height = int(stamp.height);
    out.rgba = std::move(rgba);
    return true;
}

bool loadImageFile(const std::string& path, DecodedImage& out, std::string& error) {
    std::string why;
    auto image = FileUtils::readPath(path, &why);
    if (!image) {
        error = "cannot read " + path + " (" + why + ")";
        return false;
    }
    // The image is needed even when the texture file is good, because the stamp is checked against
    // its bytes. A missing texture file is no error, so no reason is asked for.
    if (auto file = FileUtils::readPath(textureFilePath(path)); file && decodeTextureFile(*file, *image, out))
        return true;
    if (decodeImage(image->data(), image->size(), out, error)) return true;
    error = "cannot decode (" + error + ")";
    return false;
}

}  // namespace engine
