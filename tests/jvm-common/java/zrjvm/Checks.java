package zrjvm;

import java.util.Objects;

/** The checks of a JVM test runner: one "ok" or "FAIL" line each, and the closing count. */
public final class Checks {
    private static int passed;
    private static int failed;

    private Checks() {}

    public static void check(String name, boolean ok, Object detail) {
        if (ok) {
            passed++;
            System.out.println("ok - " + name);
        } else {
            failed++;
            System.out.println("FAIL - " + name + ": " + detail);
        }
    }

    public static void expectEqual(String name, Object expected, Object actual) {
        check(name, Objects.equals(expected, actual), "expected <" + expected + "> got <" + actual + ">");
    }

    /** Prints the count and ends the process, with status 1 when a check failed. */
    public static void finish() {
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
