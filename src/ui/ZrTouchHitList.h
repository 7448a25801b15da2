#pragma once

#include "engine/EngineObject.h"
#include "ui/touchable.h"

namespace engine {
class EngineNode;
class EngineTouch;
}  // namespace engine

namespace velk {

/// The tracks of one live touch: the down track, fixed at touch-down, and the move track of
/// the last accepted move. Holds the touch and every node on both tracks.
class ZrTouchHitList : public engine::EngineObject {
  public:
    explicit ZrTouchHitList(engine::EngineTouch* touch);
    ~ZrTouchHitList() override;

    /// Replace the track by the track of node.
    void genDownHitTrackList(engine::EngineNode* node);
    void genMoveHitTrackList(engine::EngineNode* node);
    bool isDownHitContainNode(const engine::EngineNode* node) const;
    bool isMoveHitContainNode(const engine::EngineNode* node) const;

    const ZrTouchTrack& getDownHitTrackList() const { return downHitTrackList; }
    const ZrTouchTrack& getMoveHitTrackList() const { return moveHitTrackList; }
    /// Hands the move track (and its references) to the caller and leaves an empty one.
    ZrTouchTrack takeMoveHitTrackList();
    engine::EngineTouch* getTouch() const { return pTouch; }

  private:
    ZrTouchTrack downHitTrackList;
    ZrTouchTrack moveHitTrackList;
    engine::EngineTouch* pTouch;
};

}  // namespace velk
