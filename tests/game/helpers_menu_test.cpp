// The touch-down menu: fires when the finger lands, lets the touch go on to the scene, and
// keeps the selected look under the finger.
#include <functional>
#include <string>
#include <vector>

#include "Classes/helpers/MenuTouchDown.h"
#include "GameTest.h"
#include "engine/core/Create.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Layer.h"

using engine::Vec2;

namespace {

// The experiment layer underneath: counts the touches it is given.
class TouchLog : public engine::Layer {
public:
    static TouchLog* create() { return engine::createAndInit<TouchLog>(); }
    bool init() override {
        if (!Layer::init()) return false;
        // Every check on events depends on this: the layer has to ask for touches before it is
        // given any.
        setTouchEnabled(true);
        return true;
    }
    // One letter is added per call, however many touches the call carries, so the string shows the
    // order of the phases and not the number of fingers. Cancelled touches have no override here
    // and leave no letter.
    void touchesBegan(const std::vector<engine::Touch*>&) override { events += 'b'; }
    void touchesMoved(const std::vector<engine::Touch*>&) override { events += 'm'; }
    void touchesEnded(const std::vector<engine::Touch*>&) override { events += 'e'; }
    std::string events;
};

// Fixture with the menu nested as in the game: scene, below_, bench_, menu_, then the two buttons.
// Each button is 100 wide and centred on its position, so first_ covers x 150 to 250 and second_
// covers 350 to 450, both around y 200. The touch helpers and the points in the tests rely on
// those ranges.
class TouchDownMenu : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        auto* scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        below_ = TouchLog::create();
        scene->addChild(below_);  // the experiment layer: bottom child
        bench_ = engine::Layer::create();
        below_->addChild(bench_);  // the lab bench, carrying the tool menus
        first_ = button({200, 200}, "first");
        second_ = button({400, 200}, "second");
        // The nullptr ends the variable-length item list; without it the call would read past its
        // last argument.
        menu_ = MenuTouchDown::create(first_, second_, nullptr);
        // A fatal check, so a failed create leaves SetUp here instead of passing a null child to
        // addChild.
        ASSERT_NE(menu_, nullptr);
        bench_->addChild(menu_, 2);
    }

    engine::MenuItem* button(Vec2 at, std::string name) {
        // The name is captured by value because the callback runs long after this function has
        // returned.
        auto* item = engine::MenuItem::create([this, name](engine::Ref*) { fired_.push_back(name); });
        item->setContentSize({100, 100});
        item->setPosition(at);
        return item;
    }

    // Touches in GL coordinates (the dispatcher takes view coordinates, origin top-left).
    void down(float x, float y, int id = 1) { touches().touchesBegan({{id, x, 768 - y}}), frames(1); }
    // The y axis is flipped against a height of 768, so GL y 200 goes in as 568. SetUp does not
    // set the window size, so these helpers depend on the default window being that tall. A frame
    // is run after each event, before anything is checked.
    void move(float x, float y, int id = 1) { touches().touchesMoved({{id, x, 768 - y}}), frames(1); }
    void up(float x, float y, int id = 1) { touches().touchesEnded({{id, x, 768 - y}}), frames(1); }
    static engine::TouchDispatcher& touches() { return engine::TouchDispatcher::instance(); }

    TouchLog* below_ = nullptr;
    engine::Layer* bench_ = nullptr;
    engine::MenuItem *first_ = nullptr, *second_ = nullptr;
    MenuTouchDown* menu_ = nullptr;
    std::vector<std::string> fired_;
};

