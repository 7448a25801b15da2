/*
 * Each factory starts from a default value, sets the tag and fills the one member that goes with
 * it, leaving the other members at their defaults.
 */
#include "engine/EngineScriptValue.h"

namespace engine {

EngineScriptValue EngineScriptValue::fromInt(int v) {
    EngineScriptValue s;
    s.type_ = Type::Int;
    s.int_ = v;
    return s;
}

EngineScriptValue EngineScriptValue::fromFloat(float v) {
    EngineScriptValue s;
    s.type_ = Type::Float;
    s.float_ = v;
    return s;
}

EngineScriptValue EngineScriptValue::fromBool(bool v) {
    EngineScriptValue s;
    s.type_ = Type::Bool;
    s.bool_ = v;
    return s;
}

EngineScriptValue EngineScriptValue::fromString(std::string v) {
    EngineScriptValue s;
    s.type_ = Type::String;
    // The parameter is taken by value and moved on, so a caller that passes a temporary string
    // pays for no copy of the text.
    s.string_ = std::move(v);
    return s;
}

EngineScriptValue EngineScriptValue::fromDict(Dict v) {
    EngineScriptValue s;
    s.type_ = Type::Dict;
    s.dict_ = std::move(v);
    return s;
}

EngineScriptValue EngineScriptValue::fromArray(Array v) {
    EngineScriptValue s;
    s.type_ = Type::Array;
    s.array_ = std::move(v);
    return s;
}

}  // namespace engine
