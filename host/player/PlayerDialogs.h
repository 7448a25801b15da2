#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

/// The dialogs a game has open in the player (alerts and input boxes, newest on top) and the
/// busy indicator, as the activity keeps them.
///
/// A pressed button closes its dialog; its handler runs at the next frame boundary
/// (deliverPresses), never inside the call that pressed it, as on the device: alert buttons
/// through nativeExecuteFunctionByHandler, input-box buttons with the entered text through
/// nativeExecuteFunctionByHandlerWithString. An alert without buttons has an OK of its own that
/// only closes it. GL thread only.
class PlayerDialogs {
  public:
    struct Button {
        std::string title;
        int handle;
    };
    struct Dialog {
        bool inputBox = false;
        std::string title;
        std::string message;
        std::vector<Button> buttons;
        // Input boxes only.
        std::string text;  // what is entered so far
        std::string placeholder;
        int style = 1;            // 1 single line, 2 password, 3 multi-line
        unsigned int serial = 0;  // tells dialogs apart while they are open
    };
    /// Told of every answer, for the recording: the button (from 1) and, for input boxes, the
    /// text the box was closed with.
    using AnswerObserver = std::function<void(int button, const std::string* text)>;

    void open(Dialog dialog);
    bool empty() const { return open_.empty(); }
    /// The dialog on top, or null.
    Dialog* top() { return open_.empty() ? nullptr : &open_.back(); }
    const std::vector<Dialog>& all() const { return open_; }

    /// Presses button `button` (1 = first) of the dialog on top; an input box is closed with
    /// `text`, or with what it holds when text is null. False with a message when no dialog is
    /// open or it has no such button (the dialog stays).
    bool answer(int button, const std::string* text, std::string& error);
    /// The number of buttons the top dialog shows (its OK for an alert without buttons).
    static int shownButtons(const Dialog& dialog);

    void setAnswerObserver(AnswerObserver observer) { observer_ = std::move(observer); }
    /// Runs the handlers of the buttons pressed since the last call; returns how many ran.
    size_t deliverPresses();

    /// The busy indicator: 0 hidden, 1 shown, 2 shown over its background image.
    void setProgressStyle(int style) { progressStyle_ = style; }
    int progressStyle() const { return progressStyle_; }

  private:
    struct Press {
        int handle;
        bool withText;
        std::string text;
    };
    std::vector<Dialog> open_;
    std::vector<Press> presses_;
    AnswerObserver observer_;
    unsigned int nextSerial_ = 1;
    int progressStyle_ = 0;
};
