/*
 * Mirrors the game's dialog and busy-indicator calls into PlayerDialogs: each override first
 * passes the call on to the desktop host unchanged, then hands the same arguments to the shared
 * dialogs_, as a new Dialog or as the progress style.
 */
#include "PlayerJavaHost.h"

namespace {
// Building a std::string from a null pointer is undefined, so a null title, message or button
// label becomes an empty string.
std::string text(const char* s) {
    return s != nullptr ? s : "";
}

PlayerDialogs::Dialog alertDialog(const char* title, const char* message) {
    PlayerDialogs::Dialog d;
    d.title = text(title);
    d.message = text(message);
    return d;
}
}  // namespace

void PlayerJavaHost::showProgress(int style) {
    ZrDesktopJavaHost::showProgress(style);
    dialogs_.setProgressStyle(style);
}

void PlayerJavaHost::alert(const char* title, const char* message) {
    ZrDesktopJavaHost::alert(title, message);
    // With no button added, shownButtons() counts one for this dialog and answer(1) closes it
    // without queuing a handler.
    dialogs_.open(alertDialog(title, message));
}

void PlayerJavaHost::alertWithOneButton(const char* title, const char* message, const char* button,
                                        int handle) {
    ZrDesktopJavaHost::alertWithOneButton(title, message, button, handle);
    PlayerDialogs::Dialog d = alertDialog(title, message);
    d.buttons.push_back({text(button), handle});
    dialogs_.open(std::move(d));
}

void PlayerJavaHost::alertWithTwoButton(const char* title, const char* message, const char* first,
                                        int firstHandle, const char* second, int secondHandle) {
    ZrDesktopJavaHost::alertWithTwoButton(title, message, first, firstHandle, second, secondHandle);
    PlayerDialogs::Dialog d = alertDialog(title, message);
    // The order fixes the numbering: answer(1) queues firstHandle and answer(2) queues
    // secondHandle.
    d.buttons.push_back({text(first), firstHandle});
    d.buttons.push_back({text(second), secondHandle});
    dialogs_.open(std::move(d));
}

void PlayerJavaHost::showInputBox(const InputBox& box) {
    ZrDesktopJavaHost::showInputBox(box);
    PlayerDialogs::Dialog d;
    d.inputBox = true;
    d.title = box.title;
    d.message = box.message;
    d.text = box.text;
    d.placeholder = box.placeholder;
    d.style = box.style;
    for (const auto& b : box.buttons) {
        d.buttons.push_back({b.first, b.second});
    }
    dialogs_.open(std::move(d));
}
