#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineGLView.h"

union SDL_Event;

namespace engine {

/// A GL view in a desktop window (SDL2 with a GLES 1.1 context).
///
/// pollEvents() turns the window's input into engine input: the left mouse button acts as
/// touch 0 and each finger of a touch screen as a touch of its own (ids from 1), delivered to
/// the touch dispatcher in view coordinates (frame pixels, y down); typed text and backspace go
/// to the text handlers while the host's text input is open (setIMEKeyboardState). Works with
/// SDL's offscreen driver (SDL_VIDEODRIVER=offscreen), which needs no display server.
class EngineWindowGLView : public EngineGLView {
  public:
    /// A window of width x height with a current context; null (after a log line) when SDL
    /// cannot make one.
    static EngineWindowGLView* create(const std::string& title, int width, int height);
    ~EngineWindowGLView() override;

    bool isOpenGLReady() const override;
    void swapBuffers() override;
    bool makeCurrent() override;
    void pollEvents() override;
    /// True once the window was asked to close (close button, quit request).
    bool windowShouldClose() const override;
    void setIMEKeyboardState(bool open) override;
    bool isIMEKeyboardOpen() const;

    /// Receives each piece of text typed while the text input is open (UTF-8).
    void setTextInputHandler(std::function<void(const std::string&)> handler);
    /// Receives backspace while the text input is open.
    void setDeleteBackwardHandler(std::function<void()> handler);

    /// What pollEvents() does with each event; hosts that run their own SDL event loop hand
    /// the events here instead. Events of other windows are ignored.
    void handleEvent(const SDL_Event& event);
    /// The SDL id of the window, as events name it.
    unsigned int getWindowID() const;

    /// RGBA8888 pixels of the window's frame in GL order (bottom row first).
    bool readPixels(int x, int y, int width, int height, std::vector<uint8_t>& out);

  private:
    EngineWindowGLView();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
