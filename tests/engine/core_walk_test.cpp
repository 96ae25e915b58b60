// The transform walk trusts nodes that did not change since the last walk from the same root.
// These cases change things the cache must not miss; after each, every node's cached world
// transform must equal the one computed from scratch up the parent chain.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core_test_support.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/DrawList.h"

using namespace engine;

namespace {

using coretest::CoreTest;

// The translation gets a looser tolerance than the matrix terms: positions here run into the
// hundreds, and rounding error grows with them.
void expectSameTransform(const AffineTransform& a, const AffineTransform& b, const char* what) {
    EXPECT_NEAR(a.a, b.a, 1e-4) << what;
    EXPECT_NEAR(a.b, b.b, 1e-4) << what;
    EXPECT_NEAR(a.c, b.c, 1e-4) << what;
    EXPECT_NEAR(a.d, b.d, 1e-4) << what;
    EXPECT_NEAR(a.tx, b.tx, 1e-2) << what;
    EXPECT_NEAR(a.ty, b.ty, 1e-2) << what;
}

// Reads the caches as they stand and refreshes nothing, so a tick must come between a change and
// this check. A mismatch doesn't stop the recursion, so one run reports every stale node below n.
void expectCachesTrue(const Node* n, const char* what) {
    expectSameTransform(n->cachedWorldTransform(), n->nodeToWorldTransform(), what);
    for (const Node* c : n->getChildren()) expectCachesTrue(c, what);
}

// The using lines make the protected scene and tick public here, because the case lambdas reach
// them through a plain WalkTest reference.
struct WalkTest : CoreTest {
    using CoreTest::scene;
    using CoreTest::tick;
    // scene -> outer -> inner -> leaf, each offset, turned or scaled a little.
    void SetUp() override {
        CoreTest::SetUp();
        outer = Sprite::createWithTexture(texture("outer.png", 100, 80));
        inner = Sprite::createWithTexture(texture("inner.png", 60, 40));
        leaf = Sprite::createWithTexture(texture("leaf.png", 20, 20));
        outer->setPosition(300, 200);
        outer->setRotation(15);
        inner->setPosition(40, 30);
        // Unequal scales between two rotations skew the leaf, so a mix-up in any of the four
        // matrix terms shows.
        inner->setScale(1.5f, 0.75f);
        leaf->setPosition(10, 5);
        leaf->setRotation(-30);
        scene->addChild(outer);
        outer->addChild(inner);
        inner->addChild(leaf);
        // Fills the caches first; without a completed walk, the cases would have no old values to
        // trust wrongly.
        tick();
        expectCachesTrue(scene, "as built");
    }
    Sprite* outer = nullptr;
    Sprite* inner = nullptr;
    Sprite* leaf = nullptr;
};

// With drawing on, the draw walk keeps the caches; with it off (update only), the transform walk.
class WalkModes : public WalkTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WalkModes, CachedWorldTransformsFollowEveryKindOfChange) {
    Director::getInstance().setDrawingEnabled(GetParam());
    struct Case {
        const char* name;
        std::function<void(WalkTest&)> change;
    };
    const Case cases[] = {
        {"a grandparent moved", [](WalkTest& t) { t.outer->setPosition(320, 210); }},
        {"a middle node scaled", [](WalkTest& t) { t.inner->setScale(0.5f); }},
        {"a leaf turned", [](WalkTest& t) { t.leaf->setRotation(80); }},
        {"an anchor changed", [](WalkTest& t) { t.inner->setAnchorPoint({0, 1}); }},
        {"a drawn walk under another transform",
         [](WalkTest& t) {
             // Walks the unchanged tree under a root offset of (50, -20). The next tick uses its
             // own root again, so it must not keep what this walk stored.
             DrawList list;
             AffineTransform shifted;
             shifted.tx = 50;
             shifted.ty = -20;
             t.scene->visit(list, shifted, 1.0f);
         }},
        {"a subtree walked alone",
         [](WalkTest& t) { t.inner->updateTransforms(t.outer->nodeToWorldTransform()); }},
        {"a subtree walked alone under a wrong parent",
         [](WalkTest& t) { t.inner->updateTransforms(AffineTransform::identity()); }},
        {"a hidden parent moved, then shown",
         [](WalkTest& t) {
             t.outer->setVisible(false);
             tick();
             // Moved while hidden, with a tick before it is shown. If that walk dropped the
             // change, the subtree would reappear at (320, 210), where the first case left it.
             t.outer->setPosition(600, 500);
             tick();
             t.outer->setVisible(true);
         }},
        {"a node moved to another parent",
         [](WalkTest& t) {
             // Holds the leaf alive while it has no parent. Its own position and rotation stay the
             // same; only the chain above it changes, now without inner.
             RefPtr<Node> keep(t.leaf);
             t.leaf->removeFromParentAndCleanup(false);
             t.outer->addChild(t.leaf);
         }},
    };
    // The cases share one tree and their changes add up, so a new case starts from whatever the
    // earlier ones left.
    for (const Case& c : cases) {
        c.change(*this);
        tick();
        expectCachesTrue(scene, c.name);
    }
    // The flag sits on the shared director. Failed expectations don't return early, so this line
    // still runs after a mismatch.
    Director::getInstance().setDrawingEnabled(true);
}

