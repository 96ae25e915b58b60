// Menus and image buttons through the real director and dispatcher: the selected look following
// the finger, activation on release inside only, disabled items and menus, hidden ancestors,
// opacity cascading, a touch-down menu built on Menu beside an ordinary one and a layer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/render/PngWriter.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/TextureCache.h"
#include "engine/trace/Log.h"

using namespace engine;

namespace {

constexpr double kDt = 1.0 / 60.0;

void writeImage(const std::string& path, int w, int h, uint8_t shade) {
    std::vector<uint8_t> rgba(std::size_t(w) * h * 4, 255);
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = shade;
    ASSERT_TRUE(writePng(path, rgba, w, h));
}

// Fires on touch-down and lets the touch through, as the game's tool buttons need.
class TouchDownMenu : public Menu {
public:
    static TouchDownMenu* make(std::vector<MenuItem*> items) {
        auto* m = new TouchDownMenu();
        m->initWithArray(items);
        m->setTouchPriority(0);
        m->setSwallowsTouches(false);
        m->autorelease();
        return m;
    }
    bool onTouchBegan(Touch* touch) override {
        if (!Menu::onTouchBegan(touch)) return false;
        selectedItem_->activate();
        return true;
    }
    void onTouchEnded(Touch* touch) override {
        // Nothing on release: only the look goes back.
        select(nullptr);
        state_ = State::Waiting;
    }
};

class Recorder : public Layer {
public:
    static Recorder* make() {
        auto* r = new Recorder();
        r->init();
        r->setTouchEnabled(true);
        r->autorelease();
        return r;
    }
    void touchesBegan(const std::vector<Touch*>&) override { seen.push_back("began"); }
    void touchesMoved(const std::vector<Touch*>&) override { seen.push_back("moved"); }
    void touchesEnded(const std::vector<Touch*>&) override { seen.push_back("ended"); }
    void touchesCancelled(const std::vector<Touch*>&) override { seen.push_back("cancelled"); }
    std::vector<std::string> seen;
};

class MenuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new std::string((std::filesystem::temp_directory_path() / "bl-widgets-menu-XXXXXX").string());
        ASSERT_NE(::mkdtemp(dir_->data()), nullptr);
        writeImage(*dir_ + "/wm_normal.png", 100, 40, 10);
        writeImage(*dir_ + "/wm_selected.png", 100, 40, 20);
        writeImage(*dir_ + "/wm_disabled.png", 100, 40, 30);
        writeImage(*dir_ + "/wm_big.png", 160, 90, 40);
    }
    static void TearDownTestSuite() {
        std::filesystem::remove_all(*dir_);
        delete dir_;
    }
    void SetUp() override {
        setLogToStderr(false);
        savedPaths_ = FileUtils::instance().searchPaths();
        FileUtils::instance().setSearchPaths({*dir_});
        Director::getInstance().reset();
        TouchDispatcher::instance().reset();
        Director::getInstance().setWindowSize(1024, 768);
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        layer = Recorder::make();
        scene->addChild(layer);
    }
    void TearDown() override {
        Director::getInstance().reset();
        TouchDispatcher::instance().reset();
        TextureCache::instance().removeAll();
        FileUtils::instance().setSearchPaths(savedPaths_);
        setLogToStderr(true);
    }
    static void tick() { Director::getInstance().tick(kDt); }
    // GL coordinates in, view coordinates to the dispatcher.
    static void down(float x, float y) { TouchDispatcher::instance().touchesBegan({{0, x, 768 - y}}); }
    static void move(float x, float y) { TouchDispatcher::instance().touchesMoved({{0, x, 768 - y}}); }
    static void up(float x, float y) { TouchDispatcher::instance().touchesEnded({{0, x, 768 - y}}); }
    static void cancel() { TouchDispatcher::instance().cancelTouches({0}); }

    MenuItemImage* button(const std::string& disabled, int* taps) {
        auto* item = MenuItemImage::create("wm_normal.png", "wm_selected.png", disabled, [taps](Ref*) { ++*taps; });
        return item;
    }

    static std::string shown(const MenuItemImage* item) {
        const Texture* t = item->displayedTexture();
        return t ? t->name() : "";
    }

    Scene* scene = nullptr;
    Recorder* layer = nullptr;
    static std::string* dir_;
    std::vector<std::string> savedPaths_;
};

std::string* MenuTest::dir_ = nullptr;

