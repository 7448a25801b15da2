#pragma once

#include <string>

#include "framework/ZrEvent.h"

namespace velk {

/// Turns events into short-lived commands created by class name.
class IZrCommandMap : public engine::EngineObject {
  public:
    /// Creates, injects and runs one command for the event; nothing for unknown classes.
    virtual void execute(const std::string& className, ZrEvent* event) = 0;
    /// Runs a new command of the class for every event of the type (for the first only when
    /// oneShot is set).
    virtual void mapEvent(int type, const std::string& className, bool oneShot = false) = 0;
    virtual void unmapEvent(int type, const std::string& className) = 0;
    virtual void unmapEvents() = 0;
    virtual bool hasEventCommand(int type, const std::string& className) = 0;
    virtual void routeEventToCommand(ZrEvent* event, const std::string& className,
                                     bool oneShot) = 0;
};

}  // namespace velk
