/*
 * Carries host calls from native code into Java classes through JNI. A call to a static method
 * builds a StaticMethod, which looks up class and method id, turns the texts into Java strings
 * held by LocalRef, makes the call and clears whatever exception it left. The input box works on
 * an object instead: it is created, filled setter by setter and then shown. Class references and
 * method ids are not kept between calls, so a failed lookup costs that one call and the next call
 * tries again.
 */
#include "jni/JniJavaHost.h"

#include <jni.h>

#include "engine/EngineLog.h"
#include "jni/JniEnvironment.h"
#include "jni/JniStrings_private.h"

namespace {

const char kActivityClass[] = "com/halvane/qlm/qlm";
const char kUuidClass[] = "com/halvane/qlm/uuid";
const char kAlertClass[] = "com/halvane/qlm/ZrAlertView";
const char kInputBoxClass[] = "com/halvane/qlm/ZrInputBox";
const char kStringSig[] = "(Ljava/lang/String;)V";
const char kIntSig[] = "(I)V";

// Owns one local reference for the length of a call.
class LocalRef {
  public:
    LocalRef(JNIEnv* env, jobject ref) : env_(env), ref_(ref) {}
    // Deletes at scope end instead of waiting for a return to Java: a thread attached from native
    // code has no Java caller to return to, so its local references would pile up until it
    // detaches.
    ~LocalRef() {
        if (ref_ != nullptr) {
            env_->DeleteLocalRef(ref_);
        }
    }
    // A copy would delete the same reference a second time.
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    jobject get() const { return ref_; }
    jstring str() const { return static_cast<jstring>(ref_); }
    jclass cls() const { return static_cast<jclass>(ref_); }

  private:
    JNIEnv* env_;
    jobject ref_;
};

// Clears a pending Java exception; true when there was one. The call that raised it is
// logged, so a failing host method is not silent.
bool clearException(JNIEnv* env, const char* className, const char* method, bool report) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    // Has to happen before further JNI work, because most JNI functions must not be called while
    // an exception is pending.
    env->ExceptionClear();
    // Failed lookups pass false, as they write their own "not found" line.
    if (report) {
        engine::engineLog("jni: %s.%s: Java exception cleared", className, method);
    }
    return true;
}

// A static method of a host class: the class reference and method id, or nothing (with the
// lookup's exception cleared) when either is missing.
struct StaticMethod {
    // No environment, no class or no method each leave id null, and with it ok() false. A caller
    // must test ok() before using cls or id. The two texts are kept as pointers, so they have to
    // outlive the object; the callers here pass constants and literals.
    StaticMethod(JNIEnv* env_, const char* className_, const char* name_, const char* signature,
                 bool report_ = true)
        : env(env_),
          className(className_),
          name(name_),
          report(report_),
          cls(env_, env_ != nullptr ? env_->FindClass(className_) : nullptr) {
        if (env == nullptr) {
            return;
        }
        if (cls.get() == nullptr) {
            clearException(env, className, name, false);
            missing("class");
            return;
        }
        id = env->GetStaticMethodID(cls.cls(), name, signature);
        if (id == nullptr) {
            clearException(env, className, name, false);
            missing("method");
        }
    }
    bool ok() const { return id != nullptr; }
    // After the call: clears what it threw; true when it threw.
    bool threw() const { return clearException(env, className, name, report); }

    void missing(const char* what) const {
        if (report) {
            engine::engineLog("jni: %s.%s: %s not found; the call does nothing", className, name,
                              what);
        }
    }

    JNIEnv* env;
    const char* className;
    const char* name;
    bool report;
    // Held until after the call: a method id is valid only while its class stays loaded, and this
    // reference keeps it loaded.
    LocalRef cls;
    jmethodID id = nullptr;
};

// JniStrings::toJava takes a std::string, which must not be built from a null pointer.
const char* orEmpty(const char* text) {
    return text != nullptr ? text : "";
}

}  // namespace

JniJavaHost& JniJavaHost::shared() {
    // Created on first use and never deleted, so the pointer given to ZrJavaHost stays valid even
    // while static objects are being destroyed at exit.
    static JniJavaHost* host = new JniJavaHost();
    return *host;
}

