#include "Classes/lab/Playareasetup.h"

#include <cstdio>
#include <utility>

#include "Classes/helpers/FrameNames.h"
#include "Classes/shell/DesignCanvas.h"
#include "Classes/helpers/LabelCoins.h"
#include "Classes/shell/SharedState.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Create.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/storage/TextureCache.h"

namespace {

constexpr const char* kSwitchSound = "switch on off.ogg";

constexpr const char* kBulbOff = "Bulb_For_Off.png";
constexpr const char* kBulbOn = "Bulb_For_On.png";
constexpr const char* kStandBackOff = "Light_Stand_Back_Part_For_Off_Light.png";
constexpr const char* kStandBackOn = "Light_Stand_Back_Part_For_On_Light.png";
constexpr const char* kStandFrontOff = "Light_Stand_Front_Part_For_Off_Light.png";
constexpr const char* kStandFrontOn = "Light_Stand_Front_Part_For_On_Light.png";

// Corner and down lights: "_1" images while green, "_2" while red. These and the two timer keys
// are strings made once: the lights switch for as long as the bench is shown, and a name longer
// than the short-string buffer would cost an allocation at every switch.
const std::string kCornerRightGreen = "Corner_Light_Right_Animation_1.png";
const std::string kCornerLeftGreen = "Corner_Light_Left_Animation_1.png";
const std::string kDownLightGreen = "Down_Light_Animation_1.png";
const std::string kCornerRightRed = "Corner_Light_Right_Animation_2.png";
const std::string kCornerLeftRed = "Corner_Light_Left_Animation_2.png";
const std::string kDownLightRed = "Down_Light_Animation_2.png";
const std::string kGreenTimer = "func_side_light_green";
const std::string kRedTimer = "func_side_light_red";

// Frame animations that run for as long as the bench does.
constexpr float kSideLightFrame = 0.6f;   // the tall side tubes by the board
constexpr float kEdgeLightFrame = 0.38f;  // the small side lights at the window edges
constexpr float kRollerFrame = 0.38f;
constexpr float kBubbleFrame = 0.12f;  // one bubble: 13 frames
constexpr int kBubbleFrames = 13;
constexpr const char* kBubbleFormat = "Pink_Cemical_Left_Animation_%d.png";

// Above everything the bench holds: the counter's own sprite sits far outside the window.
constexpr int kPlayTimeZ = 1215752192;

// 2 to 4 s, from one fresh 32-bit draw.
float drawBubblePause() {
    const double r = engine::random::next();
    return float(Playareasetup::kBubblePauseMin + Playareasetup::kBubblePauseSpread * r / 4294967295.0);
}

}  // namespace

Playareasetup* Playareasetup::create() { return engine::createAndInit<Playareasetup>(); }

