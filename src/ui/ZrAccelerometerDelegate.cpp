#include "ui/ZrAccelerometerDelegate.h"

#include <cmath>
#include <utility>
#include <vector>

#include "app/AppInformation.h"
#include "script/FuncCallFuncDelegate.h"
#include "script/ScriptHost.h"
#include "script/ZrLuaFunctionDelegate.h"
#include "ui/ZrAcceleration.h"

namespace velk {

namespace {

// Stores the holder under the id, taking one reference; a holder already there is let go.
template <typename Holder>
void store(std::map<int, Holder*>& map, int id, Holder* holder) {
    holder->retain();
    auto result = map.emplace(id, holder);
    if (!result.second) {
        Holder* old = result.first->second;
        result.first->second = holder;
        old->release();
    }
}

template <typename Holder>
bool erase(std::map<int, Holder*>& map, int id) {
    auto it = map.find(id);
    if (it == map.end()) {
        return false;
    }
    Holder* holder = it->second;
    map.erase(it);
    holder->release();
    return true;
}

// The subscriptions as they stand, each holder retained for the time of the delivery, so that
// a subscriber that unsubscribes (itself or another) cannot destroy a holder still in use.
template <typename Holder>
class Snapshot {
  public:
    explicit Snapshot(const std::map<int, Holder*>& map) {
        entries_.reserve(map.size());
        for (const auto& entry : map) {
            entry.second->retain();
            entries_.push_back(entry);
        }
    }
    ~Snapshot() {
        for (const auto& entry : entries_) {
            entry.second->release();
        }
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    /// Calls fn for every holder that is still subscribed under its id, in ascending id order.
    template <typename Fn>
    void forEachStill(const std::map<int, Holder*>& map, Fn fn) const {
        for (const auto& entry : entries_) {
            auto it = map.find(entry.first);
            if (it != map.end() && it->second == entry.second) {
                fn(entry.second);
            }
        }
    }

  private:
    std::vector<std::pair<int, Holder*>> entries_;
};

}  // namespace

ZrAccelerometerDelegate::ZrAccelerometerDelegate()
    : newAcceleration(new ZrAcceleration(0, 0, 0, 0)),
      currentAcceleration(new ZrAcceleration(0, 0, 0, 0)),
      allAcceleration(new ZrAcceleration(0, 0, 0, 0)) {}

ZrAccelerometerDelegate::~ZrAccelerometerDelegate() {
    for (auto& entry : nativeCallbacks_) {
        entry.second->release();
    }
    for (auto& entry : scriptCallbacks_) {
        entry.second->release();
    }
    newAcceleration->release();
    currentAcceleration->release();
    allAcceleration->release();
}

void ZrAccelerometerDelegate::addCallback(int id, int target, int function) {
    store(scriptCallbacks_, id, ZrLuaFunctionDelegate::create(target, function));
}

void ZrAccelerometerDelegate::addCallback(int id, engine::EngineObject* object,
                                          engine::EngineSelectorCallFuncO callback) {
    store(nativeCallbacks_, id, FuncCallFuncODelegate::create(object, callback));
}

void ZrAccelerometerDelegate::delCallback(int id) {
    if (!erase(nativeCallbacks_, id)) {
        erase(scriptCallbacks_, id);
    }
}

bool ZrAccelerometerDelegate::isEmpty() const {
    return nativeCallbacks_.empty() && scriptCallbacks_.empty();
}

void ZrAccelerometerDelegate::didAccelerate(const engine::EngineAcceleration& a) {
    allAcceleration->init(allAcceleration->x + a.x, allAcceleration->y + a.y,
                          allAcceleration->z + a.z, allAcceleration->timestamp + a.timestamp);
    if (!(std::fabs(a.x) >= distance || std::fabs(a.y) >= distance || std::fabs(a.z) >= distance)) {
        return;
    }
    currentAcceleration->init(a.x, a.y, a.z, a.timestamp);
    deliver();
    if (!isNew) {
        newAcceleration->init(a.x, a.y, a.z, a.timestamp);
        isNew = true;
    } else {
        AppInformation::getInstance()->log(1, "didAccelerate is not new!!");
    }
}

void ZrAccelerometerDelegate::deliver() {
    // Both lists are taken before anyone is called: a script subscription removed by a native
    // subscriber is skipped, one added by it waits for the next reading.
    Snapshot<FuncCallFuncODelegate> natives(nativeCallbacks_);
    Snapshot<ZrLuaFunctionDelegate> scripts(scriptCallbacks_);
    natives.forEachStill(nativeCallbacks_, [this](FuncCallFuncODelegate* holder) {
        holder->doCallback(currentAcceleration);
    });
    scripts.forEachStill(scriptCallbacks_, [this](ZrLuaFunctionDelegate* holder) {
        // A failing script is reported by the host; the other subscribers still get the
        // reading.
        if (ScriptHost* host = ScriptHost::registeredHost()) {
            host->executeZrAccelerationCallback(holder->getTargetHandle(),
                                                holder->getFunctionHandle(), currentAcceleration);
        }
    });
}

}  // namespace velk
