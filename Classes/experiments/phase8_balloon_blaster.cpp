/*
 * Runs a nine-step lab game that ends in a timed chain reaction, where balls, pipes and a see-saw
 * burst a balloon. buildExperiment creates the scene objects hidden and gives each tool a pick, an
 * open and a close callback. A drop reaches toolDropped, which marks the tool placed and reveals
 * its objects; the tool's close callback then moves the one shared drop target and hints at the
 * next step. The placed flags carry the progress, since a pick tests the flag of the tool before
 * it. The last drop starts several independent actions on one clock, so their delays have to be
 * changed together.
 */
#include "Classes/experiments/phase8_balloon_blaster.h"

#include <array>
#include <vector>

#include "Classes/helpers/CCSoundAction.h"
#include "Classes/shell/DesignCanvas.h"
#include "engine/actions/Actions.h"
#include "engine/nodes/ParticleSystem.h"

using namespace engine;

namespace {

// The tools, in step order.
enum ToolIndex { kPipe1, kPipe2, kPipe3, kPipe4, kBall, kGlass1, kGlass2, kBalloon, kBall2 };
// Rows are subscripted by ToolIndex, so a tool inserted in one list must go to the same place in
// the other. The second panel's X values (331, 535, 735) nearly repeat those of pipes two to four
// because both sets use the same three stands.
constexpr ToolRow kTools[] = {
    //  button image          rest        button scale       carried image            pop ends at      pick sound
    {"phase8_button1.png", {142, 184}, ToolScale::Design, "phase8_button1.png", ToolScale::Mean, "drag.ogg"},
    {"phase8_button2.png", {336, 184}, ToolScale::Design, "phase8_button2.png", ToolScale::Mean, "drag.ogg"},
    {"phase8_button1.png", {534, 184}, ToolScale::Design, "phase8_button1.png", ToolScale::Mean, "drag.ogg"},
    {"phase8_button3.png", {735, 182}, ToolScale::Design, "phase8_button3.png", ToolScale::Mean, "drag.ogg"},
    {"phase8_button4.png", {900, 175}, ToolScale::Mean, "phase8_ball_inUse.png", ToolScale::Mean, "drag.ogg"},
    {"phase8_button5.png", {331, 170}, ToolScale::Mean, "phase8_button5.png", ToolScale::Mean, "drag.ogg"},
    {"phase8_button6.png", {535, 179}, ToolScale::Mean, "phase8_button6.png", ToolScale::Mean, "drag.ogg"},
    {"phase8_button7.png", {735, 177}, ToolScale::Mean, "balloon.png", ToolScale::Mean, "balloon drag.ogg"},
    {"phase8_button4.png", {940, 175}, ToolScale::Mean, "phase8_ball_inUse.png", ToolScale::Mean, "drag.ogg"},
};

// Every carried tool hangs 80 units above the finger.
constexpr Vec2 kCarryOffset{0, 80};
// Tool sprites and the drop target above the scene objects; placed balls below the pipes.
constexpr int kToolZ = 11, kObjectZ = 10, kPlacedBallZ = 9;
constexpr int kBlastZ = 10000;
constexpr int kHintPasses = 1000;
// Also paces the game: place() hands the tool's closing callback to the same delayed action, so
// the next step opens no sooner than this.
constexpr float kPlacedShow = 0.2f;   // a placed tool's objects appear after this
constexpr float kBurstDelay = 0.2f;   // pop burst after a drop
constexpr float kSnapGrowth = 1.05f;  // a placed tool grows to this x design scale as it lands

constexpr const char* kBallImage = "phase8_ball_inUse.png";
constexpr const char* kPlacedSound = "bottle close...with balloon popUp.ogg";

// Where the drop target waits during each step.
constexpr Vec2 kFirstPipeSpot{251, 625};
constexpr Vec2 kSecondPipeSpot{317, 538};
constexpr Vec2 kThirdPipeSpot{246, 452};
constexpr Vec2 kBigPipeSpot{518, 394};
// The ball is dropped here, at Y 445, and then sinks 67 units to kBallRest, which is why the
// target and the resting place are two constants.
constexpr Vec2 kBallSpot{477, 445};
constexpr Vec2 kGlassRollerSpot{396, 352};
constexpr Vec2 kSeeSawSpot{707, 293};
constexpr Vec2 kBalloonSpot{787, 572};
constexpr Vec2 kThrowSpot{240, 682};

// The placed ball waits in the big pipe's mouth.
constexpr Vec2 kBallRest{479, 378};
constexpr float kBallGlide = 0.2f;

// Hints start at the button's X at this height (the first panel) or at the button itself.
constexpr float kPanelHintY = 184;
// Equal to glass1's own rest Y, so its first hint and the repeated one, which uses buttonOf, start
// at the same point.
constexpr float kGlassHintY = 170;
// The first hint alone is offset: right of the button and right of the target.
constexpr float kFirstHintDelay = 1.0f;
constexpr Vec2 kFirstHintFromOffset{50, 0}, kFirstHintToOffset{30, 0};
constexpr float kPulleyHintDelay = 2.0f;

// The chain reaction, in seconds after the last drop.
constexpr float kRunTime = 4.0f;  // second ball down the pipes into the glass
// Design points of a spline that gives every segment equal time: eleven points make ten segments
// of 0.4 s over kRunTime. Adding or removing a point therefore changes the ball's speed along the
// whole path, not just near that point.
constexpr std::array<Vec2, 11> kRunThroughPipes{{{241, 686}, {232, 616}, {290, 603}, {326, 582}, {336, 531},
                                                {272, 517}, {231, 496}, {223, 445}, {284, 431}, {342, 380},
                                                {355, 333}}};
constexpr float kRollGap = 0.25f, kRollSound = 1.0f;  // roll sound at 0.25, 1.5 and 2.75 s
constexpr unsigned kRolls = 3;
// Follows the last roll: three passes of 0.25 s silence and 1.0 s sound end at 3 x 1.25 = 3.75 s.
constexpr float kFallInGlassAt = 3.75f, kFallInGlassSound = 1.7f;
// Starts when the ball's run ends at 4.0 s. Four frames of 0.15 s take 0.6 s, which leads straight
// to the pipe tipping at 4.6 s.
constexpr float kRollerTurnsAt = 4.0f, kRollerFrame = 0.15f;
constexpr float kPipeTipsAt = 4.6f, kPipeTip = 0.2f, kPipeTipAngle = 5;
constexpr Vec2 kPipeTipMove{0, -3};
constexpr Vec2 kBigPipePivot{0.5f, 0.4f};
// Fixes the see-saw's start: 4.6 s + 1.5 s = 6.1 s, kSeeSawTipsAt. Lengthen this alone and the
// landed ball would show while the rolling one is still on its way.
constexpr float kBallOutOfPipe = 1.5f;
// Starts 3 units below kBallRest, where the placed ball is hidden, and ends near the landed ball's
// place at {613, 296}, so that the three sprites pass for one ball.
constexpr std::array<Vec2, 3> kBallOutOfPipePath{{{479, 375}, {603, 375}, {610, 306}}};
// The tip takes 0.2 s, so it ends at 6.3 s, exactly when the balloon pops.
constexpr float kSeeSawTipsAt = 6.1f, kSeeSawTip = 0.2f, kSeeSawAngle = -10;
constexpr Vec2 kSeeSawPivot{0.7f, 0.3f};
constexpr float kLastGlassSound = 0.3f;
// The balloon stays this long after the burst has started, then is moved to the park point.
constexpr float kBalloonPopsAt = 6.3f, kBalloonGone = 0.1f;

// Completion.
constexpr Vec2 kBlastSpot{776.592773f, 408.886627f};
constexpr float kCompletionBurst = 2.0f, kPhoto = 4.0f;

template <std::size_t N>
std::vector<Vec2> toWindow(const std::array<Vec2, N>& path) {
    // Paths are kept in design units, but the spline sets node positions directly, so each point
    // is converted first, at the current canvas scale.
    std::vector<Vec2> out;
    out.reserve(path.size());
    for (Vec2 p : path) out.push_back(DesignCanvas::point(p));
    return out;
}

// Keeps the button's X but takes a common height, so hints along a panel start level although the
// buttons' rest heights differ: the fifth button rests at 175 and is hinted from 184.
Vec2 above(const Tool& tool, float y) { return {tool.row->rest.x, y}; }
Vec2 buttonOf(const Tool& tool) { return tool.row->rest; }

}  // namespace