bool Playareasetup::init() {
    if (!Layer::init()) return false;
    for (Lamp& l : lamps_) l.state = kLampOff;
    setTouchEnabled(true);
    winSize_ = engine::Director::getInstance().getWinSize();
    I5_Height = isIphone5 ? 44 : 0;

    // The room. The tall-phone picture is drawn for that window and is not stretched.
    if (isIphone5) {
        // Drawn for the tall phone and kept in proportion; it covers the window although every
        // screen holding the bench sits 44 points right.
        auto* background = engine::Sprite::create("main_bg_i5.png");
        DesignCanvas::coverWindow(background, DesignCanvas::tallPhoneShift());
        addChild(background, 0);
    } else {
        auto* background = engine::Sprite::create("main_bg.png");
        background->setPosition(winSize_.width / 2, winSize_.height / 2);
        background->setScale(DesignCanvas::sx(), DesignCanvas::sy());
        addChild(background, 0);
    }

    // The board.
    addPiece("Play_Area_Bord_Back_Part.png", {506.974f, 473.737f});
    addPiece("Play_Area_Bord_Front_Part.png", {514, 481});

    // The three lamps, all dark; their beams wait hidden.
    addLamp(lamps_[CentreLamp], {515, 702}, {515, 699}, "Light_For_Cente.png", {508, 412}, 0, 0);
    addLamp(lamps_[LeftLamp], {170, 743}, {174, 744}, "Light_For_Right_Side.png", {450, 420}, -15, -15);
    addLamp(lamps_[RightLamp], {845, 744}, {844, 742}, "Light_For_Left_Side.png", {586, 255}, 15, -15);

    // The tall side lights by the board.
    animateForever(addPiece("Play_Area_Side_Light_Right_Animation_1.png", {84, 634}),
                   "Play_Area_Side_Light_Right_Animation_%d.png", 6, kSideLightFrame);
    animateForever(addPiece("Play_Area_Side_Light_Left_Animation_1.png", {938, 634}),
                   "Play_Area_Side_Light_Left_Animation_%d.png", 6, kSideLightFrame);

    // The window edges: corner lights, panels, bottles, chemicals, small side lights.
    cornerLightRight_ = addPiece(kCornerRightGreen.c_str(), {18, 736}, 0, 0, Side::Left);
    cornerLightLeft_ = addPiece(kCornerLeftGreen.c_str(), {1008, 736}, 0, 0, Side::Right);
    addPiece("Panle_left.png", {54, 263}, 0, 0, Side::Left);
    addPiece("Panle_right.png", {969, 263}, 0, 0, Side::Right);
    addPiece("Camicle_Bottle.png", {42, 323}, 0, 0, Side::Left);
    addPiece("Camicle_Bottle.png", {981, 323}, 0, 0, Side::Right);
    addBubblingChemical(0, {40, 405}, Side::Left);
    addBubblingChemical(1, {981, 405}, Side::Right);
    animateForever(addPiece("Side_Light_Right_Animation_1.png", {28, 545}, 0, 0, Side::Left),
                   "Side_Light_Right_Animation_%d.png", 6, kEdgeLightFrame);
    animateForever(addPiece("Side_Light_Left_Animation_1.png", {995, 545}, 0, 0, Side::Right),
                   "Side_Light_Left_Animation_%d.png", 6, kEdgeLightFrame);

    // The tool shelf; the stands (and the experiment's tool menus) stand between its
    // back and its front.
    addPiece("Panle_Back_Part.png", {530, 90}, 0, 1);
    for (int i = 0; i < kToolStandCount; ++i)
        Tools_Stand[i] = addPiece("Tools_Stand.png", kToolStandSpots[i], 0, kToolStandZ);
    addPiece("Panle_Front_Part.png", {529, 88}, 0, 3);
    addPiece("Panle_Up_part.png", {509, 87});

    // The down light and the rollers.
    downLight_ = addPiece(kDownLightGreen.c_str(), {508, 38}, 0, 3);
    animateForever(addPiece("Left_Roller_Animation_1.png", {964, 61}, 0, 3), "Left_Roller_Animation_%d.png", 2,
                   kRollerFrame);
    animateForever(addPiece("Right_Roller_Animation_1.png", {106, 61}, 0, 3), "Right_Roller_Animation_%d.png", 2,
                   kRollerFrame);

    // The play-time counter, only inside an experiment (not behind the instruction popup).
    if (isOpenConlusion) {
        playTime_ = LabelCoins::create();
        if (playTime_) addChild(playTime_, kPlayTimeZ);
    }

    scheduleOnce([this](float dt) { func_side_light_red(dt); }, kRedTimer, kFirstLightSwitch);
    return true;
}

engine::Sprite* Playareasetup::addPiece(const char* image, engine::Vec2 design, float rotation, int z, Side side) {
    auto* sprite = engine::Sprite::create(image);
    engine::Vec2 at = DesignCanvas::point(design);
    if (side == Side::Left) at.x -= float(I5_Height);
    if (side == Side::Right) at.x += float(I5_Height);
    sprite->setPosition(at);
    sprite->setScale(DesignCanvas::sx(), DesignCanvas::sy());
    sprite->setRotation(rotation);
    addChild(sprite, z);
    return sprite;
}