std::string JniJavaHost::getUUID() {
    // A device without the identifier class simply has no identifier: nothing is reported.
    StaticMethod m(JniEnvironment::env(), kUuidClass, "getUUID", "()Ljava/lang/String;", false);
    if (!m.ok()) {
        return "android_pid";
    }
    LocalRef reply(m.env, m.env->CallStaticObjectMethod(m.cls.cls(), m.id));
    // Checked before the reply is read, since a reference returned by a call that threw means
    // nothing.
    if (m.threw()) {
        return "android_pid";
    }
    // A null reply without an exception ends up here and gives "", not "android_pid".
    return JniStrings::toUtf8(m.env, reply.str());
}

std::string JniJavaHost::doPlatformAction(const std::string& message) {
    StaticMethod m(JniEnvironment::env(), kActivityClass, "doPlatformAction",
                   "(Ljava/lang/String;)Ljava/lang/String;");
    if (!m.ok()) {
        return "FAIL";
    }
    LocalRef text(m.env, JniStrings::toJava(m.env, message));
    LocalRef reply(m.env, m.env->CallStaticObjectMethod(m.cls.cls(), m.id, text.str()));
    // threw() stands first on purpose: a call that throws usually also gives null, and testing for
    // null first would skip the clearing and leave the exception pending.
    if (m.threw() || reply.get() == nullptr) {
        return "FAIL";
    }
    return JniStrings::toUtf8(m.env, reply.str());
}

void JniJavaHost::showProgress(int style) {
    StaticMethod m(JniEnvironment::env(), kActivityClass, "showProgress", kIntSig);
    if (!m.ok()) {
        return;
    }
    m.env->CallStaticVoidMethod(m.cls.cls(), m.id, static_cast<jint>(style));
    // Called for its clearing; the result does not matter because nothing follows.
    m.threw();
}

void JniJavaHost::alert(const char* title, const char* message) {
    StaticMethod m(JniEnvironment::env(), kAlertClass, "alert",
                   "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!m.ok()) {
        return;
    }
    // A null title reaches Java as null, unlike the message below it.
    LocalRef jtitle(m.env, JniStrings::toJavaOrNull(m.env, title));
    LocalRef jmessage(m.env, JniStrings::toJava(m.env, orEmpty(message)));
    m.env->CallStaticVoidMethod(m.cls.cls(), m.id, jtitle.str(), jmessage.str());
    m.threw();
}

void JniJavaHost::alertWithOneButton(const char* title, const char* message, const char* button,
                                     int handle) {
    StaticMethod m(JniEnvironment::env(), kAlertClass, "alertWithOneButton",
                   "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V");
    if (!m.ok()) {
        return;
    }
    LocalRef jtitle(m.env, JniStrings::toJavaOrNull(m.env, title));
    LocalRef jmessage(m.env, JniStrings::toJava(m.env, orEmpty(message)));
    LocalRef jbutton(m.env, JniStrings::toJavaOrNull(m.env, button));
    m.env->CallStaticVoidMethod(m.cls.cls(), m.id, jtitle.str(), jmessage.str(), jbutton.str(),
                                static_cast<jint>(handle));
    m.threw();
}

void JniJavaHost::alertWithTwoButton(const char* title, const char* message, const char* first,
                                     int firstHandle, const char* second, int secondHandle) {
    StaticMethod m(JniEnvironment::env(), kAlertClass, "alertWithTwoButton",
                   "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;I)V");
    if (!m.ok()) {
        return;
    }
    LocalRef jtitle(m.env, JniStrings::toJavaOrNull(m.env, title));
    LocalRef jmessage(m.env, JniStrings::toJavaOrNull(m.env, message));
    LocalRef jfirst(m.env, JniStrings::toJavaOrNull(m.env, first));
    LocalRef jsecond(m.env, JniStrings::toJavaOrNull(m.env, second));
    // The call is variadic, so the compiler cannot check it against the signature: three strings,
    // an int, a string and an int have to come in exactly this order, with the ints as jint.
    m.env->CallStaticVoidMethod(m.cls.cls(), m.id, jtitle.str(), jmessage.str(), jfirst.str(),
                                static_cast<jint>(firstHandle), jsecond.str(),
                                static_cast<jint>(secondHandle));
    m.threw();
}

