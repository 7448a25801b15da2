#pragma once

#include <map>
#include <string>

namespace engine {

class EngineImage;
class EngineTexture;

/// Textures loaded from image files, one per file, by full path.
///
/// The cache holds one reference to each texture. Textures nobody else holds are dropped by
/// removeUnusedTextures, which the director's purge of cached data calls.
class EngineTextureCache {
  public:
    static EngineTextureCache* sharedTextureCache();

    /// The texture of a PNG file (path through EngineFileUtils; relative paths are relative to
    /// the package root), loaded on first use. Null after a log line when the file is missing or
    /// cannot be decoded or uploaded. Not autoreleased: the cache holds it.
    EngineTexture* addImage(const std::string& path);
    /// A texture for an image already in memory, cached under the key; null for a null image.
    /// Textures added this way are re-created from a copy of their pixels after a context loss.
    EngineTexture* addImage(EngineImage* image, const std::string& key);
    /// The cached texture for the path or key; null when none.
    EngineTexture* textureForKey(const std::string& key) const;
    void removeTexture(EngineTexture* texture);
    void removeTextureForKey(const std::string& key);
    /// Drops every texture whose only reference is the cache's.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t count() const { return textures_.size(); }

    /// Re-creates every texture of the engine after a loss of the GL context (the cached ones
    /// and all others that registered with the texture reloader); returns how many failed.
    int reloadAllTextures();

  private:
    EngineTextureCache();
    std::string keyFor(const std::string& path) const;

    std::map<std::string, EngineTexture*> textures_;  // each retained
};

}  // namespace engine
