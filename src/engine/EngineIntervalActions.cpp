/*
 * Actions that change a node over time, and composites that run other actions in order, together
 * or repeatedly. A simple action records its start values in startWithTarget and sets the node in
 * update from the progress t, so it must be started first. Sequence, spawn and repeat drive their
 * children through advancePart, finishPart and resetPart, which track whether a child is idle,
 * running or done. A child may run a callback that stops or restarts the composite; run_ then
 * changes, and the update in progress gives up. Repeat-forever steps its inner action directly and
 * carries left-over time into the next round.
 */
#include "engine/EngineIntervalActions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/EngineArray.h"
#include "engine/EngineLog.h"
#include "engine/EngineNode.h"
#include "engine/EngineRGBAProtocol.h"

namespace engine {

namespace {

// Tests the class, not the duration: an interval of zero length is not instant here.
bool isInstant(const EngineFiniteTimeAction* action) {
    return dynamic_cast<const EngineActionInstant*>(action) != nullptr;
}

/// The time an action takes; intervals made with no duration hold the smallest float and
/// count as zero, so that composites of instant actions stay instant.
float lengthOf(const EngineFiniteTimeAction* action) {
    float d = action->getDuration();
    return d > FLT_EPSILON ? d : 0;
}

// NaN comes out as 1, because min keeps its first argument when the comparison fails.
float clamp01(float t) {
    return std::max(0.0f, std::min(1.0f, t));
}

}  // namespace

// --- move

EngineMoveBy* EngineMoveBy::create(float duration, const EnginePoint& delta) {
    auto* a = new EngineMoveBy();
    return autoreleasedOrNull(a, a->initWithDuration(duration, delta));
}

bool EngineMoveBy::initWithDuration(float duration, const EnginePoint& delta) {
    delta_ = delta;
    return EngineActionInterval::initWithDuration(duration);
}

EngineAction* EngineMoveBy::copyWithZone() const {
    auto* a = new EngineMoveBy();
    a->initWithDuration(duration_, delta_);
    return a;
}

// The reverse moves by the opposite offset from wherever the node is when it starts; it does not
// return to a remembered point.
EngineFiniteTimeAction* EngineMoveBy::reverse() const {
    return create(duration_, EnginePoint(-delta_.x, -delta_.y));
}

void EngineMoveBy::startWithTarget(EngineNode* target) {
    EngineActionInterval::startWithTarget(target);
    start_ = target != nullptr ? target->getPosition() : EnginePoint();
    // Equal at the start, so the first update sees no movement by others.
    previous_ = start_;
}

// Movement made by others since the last update is added to the start point, so several moves on
// one node add up. With start 0, delta 100 and last position 50, a node pushed to 60 shifts the
// start to 10, and t = 0.6 then puts it at 70.
void EngineMoveBy::update(float t) {
    if (target_ != nullptr) {
        start_ = start_ + (target_->getPosition() - previous_);
        target_->setPosition(start_ + delta_ * t);
        // Read back: a node that snaps its position must not look moved by someone else.
        previous_ = target_->getPosition();
    }
}

EngineMoveTo* EngineMoveTo::create(float duration, const EnginePoint& position) {
    auto* a = new EngineMoveTo();
    return autoreleasedOrNull(a, a->initWithDuration(duration, position));
}

bool EngineMoveTo::initWithDuration(float duration, const EnginePoint& position) {
    end_ = position;
    // The offset stays zero until startWithTarget knows where the node is.
    return EngineMoveBy::initWithDuration(duration, EnginePoint());
}

EngineAction* EngineMoveTo::copyWithZone() const {
    auto* a = new EngineMoveTo();
    a->initWithDuration(duration_, end_);
    return a;
}

// The base call must come first, because it sets start_. From 30 to 100 the offset is 70. As in
// the base class, a push by something else during the run shifts the end point by the same amount.
void EngineMoveTo::startWithTarget(EngineNode* target) {
    EngineMoveBy::startWithTarget(target);
    delta_ = end_ - start_;
}

// --- scale

EngineScaleTo* EngineScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

EngineScaleTo* EngineScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new EngineScaleTo();
    return autoreleasedOrNull(a, a->initWithDuration(duration, scaleX, scaleY));
}

