package com.halvane.qlm;

import zrtest.HostCalls;

/** An activity of another shape: the action method takes the wrong argument, no showProgress. */
public class qlm {
    public static String doPlatformAction(int message) {
        HostCalls.record("doPlatformAction(int)", message);
        return "wrong";
    }
}
