#pragma once

#include <string>

namespace engine {
class EngineNode;
}

/// A script error shown over the game, as the terminal shows it (message, file:line,
/// traceback), until a tap or a key dismisses it. The game goes on running underneath.
///
/// The first error since the last dismissal stays shown: the later ones are often its
/// consequences, and are counted in the title. GL thread only.
class ErrorOverlay {
  public:
    ErrorOverlay() = default;
    ~ErrorOverlay();
    ErrorOverlay(const ErrorOverlay&) = delete;
    ErrorOverlay& operator=(const ErrorOverlay&) = delete;

    /// Records an error; it shows from the next frame on. Safe to call from inside a script
    /// call: nothing is drawn or built here.
    void report(const std::string& title, const std::string& text);
    /// Hides the error; the next one shows again.
    void dismiss();
    bool isShown() const { return shown_; }
    const std::string& text() const { return text_; }

    /// Brings the director's drawing up to date; call once before each frame.
    void update();
    /// Takes the overlay off the director (before the player ends).
    void detach();

    /// The text as the overlay prints it: at most maxLines lines, the rest counted.
    static std::string clipped(const std::string& text, int maxLines);

  private:
    engine::EngineNode* build() const;

    std::string title_;
    std::string text_;
    int more_ = 0;
    bool shown_ = false;
    bool dirty_ = false;
    engine::EngineNode* node_ = nullptr;  // retained while shown
};
