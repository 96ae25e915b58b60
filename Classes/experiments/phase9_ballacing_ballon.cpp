/*
 * Runs a five-step bench experiment in which a tap picks a tool up, a release inside that step's
 * guide places it, and the tool's closing method then prepares the next step. The build step
 * creates the placed objects and guides hidden, and leaves just the first tool's button enabled. A
 * drop parks the carried sprite, shows the placed one and marks the tool placed; about a second
 * later the closing method reads that flag to choose between moving on and repeating the hint.
 * After the last tool, a timed chain plays the cut, the tipping scale and the deflating balloon,
 * and ends in the completion call.
 */
#include "Classes/experiments/phase9_ballacing_ballon.h"

#include "Classes/helpers/FrameNames.h"
#include "Classes/helpers/HintAnimation.h"
#include "Classes/helpers/MenuTouchDown.h"
#include "Classes/lab/Playareasetup.h"
#include "Classes/lab/SettingPanel.h"
#include "Classes/shell/DesignCanvas.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"

using namespace engine;

namespace {

// The tools, in step order.
constexpr ToolRow kStand{"panel_stand.png", {141.537f, 275}, ToolScale::Design, "panel_stand.png", ToolScale::Mean,
                         "drag.ogg"};
constexpr ToolRow kRuler{"panel_ruler_scale.png", {332, 173}, ToolScale::Design, "panel_ruler_scale.png",
                         ToolScale::Mean, "drag.ogg"};
constexpr ToolRow kBalloonLeft{"ballancing_panel_ballon.png", {539, 184}, ToolScale::Design,
                               "ballancing_panel_ballon.png", ToolScale::Mean, "balloon drag.ogg"};
constexpr ToolRow kBalloonRight{"ballancing_panel_ballon.png", {735, 184}, ToolScale::Design,
                                "ballancing_panel_ballon.png", ToolScale::Mean, "balloon drag.ogg"};
// The scissors open small and have a pop of their own.
constexpr ToolRow kScissors{"panel_scissor.png", {924, 183}, ToolScale::Design, "playarea_scissor-open.png",
                            {ToolScale::Mean, 0.6f}, "cut scissors.ogg", {{0.7f, 0.6f}, {0.6f, 0.7f}}};

// Where the carried sprite hangs from the finger.
constexpr Vec2 kStandCarry{0, 100}, kRulerCarry{0, 80}, kBalloonCarry{0, -50}, kScissorsCarry{50, 0};
// Where a released tool flies back to: the stand's point lies 0.537 left of its button.
constexpr Vec2 kStandHome{141, 275};
constexpr float kReturnTime = 0.5f;
constexpr float kBalloonTilt = 130;  // carried balloons lie on their side

// z on the bench.
constexpr int kToolZ = 5, kCarriedZ = 100, kTargetZ = 0, kGuideZ = 500, kRulerGuideZ = 0, kPlacedZ = 5;
// Between kPlacedZ and kCarriedZ: the scale and what hangs on it cover the stand, while a tool
// carried at 100 passes in front of both.
constexpr int kBalanceZ = 50;

// The drop target only marks where the first bursts go and the first hints point.
constexpr Vec2 kFirstTarget{499, 571}, kLaterTarget{494, 597}, kLastTarget{763, 550};

// Placed objects; the guides are half-size copies at the same spots.
constexpr Vec2 kStandSpot{549, 448}, kRulerSpot{523, 563}, kBalloonLeftSpot{274, 442},
    kBalloonRightSpot{764, 442};
constexpr Vec2 kLeftThreadSpot{270, 576}, kRightThreadSpot{759, 576}, kMiddleThreadSpot{525, 589};
constexpr Vec2 kScissorsAtWorkSpot{220, 557};
constexpr float kScissorsAtWorkTurn = 20;
// Half the width and half the height, so a guide covers a quarter of the area its picture would
// fill at the mean scale. Changing this changes how exactly the finger must aim.
constexpr float kGuideScale = 0.5f;  // x the mean scale

// A placed object settles: after 0.5 s a back-in move of 0.5 s onto its own spot, with the pop.
constexpr float kSettleDelay = 0.5f, kSettleTime = 0.5f, kPopStep = 0.1f;
// Bursts wait this long after the drop, so they start while the placed object is still in its pop
// (three steps of 0.1 s).
constexpr float kBurstDelay = 0.2f;

// Hints: 1 s before the hand shows, 1000 passes of 1 s.
constexpr float kHintWait = 1.0f;
constexpr int kHintPasses = 1000;
constexpr float kPanelHintY = 211, kBalloonHintY = 190;
constexpr Vec2 kFirstHintTo{529, 571}, kRulerHintTo{530, 570}, kBalloonLeftHintTo{290, 560},
    kBalloonRightHintTo{790, 520}, kScissorsHintTo{156, 548};
// The first scissors hint starts at (924 + 30, 205) = (954, 205); the one after a return starts at
// (924, 193).
constexpr float kScissorsHintY = 205, kScissorsRetryHintY = 193, kScissorsHintDx = 30;

// The cut.
constexpr float kCutAfter = 1.0f;  // the scissors at work, then the cut
// Fractions of the balance layer's size, which is set to the window's, so this is a point of the
// screen and not of the ruler picture.
constexpr Vec2 kBalancePivot{0.48f, 0.75f};
// Degrees and seconds for one repeat. Two repeats turn the scale 6 degrees in 7 s and the middle
// thread -6 degrees in 3 s.
constexpr float kTipStep = 3, kTipTime = 3.5f, kThreadStep = -3, kThreadTime = 1.5f;
constexpr unsigned kTipSteps = 2;
constexpr float kDeflateAfter = 1.0f, kDeflateFrame = 0.4f;
constexpr float kCompletionBurst = 1.0f, kPhoto = 2.0f;

// The spot is in design units and is converted here, but sx and sy are the final node scales and
// must already include the canvas scale. The parent holds the sprite, so callers keep a plain
// pointer.
Sprite* hiddenSprite(Node* parent, const char* image, Vec2 spot, int z, float sx, float sy) {
    auto* s = Sprite::create(image);
    s->setScale(sx, sy);
    s->setPosition(DesignCanvas::point(spot));
    s->setVisible(false);
    parent->addChild(s, z);
    return s;
}

}  // namespace

