/*
 * Keeps the open dialogs as a stack and splits a button press in two: answer() closes the top
 * dialog and queues the press, and deliverPresses() later runs the queued handlers in the order
 * pressed.
 */
#include "PlayerDialogs.h"

#include "boot/HostEntryPoints.h"

void PlayerDialogs::open(Dialog dialog) {
    dialog.serial = nextSerial_++;
    open_.push_back(std::move(dialog));
}

int PlayerDialogs::shownButtons(const Dialog& dialog) {
    return dialog.buttons.empty() ? 1 : static_cast<int>(dialog.buttons.size());
}

bool PlayerDialogs::answer(int button, const std::string* text, std::string& error) {
    if (open_.empty()) {
        error = "no dialog is open";
        return false;
    }
    Dialog& d = open_.back();
    const int count = shownButtons(d);
    if (button < 1 || button > count) {
        error = "dialog \"" + d.title + "\" has no button " + std::to_string(button) + " (it has " +
                std::to_string(count) + ")";
        return false;
    }
    const std::string entered = text != nullptr ? *text : d.text;
    if (!d.buttons.empty()) {
        const Button& b = d.buttons[static_cast<size_t>(button - 1)];
        presses_.push_back(Press{b.handle, d.inputBox, entered});
    }
    // d refers into open_, so what the observer needs is copied before pop_back ends its life.
    const bool inputBox = d.inputBox;
    open_.pop_back();
    if (observer_) {
        observer_(button, inputBox ? &entered : nullptr);
    }
    return true;
}

size_t PlayerDialogs::deliverPresses() {
    // Swapping first leaves presses_ empty, so a handler that answers another dialog queues for
    // the next call instead of growing the vector being walked.
    std::vector<Press> due;
    due.swap(presses_);
    for (const Press& p : due) {
        if (p.withText) {
            HostEntryPoints::executeFunctionByHandlerWithString(p.handle, p.text);
        } else {
            HostEntryPoints::executeFunctionByHandler(p.handle);
        }
    }
    return due.size();
}
