/*
 * Keeps one process-wide pointer to the host that receives dialog, progress and platform calls,
 * initially aimed at a fallback object. instance() reads the pointer each time, so a newly
 * installed host serves the very next call.
 */
#include "app/ZrJavaHost.h"

#ifdef __ANDROID__
#include <android/log.h>
#else
#include "engine/EngineLog.h"
#endif

namespace {

// Stands in until a host is installed: every class and method counts as missing.
class AbsentJavaHost final : public ZrJavaHost {
  public:
    std::string getUUID() override { return "android_pid"; }
    std::string doPlatformAction(const std::string&) override { return "FAIL"; }
    void showProgress(int) override {}
    void alert(const char*, const char*) override {}
    void alertWithOneButton(const char*, const char*, const char*, int) override {}
    void alertWithTwoButton(const char*, const char*, const char*, int, const char*, int) override {
    }
    void showInputBox(const InputBox&) override {}
};

AbsentJavaHost gAbsentHost;
ZrJavaHost* gHost = &gAbsentHost;

}  // namespace

ZrJavaHost& ZrJavaHost::instance() {
    return *gHost;
}

void ZrJavaHost::setInstance(ZrJavaHost* host) {
    // The previous host is not deleted. Its owner must keep it alive while it is installed and
    // replace it here before destroying it.
    gHost = host ? host : &gAbsentHost;
}

void ZrJavaHost::logInputBoxButton(const std::string& title) {
#ifdef __ANDROID__
    __android_log_print(ANDROID_LOG_DEBUG, "main", "\n\n%s\n\n", title.c_str());
#else
    engine::engineLog("main: \n\n%s\n\n", title.c_str());
#endif
}
