// Symbol libraries from outside: both readers of the format, into a registry of their own,
// and the symbol index reader over the same bytes.
#include <cstdint>
#include <string>

#include "FuzzSupport_private.h"
#include "movieclip/ZrMovieClipInfoLib.h"
#include "movieclip/ZrMovieClipSymbolFileInfo.h"
#include "movieclip/ZrMovieClipSymbolInfo.h"
#include "movieclip/ZrMovieclipInitFromXml.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zrfuzz::useNamesAsTheyStand();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = zrfuzz::writeInput(data, size);
    {
        velk::ZrMovieClipInfoLib lib(true);
        velk::ZrMovieclipInitFromXml::acceptOneFileDictAutoChoseParser(path.c_str(), &lib);
        velk::ZrMovieclipInitFromXml engineReader(&lib);
        engineReader.acceptOneFileDict(path.c_str());
        velk::ZrMovieClipSymbolFileInfo* index = lib.getSymbolFileInfo();
        index->acceptOneFileDsDict(path.c_str());
        index->acceptOneFileDict(path.c_str());
        // Whatever the index listed now loads lazily (the file is the same).
        for (int id = 360001; id <= 360008; ++id) {
            if (velk::ZrMovieClipSymbolInfo* symbol = lib.getOneSymbolInfo(id)) {
                for (size_t i = 0; i < symbol->layers.size(); ++i) {
                    (void)symbol->layers[i]->getKeyFrameInfoByFrameIndex(0);
                }
            }
        }
        lib.clearInfo();
    }
    zrfuzz::endOfInput();
    return 0;
}