Scene* phase9_ballacing_ballon::scene() { return sceneOf<phase9_ballacing_ballon>(); }

phase9_ballacing_ballon* phase9_ballacing_ballon::create() { return createAndInit<phase9_ballacing_ballon>(); }

// --- building --------------------------------------------------------------------------------------

void phase9_ballacing_ballon::buildExperiment() {
    setHintPasses(kHintPasses);
    setReturnTime(kReturnTime);
    const float m = DesignCanvas::meanScale(), sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    Node* bench = this->bench();

    // The target starts at the stand's spot and is moved by the closing methods. Whether a drop
    // counts is decided by the guides, not by this target.
    addDropTarget(kFirstTarget, ToolScale::Mean, kTargetZ, bench);
    const float g = kGuideScale * m;
    standGuide_ = hiddenSprite(bench, "panel_stand.png", kStandSpot, kGuideZ, g, g);
    rulerGuide_ = hiddenSprite(bench, "ruler-scale.png", kRulerSpot, kRulerGuideZ, g, g);
    balloonLeftGuide_ = hiddenSprite(bench, "balloon-step-1.png", kBalloonLeftSpot, kGuideZ, g, g);
    balloonRightGuide_ = hiddenSprite(bench, "playarea_ballon_right.png", kBalloonRightSpot, kGuideZ, g, g);

    // The null argument leaves the opening animation unset; the loop below gives the tools a
    // shared one. Registration has to come first, because that loop walks tools() and reads each
    // tool's row.
    addTool(stand, kStand, &Self::method_stand_step1, nullptr, &Self::method_stand_completed_step1);
    addTool(ruler, kRuler, &Self::method_ruler_step2, nullptr, &Self::method_ruler_scale_completed_step2);
    addTool(balloonLeft, kBalloonLeft, &Self::method_ballon_left_step3, nullptr,
            &Self::method_ballon_left_step_completed_step3);
    addTool(balloonRight, kBalloonRight, &Self::method_ballon_right_step4, nullptr,
            &Self::method_ballon_right_step_completed_step4);
    addTool(scissors, kScissors, &Self::method_scissor_step5, nullptr, &Self::method_scissor_completd_step5);
    stand.carryOffset = kStandCarry;
    ruler.carryOffset = kRulerCarry;
    balloonLeft.carryOffset = balloonRight.carryOffset = kBalloonCarry;
    scissors.carryOffset = kScissorsCarry;
    // Set before the loop, which fills in the rest point just for tools that have no return point
    // yet.
    stand.returnPoint = kStandHome;
    // The opening lambda keeps the Tool's address, so the tools must stay where they are as
    // members of this layer; copying or moving one would leave the lambda pointing at the old
    // object.
    for (Tool* t : tools()) {
        t->pickPoint = t->row->rest;
        if (!t->returnPoint) t->returnPoint = t->row->rest;
        // Only the button item hides while its tool is carried; the gear and the others stay.
        t->openAnimation = [t] { t->button->setVisible(false); };
        // These disabled buttons are what enforces the step order, since the tap callbacks check
        // nothing. Each is enabled by the closing method of the step before.
        if (t != &stand) t->button->setEnabled(false);
        Applyaction_menu(t->row->rest, t->menu);
        addToolSprite(*t, kToolZ, bench);
    }
    // Done after the loop, which is where the tools get their sprites. The hanging balloons are
    // separate sprites and keep their upright pose.
    balloonLeft.sprite->setRotation(kBalloonTilt);
    balloonRight.sprite->setRotation(kBalloonTilt);

    placedStand_ = hiddenSprite(bench, "playarea_stand.png", kStandSpot, kPlacedZ, m, m);
    // Whatever must tip together goes into this layer: ruler, threads and both balloons. The stand
    // and the scissors are children of the bench, so they keep still when the layer turns.
    balance_ = Layer::create();
    balance_->setContentSize(Director::getInstance().getWinSize());
    bench->addChild(balance_, kBalanceZ);
    // The ruler takes the per-axis scales, not the mean, because the spots of the threads and
    // balloons spread with the canvas in the same way. The outer threads are 759 - 270 = 489
    // design units apart, and the ruler has to stretch with that distance to keep meeting them.
    placedRuler_ = hiddenSprite(balance_, "ruler-scale.png", kRulerSpot, kPlacedZ, sx, sy);
    leftThread_ = hiddenSprite(balance_, "thread-left-side.png", kLeftThreadSpot, kPlacedZ, m, m);
    rightThread_ = hiddenSprite(balance_, "threa-right-side.png", kRightThreadSpot, kPlacedZ, m, m);
    middleThread_ = hiddenSprite(balance_, "thread-midle-side.png", kMiddleThreadSpot, kPlacedZ, m, m);
    placedBalloonLeft_ = hiddenSprite(balance_, "balloon-step-1.png", kBalloonLeftSpot, kPlacedZ, m, m);
    placedBalloonRight_ = hiddenSprite(balance_, "playarea_ballon_right.png", kBalloonRightSpot, kPlacedZ, m, m);
    // Uses the carried scale, so the scissors keep their size when the sprite in the hand is
    // swapped for this one.
    scissorsAtWork_ = hiddenSprite(bench, "playarea_scissor-open.png", kScissorsAtWorkSpot, kPlacedZ,
                                   kScissors.carriedScale.x(), kScissors.carriedScale.y());
    scissorsAtWork_->setRotation(kScissorsAtWorkTurn);
}

