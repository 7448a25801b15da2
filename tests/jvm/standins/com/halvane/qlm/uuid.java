package com.halvane.qlm;

import zrjvm.Recorder;

/** Stand-in for the device identifier; the text leaves the Basic Multilingual Plane. */
public class uuid {
    public static final String ID = "device-\uD83D\uDE00-\u00e9";

    public static String getUUID() {
        Recorder.record("getUUID");
        return ID;
    }
}