TEST_F(TouchDownMenu, FiresOnTouchDownAndTheLayerUnderneathGetsTheSameTouch) {
    // Ten units off the button's centre on both axes: still a hit, and it lets the startPoint
    // check tell the finger's position from the button's.
    down(210, 190);
    EXPECT_EQ(fired_, std::vector<std::string>{"first"}) << "fired before the finger lifts";
    EXPECT_TRUE(first_->isSelected());
    EXPECT_EQ(menu_->getState(), engine::Menu::State::TrackingTouch);
    EXPECT_EQ(menu_->startPoint(), Vec2(210, 190));
    move(600, 500);  // the same finger drags on
    up(600, 500);
    EXPECT_EQ(fired_, std::vector<std::string>{"first"}) << "nothing fires on release";
    EXPECT_EQ(below_->events, "bme") << "the scene sees the whole touch";
    EXPECT_FALSE(first_->isSelected());
    EXPECT_EQ(menu_->getState(), engine::Menu::State::Waiting);
    EXPECT_EQ(menu_->touchPoint(), Vec2(600, 500));
    EXPECT_EQ(menu_->getTouchPriority(), 0);
    // The menu tracks the touch without swallowing it, which is why the "bme" above can hold.
    EXPECT_FALSE(menu_->isSwallowsTouches());
}

// A button that cannot be used now does not react, and the touch still reaches the scene.
TEST_F(TouchDownMenu, HiddenOrDisabledButtonsDoNotFire) {
    struct Case {
        const char* what;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"menu's parent hidden", [this] { bench_->setVisible(false); }},
        {"menu hidden", [this] { menu_->setVisible(false); }},
        {"menu disabled", [this] { menu_->setEnabled(false); }},
        {"button hidden", [this] { first_->setVisible(false); }},
        {"button disabled", [this] { first_->setEnabled(false); }},
    };
    // All five switches are turned back on before apply turns one off, so each case tests a single
    // cause. fired_ is not cleared between rounds, so a button that fired in one case would fail
    // the later ones too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bench_->setVisible(true);
        menu_->setVisible(true);
        menu_->setEnabled(true);
        first_->setVisible(true);
        first_->setEnabled(true);
        c.apply();
        below_->events.clear();
        down(200, 200);
        up(200, 200);
        EXPECT_TRUE(fired_.empty());
        EXPECT_FALSE(first_->isSelected());
        EXPECT_EQ(below_->events, "be");
    }
}

TEST_F(TouchDownMenu, TouchOffEveryButtonIsNotClaimed) {
    // This x is 50 past the right edge of first_ (250) and 50 short of the left edge of second_
    // (350).
    down(300, 200);  // between the two buttons
    EXPECT_TRUE(fired_.empty());
    EXPECT_EQ(menu_->getState(), engine::Menu::State::Waiting);
    up(300, 200);
    EXPECT_EQ(below_->events, "be");
}

// The selected look follows the finger; nothing fires again, not even coming back.
TEST_F(TouchDownMenu, SlidingOffAndBackOnlyMovesTheSelectedLook) {
    // Picking a tool hides its menu and disables the others; the finger goes on regardless.
    first_->setCallback([this](engine::Ref*) {
        fired_.push_back("first");
        // The menu is disabled from inside its own callback, while the touch that fired it is
        // still down. The moves below then show that a tracked touch is followed to its end even
        // though a disabled menu takes no new one.
        menu_->setEnabled(false);
    });
    down(200, 200);
    ASSERT_EQ(fired_, std::vector<std::string>{"first"});
    struct Step { Vec2 at; bool first, second; };
    const Step steps[] = {
        {{600, 600}, false, false},  // slid off
        {{200, 200}, true, false},   // back on
        {{400, 200}, false, true},   // onto the other button
        {{600, 600}, false, false},
    };
    for (const Step& s : steps) {
        move(s.at.x, s.at.y);
        EXPECT_EQ(first_->isSelected(), s.first) << s.at.x << "," << s.at.y;
        EXPECT_EQ(second_->isSelected(), s.second) << s.at.x << "," << s.at.y;
    }
    // The last step left the finger off both buttons. This move selects second_ again, so the
    // release happens over a selected button and would show up in fired_ if releasing fired it.
    move(400, 200);
    up(400, 200);  // released on the other button
    EXPECT_EQ(fired_, std::vector<std::string>{"first"});
    EXPECT_FALSE(second_->isSelected());
    // One letter for the landing, four moves from the loop, the extra move and the release.
    EXPECT_EQ(below_->events, "bmmmmme");
}

