// Test-only natives for the JVM test: they make the core call the Java host the way the game
// does, and expose the string conversions.
#include <jni.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/AppInformation.h"
#include "app/PlatformTool.h"
#include "app/ZrAlertView.h"
#include "app/ZrInputBox.h"
#include "app/ZrJavaHost.h"
#include "app/ZrMBProgressHUD.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineFileUtils.h"
#include "jni/JniEnvironment.h"
#include "jni/JniJavaHost.h"
#include "jni/JniStrings_private.h"

namespace {

// Keeps a null Java string apart from an empty one: null becomes nullopt, while "" becomes an
// engaged optional with no characters. cstr() carries that difference on to the alert calls as
// nullptr or a pointer to an empty string.
std::optional<std::string> text(JNIEnv* env, jstring s) {
    if (s == nullptr) {
        return std::nullopt;
    }
    return JniStrings::toUtf8(env, s);
}

// The pointer borrows the optional's own buffer, so it is good only while that optional lives
// unchanged. The alert natives keep their optionals in locals until the call has returned.
const char* cstr(const std::optional<std::string>& s) {
    return s ? s->c_str() : nullptr;
}

}  // namespace

extern "C" {

// The VM runs this while loading the library, before the natives below can be called, so the
// stored VM is in place for them. The returned number is the JNI version asked for; a VM that does
// not support it refuses to load the library.
JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    JniEnvironment::setJavaVM(vm);
    return JniEnvironment::kJniVersion;
}