Scene* phase8_balloon_blaster::scene() { return sceneOf<phase8_balloon_blaster>(); }

phase8_balloon_blaster* phase8_balloon_blaster::create() { return createAndInit<phase8_balloon_blaster>(); }

// --- building --------------------------------------------------------------------------------------

void phase8_balloon_blaster::buildExperiment() {
    setHintPasses(kHintPasses);

    // The three callbacks are the tap, the opening and the closing. The closing one is read back
    // later as tool.closeAnimation in place().
    addTool(pipe1, kTools[kPipe1], &Self::pipe1Action, &Self::pipe1_Open_Animation, &Self::pipe1_Close_Animation);
    addTool(pipe2, kTools[kPipe2], &Self::pipe2Action, &Self::pipe2_Open_Animation, &Self::pipe2_Close_Animation);
    addTool(pipe3, kTools[kPipe3], &Self::pipe3Action, &Self::pipe3_Open_Animation, &Self::pipe3_Close_Animation);
    addTool(pipe4, kTools[kPipe4], &Self::pipe4Action, &Self::pipe4_Open_Animation, &Self::pipe4_Close_Animation);
    addTool(ball, kTools[kBall], &Self::ballAction, &Self::ball_Open_Animation, &Self::ball_Close_Animation);
    addTool(glass1, kTools[kGlass1], &Self::glass1Action, &Self::glass1_Open_Animation,
            &Self::glass1_Close_Animation);
    addTool(glass2, kTools[kGlass2], &Self::glass2Action, &Self::glass2_Open_Animation,
            &Self::glass2_Close_Animation);
    addTool(balloon, kTools[kBalloon], &Self::balloonAction, &Self::balloon_Open_Animation,
            &Self::balloon_Close_Animation);
    addTool(ball2, kTools[kBall2], &Self::ball2Action, &Self::ball2_Open_Animation, &Self::ball2_Close_Animation);
    for (Tool* t : tools()) t->carryOffset = kCarryOffset;
    pipe1.pickPoint = kTools[kPipe1].rest;
    // The second panel's buttons are held back by their guards, not by BTN_Disble.
    glass1.staysEnabled = glass2.staysEnabled = balloon.staysEnabled = true;
    // The first panel rises with the stands; the second waits below until the ball is placed.
    for (Tool* t : {&pipe1, &pipe2, &pipe3, &pipe4, &ball, &ball2}) raiseTool(*t);

    // Added before the tool sprites at the same z, so a carried tool draws over the target.
    addDropTarget(kFirstPipeSpot, ToolScale::Mean, kToolZ);
    for (Tool* t : {&pipe1, &pipe2, &pipe3, &pipe4, &ball, &ball2, &glass1, &glass2, &balloon})
        addToolSprite(*t, kToolZ);

    // Pipe bodies are added after their holes and the plank after the screw and ball, so each
    // draws over them.
    firstPipeHole_ = addObject("phase8_right pipe hole.png", kFirstPipeSpot, kObjectZ);
    firstPipe_ = addObject("phase8_right pipe.png", kFirstPipeSpot, kObjectZ);
    secondPipeHole_ = addObject("phase8_left pipie hole.png", kSecondPipeSpot, kObjectZ);
    secondPipe_ = addObject("phase8_left pipe.png", kSecondPipeSpot, kObjectZ);
    thirdPipeHole_ = addObject("phase8_right pipe hole.png", kThirdPipeSpot, kObjectZ);
    thirdPipe_ = addObject("phase8_right pipe.png", kThirdPipeSpot, kObjectZ);

    // The pipe, its hole and the rolling ball share a parent so that one move and one rotation tip
    // them together. The ball is added first and so draws behind both.
    bigPipeGroup_ = Layer::create();
    addChild(bigPipeGroup_, kObjectZ);
    rollingBall_ = addObject(kBallImage, {}, kObjectZ, bigPipeGroup_);
    rollingBall_->setScale(DesignCanvas::meanScale());
    // Parked until its spline starts. The spline sets the position from its own first point, so no
    // move back is needed.
    rollingBall_->setPosition(DesignCanvas::kParkPoint);
    bigPipeHole_ = addObject("phase8_big-pipe-hole.png", kBigPipeSpot, kObjectZ, bigPipeGroup_);
    bigPipe_ = addObject("phase8_big pipie.png", kBigPipeSpot, kObjectZ, bigPipeGroup_);

    glassRoller_ = addObject("glass_roller1.png", kGlassRollerSpot, kObjectZ);

    // Plank, screw and landed ball turn as one when this group rotates; the ball needs no motion
    // of its own.
    seeSawGroup_ = Layer::create();
    addChild(seeSawGroup_, kObjectZ);
    screw_ = addObject("scruew-back.png", {710, 294}, kObjectZ, seeSawGroup_);
    landedBall_ = addObject(kBallImage, {613, 296}, kObjectZ, seeSawGroup_);
    landedBall_->setScale(DesignCanvas::meanScale());
    seeSawPlank_ = addObject("balancing-wood.png", kSeeSawSpot, kObjectZ, seeSawGroup_);

    balloonOnThread_ = addObject("ballon-with-thread.png", kBalloonSpot, kObjectZ);
    // Replaces the scale addObject gave it: design scale in X, 5% more in Y.
    balloonOnThread_->setScale(DesignCanvas::sx(), 1.05f * DesignCanvas::sy());

    for (Sprite* s : {firstPipeHole_, firstPipe_, secondPipeHole_, secondPipe_, thirdPipeHole_, thirdPipe_,
                      rollingBall_, bigPipeHole_, bigPipe_, glassRoller_, screw_, landedBall_, seeSawPlank_,
                      balloonOnThread_})
        s->setVisible(false);

    // Built here but run only in the chain reaction, so the member has to hold it until then. The
    // first frame is glass_roller2 because glass_roller1 is already the sprite's resting image.
    rollerTurn_ = Animate::create({"glass_roller2.png", "glass_roller3.png", "glass_roller4.png", "glass_roller5.png"},
                                  kRollerFrame);
}

