/*
 * Turns a movie clip into a button: touch events set a status, and the status picks the look
 * through a switch function chosen in init(). Symbols with a "down" or "normal" child swap those
 * children, while others get a translucent mask laid over them when pressed. Selection holds the
 * pressed look against touches. Disabling greys the button, removes its listeners and takes it out
 * of hit testing.
 */
#include "ui/ZrBaseButton.h"

#include "engine/EngineLayerColor.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "ui/ZrTouchEventTypes.h"

namespace velk {

using engine::EngineNode;

// Read once by each constructor, so a change affects only buttons made afterwards.
bool ZrBaseButton::defaultAutoColorMaskEnable = true;

namespace {

// The greatest z order but one, as for the grey overlay: the mask lies above the button's look.
constexpr int kColorMaskZOrder = 2147483646;

constexpr int kStatusNormal = 1;
constexpr int kStatusRolledOut = 2;
constexpr int kStatusPressed = 3;

}  // namespace

ZrBaseButton* ZrBaseButton::node(int symbolId) {
    auto* button = new ZrBaseButton(symbolId);
    button->autorelease();
    return button;
}

ZrBaseButton* ZrBaseButton::node(const char* symbolName) {
    auto* button = new ZrBaseButton(symbolName);
    button->autorelease();
    return button;
}

ZrBaseButton* ZrBaseButton::node(const std::string& symbolName) {
    return node(symbolName.c_str());
}

ZrBaseButton::ZrBaseButton(int symbolId)
    : ZrMovieClip(symbolId), isAutoColorMaskEnable(defaultAutoColorMaskEnable) {}

ZrBaseButton::ZrBaseButton(const char* symbolName)
    : ZrMovieClip(symbolName), isAutoColorMaskEnable(defaultAutoColorMaskEnable) {}

ZrBaseButton::ZrBaseButton(const std::string& symbolName) : ZrBaseButton(symbolName.c_str()) {}

ZrBaseButton::~ZrBaseButton() {
    // The listeners name this object as their target, so they have to go before it does.
    if (isButtonEnable) {
        disableTouchCallbacks();
    }
    engine::assignRetained(colorMaskLayer, static_cast<engine::EngineLayerColor*>(nullptr));
    engine::assignRetained(downChild, static_cast<EngineNode*>(nullptr));
    engine::assignRetained(normalChild, static_cast<EngineNode*>(nullptr));
}

bool ZrBaseButton::init() {
    if (!ZrMovieClip::init()) {
        return false;
    }
    stop();  // a button never plays its timeline
    // A grey mask that is already set is left alone. Only a child tagged "grey" sets
    // hasOwnGreyChild, which setIsButtonDisable() reads to decide whether the normal look is
    // hidden.
    if (greyMask == nullptr) {
        EngineNode* grey = getChildByLongTagStr("grey");
        if (grey != nullptr) {
            engine::assignRetained(greyMask, grey);
            grey->setVisible(false);
            hasOwnGreyChild = true;
        }
    }
    // Comes before the first status change, which needs the switch function and the children found
    // here.
    decectWhichStatusSwitchFunc();
    setButtonStatus(kStatusNormal);
    maskColor = engine::EngineColor4B{126, 126, 126, 126};
    setIsButtonEnable(true);
    isSelected = false;
    return true;
}

void ZrBaseButton::decectWhichStatusSwitchFunc() {
    engine::assignRetained(downChild, getChildByLongTagStr("down"));
    engine::assignRetained(normalChild, getChildByLongTagStr("normal"));
    // One of the two children is enough to choose swapping; showLayers() skips the one that is
    // null.
    statusSwitchFunc = downChild != nullptr || normalChild != nullptr
                           ? &ZrBaseButton::fromPsdButtonStatusSwitchFunc
                           : &ZrBaseButton::defaultButtonStatusSwitchFunc;
}

void ZrBaseButton::setButtonStatus(int status) {
    // A repeated status costs nothing and does not touch the layers again, so visibility changed
    // elsewhere stays as it is until the status really changes.
    if (status == buttonStatus) {
        return;
    }
    if (statusSwitchFunc != nullptr) {
        (this->*statusSwitchFunc)(status);
    }
    buttonStatus = status;
}

void ZrBaseButton::showLayers(bool down, bool normal) {
    if (downChild != nullptr) {
        downChild->setVisible(down);
    }
    if (normalChild != nullptr) {
        normalChild->setVisible(normal);
    }
}

void ZrBaseButton::fromPsdButtonStatusSwitchFunc(int status) {
    // Rolling out looks the same as normal: the pressed look goes as soon as the touch leaves,
    // before it is lifted.
    if (status == kStatusNormal || status == kStatusRolledOut) {
        showLayers(false, true);
    } else if (status == kStatusPressed) {
        showLayers(true, false);
    }
}

void ZrBaseButton::defaultButtonStatusSwitchFunc(int status) {
    if (status == kStatusNormal || status == kStatusRolledOut) {
        setIsColorMasked(false);
    } else if (status == kStatusPressed) {
        setIsColorMasked(true);
    }
}

void ZrBaseButton::setIsColorMasked(bool flag) {
    // With the automatic mask off, a request to mask counts as a request to unmask. A mask shown
    // earlier is therefore taken down at the next press as well as at the next release.
    bool masked = isAutoColorMaskEnable && flag;
    if (masked == isColorMasked) {
        return;
    }
    isColorMasked = masked;
    if (masked) {
        // The layer is made at the first masking only; unmasking never creates one, so a button
        // that is never pressed carries no extra child.
        getColorMaskLayer()->setVisible(true);
    } else if (colorMaskLayer != nullptr) {
        colorMaskLayer->setVisible(false);
    }
}

engine::EngineLayerColor* ZrBaseButton::getColorMaskLayer() {
    if (colorMaskLayer != nullptr) {
        return colorMaskLayer;
    }
    engine::EngineRect bound;
    // Measured before the mask becomes a child, so that the mask cannot count towards the bounds.
    // This happens once: if the button's content or maskColor changes later, the existing layer
    // keeps its size and colour.
    getBoundRectSelf(bound, true);
    engine::EngineLayerColor* layer = engine::EngineLayerColor::create(maskColor);
    addChild(layer, kColorMaskZOrder);
    layer->setContentSize(bound.size);
    // With a zero anchor the position is the layer's corner, so it can be set straight to the
    // origin of the bounds, which need not be (0, 0).
    layer->setAnchorPoint(engine::EnginePoint(0, 0));
    layer->setPosition(bound.origin);
    // The mask lies on top of the button, so it must not take the touches meant for it.
    layer->isTouchChildren = false;
    layer->isTouchEnable = false;
    // The button's own reference keeps the cached pointer valid even if the layer is removed from
    // the children.
    engine::assignRetained(colorMaskLayer, layer);
    return colorMaskLayer;
}

// --- touches

void ZrBaseButton::enableTouchCallbacks() {
    ZrBaseEventDispatcher* dispatcher = getEventDispatcher();
    mapEventListener(dispatcher, kTouchEventDown, this,
                     zr_event_selector(ZrBaseButton::touchDownCallback), 0);
    mapEventListener(dispatcher, kTouchEventUpAnyway, this,
                     zr_event_selector(ZrBaseButton::touchUpCallback), 0);
    mapEventListener(dispatcher, kTouchEventMoveRollOut, this,
                     zr_event_selector(ZrBaseButton::touchMoveCallback), 0);
}

void ZrBaseButton::disableTouchCallbacks() {
    // Has to name the same events and callbacks as enableTouchCallbacks(); a listener added only
    // there would stay registered after disabling.
    ZrBaseEventDispatcher* dispatcher = getEventDispatcher();
    unmapEventListener(dispatcher, kTouchEventDown, this,
                       zr_event_selector(ZrBaseButton::touchDownCallback));
    unmapEventListener(dispatcher, kTouchEventUpAnyway, this,
                       zr_event_selector(ZrBaseButton::touchUpCallback));
    unmapEventListener(dispatcher, kTouchEventMoveRollOut, this,
                       zr_event_selector(ZrBaseButton::touchMoveCallback));
}

void ZrBaseButton::touchDownCallback(ZrEvent* event) {
    (void)event;
    // A selected button keeps its pressed look; the same test in the other two callbacks stops a
    // release or roll-out from clearing it.
    if (!isSelected) {
        setButtonStatus(kStatusPressed);
    }
}

void ZrBaseButton::touchUpCallback(ZrEvent* event) {
    (void)event;
    if (!isSelected) {
        setButtonStatus(kStatusNormal);
    }
}

void ZrBaseButton::touchMoveCallback(ZrEvent* event) {
    (void)event;
    if (!isSelected) {
        setButtonStatus(kStatusRolledOut);
    }
}

void ZrBaseButton::setIsButtonEnable(bool flag) {
    // Keeps adding and removing in balance: enabling twice registers the listeners once, and the
    // destructor relies on the flag to know whether any are left.
    if (flag == isButtonEnable) {
        return;
    }
    isButtonEnable = flag;
    if (flag) {
        enableTouchCallbacks();
    } else {
        disableTouchCallbacks();
    }
}

void ZrBaseButton::setIsSelected(bool flag) {
    if (flag == isSelected) {
        return;
    }
    isSelected = flag;
    // Set directly, without the isSelected test of the touch callbacks, so deselecting returns to
    // normal at once.
    setButtonStatus(flag ? kStatusPressed : kStatusNormal);
}

void ZrBaseButton::setIsButtonDisable(bool flag) {
    if (flag != isButtonDisable) {
        isButtonDisable = flag;
        setIsGrey(flag);
        // For example, with isNotUseRenderGrey set and no "grey" child, disabling keeps the normal
        // layer visible; with such a child, both layers are hidden.
        if (!flag || (isNotUseRenderGrey && !hasOwnGreyChild)) {
            // The normal look stays under the translucent fallback picture.
            showLayers(false, true);
        } else {
            // The grey copy, or the symbol's own grey picture, stands alone.
            showLayers(false, false);
        }
        // Out of hit testing while disabled: the button delivers no clicks to the listeners
        // that scripts added, and touches reach what lies under it.
        if (flag) {
            // Saved only on a real change of state. A second disabling call would otherwise store
            // false, and the button would stay out of hit testing when enabled again.
            touchEnableBeforeDisable = isTouchEnable;
            isTouchEnable = false;
        } else {
            isTouchEnable = touchEnableBeforeDisable;
        }
    }
    // Outside the test above, so passing false brings the listeners back even if the button was
    // not disabled but had been switched off through setIsButtonEnable(false).
    setIsButtonEnable(!flag);
}

}  // namespace velk