INSTANTIATE_TEST_SUITE_P(Walks, WalkModes, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Drawing" : "UpdateOnly"; });

// Checks the same hide, move and show sequence in the vertices actually drawn, not in the caches.
TEST_F(WalkTest, DrawnQuadsSitWhereTheWorldTransformPutsThem) {
    outer->setVisible(false);
    tick();
    outer->setPosition(700, 100);
    tick();
    outer->setVisible(true);
    tick();
    const DrawList& list = Director::getInstance().getDrawList();
    // Must be an ASSERT: with fewer vertices, index 8 below would read past the end.
    ASSERT_EQ(list.vertices().size(), 12u);  // three sprites, four corners each
    // The leaf is drawn last; its first corner is its content origin in world space.
    Vec2 origin = leaf->nodeToWorldTransform().apply({0, 0});
    // Outer fills vertices 0 to 3 and inner 4 to 7, so the leaf starts at 8.
    EXPECT_NEAR(list.vertices()[8].x, origin.x, 1e-2);
    EXPECT_NEAR(list.vertices()[8].y, origin.y, 1e-2);
}

TEST_F(CoreTest, SixActionsOnOneNodeAllRunToTheirEnds) {
    Sprite* s = Sprite::createWithTexture(texture("six.png", 10, 10));
    scene->addChild(s);
    bool called = false;
    s->runAction(MoveBy::create(0.5f, {100, 0}));
    s->runAction(RotateBy::create(0.5f, 90));
    s->runAction(ScaleTo::create(0.5f, 2.0f));
    s->runAction(FadeTo::create(0.5f, 100));
    s->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { called = true; })));
    // Hides at 0.1 s and shows again at 0.2 s, so the node ends visible only if the steps run in
    // order.
    s->runAction(Sequence::create(DelayTime::create(0.1f), Hide::create(), DelayTime::create(0.1f), Show::create()));
    s->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), DelayTime::create(0.1f))));
    // Six finite actions plus the endless one.
    EXPECT_EQ(s->getNumberOfRunningActions(), 7u);
    // 30 ticks add up to 0.5 s; one more makes sure rounding in the summed steps leaves no action
    // just short of its end.
    tick(31);
    EXPECT_NEAR(s->getPositionX(), 100, 1e-3);
    EXPECT_TRUE(s->isVisible());
    EXPECT_NEAR(s->getRotation(), 90, 1e-3);
    EXPECT_NEAR(s->getScaleX(), 2, 1e-4);
    EXPECT_EQ(s->getOpacity(), 100);
    EXPECT_TRUE(called);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u) << "only the endless one is left";
}

}  // namespace
