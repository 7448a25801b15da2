/*
 * Keeps the list of delegates that want the back and menu keys and calls them in turn when a key
 * comes in. While a key is being delivered the list is frozen: additions and removals go into a
 * queue, which the outermost dispatch replays once its loop is over. The reference to a delegate's
 * object is taken on adding and given back when the entry is dropped or the add proves to be a
 * duplicate.
 */
#include "engine/EngineKeypadDispatcher.h"

#include <cstddef>

#include "engine/EngineKeypadDelegate.h"
#include "engine/EngineLog.h"
#include "engine/EngineObject.h"

namespace engine {

EngineKeypadDispatcher* EngineKeypadDispatcher::sharedDispatcher() {
    static auto* dispatcher = new EngineKeypadDispatcher();
    return dispatcher;
}

void EngineKeypadDispatcher::addDelegate(EngineKeypadDelegate* delegate) {
    if (delegate == nullptr) {
        return;
    }
    EngineObject* object = delegate->keypadDelegateObject();
    if (object == nullptr) {
        engineLog("EngineKeypadDispatcher: delegate %p: has no engine object, not registered",
                  static_cast<void*>(delegate));
        return;
    }
    // Retained before the delivery check, so that an add waiting in the queue keeps its object
    // alive too; insert() takes over this reference.
    object->retain();
    if (delivering_ > 0) {
        changes_.push_back({true, delegate, object});
        return;
    }
    insert(delegate, object);
}

void EngineKeypadDispatcher::removeDelegate(EngineKeypadDelegate* delegate) {
    if (delegate == nullptr) {
        return;
    }
    if (delivering_ > 0) {
        // The flag keeps the running loop from calling the delegate, while the entry and its
        // reference stay until the queued removal is replayed. A delegate whose add is still
        // queued has no entry to flag; the replay inserts it and then drops it.
        for (Entry& entry : delegates_) {
            if (entry.delegate == delegate) {
                entry.removed = true;
            }
        }
        changes_.push_back({false, delegate, nullptr});
        return;
    }
    drop(delegate);
}

bool EngineKeypadDispatcher::hasDelegate(EngineKeypadDelegate* delegate) const {
    bool registered = false;
    for (const Entry& entry : delegates_) {
        if (entry.delegate == delegate) {
            registered = true;
        }
    }
    // Changes are replayed in order, so the last one for the delegate decides: a remove followed
    // by an add counts as registered.
    for (const Change& change : changes_) {
        if (change.delegate == delegate) {
            registered = change.add;
        }
    }
    return registered;
}

void EngineKeypadDispatcher::insert(EngineKeypadDelegate* delegate, EngineObject* object) {
    for (const Entry& entry : delegates_) {
        if (entry.delegate == delegate) {
            engineLog("EngineKeypadDispatcher: delegate %p: already registered",
                      static_cast<void*>(delegate));
            object->release();
            return;
        }
    }
    delegates_.push_back({delegate, object, false});
}

void EngineKeypadDispatcher::drop(EngineKeypadDelegate* delegate) {
    for (auto it = delegates_.begin(); it != delegates_.end(); ++it) {
        if (it->delegate == delegate) {
            EngineObject* object = it->object;
            delegates_.erase(it);
            object->release();  // after the erase: its destructor may call back in
            return;
        }
    }
}

bool EngineKeypadDispatcher::dispatchKeypadMSG(EngineKeypadMSGType type) {
    if (type != kTypeBackClicked && type != kTypeMenuClicked) {
        engineLog("EngineKeypadDispatcher: key %d: unknown key type, ignored",
                  static_cast<int>(type));
        return false;
    }
    bool delivered = false;
    // This is a counter because a callback may dispatch another key: the inner call then ends with
    // the count at 1 and leaves the queue to the outer one.
    ++delivering_;
    // delegates_ cannot change while delivering_ > 0, so indexes stay valid.
    for (std::size_t i = 0; i < delegates_.size(); ++i) {
        if (delegates_[i].removed) {
            continue;
        }
        delivered = true;
        if (type == kTypeBackClicked) {
            delegates_[i].delegate->keyBackClicked();
        } else {
            delegates_[i].delegate->keyMenuClicked();
        }
    }
    --delivering_;
    if (delivering_ == 0) {
        // The replay walks a swapped-out batch, since releasing an object may run code that
        // dispatches again and touches changes_.
        while (!changes_.empty()) {
            std::vector<Change> batch;
            batch.swap(changes_);
            for (const Change& change : batch) {
                if (change.add) {
                    insert(change.delegate, change.object);
                } else {
                    drop(change.delegate);
                }
            }
        }
    }
    return delivered;
}

}  // namespace engine