// Compares addresses: true only when the installed host is the shared JniJavaHost object itself.
JNIEXPORT jboolean JNICALL Java_zrtest_Natives_jniHostInstalled(JNIEnv*, jclass) {
    return &ZrJavaHost::instance() == &JniJavaHost::shared() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_zrtest_Natives_getUUID(JNIEnv* env, jclass) {
    return JniStrings::toJava(env, ZrJavaHost::instance().getUUID());
}

JNIEXPORT jstring JNICALL Java_zrtest_Natives_doAction(JNIEnv* env, jclass, jstring message) {
    return JniStrings::toJava(env, PlatformTool::doAction(JniStrings::toUtf8(env, message)));
}

// The background setting goes in before show(), so it is already in place when the HUD appears.
JNIEXPORT void JNICALL Java_zrtest_Natives_hudShow(JNIEnv*, jclass, jboolean background) {
    ZrMBProgressHUD* hud = ZrMBProgressHUD::getInstance();
    hud->setIsShowBackgroundImage(background == JNI_TRUE);
    hud->show(true);
}

JNIEXPORT void JNICALL Java_zrtest_Natives_hudHide(JNIEnv*, jclass) {
    ZrMBProgressHUD::getInstance()->hide(true);
}

JNIEXPORT void JNICALL Java_zrtest_Natives_alert(JNIEnv* env, jclass, jstring title,
                                                 jstring message) {
    auto t = text(env, title);
    auto m = text(env, message);
    ZrAlertView::alert(cstr(t), cstr(m));
}

JNIEXPORT void JNICALL Java_zrtest_Natives_alertWithOneButton(JNIEnv* env, jclass, jstring title,
                                                              jstring message, jstring button,
                                                              jint handle) {
    auto t = text(env, title);
    auto m = text(env, message);
    auto b = text(env, button);
    ZrAlertView::alertWithOneButton(cstr(t), cstr(m), cstr(b), handle);
}

// Each label is followed by its own handle, and the handles pass through as plain integers. Keep
// the pairs together when changing the order of parameters.
JNIEXPORT void JNICALL Java_zrtest_Natives_alertWithTwoButton(JNIEnv* env, jclass, jstring title,
                                                              jstring message, jstring first,
                                                              jint firstHandle, jstring second,
                                                              jint secondHandle) {
    auto t = text(env, title);
    auto m = text(env, message);
    auto f = text(env, first);
    auto s = text(env, second);
    ZrAlertView::alertWithTwoButton(cstr(t), cstr(m), cstr(f), firstHandle, cstr(s), secondHandle);
}

// buttons and handles run in parallel: button i is added with handles[i]. handles therefore needs
// at least as many elements as buttons, or GetIntArrayRegion raises an index exception in Java.
JNIEXPORT void JNICALL Java_zrtest_Natives_inputBox(JNIEnv* env, jclass, jstring title,
                                                    jstring message, jstring textValue,
                                                    jstring placeholder, jint style,
                                                    jint keyboardType, jint alignment,
                                                    jint fontSize, jobjectArray buttons,
                                                    jintArray handles) {
    ZrInputBox* box = new ZrInputBox();
    box->setTitle(JniStrings::toUtf8(env, title));
    box->setMessage(JniStrings::toUtf8(env, message));
    box->setText(JniStrings::toUtf8(env, textValue));
    box->setPlaceholder(JniStrings::toUtf8(env, placeholder));
    box->setStyle(style);
    box->setKeyboardType(keyboardType);
    box->setTextAlignment(alignment);
    box->setFontSize(fontSize);
    jsize count = env->GetArrayLength(buttons);
    std::vector<jint> ids(static_cast<size_t>(count));
    // With no buttons there is nothing to copy, and handles is not touched at all.
    if (count > 0) {
        env->GetIntArrayRegion(handles, 0, count, ids.data());
    }
    for (jsize i = 0; i < count; ++i) {
        jstring button = static_cast<jstring>(env->GetObjectArrayElement(buttons, i));
        box->addButton(JniStrings::toUtf8(env, button), ids[static_cast<size_t>(i)]);
        // Each pass creates a new local reference, which would otherwise stay in the JNI reference
        // table until this native returns.
        env->DeleteLocalRef(button);
    }
    box->show();
    // Gives up the reference that new created; the box is not used here after show().
    box->release();
}

// A fresh settings store on that writable folder runs its init, as the boot does.
JNIEXPORT jint JNICALL Java_zrtest_Natives_settingsInit(JNIEnv* env, jclass, jstring writable) {
    // The order matters: the folder is set first, then the old instance is dropped, so that
    // getInstance() and init() work with the new folder.
    engine::EngineFileUtils::sharedFileUtils()->setWritablePath(JniStrings::toUtf8(env, writable));
    AppInformation::resetInstanceForTests();
    return AppInformation::getInstance()->init(APP_RELEASE_MODE);
}

// Resolves an asset name through the resource library, as a release build does.
JNIEXPORT jstring JNICALL Java_zrtest_Natives_resolveAsset(JNIEnv* env, jclass, jstring name) {
    AppInformation* info = AppInformation::getInstance();
    // The flag stays set on the shared instance after this call returns.
    info->search_file_from_reslib = true;
    return JniStrings::toJava(env, info->getRealFileName(JniStrings::toUtf8(env, name), "asset"));
}

// Shows the exact bytes of the conversion as lower-case hex, two digits a byte, so "A" gives "41".
JNIEXPORT jstring JNICALL Java_zrtest_Natives_utf8Hex(JNIEnv* env, jclass, jstring value) {
    std::string bytes = JniStrings::toUtf8(env, value);
    std::string hex;
    char digits[3];
    // unsigned char keeps bytes from 0x80 up positive. As a negative char, 0xc3 would be formatted
    // as ffffffc3 and cut to "ff" by the three-byte buffer.
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        hex += digits;
    }
    return JniStrings::toJava(env, hex);
}

// The reverse of utf8Hex: "c3a9" becomes the two bytes c3 and a9, which reach Java as one
// character.
JNIEXPORT jstring JNICALL Java_zrtest_Natives_fromUtf8Hex(JNIEnv* env, jclass, jstring hex) {
    std::string digits = JniStrings::toUtf8(env, hex);
    std::string bytes;
    // Takes whole pairs only, so a last odd digit is ignored: "41f" yields the single byte 0x41.
    // An empty string yields no bytes.
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    }
    return JniStrings::toJava(env, bytes);
}

}  // extern "C"
