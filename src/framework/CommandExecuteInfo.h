#pragma once

#include <memory>
#include <string>

#include "framework/ZrEvent.h"

namespace velk {

class IZrCommandMap;

/// One command mapping of a command map: the dispatcher calls lisCallback, which routes the
/// event to a new command of the mapped class.
class CommandExecuteInfo : public engine::EngineObject {
  public:
    /// The map is not retained: it owns this record. mapAlive turns false when the map is
    /// destroyed, which a dispatch still holding this record can outlast.
    CommandExecuteInfo(std::string className, bool oneShot, IZrCommandMap* commandMap,
                       std::shared_ptr<const bool> mapAlive);

    /// The native listener: routeEventToCommand on the owning map, nothing once it is gone.
    void lisCallback(ZrEvent* event);

    const std::string& getClassName() const { return className; }
    bool isOneShot() const { return oneShot; }
    void setOneShot(bool value) { oneShot = value; }
    IZrCommandMap* getCommandMap() const { return commandMap; }

  private:
    std::string className;
    bool oneShot;
    IZrCommandMap* commandMap;
    std::shared_ptr<const bool> mapAlive;
};

}  // namespace velk
