#pragma once

#include "ui/ZrMovieClipElement.h"

namespace velk {

class ZrMovieClipShapeElementInfo;

/// A shape: an empty node (shapes are not drawn by the player); no description is applied.
class ZrMovieClipShapeElement : public ZrMovieClipElement {
  public:
    void createSelf() override;
    void setPInfo(ZrMovieClipElementInfo* info) override;
    void updateByInfo() override {}
    void updateByMotionInfo(ZrMovieClipElementInfo*, ZrMovieClipElementInfo*, int, int) override {}

  protected:
    ZrMovieClipShapeElementInfo* shapeInfo = nullptr;
};

}  // namespace velk
