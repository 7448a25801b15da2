#pragma once

#include <string>

#include "framework/Register.h"
#include "framework/ZrMediator.h"

namespace velk {

class AbstractPopup;
class BaseEventData;
class PopupLayer;

/// The mediator of a popup (its view): hands it the dispatcher, shows it on a popup layer and,
/// when the popup asks to close, takes it off the layer and ends itself.
class AbstractPopupMediator : public ZrMediator {
  public:
    static constexpr char ClassNameReflex[] = "AbstractPopupMediator";
    static Register<AbstractPopupMediator, ClassNameReflex> classRegister;

    AbstractPopupMediator() = default;
    ~AbstractPopupMediator() override;

    /// The view is the popup; it gets this mediator's dispatcher.
    void userInject() override;
    /// Becomes the popup's close listener.
    void onRegister() override;
    /// Stops being the popup's close listener.
    void onRemove() override;

    virtual std::string getClassName() { return ClassNameReflex; }
    /// The popup layer's showPopup of the popup.
    virtual void showPopup();
    /// Lets go of the data, takes the popup off the layer and removes this mediator, which
    /// ends it: nothing may use the mediator after this call.
    virtual void closePopup(engine::EngineObject* sender);
    /// Retains the record (and lets go of one set before).
    virtual void setData(BaseEventData* data);
    virtual void setData(int value);
    virtual PopupLayer* getPopupLayer() { return popupLayer; }
    virtual void setPopupLayer(PopupLayer* layer) { popupLayer = layer; }
    virtual AbstractPopup* getPopup() { return popup; }
    virtual void setPopup(AbstractPopup* newPopup) { popup = newPopup; }

    BaseEventData* getData() const { return data; }

  protected:
    PopupLayer* popupLayer = nullptr;
    AbstractPopup* popup = nullptr;
    BaseEventData* data = nullptr;
};

}  // namespace velk
