/*
 * Turns sprite-sheet property lists into retained frames that can be looked up by name. The adding
 * calls resolve a path, read the dictionary, obtain a texture and hand both to addFrames, which
 * does the parsing and fills frames_. The overload that takes just the list's name also records
 * the sheet in loadedSheets_, which lets it skip a second read and lets removeSpriteFramesFromFile
 * know what to drop. Whenever single frames leave the cache, forgetIncompleteSheets runs, so that
 * a recorded sheet still has its listed frames in frames_.
 */
#include "engine/EngineSpriteFrameCache.h"

#include <iterator>

#include "engine/EngineDictionary.h"
#include "engine/EngineDirector.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineLog.h"
#include "engine/EngineSpriteFrame.h"
#include "engine/EngineString.h"
#include "engine/EngineTexture.h"
#include "engine/EngineTextureCache.h"

namespace engine {

namespace {

// Keeps the trailing slash, so that a file name can be appended directly: "ui/hero.plist" gives
// "ui/". A path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder name, not to an extension: "v1.2/hero"
    // becomes "v1.2/hero.png", while "ui/hero.plist" becomes "ui/hero.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return path + ".png";
    }
    return path.substr(0, dot) + ".png";
}

}  // namespace

EngineSpriteFrameCache* EngineSpriteFrameCache::sharedSpriteFrameCache() {
    static auto* cache = new EngineSpriteFrameCache();
    return cache;
}

EngineSpriteFrameCache::EngineSpriteFrameCache() {
    // Frames hold their textures: drop them first, so that the textures become unused as well.
    EngineDirector::sharedDirector()->addPurgeHandler([] {
        sharedSpriteFrameCache()->removeUnusedSpriteFrames();
        EngineTextureCache::sharedTextureCache()->removeUnusedTextures();
    });
}

// The result is the key of loadedSheets_. Adding and removing must both go through here, or a
// sheet added under one spelling would not be found again.
std::string EngineSpriteFrameCache::sheetPath(const std::string& plist) const {
    EngineFileUtils* files = EngineFileUtils::sharedFileUtils();
    return files->fullPathFromRelativePath(files->convertPath(plist, "asset"));
}

bool EngineSpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    std::string path = sheetPath(plist);
    // A recorded sheet still has its frames, because forgetIncompleteSheets drops the record as
    // soon as one of them is removed. Returning early is therefore as good as reading the list
    // again.
    if (loadedSheets_.count(path) != 0) {
        return true;
    }
    EngineDictionary* sheet =
        EngineFileUtils::sharedFileUtils()->dictionaryWithContentsOfFile(path);
    if (sheet == nullptr) {
        engineLog("EngineSpriteFrameCache: %s: cannot read the sprite sheet", path.c_str());
        return false;
    }
    std::string textureName;
    if (EngineDictionary* metadata = sheet->dictionaryForKey("metadata")) {
        textureName = metadata->valueForKey("textureFileName");
    }
    std::string texturePath;
    if (textureName.empty()) {
        texturePath = withPngExtension(path);
    } else {
        // An absolute texture name is used as it stands; any other is taken relative to the
        // sheet's own folder.
        texturePath = textureName[0] == '/' ? textureName : folderOf(path) + textureName;
    }
    // The texture is fetched before the first frame is made, so a failure here leaves frames_
    // unchanged.
    EngineTexture* texture = EngineTextureCache::sharedTextureCache()->addImage(texturePath);
    if (texture == nullptr) {
        engineLog("EngineSpriteFrameCache: %s: cannot load the sheet's texture %s", path.c_str(),
                  texturePath.c_str());
        return false;
    }
    std::vector<std::string> added;
    if (!addFrames(sheet, texture, path, &added)) {
        return false;
    }
    // Recorded after addFrames has succeeded, so a sheet that failed is read again on the next
    // call.
    loadedSheets_[path] = std::move(added);
    return true;
}

bool EngineSpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                                     const std::string& textureFile) {
    EngineTexture* texture = EngineTextureCache::sharedTextureCache()->addImage(textureFile);
    if (texture == nullptr) {
        engineLog("EngineSpriteFrameCache: %s: cannot load the texture %s", plist.c_str(),
                  textureFile.c_str());
        return false;
    }
    return addSpriteFramesWithFile(plist, texture);
}

// Does not consult or fill loadedSheets_: the list is read on every call, and
// removeSpriteFramesFromFile does not know of a sheet that was added just this way.
bool EngineSpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                                     EngineTexture* texture) {
    std::string path = sheetPath(plist);
    if (texture == nullptr) {
        engineLog("EngineSpriteFrameCache: %s: no texture given", path.c_str());
        return false;
    }
    EngineDictionary* sheet =
        EngineFileUtils::sharedFileUtils()->dictionaryWithContentsOfFile(path);
    if (sheet == nullptr) {
        engineLog("EngineSpriteFrameCache: %s: cannot read the sprite sheet", path.c_str());
        return false;
    }
    return addFrames(sheet, texture, path, nullptr);
}

bool EngineSpriteFrameCache::addSpriteFramesWithDictionary(EngineDictionary* sheet,
                                                           EngineTexture* texture) {
    if (sheet == nullptr || texture == nullptr) {
        return false;
    }
    return addFrames(sheet, texture, "(dictionary)", nullptr);
}

