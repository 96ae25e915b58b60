// The monkey's choices on their own (no game): what it aims at, and that it keeps to the script's
// commands with every touch it starts accounted for.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "hosts/driver/Monkey.h"
#include "hosts/driver/SceneDump.h"

namespace {

using driver::Command;
using driver::Monkey;
using driver::MonkeyView;
using driver::Op;

std::vector<Command> run(unsigned seed, int events, const MonkeyView& view) {
    Monkey m(seed, events);
    std::vector<Command> all;
    while (m.remaining() > 0) {
        auto next = m.next(view);
        EXPECT_FALSE(next.empty());
        EXPECT_EQ(next.back().op, Op::Wait) << "each event ends with its wait";
        all.insert(all.end(), next.begin(), next.end());
    }
    EXPECT_TRUE(m.next(view).empty()) << "nothing after the last event";
    return all;
}

bool same(const Command& a, const Command& b) {
    return a.op == b.op && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.id == b.id &&
           a.seconds == b.seconds && a.text == b.text;
}

TEST(Monkey, SameSeedSameEventsOtherSeedOthers) {
    MonkeyView view{{{100, 100, 50, 40}}, {{600, 300, 200, 100}}};
    auto a = run(7, 500, view), b = run(7, 500, view), c = run(8, 500, view);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), same));
    EXPECT_FALSE(a.size() == c.size() && std::equal(a.begin(), a.end(), c.begin(), same));
}

// Every kind of input shows up, nothing a script could not say except the empty scale text, and
// the odd scale texts are among them.
TEST(Monkey, UsesEveryInputKindAndOddScaleTexts) {
    auto all = run(3, 3000, {});
    std::set<Op> ops;
    std::set<std::string> scales, hosts;
    std::size_t longest = 0;
    for (const Command& c : all) {
        ops.insert(c.op);
        EXPECT_NE(c.op, Op::Screenshot);
        EXPECT_NE(c.op, Op::Dump);
        if (c.op == Op::Scale) {
            scales.insert(c.text);
            longest = std::max(longest, c.text.size());
        }
        if (c.op == Op::Host) hosts.insert(c.text);
        if (c.op == Op::Wait || c.op == Op::Drag) {
            EXPECT_GE(c.seconds, 0);
        }
    }
    for (Op op : {Op::Wait, Op::Down, Op::Move, Op::Up, Op::Cancel, Op::Tap, Op::Drag, Op::Back, Op::Pause,
                  Op::Resume, Op::Surface, Op::Scale, Op::Host})
        EXPECT_TRUE(ops.count(op)) << int(op);
    for (const char* odd : {"", "-1", "nan", "1e400", "abc", "1,5"}) EXPECT_TRUE(scales.count(odd)) << odd;
    EXPECT_GT(longest, 1000u);
    EXPECT_EQ(hosts, (std::set<std::string>{"AdColonyVideoShown", "isAdColonyAdAvailable"}));
}

// Several fingers with their own ids; each that goes down is lifted or cancelled later, apart
// from the few left down on purpose (a later down of the id replaces them).
TEST(Monkey, FingersHaveSeveralIdsAndMostlyEnd) {
    auto all = run(11, 3000, {});
    std::map<int, int> down;  // id -> touches begun and not ended
    std::set<int> ids;
    int began = 0, left = 0, maxAtOnce = 0;
    for (const Command& c : all) {
        if (c.op == Op::Down) {
            ++began;
            ids.insert(c.id);
            if (down[c.id] > 0) ++left;  // replaced while still down
            down[c.id] = 1;
        } else if (c.op == Op::Up || c.op == Op::Cancel) {
            down[c.id] = 0;
        }
        int now = 0;
        for (auto& [id, n] : down) now += n;
        maxAtOnce = std::max(maxAtOnce, now);
    }
    EXPECT_GE(ids.size(), 8u);
    EXPECT_GE(maxAtOnce, 4);
    EXPECT_GT(left, 0);
    EXPECT_LT(left, began / 5);
}

// About half the touch-downs land on a button however small; with none, hardly any land there.
TEST(Monkey, AimsAtButtons) {
    const engine::Rect button{500, 300, 8, 8};
    auto share = [&](const MonkeyView& view) {
        int on = 0, all = 0;
        for (const Command& c : run(5, 3000, view)) {
            if (c.op != Op::Tap && c.op != Op::Drag && c.op != Op::Down) continue;
            ++all;
            on += button.containsPoint({c.x1, c.y1});
        }
        return double(on) / all;
    };
    EXPECT_GT(share({{button}, {}}), 0.35);
    EXPECT_LT(share({}), 0.01);
}

// The monkey's buttons are the dump's boxes of menu items a finger could use: shown with every
// ancestor, enabled, in an enabled menu.
TEST(MonkeyView, ButtonsAreShownEnabledMenuItems) {
    engine::RefPtr<engine::Scene> scene(engine::Scene::create());
    auto item = [](float x) {
        auto* i = engine::MenuItem::create();
        i->setContentSize({40, 20});
        i->setPosition(x, 100);
        return i;
    };
    auto* live = item(100);
    auto* disabled = item(200);
    disabled->setEnabled(false);
    auto* hidden = item(300);
    hidden->setVisible(false);
    auto* menu = engine::Menu::create(live, disabled, hidden);
    menu->setPosition(0, 0);
    scene->addChild(menu);
    auto* offMenu = engine::Menu::createWithItem(item(400));
    offMenu->setPosition(0, 0);
    offMenu->setEnabled(false);
    scene->addChild(offMenu);
    auto* hiddenParent = engine::Node::create();
    hiddenParent->setVisible(false);
    auto* under = engine::Menu::createWithItem(item(500));
    under->setPosition(0, 0);
    hiddenParent->addChild(under);
    scene->addChild(hiddenParent);
    // The tree now lives as long as `scene` does.
    engine::AutoreleasePool::instance().drain();

    driver::SceneBoxes boxes = driver::sceneBoxes(*scene);
    ASSERT_EQ(boxes.buttons.size(), 1u);
    EXPECT_EQ(boxes.buttons[0], driver::worldBox(*live));
    auto listed = [&](engine::Node* n) {
        return std::count(boxes.shown.begin(), boxes.shown.end(), driver::worldBox(*n)) > 0;
    };
    EXPECT_TRUE(listed(disabled)) << "a disabled button is still a picture";
    EXPECT_FALSE(listed(hidden));
}

}  // namespace