void phase8_balloon_blaster::startExperiment() {
    // With the offsets the hand goes from {192, 184} to {281, 625}. targetSpot() needs the drop
    // target that buildExperiment added.
    hintTo(above(pipe1, kPanelHintY) + kFirstHintFromOffset, targetSpot() + kFirstHintToOffset, kFirstHintDelay);
    say({{"let's have fun while learning.ogg", 2.14f}, {"take some pipes and place them as incliened plane.mp3", 4}});
}

// --- picking: each tool waits for the one before it ------------------------------------------------

void phase8_balloon_blaster::pipe1Action() { pick(pipe1); }
// A tap out of turn does nothing. The same test guards the later picks and keeps the tool in hand
// matched to the shared target.
void phase8_balloon_blaster::pipe2Action() { if (pipe1.placed) pick(pipe2); }
void phase8_balloon_blaster::pipe3Action() { if (pipe2.placed) pick(pipe3); }
void phase8_balloon_blaster::pipe4Action() { if (pipe3.placed) pick(pipe4); }
void phase8_balloon_blaster::ballAction() { if (pipe4.placed) pick(ball); }
// Needs no test of ball.placed: this button is raised only by ball_Close_Animation once the ball
// is placed.
void phase8_balloon_blaster::glass1Action() { pick(glass1); }
void phase8_balloon_blaster::glass2Action() { if (glass1.placed) pick(glass2); }
void phase8_balloon_blaster::balloonAction() { if (glass2.placed) pick(balloon); }
// This button rises with the first panel, long before its turn, so the guard alone holds it back
// through eight steps.
void phase8_balloon_blaster::ball2Action() { if (balloon.placed) pick(ball2); }

