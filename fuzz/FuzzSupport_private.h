#pragma once

// What the fuzz targets share: the input as a file (most readers take file names), resource
// names resolved as they stand, the autorelease pool drained after each input so that nothing
// piles up between runs, and a way to stop on a broken promise that is not a memory error.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/AppInformation.h"
#include "engine/EngineAutoreleasePool.h"

namespace zrfuzz {

inline void useNamesAsTheyStand() {
    AppInformation* app = AppInformation::getInstance();
    app->search_file_from_reslib = false;
    app->android_dev_res_path_prefix = "";
}

/// A file of this process holding the given bytes, named by suffix; rewritten for each input.
inline std::string writeInput(const uint8_t* data, size_t size, const char* suffix = ".plist") {
    std::string path = "/tmp/zr-fuzz-" + std::to_string(::getpid()) + suffix;
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        if (size > 0) {
            std::fwrite(data, 1, size, out);
        }
        std::fclose(out);
    }
    return path;
}

/// Stops the run with the input saved when a property the code promises does not hold.
inline void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz: broken: %s\n", what);
        std::fflush(stderr);
        __builtin_trap();
    }
}

inline void endOfInput() {
    engine::EngineAutoreleasePool::instance()->drain();
}

}  // namespace zrfuzz
