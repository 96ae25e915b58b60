// Audio: the traced front, effect ids, stop by id, and real playback through SDL_mixer.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/audio/SilentAudio.h"
#include "engine/storage/FileUtils.h"
#include "engine/trace/Trace.h"
#include "services_audio_fixtures.h"
#include "services_test_util.h"

using engine::Audio;

namespace {

// Gives each test a scratch folder as the one search path, holding a 50 ms clip, a 5 s clip and a
// file that cannot be decoded. The short clip is for sounds that must end during a test, the long
// one for sounds that must still be going when they are checked.
class AudioFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // FileUtils is shared by the whole process, so the old paths are kept and put back in
        // TearDown. That runs before `dir` is destroyed, so later tests do not search a folder
        // that belonged to this one.
        saved_ = engine::FileUtils::instance().searchPaths();
        engine::FileUtils::instance().setSearchPaths({dir.path()});
        svctest::writeWav(dir / "short.wav", 0.05);
        svctest::writeWav(dir / "long one.wav", 5.0);
        // Starts with the Ogg page signature, so a look at the first bytes accepts it and only a
        // real decoder finds out that it is broken.
        svctest::writeFile(dir / "garbage.ogg", std::string("OggS but not really an ogg stream at all"));
    }
    void TearDown() override { engine::FileUtils::instance().setSearchPaths(saved_); }
    svctest::ScratchDir dir;
    svctest::QuietLog quiet;
    std::vector<std::string> saved_;
};

// ---- the front, over the silent backend ----

class ServicesAudioFront : public AudioFiles {
protected:
    // Audio is one instance for the whole process. A fresh silent backend and full volumes keep
    // sounds and settings of an earlier test out of this one.
    void SetUp() override {
        AudioFiles::SetUp();
        Audio::instance().useSilence();
        Audio::instance().setBackgroundMusicVolume(1);
        Audio::instance().setEffectsVolume(1);
    }
    void TearDown() override {
        Audio::instance().useSilence();
        AudioFiles::TearDown();
    }
    // Reaches the state the tests read from the backend itself, such as whether one effect is
    // paused. The cast to a reference throws if another kind of backend is in place, so a wrong
    // setup shows up at once.
    engine::SilentAudio& silent() { return dynamic_cast<engine::SilentAudio&>(Audio::instance().backend()); }
};

TEST_F(ServicesAudioFront, EveryCallIsTracedInOrder) {
    engine::ScopedTraceRecorder rec;
    // Pins the time and frame that open each trace line, so whole lines can be compared as text.
    engine::Trace::instance().setClock(2, 120);
    auto& a = Audio::instance();
    a.playBackgroundMusic("long one.wav", true);
    a.setBackgroundMusicVolume(0.3f);
    a.pauseBackgroundMusic();
    a.resumeBackgroundMusic();
    // The id depends on how many effects earlier tests have played, so it is kept and spliced into
    // the expected lines instead of being written as a number.
    unsigned id = a.playEffect("short.wav");
    a.stopEffect(id);
    a.pauseAllEffects();
    a.resumeAllEffects();
    a.stopAllEffects();
    // Values outside 0 to 1 are clamped before they are traced: 2 becomes 1 and -1 becomes 0. NaN
    // compares false with everything, which can slip through a plain range check, so it has its
    // own case and must become 0.
    a.setEffectsVolume(2.0f);
    a.setEffectsVolume(-1.0f);
    a.setEffectsVolume(std::numeric_limits<float>::quiet_NaN());
    a.stopBackgroundMusic();
    a.preloadEffect("short.wav");  // not traced

    const std::string ids = std::to_string(id);
    const std::vector<std::string> expected = {
        R"("ev":"music","file":"long one.wav","loop":true,"lang":"en"})",
        R"("ev":"music_volume","v":0.3})",
        R"("ev":"music_pause"})",
        R"("ev":"music_resume"})",
        R"("ev":"sfx","file":"short.wav","id":)" + ids + R"(,"loop":false,"lang":"en"})",
        R"("ev":"sfx_stop","id":)" + ids + "}",
        R"("ev":"sfx_pause_all"})",
        R"("ev":"sfx_resume_all"})",
        R"("ev":"sfx_stop_all"})",
        R"("ev":"sfx_volume","v":1})",
        R"("ev":"sfx_volume","v":0})",
        R"("ev":"sfx_volume","v":0})",
        R"("ev":"music_stop"})",
    };
    // Stops the test on a mismatch, because the loop indexes both lists. It also proves that the
    // preload added no line.
    ASSERT_EQ(rec.lines().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rec.lines()[i], R"({"t":2.000,"f":120,)" + expected[i]);
    EXPECT_EQ(a.getEffectsVolume(), 0.0f);
    EXPECT_FLOAT_EQ(a.getBackgroundMusicVolume(), 0.3f);
}

