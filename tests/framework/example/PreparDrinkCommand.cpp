#include "example/PreparDrinkCommand.h"

#include "example/DrinkModel.h"
#include "example/ExampleEvents.h"
#include "example/ExampleTrace.h"

velk::Register<PreparDrinkCommand, PreparDrinkCommand::ClassNameReflex>
    PreparDrinkCommand::classRegister;

PreparDrinkCommand::~PreparDrinkCommand() {
    example::mark("~PreparDrinkCommand");
}

void PreparDrinkCommand::userInject() {
    model = getInjectObjectAs<DrinkModel>("DrinkModel");
}

void PreparDrinkCommand::execute() {
    example::mark("PreparDrinkCommand::execute");
    if (model != nullptr) {
        model->queryPrice();
    }
    dispatch(EVENT_HAVE_TEA);
    example::mark("PreparDrinkCommand::execute done");
}
