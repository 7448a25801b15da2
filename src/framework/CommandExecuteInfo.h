#pragma once

#include <string>

#include "framework/ZrEvent.h"

namespace velk {

class IZrCommandMap;

/// One command mapping of a command map: the dispatcher calls lisCallback, which routes the
/// event to a new command of the mapped class.
class CommandExecuteInfo : public engine::EngineObject {
  public:
    /// The map is not retained: it owns this record.
    CommandExecuteInfo(std::string className, bool oneShot, IZrCommandMap* commandMap);

    /// The native listener: routeEventToCommand on the owning map.
    void lisCallback(ZrEvent* event);

    const std::string& getClassName() const { return className; }
    bool isOneShot() const { return oneShot; }
    void setOneShot(bool value) { oneShot = value; }
    IZrCommandMap* getCommandMap() const { return commandMap; }

  private:
    std::string className;
    bool oneShot;
    IZrCommandMap* commandMap;
};

}  // namespace velk
