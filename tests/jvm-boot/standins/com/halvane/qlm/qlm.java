package com.halvane.qlm;

import zrjvm.Recorder;

/** Stand-in for the game's activity: the action bridge and the natives it calls. */
public class qlm {
    /** The folder the activity reports as external storage. */
    public static volatile String storageFolder = "";

    public static String doPlatformAction(String message) {
        Recorder.record("doPlatformAction", message);
        if (message.contains("BasePlatformToolGetExternalStoragePath")) {
            return storageFolder;
        }
        return "";
    }

    public static void showProgress(int style) {
        Recorder.record("showProgress", style);
    }

    public static native void nativeExecuteFunctionByHandler(int handler);

    public static native void nativeExecuteFunctionByHandlerWithString(int handler, String arg);

    public static native void nativeExecuteGlobalFunction(String name);

    public static native void nativeExecuteGlobalFunctionWithString(String name, String arg);

    public static native void nativePurgeCacheData();
}
