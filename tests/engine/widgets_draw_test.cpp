// What the widget nodes put into the draw list: progress bar shapes and texture coordinates,
// ProgressTo timing, labels with and without a text renderer, colour layers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/PngWriter.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/TextureCache.h"
#include "engine/trace/Log.h"

using namespace engine;

namespace {

// One frame at 60 per second. The tick counts in the timing tests are derived from it, 48 ticks
// being 0.8 seconds, so a change here moves them all.
constexpr double kDt = 1.0 / 60.0;

// Fixture for tests that build nodes, tick the Director and read its draw list. The image
// directory is made once for the suite, while the shared singletons are reset around each test, so
// no scene, search path or text renderer passes from one test to the next.
class DrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new std::string((std::filesystem::temp_directory_path() / "bl-widgets-draw-XXXXXX").string());
        // mkdtemp overwrites the X characters in place, so it needs the string's own writable
        // buffer, and dir_ then holds the real directory name.
        ASSERT_NE(::mkdtemp(dir_->data()), nullptr);
        std::vector<uint8_t> rgba(200 * 100 * 4, 255);
        ASSERT_TRUE(writePng(*dir_ + "/wd_bar.png", rgba, 200, 100));
    }
    static void TearDownTestSuite() {
        std::filesystem::remove_all(*dir_);
        delete dir_;
    }
    void SetUp() override {
        setLogToStderr(false);
        // Search paths belong to a process-wide object, so the old ones are kept here and put back
        // in TearDown.
        savedPaths_ = FileUtils::instance().searchPaths();
        FileUtils::instance().setSearchPaths({*dir_});
        Director::getInstance().reset();
        TouchDispatcher::instance().reset();
        Director::getInstance().setWindowSize(1024, 768);
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
    }
    void TearDown() override {
        // Tests install a renderer that is a local of the test body and is already destroyed by
        // now, so the pointer is cleared before the rest of the teardown.
        TextRenderer::install(nullptr);
        Director::getInstance().reset();
        TextureCache::instance().removeAll();
        FileUtils::instance().setSearchPaths(savedPaths_);
        setLogToStderr(true);
    }
    static void tick() { Director::getInstance().tick(kDt); }
    // A reference to the Director's own list, not a copy. Read what is needed before the next
    // tick, which draws the frame anew.
    static const DrawList& drawn() { return Director::getInstance().getDrawList(); }

    // A 200 x 100 bar centred at (300, 200): its image spans (200, 150) - (400, 250).
    ProgressBar* makeBar(ProgressBar::Type type, Vec2 midpoint, Vec2 rate) {
        ProgressBar* bar = ProgressBar::create(Sprite::create("wd_bar.png"));
        bar->setType(type);
        bar->setMidpoint(midpoint);
        bar->setBarChangeRate(rate);
        // fraction() has this placement built in: 300 - 100 = 200 and 200 - 50 = 150 are the
        // image's lower-left corner. Moving or resizing the bar means changing both.
        bar->setPosition(300, 200);
        scene->addChild(bar);
        return bar;
    }

    Scene* scene = nullptr;
    static std::string* dir_;
    std::vector<std::string> savedPaths_;
};

std::string* DrawTest::dir_ = nullptr;

// Image fractions of a window point of the bar above.
Vec2 fraction(const Vertex& v) { return {(v.x - 200) / 200, (v.y - 150) / 100}; }

// Area of the drawn triangles as a fraction of the image, and a check of every texture
// coordinate against the vertex's place in the image.
float coveredFraction(const DrawList& dl) {
    float area = 0;
    const auto& idx = dl.indices();
    const auto& vs = dl.vertices();
    // The bound i + 2 keeps an empty list from being read at all.
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vec2 a = fraction(vs[idx[i]]), b = fraction(vs[idx[i + 1]]), c = fraction(vs[idx[i + 2]]);
        // Half the cross product of two edges, made absolute so that winding does not matter.
        // Corners (0,0), (0.5,0) and (0,1) give 0.25, and two of them make the half-filled bar's
        // 0.5. Overlapping triangles would be counted twice and show up as too large an area.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    for (const Vertex& v : vs) {
        Vec2 f = fraction(v);
        EXPECT_NEAR(v.u, f.x, 1e-5);
        EXPECT_NEAR(v.v, 1 - f.y, 1e-5);  // v runs down from the top of the image
    }
    return area;
}

