#pragma once

#include <string>

#include "framework/Register.h"
#include "framework/ZrActor.h"

/// The example's model: the price list of the drinks.
class DrinkModel : public velk::ZrActor {
  public:
    static constexpr char ClassNameReflex[] = "DrinkModel";
    static velk::Register<DrinkModel, ClassNameReflex> classRegister;
    std::string getClassName() { return ClassNameReflex; }

    DrinkModel();
    ~DrinkModel() override;

    /// Fixed prices: tea 10, coffee 15.
    void queryPrice();

    int teaPrice = 0;
    int coffeePrice = 0;
    /// Models made so far, to tell a singleton from new instances.
    static int createdCount;
};
