// Particle definitions from bytes (property list, embedded gzip/zlib + base64 image): any input
// gives a system, never a crash, a hang or an allocation beyond the pool limit; the system runs
// and draws a few ticks headless.
#include <cstdint>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/TextureCache.h"
#include "engine/trace/Log.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzTempDir.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setLogToStderr(false);
    // Texture names in the input are looked up in an empty directory.
    FileUtils::instance().setSearchPaths({fuzzTempDir("particles")});
    Director::getInstance().setWindowSize(1024, 768);
    Director::getInstance().runWithScene(Scene::create());
    Director::getInstance().tick(1.0 / 60);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TextureCache::instance().removeAll();
    ParticleSystem* ps = ParticleSystem::createWithData(std::vector<uint8_t>(data, data + size), "fuzz.plist");
    FUZZ_CHECK(ps != nullptr);
    FUZZ_CHECK(ps->getTotalParticles() <= ParticleSystem::kMaxPoolSize);
    Scene* scene = Director::getInstance().getRunningScene();
    FUZZ_CHECK(scene != nullptr);
    scene->addChild(ps);
    for (int i = 0; i < 3; ++i) {
        Director::getInstance().tick(1.0 / 60);
        FUZZ_CHECK(ps->getParticleCount() <= ps->getTotalParticles());
    }
    ps->removeFromParentAndCleanup(true);
    Director::getInstance().tick(0);
    return 0;
}
