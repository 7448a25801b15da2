/*
 * Delivers touches to handlers in priority order and remembers which handler claimed which touch.
 * Host calls with ids and coordinates are first turned into touch objects through a table by id,
 * then take the same path as calls that bring touch objects. A handler gets moves, ends and
 * cancels only for touches it has claimed, and a swallowing one keeps a claimed touch from the
 * handlers after it. Registrations changed during a delivery wait in a queue until the outermost
 * delivery is over.
 */
#include "engine/EngineTouchDispatcher.h"

#include <algorithm>
#include <cstddef>

#include "engine/EngineEvent.h"
#include "engine/EngineLog.h"
#include "engine/EngineObject.h"
#include "engine/EngineTouch.h"
#include "engine/EngineTouchDelegate.h"

namespace engine {

bool EngineTouchDispatcher::Handler::claims(EngineTouch* touch) const {
    return std::find(claimed.begin(), claimed.end(), touch) != claimed.end();
}

void EngineTouchDispatcher::Handler::unclaim(EngineTouch* touch) {
    auto it = std::find(claimed.begin(), claimed.end(), touch);
    if (it != claimed.end()) {
        claimed.erase(it);
        touch->release();
    }
}

EngineTouchDispatcher* EngineTouchDispatcher::sharedDispatcher() {
    static auto* dispatcher = new EngineTouchDispatcher();
    return dispatcher;
}

EngineTouchDispatcher::EngineTouchDispatcher() : event_(new EngineEvent()) {}

void EngineTouchDispatcher::addTargetedDelegate(EngineTouchDelegate* delegate, int priority,
                                                bool swallowsTouches) {
    if (delegate == nullptr) {
        return;
    }
    EngineObject* object = delegate->touchDelegateObject();
    if (object == nullptr) {
        engineLog("EngineTouchDispatcher: delegate %p: has no engine object, not registered",
                  static_cast<void*>(delegate));
        return;
    }
    // Taken at once, even if the registration has to wait, so that the object outlives the queue;
    // insertHandler takes this reference over.
    object->retain();
    if (delivering_ > 0) {
        changes_.push_back({Change::kAdd, delegate, object, priority, swallowsTouches});
        return;
    }
    insertHandler(delegate, object, priority, swallowsTouches);
}

void EngineTouchDispatcher::removeDelegate(EngineTouchDelegate* delegate) {
    if (delegate == nullptr) {
        return;
    }
    if (delivering_ > 0) {
        for (Handler* handler : handlers_) {
            if (handler->delegate == delegate) {
                // The flag stops deliveries to the handler at once; the handler itself stays in
                // the list until the queue is applied, because a dispatch loop may be using it.
                handler->removed = true;
            }
        }
        // Queued even when no handler matched, as it also has to undo an addition still waiting
        // ahead of it.
        changes_.push_back({Change::kRemove, delegate, nullptr, 0, false});
        return;
    }
    dropHandler(delegate);
}

void EngineTouchDispatcher::removeAllDelegates() {
    if (delivering_ > 0) {
        for (Handler* handler : handlers_) {
            handler->removed = true;
        }
        changes_.push_back({Change::kRemoveAll, nullptr, nullptr, 0, false});
        return;
    }
    dropAllHandlers();
}

bool EngineTouchDispatcher::hasDelegate(EngineTouchDelegate* delegate) const {
    // The removed flag needs no check here: the code that sets it also queues a change, which the
    // replay below sees.
    bool registered = false;
    for (const Handler* handler : handlers_) {
        if (handler->delegate == delegate) {
            registered = true;
        }
    }
    // Replay the waiting changes in order, as applyChanges will.
    for (const Change& change : changes_) {
        if (change.kind == Change::kRemoveAll ||
            (change.kind == Change::kRemove && change.delegate == delegate)) {
            registered = false;
        } else if (change.kind == Change::kAdd && change.delegate == delegate) {
            registered = true;
        }
    }
    return registered;
}

void EngineTouchDispatcher::insertHandler(EngineTouchDelegate* delegate, EngineObject* object,
                                          int priority, bool swallows) {
    // One handler per delegate: a second registration leaves the first priority and swallow
    // setting in place, and its reference to the object is given back.
    for (const Handler* handler : handlers_) {
        if (handler->delegate == delegate) {
            engineLog("EngineTouchDispatcher: delegate %p: already registered",
                      static_cast<void*>(delegate));
            object->release();
            return;
        }
    }
    auto* handler = new Handler{delegate, object, priority, swallows, false, {}};
    // After every handler of the same priority, so that ties keep registration order.
    auto at = std::upper_bound(handlers_.begin(), handlers_.end(), priority,
                               [](int p, const Handler* h) { return p < h->priority; });
    // With priorities 0, 0, 5 in the list, a new 0 goes in at index 2; lower numbers are served
    // first.
    handlers_.insert(at, handler);
}

// The handler must already be out of handlers_. Its touches and object are copied out and the
// struct is deleted before any release, since a release can run code that calls back in here.
void EngineTouchDispatcher::destroyHandler(Handler* handler) {
    std::vector<EngineTouch*> claimed;
    claimed.swap(handler->claimed);
    EngineObject* object = handler->object;
    delete handler;
    for (EngineTouch* touch : claimed) {
        touch->release();
    }
    // Last: the object's destructor may call back into the dispatcher.
    object->release();
}

void EngineTouchDispatcher::dropHandler(EngineTouchDelegate* delegate) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
        if ((*it)->delegate == delegate) {
            Handler* handler = *it;
            // Erased before it is destroyed, so callbacks no longer find it. The loop must not go
            // on afterwards, as they may have changed the list.
            handlers_.erase(it);
            destroyHandler(handler);
            return;
        }
    }
}

