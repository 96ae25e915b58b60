// The store kept by the host: reads, writes and flushes go to the host's backend at once, under
// the same conversion rules as the file, and the file is left alone.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/storage/StoreBackend.h"
#include "engine/storage/UserDefaults.h"
#include "engine/trace/Trace.h"
#include "services_test_util.h"

using engine::StoredValue;
using engine::UserDefaults;

namespace {

// The host's preference store: values the host and the game share, and the flushes asked for.
class HostValues : public engine::StoreBackend {
public:
    std::optional<StoredValue> get(const std::string& key) override {
        ++reads;
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    void set(const std::string& key, const StoredValue& value) override { values[key] = value; }
    bool flush() override {
        ++flushes;
        return flushSucceeds;
    }
    std::map<std::string, StoredValue> values;
    int reads = 0, flushes = 0;
    bool flushSucceeds = true;
};

class ServicesStoreBackend : public ::testing::Test {
protected:
    void SetUp() override {
        store().setDirectory(dir.path());
        store().setIntegerForKey("file_only", 9);
        ASSERT_TRUE(store().flush());
        store().setBackend(&host);
    }
    void TearDown() override { store().setBackend(nullptr); }
    static UserDefaults& store() { return UserDefaults::getInstance(); }

    svctest::ScratchDir dir;
    svctest::QuietLog quiet;
    HostValues host;
};

TEST_F(ServicesStoreBackend, EveryReadAsksTheHostSoItsOwnWritesShowAtOnce) {
    EXPECT_EQ(store().getIntegerForKey("RemainingMiniGameToPlay_2"), 0);
    host.values["RemainingMiniGameToPlay_2"] = 1;  // the host, while the game runs
    EXPECT_EQ(store().getIntegerForKey("RemainingMiniGameToPlay_2"), 1);
    EXPECT_TRUE(store().hasKey("RemainingMiniGameToPlay_2"));
    host.values.erase("RemainingMiniGameToPlay_2");
    EXPECT_FALSE(store().hasKey("RemainingMiniGameToPlay_2"));
    EXPECT_EQ(host.reads, 4);
    EXPECT_FALSE(store().hasKey("file_only")) << "the file's values are not mixed in";
}

TEST_F(ServicesStoreBackend, WritesGoToTheHostTracedAndAFlushTouchesOnlyWhatTheGameWrote) {
    host.values["hostKey"] = 42;
    engine::ScopedTraceRecorder rec;
    store().setBoolForKey("isAdColonyAdAvailable", true);
    store().setIntegerForKey("RemainingMinigameToPlay", 4);
    store().setFloatForKey("Scale_Ratio", 0.91f);
    EXPECT_TRUE(store().flush());
    EXPECT_EQ(host.flushes, 1);
    EXPECT_EQ(std::get<bool>(host.values.at("isAdColonyAdAvailable")), true);
    EXPECT_EQ(std::get<int>(host.values.at("RemainingMinigameToPlay")), 4);
    EXPECT_EQ(std::get<float>(host.values.at("Scale_Ratio")), 0.91f);
    EXPECT_EQ(std::get<int>(host.values.at("hostKey")), 42);
    EXPECT_EQ(rec.count("store"), 3u);
    EXPECT_EQ(rec.count("store_flush"), 1u);

    host.flushSucceeds = false;
    EXPECT_FALSE(store().flush()) << "a failed host flush is reported";

    // The file store is as it was before the host took over.
    store().setBackend(nullptr);
    EXPECT_EQ(store().getIntegerForKey("file_only"), 9);
    EXPECT_FALSE(store().hasKey("RemainingMinigameToPlay"));
}

TEST_F(ServicesStoreBackend, ValuesTheHostWroteAsAnotherTypeConvertAsInTheFile) {
    struct Case {
        StoredValue stored;
        bool asBool;
        int asInt;
        float asFloat;
    } cases[] = {
        {true, true, 1, 1.0f},
        {-3, true, -3, -3.0f},
        {0, false, 0, 0.0f},
        {2.9f, true, 2, 2.9f},
        {1e20f, true, 7, 1e20f},  // does not fit an int: the default
    };
    for (const Case& c : cases) {
        host.values["k"] = c.stored;
        EXPECT_EQ(store().getBoolForKey("k"), c.asBool) << c.asInt;
        EXPECT_EQ(store().getIntegerForKey("k", 7), c.asInt) << c.asInt;
        EXPECT_EQ(store().getFloatForKey("k"), c.asFloat) << c.asInt;
    }
}

}  // namespace