// A name plays from voices/<code>/ when the current language has that file, else as named; the
// trace says which. The lookups are kept per name and language, and dropped when the search
// paths change.
TEST_F(ServicesAudioFront, ANamePlaysFromItsLanguagesFolderElseAsNamed) {
    std::filesystem::create_directories(dir / "voices/fr");
    svctest::writeWav(dir / "voices/fr/short.wav", 0.05);
    // Static so that the lambda can read it without a capture. Each case then changes the language
    // by assigning `code`, with no need to install the source again.
    static const char* code = nullptr;
    engine::AudioEngine::setLanguageSource([] { return code; });
    // `lang` is the language of the file that was found, not the one asked for: "de" has no file
    // of its own here and is reported as "en". `from` is the path under `dir` that must be chosen.
    struct Case { const char* code; const char* file; const char* lang; const char* from; };
    // The last case repeats the first after other languages have asked for the same name, so a
    // lookup kept by name alone would give the wrong file here.
    const Case cases[] = {
        {"fr", "short.wav", "fr", "voices/fr/short.wav"},
        {"de", "short.wav", "en", "short.wav"},      // no German file
        {"en", "short.wav", "en", "short.wav"},
        {"", "short.wav", "en", "short.wav"},
        {nullptr, "short.wav", "en", "short.wav"},
        {"fr", "long one.wav", "en", "long one.wav"},  // no French file of this one
        {"fr", "short.wav", "fr", "voices/fr/short.wav"},
    };
    auto& a = Audio::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code ? c.code : "(none)") + " " + c.file);
        code = c.code;
        // A new recorder for each case, so events 0 and 1 are this case's effect and music.
        engine::ScopedTraceRecorder rec;
        a.playEffect(c.file);
        a.playBackgroundMusic(c.file, false);
        ASSERT_EQ(rec.events().size(), 2u);
        EXPECT_EQ(rec.events()[0].str("lang"), c.lang);
        // The trace keeps the name the caller gave, even when the sound comes from a language
        // folder. The path actually chosen is checked through resolveSound below.
        EXPECT_EQ(rec.events()[0].str("file"), c.file);
        EXPECT_EQ(rec.events()[1].str("lang"), c.lang);
        EXPECT_EQ(engine::AudioEngine::resolveSound(c.file).path, dir / c.from);
    }
    // Another asset root without the French folder: the kept lookups do not outlive it.
    code = "fr";
    svctest::ScratchDir other;
    svctest::writeWav(other / "short.wav", 0.05);
    // The last case left "short.wav" in French resolved to a file under `dir`. Changing the paths
    // must drop that entry, or the next lookup would still return the old file.
    engine::FileUtils::instance().setSearchPaths({other.path()});
    EXPECT_EQ(engine::AudioEngine::resolveSound("short.wav").path, other / "short.wav");
    EXPECT_EQ(engine::AudioEngine::resolveSound("short.wav").language, "en");
    // The source is shared by the whole process, so it is removed here. Otherwise later tests
    // would go on running in French.
    engine::AudioEngine::setLanguageSource(nullptr);
}

// Ids must rise strictly across files, failed plays, stops and backend swaps. That is what lets a
// caller keep an old id without it ever naming a newer sound.
TEST_F(ServicesAudioFront, EffectIdsAreNeverReused) {
    std::set<unsigned> seen;
    unsigned last = 0;
    auto play = [&](const char* file) {
        unsigned id = Audio::instance().playEffect(file, false);
        // `last` starts at 0, so the first id is also checked to be above 0.
        EXPECT_GT(id, last) << file;
        EXPECT_TRUE(seen.insert(id).second) << "id " << id << " reused";
        last = id;
        return id;
    };
    for (int round = 0; round < 3; ++round) {
        play("short.wav");
        play("missing.ogg");  // silent, but still a fresh id
        play("long one.wav");
        Audio::instance().stopAllEffects();
        Audio::instance().useSilence();  // even a new backend continues the count
    }
    // The set is sorted, so if its smallest id is not 0, none is.
    EXPECT_NE(*seen.begin(), 0u) << "0 means no effect";
}

