// The native methods the Java host calls, and the library's load hook. Every one runs on the
// GL thread; strings arrive as Java strings and are turned into UTF-8 first.
#include <jni.h>

#include <string>
#include <vector>

#include "app/HostContextGLView.h"
#include "boot/GameApplication.h"
#include "boot/HostEntryPoints.h"
#include "engine/EngineAccelerometer.h"
#include "engine/EngineDirector.h"
#include "engine/EngineHeadlessGLView.h"
#include "engine/EngineIMEDispatcher.h"
#include "engine/EngineLog.h"
#include "engine/EngineTouchDispatcher.h"
#include "jni/JniEnvironment.h"
#include "jni/JniStrings_private.h"

namespace {

// Android's key codes for the two keys the game listens to.
const jint kKeyCodeBack = 4;
const jint kKeyCodeMenu = 82;

// The activity's GL surface when it has one current; a JVM without a window (the tests) gets
// an off-screen context of the surface size.
engine::EngineGLView* makeViewForSurface(int width, int height) {
    if (HostContextGLView::hasCurrentContext()) {
        return HostContextGLView::createForCurrentContext();
    }
    return engine::EngineHeadlessGLView::create(width, height);
}

// Copies parallel id and coordinate arrays; false (after a log line) when they do not match.
bool readTouches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys,
                 std::vector<int>& outIds, std::vector<float>& outXs, std::vector<float>& outYs) {
    if (ids == nullptr || xs == nullptr || ys == nullptr) {
        engine::engineLog("jni: touches: a null array");
        return false;
    }
    jsize count = env->GetArrayLength(ids);
    if (env->GetArrayLength(xs) != count || env->GetArrayLength(ys) != count) {
        engine::engineLog("jni: touches: %d ids with %d x and %d y values", static_cast<int>(count),
                          static_cast<int>(env->GetArrayLength(xs)),
                          static_cast<int>(env->GetArrayLength(ys)));
        return false;
    }
    outIds.resize(static_cast<size_t>(count));
    outXs.resize(static_cast<size_t>(count));
    outYs.resize(static_cast<size_t>(count));
    if (count > 0) {
        env->GetIntArrayRegion(ids, 0, count, reinterpret_cast<jint*>(outIds.data()));
        env->GetFloatArrayRegion(xs, 0, count, outXs.data());
        env->GetFloatArrayRegion(ys, 0, count, outYs.data());
    }
    return true;
}

// One of the touch dispatcher's handlers (begin, move, end, cancel).
using TouchHandler = void (engine::EngineTouchDispatcher::*)(int, const int[], const float[],
                                                             const float[]);

// A single touch, as the host reports begin and end.
void dispatchTouch(TouchHandler handler, jint id, jfloat x, jfloat y) {
    int ids[1] = {id};
    float xs[1] = {x};
    float ys[1] = {y};
    (engine::EngineTouchDispatcher::sharedDispatcher()->*handler)(1, ids, xs, ys);
}

// Several touches in parallel arrays, as the host reports move and cancel; nothing for
// arrays that do not match or are empty.
void dispatchTouches(TouchHandler handler, JNIEnv* env, jintArray ids, jfloatArray xs,
                     jfloatArray ys) {
    std::vector<int> i;
    std::vector<float> x;
    std::vector<float> y;
    if (readTouches(env, ids, xs, ys, i, x, y) && !i.empty()) {
        (engine::EngineTouchDispatcher::sharedDispatcher()->*handler)(static_cast<int>(i.size()),
                                                                      i.data(), x.data(), y.data());
    }
}

}  // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    JniEnvironment::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

// --- The engine's renderer: com.zrcore.engine.ZrRenderer --------------------------------------

/// Where the package's files are and where the game may write; before nativeInit.
JNIEXPORT void JNICALL Java_com_zrcore_engine_ZrRenderer_nativeSetPaths(JNIEnv* env, jobject,
                                                                        jstring packageRoot,
                                                                        jstring writablePath) {
    HostEntryPoints::setPaths(JniStrings::toUtf8(env, packageRoot),
                              JniStrings::toUtf8(env, writablePath));
}

JNIEXPORT void JNICALL Java_com_zrcore_engine_ZrRenderer_nativeInit(JNIEnv*, jobject, jint width,
                                                                    jint height) {
    // A second call means the host re-created its context: the view takes the new one before
    // the textures are loaded into it.
    if (engine::EngineGLView* view = engine::EngineDirector::sharedDirector()->getOpenGLView()) {
        if (auto* hostView = dynamic_cast<HostContextGLView*>(view)) {
            hostView->adoptNewContext();
        } else {
            view->makeCurrent();
        }
    }
    GameApplication::initRenderer(width, height,
                                  [width, height] { return makeViewForSurface(width, height); });
}

JNIEXPORT void JNICALL Java_com_zrcore_engine_ZrRenderer_nativeRender(JNIEnv*, jobject) {
    engine::EngineDirector::sharedDirector()->mainLoop();
}

JNIEXPORT void JNICALL Java_com_zrcore_engine_ZrRenderer_nativeTouchesBegin(JNIEnv*, jobject,
                                                                            jint id, jfloat x,
                                                                            jfloat y) {
    dispatchTouch(&engine::EngineTouchDispatcher::handleTouchesBegin, id, x, y);
}

