#include "example/CommandHappyAndSad.h"

#include "example/ExampleTrace.h"

velk::Register<CommandHappyAndSad, CommandHappyAndSad::ClassNameReflex>
    CommandHappyAndSad::classRegister;

void CommandHappyAndSad::execute() {
    example::log("%s execute event:%d!", getClassName().c_str(),
                 event != nullptr ? event->eventType : 0);
}
