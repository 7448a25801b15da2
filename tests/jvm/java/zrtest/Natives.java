package zrtest;

/** Test entry points into the core (tests/jvm/native): each makes the core call the host. */
final class Natives {
    private Natives() {}

    static native boolean jniHostInstalled();

    static native String getUUID();

    static native String doAction(String message);

    static native void hudShow(boolean withBackgroundImage);

    static native void hudHide();

    static native void alert(String title, String message);

    static native void alertWithOneButton(String title, String message, String button, int handle);

    static native void alertWithTwoButton(String title, String message, String first,
                                          int firstHandle, String second, int secondHandle);

    static native void inputBox(String title, String message, String text, String placeholder,
                                int style, int keyboardType, int alignment, int fontSize,
                                String[] buttons, int[] handles);

    /** A fresh settings store's init on that writable folder: 0, or -1 when a database fails. */
    static native int settingsInit(String writableFolder);

    /** An asset name resolved through the resource library ("" when it is not listed). */
    static native String resolveAsset(String name);

    /** The UTF-8 bytes the core makes of a Java string, in hex. */
    static native String utf8Hex(String text);

    /** The Java string the core makes of UTF-8 bytes given in hex. */
    static native String fromUtf8Hex(String hex);
}
