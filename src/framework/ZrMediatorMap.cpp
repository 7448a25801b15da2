/*
 * Pairs each view with at most one mediator and runs the mediator through its life. Creation goes
 * through the injector, then injection, the view and onRegister; removal takes the entry out,
 * calls onRemove and drops both references.
 */
#include "framework/ZrMediatorMap.h"

#include "engine/EngineLog.h"
#include "framework/IZrInjector.h"
#include "framework/ZrMediator.h"

namespace velk {

ZrMediatorMap::~ZrMediatorMap() {
    removeAllMediators();
}

ZrMediator* ZrMediatorMap::createMediator(engine::EngineObject* view,
                                          const std::string& className) {
    if (view == nullptr) {
        engine::engineLog("framework: mediator %s: no view", className.c_str());
        return nullptr;
    }
    // A repeated call for a view returns its present mediator, whatever className says.
    if (ZrMediator* existing = getMediator(view)) {
        return existing;
    }
    engine::EngineObject* object =
        injector != nullptr ? injector->instantiateMediator(className) : nullptr;
    if (object == nullptr) {
        engine::engineLog("framework: mediator %s: class is not registered", className.c_str());
        return nullptr;
    }
    auto* mediator = dynamic_cast<ZrMediator*>(object);
    if (mediator == nullptr) {
        engine::engineLog("framework: mediator %s: class is not a mediator", className.c_str());
        object->release();
        return nullptr;
    }
    // Entered before the callbacks, so a createMediator for the same view from within onRegister
    // returns this mediator.
    mediatorsByView[view] = mediator;  // the entry takes the new mediator's reference
    view->retain();
    mediator->sysInject();
    mediator->injevtView(view);
    mediator->userInject();
    mediator->onRegister();
    return mediator;
}

void ZrMediatorMap::removeMediator(ZrMediator* mediator) {
    if (mediator == nullptr) {
        return;
    }
    // Read before onRemove, which makes the mediator forget its view.
    engine::EngineObject* view = mediator->getView();
    auto it = mediatorsByView.find(view);
    // Also ends a second removal of a mediator whose entry is already gone.
    if (it == mediatorsByView.end() || it->second != mediator) {
        return;
    }
    // Erased before onRemove, so a nested removal finds no entry and the references are released
    // once.
    mediatorsByView.erase(it);
    mediator->onRemove();
    mediator->release();
    view->release();
}

bool ZrMediatorMap::haveMediator(engine::EngineObject* view) {
    return getMediator(view) != nullptr;
}

void ZrMediatorMap::removeMediatorByView(engine::EngineObject* view) {
    if (ZrMediator* mediator = getMediator(view)) {
        removeMediator(mediator);
    }
}

ZrMediator* ZrMediatorMap::getMediator(engine::EngineObject* view) const {
    auto it = mediatorsByView.find(view);
    return it != mediatorsByView.end() ? it->second : nullptr;
}

void ZrMediatorMap::removeAllMediators() {
    // One at a time: onRemove may create or remove other mediators.
    while (!mediatorsByView.empty()) {
        removeMediator(mediatorsByView.begin()->second);
    }
}

}  // namespace velk
