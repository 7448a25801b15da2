/*
 * Holds what a mediator needs while it serves one view: the view itself, the dispatcher, and an
 * event map that records its listeners. Injection comes first, then the view, and onRemove undoes
 * the listening and the view.
 */
#include "framework/ZrMediator.h"

#include "framework/IZrMediatorMap.h"
#include "framework/ZrEventMap.h"

namespace velk {

ZrMediator::~ZrMediator() {
    if (eventMap != nullptr) {
        eventMap->release();
    }
    if (view != nullptr) {
        view->release();
    }
}

void ZrMediator::sysInject() {
    setEventDispatcher(getInjectObjectAs<IZrEventDispatcher>("IZrEventDispatcher"));
}

void ZrMediator::injevtView(engine::EngineObject* newView) {
    engine::assignRetained(view, newView);
}

engine::EngineObject* ZrMediator::getView() {
    return view;
}

void ZrMediator::onRemove() {
    // Tested directly, since getEventMap would create a map just to empty it.
    if (eventMap != nullptr) {
        eventMap->unmapListeners();
    }
    if (view != nullptr) {
        engine::EngineObject* old = view;
        // Cleared before the release, so code run by it sees no view and the destructor does not
        // release it twice.
        view = nullptr;
        old->release();
    }
}

IZrMediatorMap* ZrMediator::getMediatorMap() {
    if (mediatorMap == nullptr) {
        mediatorMap = getInjectObjectAs<IZrMediatorMap>("IZrMediatorMap");
    }
    return mediatorMap;
}

ZrEventMap* ZrMediator::getEventMap() {
    if (eventMap == nullptr) {
        // Binds the dispatcher held at this moment, so the first call belongs after sysInject.
        eventMap = new ZrEventMap(eventDispatcher);
    }
    return eventMap;
}

void ZrMediator::mapEventListener(IZrEventDispatcher* dispatcher, int type,
                                  engine::EngineObject* target, ZrEventSelector selector,
                                  int priority) {
    getEventMap()->mapListener(dispatcher, type, target, selector, priority);
}

void ZrMediator::unmapEventListener(IZrEventDispatcher* dispatcher, int type,
                                    engine::EngineObject* target, ZrEventSelector selector) {
    getEventMap()->unmapListener(dispatcher, type, target, selector);
}

}  // namespace velk
