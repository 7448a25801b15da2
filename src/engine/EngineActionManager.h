#pragma once

#include <memory>
#include <vector>

#include "engine/EngineObject.h"

namespace engine {

class EngineAction;
class EngineNode;

/// Runs the actions of every node; scheduled on the engine's scheduler at system priority.
///
/// Actions are retained while they run; target nodes are not (a node removes its actions when
/// it is cleaned up or destroyed). Adding and removing actions from inside an action is safe.
class EngineActionManager : public EngineObject {
  public:
    static EngineActionManager* sharedManager();
    EngineActionManager();
    ~EngineActionManager() override;

    void addAction(EngineAction* action, EngineNode* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(EngineNode* target);
    void removeAction(EngineAction* action);
    void removeActionByTag(int tag, EngineNode* target);
    EngineAction* getActionByTag(int tag, EngineNode* target) const;
    unsigned int numberOfRunningActionsInTarget(EngineNode* target) const;
    void pauseTarget(EngineNode* target);
    void resumeTarget(EngineNode* target);

    /// Steps every running action by dt and stops those that are done.
    void update(float dt) override;

  private:
    struct Entry;
    Entry* find(EngineNode* target) const;
    void purge();

    std::vector<std::unique_ptr<Entry>> entries_;
    bool updating_ = false;
};

}  // namespace engine
