package com.halvane.qlm;

import zrjvm.Recorder;

/** An input box without setFontSize and addButton. */
public class ZrInputBox {
    public ZrInputBox() {
        Recorder.record("<init>");
    }

    public void setTitle(String s) { Recorder.record("setTitle", s); }

    public void setMessage(String s) { Recorder.record("setMessage", s); }

    public void setText(String s) { Recorder.record("setText", s); }

    public void setPlaceHolder(String s) { Recorder.record("setPlaceHolder", s); }

    public void setStyle(int v) { Recorder.record("setStyle", v); }

    public void setKeyboardType(int v) { Recorder.record("setKeyboardType", v); }

    public void setTextAlignment(int v) { Recorder.record("setTextAlignment", v); }

    public void show() { Recorder.record("show"); }
}
