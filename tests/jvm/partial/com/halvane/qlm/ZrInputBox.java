package com.halvane.qlm;

import zrtest.HostCalls;

/** An input box without setFontSize and addButton. */
public class ZrInputBox {
    public ZrInputBox() {
        HostCalls.record("<init>");
    }

    public void setTitle(String s) { HostCalls.record("setTitle", s); }

    public void setMessage(String s) { HostCalls.record("setMessage", s); }

    public void setText(String s) { HostCalls.record("setText", s); }

    public void setPlaceHolder(String s) { HostCalls.record("setPlaceHolder", s); }

    public void setStyle(int v) { HostCalls.record("setStyle", v); }

    public void setKeyboardType(int v) { HostCalls.record("setKeyboardType", v); }

    public void setTextAlignment(int v) { HostCalls.record("setTextAlignment", v); }

    public void show() { HostCalls.record("show"); }
}
