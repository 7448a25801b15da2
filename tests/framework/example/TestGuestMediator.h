#pragma once

#include <string>

#include "framework/Register.h"
#include "framework/ZrMediator.h"

class DrinkModel;

/// A guest's mediator: tells the tea price when registered and counts the preparations it
/// hears of while it is registered.
class TestGuestMediator : public velk::ZrMediator {
  public:
    static constexpr char ClassNameReflex[] = "TestGuestMediator";
    static velk::Register<TestGuestMediator, ClassNameReflex> classRegister;
    std::string getClassName() { return ClassNameReflex; }

    ~TestGuestMediator() override;
    void userInject() override;
    void onRegister() override;
    void onRemove() override;

    void onStartPrepar(velk::ZrEvent* event);

    DrinkModel* getModel() const { return model; }
    int heardPreparations = 0;
    static int registerCount;
    static int removeCount;

  private:
    DrinkModel* model = nullptr;
};
