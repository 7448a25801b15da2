package com.halvane.qlm;

import zrjvm.Recorder;

/** Stand-in for the activity: records the action messages and the busy-indicator calls. */
public class qlm {
    public static String doPlatformAction(String message) {
        Recorder.record("doPlatformAction", message);
        if (message.contains("\"null-reply\"")) {
            return null;
        }
        if (message.contains("\"throw\"")) {
            throw new IllegalStateException("the host failed");
        }
        if (message.contains("BasePlatformToolGetExternalStoragePath")) {
            return "/sdcard";
        }
        return "reply:" + message;
    }

    public static void showProgress(int style) {
        Recorder.record("showProgress", style);
    }
}
