/*
 * Shows the result of a finished level: a dimmed backdrop, a board that drops in with a caption,
 * and up to three stars that grow in turn with sound and particle bursts. init builds it all,
 * rates the level from the shared Running_View and ViewTime, and then starts the timed effects.
 * The caption is a picture in English and a label in other languages, shrunk if needed to stay
 * inside the board's ribbon. A tap on replay or home only records the choice and starts a short
 * timer; Navigation then clears the play time and replaces the scene.
 */
#include "Classes/screens/LevelCompletedScreen.h"

#include <algorithm>

#include "Classes/shell/DesignCanvas.h"
#include "Classes/shell/GoogleAnalytics.h"
#include "Classes/screens/LevelScreen.h"
#include "Classes/screens/LevelTable.h"
#include "Classes/helpers/ParticleSetup.h"
#include "Classes/shell/SharedState.h"
#include "Classes/shell/YevMultiLanguageString.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/nodes/Ink.h"
#include "engine/nodes/Label.h"
#include "engine/trace/Log.h"

namespace {

constexpr const char* kDimImage = "Complete_PopupBg.png";
constexpr const char* kBalloonImage = "LevelComplete_balloon.png";
constexpr const char* kBoardImage = "LevelComplete_popup.png";
constexpr const char* kTitleImage = "LevelComplete_level-completed.png";
constexpr const char* kStarBackImage = "LevelComplete_star-bg.png";
constexpr const char* kStarImage = "LevelComplete_star.png";
constexpr const char* kReplayImage = "LevelComplete_repl.png";
constexpr const char* kHomeImage = "Setting_menu.png";
constexpr const char* kButtonSound = "other button.ogg";
constexpr const char* kStarSound = "star rating.ogg";

constexpr const char* kTitleFont = "Arial Rounded MT Bold";
constexpr int kEnglish = 10;

constexpr engine::Vec2 kBalloonLeftAt{292.31665f, 567.609863f};
constexpr engine::Vec2 kBalloonRightAt{799.45282f, 567.609863f};
constexpr engine::Vec2 kBoardAt{523.997437f, 370.9487f};
constexpr engine::Vec2 kTitleAt{523.997437f, 511.698547f};
constexpr engine::Vec2 kReplayAt{380.190002f, 243.191895f};
constexpr engine::Vec2 kHomeAt{674.776428f, 243.191895f};

constexpr float kSwing = 10;      // degrees each way
constexpr float kSwingStep = 1;   // seconds per quarter swing
constexpr float kBobTime = 2.0f;  // each of the title's two hops
constexpr float kBobHeight = 10, kBobRise = 5;
// One repeat is two hops of 2 s, so 10000 of them last 40000 s, or about eleven hours.
constexpr unsigned kBobRepeats = 10000;
constexpr float kPressTime = 0.3f, kReleaseTime = 0.2f, kPressScale = 0.8f;

constexpr const char* kStarSoundTimer = "StarRatingSound";
constexpr const char* kParticleTimer = "Particle";
constexpr const char* kNavigationTimer = "Navigation";

// The caption in words is drawn like the English title picture: yellow, heavy, with a dark edge.
constexpr engine::Color3B kTitleFill{255, 210, 63};
constexpr engine::Color3B kTitleEdge{61, 44, 82};
constexpr float kTitleEdgeShare = 0.08f;  // of the font size
// The rounded Latin face is bold already; the scripts it lacks come from regular-weight
// fallback fonts (Chinese, Korean, Japanese, Arabic, Hindi), which get this much more weight.
constexpr float kFallbackWeightShare = 0.03f;  // of the font size
constexpr float kSmallestTitle = 12;        // font size the fit never goes below

// The caption's largest size per language; the longest two are also drawn smaller.
struct TitleStyle {
    float fontSize;
    float scale;        // of the design scale
    float weightShare;  // extra weight, of the font size
};
// A language not named in the switch, or a value out of range, gets the last style: 70 points with
// extra weight.
TitleStyle titleStyle(int language) {
    switch (language) {
    case 1:  // French
    case 7:  // Dutch
        return {65, 1.0f, 0};
    case 3:  // Spanish
    case 4:  // Russian
        return {60, 0.9f, 0};
    case 2:   // German
    case 10:  // English (a picture; 11 reads as English too)
    case 11:
        return {70, 1.0f, 0};
    default:  // Chinese, Korean, Japanese, Arabic, Hindi
        return {70, 1.0f, kFallbackWeightShare};
    }
}

// The argument is the first angle and its sign sets the direction; init passes -10 and 10, so the
// two balloons mirror each other. Each round takes 4 s and ends at 0 degrees, where the next one
// begins without a jerk.
engine::RepeatForever* swing(float first) {
    return engine::RepeatForever::create(engine::Sequence::create(
        engine::RotateTo::create(kSwingStep, first), engine::RotateTo::create(kSwingStep, 0),
        engine::RotateTo::create(kSwingStep, -first), engine::RotateTo::create(kSwingStep, 0)));
}

}  // namespace

