// The built asset tree read through the same libraries the game uses: SDL_mixer for sounds and
// music, SDL_image for pictures, libplist for property lists, and the engine's own property-list
// and particle-definition readers. The Python checks use other decoders (sox, zlib, plistlib); a
// file both accept is a file the game can load.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <plist/plist.h>

#include "engine/nodes/ParticleSystem.h"
#include "engine/storage/Plist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// BL_CHECK_ASSET_DIR points the checks at another tree (for trying them on a damaged copy).
const std::string kTree = std::getenv("BL_CHECK_ASSET_DIR") ? std::getenv("BL_CHECK_ASSET_DIR") : BL_ASSET_DIR;
// The manifest and the limits come from the source directory even when kTree points at another
// tree, so a changed copy is held against the same lists.
const std::string kSource = BL_SOURCE_DIR;

// An empty cell in the middle is kept, but one after the last separator is not: "a,,b" split at
// commas gives three cells and "a,b," gives two. Callers therefore test the count before they
// index.
std::vector<std::string> split(const std::string& line, char sep) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, sep)) cells.push_back(cell);
    return cells;
}

// Manifest rows of one kind ("image", "sound", "plist").
std::vector<std::string> manifest(const std::string& kind) {
    std::ifstream in(kSource + "/assets/manifest.tsv");
    std::vector<std::string> names;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        auto cells = split(line, '\t');
        // The first cell is the file's path below the tree and the second its kind. Rows with
        // fewer cells, such as a blank line, are passed over.
        if (cells.size() >= 2 && cells[1] == kind) names.push_back(cells[0]);
    }
    return names;
}

// How long a sound may last, with the table's third cell beside it. The only basis the tests look
// for is "music", which lifts the cap.
struct Cap {
    double seconds = 0;
    std::string basis;
};

// Keyed by the names the manifest uses, so the two tables can be joined. A row counts only with
// exactly four cells, and an empty last cell is not counted because split does not return it. A
// second row for the same name replaces the first.
std::map<std::string, Cap> caps() {
    std::ifstream in(kSource + "/assets/audio/limits.tsv");
    std::map<std::string, Cap> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        auto cells = split(line, '\t');
        if (cells.size() == 4) out[cells[0]] = Cap{std::stod(cells[1]), cells[2]};
    }
    return out;
}

std::string path(const std::string& name) { return kTree + "/" + name; }

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string readAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string join(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// Opens the mixer once for the whole suite. SDL_mixer converts effects to the opened device's
// format while loading them, so the device has to be open before a test loads a sound, and one
// byte rate then serves for all of them.
class SdlAudio : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // SDL's dummy driver needs no sound card. It has to be chosen before SDL_Init, which reads
        // the variable.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        // Asks for the format really opened, which may differ from the one requested. At 44100 Hz,
        // 2 channels and 16 bits the rate is 44100 * 2 * 2 = 176400 bytes a second.
        Mix_QuerySpec(&frequency, &format, &channels);
        bytesPerSecond_ = double(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    }
    // Undoes the set-up in reverse, because the mixer's device has to close while SDL's audio is
    // still up.
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
    static constexpr int kRate = 44100;
    // Static because gtest makes a new fixture object for each test, while the set-up that fills
    // this in runs once.
    static inline double bytesPerSecond_ = 0;
};

TEST_F(SdlAudio, EverySoundLoadsAsAnEffectAndFitsItsCap) {
    const auto limit = caps();
    // Bad names are gathered and reported at the end, so one run shows every faulty sound and not
    // just the first.
    std::vector<std::string> broken, tooLong, empty;
    int checked = 0;
    for (const auto& name : manifest("sound")) {
        Mix_Chunk* chunk = Mix_LoadWAV(path(name).c_str());
        if (!chunk) {
            broken.push_back(name + " (" + Mix_GetError() + ")");
            continue;
        }
        // alen counts decoded bytes in the device's format, not the size of the file: at 176400
        // bytes a second, 352800 bytes last 2 s.
        const double seconds = chunk->alen / bytesPerSecond_;
        Mix_FreeChunk(chunk);
        ++checked;
        // A file can load without error and still hold next to no sound; 0.01 s is 441 frames at
        // 44100 Hz.
        if (seconds <= 0.01) empty.push_back(name);
        // A sound without a row in the limits has no cap and is checked only for loading and for
        // not being empty.
        auto it = limit.find(name);
        // SDL_mixer's resampler may add a few output frames; 20 ms is far below any cap.
        if (it != limit.end() && it->second.basis != "music" && seconds > it->second.seconds + 0.02)
            tooLong.push_back(name + " " + std::to_string(seconds) + " s > " + std::to_string(it->second.seconds));
    }
    EXPECT_TRUE(broken.empty()) << "do not load: " << join(broken);
    EXPECT_TRUE(empty.empty()) << "load as nothing: " << join(empty);
    EXPECT_TRUE(tooLong.empty()) << "longer than their caps: " << join(tooLong);
    EXPECT_EQ(checked + broken.size(), manifest("sound").size());
}

