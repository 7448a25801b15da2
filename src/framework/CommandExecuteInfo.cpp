#include "framework/CommandExecuteInfo.h"

#include "framework/IZrCommandMap.h"

namespace velk {

CommandExecuteInfo::CommandExecuteInfo(std::string className, bool oneShot,
                                       IZrCommandMap* commandMap,
                                       std::shared_ptr<const bool> mapAlive)
    : className(std::move(className)),
      oneShot(oneShot),
      commandMap(commandMap),
      mapAlive(std::move(mapAlive)) {}

void CommandExecuteInfo::lisCallback(ZrEvent* event) {
    if (mapAlive == nullptr || !*mapAlive) {
        return;
    }
    // A one-shot route unmaps this record, which drops its last reference while this call
    // still runs; the name is copied for the same reason.
    retain();
    std::string name = className;
    commandMap->routeEventToCommand(event, name, oneShot);
    release();
}

}  // namespace velk
