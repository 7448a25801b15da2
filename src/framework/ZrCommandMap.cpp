#include "framework/ZrCommandMap.h"

#include "engine/EngineLog.h"
#include "framework/CommandExecuteInfo.h"
#include "framework/IZrEventDispatcher.h"
#include "framework/IZrInjector.h"
#include "framework/ZrCommand.h"

namespace velk {

namespace {

ZrEventSelector routeSelector() {
    return zr_event_selector(CommandExecuteInfo::lisCallback);
}

}  // namespace

ZrCommandMap::ZrCommandMap(IZrEventDispatcher* dispatcher, IZrInjector* injector)
    : dispatcher(dispatcher), injector(injector) {
    if (dispatcher != nullptr) {
        dispatcher->retain();
    }
}

ZrCommandMap::~ZrCommandMap() {
    // A dispatch running now may still hold records unmapped earlier (its snapshot keeps
    // them alive): they must not route into this map once it is gone.
    *alive = false;
    unmapEvents();
    if (dispatcher != nullptr) {
        dispatcher->release();
    }
}

void ZrCommandMap::execute(const std::string& className, ZrEvent* event) {
    if (injector == nullptr) {
        engine::engineLog("framework: command %s: the command map has no injector",
                          className.c_str());
        return;
    }
    engine::EngineObject* object = injector->instantiate(className);
    if (object == nullptr) {
        engine::engineLog("framework: command %s: class is not registered", className.c_str());
        return;
    }
    auto* command = dynamic_cast<ZrCommand*>(object);
    if (command == nullptr) {
        engine::engineLog("framework: command %s: class is not a command", className.c_str());
        object->release();
        return;
    }
    // The command now holds its own reference and gives it up in dispose().
    command->sysInject();
    command->autoInit(event);
    command->autoExecute();
}

void ZrCommandMap::mapEvent(int type, const std::string& className, bool oneShot) {
    if (dispatcher == nullptr) {
        engine::engineLog("framework: command %s: the command map has no dispatcher",
                          className.c_str());
        return;
    }
    std::map<std::string, CommandExecuteInfo*>& byClass = eventTypeMap[type];
    auto it = byClass.find(className);
    if (it != byClass.end()) {
        it->second->setOneShot(oneShot);
        return;
    }
    auto* info = new CommandExecuteInfo(className, oneShot, this, alive);  // the table's reference
    byClass.emplace(className, info);
    dispatcher->addEventListener(type, info, routeSelector(), 0);
}

void ZrCommandMap::removeRecord(int type, CommandExecuteInfo* info) {
    dispatcher->removeEventListener(type, info, routeSelector());
    info->release();
}

void ZrCommandMap::unmapEvent(int type, const std::string& className) {
    auto typeIt = eventTypeMap.find(type);
    if (typeIt == eventTypeMap.end()) {
        return;
    }
    auto it = typeIt->second.find(className);
    if (it == typeIt->second.end()) {
        return;
    }
    CommandExecuteInfo* info = it->second;
    typeIt->second.erase(it);
    if (typeIt->second.empty()) {
        eventTypeMap.erase(typeIt);
    }
    removeRecord(type, info);
}

void ZrCommandMap::unmapEvents() {
    std::map<int, std::map<std::string, CommandExecuteInfo*>> table;
    table.swap(eventTypeMap);
    for (auto& byType : table) {
        for (auto& byClass : byType.second) {
            removeRecord(byType.first, byClass.second);
        }
    }
}

bool ZrCommandMap::hasEventCommand(int type, const std::string& className) {
    auto typeIt = eventTypeMap.find(type);
    return typeIt != eventTypeMap.end() && typeIt->second.count(className) != 0;
}

void ZrCommandMap::routeEventToCommand(ZrEvent* event, const std::string& className, bool oneShot) {
    // A command may drop the map's last owner (its context) while it runs.
    retain();
    if (event != nullptr) {
        event->retain();
    }
    // Unmapped before the command runs, so that a command raising the same type again does
    // not run a second time.
    if (oneShot && event != nullptr) {
        unmapEvent(event->eventType, className);
    }
    execute(className, event);
    if (event != nullptr) {
        event->release();
    }
    release();
}

}  // namespace velk
