#pragma once

#include <cstdint>
#include <vector>

#include "engine/EngineAction.h"
#include "engine/EngineGeometry.h"

namespace engine {

class EngineArray;
class EngineRGBAProtocol;

/// Moves the target by a fixed offset from where it stands when the action starts.
///
/// Moves made meanwhile by others (a parallel action, setPosition) add to it instead of being
/// undone, so that moves along different axes run together in a spawn.
class EngineMoveBy : public EngineActionInterval {
  public:
    static EngineMoveBy* create(float duration, const EnginePoint& delta);
    bool initWithDuration(float duration, const EnginePoint& delta);
    EngineAction* copyWithZone() const override;
    EngineFiniteTimeAction* reverse() const override;
    void startWithTarget(EngineNode* target) override;
    void update(float t) override;

  protected:
    EnginePoint delta_;
    EnginePoint start_;
    EnginePoint previous_;  // where the last update left the target
};

/// Moves the target in a straight line to a position (offset by moves of others, as above).
class EngineMoveTo : public EngineMoveBy {
  public:
    static EngineMoveTo* create(float duration, const EnginePoint& position);
    bool initWithDuration(float duration, const EnginePoint& position);
    EngineAction* copyWithZone() const override;
    EngineFiniteTimeAction* reverse() const override { return nullptr; }
    void startWithTarget(EngineNode* target) override;

  private:
    EnginePoint end_;
};

/// Scales the target to the given X and Y scale.
class EngineScaleTo : public EngineActionInterval {
  public:
    static EngineScaleTo* create(float duration, float scale);
    static EngineScaleTo* create(float duration, float scaleX, float scaleY);
    bool initWithDuration(float duration, float scaleX, float scaleY);
    EngineAction* copyWithZone() const override;
    void startWithTarget(EngineNode* target) override;
    void update(float t) override;

  private:
    float endX_ = 1;
    float endY_ = 1;
    float startX_ = 1;
    float startY_ = 1;
};

/// Turns the target to an angle in degrees, the shorter way round.
///
/// The path starts at the target's rotation as it stands; the last step sets exactly the angle
/// asked for, so getRotation() reads it back even when the short way ran through another turn.
class EngineRotateTo : public EngineActionInterval {
  public:
    static EngineRotateTo* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);
    EngineAction* copyWithZone() const override;
    void startWithTarget(EngineNode* target) override;
    void update(float t) override;

  private:
    float end_ = 0;
    float start_ = 0;
    float diff_ = 0;
};

/// Changes the opacity of a target that has one (EngineRGBAProtocol); others are left alone.
class EngineFadeTo : public EngineActionInterval {
  public:
    static EngineFadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);
    EngineAction* copyWithZone() const override;
    void startWithTarget(EngineNode* target) override;
    void update(float t) override;
    void stop() override;

  protected:
    EngineRGBAProtocol* rgba_ = nullptr;  // the target seen as coloured; null when it is not
    uint8_t from_ = 0;
    uint8_t to_ = 0;
};

/// Fades from transparent to opaque, whatever the opacity at the start.
class EngineFadeIn : public EngineFadeTo {
  public:
    static EngineFadeIn* create(float duration);
    bool initWithDuration(float duration);
    EngineAction* copyWithZone() const override;
    EngineFiniteTimeAction* reverse() const override;
    void startWithTarget(EngineNode* target) override;
};

/// Fades from opaque to transparent, whatever the opacity at the start.
class EngineFadeOut : public EngineFadeTo {
  public:
    static EngineFadeOut* create(float duration);
    bool initWithDuration(float duration);
    EngineAction* copyWithZone() const override;
    EngineFiniteTimeAction* reverse() const override;
    void startWithTarget(EngineNode* target) override;
};

/// Waits; used to space the parts of a sequence.
class EngineDelayTime : public EngineActionInterval {
  public:
    static EngineDelayTime* create(float duration);
    EngineAction* copyWithZone() const override;
    EngineFiniteTimeAction* reverse() const override;
};

/// Base of the actions built from inner actions.
///
/// An inner action is started when its time first comes, receives progress from its owner, and
/// is finished (progress 1, then stopped) exactly once; an instant one runs once however the
/// time steps fall. A callback inside may stop or restart the owner (for example by removing
/// the target node): the owner then leaves its inner actions as they are and returns.
class EngineCompositeAction : public EngineActionInterval {
  public:
    void startWithTarget(EngineNode* target) override;
    void stop() override;

