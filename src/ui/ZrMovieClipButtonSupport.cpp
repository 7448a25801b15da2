// What the player and the factory need of buttons, in one place: until the button class
// exists, a button symbol is shown as a movie clip and lookups of buttons find none.
#include "ui/ZrMovieClip.h"
#include "ui/ZrMovieClipFactory.h"
#include "ui/ZrMovieClipSymbolElement.h"

namespace velk {

ZrSimpleSprite* ZrMovieClipSymbolElement::createButtonNode(int symbolId) {
    return ZrMovieClip::node(symbolId);
}

ZrBaseButton* ZrSimpleSprite::getChildButtonByLongTagStr(const char* path, int unused) const {
    (void)path;
    (void)unused;
    return nullptr;
}

ZrBaseButton* ZrMovieClipFactory::getButtonByName(const char* name) {
    (void)name;
    return nullptr;
}

}  // namespace velk
