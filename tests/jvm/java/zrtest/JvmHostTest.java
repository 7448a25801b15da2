package zrtest;

import static zrjvm.Checks.check;
import static zrjvm.Checks.expectEqual;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import zrjvm.Checks;
import zrjvm.Recorder;

/**
 * Loads the core into this JVM and checks every Java host call it makes.
 *
 * <p>Arguments: "standins" (the host classes are on the class path), "missing" (they are
 * not, so every call must take its fallback) or "partial" (classes whose methods are missing
 * or have other signatures). System properties zr.core and zr.natives name
 * the core library and the test natives.
 */
public final class JvmHostTest {
    private JvmHostTest() {}

    private static void expectCalls(String name, List<Recorder.Call> calls, Object[]... expected) {
        boolean ok = calls.size() == expected.length;
        for (int i = 0; ok && i < expected.length; i++) {
            Recorder.Call call = calls.get(i);
            Object[] want = expected[i];
            ok = call.name.equals(want[0])
                    && call.args.equals(Arrays.asList(Arrays.copyOfRange(want, 1, want.length)));
        }
        StringBuilder wanted = new StringBuilder();
        for (Object[] want : expected) {
            wanted.append(Arrays.toString(want));
        }
        check(name, ok, "expected " + wanted + " got " + calls);
    }

    private static String hex(String s) {
        StringBuilder out = new StringBuilder();
        for (byte b : s.getBytes(StandardCharsets.UTF_8)) {
            out.append(String.format("%02x", b & 0xff));
        }
        return out.toString();
    }

    // A call that must come back normally: a Java exception left pending by the core would
    // surface here.
    private static void noThrow(String name, Runnable call) {
        try {
            call.run();
            check(name, true, null);
        } catch (Throwable t) {
            check(name, false, t);
        }
    }

    private static void withStandIns() {
        check("the JNI host is installed", Natives.jniHostInstalled(), "another host is installed");

        expectEqual("getUUID passes the identifier, outside the BMP too",
                    "device-\uD83D\uDE00-\u00e9", Natives.getUUID());
        expectCalls("getUUID is called once", Recorder.take(), new Object[] {"getUUID"});

        String message = "{\"action\":\"say\",\"text\":\"\uD83C\uDFB2 \u4e2d \u0000 end\"}";
        expectEqual("doAction returns the reply", "reply:" + message, Natives.doAction(message));
        expectCalls("doAction passes the message unchanged", Recorder.take(),
                    new Object[] {"doPlatformAction", message});

        String storage = "{\"action\":\"BasePlatformToolGetExternalStoragePath\"}";
        expectEqual("the storage folder", "/sdcard", Natives.doAction(storage));
        Recorder.take();

        expectEqual("a null reply is FAIL", "FAIL", Natives.doAction("{\"action\":\"null-reply\"}"));
        Recorder.take();
        final String[] reply = new String[1];
        noThrow("a throwing host method leaves no exception behind",
                () -> reply[0] = Natives.doAction("{\"action\":\"throw\"}"));
        expectEqual("a throwing host method is FAIL", "FAIL", reply[0]);
        Recorder.take();

        Natives.hudShow(false);
        Natives.hudShow(true);
        Natives.hudHide();
        Natives.hudHide();
        expectCalls("showProgress follows the nested shows", Recorder.take(),
                    new Object[] {"showProgress", 1}, new Object[] {"showProgress", 2},
                    new Object[] {"showProgress", 0});

        Natives.alert("T\uD83D\uDE00", null);
        Natives.alert(null, "m");
        Natives.alertWithOneButton("T", null, "OK", 5);
        Natives.alertWithTwoButton("T", null, "Yes", 6, "No", 7);
        Natives.alertWithTwoButton("T", "M", null, 8, "No", 9);
        expectCalls("alerts: a null message is empty for alert and one button, null for two",
                    Recorder.take(),
                    new Object[] {"alert", "T\uD83D\uDE00", ""},
                    new Object[] {"alert", null, "m"},
                    new Object[] {"alertWithOneButton", "T", "", "OK", 5},
                    new Object[] {"alertWithTwoButton", "T", null, "Yes", 6, "No", 7},
                    new Object[] {"alertWithTwoButton", "T", "M", null, 8, "No", 9});

        Natives.inputBox("Name \u00e9", "Who?", "bob", "your name", 2, 3, 3, 18,
                         new String[] {"OK \uD83D\uDC4D", "Cancel"}, new int[] {11, 12});
        expectCalls("the input box gets every call in order", Recorder.take(),
                    new Object[] {"<init>"},
                    new Object[] {"setTitle", "Name \u00e9"},
                    new Object[] {"setMessage", "Who?"},
                    new Object[] {"setText", "bob"},
                    new Object[] {"setPlaceHolder", "your name"},
                    new Object[] {"setStyle", 2},
                    new Object[] {"setKeyboardType", 3},
                    new Object[] {"setTextAlignment", 3},
                    new Object[] {"setFontSize", 18},
                    new Object[] {"addButton", "OK \uD83D\uDC4D", 11},
                    new Object[] {"addButton", "Cancel", 12},
                    new Object[] {"show"});

        noThrow("an input-box method that throws does not stop the box",
                () -> Natives.inputBox("t", "m", "throw", "p", 1, 1, 1, 0, new String[0], new int[0]));
        List<Recorder.Call> calls = Recorder.take();
        check("the calls after the throwing one still happen",
              calls.size() == 10 && calls.get(9).name.equals("show"), calls);
    }

