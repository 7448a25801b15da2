package com.zrcore.engine;

/** The engine's accelerometer native. */
public final class ZrAccelerometer {
    private ZrAccelerometer() {}

    public static native void nativeOnSensorChanged(float x, float y, float z, long timestamp);
}