TEST_F(TouchDownMenu, ASecondFingerWhileTrackingIsNotClaimed) {
    down(200, 200, 1);
    // This point is the centre of second_, which would fire if the menu were waiting; the touch
    // already tracked is what prevents it.
    down(400, 200, 2);
    EXPECT_EQ(fired_, std::vector<std::string>{"first"});
    EXPECT_FALSE(second_->isSelected());
    up(400, 200, 2);
    EXPECT_TRUE(first_->isSelected()) << "the second finger's release does not end the first";
    up(200, 200, 1);
    EXPECT_FALSE(first_->isSelected());
    down(400, 200, 3);
    EXPECT_EQ(fired_, (std::vector<std::string>{"first", "second"})) << "waiting again";
}

TEST_F(TouchDownMenu, CancelUnselectsAndWaits) {
    down(200, 200);
    // There is no helper for cancelling, so the view coordinate is written out: 768 - 200 = 568.
    touches().touchesCancelled({{1, 200, 568}});
    frames(1);
    EXPECT_FALSE(first_->isSelected());
    EXPECT_EQ(menu_->getState(), engine::Menu::State::Waiting);
}

// Handlers called without a tracked touch log the invalid state and carry on.
TEST_F(TouchDownMenu, EventsWithoutATrackedTouchAreLoggedAndHandled) {
    // This touch goes straight to the handlers and not through the dispatcher, so its point is
    // used without the flip: y 200 is already the GL height of first_.
    engine::Touch* touch = engine::Touch::create(7, {200, 200});
    trace_.clear();
    menu_->onTouchMoved(touch);
    EXPECT_TRUE(first_->isSelected()) << "the move is still handled";
    menu_->onTouchEnded(touch);
    EXPECT_FALSE(first_->isSelected());
    menu_->onTouchCancelled(touch);
    std::vector<std::string> lines;
    for (const auto& e : trace_.ofType("log")) lines.push_back(e.str("text"));
    ASSERT_EQ(lines.size(), 6u);
    const char* phases[] = {"moved", "ended", "cancelled"};
    const char* handlers[] = {"onTouchMoved", "onTouchEnded", "onTouchCancelled"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(lines[2 * i].find("MenuTouchDown"), std::string::npos) << lines[2 * i];
        EXPECT_NE(lines[2 * i].find(phases[i]), std::string::npos) << lines[2 * i];
        EXPECT_NE(lines[2 * i + 1].find("MenuTouchDown.cpp"), std::string::npos) << lines[2 * i + 1];
        EXPECT_NE(lines[2 * i + 1].find(handlers[i]), std::string::npos) << lines[2 * i + 1];
    }
    EXPECT_TRUE(fired_.empty()) << "a move never fires";
}

TEST_F(TouchDownMenu, EveryWayOfMakingOneGivesATouchDownMenu) {
    // A new button is made on each call, since a node can have only one parent and every menu
    // below needs its own items.
    auto item = [this] { return button({0, 0}, "item"); };
    MenuTouchDown* made[] = {MenuTouchDown::create(), MenuTouchDown::createWithItem(item()),
                             MenuTouchDown::createWithItems(item(), item(), nullptr),
                             MenuTouchDown::createWithArray({item(), item()})};
    const std::size_t items[] = {0, 1, 2, 2};
    for (std::size_t i = 0; i < std::size(made); ++i) {
        ASSERT_NE(made[i], nullptr);
        EXPECT_EQ(made[i]->getChildrenCount(), items[i]);
        // Guards against a factory that hands back a plain menu, which would have the same
        // children but another touch behaviour.
        EXPECT_EQ(made[i]->typeName(), "MenuTouchDown");
    }
}

}  // namespace
