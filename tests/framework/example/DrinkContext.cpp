#include "example/DrinkContext.h"

#include "example/ExampleEvents.h"
#include "framework/ZrCommandMap.h"
#include "framework/ZrInjector.h"

void DrinkContext::startup() {
    getInjector()->mapSingleton("DrinkModel");
    velk::ZrCommandMap* commands = getCommandMap();
    commands->mapEvent(EVENT_START_PREPAR, "PreparDrinkCommand");
    commands->mapEvent(EVENT_START_PREPAR, "CommandHappyAndSad");
    commands->mapEvent(EVENT_HAVE_TEA, "DrinkTeaCommand");
    commands->mapEvent(EVENT_HAVE_TEA, "CommandSad", true);
    commands->mapEvent(EVENT_HAVE_TEA, "CommandHappyAndSad");
}
