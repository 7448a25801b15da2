#pragma once

// The scratch folder of one test or fixture.

#include <string>

namespace zrtest {

/// A fresh folder for the files of one test, removed with all it holds when the object goes.
/// The folder is prefix followed by six random characters. When none can be made the
/// constructor throws, which fails the test: there is no fallback folder that could be someone
/// else's to remove.
class ScratchDir {
  public:
    explicit ScratchDir(const std::string& prefix);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }

#ifdef ZR_TEST_BINARY_DIR
    /// A prefix in the test program's build folder (ZR_TEST_BINARY_DIR is set for test
    /// programs): scratch files stay beside the build, where a failed run can be looked at.
    static std::string inBinaryDir(const std::string& stem) {
        return std::string(ZR_TEST_BINARY_DIR) + "/" + stem + ".";
    }
#endif

  private:
    std::string path_;
};

}  // namespace zrtest
