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

    void setExternalStoragePath(const std::string& path) { m_externalStoragePath = path; }
    const std::string& getExternalStoragePath() const { return m_externalStoragePath; }
    /// The identifier getUUID gives; by default one derived from the machine's id.
    void setDeviceId(const std::string& id) { m_deviceId = id; }
    /// Whether the terminal lines are written (on by default).
    void setEcho(bool on) { m_echo = on; }
    void setInputResponder(InputResponder responder) { m_inputResponder = std::move(responder); }
    void setAlertResponder(AlertResponder responder) { m_alertResponder = std::move(responder); }
    void setActionResponder(ActionResponder responder) { m_actionResponder = std::move(responder); }
    void setButtonCallback(ButtonCallback callback) { m_buttonCallback = std::move(callback); }

    /// Runs the queued presses through the button callback, oldest first; presses queued while
    /// they run wait for the next call. Without a callback nothing runs and the presses stay
    /// queued. Returns how many ran.
    std::size_t deliverButtonPresses();
    std::size_t pendingButtonPresses() const { return m_presses.size(); }

    const std::vector<Call>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    /// The last showProgress style (0 hidden, 1 shown, 2 shown with the background image).
    int getProgressStyle() const { return m_progressStyle; }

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

    std::string m_externalStoragePath;
    std::string m_deviceId;
    bool m_echo = true;
    int m_progressStyle = 0;
    InputResponder m_inputResponder;
    AlertResponder m_alertResponder;
    ActionResponder m_actionResponder;
    ButtonCallback m_buttonCallback;
    std::vector<Press> m_presses;
    std::vector<Call> m_calls;
};
