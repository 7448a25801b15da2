/*
 * Narrows the delay-init scroller's setup to a gap and an element count, adding no state.
 */
#pragma once

#include "ui/ZrScrollerWithDelayInit.h"

namespace velk {

/// A horizontal single-line list.
class ZrHorSingleRowScroller : public ZrScrollerWithDelayInit {
  public:
    static ZrHorSingleRowScroller* node(float gap, int elementCount);

    using ZrScrollerWithDelayInit::init;
    virtual bool init(float gap, int elementCount);
};

}  // namespace velk