TEST_F(DrawTest, BarShowsTheRectangleItsMidpointAndRateGive) {
    struct Case {
        const char* name;
        Vec2 midpoint, rate;
        float percent;
        bool reverse;
        // Measured from the lower-left corner, with y upwards.
        Rect visible;  // in fractions of the image; empty: nothing drawn
    };
    // On an axis with rate 1 the shown length is the percentage, and with rate 0 it is the full
    // side. The piece is centred on the midpoint and then pushed inside the image: midpoint 0.9 at
    // 40% would span 0.7 to 1.1 and slides to 0.6 to 1. Reversing moves the result to the opposite
    // side, so 0 to 0.3 becomes 0.7 to 1.
    const Case cases[] = {
        {"from the left, 0%", {0, 0.5f}, {1, 0}, 0, false, {}},
        {"from the left, 50%", {0, 0.5f}, {1, 0}, 50, false, {0, 0, 0.5f, 1}},
        {"from the left, 100%", {0, 0.5f}, {1, 0}, 100, false, {0, 0, 1, 1}},
        {"from the bottom, 0%", {0.5f, 0}, {0, 1}, 0, false, {}},
        {"from the bottom, 50%", {0.5f, 0}, {0, 1}, 50, false, {0, 0, 1, 0.5f}},
        {"from the bottom, 100%", {0.5f, 0}, {0, 1}, 100, false, {0, 0, 1, 1}},
        {"from the right end, 25%", {1, 0}, {1, 0}, 25, false, {0.75f, 0, 0.25f, 1}},
        {"from the centre both ways, 50%", {0.5f, 0.5f}, {1, 1}, 50, false, {0.25f, 0.25f, 0.5f, 0.5f}},
        {"midpoint near an edge slides inside", {0.9f, 0.5f}, {1, 0}, 40, false, {0.6f, 0, 0.4f, 1}},
        {"from the left reversed, 30%", {0, 0.5f}, {1, 0}, 30, true, {0.7f, 0, 0.3f, 1}},
        {"from the bottom reversed, 50%", {0.5f, 0}, {0, 1}, 50, true, {0, 0.5f, 1, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressBar* bar = makeBar(ProgressBar::Type::Bar, c.midpoint, c.rate);
        bar->setReverseDirection(c.reverse);
        bar->setPercentage(c.percent);
        tick();
        const DrawList& dl = drawn();
        // A default Rect has no width and stands for an empty bar, which must add no vertices at
        // all, not a quad of zero size.
        if (c.visible.size.width == 0) {
            EXPECT_TRUE(dl.vertices().empty());
        } else {
            ASSERT_EQ(dl.batches().size(), 1u);
            EXPECT_EQ(dl.batches()[0].texture->name(), "wd_bar.png");
            ASSERT_EQ(dl.vertices().size(), 4u);
            // The bounds start inside out, least at 1 and greatest at 0, so the first vertex
            // replaces them. That works because fractions of the image lie between 0 and 1.
            float x0 = 1, y0 = 1, x1 = 0, y1 = 0;
            for (const Vertex& v : dl.vertices()) {
                Vec2 f = fraction(v);
                x0 = std::fmin(x0, f.x); y0 = std::fmin(y0, f.y);
                x1 = std::fmax(x1, f.x); y1 = std::fmax(y1, f.y);
            }
            EXPECT_NEAR(x0, c.visible.minX(), 1e-5);
            EXPECT_NEAR(x1, c.visible.maxX(), 1e-5);
            EXPECT_NEAR(y0, c.visible.minY(), 1e-5);
            EXPECT_NEAR(y1, c.visible.maxY(), 1e-5);
            // The bounds alone would also pass with a triangle missing. The area shows that the
            // two triangles fill the rectangle, and the call checks the texture coordinates as
            // well.
            EXPECT_NEAR(coveredFraction(dl), c.visible.size.width * c.visible.size.height, 1e-5);
        }
        // The next row adds a new bar to the same scene, and one left behind would be drawn too
        // and break the count of four vertices.
        bar->removeFromParent();
    }
}

TEST_F(DrawTest, RadialSweepsClockwiseFromTheTop) {
    struct Case {
        Vec2 midpoint;
        float percent;
        bool reverse;
        float area;        // fraction of the image covered
        Vec2 probeInside;  // a point of the image that must be covered
    };
    // Angles are measured in image fractions, not in pixels. 62.5% is 225 degrees, which in the
    // unit square ends at the lower-left corner and so covers exactly 5/8. Measured in pixels on
    // this 200 x 100 image, the same angle would cover 0.5625.
    const Case cases[] = {
        {{0.5f, 0.5f}, 25, false, 0.25f, {0.75f, 0.75f}},  // top-right quarter
        {{0.5f, 0.5f}, 50, false, 0.5f, {0.75f, 0.25f}},   // right half
        {{0.5f, 0.5f}, 62.5f, false, 0.625f, {0.3f, 0.05f}},  // 204 degrees round
        {{0.5f, 0.5f}, 100, false, 1.0f, {0.05f, 0.95f}},
        {{0.5f, 0.5f}, 25, true, 0.25f, {0.25f, 0.75f}},   // top-left quarter
        {{0.5f, 0}, 50, false, 0.5f, {0.9f, 0.5f}},        // from the bottom edge: right half
        {{0, 0}, 12.5f, false, 0.5f, {0.2f, 0.9f}},        // from a corner: the upper-left triangle
        {{0, 0}, 25, false, 1.0f, {0.9f, 0.1f}},           // a quarter turn from a corner is all of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.percent) + (c.reverse ? " reversed" : ""));
        ProgressBar* bar = makeBar(ProgressBar::Type::Radial, c.midpoint, {1, 1});
        bar->setReverseDirection(c.reverse);
        bar->setPercentage(c.percent);
        tick();
        // Area can't tell one side from the other: 25% covers a quarter in both directions. The
        // probe point below settles which part was swept.
        EXPECT_NEAR(coveredFraction(drawn()), c.area, 1e-4);
        // The probe lies inside one of the triangles.
        bool inside = false;
        const auto& idx = drawn().indices();
        const auto& vs = drawn().vertices();
        for (std::size_t i = 0; i + 2 < idx.size() && !inside; i += 3) {
            Vec2 a = fraction(vs[idx[i]]), b = fraction(vs[idx[i + 1]]), d = fraction(vs[idx[i + 2]]);
            // Twice the signed area of p, q, r: positive when r lies to the left of the line from
            // p to q, negative to the right and zero on it.
            auto side = [](Vec2 p, Vec2 q, Vec2 r) { return (q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y); };
            float s1 = side(a, b, c.probeInside), s2 = side(b, d, c.probeInside), s3 = side(d, a, c.probeInside);
            // A point is inside when it is on the same side of all three edges. Both signs are
            // accepted, so either winding works, and a point on an edge counts as inside.
            inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
        }
        EXPECT_TRUE(inside);
        bar->removeFromParent();
    }
}

TEST_F(DrawTest, BarFollowsSpriteLookAndFlips) {
    Sprite* sprite = Sprite::create("wd_bar.png");
    sprite->setColor({255, 0, 0});
    sprite->setOpacity(128);
    sprite->setFlipX(true);
    // The sprite is not added to the scene itself. It supplies the image, tint, opacity and flip,
    // and the bar does the drawing.
    ProgressBar* bar = ProgressBar::create(sprite);
    bar->setType(ProgressBar::Type::Bar);
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(50);
    bar->setPosition(300, 200);
    scene->addChild(bar);
    EXPECT_EQ(bar->typeName(), "ProgressBar");
    EXPECT_EQ(bar->imageName(), "wd_bar.png");
    EXPECT_EQ(bar->getContentSize(), (Size{200, 100}));
    tick();
    ASSERT_EQ(drawn().vertices().size(), 4u);
    for (const Vertex& v : drawn().vertices()) {
        // Colours are premultiplied: red 255 at opacity 128 becomes 128, the same as the alpha.
        EXPECT_EQ(v.color, (Color4B{128, 0, 0, 128}));
        // The flip changes the part of the image that is sampled, not the part of the screen that
        // is filled: x still runs from 0 to 0.5 while u runs from 1 down to 0.5.
        EXPECT_NEAR(v.u, 1 - fraction(v).x, 1e-5);  // mirrored image, same place on screen
    }
    // Percentages outside 0..100 are clamped.
    bar->setPercentage(180);
    EXPECT_EQ(bar->getPercentage(), 100);
    bar->setPercentage(-5);
    EXPECT_EQ(bar->getPercentage(), 0);
}

TEST_F(DrawTest, ProgressToRunsFromTheCurrentPercentage) {
    ProgressBar* bar = makeBar(ProgressBar::Type::Bar, {0.5f, 0}, {0, 1});
    bar->setPercentage(0);
    // The liquid's fill: 0.8 s delay, then 1.5 s to 50 %.
    bar->runAction(Sequence::create(DelayTime::create(0.8f), ProgressTo::create(1.5f, 50)));
    // Ticks are numbered from the start of the sequence, and 48 of them are exactly the 0.8 second
    // delay, so the progress has not moved yet.
    for (int i = 0; i < 48; ++i) tick();
    EXPECT_EQ(bar->getPercentage(), 0);
    for (int i = 48; i < 93; ++i) tick();  // 0.75 s into the progress
    // 93 - 48 = 45 ticks are 0.75 of the 1.5 seconds, halfway to 50.
    EXPECT_NEAR(bar->getPercentage(), 25, 1e-3);
    for (int i = 93; i < 138; ++i) tick();  // 2.3 s: done
    // Exact equality: the last step must land on the target and not merely near it. The finished
    // sequence must also be gone from the bar, as checked next.
    EXPECT_EQ(bar->getPercentage(), 50);
    EXPECT_EQ(bar->getNumberOfRunningActions(), 0u);
    // Growing on from wherever it is.
    bar->runAction(ProgressTo::create(0.5f, 62.2f));
    // 30 ticks are the whole half second. No start value was given, so the action takes the 50
    // that the bar has reached.
    for (int i = 0; i < 30; ++i) tick();
    EXPECT_FLOAT_EQ(bar->getPercentage(), 62.2f);
    bar->runAction(ProgressFromTo::create(1.0f, 100, 0));
    for (int i = 0; i < 30; ++i) tick();
    // This action brings its own start: half of the way from 100 to 0 is 50. Starting from the
    // bar's 62.2 would give 31.1.
    EXPECT_NEAR(bar->getPercentage(), 50, 1e-3);
}

// --- labels -----------------------------------------------------------------------------------

// Text 8 points wide per byte and as high as the font size; counts its work.
class CountingRenderer : public TextRenderer {
public:
    RefPtr<Texture> render(const std::string& utf8, const TextStyle& style) override {
        ++calls;
        last = style;
        // Width counts bytes, not characters, which does for the ASCII texts used with it: "123"
        // at size 20 makes a 24 x 20 texture. The box in the style is ignored.
        const int w = int(utf8.size()) * 8, h = int(style.fontSize);
        // One factor is widened to size_t first, so the product of the sizes is not worked out in
        // int.
        return RefPtr<Texture>(Texture::create("text:" + utf8, w, h, std::vector<uint8_t>(std::size_t(w) * h * 4, 255)));
    }
    int calls = 0;
    // The style of the latest render, overwritten each time, so a test can see what the label
    // passed on.
    TextStyle last;
};

TEST_F(DrawTest, LabelWithoutRendererEstimatesAndDrawsNothing) {
    struct Case {
        const char* text;
        float size;
        Size box;
        Size expected;
    };
    const Case cases[] = {
        {"Hello", 20, {}, {60, 25}},                 // 0.6 x 20 x 5 wide, 1.25 x 20 high
        {"h\xc3\xa9llo", 20, {}, {60, 25}},          // code points, not bytes
        {"ab\ncdef", 10, {}, {24, 25}},              // widest line, two lines
        {"", 40, {}, {0, 0}},
        {"abcdefghijklmnopqrst", 10, {100, 0}, {100, 25}},  // 120 wide wraps into two lines
        {"short", 10, {300, 80}, {300, 80}},          // a full box is the size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Label* label = Label::create(c.text, "Cars", c.size, c.box);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), c.expected);
        scene->addChild(label);
        tick();
        // The estimate exists so that layout has a size to work with. It must not lead to a quad
        // with no texture behind it.
        EXPECT_TRUE(drawn().vertices().empty());
        label->removeFromParent();
    }
}

TEST_F(DrawTest, LabelRendersOnlyWhenItsTextOrStyleChanges) {
    CountingRenderer renderer;
    TextRenderer::install(&renderer);
    Label* label = Label::create("0", "Cars", 40, {}, TextAlignment::Center);
    EXPECT_EQ(label->typeName(), "Label");
    // The label renders when it is created, before any tick, because its content size comes from
    // the texture.
    EXPECT_EQ(renderer.calls, 1);
    EXPECT_EQ(renderer.last.fontName, "Cars");
    EXPECT_EQ(renderer.last.alignment, TextAlignment::Center);
    EXPECT_EQ(label->getContentSize(), (Size{8, 40}));
    label->setColor({134, 39, 11});
    label->setOpacity(255);
    label->setPosition(500, 400);
    scene->addChild(label);
    for (int i = 0; i < 120; ++i) tick();
    // Colour, opacity, position and two seconds of frames must not cost a render. Tint and place
    // are applied to the vertices instead.
    EXPECT_EQ(renderer.calls, 1);

    struct Change {
        const char* name;
        void (*apply)(Label*);
        int renders;  // total afterwards
    };
    // The rows act on one label in turn and the counts are running totals, so their order matters:
    // "same box" means something only after "box".
    const Change changes[] = {
        {"same text", [](Label* l) { l->setString("0"); }, 1},
        {"new text", [](Label* l) { l->setString("123"); }, 2},
        {"colour only", [](Label* l) { l->setColor({1, 2, 3}); }, 2},
        {"font size", [](Label* l) { l->setFontSize(20); }, 3},
        {"font name", [](Label* l) { l->setFontName("Arial Rounded MT Bold"); }, 4},
        {"box", [](Label* l) { l->setDimensions({200, 50}); }, 5},
        {"same box", [](Label* l) { l->setDimensions({200, 50}); }, 5},
        {"alignment", [](Label* l) { l->setHorizontalAlignment(TextAlignment::Right); }, 6},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply(label);
        tick();
        // The first tick gives a postponed render the chance to happen, and the second shows that
        // it is not repeated on each frame.
        tick();
        EXPECT_EQ(renderer.calls, c.renders);
    }
    EXPECT_EQ(label->getString(), "123");
    EXPECT_EQ(renderer.last.box, (Size{200, 50}));
    // The box reached the renderer, but the label takes the size of the texture it got back: 3 x 8
    // wide and 20 high. Only the estimate without a renderer uses a full box as the size.
    EXPECT_EQ(label->getContentSize(), (Size{24, 20}));
}

TEST_F(DrawTest, LabelDrawsOneTintedQuad) {
    CountingRenderer renderer;
    TextRenderer::install(&renderer);
    Label* label = Label::create("ab", "Cars", 40);
    label->setColor({200, 100, 0});
    label->setOpacity(128);
    // "ab" makes a 16 x 40 texture, so the quad reaches 8 and 20 to either side of the position.
    label->setPosition(100, 100);  // centred: spans (92, 80) - (108, 120)
    scene->addChild(label);
    tick();
    const DrawList& dl = drawn();
    ASSERT_EQ(dl.batches().size(), 1u);
    EXPECT_EQ(dl.batches()[0].texture, label->getTexture());
    ASSERT_EQ(dl.vertices().size(), 4u);
    // The quad's vertices come in a fixed order, the bottom-left first and the top-right last.
    const Vertex& bl = dl.vertices()[0];
    const Vertex& tr = dl.vertices()[3];
    EXPECT_EQ((Vec2{bl.x, bl.y}), (Vec2{92, 80}));
    EXPECT_EQ((Vec2{tr.x, tr.y}), (Vec2{108, 120}));
    // v is 1 at the bottom edge and 0 at the top, since the image's rows run downwards while y
    // runs up.
    EXPECT_EQ((Vec2{bl.u, bl.v}), (Vec2{0, 1}));
    EXPECT_EQ((Vec2{tr.u, tr.v}), (Vec2{1, 0}));
    // 128/255 of (200, 100, 0), premultiplied.
    EXPECT_EQ(bl.color, (Color4B{100, 50, 0, 128}));
    // Empty text: nothing to draw, nothing rendered.
    label->setString("");
    tick();
    EXPECT_TRUE(drawn().vertices().empty());
}

// --- colour layers and plain layers -----------------------------------------------------------

TEST_F(DrawTest, LayerColorIsOneSolidQuad) {
    LayerColor* dim = LayerColor::create({255, 0, 0, 128}, 300, 200);
    // Unlike the bar and the label, a colour layer is placed by its bottom-left corner, so it
    // spans (10, 20) to (310, 220).
    dim->setPosition(10, 20);
    scene->addChild(dim);
    EXPECT_EQ(dim->typeName(), "LayerColor");
    EXPECT_EQ(dim->getOpacity(), 128);
    tick();
    const DrawList& dl = drawn();
    ASSERT_EQ(dl.batches().size(), 1u);
    // A null texture marks a batch of plain colour.
    EXPECT_EQ(dl.batches()[0].texture, nullptr);
    ASSERT_EQ(dl.vertices().size(), 4u);
    // The same vertex order as the label's quad: bottom-left, bottom-right, top-left, top-right.
    const Vec2 corners[4] = {{10, 20}, {310, 20}, {10, 220}, {310, 220}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ((Vec2{dl.vertices()[i].x, dl.vertices()[i].y}), corners[i]);
        EXPECT_EQ(dl.vertices()[i].color, (Color4B{128, 0, 0, 128}));
    }
    dim->setColor({0, 255, 0});
    dim->setOpacity(255);
    tick();
    EXPECT_EQ(drawn().vertices()[0].color, (Color4B{0, 255, 0, 255}));
    dim->setOpacity(0);
    tick();
    // Full transparency must leave the list empty, not add a quad that can't be seen.
    EXPECT_TRUE(drawn().vertices().empty());
    // Without a size: the window.
    Director::getInstance().setWindowSize(800, 480);
    // The size is read from the Director when the layer is created, so the window is changed
    // first.
    EXPECT_EQ(LayerColor::create({0, 0, 0, 255})->getContentSize(), (Size{800, 480}));
}

TEST_F(DrawTest, TransparentColourLayerStillShowsItsChildren) {
    // The level strip: an invisible colour layer that carries the level buttons.
    LayerColor* strip = LayerColor::create({0, 0, 0, 0}, 4146, 768);
    Sprite* button = Sprite::create("wd_bar.png");
    button->setPosition(300, 200);
    strip->addChild(button);
    // The button's left edge is at 300 - 100 = 200 within the strip, which this shift carries to
    // -164 in the window. It is partly off the left side and must still be drawn.
    strip->setPosition(-364, 0);
    scene->addChild(strip, 3);
    tick();
    const DrawList& dl = drawn();
    // The single batch is the button's: the strip, with alpha 0, adds none of its own.
    ASSERT_EQ(dl.batches().size(), 1u);
    EXPECT_EQ(dl.batches()[0].texture, button->getTexture());
    // The strip's zero opacity is not passed down to its children. If it were, the buttons would
    // vanish along with the strip.
    EXPECT_EQ(dl.vertices()[0].color.a, 255);
    EXPECT_EQ(dl.vertices()[0].x, -364 + 200);
}

TEST_F(DrawTest, LayerIsWindowSizedAndScalesAboutItsCentre) {
    // Set before the layer is created, so the layer can't have taken its size from the fixture's
    // 1024 x 768.
    Director::getInstance().setWindowSize(800, 600);
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), (Size{800, 600}));
    EXPECT_EQ(layer->typeName(), "Layer");
    EXPECT_TRUE(layer->isLayer());
    // Position names the bottom-left corner.
    layer->setPosition(44, 0);
    EXPECT_EQ(layer->convertToWorldSpace({0, 0}), (Vec2{44, 0}));
    layer->setScale(0.5f);
    // The pivot is the centre although the position names a corner. The centre (400, 300) stays
    // put and moves only by the offset of 44, whereas the corner (0, 0) would now land at (244,
    // 150).
    EXPECT_EQ(layer->convertToWorldSpace({400, 300}), (Vec2{444, 300}));
}

}  // namespace
