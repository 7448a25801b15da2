#pragma once

#include "ui/ZrMovieClipElement.h"

namespace engine {
class EngineSprite;
}

namespace velk {

class ZrMovieClipBitmapElementInfo;

/// A bitmap: a sprite of an atlas frame, centred on its position.
class ZrMovieClipBitmapElement : public ZrMovieClipElement {
  public:
    /// A sprite of a frame name, or null; installed by the factory.
    typedef engine::EngineSprite* (*CreateBitmapFunc)(const char* frameName);
    static CreateBitmapFunc createBitmapFunc;
    /// Shown in place of a frame that cannot be found.
    static constexpr const char* kMissingFrameName = "homeNormal.png";

    void createSelf() override;
    void setPInfo(ZrMovieClipElementInfo* info) override;

    engine::EngineSprite* getSprite() const { return sprite; }

  protected:
    ZrMovieClipBitmapElementInfo* bitmapInfo = nullptr;
    engine::EngineSprite* sprite = nullptr;
};

}  // namespace velk
