/*
 * Connects an editable label to the input method, leaving the text and the delegate's vetoes to
 * the model. Input enters through insertText and deleteBackward, goes to the model, and comes back
 * through the two callbacks set in the constructor. The dispatcher knows the field by its address,
 * so the destructor has to detach it.
 */
#include "engine/EngineTextField.h"

#include "engine/EngineIMEDispatcher.h"

namespace engine {

EngineTextField* EngineTextField::create(const std::string& placeHolder,
                                         const std::string& fontName, float fontSize) {
    auto* field = new EngineTextField();
    return autoreleasedOrNull(field, field->initWithPlaceHolder(placeHolder, fontName, fontSize));
}

EngineTextField* EngineTextField::create(const std::string& placeHolder,
                                         const EngineSize& dimensions, int alignment,
                                         const std::string& fontName, float fontSize) {
    auto* field = new EngineTextField();
    return autoreleasedOrNull(
        field, field->initWithPlaceHolder(placeHolder, dimensions, alignment, fontName, fontSize));
}

EngineTextField::EngineTextField() {
    model_.setSender(this);
    // What the model shows goes to the label itself, not through this class's setString.
    model_.setDisplayFunc([this](const std::string& shown) { applyString(shown); });
    // The call is virtual, so a subclass override sees the new text. An override has to pass the
    // text on to this class's setString, or the model's text stays unchanged.
    model_.setSetStringFunc([this](const std::string& text) { setString(text); });
}

EngineTextField::~EngineTextField() {
    // Without asking the delegate: the field is going away either way.
    EngineIMEDispatcher::sharedDispatcher()->detachDelegate(this);
}

bool EngineTextField::initWithPlaceHolder(const std::string& placeHolder,
                                          const std::string& fontName, float fontSize) {
    if (!EngineLabelTTF::initWithString("", fontName, fontSize)) {
        return false;
    }
    // The label starts with an empty string; with nothing typed yet, setting the placeholder also
    // displays it.
    model_.setPlaceHolder(placeHolder);
    return true;
}

bool EngineTextField::initWithPlaceHolder(const std::string& placeHolder,
                                          const EngineSize& dimensions, int alignment,
                                          const std::string& fontName, float fontSize) {
    if (!EngineLabelTTF::initWithString("", dimensions, alignment, fontName, fontSize)) {
        return false;
    }
    model_.setPlaceHolder(placeHolder);
    return true;
}

void EngineTextField::setString(const std::string& text) {
    model_.setString(text);
}

void EngineTextField::setPlaceHolder(const std::string& placeHolder) {
    model_.setPlaceHolder(placeHolder);
}

bool EngineTextField::attachWithIME() {
    if (!model_.mayAttach()) {
        return false;
    }
    return EngineIMEDispatcher::sharedDispatcher()->attachDelegate(this);
}

bool EngineTextField::detachWithIME() {
    // The attachment test comes first, so the delegate is not asked about a detach when the field
    // is not attached.
    if (!isAttachedWithIME() || !model_.mayDetach()) {
        return false;
    }
    return EngineIMEDispatcher::sharedDispatcher()->detachDelegate(this);
}

void EngineTextField::insertText(const std::string& text) {
    // A newline ends input through the normal detach, which the delegate can still refuse; the
    // field then stays attached.
    if (model_.insertText(text) == EngineTextFieldModel::kEndOfInput) {
        detachWithIME();
    }
}

void EngineTextField::deleteBackward() {
    model_.deleteBackward();
}

}  // namespace engine