// Two of the three effects play the same file, so a stop that matched by file instead of by id
// would be caught.
TEST_F(ServicesAudioFront, StopByIdStopsOnlyThatEffect) {
    auto& a = Audio::instance();
    unsigned x = a.playEffect("long one.wav", true);
    unsigned y = a.playEffect("long one.wav", true);
    unsigned z = a.playEffect("short.wav");
    a.stopEffect(y);
    EXPECT_TRUE(a.isEffectPlaying(x));
    EXPECT_FALSE(a.isEffectPlaying(y));
    EXPECT_TRUE(a.isEffectPlaying(z));
    a.stopEffect(y);       // again: nothing
    a.stopEffect(999999);  // never issued: nothing
    EXPECT_TRUE(a.isEffectPlaying(x));
    EXPECT_TRUE(a.isEffectPlaying(z));

    // Pausing all effects touches those that exist at that moment and sets no lasting mode, which
    // is why `w`, started next, is not paused.
    a.pauseAllEffects();
    EXPECT_TRUE(silent().isEffectPaused(x));
    unsigned w = a.playEffect("short.wav");  // started after the pause: plays
    EXPECT_FALSE(silent().isEffectPaused(w));
    a.resumeAllEffects();
    EXPECT_FALSE(silent().isEffectPaused(x));
    a.stopAllEffects();
    EXPECT_FALSE(a.isEffectPlaying(x));
    EXPECT_FALSE(a.isEffectPlaying(z));
}

// Each missing name is played twice. The trace records both calls, since it shows what was asked
// for, while the log gets one line per name: two effects, two music calls, two log lines.
TEST_F(ServicesAudioFront, MissingFilesAreSilentAndLoggedOnce) {
    engine::ScopedTraceRecorder rec;
    auto& a = Audio::instance();
    unsigned first = a.playEffect("no such sound.ogg");
    unsigned second = a.playEffect("no such sound.ogg");
    EXPECT_NE(first, second);
    EXPECT_FALSE(a.isEffectPlaying(first));
    a.playBackgroundMusic("no such music.ogg", true);
    a.playBackgroundMusic("no such music.ogg", true);
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    EXPECT_EQ(rec.count("log"), 2u);
    EXPECT_EQ(rec.count("sfx"), 2u);
    EXPECT_EQ(rec.count("music"), 2u);
}

// Without a device nothing decodes, but a file no decoder would open (empty, not a sound at
// all) is as broken as on a device: silent, logged once per name however often it is played.
TEST_F(ServicesAudioFront, FilesNoDecoderWouldOpenAreSilentAndLoggedOnce) {
    struct Case {
        const char* file;
        std::string bytes;
        bool plays;
    };
    // The content decides, not the extension: PNG bytes named .mp3 stay silent, while an ID3 tag
    // or an MPEG frame header is enough to count as playing. Only the opening bytes matter here,
    // so none of these files needs to hold real audio.
    const Case cases[] = {
        {"empty.ogg", "", false},
        {"text.ogg", "this is not a sound", false},
        {"png in disguise.mp3", "\x89PNG\r\n\x1a\n....", false},
        {"ogg.ogg", "OggS\0\x02", true},
        {"tagged.mp3", "ID3\x04", true},
        {"frames.mp3", "\xff\xfb\x90\x64", true},
    };
    auto& a = Audio::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        svctest::writeFile(dir / c.file, c.bytes);
        engine::ScopedTraceRecorder rec;
        // Five calls use the same name: two effects, a preload and two music calls. Together they
        // may log one line at most, so the effect and music paths have to share their record of
        // names already reported.
        unsigned first = a.playEffect(c.file);
        a.playEffect(c.file);
        a.preloadEffect(c.file);
        a.playBackgroundMusic(c.file, true);
        a.playBackgroundMusic(c.file, false);
        EXPECT_EQ(a.isEffectPlaying(first), c.plays);
        EXPECT_EQ(a.isBackgroundMusicPlaying(), c.plays);
        EXPECT_EQ(rec.count("sfx"), 2u);
        EXPECT_EQ(rec.count("music"), 2u);
        if (c.plays) {
            EXPECT_EQ(rec.count("log"), 0u);
        } else {
            ASSERT_EQ(rec.count("log"), 1u);
            EXPECT_NE(rec.ofType("log")[0].str("text").find(c.file), std::string::npos) << rec.ofType("log")[0].str("text");
        }
        // Ends this case's sounds, so looping music from a file that plays cannot make the next
        // case look as if it played.
        a.stopAllEffects();
        a.stopBackgroundMusic();
    }
}

