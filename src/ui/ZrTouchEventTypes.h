#pragma once

namespace velk {

// The touch event types, numbered by name when the library is loaded. Scripts ask for the same
// numbers with InitStaticInt:getEventTypeFromStr("TOUCH_EVENT_DOWN") and so on.

/// Touch-down, to every node of the down track.
extern int kTouchEventDown;
/// An accepted move, to the nodes of the previous move track that the finger left.
extern int kTouchEventMoveRollOut;
/// An accepted move, to the nodes of the new move track that the finger entered.
extern int kTouchEventMoveRollIn;
/// An accepted move, to the nodes under the finger that are also on the down track.
extern int kTouchEventMoveSensitive;
/// An accepted move, to every node under the finger.
extern int kTouchEventMoveRoll;
/// An accepted move, to every node of the down track.
extern int kTouchEventMove;
/// Touch end, to every node under the end position.
extern int kTouchEventUp;
/// Touch end, to the down track's nodes that no container captured and that are touch-enabled.
extern int kTouchEventUpAnyway;
/// Touch end, to the deepest node under the finger at both ends that the finger never left.
extern int kTouchEventClickAccurate;
/// Touch end, to the same nodes as kTouchEventUpAnyway.
extern int kTouchEventClick;

}  // namespace velk
