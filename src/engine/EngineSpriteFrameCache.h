#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

class EngineDictionary;
class EngineSpriteFrame;
class EngineTexture;

/// Sprite frames by name, filled from sprite-sheet property lists.
///
/// The engine's sprite-sheet format is an XML property list whose root dictionary holds:
///
///     frames    dict: frame name -> dict
///                 frame       "{{x,y},{w,h}}"  the picture's rectangle in the texture, pixels,
///                                              y down from the top; for a rotated frame the
///                                              size is the picture's, not the stored one
///                 offset      "{x,y}"          trimmed centre minus untrimmed centre, pixels,
///                                              y up (optional, default {0,0})
///                 rotated     true/false       stored turned 90 degrees clockwise (optional)
///                 sourceSize  "{w,h}"          untrimmed size, pixels (optional, default the
///                                              frame's size)
///     metadata  dict: textureFileName  the sheet's image, relative to the folder of the
///                                      property list (optional: default the list's own name
///                                      with the extension ".png")
///
/// A name already in the cache keeps its frame when another sheet lists it again. The cache
/// holds one reference to each frame; the director's purge drops the frames nobody else holds.
class EngineSpriteFrameCache {
  public:
    static EngineSpriteFrameCache* sharedSpriteFrameCache();

    /// Adds every frame of the sheet. The name goes through the file access's path conversion
    /// (type "asset") first. A sheet already added is not read again. False (after a log line)
    /// when the list or its texture cannot be read; then no frame is added.
    bool addSpriteFramesWithFile(const std::string& plist);
    /// The same with the sheet's image given (path through the texture cache).
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    /// The same with the texture given.
    bool addSpriteFramesWithFile(const std::string& plist, EngineTexture* texture);
    /// Adds the frames of a sheet dictionary already read; false when it has no "frames".
    bool addSpriteFramesWithDictionary(EngineDictionary* sheet, EngineTexture* texture);
    /// Adds or replaces one frame.
    void addSpriteFrame(EngineSpriteFrame* frame, const std::string& name);

    /// Null when there is no frame of that name.
    EngineSpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    /// Drops the frames whose only reference is the cache's; their sheets may be added again.
    void removeUnusedSpriteFrames();
    /// Drops every frame.
    void removeSpriteFrames();
    /// Drops the frames that the sheet added.
    void removeSpriteFramesFromFile(const std::string& plist);
    std::size_t count() const { return frames_.size(); }

  private:
    EngineSpriteFrameCache();
    std::string sheetPath(const std::string& plist) const;
    bool addFrames(EngineDictionary* sheet, EngineTexture* texture, const std::string& source,
                   std::vector<std::string>* added);
    /// Forgets the sheets that listed a frame no longer in the cache.
    void forgetIncompleteSheets();

    std::map<std::string, EngineSpriteFrame*> frames_;              // each retained
    std::map<std::string, std::vector<std::string>> loadedSheets_;  // full path -> frame names
};

}  // namespace engine
