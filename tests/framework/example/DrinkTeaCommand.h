#pragma once

#include <string>

#include "framework/Register.h"
#include "framework/ZrCommand.h"

namespace engine {
class EngineLayer;
}

/// Counts its runs and gives a new guest layer its mediator.
class DrinkTeaCommand : public velk::ZrCommand {
  public:
    static constexpr char ClassNameReflex[] = "DrinkTeaCommand";
    static velk::Register<DrinkTeaCommand, ClassNameReflex> classRegister;
    std::string getClassName() { return ClassNameReflex; }

    ~DrinkTeaCommand() override;
    void execute() override;

    static int callCount;
    /// The guest layer of the last run.
    static engine::EngineLayer* lastGuest;
};
