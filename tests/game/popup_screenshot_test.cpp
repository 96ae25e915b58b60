// The instruction board and the level-completed board with real fonts: every text of both boards
// fits them in every language, and both drawn headless through the real renderer in English,
// Arabic, Hindi and Japanese. The frames go to $BL_SCREENSHOT_DIR (default: balloonlab-screens in
// the temp folder) as popup-instruction-<lang>.png and completed-<lang>.png; docs/images holds
// the ones made this way:
//   BL_SCREENSHOT_DIR=docs/images build/<tree>/tests/game/game_tests --gtest_filter='PopupPicture.*'
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Classes/screens/ConclusionPopup.h"
#include "GamePictures.h"
#include "Classes/screens/LevelCompletedScreen.h"
#include "Classes/screens/LevelTable.h"
#include "Classes/lab/Playareasetup.h"
#include "Classes/shell/YevMultiLanguageString.h"
#include "bench_fixture.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/EglHeadless.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Gles2Renderer.h"
#include "engine/render/PngWriter.h"
#include "engine/render/SdlTextRenderer.h"
#include "hosts/driver/SceneDump.h"

namespace {

constexpr int kLanguages = 11;
constexpr int kEnglish = 10;

// Labels shaped and rasterised with the bundled fonts, for this test only.
class WithFonts : public BenchFixture {
protected:
    void SetUp() override {
        BenchFixture::SetUp();
        if (HasFatalFailure()) return;
        fonts_ = std::make_unique<engine::FontLibrary>(builtAssetDir());
        text_ = std::make_unique<engine::SdlTextRenderer>(*fonts_);
        engine::TextRenderer::install(text_.get());
    }
    void TearDown() override {
        engine::TextRenderer::install(nullptr);
        BenchFixture::TearDown();
    }

    // How the label's text lays out: lines, size, and characters no font could draw.
    engine::SdlTextRenderer::Layout layoutOf(const engine::Label* label) {
        engine::TextStyle style;
        style.fontName = label->getFontName();
        style.fontSize = label->getFontSize();
        style.box = label->getDimensions();
        style.alignment = label->getHorizontalAlignment();
        return text_->layout(label->getString(), style);
    }

