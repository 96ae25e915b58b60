/*
 * Shows one picture, reports the screen to analytics and sets a one-second timer, all in init;
 * when the timer fires, RunMyScene replaces this scene with the main menu.
 */
#include "Classes/screens/SplashScreen.h"

#include "Classes/shell/DesignCanvas.h"
#include "Classes/shell/GoogleAnalytics.h"
#include "Classes/screens/HelloWorld.h"
#include "engine/core/Create.h"
#include "engine/core/Director.h"

engine::Scene* SplashScreen::scene() { return engine::sceneWith<SplashScreen>(); }

SplashScreen* SplashScreen::create() { return engine::createAndInit<SplashScreen>(); }

bool SplashScreen::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);  // touches are taken and have no effect
    engine::Size win = engine::Director::getInstance().getWinSize();
    splash_ = engine::Sprite::create("Splash_ipad_landscape@Normal.png");
    splash_->setPosition(win.width / 2, win.height / 2);
    // The axes scale separately: a 2048 x 768 window gives factors 2 and 1, so the picture's
    // proportions follow the window.
    splash_->setScale(DesignCanvas::sx(), DesignCanvas::sy());
    addChild(splash_, 0);
    GoogleAnalytics::sendScreen("Nimbrel_SplashScreen");
    scheduleOnce([this](float dt) { RunMyScene(dt); }, "RunMyScene", 1.0f);
    return true;
}

void SplashScreen::RunMyScene(float) { engine::Director::getInstance().replaceScene(HelloWorld::scene()); }
