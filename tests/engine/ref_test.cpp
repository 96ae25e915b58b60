/*
 * Checks when reference-counted objects die, using probes that bump a test-owned counter from
 * their destructor.
 */
#include <gtest/gtest.h>

#include "engine/core/Ref.h"

namespace {

struct Probe : engine::Ref {
    explicit Probe(int* destroyed) : destroyed_(destroyed) {}
    ~Probe() override { ++*destroyed_; }
    int* destroyed_;
};

TEST(Ref, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    int destroyed = 0;
    auto* kept = new Probe(&destroyed);
    auto* dropped = new Probe(&destroyed);
    kept->autorelease();
    dropped->autorelease();
    // Counts 1 from creation plus 1 here; the drain drops one, so this probe survives at 1.
    kept->retain();
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(kept->referenceCount(), 1);
    kept->release();
    EXPECT_EQ(destroyed, 2);
}

TEST(Ref, WeakRefReportsGoneAfterDestruction) {
    int destroyed = 0;
    auto* p = new Probe(&destroyed);
    engine::WeakRef<Probe> weak(p);
    // Takes over the creation reference without adding one, so the reset below destroys the probe.
    engine::RefPtr<Probe> strong = engine::RefPtr<Probe>::adopt(p);
    EXPECT_EQ(weak.get(), p);
    strong.reset();
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(weak.get(), nullptr);
}

}  // namespace
