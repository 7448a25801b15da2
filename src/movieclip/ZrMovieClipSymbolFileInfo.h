#pragma once

#include <map>
#include <string>
#include <vector>

namespace velk {

class ZrResFileNameStr;
class ZrStringIntDict;

/// The symbol index: which symbol-library file defines which symbol. Reading it interns
/// every listed name, which fixes the symbols' ids before any of their files is read.
class ZrMovieClipSymbolFileInfo {
  public:
    /// The registry's library-name table, retained.
    explicit ZrMovieClipSymbolFileInfo(ZrStringIntDict* libNames);
    ~ZrMovieClipSymbolFileInfo();
    ZrMovieClipSymbolFileInfo(const ZrMovieClipSymbolFileInfo&) = delete;
    ZrMovieClipSymbolFileInfo& operator=(const ZrMovieClipSymbolFileInfo&) = delete;

    /// Adds an index file's entries (read with DS_Dictionary); a symbol listed again
    /// belongs to the entry read last.
    bool acceptOneFileDictAutoChoseParse(const char* path);
    bool acceptOneFileDsDict(const char* path);
    /// The same format through the engine's property-list reader (entries in key order).
    bool acceptOneFileDict(const char* path);

    /// Null when the index does not list the symbol.
    ZrResFileNameStr* getFileNameFromSymbol(int id) const;
    /// Forgets the index, releasing each file object once.
    void clearInfo();

  private:
    ZrResFileNameStr* addFile(const std::string& key);
    void mapSymbol(const std::string& name, ZrResFileNameStr* file);

    std::map<int, ZrResFileNameStr*> symbolToFile;
    /// One reference to each file object, however many symbols map to it (or none).
    std::vector<ZrResFileNameStr*> files;
    ZrStringIntDict* libNameStringToInt;
};

}  // namespace velk
