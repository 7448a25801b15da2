#pragma once

#include "ui/ZrMovieClipElement.h"

namespace velk {

class ZrMovieClipSymbolElementInfo;
class ZrSimpleSprite;

/// A nested symbol: a movie clip (kinds 1 and 5), a simple sprite (6) or a button (7).
class ZrMovieClipSymbolElement : public ZrMovieClipElement {
  public:
    void createSelf() override;
    void setPInfo(ZrMovieClipElementInfo* info) override;
    /// Nested movie clips restart from frame 0.
    void doRest() override;

    ZrSimpleSprite* getSprite() const { return sprite; }

    /// The button of a symbol, initialised; null when it cannot be made.
    static ZrSimpleSprite* createButtonNode(int symbolId);

  protected:
    ZrMovieClipSymbolElementInfo* symbolInfo = nullptr;
    ZrSimpleSprite* sprite = nullptr;
};

}  // namespace velk
