/*
 * Remembers which arrow keys are held and computes the accelerometer reading from them on request.
 */
#include "KeyTilt.h"

#include <cmath>

bool KeyTilt::handleKey(SDL_Keycode key, bool down) {
    switch (key) {
        case SDLK_LEFT:
            left_ = down;
            return true;
        case SDLK_RIGHT:
            right_ = down;
            return true;
        case SDLK_UP:
            up_ = down;
            return true;
        case SDLK_DOWN:
            down_ = down;
            return true;
        default:
            return false;
    }
}

void KeyTilt::reading(double& x, double& y, double& z) const {
    x = (right_ ? kTilt : 0) - (left_ ? kTilt : 0);
    y = (up_ ? kTilt : 0) - (down_ ? kTilt : 0);
    // One tilted axis leaves z at sqrt(0.75), about 0.87, and two leave sqrt(0.5), about 0.71.
    z = std::sqrt(1 - x * x - y * y);
}
