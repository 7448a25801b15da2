package com.zrcore.engine;

/** The engine's renderer natives, as the activity's GL thread calls them. */
public final class ZrRenderer {
    private ZrRenderer() {}

    public static native void nativeSetPaths(String packageRoot, String writablePath);

    public static native void nativeInit(int width, int height);

    public static native void nativeRender();

    public static native void nativeTouchesBegin(int id, float x, float y);

    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchesEnd(int id, float x, float y);

    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);

    public static native void nativeOnPause();

    public static native void nativeOnResume();

    public static native boolean nativeKeyDown(int keyCode);

    public static native void nativeInsertText(String text);

    public static native void nativeDeleteBackward();

    public static native void nativeKeyboardDidHide();
}
