package com.halvane.qlm;

import zrtest.HostCalls;

/** Dialogs with the plain alert only; the static alert is an instance method here. */
public class ZrAlertView {
    public static void alert(String title, String message) {
        HostCalls.record("alert", title, message);
    }

    public void alertWithOneButton(String title, String message, String button, int handle) {
        HostCalls.record("alertWithOneButton", title, message, button, handle);
    }
}
