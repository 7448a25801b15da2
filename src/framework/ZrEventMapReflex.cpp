// Registers the event map with the class factory under its qualified name, so that
// framework owners can create event maps by name like any other framework class.
#include "framework/Register.h"
#include "framework/ZrEventMap.h"

namespace velk {

namespace {

constexpr char kZrEventMapClassName[] = "velk::ZrEventMap";
Register<ZrEventMap, kZrEventMapClassName> zrEventMapRegister;

}  // namespace

}  // namespace velk