  protected:
    struct Part {
        enum State : uint8_t { kIdle, kRunning, kDone };
        EngineFiniteTimeAction* action = nullptr;  // retained by the owner
        State state = kIdle;
    };

    /// Starts the part when idle and applies progress t; false when the owner was stopped or
    /// restarted by the part.
    bool advancePart(Part& part, float t);
    /// Brings the part to its end and stops it; false as for advancePart.
    bool finishPart(Part& part);
    /// Stops a running part and makes it idle again.
    void resetPart(Part& part);

    /// Counts starts and stops, so that a call into a part can tell whether its owner moved on.
    unsigned int run_ = 0;
};

/// A composite of exactly two parts, which it retains and restarts together.
class EngineTwoPartAction : public EngineCompositeAction {
  public:
    ~EngineTwoPartAction() override;
    void startWithTarget(EngineNode* target) override;
    void stop() override;

  protected:
    /// Retains both and makes them the idle parts, releasing the old ones.
    void setParts(EngineFiniteTimeAction* one, EngineFiniteTimeAction* two);
    /// A retained copy of the same kind over copies of both parts; null when one cannot be copied.
    template <class T>
    T* copyParts() const;

    Part parts_[2];
};

/// Runs actions one after the other; each gets the share of the time that its duration has.
///
/// An instant action at the end runs when the sequence finishes.
class EngineSequence : public EngineTwoPartAction {
  public:
    static EngineSequence* create(EngineFiniteTimeAction* one, EngineFiniteTimeAction* two);
    /// Null for an empty list or one with a null action.
    static EngineSequence* create(const std::vector<EngineFiniteTimeAction*>& actions);
    /// The array holds finite-time actions only.
    static EngineSequence* createWithArray(EngineArray* actions);
    bool initWithTwoActions(EngineFiniteTimeAction* one, EngineFiniteTimeAction* two);
    EngineAction* copyWithZone() const override;
    /// The reversed parts in reverse order; null when a part cannot be reversed.
    EngineFiniteTimeAction* reverse() const override;
    void update(float t) override;

  private:
    float split_ = 0;  // progress at which the second part takes over
};

/// Runs two actions together; the shorter is padded with a delay.
class EngineSpawn : public EngineTwoPartAction {
  public:
    static EngineSpawn* create(EngineFiniteTimeAction* one, EngineFiniteTimeAction* two);
    static EngineSpawn* create(const std::vector<EngineFiniteTimeAction*>& actions);
    bool initWithTwoActions(EngineFiniteTimeAction* one, EngineFiniteTimeAction* two);
    EngineAction* copyWithZone() const override;
    EngineFiniteTimeAction* reverse() const override;
    void update(float t) override;

  private:
};

/// Runs an action a number of times, restarting it for each repetition.
class EngineRepeat : public EngineCompositeAction {
  public:
    /// Null for a null action or zero times.
    static EngineRepeat* create(EngineFiniteTimeAction* action, unsigned int times);
    ~EngineRepeat() override;
    bool initWithAction(EngineFiniteTimeAction* action, unsigned int times);
    EngineAction* copyWithZone() const override;
    EngineFiniteTimeAction* reverse() const override;
    void startWithTarget(EngineNode* target) override;
    void stop() override;
    void update(float t) override;
    EngineFiniteTimeAction* getInnerAction() const { return part_.action; }
    unsigned int getTimes() const { return times_; }

  private:
    Part part_;
    unsigned int times_ = 0;
    unsigned int finished_ = 0;  // repetitions completed in this run
};

/// Runs an interval action again and again until it is stopped; never done.
///
/// The time a round runs past its end goes into the next round. A round that ends starts the
/// next one in the same frame; at most one round ends per frame.
class EngineRepeatForever : public EngineAction {
  public:
    static EngineRepeatForever* create(EngineActionInterval* action);
    ~EngineRepeatForever() override;
    bool initWithAction(EngineActionInterval* action);
    EngineAction* copyWithZone() const override;
    bool isDone() const override { return false; }
    void startWithTarget(EngineNode* target) override;
    void stop() override;
    void step(float dt) override;
    EngineActionInterval* getInnerAction() const { return inner_; }

  private:
    EngineActionInterval* inner_ = nullptr;
    unsigned int run_ = 0;
};

}  // namespace engine
