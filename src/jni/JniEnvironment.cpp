/*
 * Keeps one process-wide VM pointer and turns it into a JNIEnv for whichever thread asks.
 * setJavaVM has to run first, since env() gives null until then. A thread attached by env() is
 * remembered in a thread-local, whose destructor detaches it.
 */
#include "jni/JniEnvironment.h"

#include <jni.h>

#include <atomic>

#include "app/ZrJavaHost.h"
#include "boot/HostEntryPoints.h"
#include "engine/EngineLog.h"
#include "jni/JniJavaHost.h"

namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// Detaches a thread that env() attached, when the thread ends.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm != nullptr) {
            vm->DetachCurrentThread();
        }
    }
};

thread_local AttachedThread t_attached;

}  // namespace

void JniEnvironment::setJavaVM(JavaVM* vm) {
    g_vm.store(vm);
    ZrJavaHost::setInstance(vm != nullptr ? &JniJavaHost::shared() : nullptr);
    HostEntryPoints::showMessageBoxesThroughHost(vm != nullptr);
}

JavaVM* JniEnvironment::getJavaVM() {
    return g_vm.load();
}

JNIEnv* JniEnvironment::env() {
    JavaVM* vm = g_vm.load();
    if (vm == nullptr) {
        return nullptr;
    }
    void* env = nullptr;
    jint rc = vm->GetEnv(&env, kJniVersion);
    if (rc == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    // Attaching can help only a detached thread; another code, such as an unsupported version,
    // ends in null.
    if (rc != JNI_EDETACHED) {
        engine::engineLog("jni: GetEnv: failed with %d", static_cast<int>(rc));
        return nullptr;
    }
    JNIEnv* attached = nullptr;
#ifdef __ANDROID__
    rc = vm->AttachCurrentThread(&attached, nullptr);
#else
    rc = vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr);
#endif
    if (rc != JNI_OK || attached == nullptr) {
        engine::engineLog("jni: AttachCurrentThread: failed with %d", static_cast<int>(rc));
        return nullptr;
    }
    // Set only after a successful attach, so a thread that Java created is not detached from here.
    t_attached.vm = vm;
    return attached;
}