void phase9_ballacing_ballon::startExperiment() {
    // The hand starts at the stand's x but at the panel hint height, (141.537, 211), not at the
    // button's rest height of 275.
    hint({kStand.rest.x, kPanelHintY}, kFirstHintTo);
    sayAfter(0.5f, {"take a stand.ogg", 3.5f});
}

// Tools are told apart by address, so pass the member itself: a copy would match none of the tests
// and be taken for the scissors. The scissors have no half-size guide; their hidden placed sprite
// is the drop area, at its own full scale.
Sprite* phase9_ballacing_ballon::guideOf(const Tool& tool) const {
    if (&tool == &stand) return standGuide_;
    if (&tool == &ruler) return rulerGuide_;
    if (&tool == &balloonLeft) return balloonLeftGuide_;
    if (&tool == &balloonRight) return balloonRightGuide_;
    return scissorsAtWork_;
}

Sprite* phase9_ballacing_ballon::placedOf(const Tool& tool) const {
    if (&tool == &stand) return placedStand_;
    if (&tool == &ruler) return placedRuler_;
    if (&tool == &balloonLeft) return placedBalloonLeft_;
    if (&tool == &balloonRight) return placedBalloonRight_;
    return scissorsAtWork_;
}

// Gives every hint of this level the same wait before the hand shows.
void phase9_ballacing_ballon::hint(Vec2 from, Vec2 to) { hintTo(from, to, kHintWait); }

// --- picking -------------------------------------------------------------------------------------

void phase9_ballacing_ballon::pickUp(Tool& tool) {
    // On top of the bench's objects while carried; the second balloon stays under the first.
    if (&tool != &balloonRight) bench()->reorderChild(tool.sprite, kCarriedZ);
    // The working scissors were built at z 5, below the balance layer at 50. They are raised here,
    // while still hidden, so that they appear in front of the thread they cut.
    if (&tool == &scissors) bench()->reorderChild(scissorsAtWork_, kCarriedZ);
    pick(tool);
}

