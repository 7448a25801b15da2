#pragma once

#include "engine/EngineAction.h"

namespace velk {

/// Fades a node's own alpha, and with it the whole subtree through the alpha cascade, to a
/// target value from the alpha it has when the action starts.
class ZrAlphaTo : public engine::EngineActionInterval {
  public:
    /// Autoreleased.
    static ZrAlphaTo* actionWithDuration(float duration, float alpha);
    bool initWithDuration(float duration, float alpha);
    engine::EngineAction* copyWithZone() const override;
    void startWithTarget(engine::EngineNode* target) override;
    void update(float t) override;

  private:
    float startAlpha = 1.0f;
    float targetAlpha = 1.0f;
    float change = 0.0f;
};

}  // namespace velk