void phase8_balloon_blaster::pipe1_Open_Animation() { openTool(pipe1); }
void phase8_balloon_blaster::pipe2_Open_Animation() { openTool(pipe2); }
void phase8_balloon_blaster::pipe3_Open_Animation() { openTool(pipe3); }
void phase8_balloon_blaster::pipe4_Open_Animation() { openTool(pipe4); }
void phase8_balloon_blaster::ball_Open_Animation() { openTool(ball); }
void phase8_balloon_blaster::glass1_Open_Animation() { openTool(glass1); }
void phase8_balloon_blaster::glass2_Open_Animation() { openTool(glass2); }
void phase8_balloon_blaster::balloon_Open_Animation() { openTool(balloon); }
void phase8_balloon_blaster::ball2_Open_Animation() { openTool(ball2); }

// --- placing ---------------------------------------------------------------------------------------

void phase8_balloon_blaster::toolDropped(Tool& tool) {
    // Tools are told apart by address. Seven of them swap for scene objects through place(); the
    // two balls keep their own sprites on the bench and have their own paths.
    if (&tool == &pipe1) place(pipe1, firstPipeHole_, firstPipe_);
    else if (&tool == &pipe2) place(pipe2, secondPipeHole_, secondPipe_);
    else if (&tool == &pipe3) place(pipe3, thirdPipeHole_, thirdPipe_);
    else if (&tool == &pipe4) place(pipe4, bigPipeHole_, bigPipe_);
    else if (&tool == &ball) placeBall();
    else if (&tool == &glass1) place(glass1, glassRoller_, nullptr);
    else if (&tool == &glass2) place(glass2, seeSawPlank_, screw_);
    else if (&tool == &balloon) place(balloon, balloonOnThread_, nullptr);
    else if (&tool == &ball2) startChainReaction();
}