bool EngineScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return EngineActionInterval::initWithDuration(duration);
}

EngineAction* EngineScaleTo::copyWithZone() const {
    auto* a = new EngineScaleTo();
    a->initWithDuration(duration_, endX_, endY_);
    return a;
}

void EngineScaleTo::startWithTarget(EngineNode* target) {
    EngineActionInterval::startWithTarget(target);
    if (target != nullptr) {
        startX_ = target->getScaleX();
        startY_ = target->getScaleY();
    }
}

// Works from the scale recorded at the start, so a scale set by others during the run is
// overwritten at the next update, unlike a position in a move.
void EngineScaleTo::update(float t) {
    if (target_ != nullptr) {
        target_->setScaleX(startX_ + (endX_ - startX_) * t);
        target_->setScaleY(startY_ + (endY_ - startY_) * t);
    }
}

// --- rotate

EngineRotateTo* EngineRotateTo::create(float duration, float degrees) {
    auto* a = new EngineRotateTo();
    return autoreleasedOrNull(a, a->initWithDuration(duration, degrees));
}

bool EngineRotateTo::initWithDuration(float duration, float degrees) {
    end_ = degrees;
    return EngineActionInterval::initWithDuration(duration);
}

EngineAction* EngineRotateTo::copyWithZone() const {
    auto* a = new EngineRotateTo();
    a->initWithDuration(duration_, end_);
    return a;
}

void EngineRotateTo::startWithTarget(EngineNode* target) {
    EngineActionInterval::startWithTarget(target);
    start_ = target != nullptr ? target->getRotation() : 0;
    // Signed difference folded into [-180, 180]: the shorter way round.
    diff_ = std::fmod(end_ - start_, 360.0f);
    // fmod keeps the sign and leaves a value between -360 and 360. From 10 to 350 the difference
    // is 340, which becomes -20; exactly 180 stays as it is.
    if (diff_ > 180) {
        diff_ -= 360;
    } else if (diff_ < -180) {
        diff_ += 360;
    }
}

// At the end the requested angle itself is set. Going from 10 to 350, start plus difference would
// give -10: the same direction, but not the number asked for.
void EngineRotateTo::update(float t) {
    if (target_ != nullptr) {
        target_->setRotation(t >= 1 ? end_ : start_ + diff_ * t);
    }
}

// --- fade

EngineFadeTo* EngineFadeTo::create(float duration, uint8_t opacity) {
    auto* a = new EngineFadeTo();
    return autoreleasedOrNull(a, a->initWithDuration(duration, opacity));
}

bool EngineFadeTo::initWithDuration(float duration, uint8_t opacity) {
    to_ = opacity;
    return EngineActionInterval::initWithDuration(duration);
}

EngineAction* EngineFadeTo::copyWithZone() const {
    auto* a = new EngineFadeTo();
    a->initWithDuration(duration_, to_);
    return a;
}

void EngineFadeTo::startWithTarget(EngineNode* target) {
    EngineActionInterval::startWithTarget(target);
    // A node without the opacity interface gives null here, and the fade then runs out its time
    // without any effect.
    rgba_ = dynamic_cast<EngineRGBAProtocol*>(target);
    if (rgba_ != nullptr) {
        from_ = rgba_->getOpacity();
    }
}

void EngineFadeTo::update(float t) {
    if (rgba_ != nullptr) {
        // Truncated, as opacities are everywhere else; the end value is exact.
        rgba_->setOpacity(static_cast<uint8_t>(from_ + (static_cast<float>(to_) - from_) * t));
    }
}

// rgba_ points at the target without retaining it, so it must not outlive the run; an update after
// this does nothing.
void EngineFadeTo::stop() {
    rgba_ = nullptr;
    EngineActionInterval::stop();
}