engine::Scene* LevelCompletedScreen::scene() { return engine::sceneWith<LevelCompletedScreen>(); }

LevelCompletedScreen* LevelCompletedScreen::create() { return engine::createAndInit<LevelCompletedScreen>(); }

bool LevelCompletedScreen::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    // Comes before any sound of this screen is started, so it ends only effects left over from
    // earlier.
    engine::Audio::instance().stopAllEffects();
    GoogleAnalytics::sendScreen("Nimbrel_LevelCompletedScreen");

    const engine::Size win = engine::Director::getInstance().getWinSize();
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy(), u = DesignCanvas::meanScale();

    // Takes every tap that misses the buttons: nothing underneath can be used any more.
    dim_ = engine::MenuItemImage::create(kDimImage, kDimImage, {});
    dim_->setPosition(DesignCanvas::point(512, 384));
    dim_->setScale(sx, sy);
    dim_->setOpacity(kDimOpacity);
    auto* dimMenu = engine::Menu::createWithItem(dim_);
    // With the menu at the origin, the position given to the item is also its position in the
    // layer.
    dimMenu->setPosition(0, 0);
    addChild(dimMenu);

    // Holds everything that drops in together. The dimmer and the particles are children of the
    // layer instead, so they do not move with it. Since the container comes to rest at (0, 0), its
    // children are placed at their final spots from the start.
    container_ = engine::Layer::create();
    container_->setContentSize({DesignCanvas::kWidth * sx, DesignCanvas::kHeight * sy});
    addChild(container_);

    const engine::Vec2 balloonSpots[2] = {kBalloonLeftAt, kBalloonRightAt};
    for (int side = 0; side < 2; ++side) {
        auto* balloon = engine::Sprite::create(kBalloonImage);
        balloon->setAnchorPoint({0.5f, 0});
        balloon->setPosition(DesignCanvas::point(balloonSpots[side]));
        balloon->setScale(sx, sy);
        balloon->runAction(swing(side == 0 ? -kSwing : kSwing));
        container_->addChild(balloon);
        balloons_[side] = balloon;
    }

    board_ = engine::Sprite::create(kBoardImage);
    board_->setPosition(DesignCanvas::point(kBoardAt));
    board_->setScale(sx, sy);
    container_->addChild(board_);
    ribbon_ = engine::Node::create();
    ribbon_->setAnchorPoint({0, 0});
    ribbon_->setContentSize(kRibbon.size);
    // kRibbon measures y downward from the top of the board picture, while a node's y runs upward
    // from the bottom. In a picture 500 high with a ribbon whose maxY is 120, the ribbon's lower
    // edge is at 500 - 120 = 380.
    ribbon_->setPosition(kRibbon.origin.x, board_->getContentSize().height - kRibbon.maxY());
    board_->addChild(ribbon_);

    // Needs board_ to be placed and scaled already, because fitTitle works out the room for the
    // caption from it.
    title_ = makeTitle();
    container_->addChild(title_);

    for (int place = 0; place < 3; ++place) {
        auto* back = engine::Sprite::create(kStarBackImage);
        back->setPosition(DesignCanvas::point(kStarPlaces[place]));
        back->setScale(sx, sy);
        container_->addChild(back);
        starBacks_[place] = back;
        auto* star = engine::Sprite::create(kStarImage);
        star->setPosition(DesignCanvas::point(kStarPlaces[place]));
        // Scale 0 keeps the star invisible. All three are created, but only the earned ones are
        // grown below, so the others leave their empty backs showing.
        star->setScale(0);
        container_->addChild(star);
        starSprites_[place] = star;
    }

    auto tap = [this](engine::Ref* sender) { ActionOnButton(sender); };
    replay_ = engine::MenuItemImage::create(kReplayImage, kReplayImage, tap);
    replay_->setTag(kReplayTag);
    replay_->setPosition(DesignCanvas::point(kReplayAt));
    replay_->setScale(u);
    home_ = engine::MenuItemImage::create(kHomeImage, kHomeImage, tap);
    home_->setTag(kHomeTag);
    home_->setPosition(DesignCanvas::point(kHomeAt));
    home_->setScale(u);
    auto* buttons = engine::Menu::create(replay_, home_);
    buttons->setPosition(0, 0);
    container_->addChild(buttons);

    // Drops in from one screen above and overshoots a little.
    container_->setPosition(0, win.height);
    container_->runAction(engine::EaseBackOut::create(engine::MoveTo::create(kDropTime, {0, 0})));

    // Both values must still be those of the level just played. Navigation resets ViewTime only
    // when this screen is left, so the rating is read here in time.
    stars_ = starsForLevel(Running_View, ViewTime);
    engine::log("Level %d play time %.3f: %d stars", Running_View, double(ViewTime), stars_);

    particles_ = ParticleSetup::create();
    // The bursts below and the Particle timer use this pointer without a check, so the screen
    // refuses to start without it.
    if (!particles_) return false;
    addChild(particles_);

    // Relies on a rating of no more than 3, since there are three star sprites. A rating of 2
    // grows places 0 and 1, each after its own delay.
    for (int place = 0; place < stars_; ++place) {
        starSprites_[place]->runAction(engine::Sequence::create(
            engine::DelayTime::create(kStarDelays[place]),
            engine::EaseBackInOut::create(engine::ScaleTo::create(kStarGrowTime, sx, sy))));
    }

    scheduleOnce([this](float) { StarRatingSound(); }, kStarSoundTimer, kStarSoundDelay);
    particles_->ResetParticle(false, DesignCanvas::point(kStarPlaces[0]), kFirstBurstDelay);
    // Bursts on stars B and C; with three stars a third, idle run follows.
    if (stars_ == 3) {
        schedule([this](float) { Particle(); }, kParticleTimer, kLaterBurstsInterval, 2, kLaterBurstsDelay);
    } else if (stars_ == 2) {
        scheduleOnce([this](float) { Particle(); }, kParticleTimer, kLaterBurstsDelay);
    }

    // The first hop ends 5 design units higher and the second 5 lower, so the caption returns to
    // its place after each pair instead of creeping upward.
    title_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kTitleBobDelay),
        engine::Repeat::create(
            engine::Sequence::create(engine::JumpBy::create(kBobTime, {0, kBobRise * sy}, kBobHeight * sy, 1),
                                     engine::JumpBy::create(kBobTime, {0, -kBobRise * sy}, kBobHeight * sy, 1)),
            kBobRepeats)));
    return true;
}