// Music goes through another loader than the effects, so this file needs its own check. Thirty
// seconds is a lower bound: a longer tune passes, and an unknown duration, which SDL_mixer gives
// as a negative number, fails.
TEST_F(SdlAudio, MenuTuneLoadsAsMusicAndLastsThirtySeconds) {
    Mix_Music* music = Mix_LoadMUS(path("MAIN SCREEN.ogg").c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    EXPECT_EQ(Mix_GetMusicType(music), MUS_OGG);
    EXPECT_GE(Mix_MusicDuration(music), 30.0);
    Mix_FreeMusic(music);
}

TEST(SdlImage, EveryImageDecodes) {
    std::vector<std::string> broken;
    for (const auto& name : manifest("image")) {
        SDL_Surface* s = IMG_Load(path(name).c_str());
        if (!s || s->w <= 0 || s->h <= 0) broken.push_back(name);
        // Kept apart from the test above, so that a surface with a bad size is reported and still
        // freed.
        if (s) SDL_FreeSurface(s);
    }
    EXPECT_TRUE(broken.empty()) << broken.size() << " images do not decode: " << join(broken);
}

// Gives null for a missing, empty or unreadable file. Otherwise the caller owns the root and must
// call plist_free on it once; items fetched from it belong to the root and are not freed
// separately.
plist_t loadPlist(const std::string& name) {
    const std::string bytes = readAll(path(name));
    plist_t root = nullptr;
    if (!bytes.empty()) plist_from_memory(bytes.data(), uint32_t(bytes.size()), &root);
    return root;
}

// The plists that are not particle definitions: the text table and the captions table.
bool isTable(const std::string& name) { return name == "MultiLanguage.plist" || name == "Captions.plist"; }

TEST(Libplist, EveryParticleDefinitionParsesWithItsTexture) {
    std::vector<std::string> broken;
    for (const auto& name : manifest("plist")) {
        if (isTable(name)) continue;
        plist_t root = loadPlist(name);
        // Each later test starts from ok, so the dictionary calls are made only when root is a
        // dictionary.
        bool ok = root && plist_get_node_type(root) == PLIST_DICT;
        if (ok) {
            for (const char* key : {"maxParticles", "particleLifespan", "emitterType", "duration"}) {
                plist_t v = plist_dict_get_item(root, key);
                // A property list may write a number as a real or as an integer, and both are
                // accepted for each of these keys.
                ok = ok && v && (plist_get_node_type(v) == PLIST_REAL || plist_get_node_type(v) == PLIST_UINT);
            }
            plist_t tex = plist_dict_get_item(root, "textureImageData");
            ok = ok && tex && plist_get_node_type(tex) == PLIST_STRING;
        }
        if (!ok) broken.push_back(name);
        if (root) plist_free(root);
    }
    EXPECT_TRUE(broken.empty()) << "unreadable particle definitions: " << join(broken);
}

TEST(Libplist, EveryTextIdHasElevenStrings) {
    plist_t root = loadPlist("MultiLanguage.plist");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(plist_get_node_type(root), PLIST_DICT);
    // The list comes to 21 ids: this one, then first1 to first10 and last1 to last10.
    std::vector<std::string> ids{"Level Completed"};
    for (int n = 1; n <= 10; ++n) {
        ids.push_back("first" + std::to_string(n));
        ids.push_back("last" + std::to_string(n));
    }
    for (const auto& id : ids) {
        plist_t arr = plist_dict_get_item(root, id.c_str());
        ASSERT_TRUE(arr && plist_get_node_type(arr) == PLIST_ARRAY) << id;
        // More than eleven strings are allowed, but only the first eleven are looked at.
        ASSERT_GE(plist_array_get_size(arr), 11u) << id;
        for (uint32_t i = 0; i < 11; ++i) {
            plist_t item = plist_array_get_item(arr, i);
            char* text = nullptr;
            // libplist hands out a copy that has to be freed. If the item is missing or not a
            // string, text stays null, which fails the expectation and is harmless to free.
            if (item && plist_get_node_type(item) == PLIST_STRING) plist_get_string_val(item, &text);
            EXPECT_TRUE(text && *text) << id << "[" << i << "] is empty";
            std::free(text);
        }
    }
    plist_free(root);
}

double fileReal(plist_t dict, const char* key) {
    plist_t v = plist_dict_get_item(dict, key);
    // Stands for a missing key. A plain 0 could agree with an engine default and hide that the
    // file lacks the key.
    if (!v) return -12345;
    if (plist_get_node_type(v) == PLIST_REAL) {
        double d = 0;
        plist_get_real_val(v, &d);
        return d;
    }
    uint64_t u = 0;
    plist_get_uint_val(v, &u);
    // libplist returns the integer unsigned, so the cast through int64_t brings back the sign: -1
    // arrives as 2^64 - 1 and becomes -1.0 instead of about 1.8e19.
    return double(int64_t(u));
}

// The engine reads each definition's values under the names the files use: a key spelt
// differently would come out as the reader's default instead of the file's value.
TEST(EngineReader, ParticleDefinitionsReadAsWritten) {
    for (const auto& name : manifest("plist")) {
        if (isTable(name)) continue;
        SCOPED_TRACE(name);
        const std::string text = readAll(path(name));
        ASSERT_FALSE(text.empty());
        std::string error;
        const engine::PlistValue v = engine::Plist::parse(std::vector<uint8_t>(text.begin(), text.end()), &error);
        ASSERT_TRUE(v.isDict()) << error;
        const engine::ParticleConfig c = engine::ParticleConfig::fromPlist(v);
        // The same file is read again by libplist, so the engine's values are compared with those
        // of an independent parser.
        plist_t f = loadPlist(name);
        ASSERT_NE(f, nullptr);
        // Pairs the key as spelt in the files with the field the engine filled from it. Integers
        // and enums become doubles so that one comparison serves for all rows.
        const struct {
            const char* key;
            double engine;
        } cases[] = {
            {"maxParticles", double(c.maxParticles)}, {"duration", c.duration},
            {"emitterType", double(int(c.emitterMode))}, {"angle", c.angle},
            {"angleVariance", c.angleVariance}, {"particleLifespan", c.lifespan},
            {"particleLifespanVariance", c.lifespanVariance}, {"startParticleSize", c.startSize},
            {"finishParticleSize", c.finishSize}, {"rotationEndVariance", c.rotationEndVariance},
            {"speed", c.speed}, {"speedVariance", c.speedVariance}, {"gravityx", c.gravity.x},
            {"gravityy", c.gravity.y}, {"radialAcceleration", c.radialAcceleration},
            {"tangentialAccelVariance", c.tangentialAccelerationVariance},
            {"startColorRed", c.startColor.r}, {"startColorAlpha", c.startColor.a},
            {"startColorVarianceGreen", c.startColorVariance.g}, {"finishColorAlpha", c.finishColor.a},
            {"sourcePositionx", c.sourcePosition.x}, {"sourcePositiony", c.sourcePosition.y},
            {"sourcePositionVariancex", c.sourcePositionVariance.x},
            {"blendFuncSource", double(c.blend.src)}, {"blendFuncDestination", double(c.blend.dst)},
        };
        // A small margin is used because the engine's value may have passed through a narrower
        // type than the file's double.
        for (const auto& k : cases) EXPECT_NEAR(k.engine, fileReal(f, k.key), 1e-4) << k.key;
        char* tex = nullptr;
        plist_get_string_val(plist_dict_get_item(f, "textureImageData"), &tex);
        ASSERT_NE(tex, nullptr);
        EXPECT_EQ(c.textureImageData, std::string(tex));
        std::free(tex);
        plist_free(f);
        // Bursts must put a few particles on screen before they stop emitting.
        const double shown = c.duration > 0 ? std::min<double>(c.maxParticles, c.emissionRate() * c.duration)
                                            : c.maxParticles;
        // A positive duration limits the count to what is emitted in that time: 100 a second for
        // 0.1 s gives 10, even if maxParticles is 50. With any other duration maxParticles alone
        // counts.
        EXPECT_GE(shown, 5.0);
    }
}

// Puts the engine's own parser to the test that libplist's reading of the table gets above, so a
// difference between the two parsers shows.
TEST(EngineReader, TextTableHasElevenStringsPerId) {
    const std::string text = readAll(path("MultiLanguage.plist"));
    const engine::PlistValue table = engine::Plist::parse(std::vector<uint8_t>(text.begin(), text.end()));
    ASSERT_TRUE(table.isDict());
    for (int n = 1; n <= 10; ++n) {
        for (const std::string& id : {"first" + std::to_string(n), "last" + std::to_string(n)}) {
            ASSERT_TRUE(table[id].isArray()) << id;
            ASSERT_GE(table[id].size(), 11u) << id;
            for (std::size_t i = 0; i < 11; ++i) EXPECT_FALSE(table[id].at(i).asString().empty()) << id << i;
        }
    }
    // Index 10 is the last of the eleven strings, and for this id it equals the id itself.
    EXPECT_EQ(table["Level Completed"].at(10).asString(), "Level Completed");
}

// Every character of every text can be drawn by one of the bundled fonts.
TEST(SdlTtf, BundledFontsCoverEveryText) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    std::vector<TTF_Font*> fonts;
    for (const char* f : {"Cars.ttf", "ArialRoundedMTBold.ttf", "fallback-cjk.ttc", "fallback-arabic.ttf",
                          "fallback-devanagari.ttf", "fallback-general.ttf"}) {
        TTF_Font* font = TTF_OpenFont(path(std::string("fonts/") + f).c_str(), 24);
        EXPECT_NE(font, nullptr) << f << ": " << TTF_GetError();
        // A font that does not open fails the test, but the run goes on with the others and still
        // lists the characters they lack.
        if (font) fonts.push_back(font);
    }
    std::vector<std::string> uncovered;
    // Each string of an array: its characters, decoded from UTF-8 by hand (the characters, not
    // the bytes, must be covered).
    auto checkStrings = [&](const std::string& where, plist_t arr) {
        for (uint32_t i = 0; i < plist_array_get_size(arr); ++i) {
            char* text = nullptr;
            plist_get_string_val(plist_array_get_item(arr, i), &text);
            // The pointer moves on inside the body, by one whole character a turn. A null text,
            // from an item that is not a string, skips the loop.
            for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p;) {
                char32_t c = *p;
                // The lead byte tells how many bytes follow, and the mask below keeps its payload
                // bits. For E2 82 AC, extra is 2 and E2 & 0F is 2; adding six bits from each
                // following byte gives 0x82 and then 0x20AC, the euro sign.
                int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
                c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
                ++p;
                // Testing *p stops a sequence that is cut short at the string's end, so the
                // pointer never passes the terminator.
                for (int k = 0; k < extra && *p; ++k, ++p) c = (c << 6) | (*p & 0x3F);
                bool drawn = false;
                // One font having the glyph is enough. The 32-bit call is needed for characters
                // above U+FFFF, which the 16-bit one cannot name.
                for (TTF_Font* f : fonts) drawn = drawn || TTF_GlyphIsProvided32(f, Uint32(c));
                if (!drawn) uncovered.push_back(where + "[" + std::to_string(i) + "] U+" + std::to_string(c));
            }
            std::free(text);
        }
    };
    // The text table's arrays, and the captions' "text" arrays.
    for (const char* table : {"MultiLanguage.plist", "Captions.plist"}) {
        plist_t root = loadPlist(table);
        ASSERT_NE(root, nullptr) << table;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(root, &it);
        char* key = nullptr;
        plist_t value = nullptr;
        // The end of the dictionary is signalled by a null value. Each step allocates a new key,
        // which the body frees, while the value still belongs to root.
        for (plist_dict_next_item(root, it, &key, &value); value; plist_dict_next_item(root, it, &key, &value)) {
            // Only the borrowed pointer is replaced. A dictionary without "text" makes it null and
            // is skipped, and the loop goes on because the next step sets value again before it is
            // tested.
            if (plist_get_node_type(value) == PLIST_DICT) value = plist_dict_get_item(value, "text");
            if (value) checkStrings(std::string(table) + " " + key, value);
            std::free(key);
            key = nullptr;
        }
        std::free(it);
        plist_free(root);
    }
    // Fonts have to be closed before TTF_Quit shuts down the library they belong to.
    for (TTF_Font* f : fonts) TTF_CloseFont(f);
    TTF_Quit();
    EXPECT_TRUE(uncovered.empty()) << "characters no bundled font has: " << join(uncovered);
}

}  // namespace
