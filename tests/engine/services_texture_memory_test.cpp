// Image pixels over their life: pre-decoded texture files beside the PNG (used only when they
// match it), pixels freed after upload and decoded again for a new surface, images decoded
// only when first drawn, and the cache dropping what a new scene does not use.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <memory>

#include "engine/actions/Animate.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/DrawList.h"
#include "engine/render/EglHeadless.h"
#include "engine/render/Gles2Renderer.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/ImageDecoder.h"
#include "engine/storage/TextureCache.h"
#include "engine/storage/TextureFile.h"
#include "engine/trace/Trace.h"
#include "image_dir_fixture.h"
#include "render_support.h"
#include "services_test_util.h"

using engine::DecodedImage;
using engine::Texture;
using engine::TextureCache;

namespace {

// A w x h straight-alpha PNG with a gradient, so that any pixel mix-up shows.
std::vector<uint8_t> pngBytes(int w, int h, uint8_t seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    EXPECT_TRUE(s) << SDL_GetError();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* d = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            d[0] = uint8_t(seed + x * 9), d[1] = uint8_t(y * 13), d[2] = uint8_t(seed * 3 + x + y);
            d[3] = uint8_t(40 + (x * 31 + y * 7) % 216);
        }
    std::vector<uint8_t> out(1 << 16);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    EXPECT_EQ(IMG_SavePNG_RW(s, rw, 0), 0) << IMG_GetError();
    out.resize(std::size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

DecodedImage decoded(const std::vector<uint8_t>& png) {
    DecodedImage d;
    std::string error;
    EXPECT_TRUE(engine::decodeImage(png.data(), png.size(), d, error)) << error;
    return d;
}

class TextureMemory : public svctest::ImageDirTest {
protected:
    void TearDown() override {
        engine::Director::getInstance().reset();
        ImageDirTest::TearDown();
    }
    // `name` (a PNG) and, when given, its texture file.
    void writeImage(const std::string& name, const std::vector<uint8_t>& png, const std::vector<uint8_t>& tex = {}) {
        svctest::writeFile(dir / name, png);
        if (!tex.empty()) svctest::writeFile(engine::textureFilePath(dir / name), tex);
    }
};

// The texture file is taken only when it was made from exactly this PNG by this decoder and is
// whole; anything else falls back to decoding the PNG (or, for a broken PNG, the placeholder).
TEST_F(TextureMemory, TextureFilesAreUsedOnlyWhenTheyMatchTheirPng) {
    const auto png = pngBytes(7, 5, 1), other = pngBytes(7, 5, 2);
    const DecodedImage truth = decoded(png), otherTruth = decoded(other);
    // A file with the right stamp but other pixels tells whether the file or the PNG was read.
    DecodedImage marked = truth;
    for (std::size_t i = 0; i < marked.rgba.size(); i += 4) marked.rgba[i] ^= 0x5a;
    const auto good = engine::encodeTextureFile(png, truth, 3);
    const auto markedFile = engine::encodeTextureFile(png, marked, 3);
    ASSERT_FALSE(good.empty());
    auto flipped = [](std::vector<uint8_t> f, std::size_t at) { f[at] ^= 0x01; return f; };
    std::vector<uint8_t> truncated(good.begin(), good.end() - 9);
    std::vector<uint8_t> hugeClaim = good;
    hugeClaim[8] = 0xff, hugeClaim[9] = 0xff, hugeClaim[12] = 0xff, hugeClaim[13] = 0xff;
    struct Case {
        const char* name;
        std::vector<uint8_t> png, tex;
        const std::vector<uint8_t>* expected;  // null: the placeholder
    };
    const std::vector<uint8_t> corruptPng(png.begin(), png.begin() + 40);
    const Case cases[] = {
        {"no-file.png", png, {}, &truth.rgba},
        {"taken.png", png, markedFile, &marked.rgba},
        {"good.png", png, good, &truth.rgba},
        {"stale.png", other, markedFile, &otherTruth.rgba},
        {"damaged-pixels.png", png, flipped(markedFile, markedFile.size() - 20), &truth.rgba},
        {"damaged-version.png", png, flipped(markedFile, 4), &truth.rgba},
        {"truncated.png", png, truncated, &truth.rgba},
        {"huge-claim.png", png, hugeClaim, &truth.rgba},
        {"not-a-texture-file.png", png, std::vector<uint8_t>(64, 7), &truth.rgba},
        {"broken-png.png", corruptPng, good, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeImage(c.name, c.png, c.tex);
        engine::ScopedTraceRecorder rec;
        Texture* t = TextureCache::instance().addImage(c.name);
        if (!c.expected) {
            EXPECT_TRUE(t->isPlaceholder());
            EXPECT_EQ(rec.count("log"), 1u);
            continue;
        }
        EXPECT_FALSE(t->isPlaceholder());
        EXPECT_EQ(t->pixelWidth(), 7);
        EXPECT_EQ(t->pixelHeight(), 5);
        EXPECT_EQ(t->pixels(), *c.expected);
        EXPECT_EQ(rec.count("log"), 0u);
    }
}

// The asset build's files hold exactly what decoding the PNG gives, for the kinds of PNG the
// decoder converts (RGBA, RGB, palette) too.
TEST_F(TextureMemory, ATextureFileHoldsThePixelsOfItsPng) {
    const auto rgba = pngBytes(33, 17, 5);
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 24, SDL_PIXELFORMAT_RGB24);
    SDL_Surface* palette = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_TRUE(rgb && palette);
    for (int i = 0; i < 3 * 2 * 3; ++i) static_cast<uint8_t*>(rgb->pixels)[i % 9 + (i / 9) * rgb->pitch] = uint8_t(i * 14);
    SDL_Color colours[2] = {{255, 0, 0, 255}, {0, 0, 255, 128}};
    SDL_SetPaletteColors(palette->format->palette, colours, 0, 2);
    static_cast<uint8_t*>(palette->pixels)[1] = 1;
    ASSERT_EQ(IMG_SavePNG(rgb, (dir / "rgb.png").c_str()), 0);
    ASSERT_EQ(IMG_SavePNG(palette, (dir / "palette.png").c_str()), 0);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(palette);
    svctest::writeFile(dir / "rgba.png", rgba);
    for (const char* name : {"rgba.png", "rgb.png", "palette.png"}) {
        SCOPED_TRACE(name);
        const auto png = *engine::FileUtils::readPath(dir / name);
        const DecodedImage truth = decoded(png);
        const auto file = engine::encodeTextureFile(png, truth, 19);
        EXPECT_TRUE(engine::textureFileMatches(file, png));
        DecodedImage back;
        ASSERT_TRUE(engine::decodeTextureFile(file, png, back));
        EXPECT_EQ(back.width, truth.width);
        EXPECT_EQ(back.height, truth.height);
        EXPECT_EQ(back.rgba, truth.rgba);
    }
}

// An image that may never show reads only its size; its pixels come when first asked for (by
// the renderer's upload), the same as decoding at once. A body that turns out broken draws the
// placeholder pattern at the size the header gave, logged once.
TEST_F(TextureMemory, ImagesDecodedWhenDrawnKnowTheirSizeFirst) {
    const auto png = pngBytes(12, 9, 3);
    writeImage("beam.png", png);
    std::vector<uint8_t> broken = png;
    std::fill(broken.begin() + 40, broken.end(), uint8_t(0));  // header intact, data not
    writeImage("broken-beam.png", broken);

    Texture* t = TextureCache::instance().addImage("beam.png", TextureCache::Decode::WhenDrawn);
    EXPECT_EQ(t->pixelWidth(), 12);
    EXPECT_EQ(t->pixelHeight(), 9);
    EXPECT_FALSE(t->pixelsInMemory());
    EXPECT_EQ(TextureCache::instance().addImage("beam.png"), t) << "one texture per name";
    EXPECT_EQ(t->pixels(), decoded(png).rgba);

    engine::ScopedTraceRecorder rec;
    Texture* b = TextureCache::instance().addImage("broken-beam.png", TextureCache::Decode::WhenDrawn);
    EXPECT_EQ(b->pixelWidth(), 12);
    EXPECT_EQ(rec.count("log"), 0u);
    const auto& px = b->pixels();
    ASSERT_EQ(px.size(), 12u * 9u * 4u);
    EXPECT_EQ((std::vector<uint8_t>(px.begin(), px.begin() + 4)), (std::vector<uint8_t>{255, 0, 255, 255}));
    EXPECT_EQ(rec.count("log"), 1u);

    // Missing, or no readable size: the placeholder at once, as for any image.
    Texture* missing = TextureCache::instance().addImage("no-beam.png", TextureCache::Decode::WhenDrawn);
    EXPECT_TRUE(missing->isPlaceholder());
    EXPECT_EQ(missing->pixelWidth(), 64);
}

// Buttons and animation frames read only their sizes when made: many wait hidden (a dimmer at
// opacity 0, a popup's buttons, the frames of an animation that runs late), so that the first
// frame pays only for what it shows. A fully transparent button adds nothing to the draw list.
TEST_F(TextureMemory, ButtonsAndAnimationFramesAreDecodedWhenFirstDrawn) {
    const auto normal = pngBytes(10, 6, 1), pressed = pngBytes(10, 6, 2), frame = pngBytes(5, 7, 3);
    writeImage("button.png", normal);
    writeImage("button-pressed.png", pressed);
    writeImage("frame.png", frame);

    auto* button = engine::MenuItemImage::create("button.png", "button-pressed.png", nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getContentSize().width, 10);
    auto* animate = engine::Animate::create({"frame.png"}, 0.1f);
    ASSERT_NE(animate, nullptr);
    for (const char* name : {"button.png", "button-pressed.png", "frame.png"}) {
        Texture* t = TextureCache::instance().find(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_FALSE(t->pixelsInMemory()) << name << " decoded before it was drawn";
    }
    EXPECT_EQ(TextureCache::instance().find("frame.png")->pixelHeight(), 7);

    engine::DrawList list;
    button->setOpacity(0);
    button->visit(list, engine::AffineTransform::identity(), 1.0f);
    EXPECT_TRUE(list.batches().empty()) << "a transparent button drew a quad";
    button->setOpacity(255);
    button->visit(list, engine::AffineTransform::identity(), 1.0f);
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].texture->pixels(), decoded(normal).rgba) << "the same pixels as decoding at once";
}

// A scene change drops the textures only the old scene used; one both use stays the same object.
TEST_F(TextureMemory, ASceneChangeDropsTexturesOnlyTheOldSceneUsed) {
    writeImage("old.png", pngBytes(4, 4, 1));
    writeImage("shared.png", pngBytes(4, 4, 2));
    writeImage("new.png", pngBytes(4, 4, 3));
    auto sceneWith = [](std::initializer_list<const char*> images) {
        auto* scene = engine::Scene::create();
        for (const char* image : images) scene->addChild(engine::Sprite::create(image));
        return scene;
    };
    auto& director = engine::Director::getInstance();
    director.runWithScene(sceneWith({"old.png", "shared.png"}));
    director.tick(1.0 / 60);
    Texture* shared = TextureCache::instance().find("shared.png");
    ASSERT_NE(shared, nullptr);
    director.replaceScene(sceneWith({"shared.png", "new.png"}));
    EXPECT_NE(TextureCache::instance().find("old.png"), nullptr) << "kept until the change happens";
    director.tick(1.0 / 60);
    EXPECT_EQ(TextureCache::instance().find("old.png"), nullptr);
    EXPECT_EQ(TextureCache::instance().find("shared.png"), shared);
    EXPECT_NE(TextureCache::instance().find("new.png"), nullptr);
    // Asked for again, a dropped image is read again.
    EXPECT_FALSE(TextureCache::instance().addImage("old.png")->isPlaceholder());
}

class TextureMemoryGl : public TextureMemory {
protected:
    void SetUp() override {
        TextureMemory::SetUp();
        gl_ = engine::EglHeadless::create(16, 16);
        ASSERT_NE(gl_, nullptr) << "no offscreen GLES 2 context";
    }
    void TearDown() override {
        gl_.reset();
        TextureMemory::TearDown();
    }
    std::vector<uint8_t> draw(engine::Gles2Renderer& r, Texture* t) {
        engine::DrawList list;
        rendertest::addRect(list, t, engine::BlendFunc::premultiplied(), 0, 0, 16, 16);
        r.render(list, {16, 16}, 16, 16);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(r.readPixels(rgba, w, h));
        return rgba;
    }
    std::unique_ptr<engine::EglHeadless> gl_;
};

// Once GL has an image file's pixels they are freed; a new surface decodes them again and draws
// the same frame. Pixels made in memory (text, test textures) have no file and are kept. An
// image file gone by then draws the placeholder pattern at its size.
TEST_F(TextureMemoryGl, UploadedFilePixelsAreFreedAndComeBackForANewSurface) {
    const auto png = pngBytes(16, 16, 4);
    writeImage("a.png", png);
    writeImage("gone.png", png);
    Texture* file = TextureCache::instance().addImage("a.png");
    Texture* vanishing = TextureCache::instance().addImage("gone.png");
    engine::RefPtr<Texture> made(Texture::create("made", 16, 16, decoded(png).rgba));
    ASSERT_TRUE(file->pixelsInMemory());

    engine::Gles2Renderer r;
    const auto first = draw(r, file);
    draw(r, made.get());
    draw(r, vanishing);
    EXPECT_FALSE(file->pixelsInMemory());
    EXPECT_FALSE(vanishing->pixelsInMemory());
    EXPECT_TRUE(made->pixelsInMemory());
    EXPECT_EQ(r.uploads(), 3u);
    EXPECT_EQ(draw(r, file), first) << "steady frames need no pixels";
    EXPECT_EQ(r.uploads(), 3u);

    std::filesystem::remove(dir / "gone.png");
    gl_.reset();
    gl_ = engine::EglHeadless::create(16, 16);
    ASSERT_NE(gl_, nullptr);
    r.surfaceRecreated();
    engine::ScopedTraceRecorder rec;
    EXPECT_EQ(draw(r, file), first);
    EXPECT_EQ(draw(r, made.get()), first);
    const auto stand = draw(r, vanishing);
    EXPECT_EQ(r.uploads(), 6u);
    EXPECT_FALSE(file->pixelsInMemory());
    EXPECT_EQ(rec.count("log"), 1u) << "the vanished file, once";
    EXPECT_EQ(stand[0], 255);
    EXPECT_EQ(stand[1], 0);  // magenta, top-left
    EXPECT_EQ(stand[2], 255);
    r.releaseGlObjects();
}

}  // namespace

