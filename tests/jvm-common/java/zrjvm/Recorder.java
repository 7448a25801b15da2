package zrjvm;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** What the host stand-ins received, in order: a method name and its arguments. */
public final class Recorder {
    public static final class Call {
        public final String name;
        public final List<Object> args;

        Call(String name, Object[] args) {
            this.name = name;
            this.args = Arrays.asList(args);
        }

        @Override
        public String toString() {
            return name + args;
        }
    }

    private static final List<Call> calls = new ArrayList<>();

    private Recorder() {}

    public static synchronized void record(String name, Object... args) {
        calls.add(new Call(name, args));
    }

    public static synchronized List<Call> take() {
        List<Call> out = new ArrayList<>(calls);
        calls.clear();
        return out;
    }
}