EngineFadeIn* EngineFadeIn::create(float duration) {
    auto* a = new EngineFadeIn();
    return autoreleasedOrNull(a, a->initWithDuration(duration));
}

bool EngineFadeIn::initWithDuration(float duration) {
    return EngineFadeTo::initWithDuration(duration, 255);
}

EngineAction* EngineFadeIn::copyWithZone() const {
    auto* a = new EngineFadeIn();
    a->initWithDuration(duration_);
    return a;
}

EngineFiniteTimeAction* EngineFadeIn::reverse() const {
    return EngineFadeOut::create(duration_);
}

void EngineFadeIn::startWithTarget(EngineNode* target) {
    EngineFadeTo::startWithTarget(target);
    // Must follow the base call, which stores the node's current opacity in from_. A fade-in
    // therefore starts at 0 even on a node that was half visible.
    from_ = 0;
}

EngineFadeOut* EngineFadeOut::create(float duration) {
    auto* a = new EngineFadeOut();
    return autoreleasedOrNull(a, a->initWithDuration(duration));
}

bool EngineFadeOut::initWithDuration(float duration) {
    return EngineFadeTo::initWithDuration(duration, 0);
}

EngineAction* EngineFadeOut::copyWithZone() const {
    auto* a = new EngineFadeOut();
    a->initWithDuration(duration_);
    return a;
}

EngineFiniteTimeAction* EngineFadeOut::reverse() const {
    return EngineFadeIn::create(duration_);
}

void EngineFadeOut::startWithTarget(EngineNode* target) {
    EngineFadeTo::startWithTarget(target);
    // Replaces the opacity the base call has just recorded, so the fade starts from 255 whatever
    // the node showed before.
    from_ = 255;
}

// --- delay

EngineDelayTime* EngineDelayTime::create(float duration) {
    auto* a = new EngineDelayTime();
    return autoreleasedOrNull(a, a->initWithDuration(duration));
}

EngineAction* EngineDelayTime::copyWithZone() const {
    auto* a = new EngineDelayTime();
    a->initWithDuration(duration_);
    return a;
}

// A wait has no direction, so a new delay of the same length serves as the reverse.
EngineFiniteTimeAction* EngineDelayTime::reverse() const {
    return create(duration_);
}

// --- composites

void EngineCompositeAction::startWithTarget(EngineNode* target) {
    // A new run number tells an update still on the stack that its run is over, once the child
    // call it is in returns.
    ++run_;
    EngineActionInterval::startWithTarget(target);
}

void EngineCompositeAction::stop() {
    // Stopping counts as well as starting, and the number only goes up, so a stop followed by a
    // restart inside one callback is still noticed.
    ++run_;
    EngineActionInterval::stop();
}

// Returns false when the composite was stopped or restarted during a child call; the caller must
// then return without touching its parts. A child already done is left alone and counts as
// success.
bool EngineCompositeAction::advancePart(Part& part, float t) {
    if (part.state == Part::kDone) {
        return true;
    }
    // An instant action has no halfway state: it is applied in full at the first progress and
    // marked done, so later ticks do not repeat it.
    if (isInstant(part.action)) {
        return finishPart(part);
    }
    const unsigned int run = run_;
    if (part.state == Part::kIdle) {
        // Marked before the call, so that a stop coming from inside startWithTarget finds the
        // child running and stops it.
        part.state = Part::kRunning;
        part.action->startWithTarget(target_);
        if (run_ != run) {
            return false;
        }
    }
    part.action->update(t);
    return run_ == run;
}

// Brings a child to its end once per run, starting it first if no earlier update did. A child that
// a long frame jumps over thus still gets its start, full progress and stop. The result means the
// same as in advancePart.
bool EngineCompositeAction::finishPart(Part& part) {
    if (part.state == Part::kDone) {
        return true;
    }
    const unsigned int run = run_;
    if (part.state == Part::kIdle) {
        part.state = Part::kRunning;
        part.action->startWithTarget(target_);
        if (run_ != run) {
            return false;
        }
    }
    part.action->update(1);
    if (run_ != run) {
        return false;
    }
    // Set before stop, so that a reset reached from inside that call does not stop the child a
    // second time.
    part.state = Part::kDone;
    part.action->stop();
    return run_ == run;
}

