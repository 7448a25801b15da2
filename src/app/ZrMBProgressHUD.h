#pragma once

#include "engine/EngineObject.h"

/// The host's busy indicator. Shows nest: every show needs a hide before the indicator goes,
/// counted across all instances.
class ZrMBProgressHUD : public engine::EngineObject {
  public:
    /// The shared instance, made by initWithWindow on first use and kept.
    static ZrMBProgressHUD* getInstance();
    /// New autoreleased instances; they share the show counter with every other.
    static ZrMBProgressHUD* initWithWindow();
    static ZrMBProgressHUD* initWithView();

    /// Counts one show and asks the host to show the indicator (2 with the background image,
    /// 1 without), on every show.
    void show(bool animated);
    /// Counts one hide; the indicator goes when no show is left.
    void hide(bool animated);
    /// The delay is not honoured: hides at once.
    void hide(bool animated, float delay);
    void setIsShowBackgroundImage(bool on) { isShowBackgroundImage_ = on; }
    bool getIsShowBackgroundImage() const { return isShowBackgroundImage_; }
    /// The host's indicator has a fixed look: these do nothing.
    void setIsDimBackground(bool on);
    void setBgColor(float r, float g, float b, float a);

    /// Shows not yet matched by a hide, over all instances.
    static int getShowCount() { return showCount_; }

  private:
    ZrMBProgressHUD() = default;

    bool isShowBackgroundImage_ = false;
    static int showCount_;
};
