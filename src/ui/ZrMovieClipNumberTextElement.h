#pragma once

#include "ui/ZrMovieClipElement.h"

namespace velk {

class ZrMovieClipNumberTextElementInfo;
class ZrNumberTextNode;

/// A number text in a bitmap font, showing the described preset text at start.
class ZrMovieClipNumberTextElement : public ZrMovieClipElement {
  public:
    void createSelf() override;
    void setPInfo(ZrMovieClipElementInfo* info) override;
    /// Also the text colour, which key frames and tweens may change.
    void updateByInfo() override;
    void updateByMotionInfo(ZrMovieClipElementInfo* start, ZrMovieClipElementInfo* end,
                            int framesSinceStart, int tweenFrames) override;

    ZrNumberTextNode* getNumberTextNode() const { return numberNode; }

  protected:
    ZrMovieClipNumberTextElementInfo* numberInfo = nullptr;
    ZrNumberTextNode* numberNode = nullptr;
};

}  // namespace velk
