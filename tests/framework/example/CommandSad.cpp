#include "example/CommandSad.h"

#include "example/ExampleTrace.h"

velk::Register<CommandSad, CommandSad::ClassNameReflex> CommandSad::classRegister;

void CommandSad::execute() {
    example::log("%s execute event:%d!", getClassName().c_str(),
                 event != nullptr ? event->eventType : 0);
}
