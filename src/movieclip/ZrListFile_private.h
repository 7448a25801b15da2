#pragma once

#include <sstream>
#include <string>

#include "engine/EngineFileUtils.h"

namespace velk {

/// Calls f with each line of a list file, as a 79-character line buffer reads it: at most 78
/// characters up to a line feed, taken as they stand. A longer line stops the reading after
/// its first 78 characters are used; a last line without a line feed is used.
template <typename F>
void forEachListFileLine(const std::string& fullPath, F f) {
    std::string data;
    if (fullPath.empty() ||
        !engine::EngineFileUtils::sharedFileUtils()->getFileData(fullPath, data)) {
        return;
    }
    std::istringstream in(data);
    char line[79];
    while (in.good()) {
        in.getline(line, sizeof line);
        f(std::string(line));
    }
}

}  // namespace velk
