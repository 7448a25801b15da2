#pragma once

#include <jni.h>

#include <string>

/// Texts between native UTF-8 and Java strings. The conversion goes through UTF-16, so
/// characters outside the Basic Multilingual Plane and embedded zero bytes survive both ways
/// (the JNI "UTF" functions use Java's modified UTF-8, which differs for both).
class JniStrings {
  public:
    /// The UTF-8 text of a Java string; "" for null. Unpaired surrogates become U+FFFD.
    static std::string toUtf8(JNIEnv* env, jstring text);
    /// A new local reference to a Java string; invalid UTF-8 becomes U+FFFD. Null when the VM
    /// cannot make the string (its exception is cleared).
    static jstring toJava(JNIEnv* env, const std::string& text);
    /// The same, with null for a null text.
    static jstring toJavaOrNull(JNIEnv* env, const char* text);

  private:
    JniStrings() = delete;
};
