#pragma once
// A stand-in for the JVM side of JNI, enough for the game library's bridge: JNI_OnLoad finds
// its classes and registers its natives here, and a test calls those natives as the host's
// threads would. Strings and arrays are the test's own memory; the host classes have no static
// methods, so the library's calls into the host are traced and then dropped, as for a host
// that lacks a method. Every thread gets the one environment (its functions keep no state but
// the registered natives, written once during JNI_OnLoad).
#include <jni.h>

#include <string>
#include <vector>

namespace fakejni {

// Runs the library's JNI_OnLoad against the stand-in; false when it failed.
bool load();
JNIEnv* env();
// The function registered for `name` (null before load() or for an unknown name).
void* native(const std::string& name);

// A Java string for a native's argument: points at `text`, which must outlive the call.
jstring str(const std::string& text);

// Java arrays for a native's arguments; they must outlive the call.
struct IntArray {
    std::vector<jint> values;
    jintArray get();
};
struct FloatArray {
    std::vector<jfloat> values;
    jfloatArray get();
};

}  // namespace fakejni
