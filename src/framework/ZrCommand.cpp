/*
 * Runs one command through its life: sysInject fetches the framework objects, autoInit retains the
 * event, and autoExecute injects, executes and by default gives up the command's own reference.
 */
#include "framework/ZrCommand.h"

#include "framework/IZrCommandMap.h"
#include "framework/IZrInjector.h"
#include "framework/IZrMediatorMap.h"

namespace velk {

ZrCommand::~ZrCommand() {
    if (event != nullptr) {
        event->release();
    }
}

void ZrCommand::sysInject() {
    mediatorMap = getInjectObjectAs<IZrMediatorMap>("IZrMediatorMap");
    commandMap = getInjectObjectAs<IZrCommandMap>("IZrCommandMap");
    setEventDispatcher(getInjectObjectAs<IZrEventDispatcher>("IZrEventDispatcher"));
    injector = getInjectObjectAs<IZrInjector>("IZrInjector");
}

void ZrCommand::autoInit(ZrEvent* newEvent) {
    engine::assignRetained(event, newEvent);
}

void ZrCommand::autoExecute() {
    userInject();
    execute();
    // Read after execute(), so a command that clears the flag there outlives this call and must be
    // disposed later.
    if (autoDispose) {
        dispose();
    }
}

void ZrCommand::dispose() {
    release();
}

}  // namespace velk
