#pragma once

#include <vector>

namespace engine {

class EngineKeypadDelegate;
class EngineObject;

enum EngineKeypadMSGType {
    kTypeBackClicked = 1,
    kTypeMenuClicked = 2,
};

/// Hands the back and menu keys to every registered delegate, in registration order.
/// Delegates added or removed while a key is being delivered take effect once it is over; a
/// removed delegate is not called again.
class EngineKeypadDispatcher {
  public:
    static EngineKeypadDispatcher* sharedDispatcher();

    /// Registers the delegate and retains its object; one already registered, or one without
    /// an object, is ignored.
    void addDelegate(EngineKeypadDelegate* delegate);
    /// Drops the delegate and the reference to its object; unknown ones are ignored.
    void removeDelegate(EngineKeypadDelegate* delegate);
    /// Whether the delegate is registered, counting changes that wait for a delivery to end.
    bool hasDelegate(EngineKeypadDelegate* delegate) const;

    /// Host entry for one key. True when at least one delegate received it, so the host can
    /// fall back to its own handling (leaving the app on back) otherwise.
    bool dispatchKeypadMSG(EngineKeypadMSGType type);

  private:
    struct Entry {
        EngineKeypadDelegate* delegate;
        EngineObject* object;  // retained
        bool removed;
    };
    struct Change {
        bool add;
        EngineKeypadDelegate* delegate;
        EngineObject* object;  // retained for an add
    };

    void insert(EngineKeypadDelegate* delegate, EngineObject* object);
    void drop(EngineKeypadDelegate* delegate);

    std::vector<Entry> delegates_;  // fixed while delivering
    std::vector<Change> changes_;
    int delivering_ = 0;
};

}  // namespace engine
