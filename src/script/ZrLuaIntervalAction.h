#pragma once

#include "engine/EngineAction.h"

namespace velk {

class ZrLuaFunctionDelegate;

/// An interval action driven by a script function pair: called with the node and 0 when it
/// starts, then with the node and the progress (0 to 1) at every update. Copies share the
/// delegate.
class ZrLuaIntervalAction : public engine::EngineActionInterval {
  public:
    /// Autoreleased, or null when initialisation fails.
    static ZrLuaIntervalAction* actionWithDuration(float duration, int targetHandle,
                                                   int functionHandle);
    ~ZrLuaIntervalAction() override;

    using EngineActionInterval::initWithDuration;
    bool initWithDuration(float duration, int targetHandle, int functionHandle);
    /// False for null; otherwise holds (retains) the delegate in place of the old one.
    bool initWithLuaFuncDelegate(ZrLuaFunctionDelegate* delegate);
    ZrLuaFunctionDelegate* getLuaFuncDelegate() const { return delegate_; }

    void startWithTarget(engine::EngineNode* target) override;
    void update(float t) override;
    engine::EngineAction* copyWithZone() const override;

  private:
    ZrLuaFunctionDelegate* delegate_ = nullptr;
};

}  // namespace velk