// The caption is measured without its scale, so the scales passed to fitTitle have to be the same
// ones just set on the node. In a label they include the style's own factor: 0.9 for Spanish and
// Russian.
engine::Node* LevelCompletedScreen::makeTitle() {
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    if (LanguageID == kEnglish) {
        auto* picture = engine::Sprite::create(kTitleImage);
        picture->setScale(sx, sy);
        picture->setPosition(DesignCanvas::point(kTitleAt));
        fitTitle(picture, sx, sy, 0);
        return picture;
    }
    const TitleStyle style = titleStyle(LanguageID);
    auto* label = engine::Label::create(YevMultiLanguageString("Level Completed"), kTitleFont, style.fontSize);
    label->setColor(kTitleFill);
    label->setScale(style.scale * sx, style.scale * sy);
    label->setPosition(DesignCanvas::point(kTitleAt));
    fitTitle(label, style.scale * sx, style.scale * sy, style.weightShare);
    return label;
}

// The sizes of the title are the largest it may have: where its ink, edge included, would reach
// past the pink band around its anchor, a label gets a smaller font and the picture a smaller
// scale, until it fits.
void LevelCompletedScreen::fitTitle(engine::Node* title, float scaleX, float scaleY, float weightShare) {
    const engine::Rect inner{kRibbon.origin.x + kRibbonInset.width,
                             board_->getContentSize().height - kRibbon.maxY() + kRibbonInset.height,
                             kRibbon.size.width - 2 * kRibbonInset.width, kRibbon.size.height - 2 * kRibbonInset.height};
    // Turns the usable part of the ribbon from board coordinates into those of the container,
    // where the title's position is given. Without this step the board's scale and position would
    // be left out.
    const engine::Rect band = board_->nodeToParentTransform().applyToRect(inner);
    const engine::Vec2 at = title->getPosition();
    // The free space to the left, right, bottom and top of the title's anchor. reach below uses
    // the same order, because the two are compared index by index.
    const float room[4] = {at.x - band.minX(), band.maxX() - at.x, at.y - band.minY(), band.maxY() - at.y};
    // How much smaller the title must be to fit (1: it fits).
    auto shrinkNeeded = [&] {
        const engine::Rect ink = engine::inkBox(*title);
        const engine::Size box = title->getContentSize();
        const engine::Vec2 anchor{title->getAnchorPoint().x * box.width, title->getAnchorPoint().y * box.height};
        const float reach[4] = {(anchor.x - ink.minX()) * scaleX, (ink.maxX() - anchor.x) * scaleX,
                                (anchor.y - ink.minY()) * scaleY, (ink.maxY() - anchor.y) * scaleY};
        float fit = 1;
        for (int side = 0; side < 4; ++side) {
            // The tightest side decides: with 100 of room and a reach of 125 the factor is 0.8,
            // and a side that fits changes nothing. An anchor outside the band would make the room
            // negative, so it is raised to 0.
            if (reach[side] > room[side]) fit = std::min(fit, std::max(0.0f, room[side]) / reach[side]);
        }
        return fit;
    };
    auto* label = dynamic_cast<engine::Label*>(title);
    if (!label) {
        // A picture's ink grows exactly with its scale, so a single measurement is enough.
        const float fit = shrinkNeeded();
        if (fit < 1) title->setScale(fit * scaleX, fit * scaleY);
        return;
    }
    float size = label->getFontSize();
    while (true) {
        // Edge and weight are shares of the font size and add to the ink, so they are set again
        // for each size before it is measured.
        label->setOutline(kTitleEdge, kTitleEdgeShare * size);
        label->setWeight(weightShare * size);
        const float fit = shrinkNeeded();
        if (fit >= 1 || size <= kSmallestTitle) return;
        // Ink grows with the font size, though not exactly in proportion: step at least half a point.
        size = std::max(kSmallestTitle, std::min(size * fit, size - 0.5f));
        label->setFontSize(size);
    }
}