JNIEXPORT void JNICALL Java_com_zrcore_engine_ZrRenderer_nativeTouchesMove(JNIEnv* env, jobject,
                                                                           jintArray ids,
                                                                           jfloatArray xs,
                                                                           jfloatArray ys) {
    dispatchTouches(&engine::EngineTouchDispatcher::handleTouchesMove, env, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_zrcore_engine_ZrRenderer_nativeTouchesEnd(JNIEnv*, jobject, jint id,
                                                                          jfloat x, jfloat y) {
    dispatchTouch(&engine::EngineTouchDispatcher::handleTouchesEnd, id, x, y);
}

JNIEXPORT void JNICALL Java_com_zrcore_engine_ZrRenderer_nativeTouchesCancel(JNIEnv* env, jobject,
                                                                             jintArray ids,
                                                                             jfloatArray xs,
                                                                             jfloatArray ys) {
    dispatchTouches(&engine::EngineTouchDispatcher::handleTouchesCancel, env, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_zrcore_engine_ZrRenderer_nativeOnPause(JNIEnv*, jobject) {
    HostEntryPoints::pause();
}

JNIEXPORT void JNICALL Java_com_zrcore_engine_ZrRenderer_nativeOnResume(JNIEnv*, jobject) {
    HostEntryPoints::resume();
}

/// True when the game took the key; the activity handles it itself otherwise.
JNIEXPORT jboolean JNICALL Java_com_zrcore_engine_ZrRenderer_nativeKeyDown(JNIEnv*, jobject,
                                                                           jint keyCode) {
    bool taken = false;
    if (keyCode == kKeyCodeBack) {
        taken = HostEntryPoints::backKey();
    } else if (keyCode == kKeyCodeMenu) {
        taken = HostEntryPoints::menuKey();
    }
    return taken ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_zrcore_engine_ZrRenderer_nativeInsertText(JNIEnv* env, jobject,
                                                                          jstring text) {
    std::string utf8 = JniStrings::toUtf8(env, text);
    engine::EngineIMEDispatcher::sharedDispatcher()->dispatchInsertText(utf8.data(), utf8.size());
}

JNIEXPORT void JNICALL Java_com_zrcore_engine_ZrRenderer_nativeDeleteBackward(JNIEnv*, jobject) {
    engine::EngineIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
}

/// The keyboard was closed by the player (not by the game).
JNIEXPORT void JNICALL Java_com_zrcore_engine_ZrRenderer_nativeKeyboardDidHide(JNIEnv*, jobject) {
    engine::EngineIMEDispatcher::sharedDispatcher()->dispatchKeyboardDidHide();
}

// --- The engine's accelerometer: com.zrcore.engine.ZrAccelerometer ----------------------------

/// One reading in units of g; the timestamp is the sensor's, in nanoseconds.
JNIEXPORT void JNICALL Java_com_zrcore_engine_ZrAccelerometer_nativeOnSensorChanged(
    JNIEnv*, jobject, jfloat x, jfloat y, jfloat z, jlong timestamp) {
    engine::EngineAccelerometer::sharedAccelerometer()->onAcceleration(
        x, y, z, static_cast<double>(timestamp) / 1e9);
}

// --- The game's activity: com.halvane.qlm.qlm -------------------------------------------------

JNIEXPORT void JNICALL Java_com_halvane_qlm_qlm_nativeExecuteFunctionByHandler(JNIEnv*, jobject,
                                                                               jint handler) {
    HostEntryPoints::executeFunctionByHandler(handler);
}

JNIEXPORT void JNICALL Java_com_halvane_qlm_qlm_nativeExecuteFunctionByHandlerWithString(
    JNIEnv* env, jobject, jint handler, jstring arg) {
    HostEntryPoints::executeFunctionByHandlerWithString(handler, JniStrings::toUtf8(env, arg));
}

JNIEXPORT void JNICALL Java_com_halvane_qlm_qlm_nativeExecuteGlobalFunction(JNIEnv* env, jobject,
                                                                            jstring name) {
    HostEntryPoints::executeGlobalFunction(JniStrings::toUtf8(env, name));
}

JNIEXPORT void JNICALL Java_com_halvane_qlm_qlm_nativeExecuteGlobalFunctionWithString(JNIEnv* env,
                                                                                      jobject,
                                                                                      jstring name,
                                                                                      jstring arg) {
    HostEntryPoints::executeGlobalFunctionWithString(JniStrings::toUtf8(env, name),
                                                     JniStrings::toUtf8(env, arg));
}

JNIEXPORT void JNICALL Java_com_halvane_qlm_qlm_nativePurgeCacheData(JNIEnv*, jobject) {
    HostEntryPoints::purgeCacheData();
}

// --- com.halvane.qlm.NetworkConnectivityListener ----------------------------------------------

JNIEXPORT void JNICALL Java_com_halvane_qlm_NetworkConnectivityListener_nativeUpdateNetworkStatus(
    JNIEnv* env, jobject, jstring status) {
    HostEntryPoints::updateNetworkStatus(JniStrings::toUtf8(env, status));
}

}  // extern "C"
