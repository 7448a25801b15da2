#pragma once

#include <string>

#include "engine/EngineMenuItemSprite.h"

namespace engine {

/// A sprite menu item made from image files (paths as EngineSprite::create takes them).
class EngineMenuItemImage : public EngineMenuItemSprite {
  public:
    /// Null when the normal image cannot be loaded; an empty or unloadable selected or disabled
    /// file leaves that state without an image.
    static EngineMenuItemImage* create(const std::string& normalFile,
                                       const std::string& selectedFile = "",
                                       const std::string& disabledFile = "");

  private:
    EngineMenuItemImage() = default;
};

}  // namespace engine
