#pragma once

#include <map>
#include <string>

namespace velk {

class ZrMovieClipSymbolFileInfo;
class ZrMovieClipSymbolInfo;
class ZrResFileNameStr;
class ZrStringIntDict;

/// The registry of symbol descriptions by id, loading symbol-library files lazily, one file
/// at a time, the first time one of their symbols is asked for.
///
/// Library-name ids and symbol ids are one number space: a symbol's id is the id of its name
/// in the library-name table (base 360000). Instance names have their own table (370000).
class ZrMovieClipInfoLib {
  public:
    /// The shared registry, with both tables.
    static ZrMovieClipInfoLib* instance();

    /// No tables: such a registry finds and loads nothing.
    ZrMovieClipInfoLib();
    /// true creates the two tables.
    explicit ZrMovieClipInfoLib(bool createTables);
    /// Both tables are retained.
    ZrMovieClipInfoLib(ZrStringIntDict* libNames, ZrStringIntDict* instanceNames);
    ~ZrMovieClipInfoLib();
    ZrMovieClipInfoLib(const ZrMovieClipInfoLib&) = delete;
    ZrMovieClipInfoLib& operator=(const ZrMovieClipInfoLib&) = delete;

    ZrStringIntDict* getLibNameStringToInt() const { return libNameStringToInt; }
    ZrStringIntDict* getInstanceNameStringToInt() const { return instanceNameStringToInt; }
    /// Which file holds which symbol; created on first call over the library-name table.
    ZrMovieClipSymbolFileInfo* getSymbolFileInfo();

    /// Whether the description is loaded; loads nothing.
    bool isSymbolInfoExist(int id) const;
    /// False for a name not in the library-name table (which is not extended).
    bool isSymbolInfoExist(const char* name) const;
    /// The description, loading its file when needed; null when it cannot be found.
    ZrMovieClipSymbolInfo* getOneSymbolInfo(int id);
    ZrMovieClipSymbolInfo* getOneSymbolInfo(const char* name);
    /// Loads the file of the symbol when needed; true when its description is then there.
    bool checkAndLoadOneSymbol(int id);
    bool checkAndLoadOneSymbol(const char* name);
    /// Reads the file unless it is marked loaded.
    bool loadOneAnimXmlFile(ZrResFileNameStr* file);
    /// Releases every description. Tables, the index and the files' loaded marks stay.
    void clearInfo();
    /// How many times clearInfo ran: holders of descriptions compare it to know theirs are gone.
    unsigned int getClearCount() const { return clearCount; }

    // --- What the loader needs ----------------------------------------------------------------
    /// The id of a library name, interned when new (-1 without a table).
    int internLibName(const std::string& name);
    /// The id of an instance name, interned when new (-1 without a table).
    int internInstanceName(const std::string& name);
    /// Takes the description; false (and the description released) when the id has one.
    bool addSymbolInfo(int id, ZrMovieClipSymbolInfo* info);
    size_t getSymbolCount() const { return symbols.size(); }

    /// Put before and after each file key of the symbol index to form its file name.
    static std::string animFileUrlPreStr;
    static std::string animFileExtensionStr;
    /// The point-to-pixel rate of the file being read; 0 between files.
    static float processingPointPixRate;

  private:
    bool nameToId(const char* name, int& id) const;

    ZrStringIntDict* libNameStringToInt = nullptr;
    ZrStringIntDict* instanceNameStringToInt = nullptr;
    std::map<int, ZrMovieClipSymbolInfo*> symbols;
    ZrMovieClipSymbolFileInfo* symbolFileInfo = nullptr;
    unsigned int clearCount = 0;
};

}  // namespace velk
