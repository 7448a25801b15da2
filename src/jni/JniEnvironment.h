#pragma once

// The JNI types, declared as <jni.h> declares them, so that this header needs no JDK.
#ifdef __ANDROID__
struct _JNIEnv;
struct _JavaVM;
typedef _JNIEnv JNIEnv;
typedef _JavaVM JavaVM;
#else
struct JNIEnv_;
struct JavaVM_;
typedef JNIEnv_ JNIEnv;
typedef JavaVM_ JavaVM;
#endif

/// The Java VM the library runs in, as the load hook handed it over.
class JniEnvironment {
  public:
    /// The JNI version the library asks for and reports from its load hook (JNI_VERSION_1_4).
    static constexpr int kJniVersion = 0x00010004;

    /// Records the VM (call it from JNI_OnLoad) and installs the JNI Java host
    /// (ZrJavaHost::setInstance), so that every later host call goes to the Java classes and
    /// the engine's message boxes become its alerts. Null forgets the VM and puts back the
    /// host that has nothing and the logged message boxes.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    /// The calling thread's JNIEnv; a thread the VM does not know yet is attached (and
    /// detached again when it ends). Null without a VM or when attaching fails.
    static JNIEnv* env();

  private:
    JniEnvironment() = delete;
};
