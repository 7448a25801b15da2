#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ZrJavaHost.h"

/// The Java host of the desktop player: dialogs on the terminal, answers from callbacks.
///
/// It answers "BasePlatformToolGetExternalStoragePath" with the folder it was given (the
/// player's data folder; "" means none), every other action with "" unless an action
/// responder answers it. Alerts, input boxes and the busy indicator are written to stderr as
/// single lines. Every call is recorded, with its arguments as the Java side would receive
/// them (a null message of alert and alertWithOneButton arrives as ""); an input box is
/// recorded as the calls the Java side would get, in their order ("ZrInputBox", "setTitle",
/// ..., "addButton", "show").
///
/// Button presses chosen by the responders are queued and run by deliverButtonPresses(),
/// which the player calls once per frame, so a script's callback never runs inside the call
/// that showed its dialog (as on the device). GL thread only.
class ZrDesktopJavaHost : public ZrJavaHost {
  public:
    /// One host call; a null argument is std::nullopt, numbers are in decimal.
    struct Call {
        std::string name;
        std::vector<std::optional<std::string>> args;
    };
    /// The button an input box was closed with (an index into its buttons; negative: the
    /// dialog stays open) and the text entered.
    struct InputAnswer {
        int button = -1;
        std::string text;
    };
    using InputResponder = std::function<InputAnswer(const InputBox& box)>;
    /// The index of the pressed button among the alert's buttons; negative: none pressed.
    using AlertResponder = std::function<int(const std::string& title, const std::string& message,
                                             const std::vector<std::string>& buttons)>;
    /// Answers an action other than the storage path: true with the reply filled in, false to
    /// leave the default ("").
    using ActionResponder = std::function<bool(const std::string& action,
                                               const std::string& message, std::string& reply)>;
    /// Runs a pressed button's handle: text is null for alert buttons (the device calls
    /// nativeExecuteFunctionByHandler) and the entered text for input boxes
    /// (nativeExecuteFunctionByHandlerWithString).
    using ButtonCallback = std::function<void(int handle, const std::string* text)>;

    explicit ZrDesktopJavaHost(const std::string& externalStoragePath = "");
    /// Puts the absent host back when this one is still installed.
    ~ZrDesktopJavaHost() override;

    std::string getUUID() override;
    std::string doPlatformAction(const std::string& message) override;
    void showProgress(int style) override;
    void alert(const char* title, const char* message) override;
    void alertWithOneButton(const char* title, const char* message, const char* button,
                            int handle) override;
    void alertWithTwoButton(const char* title, const char* message, const char* first,
                            int firstHandle, const char* second, int secondHandle) override;
    void showInputBox(const InputBox& box) override;

    void setExternalStoragePath(const std::string& path) { externalStoragePath_ = path; }
    const std::string& getExternalStoragePath() const { return externalStoragePath_; }
    /// The identifier getUUID gives; by default one derived from the machine's id.
    void setDeviceId(const std::string& id) { deviceId_ = id; }
    /// Whether the terminal lines are written (on by default).
    void setEcho(bool on) { echo_ = on; }
    void setInputResponder(InputResponder responder) { inputResponder_ = std::move(responder); }
    void setAlertResponder(AlertResponder responder) { alertResponder_ = std::move(responder); }
    void setActionResponder(ActionResponder responder) { actionResponder_ = std::move(responder); }
    void setButtonCallback(ButtonCallback callback) { buttonCallback_ = std::move(callback); }

    /// Runs the queued presses through the button callback, oldest first; presses queued while
    /// they run wait for the next call. Without a callback nothing runs and the presses stay
    /// queued. Returns how many ran.
    std::size_t deliverButtonPresses();
    std::size_t pendingButtonPresses() const { return presses_.size(); }

    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    /// The last showProgress style (0 hidden, 1 shown, 2 shown with the background image).
    int getProgressStyle() const { return progressStyle_; }

    /// The top-level "action" member of a JSON action message; "" when there is none.
    static std::string actionName(const std::string& message);

  private:
    struct Press {
        int handle;
        bool hasText;
        std::string text;
    };
    void record(const std::string& name, std::vector<std::optional<std::string>> args);
    void echo(const std::string& line) const;
    void askAlert(const std::string& title, const std::string& message,
                  const std::vector<std::pair<std::string, int>>& buttons);

    std::string externalStoragePath_;
    std::string deviceId_;
    bool echo_ = true;
    int progressStyle_ = 0;
    InputResponder inputResponder_;
    AlertResponder alertResponder_;
    ActionResponder actionResponder_;
    ButtonCallback buttonCallback_;
    std::vector<Press> presses_;
    std::vector<Call> calls_;
};
