/*
 * Loads up to three image files as sprites and hands them to the sprite item's initWithNodes(),
 * which decides whether creation succeeds.
 */
#include "engine/EngineMenuItemImage.h"

#include "engine/EngineSprite.h"

namespace engine {

namespace {

EngineSprite* spriteOrNull(const std::string& file) {
    // An empty path means no image for that state, so no load is attempted.
    return file.empty() ? nullptr : EngineSprite::create(file);
}

}  // namespace

EngineMenuItemImage* EngineMenuItemImage::create(const std::string& normalFile,
                                                 const std::string& selectedFile,
                                                 const std::string& disabledFile) {
    auto* item = new EngineMenuItemImage();
    return autoreleasedOrNull(
        item, item->initWithNodes(spriteOrNull(normalFile), spriteOrNull(selectedFile),
                                  spriteOrNull(disabledFile)));
}

}  // namespace engine