void phase9_ballacing_ballon::method_stand_step1() { pickUp(stand); }
void phase9_ballacing_ballon::method_ruler_step2() { pickUp(ruler); }
void phase9_ballacing_ballon::method_ballon_left_step3() { pickUp(balloonLeft); }
void phase9_ballacing_ballon::method_ballon_right_step4() { pickUp(balloonRight); }
void phase9_ballacing_ballon::method_scissor_step5() { pickUp(scissors); }

void phase9_ballacing_ballon::touchesMoved(const std::vector<Touch*>& touches) {
    for (Tool* t : tools())
        if (t->picked) hint_->HideHint();
    ExperimentLayer::touchesMoved(touches);
}

// The finger, not the tool, must be inside the step's guide.
bool phase9_ballacing_ballon::isOverTarget(const Tool& tool) const { return touchInside(guideOf(tool)); }

void phase9_ballacing_ballon::toolDropped(Tool& tool) {
    Sprite* placed = placedOf(tool);
    // The other bursts go to the placed object itself. Its position is already scaled to the
    // screen, so it is divided by sx and sy to get design units back: the left balloon gives (274,
    // 442) again.
    const bool first = &tool == &stand || &tool == &ruler;  // their bursts go to the drop target
    if (first) popBurstAtTarget(kBurstDelay);
    else popBurst(Vec2{placed->getPositionX() / DesignCanvas::sx(), placed->getPositionY() / DesignCanvas::sy()},
                  kBurstDelay);

    // Ends whatever the carried sprite is still running, such as a pick-up pop, so that no action
    // goes on changing it once it is parked.
    tool.sprite->stopAllActions();
    tool.sprite->setPosition(DesignCanvas::kParkPoint);
    if (&tool == &scissors) placed->setTexture("playarea_scissor-close.png");
    placed->setVisible(true);

    // Each settles with the pop and ends at its own scale: the scale at design scale, the
    // scissors small, the others at the mean scale.
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    // Read before the pop starts, as the pop overwrites the scale. The squash and stretch are
    // multiplied by sx and sy, not by the current scale: the scissors go to 0.7 by 0.6, then 0.6
    // by 0.7, and then back to the scale saved here.
    const float endX = placed->getScaleX(), endY = placed->getScaleY();
    const PopSpec& pop = tool.row->pop;
    Tool* t = &tool;
    // A spawn lasts as long as its longest branch: 0.5 + 0.5 = 1.0 s for the settle against 0.3 s
    // for the pop. The sprite already stands on its spot, so the move covers no distance, but its
    // length decides when the closing method runs.
    placed->runAction(Sequence::create(
        Spawn::create(Sequence::create(DelayTime::create(kSettleDelay),
                                       EaseBackIn::create(MoveTo::create(kSettleTime, placed->getPosition()))),
                      Sequence::create(ScaleTo::create(kPopStep, sx * pop.squash.x, sy * pop.squash.y),
                                       ScaleTo::create(kPopStep, sx * pop.stretch.x, sy * pop.stretch.y),
                                       ScaleTo::create(kPopStep, endX, endY))),
        CallFunc::create([t] { t->closeAnimation(); })));
    // Must happen before the sequence above reaches its callback, 1.0 s later. With the flag still
    // unset, the closing method would treat the drop as a return and offer the tool again.
    markPlaced(tool);
}

// --- closing ---------------------------------------------------------------------------------------

void phase9_ballacing_ballon::retry(Tool& tool, Vec2 hintFrom, Vec2 hintTo) {
    // Undoes the opening animation. After a successful drop the button is left hidden, so a placed
    // tool can't be picked up twice.
    tool.button->setVisible(true);
    tool.sprite->setPosition(DesignCanvas::kParkPoint);
    // The old hint can still be showing if the tool was released without a move, as moves are what
    // put it away during a carry. It is cleared before the new one starts.
    hint_->HideHint();
    hint(hintFrom, hintTo);
}

void phase9_ballacing_ballon::method_stand_completed_step1() {
    // The target has not moved yet when this step is retried, so the hint ends at (499 + 30, 571)
    // = (529, 571), the same point as the opening hint.
    if (!stand.placed) return retry(stand, {kStand.rest.x, kPanelHintY}, targetSpot() + Vec2{30, 0});
    settings_->setVisible(true);
    ruler.button->setEnabled(true);
    moveTarget(kLaterTarget);
    hint_->HideHint();
    hint({kRuler.rest.x, kPanelHintY}, kRulerHintTo);
    sayAfter(1.5f, {"place a measuring scale on it.ogg", 3.5f});
}

