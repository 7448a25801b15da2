/*
 * Carries one value of several possible kinds, with a separate member for each kind and a tag that
 * tells which one counts. Readers look at type() first, because the accessors do not check it.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

/// A tagged value handed to the script engine: a number, a flag, a text, or a table of them.
class EngineScriptValue {
  public:
    enum class Type { Int, Float, Bool, String, Dict, Array };
    using Dict = std::vector<std::pair<std::string, EngineScriptValue>>;
    using Array = std::vector<EngineScriptValue>;

    static EngineScriptValue fromInt(int v);
    static EngineScriptValue fromFloat(float v);
    static EngineScriptValue fromBool(bool v);
    static EngineScriptValue fromString(std::string v);
    // Dict is a vector of pairs, so entries keep the order given and a repeated key stays in
    // twice.
    static EngineScriptValue fromDict(Dict v);
    static EngineScriptValue fromArray(Array v);

    Type type() const { return type_; }
    // Nothing is converted: fromFloat(2.5f).intValue() is 0, the member's default.
    int intValue() const { return int_; }
    float floatValue() const { return float_; }
    bool boolValue() const { return bool_; }
    const std::string& stringValue() const { return string_; }
    const Dict& dictValue() const { return dict_; }
    const Array& arrayValue() const { return array_; }

  private:
    Type type_ = Type::Int;
    int int_ = 0;
    float float_ = 0;
    bool bool_ = false;
    std::string string_;
    Dict dict_;
    Array array_;
};

}  // namespace engine
