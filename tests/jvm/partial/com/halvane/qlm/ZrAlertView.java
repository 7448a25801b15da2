package com.halvane.qlm;

import zrjvm.Recorder;

/** Dialogs with the plain alert only; the static alert is an instance method here. */
public class ZrAlertView {
    public static void alert(String title, String message) {
        Recorder.record("alert", title, message);
    }

    public void alertWithOneButton(String title, String message, String button, int handle) {
        Recorder.record("alertWithOneButton", title, message, button, handle);
    }
}