// The common landing: the carried tool snaps onto the target while its hidden scene objects
// appear. main must not be null, as it also carries the closing callback; second may be null for a
// tool with one object.
void phase8_balloon_blaster::place(Tool& tool, Sprite* main, Sprite* second) {
    // Must come before the closing callback runs, which reads the flag to choose between the next
    // step and a repeated hint.
    markPlaced(tool);
    playEffect(kPlacedSound);
    popBurstAtTarget(kBurstDelay);
    snapOntoTarget(tool, kSnapGrowth);
    main->runAction(showAfter(kPlacedShow, tool.closeAnimation));
    // No callback here, or the step would close twice.
    if (second) second->runAction(showAfter(kPlacedShow));
}

void phase8_balloon_blaster::placeBall() {
    // Carried tools sit at z 11, above the pipes at 10. At 9 the ball goes behind the big pipe and
    // looks as if it were inside.
    reorderChild(ball.sprite, kPlacedBallZ);
    markPlaced(ball);
    popBurstAtTarget(kBurstDelay);
    playEffect(kPlacedSound);
    // It stays in the big pipe's mouth until the chain reaction tips it out.
    ball.sprite->runAction(Sequence::create(
        EaseBackInOut::create(MoveTo::create(kBallGlide, DesignCanvas::point(kBallRest))),
        CallFunc::create([this] { ball_Close_Animation(); })));
}

// --- closing: the next step, or the same hint again ------------------------------------------------