TEST_F(MenuTest, SelectedLookFollowsTheFingerAndReleaseInsideActivates) {
    // Items: A centred at (200, 300), B at (500, 300), each 100 x 40.
    enum Op { Down, Move, Up, Cancel };
    struct Step {
        Op op;
        float x, y;
        const char* selected;  // which item shows the selected image after the step
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int tapsA, tapsB;
    };
    const Case cases[] = {
        {"tap", {{Down, 200, 300, "A"}, {Up, 200, 300, ""}}, 1, 0},
        {"tap on the edge", {{Down, 150, 280, "A"}, {Up, 250, 320, ""}}, 1, 0},
        {"off and back on, release on",
         {{Down, 200, 300, "A"}, {Move, 200, 400, ""}, {Move, 210, 305, "A"}, {Up, 210, 305, ""}}, 1, 0},
        {"release off", {{Down, 200, 300, "A"}, {Move, 200, 400, ""}, {Up, 200, 400, ""}}, 0, 0},
        {"release off without a move", {{Down, 200, 300, "A"}, {Up, 700, 700, ""}}, 0, 0},
        {"slide onto B, release on B", {{Down, 200, 300, "A"}, {Move, 500, 300, "B"}, {Up, 500, 300, ""}}, 0, 1},
        {"cancel", {{Down, 200, 300, "A"}, {Cancel, 0, 0, ""}}, 0, 0},
    };
    int tapsA = 0, tapsB = 0;
    MenuItemImage* a = button("", &tapsA);
    MenuItemImage* b = button("", &tapsB);
    a->setPosition(200, 300);
    b->setPosition(500, 300);
    Menu* menu = Menu::create(a, b, nullptr);
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    scene->addChild(menu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tapsA = tapsB = 0;
        for (const Step& s : c.steps) {
            switch (s.op) {
                case Down: down(s.x, s.y); break;
                case Move: move(s.x, s.y); break;
                case Up: up(s.x, s.y); break;
                case Cancel: cancel(); break;
            }
            tick();
            const std::string sel = std::string(a->isSelected() ? "A" : "") + (b->isSelected() ? "B" : "");
            EXPECT_EQ(sel, s.selected);
            EXPECT_EQ(shown(a), a->isSelected() ? "wm_selected.png" : "wm_normal.png");
        }
        EXPECT_EQ(tapsA, c.tapsA);
        EXPECT_EQ(tapsB, c.tapsB);
        EXPECT_EQ(menu->getState(), Menu::State::Waiting);
        // An ordinary menu swallows what it claims: the layer underneath saw none of it.
        EXPECT_TRUE(layer->seen.empty());
    }
}

