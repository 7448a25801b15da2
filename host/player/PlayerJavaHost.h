#pragma once

#include <string>

#include "PlayerDialogs.h"
#include "app/ZrDesktopJavaHost.h"

/// The player's Java host: the desktop host (terminal lines, the recorded calls) whose alerts,
/// input boxes and busy indicator also open in the player's dialogs, to be drawn in the window
/// and answered there, by --dialog-answer or by the replay.
class PlayerJavaHost : public ZrDesktopJavaHost {
  public:
    PlayerJavaHost(const std::string& externalStoragePath, PlayerDialogs& dialogs)
        : ZrDesktopJavaHost(externalStoragePath), dialogs_(dialogs) {}

    void showProgress(int style) override;
    void alert(const char* title, const char* message) override;
    void alertWithOneButton(const char* title, const char* message, const char* button,
                            int handle) override;
    void alertWithTwoButton(const char* title, const char* message, const char* first,
                            int firstHandle, const char* second, int secondHandle) override;
    void showInputBox(const InputBox& box) override;

  private:
    PlayerDialogs& dialogs_;
};