// Playing and paused are separate states: a pause leaves the music counted as playing, and only a
// stop ends it.
TEST_F(ServicesAudioFront, MusicState) {
    auto& a = Audio::instance();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    a.playBackgroundMusic("long one.wav", false);
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.pauseBackgroundMusic();
    EXPECT_TRUE(a.isBackgroundMusicPlaying()) << "paused music still counts as playing";
    EXPECT_TRUE(silent().isBackgroundMusicPaused());
    a.resumeBackgroundMusic();
    EXPECT_FALSE(silent().isBackgroundMusicPaused());
    a.stopBackgroundMusic();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
}

// The host's hold comes from its own thread; it is traced there, and a backend swapped in while
// it lasts is held too.
TEST_F(ServicesAudioFront, TheHostsHoldIsTracedAndOutlivesABackendSwap) {
    engine::ScopedTraceRecorder rec;
    auto& a = Audio::instance();
    // Joined at once, so the call really comes from another thread but is finished before the
    // checks below read its effect.
    std::thread([&] { a.holdOutput(true); }).join();
    EXPECT_TRUE(a.isOutputHeld());
    EXPECT_TRUE(silent().isOutputHeld());
    a.useSilence();
    EXPECT_TRUE(silent().isOutputHeld()) << "the new backend starts held";
    std::thread([&] { a.holdOutput(false); }).join();
    EXPECT_FALSE(silent().isOutputHeld());
    auto holds = rec.ofType("audio_hold");
    // Two calls give two events: the swap hands the hold to the new backend without tracing it
    // again.
    ASSERT_EQ(holds.size(), 2u);
    EXPECT_TRUE(holds[0].flag("held"));
    EXPECT_FALSE(holds[1].flag("held", true));
}

// Uses a backend of its own without the front or the fixture, so it has to save and restore the
// search paths itself.
TEST(ServicesAudioSilent, MemoryStaysBoundedInALongRun) {
    svctest::ScratchDir dir;
    svctest::writeWav(dir / "tick.wav", 0.01);
    auto saved = engine::FileUtils::instance().searchPaths();
    engine::FileUtils::instance().setSearchPaths({dir.path()});
    engine::SilentAudio silent;
    // Started first, so it is the oldest entry when the 10000 one-shots push the backend past its
    // limit. Forgetting purely by age would drop it.
    unsigned loopId = silent.playEffect("tick.wav", true);
    for (int i = 0; i < 10000; ++i) silent.playEffect("tick.wav");
    EXPECT_LE(silent.activeEffects(), engine::SilentAudio::kMaxRemembered);
    EXPECT_TRUE(silent.isEffectPlaying(loopId)) << "looping effects are never forgotten";
    engine::FileUtils::instance().setSearchPaths(saved);
}

// ---- real playback ----

class ServicesAudioMixer : public AudioFiles {
protected:
    // Tries the driver named by the environment, or dummy if none is set, then forces disk writing
    // to /dev/null. If neither opens, the skip keeps the test body from running. TearDown still
    // runs then, with `mixer` null, which reset accepts.
    void SetUp() override {
        AudioFiles::SetUp();
        // A device-free driver unless the environment chose one; real timing either way.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string error;
        mixer = engine::SdlMixerAudio::open(&error);
        if (!mixer) {
            setenv("SDL_AUDIODRIVER", "disk", 1);
            setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
            mixer = engine::SdlMixerAudio::open(&error);
        }
        if (!mixer) GTEST_SKIP() << "no audio driver can be opened here (tried dummy and disk): " << error;
    }
    void TearDown() override {
        // The mixer is closed first, while the sound files and search paths it may be using are
        // still in place.
        mixer.reset();
        AudioFiles::TearDown();
    }
    // Polls until `done` holds or the time is up (the mixer advances in real time).
    static bool waitFor(const std::function<bool()>& done, double seconds = 5) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // One last look after the deadline, in case the condition came true during the final sleep
        // or the thread was held up past the end.
        return done();
    }
    std::unique_ptr<engine::SdlMixerAudio> mixer;
};