    std::unique_ptr<engine::FontLibrary> fonts_;
    std::unique_ptr<engine::SdlTextRenderer> text_;
};

// Every instruction and conclusion text, in every language, stays inside its box on the board:
// no line wider than the box, no more lines than its height holds, no character without a glyph.
TEST_F(WithFonts, BoardTextsFitTheirBoxInEveryLanguage) {
    Running_View = 1;
    ConclusionPopup* popup = ConclusionPopup::create();
    ASSERT_NE(popup, nullptr);
    engine::Label* label = popup->text();
    const engine::Size box = label->getDimensions();
    ASSERT_EQ(box, engine::Size(820 - 100, 540));
    for (int language = 0; language < kLanguages; ++language) {
        LanguageID = language;
        for (int level = 1; level <= kLevelCount; ++level) {
            for (const char* key : {levelInfo(level)->instructionKey, levelInfo(level)->conclusionKey}) {
                SCOPED_TRACE(testing::Message() << "language " << language << " " << key);
                label->setString(YevMultiLanguageString(key));
                ASSERT_FALSE(label->getString().empty());
                const auto layout = layoutOf(label);
                EXPECT_EQ(layout.missingGlyphs, 0);
                int textHeight = int(layout.lines.size()) * layout.lineHeight;
                EXPECT_LE(textHeight, box.height);
                for (const auto& line : layout.lines) EXPECT_LE(line.width, box.width);
            }
        }
    }
}

// Lines start where they are read from: in Arabic every line of the board's text ends at the
// box's right edge, in the other languages every line begins at its left edge.
TEST_F(WithFonts, BoardLinesStartOnTheSideTheLanguageIsReadFrom) {
    Running_View = 1;
    for (int language = 0; language < kLanguages; ++language) {
        SCOPED_TRACE(testing::Message() << "language " << language);
        LanguageID = language;
        engine::Director::getInstance().reset();
        ConclusionPopup* popup = ConclusionPopup::create();
        ASSERT_NE(popup, nullptr);
        engine::Label* label = popup->text();
        const bool fromRight = language == 8;
        const int boxWidth = int(label->getDimensions().width);
        for (int level = 1; level <= kLevelCount; ++level) {
            for (const char* key : {levelInfo(level)->instructionKey, levelInfo(level)->conclusionKey}) {
                SCOPED_TRACE(key);
                label->setString(YevMultiLanguageString(key));
                const auto layout = layoutOf(label);
                ASSERT_GE(layout.lines.size(), 2u);
                for (std::size_t i = 0; i < layout.lines.size(); ++i) {
                    const auto& runs = layout.lines[i].runs;
                    if (runs.empty()) continue;
                    int lo = boxWidth, hi = 0;
                    for (const auto& run : runs) lo = std::min(lo, run.x), hi = std::max(hi, run.x + run.width);
                    if (fromRight) EXPECT_GE(hi, boxWidth - 1) << "line " << i << " ends at " << hi;
                    else EXPECT_LE(lo, 0) << "line " << i << " starts at " << lo;
                }
            }
        }
    }
}

// The level-completed caption fits the board in every language, at its size and scale.
TEST_F(WithFonts, CaptionFitsTheBoardInEveryLanguage) {
    for (int language = 0; language < kLanguages; ++language) {
        SCOPED_TRACE(language);
        LanguageID = language;
        LevelCompletedScreen* screen = LevelCompletedScreen::create();
        ASSERT_NE(screen, nullptr);
        const engine::Rect board = screen->board()->getBoundingBox();
        const engine::Rect title = screen->title()->getBoundingBox();
        EXPECT_GT(title.size.width, 100);
        EXPECT_GE(title.origin.x, board.origin.x);
        EXPECT_LE(title.origin.x + title.size.width, board.origin.x + board.size.width);
        if (auto* label = dynamic_cast<engine::Label*>(screen->title())) {
            EXPECT_EQ(layoutOf(label).missingGlyphs, 0);
            EXPECT_NE(language, kEnglish);
        }
    }
}

// The level-completed title, in every language and window shape, at its building position: its
// ink (edge included), as the dump gives it, lies inside the pink band's box from the dump.
TEST_F(WithFonts, TitleInkInsideTheRibbonInEveryLanguage) {
    struct Window { int w, h; };
    for (Window win : {Window{1024, 768}, Window{1136, 640}, Window{2048, 1536}, Window{800, 1280}}) {
        for (int language = 0; language < kLanguages; ++language) {
            SCOPED_TRACE(testing::Message() << win.w << "x" << win.h << " language " << language);
            engine::Director::getInstance().reset();
            setWindow(win.w, win.h);
            LanguageID = language;
            LevelCompletedScreen* screen = LevelCompletedScreen::create();
            ASSERT_NE(screen, nullptr);
            screen->boardContainer()->stopAllActions();
            screen->boardContainer()->setPosition(0, 0);  // where the drop ends
            const engine::Rect ribbon = driver::worldBox(*screen->ribbon());
            const engine::Rect ink = driver::inkWorldBox(*screen->title());
            EXPECT_GT(ink.size.width, ribbon.size.width / 4) << "a caption, not a speck";
            EXPECT_GE(ink.minX(), ribbon.minX());
            EXPECT_LE(ink.maxX(), ribbon.maxX());
            EXPECT_GE(ink.minY(), ribbon.minY());
            EXPECT_LE(ink.maxY(), ribbon.maxY());
            if (auto* label = dynamic_cast<engine::Label*>(screen->title())) {
                EXPECT_EQ(layoutOf(label).missingGlyphs, 0);
                EXPECT_NE(language, kEnglish);
                EXPECT_GT(label->getOutlineWidth(), 0);
            }
        }
    }
}

// The ribbon node marks the pink band the board image draws: pink along its middle, not pink
// just above and below it.
TEST_F(WithFonts, RibbonIsThePinkBandOfTheBoard) {
    LevelCompletedScreen* screen = LevelCompletedScreen::create();
    ASSERT_NE(screen, nullptr);
    const engine::Texture* board = screen->board()->getTexture();
    ASSERT_NE(board, nullptr);
    const engine::Rect band = LevelCompletedScreen::kRibbon;
    auto pink = [&](int x, int y) {
        const uint8_t* p = &board->pixels()[(std::size_t(y) * std::size_t(board->pixelWidth()) + std::size_t(x)) * 4];
        return p[3] > 200 && p[0] > 180 && p[1] < 170 && p[2] > 120 && p[0] > p[1] + 60;
    };
    const int top = int(band.minY()), bottom = int(band.maxY()), mid = (top + bottom) / 2;
    for (int x = int(band.minX()) + 8; x < int(band.maxX()) - 8; x += 4) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(pink(x, mid + 8)) << "inside the band";
        EXPECT_FALSE(pink(x, top - 6)) << "above the band";
        EXPECT_FALSE(pink(x, bottom + 6)) << "below the band";
    }
    const engine::Node* ribbon = screen->ribbon();
    EXPECT_EQ(ribbon->getParent(), screen->board());
    EXPECT_EQ(ribbon->getPosition(), engine::Vec2(band.minX(), float(board->pixelHeight()) - band.maxY()));
}

