#pragma once

#include <SDL.h>

/// The arrow keys as a tilted device, for games that read the accelerometer: Left and Right
/// tilt x to -0.5 and +0.5 g, Up and Down y to +0.5 and -0.5 g (both keys of an axis cancel),
/// and z takes the rest of 1 g, face up.
class KeyTilt {
  public:
    /// Takes a press or a release of an arrow key; false for any other key.
    bool handleKey(SDL_Keycode key, bool down);
    /// The reading for the keys held now.
    void reading(double& x, double& y, double& z) const;

    static constexpr double kTilt = 0.5;

  private:
    bool left_ = false;
    bool right_ = false;
    bool up_ = false;
    bool down_ = false;
};