void EngineTouchDispatcher::dropAllHandlers() {
    std::vector<Handler*> old;
    // Swapped out first, so that calls made by a destructor find an empty list and not a
    // half-destroyed one.
    old.swap(handlers_);
    for (Handler* handler : old) {
        destroyHandler(handler);
    }
}

void EngineTouchDispatcher::applyChanges() {
    while (!changes_.empty()) {
        std::vector<Change> batch;
        // A change queued meanwhile goes into a fresh vector and not into the one being walked.
        batch.swap(changes_);
        // Order matters: a remove followed by an add registers the delegate afresh, with its new
        // priority.
        for (const Change& change : batch) {
            switch (change.kind) {
                case Change::kAdd:
                    insertHandler(change.delegate, change.object, change.priority, change.swallows);
                    break;
                case Change::kRemove:
                    dropHandler(change.delegate);
                    break;
                case Change::kRemoveAll:
                    dropAllHandlers();
                    break;
            }
        }
    }
}

// Works touch by touch: the first touch goes through the handlers before the second is looked at.
void EngineTouchDispatcher::dispatch(Phase phase, const std::vector<EngineTouch*>& touches,
                                     EngineEvent* event) {
    if (!dispatchEvents_ || touches.empty()) {
        return;
    }
    if (event == nullptr) {
        event = event_;
    }
    // Handlers may end touches or drop their owners while they are being delivered.
    std::vector<EngineTouch*> held;
    held.reserve(touches.size());
    for (EngineTouch* touch : touches) {
        if (touch != nullptr) {
            touch->retain();
            held.push_back(touch);
        }
    }
    event->retain();
    // A counter and not a flag, since a handler may start another delivery; only the outermost one
    // brings it back to 0 and applies the queue.
    ++delivering_;
    for (EngineTouch* touch : held) {
        // handlers_ cannot change while delivering_ > 0, so indexes stay valid.
        for (std::size_t i = 0; i < handlers_.size(); ++i) {
            Handler* handler = handlers_[i];
            if (handler->removed) {
                continue;
            }
            bool claimed = false;
            if (phase == kBegan) {
                claimed = handler->delegate->touchBegan(touch, event);
                // A touch that begins twice still gets one claim and one reference per handler.
                if (claimed && !handler->claims(touch)) {
                    touch->retain();
                    handler->claimed.push_back(touch);
                }
            } else if (handler->claims(touch)) {
                claimed = true;
                if (phase == kMoved) {
                    handler->delegate->touchMoved(touch, event);
                } else if (phase == kEnded) {
                    handler->delegate->touchEnded(touch, event);
                    // The touch is over for this handler, which gives up its claim and the
                    // reference that went with it.
                    handler->unclaim(touch);
                } else {
                    handler->delegate->touchCancelled(touch, event);
                    handler->unclaim(touch);
                }
            }
            // Only a claim can stop a touch. If the first of two handlers claims without
            // swallowing, the second is asked as well and may claim it too; if the first swallows,
            // the second is not asked.
            if (claimed && handler->swallows) {
                break;
            }
        }
    }
    --delivering_;
    if (delivering_ == 0) {
        applyChanges();
    }
    event->release();
    for (EngineTouch* touch : held) {
        touch->release();
    }
}