namespace {

// The argument shapes of the input box's methods.
enum class BoxArgs { kNone, kText, kInt, kTextInt };

const char* boxSignature(BoxArgs args) {
    switch (args) {
        case BoxArgs::kText:
            return kStringSig;
        case BoxArgs::kInt:
            return kIntSig;
        case BoxArgs::kTextInt:
            return "(Ljava/lang/String;I)V";
        // Leaves the switch for the return below, which also gives the function a result on every
        // path.
        case BoxArgs::kNone:
            break;
    }
    return "()V";
}

// Calls one instance method of the input box; a missing one is skipped.
void callBoxMethod(JNIEnv* env, jclass cls, jobject box, const char* name, BoxArgs args,
                   const std::string& text = std::string(), int number = 0) {
    // args decides both the signature looked up here and the argument list passed below, so the
    // two cannot drift apart. A shape that has no use for text or number ignores it.
    jmethodID id = env->GetMethodID(cls, name, boxSignature(args));
    if (id == nullptr) {
        clearException(env, kInputBoxClass, name, false);
        engine::engineLog("jni: %s.%s: method not found; the call does nothing", kInputBoxClass,
                          name);
        return;
    }
    switch (args) {
        case BoxArgs::kText: {
            // jtext is deleted at the closing brace, when an exception from the call may still be
            // pending; DeleteLocalRef is one of the JNI functions permitted in that state.
            LocalRef jtext(env, JniStrings::toJava(env, text));
            env->CallVoidMethod(box, id, jtext.str());
            break;
        }
        case BoxArgs::kTextInt: {
            LocalRef jtext(env, JniStrings::toJava(env, text));
            env->CallVoidMethod(box, id, jtext.str(), static_cast<jint>(number));
            break;
        }
        case BoxArgs::kInt:
            env->CallVoidMethod(box, id, static_cast<jint>(number));
            break;
        case BoxArgs::kNone:
            env->CallVoidMethod(box, id);
            break;
    }
    // Clearing after each method lets the next one run: if setTitle throws, setMessage and show
    // are still called.
    clearException(env, kInputBoxClass, name, true);
}

}  // namespace

void JniJavaHost::showInputBox(const InputBox& box) {
    JNIEnv* env = JniEnvironment::env();
    if (env == nullptr) {
        return;
    }
    LocalRef cls(env, env->FindClass(kInputBoxClass));
    if (cls.get() == nullptr) {
        clearException(env, kInputBoxClass, "<init>", false);
        engine::engineLog("jni: %s: class not found; the input box is not shown", kInputBoxClass);
        return;
    }
    jmethodID constructor = env->GetMethodID(cls.cls(), "<init>", "()V");
    if (constructor == nullptr) {
        clearException(env, kInputBoxClass, "<init>", false);
        engine::engineLog("jni: %s.<init>: constructor not found; the input box is not shown",
                          kInputBoxClass);
        return;
    }
    LocalRef object(env, env->NewObject(cls.cls(), constructor));
    // The exception test comes first so that it runs even when the object is null.
    if (clearException(env, kInputBoxClass, "<init>", true) || object.get() == nullptr) {
        return;
    }
    // Plain copies for shorter calls; cls and object still own the references and must live until
    // the last call.
    jclass c = cls.cls();
    jobject o = object.get();
    // The values go in before the buttons, and show comes last, so the box is complete when it
    // appears. A setter that is missing or throws leaves its value as the Java object had it.
    callBoxMethod(env, c, o, "setTitle", BoxArgs::kText, box.title);
    callBoxMethod(env, c, o, "setMessage", BoxArgs::kText, box.message);
    callBoxMethod(env, c, o, "setText", BoxArgs::kText, box.text);
    callBoxMethod(env, c, o, "setPlaceHolder", BoxArgs::kText, box.placeholder);
    callBoxMethod(env, c, o, "setStyle", BoxArgs::kInt, std::string(), box.style);
    callBoxMethod(env, c, o, "setKeyboardType", BoxArgs::kInt, std::string(), box.keyboardType);
    callBoxMethod(env, c, o, "setTextAlignment", BoxArgs::kInt, std::string(), box.textAlignment);
    callBoxMethod(env, c, o, "setFontSize", BoxArgs::kInt, std::string(), box.fontSize);
    // Buttons are added in the order of box.buttons, each with its text and its number.
    for (const auto& button : box.buttons) {
        logInputBoxButton(button.first);
        callBoxMethod(env, c, o, "addButton", BoxArgs::kTextInt, button.first, button.second);
    }
    callBoxMethod(env, c, o, "show", BoxArgs::kNone);
}
