#pragma once

#include <map>
#include <vector>

#include "framework/EventListenerNode.h"
#include "framework/IZrEventDispatcher.h"

namespace velk {

/// The dispatcher of the framework: ordered listener lists per type, the target check, and a
/// dispatch over a snapshot of the list, so listeners may add and remove listeners, release
/// the dispatcher's owners or dispatch again while it runs. The snapshot holds a reference to
/// the target of every native listener in it, so a listener removed and released by an
/// earlier one is still whole when this dispatch calls it.
///
/// A dispatcher made for a target object (see ZrObjectEventDispathcerCenter) works only while
/// the per-object dispatcher map holds an entry for that target; afterwards every operation
/// is a no-op. One made without a target speaks for itself and is always alive.
class ZrBaseEventDispatcher : public IZrEventDispatcher {
  public:
    ZrBaseEventDispatcher();
    /// Not retained; only its uniqueId is used after construction.
    explicit ZrBaseEventDispatcher(engine::EngineObject* target);
    ~ZrBaseEventDispatcher() override;

    /// The context-wide dispatcher, created on first use and never released.
    static ZrBaseEventDispatcher* instance();
    static ZrBaseEventDispatcher* eventContextDispatcher() { return instance(); }
    /// A new autoreleased dispatcher that speaks for itself.
    static ZrBaseEventDispatcher* getNewOne();

    int dispatchEvent(ZrEvent* event) override;
    bool hasEventListener(int type) override;
    void addEventListener(int type, engine::EngineObject* target, ZrEventSelector selector,
                          int priority = 0, int scriptFunctionId = 0) override;
    void removeEventListener(int type, engine::EngineObject* target, ZrEventSelector selector,
                             int scriptFunctionId = 0) override;
    void addEventListenerScript(int type, int targetHandle, int functionHandle,
                                int priority = 0) override;
    void removeEventListenerScript(int type, int targetHandle, int functionHandle) override;

    /// True when the dispatcher was made for an object whose entry is gone.
    bool isDelegateTargetDead();
    engine::EngineObject* getDispatchTarget() const { return dispatchTarget; }

  private:
    bool isTargetAlive() const;
    void callListener(EventListenerNode* node, ZrEvent* event);

    std::map<int, std::vector<EventListenerNode*>> listenersByType;
    engine::EngineObject* dispatchTarget;
    unsigned int dispatchTargetId;
};

}  // namespace velk
