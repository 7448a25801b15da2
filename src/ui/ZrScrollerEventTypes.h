#pragma once

namespace velk {

// The scrollers' event types, numbered by name when the library is loaded. Scripts ask for the
// same numbers with InitStaticInt:getEventTypeFromStr("EVT_SCROLLER_MOVE") and so on.

/// The content moved (a plain ZrEvent on the scroller's own dispatcher).
extern int kEvtScrollerMove;
/// A delay-init scroller needs the element of the index (ZrEventInt) and has no callback.
extern int kEvtScrollerDelayInitRequireElement;
/// A snapping scroller arrived at, or set out for, a new index (ZrEventInt).
extern int kEvtScrollerDelayInitScrollIndexChange;

}  // namespace velk