void phase9_ballacing_ballon::method_ruler_scale_completed_step2() {
    if (!ruler.placed) return retry(ruler, {kRuler.rest.x, kPanelHintY}, kRulerHintTo);
    settings_->setVisible(true);
    balloonLeft.button->setEnabled(true);
    moveTarget(kLaterTarget);
    // The threads hang from the ruler, so they stay hidden until it lies on the stand. They show
    // before either balloon is placed, ready for both.
    for (Sprite* thread : {leftThread_, rightThread_, middleThread_}) thread->setVisible(true);
    hint_->HideHint();
    hint({kBalloonLeft.rest.x, kBalloonHintY}, kBalloonLeftHintTo);
    sayAfter(2.0f, {"tie 2 balloons on the end of the measuring scale.ogg", 3.5f});
}

void phase9_ballacing_ballon::method_ballon_left_step_completed_step3() {
    if (!balloonLeft.placed) return retry(balloonLeft, {kBalloonLeft.rest.x, kBalloonHintY}, kBalloonLeftHintTo);
    settings_->setVisible(true);
    balloonRight.button->setEnabled(true);
    // Moved for the second balloon. The fourth step leaves the target here, as the scissors' burst
    // follows their placed sprite.
    moveTarget(kLastTarget);
    hint_->HideHint();
    hint({kBalloonRight.rest.x, kBalloonHintY}, kBalloonRightHintTo);
}

void phase9_ballacing_ballon::method_ballon_right_step_completed_step4() {
    if (!balloonRight.placed)
        return retry(balloonRight, {kBalloonRight.rest.x, kBalloonHintY}, kBalloonRightHintTo);
    settings_->setVisible(true);
    scissors.button->setEnabled(true);
    hint_->HideHint();
    hint({kScissors.rest.x + kScissorsHintDx, kScissorsHintY}, kScissorsHintTo);
    sayAfter(2.0f, {"with the help of a scissor cut 1 balloon.ogg", 3.5f});
}

void phase9_ballacing_ballon::method_scissor_completd_step5() {
    if (!scissors.placed) return retry(scissors, {kScissors.rest.x, kScissorsRetryHintY}, kScissorsHintTo);
    hint_->HideHint();
    settings_->setVisible(true);
    // This second comes on top of the 1.0 s settle, so the cut falls about 2 s after the drop. The
    // closed scissors stay in view until then.
    scissorsAtWork_->runAction(Sequence::create(DelayTime::create(kCutAfter),
                                                CallFunc::create([this] { method_ballon_blast_last_step(); })));
}

// --- the cut and the completion ----------------------------------------------------------------------

void phase9_ballacing_ballon::method_ballon_blast_last_step() {
    playEffect("balloon air release.ogg");
    sayAfter(2.0f, {"you'll see the air going away from the balloon.ogg", 3.5f});
    scissorsAtWork_->setVisible(false);
    // The scale tips clockwise towards the full balloon; the middle thread stays nearly upright.
    balance_->setAnchorPoint(kBalancePivot);
    // The layer turns about the anchor set just above; without it the scale would swing round the
    // layer's default anchor instead of the pivot near the top of the stand.
    balance_->runAction(Repeat::create(RotateBy::create(kTipTime, kTipStep), kTipSteps));
    // The thread inherits the layer's turn and cancels it with its own, but it finishes sooner. At
    // 3 s the layer has turned about 2.6 degrees and the thread -6, a lean of about 3.4 the other
    // way; by 7 s the two sum to 0. Change the steps together or the thread ends up slanted.
    middleThread_->runAction(Repeat::create(RotateBy::create(kThreadTime, kThreadStep), kTipSteps));
    placedBalloonLeft_->runAction(Sequence::create(DelayTime::create(kDeflateAfter),
                                                   Animate::create(frameNames("balloon-step-%d.png", 1, 6), kDeflateFrame),
                                                   CallFunc::create([this] { method_method_completed(); })));
}

// Called at the end of the balloon's deflation and not at the end of the tipping, which runs for
// its own 7 s. Changing the deflation times therefore shifts the completion too.
void phase9_ballacing_ballon::method_method_completed() { completeExperiment(kCompletionBurst, kPhoto); }
