// Scene graph: z order, bounding boxes, spaces, visibility, opacity, life cycle, sprites.
#include <cmath>
#include <string>
#include <vector>

#include "core_test_support.h"
#include "engine/core/Node.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/DrawList.h"

using namespace engine;
using coretest::CoreTest;

namespace {

// Reads the children in stored order. The tests tag each child with its index of adding, so the
// result shows how the list was sorted.
std::vector<int> tagsInOrder(const Node* n) {
    std::vector<int> tags;
    for (const Node* c : n->getChildren()) tags.push_back(c->getTag());
    return tags;
}

TEST_F(CoreTest, ZOrderTiesKeepArrivalOrder) {
    Node* p = Node::create();
    const int zs[] = {0, -1, 0, 2, -1, 0, 2};
    for (int i = 0; i < 7; ++i) p->addChild(Node::create(), zs[i], i);
    // Tags 1 and 4 share z -1, tags 0, 2 and 5 share z 0, and tags 3 and 6 share z 2. Within each
    // group the order of adding stands.
    EXPECT_EQ(tagsInOrder(p), (std::vector<int>{1, 4, 0, 2, 5, 3, 6}));
    // A reordered child arrives anew within its z.
    p->reorderChild(p->getChildByTag(0), 0);
    // Tag 0 keeps z 0 but moves behind 2 and 5, so reordering to the same z is not a no-op.
    EXPECT_EQ(tagsInOrder(p), (std::vector<int>{1, 4, 2, 5, 0, 3, 6}));
    p->getChildByTag(6)->setZOrder(-1);
    // Changing z directly follows the same rule: tag 6 goes behind 1 and 4, the children already
    // at -1.
    EXPECT_EQ(tagsInOrder(p), (std::vector<int>{1, 4, 6, 2, 5, 0, 3}));
}

TEST_F(CoreTest, DrawOrderIsNegativeChildrenSelfThenRest) {
    Texture* tp = texture("parent.png", 8, 8);
    Sprite* parent = Sprite::createWithTexture(tp);
    const char* names[] = {"a.png", "b.png", "c.png", "d.png"};
    // b and d lie below zero and are drawn before the parent, in the order they were added. Zero
    // counts as in front of the parent, so c follows it, and a with z 1 comes last.
    const int zs[] = {1, -2, 0, -2};
    for (int i = 0; i < 4; ++i) parent->addChild(Sprite::createWithTexture(texture(names[i], 8, 8)), zs[i]);
    scene->addChild(parent);
    tick();
    std::vector<std::string> drawn;
    // A batch has a single texture, so giving each sprite its own texture keeps them from merging
    // and makes the batch list readable as the draw order.
    for (const DrawBatch& b : Director::getInstance().getDrawList().batches()) drawn.push_back(b.texture->name());
    EXPECT_EQ(drawn, (std::vector<std::string>{"b.png", "d.png", "parent.png", "c.png", "a.png"}));
}

struct BoxCase {
    const char* name;
    Size content;
    Vec2 anchor, position;
    float rotation, sx, sy;
    Rect expected;
};
// GoogleTest finds this overload by argument lookup and prints the case name in failures in place
// of the raw bytes of the struct.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class BoundingBox : public ::testing::TestWithParam<BoxCase> {};

// Sets every input of the transform on a lone node, then compares the box with a small tolerance
// because the rotated cases go through floating-point trigonometry.
TEST_P(BoundingBox, AxisAlignedInParentSpace) {
    const BoxCase& c = GetParam();
    RefPtr<Node> n = Node::create();
    n->setContentSize(c.content);
    n->setAnchorPoint(c.anchor);
    n->setPosition(c.position);
    n->setRotation(c.rotation);
    n->setScale(c.sx, c.sy);
    Rect r = n->getBoundingBox();
    EXPECT_NEAR(r.origin.x, c.expected.origin.x, 1e-3);
    EXPECT_NEAR(r.origin.y, c.expected.origin.y, 1e-3);
    EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-3);
    EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-3);
}