// Only a running child needs stopping: a done one was stopped by finishPart, and an idle one has
// not started.
void EngineCompositeAction::resetPart(Part& part) {
    if (part.state == Part::kRunning) {
        // Changed before stop for the same reason as in finishPart: a nested reset must not stop
        // the child again.
        part.state = Part::kIdle;
        part.action->stop();
    }
    part.state = Part::kIdle;
}

// --- sequence

EngineTwoPartAction::~EngineTwoPartAction() {
    // Parts stay null when the init refuses its input, so each is tested before its release.
    for (Part& p : parts_) {
        if (p.action != nullptr) {
            p.action->release();
        }
    }
}

// Both new actions are retained before an old one is released, so passing a current part again
// cannot destroy it. The pointers are used unchecked: callers must rule out null.
void EngineTwoPartAction::setParts(EngineFiniteTimeAction* one, EngineFiniteTimeAction* two) {
    one->retain();
    two->retain();
    EngineFiniteTimeAction* fresh[2] = {one, two};
    for (int i = 0; i < 2; ++i) {
        if (parts_[i].action != nullptr) {
            parts_[i].action->release();
        }
        parts_[i].action = fresh[i];
        parts_[i].state = Part::kIdle;
    }
}

// Copies both children, so the new composite has its own child state. The references that come
// with the copies are released here, since the composite retains them in setParts. If one copy
// fails, the other is still released and the result is null.
template <class T>
T* EngineTwoPartAction::copyParts() const {
    EngineFiniteTimeAction* one = copyAs<EngineFiniteTimeAction>(parts_[0].action);
    EngineFiniteTimeAction* two = copyAs<EngineFiniteTimeAction>(parts_[1].action);
    T* a = nullptr;
    if (one != nullptr && two != nullptr) {
        a = new T();
        a->initWithTwoActions(one, two);
    }
    if (one != nullptr) {
        one->release();
    }
    if (two != nullptr) {
        two->release();
    }
    return a;
}

void EngineTwoPartAction::startWithTarget(EngineNode* target) {
    // A child left running by an earlier run is stopped first, so both parts begin the new run
    // idle.
    resetPart(parts_[0]);
    resetPart(parts_[1]);
    EngineCompositeAction::startWithTarget(target);
}

void EngineTwoPartAction::stop() {
    resetPart(parts_[0]);
    resetPart(parts_[1]);
    EngineCompositeAction::stop();
}

EngineSequence* EngineSequence::create(EngineFiniteTimeAction* one, EngineFiniteTimeAction* two) {
    auto* a = new EngineSequence();
    return autoreleasedOrNull(a, a->initWithTwoActions(one, two));
}

namespace {

/// An instant action that does nothing: the partner of the only action of a one-item list.
class NoAction : public EngineActionInstant {
  public:
    // A composite copies and reverses both of its parts, so the filler has to support both
    // operations.
    EngineAction* copyWithZone() const override { return new NoAction(); }
    EngineFiniteTimeAction* reverse() const override {
        auto* a = new NoAction();
        a->autorelease();
        return a;
    }
};

/// Folds a list into nested pairs from the left.
template <typename Pair>
Pair* foldPairs(const std::vector<EngineFiniteTimeAction*>& actions, const char* what) {
    // One null anywhere refuses the whole list; it does not mark the end of a shorter one.
    if (actions.empty() || std::find(actions.begin(), actions.end(), nullptr) != actions.end()) {
        engineLog("%s: list of %zu actions: empty or holds a null action", what, actions.size());
        return nullptr;
    }
    if (actions.size() == 1) {
        auto* none = new NoAction();
        Pair* pair = Pair::create(actions[0], none);
        // The pair has retained the filler by now, so the reference from new is dropped.
        none->release();
        return pair;
    }
    Pair* pair = Pair::create(actions[0], actions[1]);
    // Actions a, b, c, d become (((a, b), c), d): each pair is the first part of the next. A
    // failed create ends the fold with null.
    for (std::size_t i = 2; i < actions.size() && pair != nullptr; ++i) {
        pair = Pair::create(pair, actions[i]);
    }
    return pair;
}

}  // namespace

