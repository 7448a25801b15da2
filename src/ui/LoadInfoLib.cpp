/*
 * Feeds the symbol and texture indexes to their shared registries, then initialises the clip
 * factory, and empties those registries again on request.
 */
#include "ui/LoadInfoLib.h"

#include "movieclip/ZrMovieClipInfoLib.h"
#include "movieclip/ZrMovieClipSymbolFileInfo.h"
#include "movieclip/ZrTextureInfoLib.h"
#include "ui/ZrMovieClipFactory.h"

namespace velk {

void LoadInfoLib::loadInfoLib(const char* symbolIndexPath, const char* textureIndexPath) {
    ZrMovieClipInfoLib* registry = ZrMovieClipInfoLib::instance();
    // A null path skips that index and leaves its registry as it was; the factory is initialised
    // either way.
    if (symbolIndexPath != nullptr) {
        registry->getSymbolFileInfo()->acceptOneFileDictAutoChoseParse(symbolIndexPath);
    }
    if (textureIndexPath != nullptr) {
        ZrTextureInfoLib::instance()->acceptOneFileDictAutoChoseParse(textureIndexPath);
    }
    ZrMovieClipFactory::init();
}

void LoadInfoLib::clearInfoLib() {
    ZrMovieClipInfoLib* registry = ZrMovieClipInfoLib::instance();
    registry->getSymbolFileInfo()->clearInfo();
    registry->clearInfo();
    ZrTextureInfoLib::instance()->clearInfo();
}

}  // namespace velk
