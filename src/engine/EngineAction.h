#pragma once

#include "engine/EngineObject.h"

namespace engine {

class EngineNode;

/// Base of every action: something that changes a node over frames.
class EngineAction : public EngineObject {
  public:
    static constexpr int kInvalidTag = -1;

    /// A new copy with one reference owned by the caller (not autoreleased).
    virtual EngineAction* copyWithZone() const = 0;
    /// The same copy, autoreleased.
    EngineAction* copy() const;

    virtual bool isDone() const { return true; }
    /// Called by the action manager when the action starts on a node.
    virtual void startWithTarget(EngineNode* target);
    /// Called when the action ends or is removed; the target is forgotten.
    virtual void stop();
    /// Advances by dt seconds of frame time.
    virtual void step(float dt) { (void)dt; }
    /// Applies progress t (0 at the start, 1 at the end).
    void update(float t) override { (void)t; }

    EngineNode* getTarget() const { return target_; }
    void setTarget(EngineNode* target) { target_ = target; }
    /// The node the action was started on; composite actions pass inner nodes to children.
    EngineNode* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    /// A copy of `action` as a K, one reference owned by the caller; null (the copy released)
    /// when there is no action or its copy is no K.
    template <class K>
    static K* copyAs(const EngineAction* action) {
        EngineAction* copy = action != nullptr ? action->copyWithZone() : nullptr;
        auto* kind = dynamic_cast<K*>(copy);
        if (kind == nullptr && copy != nullptr) {
            copy->release();
        }
        return kind;
    }
    /// The ending that the copies of every wrapping action share: a new W around a copy of
    /// `inner` as a K, initialised with the further arguments; null when `inner` does not copy.
    template <class W, class K, class... Args>
    static EngineAction* copyWrapping(const EngineAction* inner, const Args&... args) {
        K* copy = copyAs<K>(inner);
        if (copy == nullptr) {
            return nullptr;
        }
        auto* wrapper = new W();
        wrapper->initWithAction(copy, args...);
        copy->release();
        return wrapper;
    }

    EngineNode* target_ = nullptr;
    EngineNode* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

/// An action with a duration in seconds.
class EngineFiniteTimeAction : public EngineAction {
  public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    /// The action that undoes this one, autoreleased; null when it has none.
    virtual EngineFiniteTimeAction* reverse() const { return nullptr; }

  protected:
    float duration_ = 0;
};

/// An action spread over its duration: step() turns elapsed time into progress for update().
///
/// The first step after starting applies progress 0 and does not count its dt, so that the time
/// spent before the action started (a long load, say) does not jump the action ahead.
class EngineActionInterval : public EngineFiniteTimeAction {
  public:
    bool initWithDuration(float duration);
    bool isDone() const override { return elapsed_ >= duration_; }
    void startWithTarget(EngineNode* target) override;
    void step(float dt) override;
    float getElapsed() const { return elapsed_; }

  protected:
    float elapsed_ = 0;
    bool firstTick_ = true;
};

/// An action that happens at once: one step applies it.
class EngineActionInstant : public EngineFiniteTimeAction {
  public:
    bool isDone() const override { return true; }
    void step(float dt) override;
};

}  // namespace engine
