#pragma once

#include "engine/EngineAction.h"
#include "engine/EngineGeometry.h"
#include "engine/EngineSelectors.h"

namespace engine {

/// Makes the target visible.
class EngineShow : public EngineActionInstant {
  public:
    static EngineShow* create();
    EngineAction* copyWithZone() const override;
    EngineFiniteTimeAction* reverse() const override;
    void update(float t) override;
};

/// Makes the target invisible.
class EngineHide : public EngineActionInstant {
  public:
    static EngineHide* create();
    EngineAction* copyWithZone() const override;
    EngineFiniteTimeAction* reverse() const override;
    void update(float t) override;
};

/// Puts the target at a position.
class EnginePlace : public EngineActionInstant {
  public:
    static EnginePlace* create(const EnginePoint& position);
    bool initWithPosition(const EnginePoint& position);
    EngineAction* copyWithZone() const override;
    void update(float t) override;

  private:
    EnginePoint position_;
};

/// Calls a member function of an object, which it retains until it is destroyed.
///
/// The call happens when the action is applied (its first step when run alone, its turn in a
/// sequence). The callback may remove the target node or stop the action: nothing of the
/// action is touched after it returns.
class EngineCallFunc : public EngineActionInstant {
  public:
    /// Null for a null object or selector.
    static EngineCallFunc* create(EngineObject* selectorTarget, EngineSelectorCallFunc selector);
    ~EngineCallFunc() override;
    bool initWithTarget(EngineObject* selectorTarget, EngineSelectorCallFunc selector);
    EngineAction* copyWithZone() const override;
    /// A call at once runs the same forwards and backwards: the reverse is a copy.
    EngineFiniteTimeAction* reverse() const override;
    void update(float t) override;
    EngineObject* getSelectorTarget() const { return selectorTarget_; }

  protected:
    /// Makes the call; subclasses pass their arguments.
    virtual void execute();
    /// Retains the new object and releases the old.
    void setSelectorTarget(EngineObject* selectorTarget);

    EngineObject* selectorTarget_ = nullptr;

  private:
    EngineSelectorCallFunc callFunc_ = nullptr;
};

/// Calls a member function with the node the action runs on.
class EngineCallFuncN : public EngineCallFunc {
  public:
    static EngineCallFuncN* create(EngineObject* selectorTarget, EngineSelectorCallFuncN selector);
    bool initWithTarget(EngineObject* selectorTarget, EngineSelectorCallFuncN selector);
    EngineAction* copyWithZone() const override;

  protected:
    void execute() override;

  private:
    EngineSelectorCallFuncN callFuncN_ = nullptr;
};

/// Calls a member function with an object given at creation, which it retains (may be null).
class EngineCallFuncO : public EngineCallFunc {
  public:
    static EngineCallFuncO* create(EngineObject* selectorTarget, EngineSelectorCallFuncO selector,
                                   EngineObject* object);
    ~EngineCallFuncO() override;
    bool initWithTarget(EngineObject* selectorTarget, EngineSelectorCallFuncO selector,
                        EngineObject* object);
    EngineAction* copyWithZone() const override;
    EngineObject* getObject() const { return object_; }

  protected:
    void execute() override;

  private:
    EngineSelectorCallFuncO callFuncO_ = nullptr;
    EngineObject* object_ = nullptr;
};

}  // namespace engine
