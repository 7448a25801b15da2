#pragma once

/// Message dialogs shown by the host. Button handles are script registry handlers; the host
/// calls them back through nativeExecuteFunctionByHandler when the player presses a button.
class ZrAlertView {
  public:
    /// A null message is shown as an empty text.
    static void alert(const char* title, const char* message);
    /// A null message is shown as an empty text.
    static void alertWithOneButton(const char* title, const char* message, const char* button,
                                   int handle);
    /// The message is passed on as it is, null included.
    static void alertWithTwoButton(const char* title, const char* message, const char* first,
                                   int firstHandle, const char* second, int secondHandle);

  private:
    ZrAlertView() = delete;
};
