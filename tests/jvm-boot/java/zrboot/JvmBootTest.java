package zrboot;

import static zrjvm.Checks.check;
import static zrjvm.Checks.expectEqual;

import com.halvane.qlm.NetworkConnectivityListener;
import com.halvane.qlm.qlm;
import com.zrcore.engine.ZrAccelerometer;
import com.zrcore.engine.ZrRenderer;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;
import zrjvm.Checks;
import zrjvm.Recorder;

/**
 * Boots the core in this JVM as the activity does and drives it through its natives.
 *
 * <p>System properties: zr.core (the library), zr.package (a packaged game whose main reports
 * through the action bridge), zr.work (a scratch folder, emptied first).
 */
public final class JvmBootTest {
    private JvmBootTest() {}

    private static List<String> names(List<Recorder.Call> calls) {
        List<String> out = new ArrayList<>();
        for (Recorder.Call call : calls) {
            out.add(call.name);
        }
        return out;
    }

    /** The messages of the doPlatformAction calls, JSON's escaped slashes put back. */
    private static List<String> actions(List<Recorder.Call> calls) {
        List<String> out = new ArrayList<>();
        for (Recorder.Call call : calls) {
            if (call.name.equals("doPlatformAction")) {
                out.add(((String) call.args.get(0)).replace("\\/", "/"));
            }
        }
        return out;
    }

    private static String only(String name, List<String> actions, String action) {
        String found = null;
        int count = 0;
        for (String message : actions) {
            if (message.contains("\"action\":\"" + action + "\"")) {
                found = message;
                count++;
            }
        }
        check(name + ": one " + action, count == 1, actions);
        return found != null ? found : "";
    }

    private static void deleteTree(Path root) throws IOException {
        if (!Files.exists(root)) {
            return;
        }
        try (Stream<Path> paths = Files.walk(root)) {
            for (Path p : (Iterable<Path>) paths.sorted(Comparator.reverseOrder())::iterator) {
                Files.delete(p);
            }
        }
    }

