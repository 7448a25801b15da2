/*
 * Builds a single-line scroller by handing fixed settings to the delay-init base; the caller
 * chooses just the gap and the element count.
 */
#include "ui/ZrHorSingleRowScroller.h"

namespace velk {

ZrHorSingleRowScroller* ZrHorSingleRowScroller::node(float gap, int elementCount) {
    auto* scroller = new ZrHorSingleRowScroller();
    return engine::autoreleasedOrNull(scroller, scroller->init(gap, elementCount));
}

bool ZrHorSingleRowScroller::init(float gap, int elementCount) {
    if (!ZrScrollerWithDelayInit::init(1, 0, gap, 1.0f, 0, 0, 1, elementCount, true)) {
        return false;
    }
    return true;
}

}  // namespace velk
