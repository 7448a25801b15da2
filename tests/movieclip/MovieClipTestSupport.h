#pragma once

// Resource names resolve into tests/movieclip/data/ (the development-mode resolver), as the
// game's asset names resolve into its resource folder.

#include <gtest/gtest.h>

#include <string>

#include "app/AppInformation.h"

namespace mctest {

inline std::string dataDir() {
    return std::string(ZR_TEST_SOURCE_DIR) + "/movieclip/data/";
}

class ResourceFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        AppInformation* app = AppInformation::getInstance();
        savedPrefix_ = app->android_dev_res_path_prefix;
        savedReslib_ = app->search_file_from_reslib;
        app->android_dev_res_path_prefix = dataDir();
        app->search_file_from_reslib = false;
    }
    void TearDown() override {
        AppInformation* app = AppInformation::getInstance();
        app->android_dev_res_path_prefix = savedPrefix_;
        app->search_file_from_reslib = savedReslib_;
    }

  private:
    std::string savedPrefix_;
    bool savedReslib_ = false;
};

}  // namespace mctest
