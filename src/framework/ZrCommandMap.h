#pragma once

#include <map>
#include <memory>
#include <string>

#include "framework/IZrCommandMap.h"

namespace velk {

class CommandExecuteInfo;
class IZrEventDispatcher;
class IZrInjector;

/// The command map of a context: listens on one dispatcher with priority 0 and creates the
/// commands with one injector. Each (type, class) pair is mapped once; mapping it again only
/// changes its one-shot flag.
class ZrCommandMap : public IZrCommandMap {
  public:
    /// Retains the dispatcher; the injector is not retained (it usually holds this map).
    ZrCommandMap(IZrEventDispatcher* dispatcher, IZrInjector* injector);
    /// Removes every mapping from the dispatcher.
    ~ZrCommandMap() override;

    void execute(const std::string& className, ZrEvent* event) override;
    void mapEvent(int type, const std::string& className, bool oneShot = false) override;
    void unmapEvent(int type, const std::string& className) override;
    void unmapEvents() override;
    bool hasEventCommand(int type, const std::string& className) override;
    void routeEventToCommand(ZrEvent* event, const std::string& className, bool oneShot) override;

    IZrEventDispatcher* getDispatcher() const { return dispatcher; }
    IZrInjector* getInjector() const { return injector; }

  private:
    void removeRecord(int type, CommandExecuteInfo* info);

    std::map<int, std::map<std::string, CommandExecuteInfo*>> eventTypeMap;
    IZrEventDispatcher* dispatcher;
    IZrInjector* injector;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);  // shared with the records
};

}  // namespace velk
