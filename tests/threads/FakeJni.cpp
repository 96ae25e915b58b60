#include "FakeJni.h"

#include <cstdint>
#include <cstring>
#include <map>

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*);

namespace fakejni {
namespace {

// Arrays are told apart from strings by the argument's declared type; both only ever come from
// this file.
struct Array {
    jsize length;
    const void* data;
};
// One array object per call is enough: the natives read their arrays during the call.
thread_local Array t_arrays[3];
thread_local int t_nextArray = 0;

char g_classTag[4];  // every class the library asks for is this one object
std::map<std::string, void*> g_natives;  // written during load(), read-only afterwards
JNINativeInterface_ g_functions{};
JNIEnv_ g_env{};
JNIInvokeInterface_ g_invoke{};
JavaVM_ g_vm{};

jclass JNICALL findClass(JNIEnv*, const char* name) {
    // Locale stays unknown: the game then falls back to English, as it does for any host
    // without a locale.
    if (std::strcmp(name, "java/util/Locale") == 0) return nullptr;
    return reinterpret_cast<jclass>(g_classTag);
}
void JNICALL exceptionClear(JNIEnv*) {}
jboolean JNICALL exceptionCheck(JNIEnv*) { return JNI_FALSE; }
void JNICALL exceptionDescribe(JNIEnv*) {}
jobject JNICALL newGlobalRef(JNIEnv*, jobject o) { return o; }
void JNICALL deleteLocalRef(JNIEnv*, jobject) {}
jint JNICALL registerNatives(JNIEnv*, jclass, const JNINativeMethod* methods, jint n) {
    for (jint i = 0; i < n; ++i) g_natives[methods[i].name] = methods[i].fnPtr;
    return JNI_OK;
}
const char* JNICALL getStringUTFChars(JNIEnv*, jstring s, jboolean* isCopy) {
    if (isCopy) *isCopy = JNI_FALSE;
    return reinterpret_cast<const char*>(s);
}
void JNICALL releaseStringUTFChars(JNIEnv*, jstring, const char*) {}
jstring JNICALL newStringUTF(JNIEnv*, const char* s) { return reinterpret_cast<jstring>(const_cast<char*>(s)); }
jsize JNICALL getArrayLength(JNIEnv*, jarray a) { return reinterpret_cast<Array*>(a)->length; }
template <class T>
void region(jarray a, jsize start, jsize len, T* out) {
    const auto* data = static_cast<const T*>(reinterpret_cast<Array*>(a)->data);
    std::memcpy(out, data + start, sizeof(T) * std::size_t(len));
}
void JNICALL getIntArrayRegion(JNIEnv*, jintArray a, jsize start, jsize len, jint* out) { region(a, start, len, out); }
void JNICALL getFloatArrayRegion(JNIEnv*, jfloatArray a, jsize start, jsize len, jfloat* out) {
    region(a, start, len, out);
}
// No host class has a static method: calls into the host are dropped after being traced.
jmethodID JNICALL getStaticMethodID(JNIEnv*, jclass, const char*, const char*) { return nullptr; }
jmethodID JNICALL getMethodID(JNIEnv*, jclass, const char*, const char*) { return nullptr; }

jint JNICALL getEnv(JavaVM*, void** out, jint) {
    *out = &g_env;
    return JNI_OK;
}
jint JNICALL attachCurrentThread(JavaVM*, void** out, void*) {
    *out = &g_env;
    return JNI_OK;
}

Array* nextArray(jsize length, const void* data) {
    Array& a = t_arrays[t_nextArray];
    t_nextArray = (t_nextArray + 1) % 3;
    a = {length, data};
    return &a;
}

}  // namespace

bool load() {
    g_functions.FindClass = findClass;
    g_functions.ExceptionClear = exceptionClear;
    g_functions.ExceptionCheck = exceptionCheck;
    g_functions.ExceptionDescribe = exceptionDescribe;
    g_functions.NewGlobalRef = newGlobalRef;
    g_functions.DeleteLocalRef = deleteLocalRef;
    g_functions.RegisterNatives = registerNatives;
    g_functions.GetStringUTFChars = getStringUTFChars;
    g_functions.ReleaseStringUTFChars = releaseStringUTFChars;
    g_functions.NewStringUTF = newStringUTF;
    g_functions.GetArrayLength = getArrayLength;
    g_functions.GetIntArrayRegion = getIntArrayRegion;
    g_functions.GetFloatArrayRegion = getFloatArrayRegion;
    g_functions.GetStaticMethodID = getStaticMethodID;
    g_functions.GetMethodID = getMethodID;
    g_env.functions = &g_functions;
    g_invoke.GetEnv = getEnv;
    g_invoke.AttachCurrentThread = attachCurrentThread;
    g_vm.functions = &g_invoke;
    return JNI_OnLoad(&g_vm, nullptr) >= JNI_VERSION_1_4 && !g_natives.empty();
}

JNIEnv* env() { return &g_env; }

void* native(const std::string& name) {
    auto it = g_natives.find(name);
    return it == g_natives.end() ? nullptr : it->second;
}

jstring str(const std::string& text) { return reinterpret_cast<jstring>(const_cast<char*>(text.c_str())); }

jintArray IntArray::get() { return reinterpret_cast<jintArray>(nextArray(jsize(values.size()), values.data())); }
jfloatArray FloatArray::get() { return reinterpret_cast<jfloatArray>(nextArray(jsize(values.size()), values.data())); }

}  // namespace fakejni