#ifdef BL_PREDECODE
// The asset build's step: a texture file beside each PNG that decodes, rewritten only when its
// PNG changed; none for a PNG that does not decode; none left whose PNG is gone.
TEST_F(TextureMemory, PredecodeKeepsATextureFileBesideEachPng) {
    const auto a = pngBytes(5, 3, 1), b = pngBytes(6, 2, 2);
    std::filesystem::create_directories(dir / "sub");
    writeImage("a.png", a);
    writeImage("sub/b.png", b, engine::encodeTextureFile(a, decoded(a), 3));  // stale: made from a
    writeImage("bad.png", std::vector<uint8_t>(a.begin(), a.begin() + 30), engine::encodeTextureFile(a, decoded(a), 3));
    svctest::writeFile(dir / "gone.png.tex", engine::encodeTextureFile(a, decoded(a), 3));
    auto run = [&] {
        const std::string out = dir / "out.txt";
        const std::string cmd = std::string(BL_PREDECODE) + " '" + dir.path() + "' > '" + out + "' 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return svctest::readFile(out);
    };
    auto matches = [&](const std::string& name, const std::vector<uint8_t>& png) {
        auto file = engine::FileUtils::readPath(engine::textureFilePath(dir / name));
        return file && engine::textureFileMatches(*file, png);
    };
    EXPECT_EQ(run(), "predecode: 2 written, 0 up to date, 1 undecodable, 1 removed\n");
    EXPECT_TRUE(matches("a.png", a));
    EXPECT_TRUE(matches("sub/b.png", b));
    EXPECT_FALSE(svctest::exists(engine::textureFilePath(dir / "bad.png")));
    EXPECT_FALSE(svctest::exists(dir / "gone.png.tex"));

    EXPECT_EQ(run(), "predecode: 0 written, 2 up to date, 1 undecodable, 0 removed\n");
    svctest::writeFile(dir / "a.png", b);
    EXPECT_EQ(run(), "predecode: 1 written, 1 up to date, 1 undecodable, 0 removed\n");
    EXPECT_TRUE(matches("a.png", b));
    // What the game then loads is the PNG's pixels.
    EXPECT_EQ(TextureCache::instance().addImage("a.png")->pixels(), decoded(b).rgba);
}
#endif
