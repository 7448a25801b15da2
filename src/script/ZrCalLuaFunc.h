#pragma once

#include "engine/EngineAction.h"

namespace velk {

class ZrLuaFunctionDelegate;

/// An instant action that calls a script function pair when it starts on a node (the node is
/// not passed). Copies share the one delegate, so the handles go when the last copy goes.
class ZrCalLuaFunc : public engine::EngineActionInstant {
  public:
    /// Autoreleased, or null when initialisation fails.
    static ZrCalLuaFunc* actionWithLuaFunc(int targetHandle, int functionHandle);
    ~ZrCalLuaFunc() override;

    bool initWithTarget(int targetHandle, int functionHandle);
    /// False for null; otherwise holds (retains) the delegate in place of the old one.
    bool initWithLuaFuncDelegate(ZrLuaFunctionDelegate* delegate);
    ZrLuaFunctionDelegate* getLuaFuncDelegate() const { return delegate_; }

    void startWithTarget(engine::EngineNode* target) override;
    /// The call happens at the start; applying the action does nothing more.
    void update(float t) override { (void)t; }
    engine::EngineAction* copyWithZone() const override;
    /// Happening at once, it runs the same backwards: the reverse is a copy.
    engine::EngineFiniteTimeAction* reverse() const override;
    /// Calls the pair through the script host when a delegate is held.
    virtual void execute();

  private:
    ZrLuaFunctionDelegate* delegate_ = nullptr;
};

}  // namespace velk
