#pragma once

#include <map>
#include <vector>

namespace engine {

class EngineEvent;
class EngineObject;
class EngineTouch;
class EngineTouchDelegate;

/// Delivers single touches to targeted handlers in priority order.
///
/// At began every handler is offered the touch, lower priority numbers first and equal
/// priorities in registration order; a handler that returns true claims it and receives its
/// moves and its end or cancel. When a claiming handler swallows, handlers after it are not
/// offered the touch and never see it. Handlers added or removed while touches are being
/// delivered take effect once the delivery is over; a removed handler is not called again.
class EngineTouchDispatcher {
  public:
    static EngineTouchDispatcher* sharedDispatcher();

    /// Registers a handler and retains its object; a handler already registered is left as it
    /// is (the call is logged and ignored), as is one without an object.
    void addTargetedDelegate(EngineTouchDelegate* delegate, int priority, bool swallowsTouches);
    /// Drops the handler, its claims and the reference to its object; unknown ones are ignored.
    void removeDelegate(EngineTouchDelegate* delegate);
    void removeAllDelegates();
    /// Whether the handler is registered, counting changes that wait for the end of a delivery.
    bool hasDelegate(EngineTouchDelegate* delegate) const;

    /// While off, every entry point below does nothing.
    void setDispatchEvents(bool dispatch) { dispatchEvents_ = dispatch; }
    bool isDispatchEvents() const { return dispatchEvents_; }

    /// Entry points for hosts that keep their own touch objects. A null event is replaced by
    /// the dispatcher's own.
    void touchesBegan(const std::vector<EngineTouch*>& touches, EngineEvent* event);
    void touchesMoved(const std::vector<EngineTouch*>& touches, EngineEvent* event);
    void touchesEnded(const std::vector<EngineTouch*>& touches, EngineEvent* event);
    void touchesCancelled(const std::vector<EngineTouch*>& touches, EngineEvent* event);

    /// Entry points for hosts that name touches by id with locations in view coordinates. A
    /// touch is made at begin, moved at move and end, and dropped after end or cancel; ids
    /// that are not active are ignored at move, end and cancel. A begin for an id that is
    /// still active means the host lost its end: the old touch is cancelled first.
    void handleTouchesBegin(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int num, const int ids[], const float xs[], const float ys[]);

  private:
    enum Phase { kBegan, kMoved, kEnded, kCancelled };

    struct Handler {
        EngineTouchDelegate* delegate;
        EngineObject* object;  // retained
        int priority;
        bool swallows;
        bool removed = false;               // removed during a delivery, not yet dropped
        std::vector<EngineTouch*> claimed;  // retained

        bool claims(EngineTouch* touch) const;
        void unclaim(EngineTouch* touch);
    };

    struct Change {
        enum Kind { kAdd, kRemove, kRemoveAll } kind;
        EngineTouchDelegate* delegate;
        EngineObject* object;  // retained for kAdd
        int priority;
        bool swallows;
    };

    EngineTouchDispatcher();
    void dispatch(Phase phase, const std::vector<EngineTouch*>& touches, EngineEvent* event);
    void insertHandler(EngineTouchDelegate* delegate, EngineObject* object, int priority,
                       bool swallows);
    void dropHandler(EngineTouchDelegate* delegate);
    void dropAllHandlers();
    void applyChanges();
    static void destroyHandler(Handler* handler);
    void handleByIds(Phase phase, int num, const int ids[], const float xs[], const float ys[]);

    std::vector<Handler*> handlers_;  // sorted by priority; fixed while delivering
    std::vector<Change> changes_;
    int delivering_ = 0;
    bool dispatchEvents_ = true;
    std::map<int, EngineTouch*> touchesById_;  // retained
    EngineEvent* event_;
};

}  // namespace engine
