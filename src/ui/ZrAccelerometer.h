#pragma once

#include "engine/EngineSelectors.h"

namespace velk {

class ZrAcceleration;
class ZrAccelerometerDelegate;

/// The device accelerometer for scripts and native code: subscriptions called on every
/// reading that passes the distance, and three shared records for polling.
///
/// The sensor is on while the program's delegate is installed in the engine's accelerometer:
/// from open() or any new subscription until close() or the removal of the last subscription.
/// close() keeps the subscriptions; they are called again after the next opening. Ids come from
/// one counter for both kinds of subscription, from 1, and are never reused.
///
/// Threads: the frame-loop thread only (readings call into the scripts).
class ZrAccelerometer {
  public:
    /// Installs the delegate and restarts the accumulated record from zero; false, doing
    /// nothing, when already open.
    static bool open();
    /// Clears the engine's delegate when open.
    static void close();
    /// A script subscription for a target/function handle pair, which it owns from now on;
    /// opens the sensor. The new id.
    static int open(int target, int function);
    /// A native subscription (callback is a member function of object, which is retained);
    /// opens the sensor. The new id.
    static int open(engine::EngineObject* object, engine::EngineSelectorCallFuncO callback);
    /// Removes the subscription with the id, if any; closes the sensor when none is left.
    static void close(int id);

    static void setDistance(double value);
    static double getDistance();
    static bool getIsOpened();
    /// An autoreleased copy of the new record; with isSetRead the reading counts as consumed.
    static ZrAcceleration* getZrAcceleration(bool isSetRead);
    /// The current record itself: it changes with the next passing reading.
    static ZrAcceleration* getCurrentZrAcceleration();
    /// The accumulated record itself.
    static ZrAcceleration* getAllZrAcceleration();
    /// Marks the new record as consumed, so that the next passing reading is kept.
    static void setIsNew();
    static bool getIsNew();

    /// The one delegate of the process; never destroyed.
    static ZrAccelerometerDelegate* getDelegate();

    /// Whether the delegate is installed in the engine.
    static bool isOpened;
    /// The last subscription id handed out.
    static int index;
};

}  // namespace velk