void LevelCompletedScreen::StarRatingSound() { engine::Audio::instance().playEffect(kStarSound); }

void LevelCompletedScreen::Particle() {
    // burstCounter_ is the place of the last star that had a burst. Two calls take it to 1 and 2;
    // a further call stops here, before it could read past the third place.
    if (burstCounter_ >= 2) return;
    ++burstCounter_;
    particles_->ResetParticle(false, DesignCanvas::point(kStarPlaces[burstCounter_]), 0);
}

void LevelCompletedScreen::ActionOnButton(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::MenuItemImage*>(sender);
    if (!button) return;
    const int tag = button->getTag();
    // Only the two known buttons go on from here, so choice_ below can treat any tag that is not
    // replay as home.
    if (tag != kReplayTag && tag != kHomeTag) return;

    auto& audio = engine::Audio::instance();
    // Ends this screen's previous button sound, so that quick taps do not pile up on each other.
    audio.stopEffect(buttonSoundId_);
    buttonSoundId_ = audio.playEffect(kButtonSound);

    // Shrinks to 0.8 of the normal size in 0.3 s and returns in 0.2 s. Both scales are absolute,
    // so the button ends at u again even after repeated taps.
    const float u = DesignCanvas::meanScale();
    button->runAction(engine::Sequence::create(engine::ScaleTo::create(kPressTime, kPressScale * u),
                                               engine::ScaleTo::create(kReleaseTime, u)));
    choice_ = tag == kReplayTag ? kReplay : kHome;
    // A second tap changes the choice, not the time: the first tap's call is kept.
    scheduleOnce([this](float) { Navigation(); }, kNavigationTimer, kNavigationDelay);
}

void LevelCompletedScreen::Navigation() {
    // The rating has already been taken from this time in init; clearing it keeps it out of the
    // next level played.
    ViewTime = 0;
    auto& director = engine::Director::getInstance();
    switch (choice_) {
    case kReplay:
        // A level without a scene gives null, and then this screen stays up.
        if (engine::Scene* again = experimentScene(Running_View)) director.replaceScene(again);
        break;
    case kHome:
        director.replaceScene(LevelScreen::scene());
        break;
    default:
        break;
    }
}

void LevelCompletedScreen::recordTouch(const std::vector<engine::Touch*>& touches) {
    // Stores the first touch in the layer's own coordinates; an empty list leaves the last point
    // unchanged.
    if (!touches.empty()) touchPoint_ = convertTouchToNodeSpace(touches.front());
}

void LevelCompletedScreen::touchesBegan(const std::vector<engine::Touch*>& touches) { recordTouch(touches); }
void LevelCompletedScreen::touchesMoved(const std::vector<engine::Touch*>& touches) { recordTouch(touches); }
void LevelCompletedScreen::touchesEnded(const std::vector<engine::Touch*>& touches) { recordTouch(touches); }
