/*
 * Answers one injector key from its own result or, when it has none, from the ancestor mapping of
 * the answering injector. An injector set on the configuration takes precedence over the asker in
 * both cases.
 */
#include "framework/ZrInjectionConfig.h"

#include "framework/InjectionResult.h"
#include "framework/ZrInjector.h"

namespace velk {

ZrInjectionConfig::ZrInjectionConfig(std::string request, std::string injectionName)
    : request(std::move(request)), injectionName(std::move(injectionName)) {}

ZrInjectionConfig::~ZrInjectionConfig() {
    setResult(nullptr);
}

IZrInjector* ZrInjectionConfig::answeringInjector(IZrInjector* asker) const {
    return injector != nullptr ? injector : asker;
}

engine::EngineObject* ZrInjectionConfig::getResponse(IZrInjector* asker) {
    IZrInjector* answering = answeringInjector(asker);
    if (result != nullptr) {
        return result->isValue ? result->getReleaseAbleRespose(answering)
                               : result->getResponse(answering);
    }
    if (answering == nullptr) {
        return nullptr;
    }
    ZrInjectionConfig* ancestor = answering->getAncestorMapping(request, injectionName);
    // The comparison with this stops endless recursion when the lookup returns this same
    // configuration. Otherwise the ancestor is asked with the answering injector as its asker.
    return ancestor != nullptr && ancestor != this ? ancestor->getResponse(answering) : nullptr;
}

bool ZrInjectionConfig::hasResponse(IZrInjector* asker) {
    if (result != nullptr) {
        return true;
    }
    IZrInjector* answering = answeringInjector(asker);
    return answering != nullptr && answering->getAncestorMapping(request, injectionName) != nullptr;
}

void ZrInjectionConfig::setResult(InjectionResult* newResult) {
    // Setting the current result again must do nothing, or the delete below would destroy the
    // object still stored here.
    if (newResult == result) {
        return;
    }
    // Detached first: destroying a result may release objects that ask this injector again.
    InjectionResult* old = result;
    result = newResult;
    delete old;
}

}  // namespace velk
