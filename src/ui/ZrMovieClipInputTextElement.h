#pragma once

#include "ui/ZrMovieClipElement.h"

namespace velk {

class ZrInputTextNode;
class ZrMovieClipInputTextElementInfo;

/// An input text with the described preset text as its placeholder.
class ZrMovieClipInputTextElement : public ZrMovieClipElement {
  public:
    void createSelf() override;
    void setPInfo(ZrMovieClipElementInfo* info) override;
    /// Also the text colour, which key frames and tweens may change.
    void updateByInfo() override;
    void updateByMotionInfo(ZrMovieClipElementInfo* start, ZrMovieClipElementInfo* end,
                            int framesSinceStart, int tweenFrames) override;

    ZrInputTextNode* getInputTextNode() const { return inputNode; }

  protected:
    ZrMovieClipInputTextElementInfo* inputInfo = nullptr;
    ZrInputTextNode* inputNode = nullptr;
};

}  // namespace velk
