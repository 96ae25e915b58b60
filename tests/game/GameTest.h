#pragma once
// A clean game world for each test: a fresh director at 1024 x 768 with no renderer, the shared
// state as at library load, a store and an asset folder of the test's own, a recording host and
// a recording trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Classes/shell/SharedState.h"
#include "engine/core/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/HostBridge.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefaults.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        engine::setLogToStderr(false);
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() /
                ("bl-game-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "config");
        fs::create_directories(root_ / "assets");
        engine::Director::getInstance().reset();
        engine::TouchDispatcher::instance().reset();
        setWindow(1024, 768);
        resetSharedStateForTests();
        engine::FileUtils::instance().setSearchPaths({(root_ / "assets").string()});
        engine::UserDefaults::getInstance().setDirectory((root_ / "config").string());
        host_.clear();
        host_.setLanguageCode("en");
        engine::HostBridge::install(&host_);
    }

    void TearDown() override {
        engine::Director::getInstance().reset();
        engine::HostBridge::install(nullptr);
        std::filesystem::remove_all(root_);
    }

    void setWindow(int w, int h) { engine::Director::getInstance().setWindowSize(w, h); }

    // Runs whole frames of 1/60 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance().tick(1.0 / 60);
    }

    void writeAsset(const std::string& name, const std::string& text) {
        std::ofstream(root_ / "assets" / name) << text;
    }

    std::filesystem::path root_;
    engine::RecordingHostBridge host_;
    engine::ScopedTraceRecorder trace_;
};
