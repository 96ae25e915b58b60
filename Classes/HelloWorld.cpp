#include "Classes/HelloWorld.h"

#include "Classes/GoogleAnalytics.h"
#include "engine/core/Create.h"

engine::Scene* HelloWorld::scene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

HelloWorld* HelloWorld::create() { return engine::createAndInit<HelloWorld>(); }

bool HelloWorld::init() {
    if (!Layer::init()) return false;
    GoogleAnalytics::sendScreen("Nimbrel_HelloWorld");
    return true;
}
