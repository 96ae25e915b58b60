// Every engine test ends as a tick does: the autorelease pool is drained, so objects a test
// made and let go of are freed (and LeakSanitizer sees only real leaks).
#include <gtest/gtest.h>

#include "engine/core/Ref.h"

namespace {

class DrainAutoreleasePool : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { engine::AutoreleasePool::instance().drain(); }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainAutoreleasePool);
    return true;
}();

}  // namespace