bool EngineSpriteFrameCache::addFrames(EngineDictionary* sheet, EngineTexture* texture,
                                       const std::string& source, std::vector<std::string>* added) {
    EngineDictionary* frames = sheet->dictionaryForKey("frames");
    if (frames == nullptr) {
        engineLog("EngineSpriteFrameCache: %s: no \"frames\" dictionary", source.c_str());
        return false;
    }
    for (const auto& entry : frames->textEntries()) {
        const std::string& name = entry.first;
        // The cast gives null for an entry that is not a dictionary, and the condition below tests
        // that before it uses info. One malformed frame is skipped without giving up the rest of
        // the sheet.
        auto* info = dynamic_cast<EngineDictionary*>(entry.second);
        EngineRect rect;
        if (info == nullptr || !EngineRect::fromString(info->valueForKey("frame"), rect) ||
            rect.size.width <= 0 || rect.size.height <= 0) {
            engineLog("EngineSpriteFrameCache: %s: frame %s: no valid \"frame\" rectangle; skipped",
                      source.c_str(), name.c_str());
            continue;
        }
        // The name is recorded before the duplicate check, so a name that another sheet supplied
        // counts as this sheet's as well. When that frame goes, both sheets are forgotten and can
        // be read again.
        if (added != nullptr) {
            added->push_back(name);
        }
        // The first frame under a name wins. Replacing it is left to addSpriteFrame.
        if (frames_.count(name) != 0) {
            continue;
        }
        EnginePoint offset;
        const std::string& offsetText = info->valueForKey("offset");
        if (!offsetText.empty() && !EnginePoint::fromString(offsetText, offset)) {
            engineLog("EngineSpriteFrameCache: %s: frame %s: bad offset %s; {0,0} used",
                      source.c_str(), name.c_str(), offsetText.c_str());
        }
        // The frame's own size stands in when the sheet gives no sourceSize, which amounts to an
        // untrimmed picture.
        EngineSize sourceSize = rect.size;
        const std::string& sizeText = info->valueForKey("sourceSize");
        if (!sizeText.empty() && !EngineSize::fromString(sizeText, sourceSize)) {
            engineLog(
                "EngineSpriteFrameCache: %s: frame %s: bad sourceSize %s; the frame's size used",
                source.c_str(), name.c_str(), sizeText.c_str());
            sourceSize = rect.size;
        }
        EngineString* rotatedText = info->stringForKey("rotated");
        bool rotated = rotatedText != nullptr && rotatedText->boolValue();
        EngineSpriteFrame* frame =
            EngineSpriteFrame::createWithPixels(texture, rect, rotated, offset, sourceSize);
        if (frame != nullptr) {
            // This is the cache's own reference; each path that takes the frame out of frames_
            // releases it once.
            frame->retain();
            frames_[name] = frame;
        }
    }
    return true;
}

void EngineSpriteFrameCache::addSpriteFrame(EngineSpriteFrame* frame, const std::string& name) {
    if (frame == nullptr) {
        return;
    }
    // Retained before the old frame is released. If the same frame is added again under its name
    // and the cache holds the last reference, the opposite order would destroy it before it is
    // stored.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second->release();
        it->second = frame;
    } else {
        frames_[name] = frame;
    }
}

// The caller gets no reference of its own. A frame kept beyond the immediate use must be retained,
// or removeUnusedSpriteFrames may release it.
EngineSpriteFrame* EngineSpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it != frames_.end() ? it->second : nullptr;
}

void EngineSpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        return;
    }
    EngineSpriteFrame* frame = it->second;
    frames_.erase(it);
    frame->release();
    forgetIncompleteSheets();
}

void EngineSpriteFrameCache::removeUnusedSpriteFrames() {
    bool removed = false;
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A single reference must be the cache's own, so this release destroys the frame. The
        // iterator then continues from what erase returns, as the erased one is no longer valid.
        if (it->second->isSingleReference()) {
            it->second->release();
            it = frames_.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    // One check after the loop is enough, and it is skipped when nothing was dropped, since it
    // walks through the names of the recorded sheets.
    if (removed) {
        forgetIncompleteSheets();
    }
}

void EngineSpriteFrameCache::removeSpriteFrames() {
    std::map<std::string, EngineSpriteFrame*> frames;
    // The frames move to a local map first, so that anything run by their release finds the cache
    // already empty.
    frames.swap(frames_);
    loadedSheets_.clear();
    for (auto& entry : frames) {
        entry.second->release();
    }
}

void EngineSpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto sheet = loadedSheets_.find(sheetPath(plist));
    if (sheet == loadedSheets_.end()) {
        return;
    }
    // The names are copied and the record erased before the loop, because removeSpriteFrameByName
    // calls forgetIncompleteSheets. That would erase this very record after the first frame and
    // leave the loop reading a destroyed list.
    std::vector<std::string> names = sheet->second;
    loadedSheets_.erase(sheet);
    for (const std::string& name : names) {
        removeSpriteFrameByName(name);
    }
}

// A sheet that lists "a" and "b" is forgotten once "b" is gone. Adding it again then reads the
// file, keeps the cached "a" and creates "b" anew.
void EngineSpriteFrameCache::forgetIncompleteSheets() {
    for (auto it = loadedSheets_.begin(); it != loadedSheets_.end();) {
        bool complete = true;
        for (const std::string& name : it->second) {
            if (frames_.count(name) == 0) {
                complete = false;
                break;
            }
        }
        it = complete ? std::next(it) : loadedSheets_.erase(it);
    }
}

}  // namespace engine
