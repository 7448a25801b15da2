/*
 * Resolves a symbol name or id to its description, parsing the library file that defines it on
 * first demand. A name becomes an id through the library-name table, the id picks a file object
 * from the symbol index, and the loader parses that file and hands descriptions back through
 * addSymbolInfo. Lookups by name leave the table as it is, while the loader's intern calls extend
 * it. The index has to be filled through getSymbolFileInfo before a symbol can be loaded on
 * demand.
 */
#include "movieclip/ZrMovieClipInfoLib.h"

#include "movieclip/ZrMovieClipSymbolFileInfo.h"
#include "movieclip/ZrMovieClipSymbolInfo.h"
#include "movieclip/ZrMovieclipInitFromXml.h"
#include "movieclip/ZrResFileNameStr.h"
#include "movieclip/ZrStringIntDict.h"

namespace velk {

std::string ZrMovieClipInfoLib::animFileUrlPreStr;
std::string ZrMovieClipInfoLib::animFileExtensionStr;
float ZrMovieClipInfoLib::processingPointPixRate = 0;

ZrMovieClipInfoLib* ZrMovieClipInfoLib::instance() {
    static ZrMovieClipInfoLib* shared = new ZrMovieClipInfoLib(true);
    return shared;
}

ZrMovieClipInfoLib::ZrMovieClipInfoLib() = default;

ZrMovieClipInfoLib::ZrMovieClipInfoLib(bool createTables) {
    if (createTables) {
        libNameStringToInt = new ZrStringIntDict(360000);
        instanceNameStringToInt = new ZrStringIntDict(370000);
    }
}

ZrMovieClipInfoLib::ZrMovieClipInfoLib(ZrStringIntDict* libNames, ZrStringIntDict* instanceNames)
    : libNameStringToInt(libNames), instanceNameStringToInt(instanceNames) {
    if (libNameStringToInt != nullptr) {
        libNameStringToInt->retain();
    }
    if (instanceNameStringToInt != nullptr) {
        instanceNameStringToInt->retain();
    }
}

// The tables are released rather than deleted, because another registry or a symbol index may
// still hold a reference to them.
ZrMovieClipInfoLib::~ZrMovieClipInfoLib() {
    clearInfo();
    delete symbolFileInfo;
    if (libNameStringToInt != nullptr) {
        libNameStringToInt->release();
    }
    if (instanceNameStringToInt != nullptr) {
        instanceNameStringToInt->release();
    }
}

// The index interns into this registry's own table, so the ids it maps to files are the same ids
// that key the symbols map.
ZrMovieClipSymbolFileInfo* ZrMovieClipInfoLib::getSymbolFileInfo() {
    if (symbolFileInfo == nullptr) {
        symbolFileInfo = new ZrMovieClipSymbolFileInfo(libNameStringToInt);
    }
    return symbolFileInfo;
}

bool ZrMovieClipInfoLib::nameToId(const char* name, int& id) const {
    return name != nullptr && libNameStringToInt != nullptr && libNameStringToInt->getInt(name, id);
}

bool ZrMovieClipInfoLib::isSymbolInfoExist(int id) const {
    return symbols.count(id) != 0;
}

bool ZrMovieClipInfoLib::isSymbolInfoExist(const char* name) const {
    int id = 0;
    return nameToId(name, id) && isSymbolInfoExist(id);
}

ZrMovieClipSymbolInfo* ZrMovieClipInfoLib::getOneSymbolInfo(int id) {
    if (!checkAndLoadOneSymbol(id)) {
        return nullptr;
    }
    // The check above proved the id present, so operator[] cannot insert a null entry here.
    return symbols[id];
}

ZrMovieClipSymbolInfo* ZrMovieClipInfoLib::getOneSymbolInfo(const char* name) {
    int id = 0;
    return nameToId(name, id) ? getOneSymbolInfo(id) : nullptr;
}

bool ZrMovieClipInfoLib::checkAndLoadOneSymbol(int id) {
    if (isSymbolInfoExist(id)) {
        return true;
    }
    if (symbolFileInfo == nullptr) {
        return false;
    }
    ZrResFileNameStr* file = symbolFileInfo->getFileNameFromSymbol(id);
    if (file == nullptr) {
        return false;
    }
    loadOneAnimXmlFile(file);
    // The map is asked again because the load's result does not answer the question: a file
    // already marked loaded gives true without being read, and a file read just now need not
    // define this id.
    return isSymbolInfoExist(id);
}

bool ZrMovieClipInfoLib::checkAndLoadOneSymbol(const char* name) {
    int id = 0;
    return nameToId(name, id) && checkAndLoadOneSymbol(id);
}

bool ZrMovieClipInfoLib::loadOneAnimXmlFile(ZrResFileNameStr* file) {
    return ZrMovieclipInitFromXml::acceptOneFileDictAutoChoseParser(file, this);
}

void ZrMovieClipInfoLib::clearInfo() {
    // The count moves and the map is emptied before the first release, so code reached from a
    // description's destructor finds neither the old count nor a pointer to something already
    // freed.
    ++clearCount;
    std::map<int, ZrMovieClipSymbolInfo*> old;
    old.swap(symbols);
    for (auto& entry : old) {
        ZrBaseInfo::release(entry.second);
    }
}

int ZrMovieClipInfoLib::internLibName(const std::string& name) {
    // This value stays when there is no table; the loader skips symbols with a negative id.
    int id = -1;
    if (libNameStringToInt != nullptr) {
        libNameStringToInt->addString(name, id);
    }
    return id;
}

int ZrMovieClipInfoLib::internInstanceName(const std::string& name) {
    int id = -1;
    if (instanceNameStringToInt != nullptr) {
        instanceNameStringToInt->addString(name, id);
    }
    return id;
}

bool ZrMovieClipInfoLib::addSymbolInfo(int id, ZrMovieClipSymbolInfo* info) {
    if (info == nullptr) {
        return false;
    }
    // emplace leaves an existing entry alone, so pointers already handed out for this id stay
    // valid. The newcomer is freed instead, and the caller must not use it after a false result.
    auto inserted = symbols.emplace(id, info);
    if (!inserted.second) {
        ZrBaseInfo::release(info);
        return false;
    }
    return true;
}

}  // namespace velk
