#pragma once

#include <string>

namespace engine {
class EngineDictionary;
}

class DS_Dictionary;

namespace velk {

class ZrMovieClipElementInfo;
class ZrMovieClipInfoLib;
class ZrMovieClipKeyFrameInfo;
class ZrMovieClipLayerInfo;
class ZrMovieClipNumberTextElementInfo;
class ZrMovieClipSymbolInfo;
class ZrResFileNameStr;

/// Reads symbol-library files into descriptions and registers each symbol in a registry
/// under the id of its name. The first description loaded for a symbol stays.
///
/// One file is read at a time: the shared loader and the registry's point-to-pixel rate are
/// process-wide.
class ZrMovieclipInitFromXml {
  public:
    explicit ZrMovieclipInitFromXml(ZrMovieClipInfoLib* library = nullptr) : infoLib(library) {}
    ~ZrMovieclipInitFromXml();
    ZrMovieclipInitFromXml(const ZrMovieclipInitFromXml&) = delete;
    ZrMovieclipInitFromXml& operator=(const ZrMovieclipInitFromXml&) = delete;

    /// The loader the program uses.
    static ZrMovieclipInitFromXml* sharedLoader();
    /// False for an empty name; otherwise reads the file into the library.
    static bool acceptOneFileDictAutoChoseParser(const char* fileName, ZrMovieClipInfoLib* library);
    /// Reads the file unless it is marked loaded, and marks it.
    static bool acceptOneFileDictAutoChoseParser(ZrResFileNameStr* file,
                                                 ZrMovieClipInfoLib* library);
    /// Reads every file named in a list file, one name per line.
    static bool initInfoLibByListFile(const char* listFile, ZrMovieClipInfoLib* library);

    void setInfoLib(ZrMovieClipInfoLib* library) { infoLib = library; }
    ZrMovieClipInfoLib* getInfoLib() const { return infoLib; }

    /// Reads one file into the library (always true: a file that cannot be read registers
    /// nothing).
    bool acceptOneFileDsDict(const char* fileName);
    // The steps of a file, each on the current dictionary of the open file.
    bool processOneSymbol(ZrMovieClipSymbolInfo* symbol);
    bool processOneLayer(ZrMovieClipLayerInfo* layer);
    bool processOneKeyFrame(ZrMovieClipKeyFrameInfo* keyFrame);
    bool processOneElement(ZrMovieClipElementInfo* element, int type);
    bool processOneKeyFrameForNumText(ZrMovieClipNumberTextElementInfo* element);

    /// The same format through the engine's property-list reader: every leaf is text, symbol
    /// sizes keep their fraction, an empty "motionEndFrameIndex" counts as absent, and
    /// symbols come in the dictionary's key order.
    bool acceptOneFileDict(const char* fileName);
    bool acceptOneFileDict(engine::EngineDictionary* root);
    /// The text under key, or "".
    static std::string valueForKey(const char* key, engine::EngineDictionary* dict);

  private:
    ZrMovieClipInfoLib* infoLib;
    /// The file being read; null between files.
    DS_Dictionary* dsDict = nullptr;
};

}  // namespace velk
