package com.halvane.qlm;

import zrjvm.Recorder;

/** An identifier method with the wrong result type. */
public class uuid {
    public static Object getUUID() {
        Recorder.record("getUUID()Object");
        return "wrong";
    }
}
