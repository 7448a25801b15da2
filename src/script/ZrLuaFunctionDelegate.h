#pragma once

#include "engine/EngineObject.h"

namespace velk {

/// Holds a target/function handle pair for native owners and releases both when destroyed.
class ZrLuaFunctionDelegate : public engine::EngineObject {
  public:
    ZrLuaFunctionDelegate(int targetHandle, int functionHandle);
    /// Autoreleased.
    static ZrLuaFunctionDelegate* create(int targetHandle, int functionHandle);
    /// Releases the target and then the function handle when the function handle is above 0.
    ~ZrLuaFunctionDelegate() override;

    int getTargetHandle() const { return targetHandle; }
    int getFunctionHandle() const { return functionHandle; }

    int targetHandle;
    int functionHandle;
};

}  // namespace velk
