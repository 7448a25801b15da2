/*
 * Ties a temporary folder to an object's lifetime, through makeTempDir and a recursive removal.
 */
#include "support/ScratchDir.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "support/TestFiles.h"

namespace zrtest {

ScratchDir::ScratchDir(const std::string& prefix) : path_(makeTempDir(prefix)) {
    if (path_.empty()) {
        throw std::runtime_error("no scratch folder could be made at " + prefix);
    }
}

ScratchDir::~ScratchDir() {
    if (!path_.empty()) {
        // With an error code, a failed removal is ignored and does not throw from the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

}  // namespace zrtest
