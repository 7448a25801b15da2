#pragma once

#include <string>

#include "engine/EngineObject.h"

namespace engine {

/// A text as an engine object, so that it can live in arrays and dictionaries.
class EngineString : public EngineObject {
  public:
    static EngineString* create(const std::string& text);
    explicit EngineString(std::string text) : text_(std::move(text)) {}

    const std::string& getString() const { return text_; }
    const char* getCString() const { return text_.c_str(); }
    unsigned int length() const { return static_cast<unsigned int>(text_.size()); }
    /// The leading number of the text as strtol/strtod read it; 0 when there is none.
    int intValue() const;
    float floatValue() const;
    double doubleValue() const;
    /// True for texts starting with 't', 'T', 'y', 'Y' or a non-zero number.
    bool boolValue() const;

  private:
    std::string text_;
};

}  // namespace engine
