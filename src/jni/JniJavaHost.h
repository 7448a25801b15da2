#pragma once

#include <string>

#include "app/ZrJavaHost.h"

/// The Java host through JNI: the static methods of the activity's classes and the input-box
/// object, looked up by class path, name and signature at every call, on the calling (GL)
/// thread.
///
/// A class or method that cannot be found, a VM that is not there, or a Java exception
/// thrown by the call (cleared here) makes the call do nothing, except that getUUID then
/// gives "android_pid" and doPlatformAction "FAIL" (also for a null reply). Texts cross as
/// UTF-8 on this side and proper UTF-16 on the Java side. JniEnvironment::setJavaVM installs
/// it.
class JniJavaHost : public ZrJavaHost {
  public:
    static JniJavaHost& shared();

    std::string getUUID() override;
    std::string doPlatformAction(const std::string& message) override;
    void showProgress(int style) override;
    /// A null message is passed as "".
    void alert(const char* title, const char* message) override;
    /// A null message is passed as "".
    void alertWithOneButton(const char* title, const char* message, const char* button,
                            int handle) override;
    /// A null message is passed on as null.
    void alertWithTwoButton(const char* title, const char* message, const char* first,
                            int firstHandle, const char* second, int secondHandle) override;
    void showInputBox(const InputBox& box) override;

  private:
    JniJavaHost() = default;
};
