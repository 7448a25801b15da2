/*
 * Builds the map from symbol id to defining file out of index files whose top-level keys each
 * stand for one library file. For such an entry a file object is made, the "libItems" names are
 * interned and mapped to it, and the "globalItems" names are interned without a file. One reader
 * works over DS_Dictionary and one over engine dictionaries; both walk the lists from last item to
 * first, which affects the ids that new names get. The map only borrows the file objects, whose
 * references are held by the files vector.
 */
#include "movieclip/ZrMovieClipSymbolFileInfo.h"

#include "app/ZrFileUtils.h"
#include "engine/EngineArray.h"
#include "engine/EngineDictionary.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineString.h"
#include "movieclip/DS_Dictionary.h"
#include "movieclip/ZrMovieClipInfoLib.h"
#include "movieclip/ZrResFileNameStr.h"
#include "movieclip/ZrStringIntDict.h"

namespace velk {

namespace {

// Items of an engine array of strings, last first, as the index lists are walked.
template <typename F>
void forEachStringFromLast(engine::EngineObject* object, F f) {
    // dynamic_cast gives null for a null object too, so a missing list is treated like a value of
    // another type: nothing is visited.
    auto* array = dynamic_cast<engine::EngineArray*>(object);
    if (array == nullptr) {
        return;
    }
    // The counter is unsigned and runs one ahead of the index, so it can stop at 0 without
    // wrapping. Three items are visited as 2, 1, 0, and an empty array skips the loop.
    for (unsigned int i = array->count(); i > 0; --i) {
        if (auto* text = dynamic_cast<engine::EngineString*>(array->objectAtIndex(i - 1))) {
            f(text->getString());
        }
    }
}

}  // namespace

ZrMovieClipSymbolFileInfo::ZrMovieClipSymbolFileInfo(ZrStringIntDict* libNames)
    : libNameStringToInt(libNames) {
    if (libNameStringToInt != nullptr) {
        libNameStringToInt->retain();
    }
}

ZrMovieClipSymbolFileInfo::~ZrMovieClipSymbolFileInfo() {
    clearInfo();
    if (libNameStringToInt != nullptr) {
        libNameStringToInt->release();
    }
}

// Prefix and extension are joined to the key at this moment, so both must be set before an index
// is read. The reference from new passes to files.
ZrResFileNameStr* ZrMovieClipSymbolFileInfo::addFile(const std::string& key) {
    auto* file = new ZrResFileNameStr(ZrMovieClipInfoLib::animFileUrlPreStr + key +
                                      ZrMovieClipInfoLib::animFileExtensionStr);
    files.push_back(file);
    return file;
}

void ZrMovieClipSymbolFileInfo::mapSymbol(const std::string& name, ZrResFileNameStr* file) {
    int id = 0;
    if (libNameStringToInt != nullptr) {
        libNameStringToInt->addString(name, id);
        // Assignment replaces an earlier file for the same id. The replaced file object stays in
        // files and is released from there.
        symbolToFile[id] = file;
    }
}

bool ZrMovieClipSymbolFileInfo::acceptOneFileDictAutoChoseParse(const char* path) {
    return acceptOneFileDsDict(path);
}

bool ZrMovieClipSymbolFileInfo::acceptOneFileDsDict(const char* path) {
    DS_Dictionary dict;
    dict.loadRootSubDictFromFile(ZrFileUtils::getActualFullPathFromRelativePath(path));
    int count = dict.getNumKeys();
    for (int i = 0; i < count; ++i) {
        std::string key = dict.getKey(i);
        // A key that cannot be stepped into leaves the position unchanged, so continue needs no
        // step out. After a successful step the matching step out below is required, because
        // getKey(i) counts in the current dictionary.
        if (!dict.stepIntoSubDictWithKey(key.c_str())) {
            continue;
        }
        ZrResFileNameStr* file = addFile(key);
        std::vector<std::string> libItems = dict.getStringArrayForKey("libItems");
        for (auto it = libItems.rbegin(); it != libItems.rend(); ++it) {
            mapSymbol(*it, file);
        }
        std::vector<std::string> globalItems = dict.getStringArrayForKey("globalItems");
        for (auto it = globalItems.rbegin(); it != globalItems.rend(); ++it) {
            if (libNameStringToInt != nullptr) {
                // A global name gets an id but no file, so getFileNameFromSymbol gives null for it
                // unless a "libItems" list names it as well.
                libNameStringToInt->addString(*it);
            }
        }
        dict.stepOutOfSubDict();
    }
    return true;
}

bool ZrMovieClipSymbolFileInfo::acceptOneFileDict(const char* path) {
    engine::EngineDictionary* root =
        engine::EngineFileUtils::sharedFileUtils()->dictionaryWithContentsOfFile(
            ZrFileUtils::getActualFullPathFromRelativePath(path));
    if (root == nullptr) {
        return false;
    }
    for (const auto& entry : root->textEntries()) {
        auto* sub = dynamic_cast<engine::EngineDictionary*>(entry.second);
        if (sub == nullptr) {
            continue;
        }
        ZrResFileNameStr* file = addFile(entry.first);
        forEachStringFromLast(sub->objectForKey("libItems"),
                              [&](const std::string& name) { mapSymbol(name, file); });
        forEachStringFromLast(sub->objectForKey("globalItems"), [&](const std::string& name) {
            if (libNameStringToInt != nullptr) {
                libNameStringToInt->addString(name);
            }
        });
    }
    return true;
}

ZrResFileNameStr* ZrMovieClipSymbolFileInfo::getFileNameFromSymbol(int id) const {
    auto found = symbolToFile.find(id);
    return found != symbolToFile.end() ? found->second : nullptr;
}

void ZrMovieClipSymbolFileInfo::clearInfo() {
    // The map is emptied first so that no lookup can reach a file object being released. Interned
    // names keep their ids in the table.
    symbolToFile.clear();
    std::vector<ZrResFileNameStr*> old;
    old.swap(files);
    for (ZrResFileNameStr* file : old) {
        file->release();
    }
}

}  // namespace velk
