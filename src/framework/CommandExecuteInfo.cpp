#include "framework/CommandExecuteInfo.h"

#include "framework/IZrCommandMap.h"

namespace velk {

CommandExecuteInfo::CommandExecuteInfo(std::string className, bool oneShot,
                                       IZrCommandMap* commandMap)
    : className(std::move(className)), oneShot(oneShot), commandMap(commandMap) {}

void CommandExecuteInfo::lisCallback(ZrEvent* event) {
    // A one-shot route unmaps this record, which drops its last reference while this call
    // still runs; the name is copied for the same reason.
    retain();
    std::string name = className;
    commandMap->routeEventToCommand(event, name, oneShot);
    release();
}

}  // namespace velk
