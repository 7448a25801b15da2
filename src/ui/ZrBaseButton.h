#pragma once

#include <string>

#include "engine/EngineColor.h"
#include "ui/ZrMovieClip.h"

namespace engine {
class EngineLayerColor;
}

namespace velk {

class ZrEvent;

/// The toolkit's button: a movie clip of a symbol whose look follows its status, driven by the
/// touch router's events on the button's own dispatcher. What a press does is up to the
/// listeners that scripts add for the click types.
///
/// Statuses: 1 released, 2 finger rolled off, 3 pressed or selected. The look is chosen once at
/// init(): a symbol with a "down" and/or "normal" child shows one of them (the layered look);
/// otherwise a translucent colour layer over the button shows the pressed state. A disabled
/// button is greyed, keeps its status, and takes no part in hit testing, so that it neither
/// changes its look nor delivers clicks until it is enabled again.
class ZrBaseButton : public ZrMovieClip {
  public:
    /// Autoreleased but not initialised: init() builds the button (the factory does both).
    static ZrBaseButton* node(int symbolId);
    static ZrBaseButton* node(const char* symbolName);
    static ZrBaseButton* node(const std::string& symbolName);

    explicit ZrBaseButton(int symbolId);
    explicit ZrBaseButton(const char* symbolName);
    explicit ZrBaseButton(const std::string& symbolName);
    ~ZrBaseButton() override;

    /// Builds the clip, stops it, takes a "grey" child as its grey look, chooses the look,
    /// shows status 1 and installs the touch listeners. False when the clip cannot be built.
    bool init() override;

    /// Changes the look only when the status changes.
    void setButtonStatus(int status);
    int getButtonStatus() const { return buttonStatus; }

    /// Selected: status 3, held through any touches until deselected (status 1).
    void setIsSelected(bool flag);
    bool getIsSelected() const { return isSelected; }

    /// Whether the touch listeners are installed.
    void setIsButtonEnable(bool flag);
    bool getIsButtonEnable() const { return isButtonEnable; }
    void enableTouchCallbacks();
    void disableTouchCallbacks();

    /// Disabled: grey, without touch listeners, out of hit testing; the status is kept.
    void setIsButtonDisable(bool flag);
    bool getIsButtonDisable() const { return isButtonDisable; }

    /// Shows or hides the colour mask; never shown while the auto colour mask is off.
    void setIsColorMasked(bool flag);
    bool getIsColorMasked() const { return isColorMasked; }
    /// The mask layer over the button's visible extent, created on first call.
    engine::EngineLayerColor* getColorMaskLayer();
    /// Stored for a layer made later; a layer made earlier keeps its colour.
    void setMaskColor(const engine::EngineColor4B& color) { maskColor = color; }
    engine::EngineColor4B getMaskColor() const { return maskColor; }
    void setIsAutoColorMaskEnable(bool flag) { isAutoColorMaskEnable = flag; }
    bool getIsAutoColorMaskEnable() const { return isAutoColorMaskEnable; }

    // The touch handlers; ignored while selected.
    void touchDownCallback(ZrEvent* event);
    void touchUpCallback(ZrEvent* event);
    void touchMoveCallback(ZrEvent* event);

    /// The look layers found at init(); null when the symbol has none.
    engine::EngineNode* getDownChild() const { return downChild; }
    engine::EngineNode* getNormalChild() const { return normalChild; }
    bool getHasOwnGreyChild() const { return hasOwnGreyChild; }

    /// Free identities for scripts.
    int buttonIntName = -1;
    std::string buttonStrName;

    /// Copied into buttons constructed afterwards.
    static bool defaultAutoColorMaskEnable;

  protected:
    typedef void (ZrBaseButton::*StatusSwitchFunc)(int status);

    /// The layered look when the symbol has "down" or "normal", else the colour-mask look.
    void decectWhichStatusSwitchFunc();
    void fromPsdButtonStatusSwitchFunc(int status);
    void defaultButtonStatusSwitchFunc(int status);

    StatusSwitchFunc statusSwitchFunc = nullptr;
    bool isAutoColorMaskEnable;
    bool isColorMasked = false;
    engine::EngineColor4B maskColor;
    engine::EngineLayerColor* colorMaskLayer = nullptr;  // retained
    int buttonStatus = -1;
    bool isButtonEnable = false;
    bool isButtonDisable = false;
    bool isSelected = false;
    // Retained, so that a script removing a layer cannot leave them dangling.
    engine::EngineNode* downChild = nullptr;
    engine::EngineNode* normalChild = nullptr;
    bool hasOwnGreyChild = false;

  private:
    void showLayers(bool down, bool normal);
    /// The hit-test flag as it was before disabling, given back on enabling.
    bool touchEnableBeforeDisable = true;
};

}  // namespace velk
