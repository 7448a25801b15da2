#pragma once

#include <string>

namespace velk {

class ZrStringIntDict;

/// Numbers named event types from 10001 on, in the order the names are first seen. A
/// definition at namespace scope such as
///     int kTouchDown; static InitStaticInt kTouchDownInit("touchDown", &kTouchDown);
/// fixes the constant at program start; code and scripts ask for it by name.
class InitStaticInt {
  public:
    InitStaticInt(const std::string& name, int* out);
    InitStaticInt(const char* name, int* out);

    /// The type's id, interning the name when it is new.
    static int getEventTypeFromStr(const std::string& name);
    /// The event-type table (base 10000), created on first use.
    static ZrStringIntDict* eventStrIntDict();
};

}  // namespace velk