struct Rgb {
    int r, g, b;
};

class PopupPicture : public WithFonts {
protected:
    void SetUp() override {
        WithFonts::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(frame_.open(kW, kH)) << "no offscreen GLES 2 context";
    }
    void TearDown() override {
        engine::Director::getInstance().setRenderer(nullptr);
        WithFonts::TearDown();
        frame_.release();
    }

    // Runs n frames and draws only the last: software GL is slow and only that frame is read.
    void framesThenDraw(int n) {
        auto& director = engine::Director::getInstance();
        director.setDrawingEnabled(false);
        frames(n - 1);
        director.setDrawingEnabled(true);
        frames(1);
    }
    void grab() {
        int w = 0, h = 0;
        ASSERT_TRUE(frame_.renderer().readPixels(rgba_, w, h));
        ASSERT_EQ(w, kW);
        ASSERT_EQ(h, kH);
    }
    Rgb at(int x, int y) const {
        const uint8_t* p = &rgba_[(std::size_t(kH - 1 - y) * kW + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // Pixels inside / outside `r` (window points) that are close to `c`.
    std::pair<int, int> countNear(Rgb c, const engine::Rect& r, int tolerance) const {
        int inside = 0, outside = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const Rgb p = at(x, y);
                if (std::abs(p.r - c.r) > tolerance || std::abs(p.g - c.g) > tolerance || std::abs(p.b - c.b) > tolerance)
                    continue;
                if (r.containsPoint({float(x), float(y)})) ++inside;
                else ++outside;
            }
        }
        return {inside, outside};
    }
    void save(const std::string& name) { gamepictures::save(name, rgba_, kW, kH); }
    static void expectNoPlaceholders(const engine::Node* n) { gamepictures::expectNoPlaceholders(n); }

    static constexpr int kW = 1024, kH = 768;
    gamepictures::OffscreenFrame frame_;
    std::vector<uint8_t> rgba_;
};

struct Language {
    int id;
    const char* code;
};
const Language kShown[] = {{10, "en"}, {8, "ar"}, {9, "hi"}, {6, "ja"}};

// Level 3's instruction with the board up and the text faded in: the text's colour is drawn on
// the board and nowhere else.
TEST_F(PopupPicture, InstructionBoard) {
    for (const Language& lang : kShown) {
        SCOPED_TRACE(lang.code);
        engine::Director::getInstance().reset();
        LanguageID = lang.id;
        Running_View = 3;
        isOpenConlusion = false;
        engine::Scene* scene = ConclusionPopup::scene();
        engine::Director::getInstance().runWithScene(scene);
        auto* popup = static_cast<ConclusionPopup*>(scene->getChildren().front());
        framesThenDraw(int(3.5 * 60));
        expectNoPlaceholders(scene);
        grab();
        const engine::Rect board = popup->board()->getBoundingBox();  // the container is at (0, 0)
        const auto [inside, outside] = countNear({190, 62, 11}, board, 24);
        EXPECT_GT(inside, 2000) << "the text should be drawn on the board";
        EXPECT_EQ(outside, 0) << "no text off the board";
        save(std::string("popup-instruction-") + lang.code + ".png");
    }
}

// The level-completed board over the finished experiment, three stars grown and the bursts over.
TEST_F(PopupPicture, LevelCompletedBoard) {
    for (const Language& lang : kShown) {
        SCOPED_TRACE(lang.code);
        engine::Director::getInstance().reset();
        LanguageID = lang.id;
        Running_View = 8;
        isOpenConlusion = true;
        auto* experiment = engine::Layer::create();
        experiment->addChild(Playareasetup::create());
        run(experiment);
        frames(1);
        grab();
        const Rgb undimmed = at(60, 700);
        ViewTime = 1;
        auto* screen = LevelCompletedScreen::create();
        experiment->addChild(screen, 1000000000);
        framesThenDraw(5 * 60);
        expectNoPlaceholders(screen);
        grab();
        const engine::Rect board = screen->board()->getBoundingBox();
        const engine::Rect title = screen->title()->getBoundingBox();
        EXPECT_TRUE(board.containsPoint(title.origin));
        EXPECT_TRUE(board.containsPoint({title.origin.x + title.size.width, title.origin.y + title.size.height}));
        // The dimmer darkens the room outside the board.
        const Rgb room = at(60, 700);
        EXPECT_LT(room.r + room.g + room.b, (undimmed.r + undimmed.g + undimmed.b) * 7 / 10);
        save(std::string("completed-") + lang.code + ".png");
    }
}

}  // namespace
