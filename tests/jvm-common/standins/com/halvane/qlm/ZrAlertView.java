package com.halvane.qlm;

import zrjvm.Recorder;

/** Stand-in for the dialogs: records exactly what arrives, nulls included. */
public class ZrAlertView {
    public static void alert(String title, String message) {
        Recorder.record("alert", title, message);
    }

    public static void alertWithOneButton(String title, String message, String button, int handle) {
        Recorder.record("alertWithOneButton", title, message, button, handle);
    }

    public static void alertWithTwoButton(String title, String message, String first,
                                          int firstHandle, String second, int secondHandle) {
        Recorder.record("alertWithTwoButton", title, message, first, firstHandle, second,
                         secondHandle);
    }
}
