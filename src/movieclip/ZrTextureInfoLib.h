#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {
class EngineDictionary;
class EngineSprite;
}  // namespace engine

namespace velk {

/// One immutable text, shared by every frame of one atlas.
class ZrConstString {
  public:
    explicit ZrConstString(std::string text) : text_(std::move(text)) {}
    const std::string& getString() const { return text_; }
    const char* getCString() const { return text_.c_str(); }

  private:
    const std::string text_;
};

/// The process-wide index of which atlas (sprite sheet) holds which frame. It loads nothing
/// itself: a frame's atlas is handed to the engine's sprite-frame cache the first time the
/// frame is asked for.
class ZrTextureInfoLib {
  public:
    /// The shared library, created empty on first call and never destroyed.
    static ZrTextureInfoLib* instance();

    ZrTextureInfoLib() = default;
    ~ZrTextureInfoLib();
    ZrTextureInfoLib(const ZrTextureInfoLib&) = delete;
    ZrTextureInfoLib& operator=(const ZrTextureInfoLib&) = delete;

    /// Registers the atlases of an atlas-index file: for each root key K holding a
    /// dictionary, the atlas prefix + K + extension with the frames listed under "frames".
    /// A frame listed again maps to the atlas registered last. Always true.
    bool acceptOneFileDsDict(const char* path);
    /// The loaders' entry point; the same as acceptOneFileDsDict.
    bool acceptOneFileDictAutoChoseParse(const char* path);
    /// The same format through the engine's property-list reader.
    bool acceptOneFileDict(const char* path);
    /// Registers an already-read index, in the dictionary's key order. Always true.
    bool acceptOneFileDict(engine::EngineDictionary* dict);

    bool haveFrame(const char* frameName) const;
    /// Stores the frame's atlas name in *out and returns true; false (out untouched) when
    /// the frame is not in the index.
    bool getTextureListNameByFrameName(const char* frameName, std::string* out) const;
    /// Empties the index; the prefix and extension keep their values.
    void clearInfo();
    /// A sprite of the frame, autoreleased. A frame the engine's sprite-frame cache already
    /// holds is used as it is; otherwise the frame's atlas (resolved as an asset) is added to
    /// that cache first, so each atlas is loaded at the first request of one of its frames.
    /// Null when neither the cache nor the index knows the frame, or the atlas fails to load.
    engine::EngineSprite* spriteByFrameName(const char* frameName) const;

    /// Appends an atlas name (owned by the library) and returns it.
    ZrConstString* addTextureListName(const std::string& name);
    /// Maps a frame to an atlas name of this library: replacing an earlier mapping, or
    /// only when the frame is new.
    void mapFrame(const std::string& frameName, ZrConstString* atlas, bool replace);

    /// Atlas names in registration order (owned).
    std::vector<ZrConstString*> plistNameVec;
    /// Frame name to its atlas name, an entry of plistNameVec.
    std::map<std::string, ZrConstString*> frameNameToTextureListNameDict;

    static ZrTextureInfoLib* _instance;
    /// Put before and after each atlas key to form the atlas name.
    static std::string textureFileUrlPreStr;
    static std::string textureFileExtensionStr;
};

/// Fills a texture info library straight from the engine's sprite-sheet property lists. Unlike
/// the atlas-index files, a frame that is already registered keeps its first sheet.
class ZrTextureInfoLibInitFromPlist {
  public:
    /// Makes the library the target of the calls that follow, then registers the sheet.
    static bool acceptOneFileDict(const char* sheetName, ZrTextureInfoLib* library);
    /// Reads the sheet (resolved as an asset) into the target; false for an empty name.
    static bool acceptOneFileDict(const char* sheetName);
    /// Registers a sheet already read: its name unchanged, then every frame of its "frames"
    /// dictionary not yet known. Always true.
    static bool acceptOneFileDict(engine::EngineDictionary* sheet, const char* sheetName);
    /// Registers every sheet named in a list file, one per line. Always true.
    static bool initInfoLibByPlistListFile(const char* listFile, ZrTextureInfoLib* library);
    /// The text stored under key, or "" for a null dictionary or an absent key.
    static std::string valueForKey(const char* key, engine::EngineDictionary* dict);
    /// The library the calls fill (the shared one until another is named).
    static ZrTextureInfoLib* targetLibrary();
};

}  // namespace velk
