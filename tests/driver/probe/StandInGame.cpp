// A probe game for the driver tests: a scene that logs every touch and back key, so the tests
// can see when and where the driver delivered each scripted input.
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/trace/Log.h"
#include "hosts/driver/Game.h"

namespace {

// Used by launch as the single child of the scene, so its two handlers account for the log lines
// this file writes.
class StandInLayer : public engine::LayerColor {
public:
    // On a failed init the half-made layer is deleted and null comes back. On success the
    // autorelease pool holds it, so the caller must add it to a parent before the pool is next
    // drained.
    static StandInLayer* create() {
        auto* l = new StandInLayer();
        if (!l->init()) {
            delete l;
            return nullptr;
        }
        l->autorelease();
        return l;
    }
    bool init() override {
        auto win = engine::Director::getInstance().getWinSize();
        if (!LayerColor::initWithColor({143, 211, 255, 255}, win.width, win.height)) return false;
        auto size = engine::Director::getInstance().getWinSize();
        auto* title = engine::Label::create("Balloon Lab", "Cars", 64);
        title->setPosition(size.width / 2, size.height * 0.6f);
        title->setColor({61, 44, 82});
        addChild(title);
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    std::string typeName() const override { return "StandInLayer"; }
    // Logs just the first touch of a batch, rounded to whole units, so a second finger in the same
    // call leaves no line. The batch must not be empty, because front() is read unchecked.
    void touchesBegan(const std::vector<engine::Touch*>& touches) override {
        auto p = touches.front()->getLocation();
        engine::log("touch at %.0f,%.0f", p.x, p.y);
    }
    void keyBackClicked() override { engine::log("back key"); }
};

}  // namespace

namespace driver {

GameHooks makeGame() {
    GameHooks g;
    // The scene is built when the host calls this, not in makeGame, so making the hooks touches no
    // engine state.
    g.launch = [](const HostEnvironment&) {
        auto* scene = engine::Scene::create();
        scene->addChild(StandInLayer::create());
        engine::Director::getInstance().runWithScene(scene);
    };
    g.enteredBackground = [] {
        engine::Director::getInstance().stopAnimation();
        engine::Audio::instance().pauseBackgroundMusic();
        engine::Audio::instance().pauseAllEffects();
    };
    // Undoes the three steps of enteredBackground in the same order; a pause added there needs its
    // resume here.
    g.willEnterForeground = [] {
        engine::Director::getInstance().startAnimation();
        engine::Audio::instance().resumeBackgroundMusic();
        engine::Audio::instance().resumeAllEffects();
    };
    return g;
}

}  // namespace driver
