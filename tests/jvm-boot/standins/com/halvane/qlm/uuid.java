package com.halvane.qlm;

import zrjvm.Recorder;

/** Stand-in for the device identifier. */
public class uuid {
    public static String getUUID() {
        Recorder.record("getUUID");
        return "jvm-device-42";
    }
}
