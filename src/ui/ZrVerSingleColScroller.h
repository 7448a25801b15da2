/*
 * Narrows the delayed-init scroller to two settings, gap and element count.
 */
#pragma once

#include "ui/ZrScrollerWithDelayInit.h"

namespace velk {

/// A vertical single-line list.
class ZrVerSingleColScroller : public ZrScrollerWithDelayInit {
  public:
    static ZrVerSingleColScroller* node(float gap, int elementCount);

    using ZrScrollerWithDelayInit::init;
    // A new overload; the using declaration above keeps the inherited init callable, which this
    // name would otherwise hide.
    virtual bool init(float gap, int elementCount);
};

}  // namespace velk