void Playareasetup::addLamp(Lamp& lamp, engine::Vec2 stand, engine::Vec2 bulb, const char* beamImage,
                            engine::Vec2 beam, float rotation, float beamRotation) {
    lamp.standBack = addPiece(kStandBackOff, stand, rotation);
    lamp.bulb = addPiece(kBulbOff, bulb, rotation);
    // A beam may never be lit: its pixels are read when it first shows.
    engine::TextureCache::instance().addImage(beamImage, engine::TextureCache::Decode::WhenDrawn);
    lamp.beam = addPiece(beamImage, beam, beamRotation);
    lamp.beam->setVisible(false);
    lamp.standFront = addPiece(kStandFrontOff, stand, rotation);
}

void Playareasetup::animateForever(engine::Sprite* sprite, const char* frameFormat, int frames, float perFrame) {
    sprite->runAction(engine::RepeatForever::create(engine::Animate::create(frameNames(frameFormat, 1, frames), perFrame)));
}

void Playareasetup::addBubblingChemical(int side, engine::Vec2 design, Side edge) {
    engine::Sprite* chemical = addPiece("Pink_Cemical_Left_Animation_1.png", design, 0, 0, edge);
    // Each bottle keeps the pause it drew when the bench was built: the two start together and
    // then drift apart.
    const float pause = drawBubblePause();
    chemical->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::Animate::create(frameNames(kBubbleFormat, 1, kBubbleFrames), kBubbleFrame),
                                 engine::DelayTime::create(pause))));
    chemicals_[side] = chemical;
    bubblePauses_[side] = pause;
}

// --- lamps ------------------------------------------------------------------------------------

void Playareasetup::showLamp(Lamp& lamp, bool lit) {
    lamp.beam->setVisible(lit);
    lamp.bulb->setTexture(lit ? kBulbOn : kBulbOff);
    lamp.standBack->setTexture(lit ? kStandBackOn : kStandBackOff);
    lamp.standFront->setTexture(lit ? kStandFrontOn : kStandFrontOff);
}

void Playareasetup::switchLamp(Lamp& lamp) {
    engine::Audio::instance().playEffect(kSwitchSound);
    if (lamp.state == kLampOff) {
        showLamp(lamp, true);
        // The others go dark but keep their states: a lamp darkened this way still reads as
        // on, so its next tap only switches it "off".
        for (Lamp& other : lamps_)
            if (&other != &lamp) showLamp(other, false);
        lamp.state = kLampOn;
    } else {
        showLamp(lamp, false);
        lamp.state = kLampOff;
    }
}

void Playareasetup::recordTouch(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint_ = convertTouchToNodeSpace(touches.front());
}

void Playareasetup::touchesBegan(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    recordTouch(touches);
    for (Lamp& l : lamps_) {  // centre, left, right: only the first hit switches
        if (l.bulb->getBoundingBox().containsPoint(touchPoint_)) {
            switchLamp(l);
            return;
        }
    }
}

void Playareasetup::touchesMoved(const std::vector<engine::Touch*>& touches) { recordTouch(touches); }

void Playareasetup::touchesEnded(const std::vector<engine::Touch*>& touches) { recordTouch(touches); }

// --- corner and down lights -------------------------------------------------------------------

// Cancels the other light's timer and starts it again, every 2.0 s. The caller's own repeating
// timer goes too: left running it would fall due on the same frame as the one just started and,
// served first, cancel it, so the lights would stop changing after their second switch.
void Playareasetup::handOver(const std::string& ownTimer, const std::string& otherTimer,
                             engine::Node::TimerCallback other) {
    unschedule(ownTimer);
    unschedule(otherTimer);
    schedule(std::move(other), otherTimer, kLightSwitchInterval);
}

void Playareasetup::func_side_light_green(float) {
    cornerLightRight_->setTexture(kCornerRightGreen);
    cornerLightLeft_->setTexture(kCornerLeftGreen);
    downLight_->setTexture(kDownLightGreen);
    handOver(kGreenTimer, kRedTimer, [this](float dt) { func_side_light_red(dt); });
}

void Playareasetup::func_side_light_red(float) {
    cornerLightRight_->setTexture(kCornerRightRed);
    cornerLightLeft_->setTexture(kCornerLeftRed);
    downLight_->setTexture(kDownLightRed);
    handOver(kRedTimer, kGreenTimer, [this](float dt) { func_side_light_green(dt); });
}
