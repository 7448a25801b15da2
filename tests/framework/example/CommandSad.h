#pragma once

#include <string>

#include "framework/Register.h"
#include "framework/ZrCommand.h"

/// Tells which event it ran for.
class CommandSad : public velk::ZrCommand {
  public:
    static constexpr char ClassNameReflex[] = "CommandSad";
    static velk::Register<CommandSad, ClassNameReflex> classRegister;
    std::string getClassName() { return ClassNameReflex; }

    void execute() override;
};
