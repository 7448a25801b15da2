/*
 * Connects a popup, its popup layer and the mediator map. userInject takes the popup from the
 * view, so it has to come before onRegister, which directs the popup's close request to closePopup
 * here. Showing and closing also need popupLayer to be set.
 */
#include "framework/AbstractPopupMediator.h"

#include "engine/EngineLog.h"
#include "framework/AbstractPopup.h"
#include "framework/BaseEventData.h"
#include "framework/IZrMediatorMap.h"
#include "framework/PopupLayer.h"

namespace velk {

Register<AbstractPopupMediator, AbstractPopupMediator::ClassNameReflex>
    AbstractPopupMediator::classRegister;

AbstractPopupMediator::~AbstractPopupMediator() {
    // Inside a destructor the virtual call resolves to this class's setData, even when a subclass
    // overrides it.
    setData(nullptr);
}

void AbstractPopupMediator::userInject() {
    // A view of another type leaves popup null, which the later steps check for.
    popup = dynamic_cast<AbstractPopup*>(getView());
    if (popup == nullptr) {
        engine::engineLog("framework: AbstractPopupMediator: the view is not a popup");
        return;
    }
    popup->setEventDispatcher(eventDispatcher);
}

void AbstractPopupMediator::onRegister() {
    if (popup != nullptr) {
        popup->setCloseListener(this, engine_callfuncO_selector(AbstractPopupMediator::closePopup));
    }
}

void AbstractPopupMediator::onRemove() {
    // The popup may outlive this mediator; it must not call back into it.
    if (popup != nullptr && popup->getCloseListenerTarget() == this) {
        popup->setCloseListener(nullptr, nullptr);
    }
    ZrMediator::onRemove();
}

void AbstractPopupMediator::showPopup() {
    if (popupLayer == nullptr || popup == nullptr) {
        engine::engineLog("framework: AbstractPopupMediator: no popup layer or popup to show");
        return;
    }
    popupLayer->showPopup(popup);
}

void AbstractPopupMediator::closePopup(engine::EngineObject* /*sender*/) {
    setData(nullptr);
    // The popup leaves the layer first, because the removal from the map below can end this
    // mediator and its fields.
    if (popupLayer != nullptr && popup != nullptr) {
        popupLayer->removePopup(popup);
    }
    if (IZrMediatorMap* map = getMediatorMap()) {
        map->removeMediatorByView(getView());
    }
}

void AbstractPopupMediator::setData(BaseEventData* newData) {
    engine::assignRetained(data, newData);
}

void AbstractPopupMediator::setData(int /*value*/) {}

}  // namespace velk
