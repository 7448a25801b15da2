#pragma once

#include <string>

#include "engine/EngineObject.h"

namespace velk {

class ZrObjectGetter;

/// Base of every object the injector creates: it carries the object getter through which the
/// object fetches its collaborators when the framework calls sysInject() and userInject().
class IZrHaveObjectGetter : public engine::EngineObject {
  public:
    /// The framework's own collaborators.
    virtual void sysInject() {}
    /// The subclass's collaborators.
    virtual void userInject() {}

    /// Not retained: the getter belongs to the framework's owner.
    void initObjectGetter(ZrObjectGetter* getter) { objectGetter = getter; }
    ZrObjectGetter* getObjectGetter() const { return objectGetter; }

    /// The injector's answer for the key, or null without a getter. Values and singletons are
    /// borrowed; an instance made for a class mapping belongs to the caller.
    engine::EngineObject* getInjectObject(const std::string& className,
                                          const std::string& injectionName = "");
    /// The same, as T; null when the answer is of another class.
    template <class T>
    T* getInjectObjectAs(const std::string& className, const std::string& injectionName = "") {
        return dynamic_cast<T*>(getInjectObject(className, injectionName));
    }

  protected:
    ZrObjectGetter* objectGetter = nullptr;
};

}  // namespace velk
