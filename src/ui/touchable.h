#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/EngineGeometry.h"

namespace engine {
class EngineEvent;
class EngineNode;
class EngineTouch;
}  // namespace engine

namespace velk {

class ZrTouchEvent;

/// The nodes under a finger: index 0 is where the track starts (the hit node, or the topmost
/// ancestor that captures its descendants' touches), the last is the root. Every node on a
/// track is retained by it.
using ZrTouchTrack = std::vector<engine::EngineNode*>;

/// Hit testing and track delivery of the touch router. The hit-test state is shared by every
/// touch and valid for one hit test.
namespace touchable {

/// Where the current hit test looks (GL points).
extern engine::EnginePoint touchLocation;
/// What the current hit test found; not retained.
extern engine::EngineNode* pHitNode;

/// Starts a hit test at the touch's GL location.
void initOneTouch(engine::EngineTouch* touch, engine::EngineEvent* event);
/// Tests the node's children, topmost first; true at the first subtree that is hit.
bool visitChildren(engine::EngineNode* node, int depth);
/// Tests the node's subtree, then the node itself; invisible, touch-disabled and clipped-away
/// subtrees are skipped whole.
bool visitDoNode(engine::EngineNode* node, int depth);
/// The node's own rectangle at touchLocation.
bool checkHitNodeRect(engine::EngineNode* node);
/// initOneTouch, then the running scene's hit test; the scene itself when nothing in it is
/// hit, null without a running scene.
engine::EngineNode* hitTest(engine::EngineTouch* touch, engine::EngineEvent* event);

/// Releases the old track and builds the one of node (empty for null).
void genTouchTrackList(engine::EngineNode* node, ZrTouchTrack& list);
/// Releases every node and empties the track.
void releaseTrack(ZrTouchTrack& list);
/// Whether the node is on the track (by identity).
bool trackContains(const ZrTouchTrack& list, const engine::EngineNode* node);

/// Delivers the event to the dispatchers of the first count nodes of the track that `accept`
/// lets through (all when empty), in track order; nodes without a dispatcher are skipped and
/// never given one. Ends early when a listener stops the event's propagation.
void deliverAlongTrack(ZrTouchEvent* event, const ZrTouchTrack& list, std::size_t count,
                       const std::function<bool(engine::EngineNode*)>& accept = {});
/// A new event of the type, with pHitNode as origin, along the whole track.
void dispatchEventBytrackFromBottomToTop(int type, engine::EngineTouch* touch,
                                         engine::EngineEvent* event, const ZrTouchTrack& list);

}  // namespace touchable

}  // namespace velk