// Half the diagonal of a 10 by 10 square, about 7.07. Turned by 45 degrees about its centre, the
// square reaches that far along each axis.
const float kHalfDiag = 10 * std::sqrt(2.0f) / 2;

// Scale applies before rotation: QuarterScaled turns 40x20 into 80x60, then into 60x80 after the
// quarter turn, and centring that on (100, 100) puts the origin at (70, 60). In
// QuarterCornerAnchor the clockwise turn about the corner swings the 40-wide side down, hence y
// from -40 to 0. 900 degrees is two turns and a half, which leaves the box of a centred node as it
// was. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Transforms, BoundingBox,
    ::testing::Values(
        BoxCase{"Plain", {40, 20}, {0.5f, 0.5f}, {100, 100}, 0, 1, 1, {80, 90, 40, 20}},
        BoxCase{"AnchorBottomLeft", {40, 20}, {0, 0}, {100, 100}, 0, 1, 1, {100, 100, 40, 20}},
        BoxCase{"NonUniformScale", {40, 20}, {0.5f, 0.5f}, {100, 100}, 0, 2, 0.5f, {60, 95, 80, 10}},
        BoxCase{"Quarter", {40, 20}, {0.5f, 0.5f}, {100, 100}, 90, 1, 1, {90, 80, 20, 40}},
        BoxCase{"QuarterScaled", {40, 20}, {0.5f, 0.5f}, {100, 100}, 90, 2, 3, {70, 60, 60, 80}},
        BoxCase{"QuarterCornerAnchor", {40, 20}, {0, 0}, {0, 0}, 90, 1, 1, {0, -40, 20, 40}},
        BoxCase{"Diagonal", {10, 10}, {0.5f, 0.5f}, {0, 0}, 45, 1, 1, {-kHalfDiag, -kHalfDiag, 2 * kHalfDiag, 2 * kHalfDiag}},
        BoxCase{"NegativeScale", {40, 20}, {0, 0}, {0, 0}, 0, -1, 1, {-40, 0, 40, 20}},
        BoxCase{"TwoTurnsAndAHalf", {40, 20}, {0.5f, 0.5f}, {0, 0}, 900, 1, 1, {-20, -10, 40, 20}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(NodeSpaces, RotationIsClockwiseAndConversionsRoundTrip) {
    RefPtr<Node> parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    RefPtr<Node> child = Node::create();
    child->setPosition(10, 10);
    child->setRotation(90);
    child->setContentSize({10, 4});
    parent->addChild(child.get());
    // The child's +x axis points down on screen after a clockwise quarter turn.
    Vec2 w = child->convertToWorldSpace({10, 0});
    EXPECT_NEAR(w.x, 120, 1e-4);
    EXPECT_NEAR(w.y, 50, 1e-4);
    Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 10, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    RefPtr<Touch> touch = Touch::create(0, {120, 70});
    // Undoes the parent's transform: (120 - 100) / 2 and (70 - 50) / 2 both give 10.
    Vec2 local = parent->convertTouchToNodeSpace(touch.get());
    EXPECT_NEAR(local.x, 10, 1e-4);
    EXPECT_NEAR(local.y, 10, 1e-4);
    // Moving the parent moves the child's world position (no stale cache).
    parent->setPosition(0, 0);
    // With the parent at the origin only its scale is left, so the child's x of 10 becomes 20.
    EXPECT_NEAR(child->convertToWorldSpace({0, 0}).x, 20, 1e-4);
    parent->removeAllChildren();
}

TEST(NodeSpaces, IgnoredAnchorScalesAboutTheCentre) {
    RefPtr<Node> layer = Node::create();
    layer->setContentSize({1000, 800});
    // The position now places the bottom-left corner and not the anchor point, yet scaling still
    // pivots on the anchor. The centre therefore stays at (500, 400), while the corner moves
    // halfway towards it, to (250, 200).
    layer->setIgnoreAnchorPointForPosition(true);
    layer->setAnchorPoint({0.5f, 0.5f});
    layer->setScale(0.5f);
    Vec2 centre = layer->convertToWorldSpace({500, 400});
    EXPECT_NEAR(centre.x, 500, 1e-3);
    EXPECT_NEAR(centre.y, 400, 1e-3);
    Vec2 corner = layer->convertToWorldSpace({0, 0});
    EXPECT_NEAR(corner.x, 250, 1e-3);
    EXPECT_NEAR(corner.y, 200, 1e-3);
}

TEST_F(CoreTest, NodeInHiddenParentIsNotDrawn) {
    Node* parent = Node::create();
    Sprite* s = Sprite::createWithTexture(texture("s.png", 10, 10));
    parent->addChild(s);
    scene->addChild(parent);
    tick();
    EXPECT_TRUE(s->isVisibleInTree());
    EXPECT_EQ(Director::getInstance().getDrawList().vertices().size(), 4u);
    parent->setVisible(false);
    tick();
    // Hiding the parent leaves the child's own flag alone. Only isVisibleInTree() takes the
    // ancestors into account, and it agrees with what gets drawn.
    EXPECT_TRUE(s->isVisible());
    EXPECT_FALSE(s->isVisibleInTree());
    EXPECT_TRUE(Director::getInstance().getDrawList().vertices().empty());
}

TEST_F(CoreTest, OpacityCascadesOnlyWhenEnabled) {
    Sprite* parent = Sprite::createWithTexture(texture("p.png", 2, 2));
    Sprite* child = Sprite::createWithTexture(texture("c.png", 2, 2));
    parent->addChild(child);
    parent->setOpacity(128);
    child->setColor({255, 0, 100});
    scene->addChild(parent);
    for (bool cascade : {false, true}) {
        parent->setCascadeOpacityEnabled(cascade);
        tick();
        const auto& v = Director::getInstance().getDrawList().vertices();
        // Two quads of four vertices. The child has z 0 and is drawn after its parent, so its
        // vertices start at index 4.
        ASSERT_EQ(v.size(), 8u);
        EXPECT_EQ(v[0].color, (Color4B{128, 128, 128, 128}));  // parent, premultiplied
        // With cascading, the child's alpha becomes 128 and its colour is premultiplied by it: 255
        // gives 128, and 100 * 128 / 255 is about 50. Without it the child stays fully opaque and
        // its colour is unchanged.
        Color4B expected = cascade ? Color4B{128, 0, 50, 128} : Color4B{255, 0, 100, 255};
        EXPECT_EQ(v[4].color, expected) << "cascade " << cascade;
    }
}

TEST_F(CoreTest, SpriteQuadFollowsTransformAndFlip) {
    Sprite* s = Sprite::createWithTexture(texture("q.png", 40, 20));
    EXPECT_EQ(s->getContentSize(), Size(40, 20));
    EXPECT_EQ(s->typeName(), "Sprite");
    EXPECT_EQ(s->imageName(), "q.png");
    s->setPosition(100, 100);
    s->setFlipX(true);
    scene->addChild(s);
    tick();
    const auto& v = Director::getInstance().getDrawList().vertices();
    ASSERT_EQ(v.size(), 4u);
    // A 40x20 sprite anchored at its centre on (100, 100) spans 80 to 120 and 90 to 110. Flipping
    // swaps only the texture coordinates, so the corners stay where they are.
    EXPECT_EQ((Vec2{v[0].x, v[0].y}), Vec2(80, 90));   // bottom-left
    EXPECT_EQ((Vec2{v[3].x, v[3].y}), Vec2(120, 110));  // top-right
    EXPECT_EQ(v[0].u, 1.0f);                          // flipped
    EXPECT_EQ(v[0].v, 1.0f);                          // image bottom row
    // A new texture also brings its own size and image name, so layout that relies on the old
    // content size changes with it.
    s->setTexture(texture("r.png", 8, 6));
    EXPECT_EQ(s->getContentSize(), Size(8, 6));
    EXPECT_EQ(s->imageName(), "r.png");
}

// Writes its mark before calling the base, which passes the event on to the children. A parent
// therefore logs ahead of its subtree on both entering and leaving.
struct LifeProbe : Node {
    static LifeProbe* make(std::string* log, char id) {
        auto* p = new LifeProbe();
        p->log = log;
        p->id = id;
        p->autorelease();
        return p;
    }
    void onEnter() override {
        *log += std::string("+") + id;
        // Has to follow the log line: the other way round, the children would be logged before
        // their parent.
        Node::onEnter();
    }
    void onExit() override {
        *log += std::string("-") + id;
        Node::onExit();
    }
    std::string* log;
    char id;
};

TEST_F(CoreTest, EnterAndExitReachTheWholeSubtree) {
    std::string log;
    LifeProbe* a = LifeProbe::make(&log, 'a');
    a->addChild(LifeProbe::make(&log, 'b'));
    a->getChildren()[0]->addChild(LifeProbe::make(&log, 'c'));
    // Building a subtree outside the scene enters nothing. The events come when its top node is
    // added to a running parent.
    EXPECT_EQ(log, "");
    scene->addChild(a);
    EXPECT_EQ(log, "+a+b+c");
    EXPECT_TRUE(a->getChildren()[0]->getChildren()[0]->isRunning());
    a->removeFromParent();
    EXPECT_EQ(log, "+a+b+c-a-b-c");
}

TEST_F(CoreTest, CleanupStopsActionsAndTimersOfTheSubtree) {
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    scene->addChild(a);
    int calls = 0;
    b->schedule([&](float) { ++calls; }, "t", 0);
    a->schedule([&](float) { ++calls; }, "t", 0);
    tick();
    // The scene holds the last lasting reference, so without this one the node could be destroyed
    // between its removal and its return.
    a->retain();
    a->removeFromParentAndCleanup(true);
    EXPECT_FALSE(b->isScheduled("t"));
    scene->addChild(a);  // back in the scene, but nothing was kept
    a->release();
    tick(5);
    // Both timers fired once in the single tick before the removal. Had they survived the cleanup,
    // five more ticks would make it 12.
    EXPECT_EQ(calls, 2);
}

TEST_F(CoreTest, RemovingChildrenReleasesThem) {
    Node* p = Node::create();
    scene->addChild(p);
    std::vector<WeakRef<Node>> weak;
    for (int i = 0; i < 5; ++i) {
        Node* c = Node::create();
        weak.emplace_back(c);
        p->addChild(c, 0, i);
    }
    // Create() leaves a reference in the autorelease pool. The tick drains it, so from here on the
    // parent is the only owner and a removal destroys the child at once.
    tick();
    p->removeChildByTag(2);
    EXPECT_TRUE(weak[2].expired());
    EXPECT_EQ(p->getChildrenCount(), 4u);
    p->removeAllChildren();
    for (auto& w : weak) EXPECT_TRUE(w.expired());
    EXPECT_EQ(p->getChildByTag(1), nullptr);
}

TEST_F(CoreTest, SceneRootAndChildOnlyOnce) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    a->addChild(b);
    EXPECT_EQ(b->getSceneRoot(), scene);
    Node* other = Node::create();
    other->addChild(b);  // already has a parent: refused
    // The refused add leaves both sides untouched: b keeps its first parent and the other node
    // gets no child.
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(other->getChildrenCount(), 0u);
}

}  // namespace

namespace {

TEST_F(CoreTest, SpriteFromAMissingFileShowsThePlaceholder) {
    Sprite* s = Sprite::create("core-test-no-such-image.png");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_TRUE(s->getTexture()->isPlaceholder());
    // The sprite keeps the name that was asked for, not that of the placeholder, so the missing
    // image can still be identified.
    EXPECT_EQ(s->imageName(), "core-test-no-such-image.png");
    // The placeholder has a size of its own, so the sprite takes up space and is drawn as an
    // ordinary quad.
    EXPECT_GT(s->getContentSize().width, 0);
    scene->addChild(s);
    tick();
    EXPECT_EQ(Director::getInstance().getDrawList().vertices().size(), 4u);
}

}  // namespace
