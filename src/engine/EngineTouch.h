#pragma once

#include "engine/EngineGeometry.h"
#include "engine/EngineObject.h"

namespace engine {

/// One finger on the screen, identified by the host's touch id; locations are in view
/// coordinates as the host reports them.
class EngineTouch : public EngineObject {
  public:
    static EngineTouch* create();

    int getId() const { return id_; }
    EnginePoint getLocationInView() const { return location_; }
    EnginePoint getPreviousLocationInView() const { return previous_; }
    /// The locations converted by the director into GL coordinates (points, y up).
    EnginePoint getLocation() const;
    EnginePoint getPreviousLocation() const;

    /// Moves the current location to the previous one and stores the new one; the first call
    /// sets both, so a new touch has not moved.
    void setTouchInfo(int id, float x, float y);

  private:
    int id_ = 0;
    EnginePoint location_;
    EnginePoint previous_;
    bool started_ = false;
};

}  // namespace engine
