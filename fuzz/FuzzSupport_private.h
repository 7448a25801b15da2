#pragma once

// What every fuzz target of the property-list readers needs: the input as a file (the readers
// take file names), resource names resolved as they stand, and the autorelease pool drained
// after each input so that nothing piles up between runs.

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

/// A file of this process holding the input; rewritten for each input.
inline const std::string& writeInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/zr-fuzz-" + std::to_string(::getpid()) + ".plist";
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        if (size > 0) {
            std::fwrite(data, 1, size, out);
        }
        std::fclose(out);
    }
    return path;
}

inline void endOfInput() {
    engine::EngineAutoreleasePool::instance()->drain();
}

}  // namespace zrfuzz
