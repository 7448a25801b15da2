package com.halvane.qlm;

import zrtest.HostCalls;

/** An identifier method with the wrong result type. */
public class uuid {
    public static Object getUUID() {
        HostCalls.record("getUUID()Object");
        return "wrong";
    }
}