TEST_F(MenuTest, TouchesThatTheMenuDoesNotClaim) {
    struct Case {
        const char* name;
        void (*setup)(Menu*, MenuItemImage*, Node* parent);
    };
    const Case cases[] = {
        {"outside every item", [](Menu*, MenuItemImage*, Node*) {}},
        {"item disabled", [](Menu*, MenuItemImage* item, Node*) { item->setEnabled(false); }},
        {"item invisible", [](Menu*, MenuItemImage* item, Node*) { item->setVisible(false); }},
        {"menu disabled", [](Menu* m, MenuItemImage*, Node*) { m->setEnabled(false); }},
        {"menu inside a hidden parent", [](Menu*, MenuItemImage*, Node* parent) { parent->setVisible(false); }},
        {"menu's touches off", [](Menu* m, MenuItemImage*, Node*) { m->setTouchEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->seen.clear();
        int taps = 0;
        MenuItemImage* item = button("", &taps);
        item->setPosition(200, 300);
        Menu* menu = Menu::create(item);
        Node* parent = Node::create();
        parent->addChild(menu);
        scene->addChild(parent);
        c.setup(menu, item, parent);
        const float x = std::string(c.name) == "outside every item" ? 600 : 200;
        down(x, 300);
        up(x, 300);
        tick();
        EXPECT_EQ(taps, 0);
        EXPECT_FALSE(item->isSelected());
        EXPECT_EQ(layer->seen, (std::vector<std::string>{"began", "ended"}));
        parent->removeFromParent();
    }
}

TEST_F(MenuTest, DisabledLook) {
    int taps = 0;
    MenuItemImage* withImage = button("wm_disabled.png", &taps);
    MenuItemImage* without = button("", &taps);
    withImage->setPosition(200, 300);
    without->setPosition(500, 300);
    withImage->setEnabled(false);
    without->setEnabled(false);
    scene->addChild(Menu::create(withImage, without));
    tick();
    EXPECT_EQ(shown(withImage), "wm_disabled.png");
    EXPECT_EQ(shown(without), "wm_normal.png");
    const DrawList& dl = Director::getInstance().getDrawList();
    ASSERT_EQ(dl.batches().size(), 2u);
    ASSERT_EQ(dl.vertices().size(), 8u);
    // The one with its own image is drawn as it is; the other at half brightness, fully opaque.
    EXPECT_EQ(dl.batches()[0].texture->name(), "wm_disabled.png");
    EXPECT_EQ(dl.vertices()[0].color, (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(dl.batches()[1].texture->name(), "wm_normal.png");
    EXPECT_EQ(dl.vertices()[4].color, (Color4B{128, 128, 128, 255}));
    // Enabled again: normal look and tappable.
    without->setEnabled(true);
    down(500, 300);
    up(500, 300);
    tick();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(shown(without), "wm_normal.png");
}

TEST_F(MenuTest, ItemGeometryAndImages) {
    int taps = 0;
    MenuItemImage* item = button("", &taps);
    EXPECT_EQ(item->typeName(), "MenuItemImage");
    EXPECT_EQ(item->imageName(), "wm_normal.png");
    EXPECT_EQ(item->getContentSize(), (Size{100, 40}));
    // A scaled item inside a menu that is moved: the touch area follows both.
    item->setScale(2.0f, 0.5f);
    item->setPosition(100, 100);
    Menu* menu = Menu::create(item);
    EXPECT_EQ(menu->typeName(), "Menu");
    EXPECT_EQ(menu->getPosition(), (Vec2{0, 0}));
    EXPECT_EQ(menu->getContentSize(), (Size{1024, 768}));
    menu->setPosition(300, 200);  // item centre in the window: (400, 300), 200 x 20
    scene->addChild(menu);
    struct Probe {
        float x, y;
        bool hit;
    };
    for (Probe p : {Probe{400, 300, true}, Probe{301, 291, true}, Probe{499, 309, true}, Probe{290, 300, false},
                    Probe{400, 312, false}, Probe{100, 100, false}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        taps = 0;
        down(p.x, p.y);
        up(p.x, p.y);
        tick();
        EXPECT_EQ(taps, p.hit ? 1 : 0);
    }
    // Changing the images at run time (the sound button): name, size and look follow.
    item->setNormalImage("wm_big.png");
    item->setSelectedImage("wm_big.png");
    EXPECT_EQ(item->imageName(), "wm_big.png");
    EXPECT_EQ(item->getContentSize(), (Size{160, 90}));
    EXPECT_EQ(shown(item), "wm_big.png");
}

TEST_F(MenuTest, TopmostItemWinsWhereItemsOverlap) {
    int under = 0, over = 0;
    MenuItemImage* a = button("", &under);
    MenuItemImage* b = button("", &over);
    a->setPosition(200, 300);
    b->setPosition(230, 300);
    scene->addChild(Menu::create(a, b));
    down(220, 300);
    up(220, 300);
    tick();
    EXPECT_EQ(under, 0);
    EXPECT_EQ(over, 1);
}

TEST_F(MenuTest, MenuOpacityCascadesToItems) {
    int taps = 0;
    MenuItemImage* item = button("", &taps);
    item->setPosition(200, 300);
    item->setOpacity(128);
    Menu* menu = Menu::create(item);
    menu->setOpacity(128);
    scene->addChild(menu);
    tick();
    const DrawList& dl = Director::getInstance().getDrawList();
    ASSERT_EQ(dl.vertices().size(), 4u);
    // 128/255 * 128/255 of full: 64, premultiplied into the colour too.
    EXPECT_EQ(dl.vertices()[0].color, (Color4B{64, 64, 64, 64}));
}

TEST_F(MenuTest, TouchDownMenuBesideOrdinaryMenuAndLayer) {
    // The tool-panel arrangement: a tool button in a touch-down menu fires on touch-down, the
    // same finger drags on in the layer; an ordinary menu (the settings gear) over the same
    // spot would take the touch first and swallow it.
    int toolTaps = 0, gearTaps = 0;
    MenuItemImage* tool = button("", &toolTaps);
    tool->setPosition(200, 150);
    TouchDownMenu* tools = TouchDownMenu::make({tool});
    MenuItemImage* gear = button("", &gearTaps);
    gear->setPosition(900, 700);
    Menu* gearMenu = Menu::create(gear);
    scene->addChild(tools);
    scene->addChild(gearMenu);

    down(200, 150);
    tick();
    EXPECT_EQ(toolTaps, 1);  // on touch-down
    EXPECT_TRUE(tool->isSelected());
    move(200, 300);  // dragging the tool away: the button loses its look, does not fire again
    tick();
    EXPECT_FALSE(tool->isSelected());
    move(205, 155);
    tick();
    EXPECT_TRUE(tool->isSelected());
    up(600, 400);
    tick();
    EXPECT_EQ(toolTaps, 1);
    EXPECT_FALSE(tool->isSelected());
    EXPECT_EQ(layer->seen, (std::vector<std::string>{"began", "moved", "moved", "ended"}));

    // The gear: claimed and swallowed by the ordinary menu.
    layer->seen.clear();
    down(900, 700);
    up(900, 700);
    tick();
    EXPECT_EQ(gearTaps, 1);
    EXPECT_TRUE(layer->seen.empty());

    // The gear moved over the tool: the ordinary menu is served first and swallows.
    gearMenu->setPosition(200 - 900, 150 - 700);
    toolTaps = gearTaps = 0;
    down(200, 150);
    up(200, 150);
    tick();
    EXPECT_EQ(gearTaps, 1);
    EXPECT_EQ(toolTaps, 0);
    EXPECT_TRUE(layer->seen.empty());
}

TEST_F(MenuTest, OpenPopupDimmerTakesEveryTouchExceptThePopupsOwnButtons) {
    // The settings panel: the gear menu, a full-window dimmer menu, then a container holding
    // the popup's buttons menu, all ordinary menus at the same priority, built before the scene
    // runs. Under it, a tool button in a touch-down menu and the screen's layer.
    int toolTaps = 0, dimTaps = 0, homeTaps = 0;
    MenuItemImage* tool = button("", &toolTaps);
    tool->setPosition(200, 150);
    MenuItemImage* dim = button("", &dimTaps);
    dim->setScale(1024.f / 100, 768.f / 40);  // covers the window
    dim->setPosition(512, 384);
    MenuItemImage* home = button("", &homeTaps);
    home->setPosition(400, 370);

    Scene* screen = Scene::create();
    auto* experiment = Recorder::make();
    screen->addChild(experiment);
    experiment->addChild(TouchDownMenu::make({tool}), 2);
    Layer* panel = Layer::create();
    experiment->addChild(panel, 700);
    Menu* dimmer = Menu::create(dim);
    panel->addChild(dimmer, 100);
    Layer* container = Layer::create();
    panel->addChild(container, 101);
    Menu* buttons = Menu::create(home);
    container->addChild(buttons, 103);
    Director::getInstance().replaceScene(screen);
    tick();

    struct Case {
        const char* name;
        bool open;
        Vec2 at;
        int tool, dim, home;
        bool layerSees;
    };
    const Case cases[] = {
        {"closed: the tool fires, the layer drags", false, {200, 150}, 1, 0, 0, true},
        {"open: the tool is covered", true, {200, 150}, 0, 1, 0, false},
        {"open: empty bench is covered too", true, {700, 600}, 0, 1, 0, false},
        {"open: the popup's button is on top of the dimmer", true, {400, 370}, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dimmer->setEnabled(c.open);
        toolTaps = dimTaps = homeTaps = 0;
        experiment->seen.clear();
        down(c.at.x, c.at.y);
        up(c.at.x, c.at.y);
        tick();
        EXPECT_EQ(toolTaps, c.tool);
        EXPECT_EQ(dimTaps, c.dim);
        EXPECT_EQ(homeTaps, c.home);
        EXPECT_EQ(!experiment->seen.empty(), c.layerSees);
    }
}

TEST_F(MenuTest, CallbackThatRemovesItsOwnMenu) {
    int taps = 0;
    Menu* menu = nullptr;
    MenuItemImage* item = MenuItemImage::create("wm_normal.png", "wm_selected.png", "", [&](Ref* sender) {
        ++taps;
        EXPECT_EQ(static_cast<MenuItem*>(sender)->getTag(), 1001);
        menu->removeFromParent();  // the menu and the item die once the callback is done
    });
    item->setTag(1001);
    item->setPosition(200, 300);
    menu = Menu::create(item);
    scene->addChild(menu);
    tick();  // the autorelease pool lets go: the scene holds the only reference
    down(200, 300);
    up(200, 300);
    tick();
    down(200, 300);
    up(200, 300);
    tick();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(TouchDispatcher::instance().targetedCount(), 0u);
}

TEST_F(MenuTest, MenuLeavingWhileTrackingDropsTheSelection) {
    int taps = 0;
    MenuItemImage* item = button("", &taps);
    item->setPosition(200, 300);
    RefPtr<Menu> menu(Menu::create(item));
    scene->addChild(menu.get());
    down(200, 300);
    tick();
    EXPECT_TRUE(item->isSelected());
    menu->removeFromParent();
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);
    scene->addChild(menu.get());
    up(200, 300);
    tick();
    EXPECT_EQ(taps, 0);
}

}  // namespace