EngineSequence* EngineSequence::create(const std::vector<EngineFiniteTimeAction*>& actions) {
    return foldPairs<EngineSequence>(actions, "EngineSequence");
}

EngineSequence* EngineSequence::createWithArray(EngineArray* actions) {
    if (actions == nullptr) {
        engineLog("EngineSequence: null array: no sequence");
        return nullptr;
    }
    std::vector<EngineFiniteTimeAction*> list;
    for (EngineObject* o : *actions) {
        auto* action = dynamic_cast<EngineFiniteTimeAction*>(o);
        // A null item fails the cast too. Earlier items were all added, so the size of the list is
        // the index of the bad one.
        if (action == nullptr) {
            engineLog("EngineSequence: array item %zu: not a finite-time action", list.size());
            return nullptr;
        }
        list.push_back(action);
    }
    // An empty array gets this far and is refused by the list version.
    return create(list);
}

bool EngineSequence::initWithTwoActions(EngineFiniteTimeAction* one, EngineFiniteTimeAction* two) {
    if (one == nullptr || two == nullptr) {
        engineLog("EngineSequence: null action: no sequence");
        return false;
    }
    setParts(one, two);
    float d1 = lengthOf(one);
    float d2 = lengthOf(two);
    // The first part's share of the time: lengths 1 and 3 give 0.25 and a duration of 4. When
    // neither part has a length the test avoids 0 / 0, and a split of 0 makes the first part
    // finish at any progress.
    split_ = d1 + d2 > 0 ? d1 / (d1 + d2) : 0;
    return EngineActionInterval::initWithDuration(d1 + d2);
}

EngineAction* EngineSequence::copyWithZone() const {
    return copyParts<EngineSequence>();
}

// Reverses each part and swaps their order: a then b becomes reversed b, then reversed a. The
// result is null if either part has no reverse.
EngineFiniteTimeAction* EngineSequence::reverse() const {
    EngineFiniteTimeAction* two = parts_[1].action->reverse();
    EngineFiniteTimeAction* one = parts_[0].action->reverse();
    if (one == nullptr || two == nullptr) {
        return nullptr;
    }
    return create(two, one);
}

// Maps overall progress to the part whose turn it is. With a split of 0.25, t = 0.125 gives the
// first part 0.5; t = 0.625 finishes the first part and gives the second (0.625 - 0.25) / 0.75 =
// 0.5.
void EngineSequence::update(float t) {
    if (target_ == nullptr || parts_[0].action == nullptr) {
        return;
    }
    t = clamp01(t);
    if (t < split_) {
        if (parts_[1].state != Part::kIdle) {
            // Time went back (an ease that overshoots): run the first part again.
            resetPart(parts_[1]);
            // advancePart skips a part that is done, so the first one is set back to idle to be
            // started again.
            parts_[0].state = parts_[0].state == Part::kDone ? Part::kIdle : parts_[0].state;
        }
        // No division by zero: t is at least 0 and below split_ here.
        advancePart(parts_[0], t / split_);
        return;
    }
    // The first part must end before the second starts, even when a long frame jumps over it,
    // because the second may read its start values from what the first leaves behind.
    if (!finishPart(parts_[0])) {
        return;
    }
    if (t >= 1) {
        finishPart(parts_[1]);
    } else {
        advancePart(parts_[1], split_ < 1 ? (t - split_) / (1 - split_) : 1);
    }
}

// --- spawn