void phase8_balloon_blaster::pipe1_Close_Animation() {
    // Serves both endings. After a failed drop placed is still false, so the target stays and this
    // tool's hint repeats; after a good drop the target moves first, because the hint then aims at
    // its new spot. The other closings keep the same order.
    closeTool(pipe1);
    if (!pipe1.placed) return hintToTarget(above(pipe1, kPanelHintY));
    moveTarget(kSecondPipeSpot);
    hintToTarget(above(pipe2, kPanelHintY));
}

void phase8_balloon_blaster::pipe2_Close_Animation() {
    closeTool(pipe2);
    if (!pipe2.placed) return hintToTarget(above(pipe2, kPanelHintY));
    moveTarget(kThirdPipeSpot);
    hintToTarget(above(pipe3, kPanelHintY));
}

void phase8_balloon_blaster::pipe3_Close_Animation() {
    closeTool(pipe3);
    if (!pipe3.placed) return hintToTarget(above(pipe3, kPanelHintY));
    moveTarget(kBigPipeSpot);
    hintToTarget(above(pipe4, kPanelHintY));
}

void phase8_balloon_blaster::pipe4_Close_Animation() {
    closeTool(pipe4);
    if (!pipe4.placed) return hintToTarget(above(pipe4, kPanelHintY));
    moveTarget(kBallSpot);
    hintToTarget(above(ball, kPanelHintY));
}

void phase8_balloon_blaster::ball_Close_Animation() {
    closeTool(ball);
    if (!ball.placed) return hintToTarget(above(ball, kPanelHintY));
    sayAfter(1.0f, {"take a puley.ogg", 1.17f});
    moveTarget(kGlassRollerSpot);
    // The longer delay leaves time for the stands to rise and for the spoken line, which starts
    // after 1 s.
    hintToTarget(above(glass1, kGlassHintY), kPulleyHintDelay);
    // The second panel: the middle stands come up again carrying the glass, see-saw and balloon;
    // the first and fifth stands stay.
    for (int stand : {1, 2, 3}) raiseToolStand(stand);
    // Raises the buttons along with stands 1 to 3, counted from zero. Their pipe tools are all
    // placed by now, so the stands are free to be reused.
    for (Tool* t : {&glass1, &glass2, &balloon}) raiseTool(*t);
}

void phase8_balloon_blaster::glass1_Close_Animation() {
    closeTool(glass1);
    if (!glass1.placed) return hintToTarget(buttonOf(glass1));
    sayAfter(0.2f, {"place a see saw.ogg", 1.77f});
    moveTarget(kSeeSawSpot);
    hintToTarget(buttonOf(glass2));
}

void phase8_balloon_blaster::glass2_Close_Animation() {
    closeTool(glass2);
    if (!glass2.placed) return hintToTarget(buttonOf(glass2));
    sayAfter(0.2f, {"place an inflated balloon.ogg", 1.8f});
    moveTarget(kBalloonSpot);
    hintToTarget(buttonOf(balloon));
}

void phase8_balloon_blaster::balloon_Close_Animation() {
    closeTool(balloon);
    if (!balloon.placed) return hintToTarget(buttonOf(balloon));
    playEffect("now throw a small ball in the incline plane.ogg");
    // Just above the first pipe and close to the start of kRunThroughPipes, {241, 686}, so the
    // ball hardly jumps when its run begins.
    moveTarget(kThrowSpot);
    hintToTarget(buttonOf(ball2));
}

// Runs at the end of the ball's run, while the chain reaction goes on: no hint.
void phase8_balloon_blaster::ball2_Close_Animation() {
    closeTool(ball2);
    if (!ball2.placed) hintToTarget(buttonOf(ball2));
}

// --- the chain reaction ----------------------------------------------------------------------------