// Both effects share one file but sit on different channels. The second stop of `a` must do
// nothing, and in particular must not reach `b`.
TEST_F(ServicesAudioMixer, StopByIdStopsOnlyThatEffect) {
    unsigned a = mixer->playEffect("long one.wav");
    unsigned b = mixer->playEffect("long one.wav", true);
    ASSERT_TRUE(mixer->isEffectPlaying(a));
    ASSERT_TRUE(mixer->isEffectPlaying(b));
    EXPECT_NE(mixer->channelOf(a), mixer->channelOf(b));
    mixer->stopEffect(a);
    EXPECT_FALSE(mixer->isEffectPlaying(a));
    EXPECT_TRUE(mixer->isEffectPlaying(b));
    mixer->stopEffect(a);
    EXPECT_TRUE(mixer->isEffectPlaying(b));
}

// The fault this design exists for: an effect ends, its channel goes to a new effect, and a
// late stop of the old id (a sound action ending) must not cut the new one.
TEST_F(ServicesAudioMixer, StoppingAnEndedEffectNeverCutsTheChannelsNextSound) {
    unsigned old = mixer->playEffect("short.wav");
    // Read straight after the start, while the 50 ms clip still holds its channel, because the
    // checks below compare the next effect's channel with this number.
    int channel = mixer->channelOf(old);
    ASSERT_GE(channel, 0);
    ASSERT_TRUE(waitFor([&] { return !mixer->isEffectPlaying(old); })) << "a 50 ms clip never ended";
    unsigned next = mixer->playEffect("long one.wav");
    EXPECT_NE(next, old);
    EXPECT_EQ(mixer->channelOf(next), channel) << "expected the freed channel to be reused";
    mixer->stopEffect(old);
    EXPECT_TRUE(mixer->isEffectPlaying(next));
    EXPECT_EQ(mixer->channelOf(next), channel);
}

TEST_F(ServicesAudioMixer, ChannelsAreAddedAsNeededAndIdsStayFresh) {
    std::set<unsigned> ids;
    // Looping effects do not end by themselves, so no channel comes free during the loop and 40
    // sounds need 40 channels at once.
    for (int i = 0; i < 40; ++i) ids.insert(mixer->playEffect("long one.wav", true));
    EXPECT_EQ(ids.size(), 40u);
    EXPECT_GE(mixer->channelCount(), 40);
    for (unsigned id : ids) EXPECT_TRUE(mixer->isEffectPlaying(id)) << id;
    mixer->pauseAllEffects();
    for (unsigned id : ids) EXPECT_TRUE(mixer->isEffectPlaying(id)) << "paused is not ended";
    mixer->resumeAllEffects();
    mixer->stopAllEffects();
    for (unsigned id : ids) EXPECT_FALSE(mixer->isEffectPlaying(id));
    unsigned after = mixer->playEffect("short.wav");
    // The largest id is the last in the set. Stopping everything frees the channels but must not
    // set the id count back.
    EXPECT_GT(after, *ids.rbegin());
}

TEST_F(ServicesAudioMixer, PausedEffectsDoNotEndAndResumeToTheEnd) {
    // Long enough that a busy machine cannot let it finish between play and pause.
    svctest::writeWav(dir / "medium.wav", 1.0);
    unsigned id = mixer->playEffect("medium.wav");
    mixer->pauseAllEffects();
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));  // longer than the clip
    EXPECT_TRUE(mixer->isEffectPlaying(id)) << "a paused 1 s clip ended";
    mixer->resumeAllEffects();
    // Shows that the clip was held rather than lost: once resumed it plays its remainder and ends
    // well within the 5 s limit.
    EXPECT_TRUE(waitFor([&] { return !mixer->isEffectPlaying(id); }));
}

