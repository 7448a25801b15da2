#pragma once

#include "ui/ZrMovieClipElement.h"

namespace velk {

class ZrMovieClipTextElementInfo;
class ZrTextNode;

/// A static text, empty at start, sized and aligned as described.
class ZrMovieClipTextElement : public ZrMovieClipElement {
  public:
    void createSelf() override;
    void setPInfo(ZrMovieClipElementInfo* info) override;
    /// Also the text colour, which key frames and tweens may change.
    void updateByInfo() override;
    void updateByMotionInfo(ZrMovieClipElementInfo* start, ZrMovieClipElementInfo* end,
                            int framesSinceStart, int tweenFrames) override;

    ZrTextNode* getTextNode() const { return textNode; }

  protected:
    ZrMovieClipTextElementInfo* textInfo = nullptr;
    ZrTextNode* textNode = nullptr;
};

}  // namespace velk