EngineSpawn* EngineSpawn::create(EngineFiniteTimeAction* one, EngineFiniteTimeAction* two) {
    auto* a = new EngineSpawn();
    return autoreleasedOrNull(a, a->initWithTwoActions(one, two));
}

EngineSpawn* EngineSpawn::create(const std::vector<EngineFiniteTimeAction*>& actions) {
    return foldPairs<EngineSpawn>(actions, "EngineSpawn");
}

bool EngineSpawn::initWithTwoActions(EngineFiniteTimeAction* one, EngineFiniteTimeAction* two) {
    if (one == nullptr || two == nullptr) {
        engineLog("EngineSpawn: null action: no spawn");
        return false;
    }
    float d1 = lengthOf(one);
    float d2 = lengthOf(two);
    // The shorter one waits out the rest of the time, so that both end together.
    EngineFiniteTimeAction* padded[2] = {one, two};
    // With lengths 3 and 1, the second part becomes a sequence of itself and a delay of 2, and the
    // spawn lasts 3.
    if (d1 > d2) {
        padded[1] = EngineSequence::create(two, EngineDelayTime::create(d1 - d2));
    } else if (d2 > d1) {
        padded[0] = EngineSequence::create(one, EngineDelayTime::create(d2 - d1));
    }
    setParts(padded[0], padded[1]);
    return EngineActionInterval::initWithDuration(std::max(d1, d2));
}

// The parts are copied with their padding: lengths 3 and 1 are held as 3 and 1 + 2, so the copy
// sees equal lengths and adds no further delay.
EngineAction* EngineSpawn::copyWithZone() const {
    return copyParts<EngineSpawn>();
}

EngineFiniteTimeAction* EngineSpawn::reverse() const {
    // The padding reverses with its part: the delay then comes first.
    EngineFiniteTimeAction* one = parts_[0].action->reverse();
    EngineFiniteTimeAction* two = parts_[1].action->reverse();
    if (one == nullptr || two == nullptr) {
        return nullptr;
    }
    return create(one, two);
}

void EngineSpawn::update(float t) {
    if (target_ == nullptr || parts_[0].action == nullptr) {
        return;
    }
    t = clamp01(t);
    // Both parts get the same progress, the first one first. A false result means the spawn was
    // stopped or restarted from a child, so the other part is left alone.
    for (Part& p : parts_) {
        if (!(t >= 1 ? finishPart(p) : advancePart(p, t))) {
            return;
        }
    }
}

// --- repeat

EngineRepeat* EngineRepeat::create(EngineFiniteTimeAction* action, unsigned int times) {
    auto* a = new EngineRepeat();
    return autoreleasedOrNull(a, a->initWithAction(action, times));
}

EngineRepeat::~EngineRepeat() {
    if (part_.action != nullptr) {
        part_.action->release();
    }
}

bool EngineRepeat::initWithAction(EngineFiniteTimeAction* action, unsigned int times) {
    if (action == nullptr || times == 0) {
        engineLog("EngineRepeat: %s: no repeat", action == nullptr ? "null action" : "zero times");
        return false;
    }
    assignRetained(part_.action, action);
    part_.state = Part::kIdle;
    times_ = times;
    finished_ = 0;
    // An action of length 2 repeated 3 times lasts 6; one without length gives 0 for any count.
    return EngineActionInterval::initWithDuration(lengthOf(action) * static_cast<float>(times));
}

EngineAction* EngineRepeat::copyWithZone() const {
    return copyWrapping<EngineRepeat, EngineFiniteTimeAction>(part_.action, times_);
}

EngineFiniteTimeAction* EngineRepeat::reverse() const {
    EngineFiniteTimeAction* inner = part_.action->reverse();
    return inner != nullptr ? create(inner, times_) : nullptr;
}

void EngineRepeat::startWithTarget(EngineNode* target) {
    resetPart(part_);
    // Cleared so that a second run of this action does all its repetitions again.
    finished_ = 0;
    EngineCompositeAction::startWithTarget(target);
}

