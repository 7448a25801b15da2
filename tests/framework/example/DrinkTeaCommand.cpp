#include "example/DrinkTeaCommand.h"

#include "engine/EngineLayer.h"
#include "example/ExampleTrace.h"
#include "framework/IZrMediatorMap.h"

velk::Register<DrinkTeaCommand, DrinkTeaCommand::ClassNameReflex> DrinkTeaCommand::classRegister;
int DrinkTeaCommand::callCount = 0;
engine::EngineLayer* DrinkTeaCommand::lastGuest = nullptr;

DrinkTeaCommand::~DrinkTeaCommand() {
    example::mark("~DrinkTeaCommand");
}

void DrinkTeaCommand::execute() {
    ++callCount;
    example::mark("DrinkTeaCommand::execute");
    lastGuest = engine::EngineLayer::node();
    if (mediatorMap != nullptr) {
        mediatorMap->createMediator(lastGuest, "TestGuestMediator");
    }
}
