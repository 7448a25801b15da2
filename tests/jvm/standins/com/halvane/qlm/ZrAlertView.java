package com.halvane.qlm;

import zrtest.HostCalls;

/** Stand-in for the dialogs: records exactly what arrives, nulls included. */
public class ZrAlertView {
    public static void alert(String title, String message) {
        HostCalls.record("alert", title, message);
    }

    public static void alertWithOneButton(String title, String message, String button, int handle) {
        HostCalls.record("alertWithOneButton", title, message, button, handle);
    }

    public static void alertWithTwoButton(String title, String message, String first,
                                          int firstHandle, String second, int secondHandle) {
        HostCalls.record("alertWithTwoButton", title, message, first, firstHandle, second,
                         secondHandle);
    }
}
