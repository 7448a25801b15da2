#pragma once

#include <string>

#include "engine/EngineObject.h"

namespace velk {

/// A symbol-library file named by the symbol index, and whether it has been read.
class ZrResFileNameStr : public engine::EngineObject {
  public:
    explicit ZrResFileNameStr(std::string name) : fileName(std::move(name)) {}
    /// Autoreleased.
    static ZrResFileNameStr* create(const std::string& name);

    std::string fileName;
    bool isLoaded = false;
};

}  // namespace velk
