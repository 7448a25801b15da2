package com.halvane.qlm;

/** Stand-in for the connectivity listener: only its native. */
public class NetworkConnectivityListener {
    public static native void nativeUpdateNetworkStatus(String status);
}
