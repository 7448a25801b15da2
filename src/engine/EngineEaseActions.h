#pragma once

#include "engine/EngineAction.h"

namespace engine {

/// Base of the eases: runs an interval action, which it retains, along a curve of its progress.
class EngineActionEase : public EngineActionInterval {
  public:
    ~EngineActionEase() override;
    /// False for a null action.
    bool initWithAction(EngineActionInterval* action);
    void startWithTarget(EngineNode* target) override;
    void stop() override;
    void update(float t) override;
    EngineActionInterval* getInnerAction() const { return inner_; }

  protected:
    /// The curve: maps progress 0..1 to the inner action's progress, 0 to 0 and 1 to 1.
    virtual float ease(float t) const = 0;
    /// The inner action reversed, autoreleased; null when it has no reverse.
    EngineActionInterval* reverseInner() const;

    EngineActionInterval* inner_ = nullptr;
};

/// An ease with a rate (the power of its curve).
class EngineEaseRateAction : public EngineActionEase {
  public:
    /// False for a null action or a rate that is not positive.
    bool initWithAction(EngineActionInterval* action, float rate);
    float getRate() const { return rate_; }

  protected:
    float rate_ = 1;
};

/// Starts slowly: progress t^rate.
class EngineEaseIn : public EngineEaseRateAction {
  public:
    static EngineEaseIn* create(EngineActionInterval* action, float rate);
    EngineAction* copyWithZone() const override;
    /// An ease out of the reversed action with the same rate.
    EngineFiniteTimeAction* reverse() const override;

  protected:
    float ease(float t) const override;
};

/// Ends slowly: progress t^(1/rate).
class EngineEaseOut : public EngineEaseRateAction {
  public:
    static EngineEaseOut* create(EngineActionInterval* action, float rate);
    EngineAction* copyWithZone() const override;
    /// An ease in of the reversed action with the same rate.
    EngineFiniteTimeAction* reverse() const override;

  protected:
    float ease(float t) const override;
};

/// Ends very slowly: progress 1 - 2^(-10 t), exactly 1 at the end.
class EngineEaseExponentialOut : public EngineActionEase {
  public:
    static EngineEaseExponentialOut* create(EngineActionInterval* action);
    EngineAction* copyWithZone() const override;

  protected:
    float ease(float t) const override;
};

}  // namespace engine
