#pragma once

namespace engine {
class EngineNode;
}

/// The player's overlays (dialogs, the script-error notice) share the director's one
/// notification node: each shows its root as a child of one container, so an error shown over
/// a dialog does not take the dialog away. The container is the notification node only while
/// something shows.
namespace PlayerOverlays {

/// Higher layers draw above lower ones.
enum Layer { kDialogs = 1, kErrors = 2 };

void show(engine::EngineNode* root, Layer layer);
/// Takes the root off (and cleans it up); nothing when it does not show.
void hide(engine::EngineNode* root);

}  // namespace PlayerOverlays