    private static void withoutStandIns() {
        check("the JNI host is installed", Natives.jniHostInstalled(), "another host is installed");
        final String[] got = new String[2];
        noThrow("getUUID without its class", () -> got[0] = Natives.getUUID());
        expectEqual("getUUID falls back to android_pid", "android_pid", got[0]);
        noThrow("doAction without its class", () -> got[1] = Natives.doAction("{\"action\":\"x\"}"));
        expectEqual("doAction falls back to FAIL", "FAIL", got[1]);
        noThrow("showProgress without its class", () -> {
            Natives.hudShow(false);
            Natives.hudHide();
        });
        noThrow("alerts without their class", () -> {
            Natives.alert("t", null);
            Natives.alertWithOneButton("t", "m", "b", 1);
            Natives.alertWithTwoButton("t", null, "a", 1, "b", 2);
        });
        noThrow("the input box without its class",
                () -> Natives.inputBox("t", "m", "x", "p", 1, 1, 1, 0, new String[] {"OK"}, new int[] {1}));
        check("nothing reached a host class", Recorder.take().isEmpty(), "calls recorded");
    }

    // The classes are there but some methods are missing or have other signatures.
    private static void withPartialStandIns() {
        final String[] got = new String[2];
        noThrow("getUUID of another signature", () -> got[0] = Natives.getUUID());
        expectEqual("getUUID of another signature falls back to android_pid", "android_pid", got[0]);
        noThrow("doAction of another signature", () -> got[1] = Natives.doAction("{}"));
        expectEqual("doAction of another signature falls back to FAIL", "FAIL", got[1]);
        noThrow("missing showProgress", () -> {
            Natives.hudShow(false);
            Natives.hudHide();
        });
        noThrow("alerts with methods missing", () -> {
            Natives.alert("t", "m");
            Natives.alertWithOneButton("t", "m", "b", 1);
            Natives.alertWithTwoButton("t", null, "a", 1, "b", 2);
        });
        expectCalls("only the alert that exists is called", Recorder.take(),
                    new Object[] {"alert", "t", "m"});
        noThrow("an input box with methods missing",
                () -> Natives.inputBox("t", "m", "x", "p", 1, 2, 3, 4, new String[] {"OK"}, new int[] {1}));
        expectCalls("the input box methods that exist are still called", Recorder.take(),
                    new Object[] {"<init>"},
                    new Object[] {"setTitle", "t"},
                    new Object[] {"setMessage", "m"},
                    new Object[] {"setText", "x"},
                    new Object[] {"setPlaceHolder", "p"},
                    new Object[] {"setStyle", 1},
                    new Object[] {"setKeyboardType", 2},
                    new Object[] {"setTextAlignment", 3},
                    new Object[] {"show"});
    }

    // The settings store's and the resolver's message boxes, which reach the player through
    // ZrAlertView.alert(title, text) when that method exists.
    private static void messageBoxes(boolean alertExists) {
        Path folder;
        try {
            folder = Files.createTempDirectory("zrjvm-settings");
            // A folder where the settings file should be: the settings database cannot open.
            Files.createDirectory(folder.resolve("setting"));
        } catch (IOException e) {
            check("a scratch folder", false, e);
            return;
        }
        Recorder.take();
        final int[] init = new int[1];
        final String[] path = new String[1];
        noThrow("the message boxes come back normally", () -> {
            init[0] = Natives.settingsInit(folder.toString());
            path[0] = Natives.resolveAsset("img/missing.png");
        });
        expectEqual("init fails without its settings database", -1, init[0]);
        expectEqual("a missing resource resolves to nothing", "", path[0]);
        List<Recorder.Call> calls = Recorder.take();
        if (alertExists) {
            expectCalls("both message boxes are alerts, title first", calls,
                        new Object[] {"alert", "ERROR", "Can't open setting database!"},
                        new Object[] {"alert", "错误",
                                      "资源丢失，请尝试清除"
                                      + "游戏缓存或者重装游戏"
                                      + "。[img/missing.png]"});
        } else {
            check("without ZrAlertView the message boxes reach no class", calls.isEmpty(), calls);
        }
        try {
            Files.delete(folder.resolve("setting"));
            Files.delete(folder);
        } catch (IOException e) {
            check("the scratch folder is removed", false, e);
        }
    }

    private static void strings() {
        String[] samples = {
            "", "plain", "\u00e9\u00e8", "\u4e2d\u6587", "\uD83D\uDE00", "a\u0000b",
            "mixed \uD83C\uDFB2\u00e9\u4e2d\uD83D\uDC4D!",
        };
        for (String s : samples) {
            expectEqual("to UTF-8: " + hex(s), hex(s), Natives.utf8Hex(s));
            expectEqual("from UTF-8: " + hex(s), s, Natives.fromUtf8Hex(hex(s)));
        }
        expectEqual("a lone surrogate becomes U+FFFD", "efbfbd", Natives.utf8Hex("\uD800"));
        expectEqual("a reversed pair becomes two U+FFFD", "efbfbdefbfbd", Natives.utf8Hex("\uDE00\uD83D"));
        expectEqual("invalid UTF-8 becomes U+FFFD", "a\uFFFDb", Natives.fromUtf8Hex("61ff62"));
        expectEqual("modified UTF-8's NUL form is no valid UTF-8", "\uFFFD\uFFFD", Natives.fromUtf8Hex("c080"));
    }

    public static void main(String[] args) {
        String mode = args.length > 0 ? args[0] : "standins";
        System.load(System.getProperty("zr.core"));
        System.load(System.getProperty("zr.natives"));
        if (mode.equals("missing")) {
            withoutStandIns();
            messageBoxes(false);
        } else if (mode.equals("partial")) {
            withPartialStandIns();
            messageBoxes(true);
        } else {
            withStandIns();
            strings();
            messageBoxes(true);
        }
        Checks.finish();
    }
}
