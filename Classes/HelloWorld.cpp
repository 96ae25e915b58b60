/*
 * Builds the menu as a layer on its own scene, with one background picture centred in the window,
 * and reports the screen view once that is in place.
 */
#include "Classes/HelloWorld.h"

#include "Classes/GoogleAnalytics.h"
#include "Classes/DesignCanvas.h"
#include "Classes/SharedState.h"
#include "engine/core/Create.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"

engine::Scene* HelloWorld::scene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

HelloWorld* HelloWorld::create() { return engine::createAndInit<HelloWorld>(); }

bool HelloWorld::init() {
    if (!Layer::init()) return false;
    engine::Size win = engine::Director::getInstance().getWinSize();
    engine::Sprite* background = isIphone5 ? engine::Sprite::create("mainscreen_bg-iphone.png")
                                           : engine::Sprite::create("mainscreen_bg-ipad.png");
    background->setPosition(win.width / 2, win.height / 2);
    // Only the iPad picture is stretched by the design-to-window factors, separately in x and y;
    // the iPhone one keeps its own size.
    if (!isIphone5) background->setScale(DesignCanvas::sx(), DesignCanvas::sy());
    addChild(background, 0);
    GoogleAnalytics::sendScreen("Nimbrel_HelloWorld");
    return true;
}
