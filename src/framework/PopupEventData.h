#pragma once

#include <string>

#include "framework/BaseEventData.h"
#include "framework/Register.h"

namespace velk {

/// A request to open a popup by name, with a priority and either a data record or a number.
class PopupEventData : public BaseEventData {
  public:
    static constexpr char ClassNameReflex[] = "PopupEventData";
    static Register<PopupEventData, ClassNameReflex> classRegister;

    PopupEventData() = default;
    ~PopupEventData() override;

    virtual std::string getClassName() { return ClassNameReflex; }
    /// Retains the record (and lets go of one set before).
    void setData(const std::string& popupName, BaseEventData* data, int priority);
    void setData(const std::string& popupName, int value, int priority);

    virtual const std::string& getPopupName() const { return popupName; }
    virtual BaseEventData* getEventData() const { return eventData; }
    virtual int getIntData() const { return intData; }
    virtual int getpriority() const { return priority; }

  private:
    std::string popupName;
    BaseEventData* eventData = nullptr;
    int intData = 0;
    int priority = 0;
};

}  // namespace velk
