// What the player and the factory need of buttons, in one place.
#include "ui/ZrBaseButton.h"
#include "ui/ZrMovieClip.h"
#include "ui/ZrMovieClipFactory.h"
#include "ui/ZrMovieClipSymbolElement.h"

namespace velk {

ZrSimpleSprite* ZrMovieClipSymbolElement::createButtonNode(int symbolId) {
    ZrBaseButton* button = ZrBaseButton::node(symbolId);
    return button->init() ? button : nullptr;  // the pool takes a button that failed
}

ZrBaseButton* ZrSimpleSprite::getChildButtonByLongTagStr(const char* path, int unused) const {
    return dynamic_cast<ZrBaseButton*>(getChildByLongTagStr(path, unused));
}

ZrBaseButton* ZrMovieClipFactory::getButtonByName(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    auto* button = new ZrBaseButton(name);
    return engine::autoreleasedOrNull(button, button->init());
}

}  // namespace velk
