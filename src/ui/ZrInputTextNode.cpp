/*
 * Joins an editable text field to touch events: while input is enabled, a touch-down on the node
 * attaches the input method. Every init path ends in the initWithString that takes dimensions,
 * which stores the alignment, builds the label and enables input last. The isInputEnable flag
 * stands for the listener registration, so setIsInputEnable changes both together. The factories
 * start with an empty text and set the placeholder afterwards.
 */
#include "ui/ZrInputTextNode.h"

#include "framework/ZrBaseEventDispatcher.h"
#include "framework/ZrObjectEventDispathcerCenter.h"
#include "ui/ZrTextNode.h"
#include "ui/ZrTextNodeUtf8_private.h"
#include "ui/ZrTouchEventTypes.h"

namespace velk {

ZrInputTextNode* ZrInputTextNode::node(const char* placeHolder, const std::string& fontName,
                                       float fontSize) {
    auto* node = new ZrInputTextNode();
    // The node is not autoreleased yet, so a failed init has to release it here.
    if (!node->initWithString("", fontName, fontSize)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    // Null leaves the field's placeholder untouched, whereas the setter would turn null into an
    // empty one.
    if (placeHolder != nullptr) {
        node->setPlaceHolder(placeHolder);
    }
    return node;
}

ZrInputTextNode* ZrInputTextNode::node(const char* placeHolder,
                                       const engine::EngineSize& dimensions, ZrTextAlign align,
                                       const std::string& fontName, float fontSize) {
    auto* node = new ZrInputTextNode();
    if (!node->initWithString("", dimensions, align, fontName, fontSize)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    if (placeHolder != nullptr) {
        node->setPlaceHolder(placeHolder);
    }
    return node;
}

ZrInputTextNode::~ZrInputTextNode() {
    // The listener was registered with this object as its target, so it is taken out before the
    // object goes. If input is already off, the call returns at once.
    setIsInputEnable(false);
}

bool ZrInputTextNode::initWithString(const std::string& text, const std::string& fontName,
                                     float fontSize) {
    return initWithString(text, engine::EngineSize(), ZrAlignCenter, fontName, fontSize);
}

bool ZrInputTextNode::initWithString(const std::string& text, const engine::EngineSize& dimensions,
                                     ZrTextAlign align, const std::string& fontName,
                                     float fontSize) {
    textAlign = align;
    imageAlign = zrTextAlignToImageAlign(align);
    zrCheckTextUtf8(text, "ZrInputTextNode");
    if (!EngineLabelTTF::initWithString(text, dimensions, imageAlign,
                                        ZrTextNode::convertFontName(fontName), fontSize)) {
        return false;
    }
    // Comes after the label has succeeded: a failed init registers no listener, so the destructor
    // has nothing to undo.
    setIsInputEnable(true);
    return true;
}

bool ZrInputTextNode::initWithPlaceHolder(const std::string& placeHolder,
                                          const std::string& fontName, float fontSize) {
    return initWithPlaceHolder(placeHolder, engine::EngineSize(), ZrAlignCenter, fontName,
                               fontSize);
}

bool ZrInputTextNode::initWithPlaceHolder(const std::string& placeHolder,
                                          const engine::EngineSize& dimensions, ZrTextAlign align,
                                          const std::string& fontName, float fontSize) {
    if (!initWithString(placeHolder, dimensions, align, fontName, fontSize)) {
        return false;
    }
    // Stored once the label can show it (nothing is typed yet, so it is what shows).
    if (!placeHolder.empty()) {
        // The base setter is enough here, because initWithString has already run the UTF-8 check
        // on this text.
        EngineTextField::setPlaceHolder(placeHolder);
    }
    return true;
}

void ZrInputTextNode::setString(const std::string& text) {
    zrCheckTextUtf8(text, "ZrInputTextNode");
    EngineTextField::setString(text);
}

void ZrInputTextNode::setString(const char* text) {
    // Null is replaced first, since building a std::string from a null pointer is undefined.
    setString(std::string(text != nullptr ? text : ""));
}

void ZrInputTextNode::setPlaceHolder(const std::string& placeHolder) {
    zrCheckTextUtf8(placeHolder, "ZrInputTextNode");
    EngineTextField::setPlaceHolder(placeHolder);
}

void ZrInputTextNode::setPlaceHolder(const char* placeHolder) {
    setPlaceHolder(std::string(placeHolder != nullptr ? placeHolder : ""));
}

void ZrInputTextNode::setStringToLabel(const std::string& text) {
    applyString(text);
}

void ZrInputTextNode::deleteBackward() {
    EngineTextField::deleteBackward();
}

void ZrInputTextNode::setIsInputEnable(bool enable) {
    // Without this test a second enable would register the listener again.
    if (enable == isInputEnable) {
        return;
    }
    isInputEnable = enable;
    auto* center = ZrObjectEventDispathcerCenter::instance();
    if (enable) {
        center->createOrGetEventDispatcherByNode(this)->addEventListener(
            kTouchEventDown, this, zr_event_selector(ZrInputTextNode::onTouchDownText), 0);
        return;
    }
    // Looked up without creating one: a node that has no dispatcher has no listener to remove.
    if (ZrBaseEventDispatcher* dispatcher = center->getEventDispatcherByNode(this)) {
        dispatcher->removeEventListener(kTouchEventDown, this,
                                        zr_event_selector(ZrInputTextNode::onTouchDownText));
    }
    // Done even when no dispatcher was found, so a disabled node does not hold on to the input
    // method.
    detachWithIME();
}

void ZrInputTextNode::onTouchDownText(ZrEvent* event) {
    (void)event;
    attachWithIME();
}

}  // namespace velk
