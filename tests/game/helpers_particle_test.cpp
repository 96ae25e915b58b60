// Particle bursts: one pending at a time, played with their sound after the delay.
#include <string>
#include <vector>

#include "Classes/shell/DesignCanvas.h"
#include "Classes/helpers/ParticleSetup.h"
#include "GameTest.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ParticleSystem.h"

using engine::Vec2;

namespace {

const char* const kDefinition = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>20</integer>
<key>duration</key><real>0.2</real>
<key>particleLifespan</key><real>0.3</real>
<key>speed</key><real>100</real>
<key>angleVariance</key><real>180</real>
<key>startParticleSize</key><real>8</real>
</dict></plist>)";

class ParticleBurst : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        setWindow(1280, 800);
        for (const char* file : {"pop.plist", "Complete_Particle.plist"}) writeAsset(file, kDefinition);
        for (const char* file : {"particle 2.ogg", "particle 3.ogg"}) writeAsset(file, "clip");
        // Definitions parsed by an earlier test could otherwise be used in place of the files just
        // written.
        engine::ParticleSystem::clearCache();
        buildStage();
    }

    // The trace is cleared last, so whatever building the scene logs is left out of the test's
    // counts. layer_ points into the running scene and has to be fetched again after each rebuild.
    void buildStage() {
        engine::Scene* scene = ParticleSetup::scene();
        engine::Director::getInstance().runWithScene(scene);
        layer_ = static_cast<ParticleSetup*>(scene->getChildren().at(0));
        trace_.clear();
    }

    // "sound" and "particles@x,y" in the order they happened, with their frames.
    std::vector<std::string> bursts() const {
        std::vector<std::string> out;
        for (const auto& e : trace_.events()) {
            if (e.ev == "sfx") out.push_back(e.str("file") + "@" + std::to_string(e.f));
            if (e.ev == "particle")
                out.push_back(e.str("file") + " (" + std::to_string(int(e.num("x"))) + "," +
                              std::to_string(int(e.num("y"))) + ")@" + std::to_string(e.f));
        }
        return out;
    }

    ParticleSetup* layer_ = nullptr;
};

TEST_F(ParticleBurst, EachKindPlaysItsSoundAndParticlesAtThePointAfterTheDelay) {
    struct Case { bool isComplete; const char* sound; const char* particles; };
    const Case cases[] = {{false, "particle 2.ogg", "pop.plist"},
                          {true, "particle 3.ogg", "Complete_Particle.plist"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.particles);
        // The reset also restarts the frame count. Both rounds expect frame 12, although the first
        // one has already run 132 frames by the time the second begins.
        engine::Director::getInstance().reset();
        buildStage();
        layer_->ResetParticle(c.isComplete, {640, 800}, 0.2f);
        frames(11);
        EXPECT_TRUE(bursts().empty());
        frames(1);
        EXPECT_EQ(bursts(), (std::vector<std::string>{std::string(c.sound) + "@12",
                                                      std::string(c.particles) + " (640,800)@12"}));
        // A fatal check, because the next line indexes the first child.
        ASSERT_EQ(layer_->getChildrenCount(), 1u);
        auto* system = dynamic_cast<engine::ParticleSystem*>(layer_->getChildren()[0]);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getZOrder(), 10000);
        EXPECT_FLOAT_EQ(system->getScaleX(), DesignCanvas::sx());
        EXPECT_FLOAT_EQ(system->getScaleY(), DesignCanvas::sy());
        EXPECT_TRUE(system->isActive());
        // Two seconds, well past the half second the burst needs to emit and fade.
        frames(120);
        EXPECT_EQ(layer_->getChildrenCount(), 1u) << "the spent system stays until the scene goes";
        EXPECT_EQ(system->getParticleCount(), 0u);
    }
}

TEST_F(ParticleBurst, SecondCallWhileOnePendsMakesOneBurstOfTheLatestKindAndPoint) {
    // Due at 0.5 s, frame 30. The second call comes at frame 12 with a delay of 6 frames, so a
    // timer of its own would show up as frame 18.
    layer_->ResetParticle(false, {100, 100}, 0.5f);
    frames(12);
    layer_->ResetParticle(true, {640, 800}, 0.1f);  // due at 0.3 s if it were a burst of its own
    frames(100);
    EXPECT_EQ(bursts(), (std::vector<std::string>{"particle 3.ogg@30", "Complete_Particle.plist (640,800)@30"}))
        << "one burst, at the first call's time, with the second call's kind and point";
    EXPECT_EQ(layer_->getChildrenCount(), 1u);
}

TEST_F(ParticleBurst, ACallAfterTheBurstPlayedMakesAnotherBurst) {
    // A zero delay still waits for the next frame, hence @1 below. The second call is then made at
    // frame 1 and plays 6 frames later, at 7.
    layer_->ResetParticle(false, {100, 100}, 0);
    frames(1);
    layer_->ResetParticle(false, {300, 200}, 0.1f);
    frames(6);
    EXPECT_EQ(bursts(), (std::vector<std::string>{"particle 2.ogg@1", "pop.plist (100,100)@1",
                                                  "particle 2.ogg@7", "pop.plist (300,200)@7"}));
    EXPECT_EQ(layer_->getChildrenCount(), 2u);
}

TEST_F(ParticleBurst, TouchesAreRecordedInTheLayersSpaceAndLoggedOnRelease) {
    layer_->setPosition(44, 0);
    auto& touches = engine::TouchDispatcher::instance();
    touches.touchesBegan({{1, 300, 200}});
    touches.touchesEnded({{1, 350, 300}});  // GL (350, 500)
    frames(1);
    // The layer is shifted by 44, so the release at GL x 350 is 306 in its own space; y is 800 -
    // 300 = 500.
    EXPECT_EQ(layer_->touchPoint(), Vec2(306, 500));
    auto logs = trace_.ofType("log");
    // A single entry for the landing and the release together shows that the landing logs nothing.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].str("text"), "\n306.000000*POSX,500.000000*POSY");
}

}  // namespace
