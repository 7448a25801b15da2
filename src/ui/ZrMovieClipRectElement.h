#pragma once

#include "ui/ZrMovieClipElement.h"

namespace velk {

class ZrMovieClipSymbolElementInfo;

/// An empty rectangle node (a touch area or an anchor for code), sized by the described rect.
class ZrMovieClipRectElement : public ZrMovieClipElement {
  public:
    void createSelf() override;
    void setPInfo(ZrMovieClipElementInfo* info) override;
    void updateByInfo() override;

  protected:
    ZrMovieClipSymbolElementInfo* rectInfo = nullptr;
};

}  // namespace velk
