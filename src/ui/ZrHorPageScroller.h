#pragma once

#include "ui/ZrScrollerWithDelayInit.h"

namespace velk {

/// A horizontal scroller of one element per page that stops at page boundaries (starting at page
/// 0).
class ZrHorPageScroller : public ZrScrollerWithDelayInit {
  public:
    static ZrHorPageScroller* node(float gap, int elementCount);

    using ZrScrollerWithDelayInit::init;
    virtual bool init(float gap, int elementCount);
    /// A page is the window long unless the default element size is already above 0.
    bool setVisibleRect(const engine::EngineRect& rect, int offsetX, int offsetY,
                        int bufferCount) override;
};

}  // namespace velk
