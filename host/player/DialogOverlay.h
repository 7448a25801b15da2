#pragma once

#include <string>
#include <vector>

#include "PlayerDialogs.h"
#include "engine/EngineGeometry.h"

union SDL_Event;

namespace engine {
class EngineNode;
}

/// Draws the player's dialogs over the game in a window, as the activity shows them: the
/// dialog on top on a dimmed screen, its buttons clickable, an input box with its text typed
/// in (Backspace deletes, Enter presses the first button, or breaks the line of a multi-line
/// box), and the busy indicator. While one shows the window's input is its own: the game gets
/// no touches, as under a modal dialog. Drawn as the director's notification node.
class DialogOverlay {
  public:
    explicit DialogOverlay(PlayerDialogs& dialogs) : dialogs_(dialogs) {}
    ~DialogOverlay();
    DialogOverlay(const DialogOverlay&) = delete;
    DialogOverlay& operator=(const DialogOverlay&) = delete;

    /// Brings the drawing up to date with the dialogs; once a frame, before it is drawn.
    void update(float dt);
    /// Whether the window's input goes to the overlay now.
    bool isModal() const { return !dialogs_.empty() || dialogs_.progressStyle() != 0; }
    /// Takes a mouse, text or key event while modal; false when it is not the overlay's.
    /// `glPoint` is where a mouse event points, in GL points.
    bool handleEvent(const SDL_Event& event, const engine::EnginePoint& glPoint);

    /// The buttons of the dialog on top as drawn, in GL points (after update()).
    const std::vector<engine::EngineRect>& buttonRects() const { return buttons_; }

  private:
    void rebuild();
    void clear();
    void buildDialog(engine::EngineNode* root, const PlayerDialogs::Dialog& dialog);
    void buildProgress(engine::EngineNode* root);
    int buttonAt(const engine::EnginePoint& point) const;
    void press(int index);

    PlayerDialogs& dialogs_;
    engine::EngineNode* root_ = nullptr;     // retained while shown
    engine::EngineNode* spinner_ = nullptr;  // inside root_
    std::vector<engine::EngineRect> buttons_;
    std::string shownKey_;  // what root_ shows
    int pressed_ = -1;      // button under a held mouse button
    bool textInput_ = false;
    float spin_ = 0;
};