    public static void main(String[] args) throws IOException {
        System.load(System.getProperty("zr.core"));
        Path work = Paths.get(System.getProperty("zr.work"));
        deleteTree(work);
        Path data = work.resolve("data");
        Path storage = work.resolve("sdcard");
        Files.createDirectories(data);
        Files.createDirectories(storage);
        qlm.storageFolder = storage.toString();

        // The first surface: the boot runs.
        ZrRenderer.nativeSetPaths(System.getProperty("zr.package") + "/", data + "/");
        ZrRenderer.nativeInit(480, 800);
        List<Recorder.Call> boot = Recorder.take();
        List<String> bootNames = names(boot);
        expectEqual("boot: host calls in order",
                    List.of("getUUID", "doPlatformAction", "doPlatformAction", "alertWithOneButton"),
                    bootNames);
        List<String> bootActions = actions(boot);
        check("boot: asks for the storage folder",
              !bootActions.isEmpty()
                      && bootActions.get(0).equals("{\"action\":\"BasePlatformToolGetExternalStoragePath\"}"),
              bootActions);
        String ran = only("boot", bootActions, "JvmBootMainRan");
        check("main ran with the host's device id", ran.contains("\"device\":\"jvm-device-42\""), ran);
        check("main sees the storage folder", ran.contains("\"storage\":\"" + storage + "\""), ran);
        check("the asset folder was created", ran.contains("\"firstCreate\":\"yes\"")
                      && Files.isDirectory(storage.resolve(".com.halvane.qlm/release")), ran);
        check("main sees the agent", ran.contains("\"agent\":\"qlmagent-224\""), ran);
        check("a package runs in release mode", ran.contains("\"mode\":3"), ran);

        // The dialog's button, pressed: the handle comes back with the entered text.
        int handle = -1;
        for (Recorder.Call call : boot) {
            if (call.name.equals("alertWithOneButton")) {
                handle = (Integer) call.args.get(3);
            }
        }
        check("the button has a handle", handle > 0, boot);
        String text = "typed h\u00e9llo \u2713 \ud834\udd1e";
        qlm.nativeExecuteFunctionByHandlerWithString(handle, text);
        String pressed = only("button with text", actions(Recorder.take()), "JvmBootButton");
        check("the script got the text", pressed.contains("\"text\":\"" + text + "\""), pressed);
        qlm.nativeExecuteFunctionByHandler(handle);
        pressed = only("button without text", actions(Recorder.take()), "JvmBootButton");
        check("the script got no text", !pressed.contains("\"text\""), pressed);

        qlm.nativeExecuteGlobalFunction("jvmBootGlobal");
        only("global function", actions(Recorder.take()), "JvmBootGlobal");
        qlm.nativeExecuteGlobalFunctionWithString("jvmBootGlobalWithString", "abc");
        String withString = only("global function with a text", actions(Recorder.take()),
                                 "JvmBootGlobalWithString");
        check("the global got its text", withString.contains("\"text\":\"abc\""), withString);
        qlm.nativeExecuteGlobalFunction("noSuchFunction");
        expectEqual("a missing global calls nothing", List.of(), Recorder.take());

        String[][] statuses = {{"wifi", "2"}, {"mobile", "3"}, {"WIFI", "1"}, {"wifi", "2"}, {"", "1"}};
        for (String[] status : statuses) {
            NetworkConnectivityListener.nativeUpdateNetworkStatus(status[0]);
            qlm.nativeExecuteGlobalFunction("jvmBootNetwork");
            String network = only("network \"" + status[0] + "\"", actions(Recorder.take()), "JvmBootNetwork");
            check("network \"" + status[0] + "\" is type " + status[1],
                  network.contains("\"type\":" + status[1]), network);
        }

        // Frames, input and lifecycle through the engine's natives.
        for (int i = 0; i < 3; i++) {
            ZrRenderer.nativeRender();
        }
        ZrRenderer.nativeTouchesBegin(0, 100, 200);
        ZrRenderer.nativeTouchesMove(new int[] {0}, new float[] {110}, new float[] {210});
        ZrRenderer.nativeTouchesEnd(0, 110, 210);
        ZrRenderer.nativeTouchesBegin(1, 10, 20);
        ZrRenderer.nativeTouchesCancel(new int[] {1}, new float[] {10}, new float[] {20});
        ZrRenderer.nativeTouchesMove(new int[] {0, 1}, new float[] {1}, new float[] {1, 2});
        check("the back key is not taken without a handler", !ZrRenderer.nativeKeyDown(4), "taken");
        check("other keys are not taken", !ZrRenderer.nativeKeyDown(29), "taken");
        ZrRenderer.nativeInsertText("text \u2713");
        ZrRenderer.nativeDeleteBackward();
        ZrRenderer.nativeKeyboardDidHide();
        ZrAccelerometer.nativeOnSensorChanged(0.1f, -0.2f, 0.98f, 123456789L);
        ZrRenderer.nativeOnPause();
        ZrRenderer.nativeRender();
        ZrRenderer.nativeOnResume();
        ZrRenderer.nativeRender();
        qlm.nativePurgeCacheData();
        expectEqual("input and frames call no host", List.of(), names(Recorder.take()));

        // The surface again, after a context loss: only the texture reloader runs.
        ZrRenderer.nativeInit(480, 800);
        List<Recorder.Call> again = Recorder.take();
        expectEqual("second init: only the stepped reload's loading screen",
                    List.of("{\"action\":\"BasePlatformToolShowLoading\",\"style\":2}"), actions(again));
        expectEqual("second init: no other host call", List.of("doPlatformAction"), names(again));
        ZrRenderer.nativeRender();
        qlm.nativeExecuteGlobalFunction("jvmBootGlobal");
        only("the scripts live on", actions(Recorder.take()), "JvmBootGlobal");

        deleteTree(work);
        // The core's singletons live until the process ends; the GL thread is this one.
        Checks.finish();
    }
}
