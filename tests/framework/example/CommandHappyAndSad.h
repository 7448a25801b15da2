#pragma once

#include <string>

#include "framework/Register.h"
#include "framework/ZrCommand.h"

/// Tells which event it ran for.
class CommandHappyAndSad : public velk::ZrCommand {
  public:
    static constexpr char ClassNameReflex[] = "CommandHappyAndSad";
    static velk::Register<CommandHappyAndSad, ClassNameReflex> classRegister;
    std::string getClassName() { return ClassNameReflex; }

    void execute() override;
};
