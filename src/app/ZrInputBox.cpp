/*
 * Collects button titles and script handles in two parallel vectors, then copies them with the
 * other settings into one struct for the installed host.
 */
#include "app/ZrInputBox.h"

#include "app/ZrJavaHost.h"

std::string ZrInputBox::addButton(const std::string& title, int handle) {
    buttonTitles_.push_back(title);
    buttonHandles_.push_back(handle);
    return title;
}

void ZrInputBox::show() {
    ZrJavaHost::InputBox box;
    box.title = title_;
    box.message = message_;
    box.text = text_;
    box.placeholder = placeholder_;
    box.style = style_;
    box.keyboardType = keyboardType_;
    box.textAlignment = textAlignment_;
    box.fontSize = fontSize_;
    box.buttons.reserve(buttonTitles_.size());
    // addButton grows both vectors together, so one index pairs title and handle.
    for (std::size_t i = 0; i < buttonTitles_.size(); ++i) {
        box.buttons.emplace_back(buttonTitles_[i], buttonHandles_[i]);
    }
    ZrJavaHost::instance().showInputBox(box);
}
