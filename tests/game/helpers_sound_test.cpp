// Sound actions: a line plays from the action's start and is cut when the action stops.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Classes/helpers/CCSoundAction.h"
#include "GameTest.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Layer.h"

namespace {

// Runs CCSoundAction on a layer and checks, frame by frame, when its clip starts and when it is
// cut. SetUp writes the clip files and buildStage installs a scene with one layer; the tests run
// actions on that layer, advance frames and compare audioLog() with the expected starts and stops.
// Frames are 1/60 s, so a 1 s line started at frame 0 stops at frame 60. A test that goes through
// several cases resets the director and rebuilds the stage for each, which gives it a new layer,
// an empty trace and a frame count from zero.
class SoundAction : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        for (const char* clip : {"three seconds.ogg", "line one.ogg", "line two.ogg", "line three.ogg",
                                 "balloon roll in pipe.ogg"})
            writeAsset(clip, "OggS clip");  // the silent backend reads no more than the first bytes
        buildStage();
    }

    void buildStage() {
        scene_ = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene_);
        layer_ = engine::Layer::create();
        scene_->addChild(layer_);
        trace_.clear();
    }

    // "file@frame" for every effect started, "stop <file>@frame" for every effect stopped.
    std::vector<std::string> audioLog() const {
        // A stop event is matched to its clip by the effect id, so the name is remembered when the
        // effect starts. This relies on the trace being in order, each start before its stop.
        std::map<int64_t, std::string> files;
        std::vector<std::string> out;
        for (const auto& e : trace_.events()) {
            if (e.ev == "sfx") {
                files[int64_t(e.num("id"))] = e.str("file");
                out.push_back(e.str("file") + "@" + std::to_string(e.f));
            } else if (e.ev == "sfx_stop") {
                out.push_back("stop " + files[int64_t(e.num("id"))] + "@" + std::to_string(e.f));
            }
        }
        return out;
    }

    engine::Scene* scene_ = nullptr;
    engine::Layer* layer_ = nullptr;
};

TEST_F(SoundAction, TwoSecondActionCutsAThreeSecondClipAtTwoSeconds) {
    CCSoundAction* action = CCSoundAction::create("three seconds.ogg", 2.0f);
    ASSERT_NE(action, nullptr);
    // Zero means no effect has been started yet: creating the action plays nothing, and the id
    // appears once runAction starts it.
    EXPECT_EQ(action->getID(), 0u);
    layer_->runAction(action);
    const unsigned id = action->getID();
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(engine::Audio::instance().isEffectPlaying(id));
    frames(119);
    EXPECT_TRUE(engine::Audio::instance().isEffectPlaying(id)) << "still playing at 1.98 s";
    frames(1);
    EXPECT_FALSE(engine::Audio::instance().isEffectPlaying(id)) << "cut at 2.0 s";
    EXPECT_EQ(audioLog(), (std::vector<std::string>{"three seconds.ogg@0", "stop three seconds.ogg@120"}));
    ASSERT_EQ(trace_.ofType("sfx_stop").size(), 1u);
    EXPECT_EQ(trace_.ofType("sfx_stop")[0].num("id"), double(id)) << "its own effect, nothing else";
    // The default of true makes the check fail if the event carries no loop field at all.
    EXPECT_FALSE(trace_.ofType("sfx")[0].flag("loop", true));
    // Runs to frame 240, past the clip's natural end at 3 s (frame 180), to show that the end of
    // the clip does not log a second stop.
    frames(120);
    EXPECT_EQ(trace_.count("sfx_stop"), 1u) << "stopped once";
}

// However the voice sequence is stopped, the line playing is cut at once and the later lines
// never start.
TEST_F(SoundAction, StoppingAVoiceSequenceCutsTheLinePlayingAndDropsTheRest) {
    // One way of ending the sequence. The layer and the action are passed to stop as arguments
    // because both are made anew for each case, after the table is built.
    struct Case {
        const char* how;
        std::function<void(engine::Layer*, engine::Action*)> stop;
        int cutAt;  // frame
    };
    const Case cases[] = {
        {"stopAllActions", [](engine::Layer* l, engine::Action*) { l->stopAllActions(); }, 90},
        {"stopAction", [](engine::Layer* l, engine::Action* a) { l->stopAction(a); }, 90},
        {"removed with cleanup", [](engine::Layer* l, engine::Action*) { l->removeFromParentAndCleanup(true); }, 90},
        // The replacement lands within the next tick.
        {"scene replaced",
         [](engine::Layer*, engine::Action*) { engine::Director::getInstance().replaceScene(engine::Scene::create()); },
         91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        engine::Director::getInstance().reset();
        buildStage();
        // Left alone, the lines would start at frames 0, 60 and 180 and the last would end at 270.
        auto* voices = engine::Sequence::create(CCSoundAction::create("line one.ogg", 1.0f),
                                                CCSoundAction::create("line two.ogg", 2.0f),
                                                CCSoundAction::create("line three.ogg", 1.5f));
        layer_->runAction(voices);
        frames(90);  // 1.5 s: half-way through line two
        c.stop(layer_, voices);
        // Goes on to frame 290, beyond the whole uncut sequence, so a third line that still
        // started at 180 would be in the log. layer_ is not used after the stop, since some cases
        // take it out of the scene.
        frames(200);
        EXPECT_EQ(audioLog(),
                  (std::vector<std::string>{"line one.ogg@0", "stop line one.ogg@60", "line two.ogg@60",
                                            "stop line two.ogg@" + std::to_string(c.cutAt)}));
    }
}

TEST_F(SoundAction, RepeatedLinePlaysAndIsCutEachRound) {
    // The roll sound of the balloon blaster: three times (0.25 s pause, 1 s of sound).
    layer_->runAction(engine::Repeat::create(
        engine::Sequence::create(engine::DelayTime::create(0.25f), CCSoundAction::create("balloon roll in pipe.ogg", 1.0f)),
        3));
    // A round is 75 frames, 15 of pause and 60 of sound, so the starts fall at 15, 90 and 165. The
    // run goes past frame 240, where a fourth round would start.
    frames(300);
    EXPECT_EQ(audioLog(), (std::vector<std::string>{
                              "balloon roll in pipe.ogg@15", "stop balloon roll in pipe.ogg@75",
                              "balloon roll in pipe.ogg@90", "stop balloon roll in pipe.ogg@150",
                              "balloon roll in pipe.ogg@165", "stop balloon roll in pipe.ogg@225"}));
}

TEST_F(SoundAction, CloneAndReverseAreFreshActionsOfTheSameLine) {
    CCSoundAction* original = CCSoundAction::create("line one.ogg", 1.17f);
    // The original is started before it is copied, so it already holds an effect id that the
    // copies must not take over.
    layer_->runAction(original);
    // A sound has no backwards form here: reverse() gives the same file and duration as clone(),
    // ready to be started.
    for (CCSoundAction* copy : {original->clone(), original->reverse()}) {
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, original);
        EXPECT_EQ(copy->getFileName(), "line one.ogg");
        EXPECT_FLOAT_EQ(copy->getDuration(), 1.17f);
        EXPECT_EQ(copy->getID(), 0u) << "not started";
        EXPECT_FALSE(copy->isRunning());
    }
    // The one effect counted is the original's.
    EXPECT_EQ(trace_.count("sfx"), 1u) << "copying plays nothing";
}

}  // namespace
