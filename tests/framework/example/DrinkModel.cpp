#include "example/DrinkModel.h"

#include "example/ExampleTrace.h"

velk::Register<DrinkModel, DrinkModel::ClassNameReflex> DrinkModel::classRegister;
int DrinkModel::createdCount = 0;

DrinkModel::DrinkModel() {
    ++createdCount;
}

DrinkModel::~DrinkModel() {
    example::mark("~DrinkModel");
}

void DrinkModel::queryPrice() {
    teaPrice = 10;
    coffeePrice = 15;
}
