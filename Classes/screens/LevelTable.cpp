/*
 * Turns a level number from 1 to 10 into a row of one constant table, and from that row into an
 * experiment scene or a star rating; it also drives the menu music. Lookups go through levelInfo,
 * whose null for a number out of range makes experimentScene return null and starsForLevel return
 * 1. The two music functions share sound_flag, which toggleSound flips and restoreMenuMusic only
 * reads.
 */
#include "Classes/screens/LevelTable.h"

#include <iterator>

#include "Classes/shell/DesignCanvas.h"
#include "Classes/lab/Experiments.h"
#include "Classes/screens/LevelScreen.h"
#include "Classes/shell/SharedState.h"
#include "engine/audio/Audio.h"
#include "engine/core/Create.h"
#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"

namespace {

// Level 1 is the first the child meets: its instruction board rises slowly.
constexpr float kFirstSlide = 1.5f, kSlide = 0.2f;

constexpr LevelInfo kLevels[] = {
    // class, instruction key and voice, conclusion key and voice, conclusion s, slide s, T3, T2
    {"phase8_balloon_blaster", "first8", "first sentence8.ogg", "last8", "last sentence8.ogg", 10, kFirstSlide, 7, 10},
    {"phase10_PoppingBalloons", "first10", "first sentence10.ogg", "last10", "last sentence10.ogg", 10, kSlide, 10, 15},
    {"phase3_balloon_Inflate", "first3", "first sentence3.ogg", "last3", "last sentence3.mp3", 12, kSlide, 15, 20},
    {"phase4_ballon_in_hotcold_water", "first4", "first sentence4.ogg", "last4", "last sentence4.ogg", 10, kSlide, 20, 23},
    {"phase5_Flying_balloon", "first5", "first sentence5.ogg", "last5", "last sentence5.ogg", 10, kSlide, 20, 23},
    {"Phase6_Baloon_onNailBed", "first6", "first sentence6.ogg", "last6", "last sentence6.ogg", 10, kSlide, 20, 25},
    {"phase7_ballon_air_pressure_experiment", "first7", "first sentence7.ogg", "last7", "last sentence7.ogg", 10, kSlide, 17, 23},
    {"phase1_balloon_inBottle", "first1", "first sentence1.mp3", "last1", "last sentence1.mp3", 10, kSlide, 8, 12},
    {"phase9_ballacing_ballon", "first9", "first sentence9.ogg", "last9", "last sentence9.ogg", 10, kSlide, 20, 25},
    {"phase2_fire_water_balloon", "first2", "first sentence2.ogg", "last2", "last sentence2.ogg", 10, kSlide, 15, 23},
};
// levelInfo checks a level against kLevelCount and then indexes this array, so a row added or
// dropped without changing the count has to stop the build.
static_assert(std::size(kLevels) == kLevelCount);


// Stands where an experiment is not built yet, and says so on screen.
class ExperimentStandIn : public engine::LayerColor {
public:
    bool init() override {
        engine::Size win = engine::Director::getInstance().getWinSize();
        if (!initWithColor({61, 44, 82, 255}, win.width, win.height)) return false;
        auto* title = engine::Label::create(std::string("Level ") + std::to_string(level_) + ": " + info_->experimentClass,
                                            "Arial Rounded MT Bold", 36);
        title->setPosition(DesignCanvas::point(512, 420));
        addChild(title);
        auto* note = engine::Label::create("This experiment is still being built.", "Arial Rounded MT Bold", 28);
        note->setPosition(DesignCanvas::point(512, 340));
        note->setColor({255, 210, 63});
        addChild(note);
        // keyBackClicked depends on the keypad being enabled for this layer.
        setKeypadEnabled(true);
        return true;
    }
    std::string typeName() const override { return "ExperimentStandIn"; }
    // As every experiment's back key: the only way out of this screen.
    void keyBackClicked() override {
        engine::Audio::instance().stopAllEffects();
        // Disabled before the scene change so that a second back press does not replace the scene
        // again.
        setKeypadEnabled(false);
        engine::Director::getInstance().replaceScene(LevelScreen::scene());
    }

private:
    friend struct engine::CreateAccess;
    // Both members are set at construction because init reads them for the title. The row belongs
    // to the static table, so the layer never frees it.
    ExperimentStandIn(int level, const LevelInfo* info) : level_(level), info_(info) {}
    int level_;
    const LevelInfo* info_;
};

}  // namespace

const LevelInfo* levelInfo(int level) {
    if (level < 1 || level > kLevelCount) return nullptr;
    // Levels count from 1 and rows from 0: level 3 reads row 2, phase3_balloon_Inflate.
    return &kLevels[level - 1];
}

engine::Scene* experimentScene(int level) {
    const LevelInfo* info = levelInfo(level);
    if (!info) return nullptr;
    if (engine::Scene* built = experimentSceneForLevel(level)) return built;
    auto* scene = engine::Scene::create();
    // If the layer fails to initialise, the scene is still returned, but empty.
    if (auto* layer = engine::createAndInit<ExperimentStandIn>(level, info)) scene->addChild(layer);
    return scene;
}

// The limits are tested from the stricter one down, and a time equal to a limit misses it. Level 1
// has limits 7 and 10: 6.9 earns three stars, 7 earns two and 10 earns one.
int starsForLevel(int level, float viewTime) {
    const LevelInfo* info = levelInfo(level);
    if (!info) return 1;
    if (viewTime < info->threeStarsBelow) return 3;
    if (viewTime < info->twoStarsBelow) return 2;
    return 1;
}

void toggleSound() {
    auto& audio = engine::Audio::instance();
    // Any value other than 1 counts as off and becomes 1.
    sound_flag = sound_flag == 1 ? 0 : 1;
    if (sound_flag == 1) {
        audio.stopBackgroundMusic();
        audio.playBackgroundMusic(kMenuMusic, true);
        audio.setBackgroundMusicVolume(kMenuMusicVolume);
        audio.setEffectsVolume(1.0f);
    } else {
        // The track keeps running at volume zero; it is not stopped or paused.
        audio.setBackgroundMusicVolume(0);
    }
}

void restoreMenuMusic() {
    auto& audio = engine::Audio::instance();
    if (sound_flag == 1) {
        audio.stopBackgroundMusic();
        audio.playBackgroundMusic(kMenuMusic, true);
    }
    // Set in both cases: with the sound off nothing is restarted, and whatever holds the music
    // channel is muted.
    audio.setBackgroundMusicVolume(sound_flag == 1 ? kMenuMusicVolume : 0.0f);
}
