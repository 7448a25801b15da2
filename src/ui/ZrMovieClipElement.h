#pragma once

#include "engine/EngineObject.h"

namespace engine {
class EngineNode;
}

namespace velk {

class ZrMovieClipElementInfo;

/// One element of a key frame as a live display node: creates the node of its kind and
/// applies descriptions (plain or tweened) to it.
///
/// The element owns one reference to its node. The descriptions belong to the registry.
class ZrMovieClipElement : public engine::EngineObject {
  public:
    /// Floats this close to zero count as zero.
    static constexpr float kEpsilon = 1.1920929e-07f;

    /// The element of the info's kind with the info set, the frame index set and its node
    /// created; one reference for the caller. Null for a kind not in the kinds table.
    static ZrMovieClipElement* createElementByInfo(ZrMovieClipElementInfo* info, int frame);

    ZrMovieClipElement() = default;
    ~ZrMovieClipElement() override;

    /// Applies the description set last: rotation or skew, scale, alpha, position, tag and
    /// half the described size as content size.
    virtual void updateByInfo();
    /// Interpolates between two descriptions at frames since start / frames of the tween;
    /// rotation and skew take the shorter way round. The content size is not touched.
    virtual void updateByMotionInfo(ZrMovieClipElementInfo* start, ZrMovieClipElementInfo* end,
                                    int framesSinceStart, int tweenFrames);
    /// Makes the display node; the node stays null when it cannot be made.
    virtual void createSelf() {}
    virtual void setCurrentFrameIndex(int frame) { currentFrameIndex = frame; }
    virtual void setPInfo(ZrMovieClipElementInfo* info) { this->info = info; }
    /// Restarts what plays inside the node (nested clips, particle emission).
    virtual void doRest() {}
    /// Called when the element leaves the frame.
    virtual void removeFromStage() {}

    engine::EngineNode* getNode() const { return node; }
    ZrMovieClipElementInfo* getPInfo() const { return info; }
    int getCurrentFrameIndex() const { return currentFrameIndex; }
    /// The element kind it was created for.
    int getKind() const { return kind; }

  protected:
    /// Takes one reference to the node (null allowed).
    void setNode(engine::EngineNode* node);

    ZrMovieClipElementInfo* info = nullptr;
    engine::EngineNode* node = nullptr;
    int currentFrameIndex = -1;
    int kind = 0;
};

}  // namespace velk