void EngineRepeat::stop() {
    resetPart(part_);
    EngineCompositeAction::stop();
}

// Splits progress into whole rounds and a remainder. For 4 times at t = 0.625 the product is 2.5:
// two rounds are finished and the third gets 0.5.
void EngineRepeat::update(float t) {
    if (target_ == nullptr || part_.action == nullptr) {
        return;
    }
    t = clamp01(t);
    // Repetitions whose time is over by t; an instant action has no time and runs them all.
    unsigned int due = times_;
    if (t < 1 && !isInstant(part_.action)) {
        // Computed in double because a float cannot hold every whole number above 16777216.
        double over = std::floor(static_cast<double>(t) * times_);
        due = std::min(times_, static_cast<unsigned int>(over));
    }
    while (finished_ < due) {
        // Leaves before counting the round: a restart from a callback has already set finished_
        // back to 0.
        if (!finishPart(part_)) {
            return;
        }
        ++finished_;
        part_.state = Part::kIdle;  // the next repetition starts the action afresh
    }
    // Once all rounds are finished there is nothing to advance. If t has gone back below the
    // finished rounds, the difference is negative and the clamp gives the current round 0.
    if (finished_ < times_) {
        advancePart(part_,
                    clamp01(static_cast<float>(static_cast<double>(t) * times_ - finished_)));
    }
}

// --- repeat forever

namespace {
// A frame longer than this many rounds drops the rest of its time instead of running them all.
constexpr unsigned int kMaxRoundsPerFrame = 100;
}  // namespace

EngineRepeatForever* EngineRepeatForever::create(EngineActionInterval* action) {
    auto* a = new EngineRepeatForever();
    return autoreleasedOrNull(a, a->initWithAction(action));
}

EngineRepeatForever::~EngineRepeatForever() {
    if (inner_ != nullptr) {
        inner_->release();
    }
}

// No duration is set here, because the timing comes from the inner action.
bool EngineRepeatForever::initWithAction(EngineActionInterval* action) {
    if (action == nullptr) {
        engineLog("EngineRepeatForever: null action: no repeat");
        return false;
    }
    assignRetained(inner_, action);
    return true;
}

EngineAction* EngineRepeatForever::copyWithZone() const {
    return copyWrapping<EngineRepeatForever, EngineActionInterval>(inner_);
}

void EngineRepeatForever::startWithTarget(EngineNode* target) {
    // Raised before the inner action is started, so a step still on the stack sees the restart.
    ++run_;
    EngineAction::startWithTarget(target);
    if (inner_ != nullptr) {
        inner_->startWithTarget(target);
    }
}

void EngineRepeatForever::stop() {
    ++run_;
    if (inner_ != nullptr) {
        inner_->stop();
    }
    EngineAction::stop();
}

// With an inner length of 1, an elapsed time of 0.75 and dt = 0.5, the round ends with an excess
// of 0.25; the next round is started and stepped by 0.25 in the same frame.
void EngineRepeatForever::step(float dt) {
    if (target_ == nullptr || inner_ == nullptr) {
        return;
    }
    const unsigned int run = run_;
    inner_->step(dt);
    // A zero-length round runs once per frame; a longer one passes on the time past its end.
    const bool zeroLength = inner_->getDuration() <= FLT_EPSILON;
    // run_ is compared first, so the inner action is not asked again after a callback has stopped
    // or restarted this one.
    for (unsigned int rounds = 1; run_ == run && inner_->isDone(); ++rounds) {
        // Read before the restart below, which begins the timing of the round anew.
        float excess = inner_->getElapsed() - inner_->getDuration();
        inner_->startWithTarget(target_);
        if (run_ != run) {
            return;
        }
        inner_->step(0);  // the first tick of a round applies progress 0
        // A round without length would be over again at once, so it leaves after one restart
        // instead of using up the round limit.
        if (zeroLength || rounds >= kMaxRoundsPerFrame || run_ != run) {
            return;
        }
        inner_->step(excess);
    }
}

}  // namespace engine
