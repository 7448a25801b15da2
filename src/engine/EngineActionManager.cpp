/*
 * Steps the running actions of each unpaused target once per update() and lets go of those that
 * are done. Actions are grouped in one live entry per target, and the entry owns a reference to
 * each of them. While update() walks the entries, removing a target only empties and marks its
 * entry; purge() erases it after the walk, so the loop index stays right.
 */
#include "engine/EngineActionManager.h"

#include <algorithm>

#include "engine/EngineAction.h"
#include "engine/EngineNode.h"

namespace engine {

// The actions of one target. Entries are held by unique_ptr, so an Entry pointer stays good when
// entries_ grows and moves its elements.
struct EngineActionManager::Entry {
    EngineNode* target;
    std::vector<EngineAction*> actions;  // each retained
    bool paused;
    // Set once the target's actions were all removed. find() skips such an entry, so a later
    // addAction() for the same node makes a fresh one.
    bool removed;
};

EngineActionManager* EngineActionManager::sharedManager() {
    static auto* manager = new EngineActionManager();
    return manager;
}

EngineActionManager::EngineActionManager() = default;

EngineActionManager::~EngineActionManager() {
    removeAllActions();
}

EngineActionManager::Entry* EngineActionManager::find(EngineNode* target) const {
    for (const auto& e : entries_) {
        if (e->target == target && !e->removed) {
            return e.get();
        }
    }
    return nullptr;
}

void EngineActionManager::addAction(EngineAction* action, EngineNode* target, bool paused) {
    if (action == nullptr || target == nullptr) {
        return;
    }
    Entry* entry = find(target);
    if (entry == nullptr) {
        // The paused argument counts only for a new entry; a target that already has one keeps its
        // current state.
        entries_.push_back(std::make_unique<Entry>(Entry{target, {}, paused, false}));
        entry = entries_.back().get();
    }
    if (std::find(entry->actions.begin(), entry->actions.end(), action) != entry->actions.end()) {
        return;  // already running on this target
    }
    action->retain();
    entry->actions.push_back(action);
    action->startWithTarget(target);
}

void EngineActionManager::removeAllActions() {
    // Removing a target purges entries_; walk a copy of the targets.
    std::vector<EngineNode*> targets;
    for (const auto& e : entries_) {
        if (!e->removed) {
            targets.push_back(e->target);
        }
    }
    for (EngineNode* target : targets) {
        removeAllActionsFromTarget(target);
    }
}

void EngineActionManager::removeAllActionsFromTarget(EngineNode* target) {
    Entry* entry = find(target);
    if (entry == nullptr) {
        return;
    }
    // The list is taken out and the entry marked before any stop() or release(), so that calls
    // coming back into the manager from there cannot change the list being walked.
    std::vector<EngineAction*> actions;
    actions.swap(entry->actions);
    entry->removed = true;
    for (EngineAction* a : actions) {
        a->stop();
        a->release();
    }
    // Inside update() the erase has to wait, because the loop there still indexes entries_.
    if (!updating_) {
        purge();
    }
}

void EngineActionManager::removeAction(EngineAction* action) {
    if (action == nullptr) {
        return;
    }
    for (auto& e : entries_) {
        auto it = std::find(e->actions.begin(), e->actions.end(), action);
        if (it != e->actions.end()) {
            // An entry left empty here stays in place, with its paused flag, until the next
            // purge().
            e->actions.erase(it);
            action->stop();
            action->release();
            return;
        }
    }
}

void EngineActionManager::removeActionByTag(int tag, EngineNode* target) {
    Entry* entry = find(target);
    if (entry == nullptr) {
        return;
    }
    for (EngineAction* a : entry->actions) {
        if (a->getTag() == tag) {
            // The erase in removeAction() invalidates this loop's iterators, so the method must
            // return right after it.
            removeAction(a);
            return;
        }
    }
}

EngineAction* EngineActionManager::getActionByTag(int tag, EngineNode* target) const {
    Entry* entry = find(target);
    if (entry != nullptr) {
        for (EngineAction* a : entry->actions) {
            if (a->getTag() == tag) {
                return a;
            }
        }
    }
    return nullptr;
}

unsigned int EngineActionManager::numberOfRunningActionsInTarget(EngineNode* target) const {
    Entry* entry = find(target);
    return entry == nullptr ? 0 : static_cast<unsigned int>(entry->actions.size());
}

void EngineActionManager::pauseTarget(EngineNode* target) {
    if (Entry* entry = find(target)) {
        entry->paused = true;
    }
}

void EngineActionManager::resumeTarget(EngineNode* target) {
    if (Entry* entry = find(target)) {
        entry->paused = false;
    }
}

void EngineActionManager::update(float dt) {
    updating_ = true;
    std::vector<EngineAction*> running;
    // Index loop: actions may add targets while they run.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->removed || entries_[i]->paused) {
            continue;
        }
        EngineNode* target = entries_[i]->target;
        // A step may release the target's last owner; keep it alive until its actions ran.
        target->retain();
        // The walk uses a snapshot, since a step may add or remove actions of this target. The
        // extra references keep removed actions in memory until the walk is over. An action added
        // to this target meanwhile waits for the next update(), but an unpaused one that opens a
        // new entry is still reached in this one.
        running = entries_[i]->actions;
        for (EngineAction* action : running) {
            action->retain();
        }
        for (EngineAction* action : running) {
            Entry* entry = entries_[i].get();
            auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
            if (it == entry->actions.end()) {
                continue;  // removed by an earlier action of this frame
            }
            action->step(dt);
            // The step may have changed the list, so the earlier iterator cannot be reused. An
            // action that removed itself is no longer found here and is not stopped or released
            // twice.
            it = std::find(entry->actions.begin(), entry->actions.end(), action);
            if (it != entry->actions.end() && action->isDone()) {
                entry->actions.erase(it);
                action->stop();
                action->release();
            }
        }
        for (EngineAction* action : running) {
            action->release();
        }
        // If this was the last reference, the node removes its actions as it is destroyed.
        // updating_ is still true then, so its entry is only marked and i keeps its meaning.
        target->release();
    }
    updating_ = false;
    purge();
}

void EngineActionManager::purge() {
    // A target whose last action has ended loses its entry too, and with it the paused flag.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const auto& e) { return e->removed || e->actions.empty(); }),
                   entries_.end());
}

}  // namespace engine
