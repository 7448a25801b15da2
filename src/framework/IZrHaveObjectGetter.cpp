/*
 * Forwards an object's request for a collaborator to the getter it carries, and answers null while
 * no getter is set.
 */
#include "framework/IZrHaveObjectGetter.h"

#include "framework/ZrObjectGetter.h"

namespace velk {

engine::EngineObject* IZrHaveObjectGetter::getInjectObject(const std::string& className,
                                                           const std::string& injectionName) {
    return objectGetter != nullptr ? objectGetter->getInjectObject(className, injectionName)
                                   : nullptr;
}

}  // namespace velk
