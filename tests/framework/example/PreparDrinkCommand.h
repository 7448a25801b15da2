#pragma once

#include <string>

#include "framework/Register.h"
#include "framework/ZrCommand.h"

class DrinkModel;

/// Asks the model for its prices, then raises EVENT_HAVE_TEA.
class PreparDrinkCommand : public velk::ZrCommand {
  public:
    static constexpr char ClassNameReflex[] = "PreparDrinkCommand";
    static velk::Register<PreparDrinkCommand, ClassNameReflex> classRegister;
    std::string getClassName() { return ClassNameReflex; }

    ~PreparDrinkCommand() override;
    void userInject() override;
    void execute() override;

  private:
    DrinkModel* model = nullptr;
};
