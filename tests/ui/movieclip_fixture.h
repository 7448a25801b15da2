#pragma once

// Movie-clip tests: the GL fixture with resource names resolved in development mode under
// tests/ui/data/movieclip/, whose symbol library and atlas make_clips.py describes, loaded
// through LoadInfoLib as a game loads them. Time moves only through advance().

#include <gtest/gtest.h>

#include <string>

#include "app/AppInformation.h"
#include "engine/EngineScheduler.h"
#include "support/GLTestContext.h"
#include "ui/LoadInfoLib.h"
#include "ui/ZrMovieClip.h"

namespace zrtest {

class MovieClipTest : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        AppInformation::resetInstanceForTests();
        AppInformation* info = AppInformation::getInstance();
        info->search_file_from_reslib = false;
        info->android_dev_res_path_prefix = dataDir();
        velk::LoadInfoLib::loadInfoLib("clips_index.plist", "atlas_index.plist");
        drawFrame();  // the scene starts running, so clips added to it are on stage
    }

    void TearDown() override {
        GLTest::TearDown();
        velk::LoadInfoLib::clearInfoLib();
        AppInformation::resetInstanceForTests();
    }

    static std::string dataDir() { return std::string(ZR_TEST_SOURCE_DIR) + "/ui/data/movieclip/"; }

    /// A clip of the symbol on the running scene; the test fails when it cannot be made.
    velk::ZrMovieClip* stage(const char* symbol) {
        velk::ZrMovieClip* clip = velk::ZrMovieClip::node(symbol);
        EXPECT_NE(clip, nullptr) << symbol;
        if (clip != nullptr) {
            add(clip);
        }
        return clip;
    }

    /// Engine frames of dt seconds each, through the scheduler (the driver node's update).
    static void advance(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::EngineScheduler::sharedScheduler()->tick(dt);
        }
    }
};

}  // namespace zrtest
