/*
 * Maps sprite frame names to the sheets that hold them and makes sprites from that map. It is
 * filled either from an index that lists the frames of each sheet or from the sheets themselves. A
 * sprite request tries the engine's frame cache first and uses the map to load a sheet when the
 * frame is not there. Map values point at name objects owned by plistNameVec, so the two are
 * cleared together. The static prefix and extension are applied while an index is read, so they
 * must be set before loading.
 */
#include "movieclip/ZrTextureInfoLib.h"

#include "app/AppInformation.h"
#include "app/ZrFileUtils.h"
#include "engine/EngineArray.h"
#include "engine/EngineDictionary.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineSprite.h"
#include "engine/EngineSpriteFrameCache.h"
#include "engine/EngineString.h"
#include "movieclip/DS_Dictionary.h"
#include "movieclip/ZrListFile_private.h"

namespace velk {

namespace {
// The library that ZrTextureInfoLibInitFromPlist fills.
ZrTextureInfoLib* g_targetLibrary = nullptr;
}  // namespace

ZrTextureInfoLib* ZrTextureInfoLib::_instance = nullptr;
std::string ZrTextureInfoLib::textureFileUrlPreStr;
std::string ZrTextureInfoLib::textureFileExtensionStr;

// Created on first use. The destructor resets the pointer, so a call after the shared library is
// deleted builds a new, empty one.
ZrTextureInfoLib* ZrTextureInfoLib::instance() {
    if (_instance == nullptr) {
        _instance = new ZrTextureInfoLib();
    }
    return _instance;
}

// Both globals may still point here; resetting them keeps instance() and targetLibrary() from
// returning a deleted library.
ZrTextureInfoLib::~ZrTextureInfoLib() {
    clearInfo();
    if (_instance == this) {
        _instance = nullptr;
    }
    if (g_targetLibrary == this) {
        g_targetLibrary = nullptr;
    }
}

// The library owns the returned name, which lives until clearInfo. Names are not checked for
// duplicates, so reading a sheet twice stores two entries.
ZrConstString* ZrTextureInfoLib::addTextureListName(const std::string& name) {
    auto* atlas = new ZrConstString(name);
    plistNameVec.push_back(atlas);
    return atlas;
}

// Decides who wins when two sheets hold the same frame. If "a" is in sheet S1 and then in S2,
// replace leaves "a" on S2, and without it "a" stays on S1.
void ZrTextureInfoLib::mapFrame(const std::string& frameName, ZrConstString* atlas, bool replace) {
    if (replace) {
        frameNameToTextureListNameDict[frameName] = atlas;
    } else {
        frameNameToTextureListNameDict.emplace(frameName, atlas);
    }
}

bool ZrTextureInfoLib::acceptOneFileDsDict(const char* path) {
    DS_Dictionary dict;
    dict.loadRootSubDictFromFile(ZrFileUtils::getActualFullPathFromRelativePath(path));
    int count = dict.getNumKeys();
    for (int i = 0; i < count; ++i) {
        std::string key = dict.getKey(i);
        // An entry whose value is not a dictionary is skipped before its name is stored, whereas
        // acceptOneFileDict stores the name first.
        if (!dict.stepIntoSubDictWithKey(key.c_str())) {
            continue;
        }
        // With prefix "ui/" and extension ".plist", the key "menu" becomes "ui/menu.plist". The
        // result is stored, so changing either string later does not affect sheets already read.
        ZrConstString* atlas =
            addTextureListName(textureFileUrlPreStr + key + textureFileExtensionStr);
        for (const std::string& frame : dict.getStringArrayForKey("frames")) {
            mapFrame(frame, atlas, true);
        }
        // Returns to the root level, because the next getKey(i) reads from the current level.
        dict.stepOutOfSubDict();
    }
    return true;
}

bool ZrTextureInfoLib::acceptOneFileDictAutoChoseParse(const char* path) {
    return acceptOneFileDsDict(path);
}

bool ZrTextureInfoLib::acceptOneFileDict(const char* path) {
    return acceptOneFileDict(
        engine::EngineFileUtils::sharedFileUtils()->dictionaryWithContentsOfFile(
            ZrFileUtils::getActualFullPathFromRelativePath(path)));
}

bool ZrTextureInfoLib::acceptOneFileDict(engine::EngineDictionary* dict) {
    // A null dictionary adds nothing and still counts as success, so the result does not tell
    // whether the file was read.
    if (dict == nullptr) {
        return true;
    }
    for (const auto& entry : dict->textEntries()) {
        if (entry.second == nullptr) {
            continue;
        }
        // The name is stored before the frames are looked up, so a sheet with no usable "frames"
        // array is listed but has no frame mapped to it.
        ZrConstString* atlas =
            addTextureListName(textureFileUrlPreStr + entry.first + textureFileExtensionStr);
        auto* atlasDict = dynamic_cast<engine::EngineDictionary*>(entry.second);
        auto* frames = atlasDict != nullptr
                           ? dynamic_cast<engine::EngineArray*>(atlasDict->objectForKey("frames"))
                           : nullptr;
        if (frames == nullptr) {
            continue;
        }
        for (engine::EngineObject* item : *frames) {
            if (auto* frame = dynamic_cast<engine::EngineString*>(item)) {
                mapFrame(frame->getString(), atlas, true);
            }
        }
    }
    return true;
}

bool ZrTextureInfoLib::haveFrame(const char* frameName) const {
    return frameName != nullptr && frameNameToTextureListNameDict.count(frameName) != 0;
}

// On false, out is left untouched. It may be null when the caller only wants to know whether the
// frame is mapped.
bool ZrTextureInfoLib::getTextureListNameByFrameName(const char* frameName,
                                                     std::string* out) const {
    if (frameName == nullptr) {
        return false;
    }
    auto found = frameNameToTextureListNameDict.find(frameName);
    if (found == frameNameToTextureListNameDict.end()) {
        return false;
    }
    if (out != nullptr) {
        *out = found->second->getString();
    }
    return true;
}

void ZrTextureInfoLib::clearInfo() {
    // The map goes first because its values point at the names deleted next. Pointers obtained
    // earlier from addTextureListName are invalid afterwards.
    frameNameToTextureListNameDict.clear();
    for (ZrConstString* atlas : plistNameVec) {
        delete atlas;
    }
    plistNameVec.clear();
}

engine::EngineSprite* ZrTextureInfoLib::spriteByFrameName(const char* frameName) const {
    if (frameName == nullptr) {
        return nullptr;
    }
    engine::EngineSpriteFrameCache* cache =
        engine::EngineSpriteFrameCache::sharedSpriteFrameCache();
    // A frame already in the cache needs no entry in the map, so sheets loaded elsewhere work too.
    if (engine::EngineSpriteFrame* frame = cache->spriteFrameByName(frameName)) {
        return engine::EngineSprite::createWithSpriteFrame(frame);
    }
    std::string atlas;
    if (!getTextureListNameByFrameName(frameName, &atlas)) {
        return nullptr;
    }
    std::string sheet = AppInformation::getInstance()->getRealFileName(atlas, "asset");
    // Loading the sheet is not enough: the map may name a sheet that does not contain the frame,
    // so the cache is asked again before a sprite is made.
    if (!cache->addSpriteFramesWithFile(sheet) || cache->spriteFrameByName(frameName) == nullptr) {
        return nullptr;  // the cache logged why; the index is left as it is
    }
    return engine::EngineSprite::createWithSpriteFrameName(frameName);
}

// --- Straight from sprite sheets --------------------------------------------------------------

ZrTextureInfoLib* ZrTextureInfoLibInitFromPlist::targetLibrary() {
    return g_targetLibrary != nullptr ? g_targetLibrary : ZrTextureInfoLib::instance();
}

// The target stays set after the call, so later calls without a library fill the same one. Passing
// null switches back to the shared instance.
bool ZrTextureInfoLibInitFromPlist::acceptOneFileDict(const char* sheetName,
                                                      ZrTextureInfoLib* library) {
    g_targetLibrary = library;
    return acceptOneFileDict(sheetName);
}

bool ZrTextureInfoLibInitFromPlist::acceptOneFileDict(const char* sheetName) {
    if (sheetName == nullptr || sheetName[0] == '\0') {
        return false;
    }
    engine::EngineDictionary* sheet =
        engine::EngineFileUtils::sharedFileUtils()->dictionaryWithContentsOfFile(
            ZrFileUtils::getActualFullPathFromRelativePath(sheetName));
    return acceptOneFileDict(sheet, sheetName);
}

// The sheet name is stored as given, without the prefix and extension the index readers add. A
// null sheet, or one without a "frames" dictionary, still has its name stored and returns true.
bool ZrTextureInfoLibInitFromPlist::acceptOneFileDict(engine::EngineDictionary* sheet,
                                                      const char* sheetName) {
    ZrTextureInfoLib* library = targetLibrary();
    ZrConstString* name = library->addTextureListName(sheetName != nullptr ? sheetName : "");
    engine::EngineDictionary* frames =
        sheet != nullptr ? sheet->dictionaryForKey("frames") : nullptr;
    if (frames != nullptr) {
        for (const auto& entry : frames->textEntries()) {
            // Frames already mapped keep their sheet, so here the first sheet read wins, the
            // opposite of the index readers.
            library->mapFrame(entry.first, name, false);
        }
    }
    return true;
}

bool ZrTextureInfoLibInitFromPlist::initInfoLibByPlistListFile(const char* listFile,
                                                               ZrTextureInfoLib* library) {
    // Each line is read as a sheet name, and its result is dropped: an empty name is refused
    // without stopping the rest. Every line also sets the target library again, so it remains the
    // target after the list ends.
    forEachListFileLine(
        ZrFileUtils::getActualFullPathFromRelativePath(listFile),
        [library](const std::string& line) { acceptOneFileDict(line.c_str(), library); });
    return true;
}

std::string ZrTextureInfoLibInitFromPlist::valueForKey(const char* key,
                                                       engine::EngineDictionary* dict) {
    // A null key or dictionary gives "", the same result as an empty value, so callers cannot tell
    // the two apart.
    if (key == nullptr || dict == nullptr) {
        return "";
    }
    return dict->valueForKey(key);
}

}  // namespace velk
