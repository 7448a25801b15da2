/*
 * Hands out file records already in the engine's autorelease pool, so a caller that keeps one must
 * retain it.
 */
#include "movieclip/ZrResFileNameStr.h"

namespace velk {

ZrResFileNameStr* ZrResFileNameStr::create(const std::string& name) {
    auto* file = new ZrResFileNameStr(name);
    file->autorelease();
    return file;
}

}  // namespace velk
