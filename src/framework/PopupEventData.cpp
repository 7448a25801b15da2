/*
 * Carries a popup request from sender to receiver, holding a reference to the data record if there
 * is one.
 */
#include "framework/PopupEventData.h"

namespace velk {

Register<PopupEventData, PopupEventData::ClassNameReflex> PopupEventData::classRegister;

PopupEventData::~PopupEventData() {
    if (eventData != nullptr) {
        eventData->release();
    }
}

void PopupEventData::setData(const std::string& name, BaseEventData* data, int newPriority) {
    popupName = name;
    engine::assignRetained(eventData, data);
    priority = newPriority;
}

// Leaves eventData as it was, just as the other overload leaves intData.
void PopupEventData::setData(const std::string& name, int value, int newPriority) {
    popupName = name;
    intData = value;
    priority = newPriority;
}

}  // namespace velk