// Every part starts now and keeps its own delay from the drop.
void phase8_balloon_blaster::startChainReaction() {
    playEffect(kPlacedSound);
    // Puts the ball behind the pipes before it rolls, so that their bodies cover it on the way
    // down.
    reorderChild(ball2.sprite, kPlacedBallZ);
    markPlaced(ball2);
    popBurstAtTarget(kBurstDelay);

    // The ball hides before its closing callback, at 4.0 s, as the roller starts to turn.
    ball2.sprite->runAction(Sequence::create(CardinalSplineTo::create(kRunTime, toWindow(kRunThroughPipes), 0),
                                             Hide::create(),
                                             CallFunc::create([this] { ball2_Close_Animation(); })));
    // Runs on the layer, not on the ball, so the sounds keep their own timing beside the spline.
    runAction(Repeat::create(Sequence::create(DelayTime::create(kRollGap),
                                              CCSoundAction::create("balloon roll in pipe.ogg", kRollSound)),
                             kRolls));
    sayAfter(kFallInGlassAt, {"balloon fall in glass.ogg", kFallInGlassSound});

    // The delay equals the ball's run time, so the roller turns as the ball vanishes into it.
    glassRoller_->runAction(Sequence::create(DelayTime::create(kRollerTurnsAt), rollerTurn_.get()));

    // The big pipe tips and lets its ball out onto the see-saw.
    ball.sprite->runAction(Sequence::create(DelayTime::create(kPipeTipsAt), Hide::create()));
    // Sets the point the group turns about, as fractions of its size, and has to precede the
    // rotation. The move's end is a position for the group, not a step added to where it stands.
    bigPipeGroup_->setAnchorPoint(kBigPipePivot);
    bigPipeGroup_->runAction(Sequence::create(
        DelayTime::create(kPipeTipsAt), Spawn::create(MoveTo::create(kPipeTip, DesignCanvas::point(kPipeTipMove)),
                                                      RotateTo::create(kPipeTip, kPipeTipAngle))));
    // Takes over from ball.sprite at the same 4.6 s. That sprite is a child of the scene, not of
    // the group, so it would stay still while the pipe tips; this one moves with the pipe.
    rollingBall_->runAction(Sequence::create(DelayTime::create(kPipeTipsAt), Show::create(),
                                             CardinalSplineTo::create(kBallOutOfPipe, toWindow(kBallOutOfPipePath), 0),
                                             Hide::create()));

    // The ball lands in the see-saw's cup and the see-saw tips its screw into the balloon.
    landedBall_->runAction(Sequence::create(DelayTime::create(kSeeSawTipsAt), Show::create()));
    // The pivot lies right of the layer's middle, near the screw rather than at the plank's end
    // where the ball lands.
    seeSawGroup_->setAnchorPoint(kSeeSawPivot);
    seeSawGroup_->runAction(
        Sequence::create(DelayTime::create(kSeeSawTipsAt), RotateTo::create(kSeeSawTip, kSeeSawAngle)));
    sayAfter(kSeeSawTipsAt, {"balloon fall in last glass.ogg", kLastGlassSound});

    // Game_Complete comes first so that the burst covers the balloon before it is moved away, 0.1
    // s later at 6.4 s.
    balloonOnThread_->runAction(Sequence::create(DelayTime::create(kBalloonPopsAt),
                                                 CallFunc::create([this] { Game_Complete(); }),
                                                 DelayTime::create(kBalloonGone),
                                                 Place::create(DesignCanvas::kParkPoint)));
    // Reached at once, not after the actions, so no touch can disturb the roughly six seconds of
    // the reaction.
    setTouchEnabled(false);
}

// Called by the balloon's action at 6.3 s, while the balloon is still in place. It starts the
// sounds and the burst, then hands over to the shared completion with its two delays.
void phase8_balloon_blaster::Game_Complete() {
    setTouchEnabled(false);
    playEffect("balloon splatt.ogg");
    playEffect("wow.ogg");
    auto* blast = ParticleSystem::create("Baloon_Blast.plist");
    blast->setScale(DesignCanvas::sx(), DesignCanvas::sy());
    blast->setPosition(DesignCanvas::point(kBlastSpot));
    // Far above every z used here, so the burst draws over the tools and scene objects.
    addChild(blast, kBlastZ);
    completeExperiment(kCompletionBurst, kPhoto);
}
