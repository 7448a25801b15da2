package com.halvane.qlm;

import zrjvm.Recorder;

/** An activity of another shape: the action method takes the wrong argument, no showProgress. */
public class qlm {
    public static String doPlatformAction(int message) {
        Recorder.record("doPlatformAction(int)", message);
        return "wrong";
    }
}
