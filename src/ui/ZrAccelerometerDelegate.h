#pragma once

#include <map>

#include "engine/EngineAccelerometerDelegate.h"
#include "engine/EngineSelectors.h"

class FuncCallFuncODelegate;

namespace velk {

class ZrAcceleration;
class ZrLuaFunctionDelegate;

/// The program's accelerometer delegate: keeps the subscriptions, the threshold and the three
/// shared records, and hands every passing reading to the subscribers.
///
/// Subscribers may subscribe and unsubscribe while a reading is delivered: a subscription
/// removed during a delivery is not called afterwards, one added during it is called from the
/// next reading on.
class ZrAccelerometerDelegate : public engine::EngineAccelerometerDelegate {
  public:
    /// Creates the new, current and accumulated records, all zero.
    ZrAccelerometerDelegate();
    ~ZrAccelerometerDelegate() override;
    ZrAccelerometerDelegate(const ZrAccelerometerDelegate&) = delete;
    ZrAccelerometerDelegate& operator=(const ZrAccelerometerDelegate&) = delete;

    /// A script subscription for the handle pair, which the subscription owns from now on. An
    /// id already in use is replaced.
    void addCallback(int id, int target, int function);
    /// A native subscription: callback is a member function of object.
    void addCallback(int id, engine::EngineObject* object,
                     engine::EngineSelectorCallFuncO callback);
    /// Removes the subscription with the id from either kind; nothing for an unknown id.
    void delCallback(int id);
    /// True when there is no subscription of either kind.
    bool isEmpty() const;

    /// Adds the reading to the accumulated record; when one axis reaches the distance (in
    /// absolute value) it becomes the current record, every subscriber gets it, and it is kept
    /// as the new record unless that still holds an unconsumed reading.
    void didAccelerate(const engine::EngineAcceleration& acceleration) override;

    bool isNew = false;
    /// The first passing reading since isNew was last cleared.
    ZrAcceleration* newAcceleration;
    /// The latest passing reading.
    ZrAcceleration* currentAcceleration;
    /// Per-field sums of every reading since the sensor was last opened.
    ZrAcceleration* allAcceleration;
    /// The magnitude a reading must reach on one axis to pass.
    double distance = 0;

  private:
    void deliver();

    std::map<int, FuncCallFuncODelegate*> nativeCallbacks_;
    std::map<int, ZrLuaFunctionDelegate*> scriptCallbacks_;
};

}  // namespace velk
