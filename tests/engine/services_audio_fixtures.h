/*
 * Builds short 440 Hz test tones in memory and passes the finished bytes to writeFile in a single
 * call. The WAV writer lays out header and samples itself. The Ogg writer first looks up each
 * library function it needs, then pushes samples through analysis, packets and pages, and reports
 * trouble through its return value and `error`, so the calling test decides whether to skip or
 * fail.
 */
#pragma once
// Sound files made at test time: a PCM WAV written by hand, and an Ogg Vorbis file encoded with
// the system's libvorbisenc (loaded at run time, so the test binary needs no extra link).
#include <dlfcn.h>
#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "services_test_util.h"

namespace svctest {

// A mono 16-bit 22050 Hz sine of the given length.
inline void writeWav(const std::string& path, double seconds) {
    const uint32_t rate = 22050;
    const auto frames = uint32_t(seconds * rate);
    std::string b;
    // RIFF numbers are little-endian, so the lowest byte goes first whatever the host's byte
    // order: 22050 is 0x5622 and becomes 22 56 00 00.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b += char(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { b += char(uint8_t(v)); b += char(uint8_t(v >> 8)); };
    // The RIFF size counts what follows its own field: 36 header bytes plus two bytes a frame. For
    // 0.05 s that is 1102 frames, 2204 data bytes and a size of 2240.
    b += "RIFF"; u32(36 + frames * 2); b += "WAVE";
    b += "fmt "; u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    b += "data"; u32(frames * 2);
    // The sample passes through int16_t first because converting a negative floating value
    // straight to an unsigned type is undefined.
    for (uint32_t i = 0; i < frames; ++i) u16(uint16_t(int16_t(8000 * std::sin(i * 2 * M_PI * 440 / rate))));
    writeFile(path, b);
}

// A mono 22050 Hz sine encoded as Ogg Vorbis. False (with `error`) when libvorbisenc is absent.
inline bool writeOgg(const std::string& path, double seconds, std::string* error) {
    // Loaded in dependency order with RTLD_GLOBAL, so each library's symbols are visible to the
    // ones loaded after it.
    void* ogg = dlopen("libogg.so.0", RTLD_NOW | RTLD_GLOBAL);
    void* vorbis = dlopen("libvorbis.so.0", RTLD_NOW | RTLD_GLOBAL);
    void* enc = dlopen("libvorbisenc.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!ogg || !vorbis || !enc) {
        *error = dlerror();
        return false;
    }
    // Collects a failure from any lookup, so one check after the whole list is enough.
    bool missing = false;
    auto sym = [&](void* lib, const char* name) {
        void* s = dlsym(lib, name);
        if (!s) missing = true;
        return s;
    };
// decltype only reads the type from the header and does not use the function, so nothing has to be
// linked. BL_SYM(ogg, ogg_page_eos) declares p_ogg_page_eos with the right signature.
#define BL_SYM(lib, fn) auto p_##fn = reinterpret_cast<decltype(&fn)>(sym(lib, #fn))
    BL_SYM(vorbis, vorbis_info_init);
    BL_SYM(enc, vorbis_encode_init_vbr);
    BL_SYM(vorbis, vorbis_comment_init);
    BL_SYM(vorbis, vorbis_analysis_init);
    BL_SYM(vorbis, vorbis_block_init);
    BL_SYM(vorbis, vorbis_analysis_headerout);
    BL_SYM(vorbis, vorbis_analysis_buffer);
    BL_SYM(vorbis, vorbis_analysis_wrote);
    BL_SYM(vorbis, vorbis_analysis_blockout);
    BL_SYM(vorbis, vorbis_analysis);
    BL_SYM(vorbis, vorbis_bitrate_addblock);
    BL_SYM(vorbis, vorbis_bitrate_flushpacket);
    BL_SYM(vorbis, vorbis_block_clear);
    BL_SYM(vorbis, vorbis_dsp_clear);
    BL_SYM(vorbis, vorbis_comment_clear);
    BL_SYM(vorbis, vorbis_info_clear);
    BL_SYM(ogg, ogg_stream_init);
    BL_SYM(ogg, ogg_stream_packetin);
    BL_SYM(ogg, ogg_stream_pageout);
    BL_SYM(ogg, ogg_stream_flush);
    BL_SYM(ogg, ogg_page_eos);
    BL_SYM(ogg, ogg_stream_clear);
#undef BL_SYM
    if (missing) {
        *error = "libvorbis symbols missing";
        return false;
    }

    std::vector<uint8_t> out;
    // A page points into the stream's own buffers, so its bytes are copied out before the next
    // call on the stream.
    auto emit = [&](const ogg_page& pg) {
        out.insert(out.end(), pg.header, pg.header + pg.header_len);
        out.insert(out.end(), pg.body, pg.body + pg.body_len);
    };
    vorbis_info vi;
    p_vorbis_info_init(&vi);
    if (p_vorbis_encode_init_vbr(&vi, 1, 22050, 0.3f) != 0) {
        *error = "vorbis_encode_init_vbr failed";
        return false;
    }
    vorbis_comment vc;
    p_vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    p_vorbis_analysis_init(&vd, &vi);
    p_vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    p_ogg_stream_init(&os, 1234);
    // A Vorbis stream must open with these three packets in this order. Flushing, unlike pageout,
    // forces them out at once, so the audio starts on a new page.
    ogg_packet header, comments, codes;
    p_vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codes);
    p_ogg_stream_packetin(&os, &header);
    p_ogg_stream_packetin(&os, &comments);
    p_ogg_stream_packetin(&os, &codes);
    ogg_page og;
    while (p_ogg_stream_flush(&os, &og)) emit(og);

    const int total = int(seconds * 22050);
    int done = 0;
    bool eos = false;
    while (!eos) {
        // For 0.3 s there are 6615 samples: six blocks of 1024, one of 471, then a pass with n at
        // 0 that closes the stream.
        int n = std::min(1024, total - done);
        if (n > 0) {
            float** buf = p_vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i) buf[0][i] = 0.3f * float(std::sin((done + i) * 2 * M_PI * 440 / 22050));
            p_vorbis_analysis_wrote(&vd, n);
            done += n;
        } else {
            p_vorbis_analysis_wrote(&vd, 0);  // end of stream
        }
        // One write may complete no block or several, so each level is drained before more samples
        // go in.
        while (p_vorbis_analysis_blockout(&vd, &vb) == 1) {
            p_vorbis_analysis(&vb, nullptr);
            p_vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (p_vorbis_bitrate_flushpacket(&vd, &op)) {
                p_ogg_stream_packetin(&os, &op);
                while (p_ogg_stream_pageout(&os, &og)) {
                    emit(og);
                    if (p_ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // With the input used up, n stays 0, so this pass must end the loop even if no page
        // carried the end mark.
        if (n <= 0 && !eos) {
            while (p_ogg_stream_flush(&os, &og)) emit(og);
            eos = true;
        }
    }
    // Torn down in reverse of setup, since the block refers to the analysis state and that state
    // to `vi`.
    p_ogg_stream_clear(&os);
    p_vorbis_block_clear(&vb);
    p_vorbis_dsp_clear(&vd);
    p_vorbis_comment_clear(&vc);
    p_vorbis_info_clear(&vi);
    writeFile(path, out);
    return true;
}

}  // namespace svctest