void EngineTouchDispatcher::touchesBegan(const std::vector<EngineTouch*>& touches,
                                         EngineEvent* event) {
    dispatch(kBegan, touches, event);
}

void EngineTouchDispatcher::touchesMoved(const std::vector<EngineTouch*>& touches,
                                         EngineEvent* event) {
    dispatch(kMoved, touches, event);
}

void EngineTouchDispatcher::touchesEnded(const std::vector<EngineTouch*>& touches,
                                         EngineEvent* event) {
    dispatch(kEnded, touches, event);
}

void EngineTouchDispatcher::touchesCancelled(const std::vector<EngineTouch*>& touches,
                                             EngineEvent* event) {
    dispatch(kCancelled, touches, event);
}

// Turns ids into touch objects and settles the table before any handler runs, so a callback sees
// up-to-date positions for all touches of the call.
void EngineTouchDispatcher::handleByIds(Phase phase, int num, const int ids[], const float xs[],
                                        const float ys[]) {
    if (!dispatchEvents_ || num <= 0) {
        return;
    }
    if (ids == nullptr || xs == nullptr || ys == nullptr) {
        engineLog("EngineTouchDispatcher: %d touches: missing id or location arrays", num);
        return;
    }
    std::vector<EngineTouch*> batch;  // one reference each, released below
    std::vector<EngineTouch*> stale;
    for (int i = 0; i < num; ++i) {
        auto found = touchesById_.find(ids[i]);
        if (phase == kBegan) {
            // A touch already in the batch was made by this call, so the first of two equal ids
            // wins; one found only in the table is left from an earlier call.
            if (found != touchesById_.end() &&
                std::find(batch.begin(), batch.end(), found->second) != batch.end()) {
                continue;  // the same id twice in one call
            }
            if (found != touchesById_.end()) {
                engineLog(
                    "EngineTouchDispatcher: touch %d: began again without an end, "
                    "cancelling the old one",
                    ids[i]);
                stale.push_back(found->second);  // takes over the table's reference
                touchesById_.erase(found);
            }
            // A new object, so claims on the old touch do not carry over to it.
            auto* touch = new EngineTouch();
            touch->setTouchInfo(ids[i], xs[i], ys[i]);
            touch->retain();  // the table's
            touchesById_[ids[i]] = touch;
            batch.push_back(touch);
            continue;
        }
        // No begin is on record for this id, or an end earlier in the same call has removed it.
        if (found == touchesById_.end()) {
            continue;
        }
        EngineTouch* touch = found->second;
        touch->setTouchInfo(ids[i], xs[i], ys[i]);
        if (phase == kMoved) {
            // The touch stays in the table, so the batch needs a reference of its own.
            touch->retain();
        } else {
            touchesById_.erase(found);  // the table's reference moves to the batch
        }
        batch.push_back(touch);
    }
    // Cancels go out before the begins, so handlers let go of the old touch before a new one with
    // the same id arrives; the old one keeps its last location.
    if (!stale.empty()) {
        dispatch(kCancelled, stale, event_);
        for (EngineTouch* touch : stale) {
            touch->release();
        }
    }
    dispatch(phase, batch, event_);
    for (EngineTouch* touch : batch) {
        touch->release();
    }
}

void EngineTouchDispatcher::handleTouchesBegin(int num, const int ids[], const float xs[],
                                               const float ys[]) {
    handleByIds(kBegan, num, ids, xs, ys);
}

void EngineTouchDispatcher::handleTouchesMove(int num, const int ids[], const float xs[],
                                              const float ys[]) {
    handleByIds(kMoved, num, ids, xs, ys);
}

void EngineTouchDispatcher::handleTouchesEnd(int num, const int ids[], const float xs[],
                                             const float ys[]) {
    handleByIds(kEnded, num, ids, xs, ys);
}

void EngineTouchDispatcher::handleTouchesCancel(int num, const int ids[], const float xs[],
                                                const float ys[]) {
    handleByIds(kCancelled, num, ids, xs, ys);
}

}  // namespace engine
