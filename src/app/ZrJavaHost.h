#pragma once

#include <string>
#include <utility>
#include <vector>

/// The calls the core makes into the host activity, on the GL thread.
///
/// Two implementations: the JNI one (src/jni) for the Android activity and the JVM tests, and
/// the desktop one for the player. Exactly one is installed at a time; until one is, calls go
/// to a host that has nothing, so each call takes its "missing class or method" path.
class ZrJavaHost {
  public:
    /// The texts and options of one input dialog, in the order the host receives them.
    struct InputBox {
        std::string title;
        std::string message;
        std::string text;
        std::string placeholder;
        int style = 1;
        int keyboardType = 1;
        int textAlignment = 1;
        int fontSize = 0;
        std::vector<std::pair<std::string, int>> buttons;  // title, script function handle
    };

    ZrJavaHost() = default;
    virtual ~ZrJavaHost() = default;
    ZrJavaHost(const ZrJavaHost&) = delete;
    ZrJavaHost& operator=(const ZrJavaHost&) = delete;

    /// The device identifier; "android_pid" when the host cannot give one.
    virtual std::string getUUID() = 0;
    /// Sends one JSON action message; "FAIL" when the host cannot answer or answers null.
    virtual std::string doPlatformAction(const std::string& message) = 0;
    /// 0 hides the busy indicator, 1 shows it, 2 shows it with the background image.
    virtual void showProgress(int style) = 0;
    /// A null message (nullptr) is passed on as the host's rules for each dialog say.
    virtual void alert(const char* title, const char* message) = 0;
    virtual void alertWithOneButton(const char* title, const char* message, const char* button,
                                    int handle) = 0;
    virtual void alertWithTwoButton(const char* title, const char* message, const char* first,
                                    int firstHandle, const char* second, int secondHandle) = 0;
    virtual void showInputBox(const InputBox& box) = 0;

    /// The installed host (never null). The host is not owned.
    static ZrJavaHost& instance();
    /// Installs a host; nullptr goes back to the host that has nothing.
    static void setInstance(ZrJavaHost* host);

    /// The debug line every host writes for each input-box button, just before handing the
    /// button over: Android's log (tag "main") on the device, the engine log elsewhere.
    static void logInputBoxButton(const std::string& title);
};