TEST_F(ServicesAudioMixer, ManyShortEffectsWithStopsKeepTheBookkeepingRight) {
    std::vector<unsigned> ids;
    for (int i = 0; i < 300; ++i) {
        ids.push_back(mixer->playEffect(i % 7 == 0 ? "long one.wav" : "short.wav"));
        // Stops an effect from halfway back in the list, so stops hit both ended and sounding
        // ones. At i = 70 it is number 35, a long clip because 35 divides by 7. At i = 10 it is
        // number 5, a short one that may already be over.
        if (i % 5 == 0) mixer->stopEffect(ids[std::size_t(i / 2)]);
        // Lets real time pass now and then, so that short clips end while others are being started
        // and their channels are handed on during the run.
        if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    mixer->stopAllEffects();
    for (unsigned id : ids) EXPECT_FALSE(mixer->isEffectPlaying(id));
    EXPECT_LE(mixer->channelCount(), engine::SdlMixerAudio::kMaxChannels);
    // Every channel is free again: this many looping effects fit without growing.
    int channels = mixer->channelCount();
    for (int i = 0; i < channels; ++i) mixer->playEffect("long one.wav", true);
    EXPECT_EQ(mixer->channelCount(), channels);
}

TEST_F(ServicesAudioMixer, DecodedEffectsStayWithinTheBudgetAndSoundingOnesAreKept) {
    for (int i = 0; i < 6; ++i) svctest::writeWav(dir / ("voice" + std::to_string(i) + ".wav"), 1.0);
    unsigned looping = mixer->playEffect("voice0.wav", true);
    // Only voice0 has been loaded so far, so this is the size of one decoded clip. The six files
    // have equal length, so the budget can be counted in clips.
    const std::size_t one = mixer->cachedChunkBytes();
    ASSERT_GT(one, 100000u) << "1 s of output-format PCM";
    mixer->setChunkBudget(2 * one + one / 2);  // room for two and a half clips
    // Each clip is stopped at once and so may be evicted. With voice0 held by its loop, voice1
    // makes two clips and voice2 would make three, over the limit of two and a half, so a stopped
    // clip must go. The run ends with two clips in memory, which the two checks below pin from
    // both sides.
    for (int i = 1; i < 6; ++i) mixer->stopEffect(mixer->playEffect("voice" + std::to_string(i) + ".wav"));
    EXPECT_LE(mixer->cachedChunkBytes(), 2 * one + one / 2);
    EXPECT_GE(mixer->cachedChunkBytes(), 2 * one) << "the budget should be used, not emptied";
    // The looping clip is the oldest but sounds: freeing it would have cut it.
    EXPECT_TRUE(mixer->isEffectPlaying(looping));
    // An evicted clip decodes again when it is played next.
    unsigned again = mixer->playEffect("voice1.wav");
    EXPECT_TRUE(mixer->isEffectPlaying(again));
    // Decoding voice1 again needs room once more, and the looping clip must survive that eviction
    // too.
    EXPECT_TRUE(mixer->isEffectPlaying(looping));
}

TEST_F(ServicesAudioMixer, MissingAndUndecodableFilesAreSilentWithFreshIds) {
    engine::ScopedTraceRecorder rec;
    unsigned a = mixer->playEffect("missing in the mixer test.ogg");
    unsigned b = mixer->playEffect("missing in the mixer test.ogg");
    unsigned c = mixer->playEffect("garbage.ogg");
    unsigned d = mixer->playEffect("garbage.ogg");
    EXPECT_TRUE(a < b && b < c && c < d);
    for (unsigned id : {a, b, c, d}) EXPECT_FALSE(mixer->isEffectPlaying(id));
    // The same file as music adds one log line of its own, because the mixer reports a bad effect
    // and bad music separately. The silent backend reports such a name once for both uses.
    mixer->playBackgroundMusic("garbage.ogg", true);
    mixer->playBackgroundMusic("garbage.ogg", true);
    EXPECT_FALSE(mixer->isBackgroundMusicPlaying());
    EXPECT_EQ(rec.count("log"), 3u) << "missing effect, undecodable effect, undecodable music: once each";
}

TEST_F(ServicesAudioMixer, MusicPlaysPausesAndStops) {
    mixer->setBackgroundMusicVolume(0.3f);
    mixer->playBackgroundMusic("long one.wav", true);
    EXPECT_TRUE(mixer->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(mixer->getBackgroundMusicVolume(), 0.3f);
    mixer->pauseBackgroundMusic();
    EXPECT_TRUE(mixer->isBackgroundMusicPlaying());
    mixer->resumeBackgroundMusic();
    // If the looping first piece were not really replaced, the wait below would run out, because a
    // loop does not end.
    mixer->playBackgroundMusic("short.wav", false);  // replaces the first
    EXPECT_TRUE(waitFor([&] { return !mixer->isBackgroundMusicPlaying(); })) << "non-looping music never ended";
    mixer->playBackgroundMusic("long one.wav", true);
    mixer->stopBackgroundMusic();
    EXPECT_FALSE(mixer->isBackgroundMusicPlaying());
}

// The host holds the output from its UI thread while the frame thread goes on: everything is
// silent at once, sound started meanwhile stays silent, and the release brings back only what the
// game itself has not paused.
TEST_F(ServicesAudioMixer, TheHostsHoldSilencesAtOnceAndItsReleaseKeepsTheGamesOwnPauses) {
    // Runs the hold on a second thread and waits for it, so the checks that follow see a finished
    // change.
    auto fromHostThread = [&](bool held) { std::thread([&] { mixer->holdOutput(held); }).join(); };
    // Asks SDL_mixer itself rather than the wrapper's own records. The effect must still own a
    // channel when this is called, which the 5 s clip provides.
    auto paused = [&](unsigned id) { return Mix_Paused(mixer->channelOf(id)) == 1; };
    mixer->playBackgroundMusic("long one.wav", true);
    unsigned before = mixer->playEffect("long one.wav");
    ASSERT_FALSE(paused(before));
    ASSERT_EQ(Mix_PausedMusic(), 0);

    fromHostThread(true);
    EXPECT_TRUE(mixer->isOutputHeld());
    EXPECT_EQ(Mix_PausedMusic(), 1) << "music silenced at once";
    EXPECT_TRUE(paused(before)) << "effect silenced at once";
    unsigned during = mixer->playEffect("long one.wav");
    EXPECT_TRUE(paused(during)) << "an effect started while held stays silent";
    // The hold and the game's pause are two separate reasons for silence, and a sound is heard
    // only when neither applies. This resume changes the game's side alone, so the music stays
    // paused until the release.
    mixer->resumeBackgroundMusic();  // the game resumes: still held
    EXPECT_EQ(Mix_PausedMusic(), 1);
    // Covers both effects, the one from before the hold and the one started during it. Already
    // silent, they must still remember this pause when the hold ends.
    mixer->pauseAllEffects();  // the game pauses its effects while held

    fromHostThread(false);
    EXPECT_EQ(Mix_PausedMusic(), 0) << "music the game wants playing sounds again";
    EXPECT_TRUE(paused(before) && paused(during)) << "effects the game paused stay paused";
    mixer->resumeAllEffects();
    EXPECT_FALSE(paused(before) || paused(during));

    // Music started while held, or paused by the game before the hold, stays silent after it
    // only in the second case.
    fromHostThread(true);
    mixer->playBackgroundMusic("long one.wav", true);
    EXPECT_EQ(Mix_PausedMusic(), 1) << "music started while held stays silent";
    fromHostThread(false);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    // The pause now comes before the hold. A release that simply resumed everything would start
    // the music again here.
    mixer->pauseBackgroundMusic();
    fromHostThread(true);
    fromHostThread(false);
    EXPECT_EQ(Mix_PausedMusic(), 1) << "the game's own pause outlives the hold";
}

TEST_F(ServicesAudioMixer, OggVorbisPlaysAsEffectAndMusic) {
    // A missing Ogg decoder fails the test and a missing MP3 decoder marks it failed but lets it
    // go on. A missing encoder only skips it, since that is needed just to make the test file.
    if (!mixer->decodesOgg()) GTEST_FAIL() << "SDL_mixer has no Ogg Vorbis decoder; the game's sounds are .ogg";
    EXPECT_TRUE(mixer->decodesMp3()) << "SDL_mixer has no MP3 decoder; a few of the game's voices are .mp3";
    std::string error;
    if (!svctest::writeOgg(dir / "MAIN SCREEN.ogg", 0.3, &error)) GTEST_SKIP() << "cannot encode a test .ogg: " << error;
    engine::ScopedTraceRecorder rec;
    unsigned id = mixer->playEffect("MAIN SCREEN.ogg");
    EXPECT_TRUE(mixer->isEffectPlaying(id));
    // The clip must also end by itself, so the decoder has to reach the end of the stream and
    // release the effect.
    EXPECT_TRUE(waitFor([&] { return !mixer->isEffectPlaying(id); }));
    mixer->playBackgroundMusic("MAIN SCREEN.ogg", true);
    EXPECT_TRUE(mixer->isBackgroundMusicPlaying());
    // A file that cannot be decoded would be logged, so an empty log confirms that both uses
    // really opened it.
    EXPECT_EQ(rec.count("log"), 0u);
}

}  // namespace
