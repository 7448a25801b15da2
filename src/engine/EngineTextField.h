#pragma once

#include <cstddef>
#include <string>

#include "engine/EngineIMEDelegate.h"
#include "engine/EngineLabelTTF.h"
#include "engine/EngineTextFieldModel.h"

namespace engine {

class EngineTextFieldDelegate;

/// An editable system-font label: it shows the typed text, or the placeholder while nothing is
/// typed, and takes its text from the host's input method while attached to it.
///
/// The typed text, placeholder, character count and delegate live in an EngineTextFieldModel;
/// the label shows what the model says. Text from the input method is appended through
/// setString (so overrides see it); a newline ends input and detaches the field.
class EngineTextField : public EngineLabelTTF, public EngineIMEDelegate {
  public:
    /// Autoreleased, or null when the label cannot be initialised.
    static EngineTextField* create(const std::string& placeHolder, const std::string& fontName,
                                   float fontSize);
    static EngineTextField* create(const std::string& placeHolder, const EngineSize& dimensions,
                                   int alignment, const std::string& fontName, float fontSize);

    EngineTextField();
    /// Detaches from the input method when attached.
    ~EngineTextField() override;

    virtual bool initWithPlaceHolder(const std::string& placeHolder, const std::string& fontName,
                                     float fontSize);
    virtual bool initWithPlaceHolder(const std::string& placeHolder, const EngineSize& dimensions,
                                     int alignment, const std::string& fontName, float fontSize);

    /// Replaces the typed text and shows it (the placeholder when it is empty).
    void setString(const std::string& text) override;
    /// The typed text; the label's own getString() on EngineLabelTTF is what is shown.
    std::string getString() const override { return model_.getString(); }
    virtual void setPlaceHolder(const std::string& placeHolder);
    const std::string& getPlaceHolder() const { return model_.getPlaceHolder(); }
    /// UTF-8 characters of the typed text.
    std::size_t getCharCount() const { return model_.getCharCount(); }

    /// Not owned; null for none. It is asked before the field attaches, detaches, takes text
    /// and deletes a character, and may refuse each.
    void setDelegate(EngineTextFieldDelegate* delegate) { model_.setDelegate(delegate); }
    EngineTextFieldDelegate* getDelegate() const { return model_.getDelegate(); }

    /// Takes the input method (the host's keyboard opens) unless the delegate refuses.
    virtual bool attachWithIME();
    /// Gives it up (the keyboard closes) when attached, unless the delegate refuses.
    virtual bool detachWithIME();

    // --- from the input method
    void insertText(const std::string& text) override;
    /// Removes the last whole UTF-8 character unless the delegate refuses.
    void deleteBackward() override;

  protected:
    EngineTextFieldModel& model() { return model_; }
    const EngineTextFieldModel& model() const { return model_; }

  private:
    EngineTextFieldModel model_;
};

}  // namespace engine
