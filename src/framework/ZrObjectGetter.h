#pragma once

#include <string>

#include "engine/EngineObject.h"

namespace velk {

class IZrInjector;

/// What injected objects ask for their collaborators: a view of one injector.
class ZrObjectGetter : public engine::EngineObject {
  public:
    /// The injector is not retained (it usually holds this getter as a mapped value).
    explicit ZrObjectGetter(IZrInjector* injector = nullptr) : injector(injector) {}
    /// Autoreleased.
    static ZrObjectGetter* create(IZrInjector* injector);

    /// The injector's getInstance for the key; null without an injector.
    engine::EngineObject* getInjectObject(const std::string& className,
                                          const std::string& injectionName = "");

    IZrInjector* getInjector() const { return injector; }
    void setInjector(IZrInjector* newInjector) { injector = newInjector; }

  private:
    IZrInjector* injector;
};

}  // namespace velk
