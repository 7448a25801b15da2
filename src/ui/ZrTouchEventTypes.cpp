/*
 * Defines the touch event type numbers and pairs each with its script name. The numbers are
 * variables filled in at load time, not compile-time constants, so they cannot serve as case
 * labels.
 */
#include "ui/ZrTouchEventTypes.h"

#include "movieclip/InitStaticInt.h"

namespace velk {

// These start at zero before any constructor runs, so the initialisers below cannot have their
// results overwritten.
int kTouchEventDown;
int kTouchEventMoveRollOut;
int kTouchEventMoveRollIn;
int kTouchEventMoveSensitive;
int kTouchEventMoveRoll;
int kTouchEventMove;
int kTouchEventUp;
int kTouchEventUpAnyway;
int kTouchEventClickAccurate;
int kTouchEventClick;

namespace {

// A new type needs both a variable above and an entry here. Static initialisers in other source
// files may run earlier and still read 0.
const InitStaticInt kTouchEventDownInit("TOUCH_EVENT_DOWN", &kTouchEventDown);
const InitStaticInt kTouchEventMoveRollOutInit("TOUCH_EVENT_MOVE_ROLL_OUT",
                                               &kTouchEventMoveRollOut);
const InitStaticInt kTouchEventMoveRollInInit("TOUCH_EVENT_MOVE_ROLL_IN", &kTouchEventMoveRollIn);
const InitStaticInt kTouchEventMoveSensitiveInit("TOUCH_EVENT_MOVE_SENSITIVE",
                                                 &kTouchEventMoveSensitive);
const InitStaticInt kTouchEventMoveRollInit("TOUCH_EVENT_MOVE_ROLL", &kTouchEventMoveRoll);
const InitStaticInt kTouchEventMoveInit("TOUCH_EVENT_MOVE", &kTouchEventMove);
const InitStaticInt kTouchEventUpInit("TOUCH_EVENT_UP", &kTouchEventUp);
const InitStaticInt kTouchEventUpAnywayInit("TOUCH_EVENT_UP_ANYWAY", &kTouchEventUpAnyway);
const InitStaticInt kTouchEventClickAccurateInit("TOUCH_EVENT_CLICK_ACCURATE",
                                                 &kTouchEventClickAccurate);
const InitStaticInt kTouchEventClickInit("TOUCH_EVENT_CLICK", &kTouchEventClick);

}  // namespace

}  // namespace velk
