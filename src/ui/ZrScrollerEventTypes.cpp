/*
 * Defines the scrollers' event type variables and, through static objects that each take a name
 * and a variable's address, has them numbered at load time; until then they are zero.
 */
#include "ui/ZrScrollerEventTypes.h"

#include "movieclip/InitStaticInt.h"

namespace velk {

int kEvtScrollerMove;
int kEvtScrollerDelayInitRequireElement;
int kEvtScrollerDelayInitScrollIndexChange;

namespace {

const InitStaticInt kEvtScrollerMoveInit("EVT_SCROLLER_MOVE", &kEvtScrollerMove);
const InitStaticInt kEvtScrollerDelayInitRequireElementInit(
    "EVT_SCROLLER_DELAY_INIT_REQUIRE_ELEMENT", &kEvtScrollerDelayInitRequireElement);
const InitStaticInt kEvtScrollerDelayInitScrollIndexChangeInit(
    "EVT_SCROLLER_DELAY_INIT_SCROLL_INDEX_CHANGE", &kEvtScrollerDelayInitScrollIndexChange);

}  // namespace

}  // namespace velk
