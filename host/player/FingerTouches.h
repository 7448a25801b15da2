#pragma once

#include <SDL.h>

#include <map>

#include "TouchRecording.h"

/// The fingers of a touch screen as the game's touches: each finger down gets the lowest touch
/// id not in use from 1 (the mouse is touch 0), as a device numbers its pointers, and keeps it
/// until it is lifted; SDL's positions (0 to 1 across the window) become frame pixels.
class FingerTouches {
  public:
    /// Turns a finger event into a touch; false for other events and for fingers that went
    /// down before the window had them.
    bool touch(const SDL_Event& event, long frame, float frameWidth, float frameHeight,
               TouchRecording::Touch& out);
    /// The touches still down, cancelled (the window lost them); they are forgotten.
    std::vector<TouchRecording::Touch> cancelAll(long frame);

  private:
    std::map<SDL_FingerID, TouchRecording::Touch> down_;
};
