#pragma once
// Image tests: a scratch directory as the only search path and an empty texture cache, both
// put back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/TextureCache.h"
#include "services_test_util.h"

namespace svctest {

class ImageDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = engine::FileUtils::instance().searchPaths();
        engine::FileUtils::instance().setSearchPaths({dir.path()});
        engine::TextureCache::instance().removeAll();
    }
    void TearDown() override {
        engine::TextureCache::instance().removeAll();
        engine::AutoreleasePool::instance().drain();  // the director does this every tick
        engine::FileUtils::instance().setSearchPaths(saved_);
    }
    ScratchDir dir;
    QuietLog quiet;
    std::vector<std::string> saved_;
};

}  // namespace svctest
