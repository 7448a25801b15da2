/*
 * Loads an image file once and then shares its texture by name. A path is resolved to its full
 * path, which is the map key, so spellings that resolve to the same file share one entry; images
 * from memory sit in the same map under the caller's key as given. The map owns one reference per
 * entry and each removal gives it back, so a caller that keeps a texture across a purge must
 * retain it. Restoring textures after a context loss is left to the texture reloader.
 */
#include "engine/EngineTextureCache.h"

#include "engine/EngineDirector.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineImage.h"
#include "engine/EngineLog.h"
#include "engine/EngineTexture.h"
#include "engine/EngineTextureReloader.h"

namespace engine {

EngineTextureCache* EngineTextureCache::sharedTextureCache() {
    static auto* cache = new EngineTextureCache();
    return cache;
}

EngineTextureCache::EngineTextureCache() {
    // Added once, on first use of the cache; the cache object is never deleted, so the handler
    // stays valid.
    EngineDirector::sharedDirector()->addPurgeHandler(
        [] { sharedTextureCache()->removeUnusedTextures(); });
}

std::string EngineTextureCache::keyFor(const std::string& path) const {
    return EngineFileUtils::sharedFileUtils()->fullPathFromRelativePath(path);
}

EngineTexture* EngineTextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        engineLog("EngineTextureCache: (empty path): no image to load");
        return nullptr;
    }
    std::string key = keyFor(path);
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        return it->second;
    }
    auto* image = new EngineImage();
    bool decoded = image->initWithImageFile(key);
    auto* texture = new EngineTexture();
    bool made = decoded && texture->initWithImage(image);
    image->release();
    if (!made) {
        engineLog("EngineTextureCache: %s: cannot make a texture of the image", key.c_str());
        texture->release();
        return nullptr;
    }
    // The file is the cheaper recipe: no copy of the pixels stays in memory.
    EngineTextureReloader::sharedReloader()->registerFileTexture(texture, key);
    // Only a finished texture is stored, so a failed load is tried again on the next call. The map
    // takes over the reference that came from new.
    textures_[key] = texture;
    return texture;
}

EngineTexture* EngineTextureCache::addImage(EngineImage* image, const std::string& key) {
    if (image == nullptr || key.empty()) {
        engineLog("EngineTextureCache: %s: no image to make a texture of",
                  key.empty() ? "(empty key)" : key.c_str());
        return nullptr;
    }
    auto it = textures_.find(key);
    // An existing entry wins: the image passed in is ignored, even if it differs from the one
    // first stored.
    if (it != textures_.end()) {
        return it->second;
    }
    auto* texture = new EngineTexture();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    textures_[key] = texture;
    return texture;
}

EngineTexture* EngineTextureCache::textureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        // Keys of in-memory images are stored as given, those of files as full paths, so both
        // forms are tried.
        it = textures_.find(keyFor(key));
    }
    return it != textures_.end() ? it->second : nullptr;
}

void EngineTextureCache::removeTexture(EngineTexture* texture) {
    if (texture == nullptr) {
        return;
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second == texture) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void EngineTextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        it = textures_.find(keyFor(key));
    }
    if (it != textures_.end()) {
        EngineTexture* texture = it->second;
        // Out of the map first, as the release may destroy the texture.
        textures_.erase(it);
        texture->release();
    }
}

void EngineTextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->isSingleReference()) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void EngineTextureCache::removeAllTextures() {
    std::map<std::string, EngineTexture*> textures;
    // The member map is already empty when the first release runs, so no entry can point to a
    // destroyed texture.
    textures.swap(textures_);
    for (auto& entry : textures) {
        entry.second->release();
    }
}

int EngineTextureCache::reloadAllTextures() {
    return EngineTextureReloader::sharedReloader()->reloadAllTextures();
}

}  // namespace engine
