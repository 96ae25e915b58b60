// The Android-facing native side of the game: JNI_OnLoad, the native methods of the host's
// bridge class, and the host bridge that calls the host's static Java methods. The same library
// is loaded by a desktop JVM in the tests.
//
// Threads: the thread that reports the surface is the frame thread (Android's GL thread); when
// the activity is re-created while the library stays loaded, its new GL thread reports the
// surface again and takes over (the host has ended the old one by then).
// Frames, the surface and touches come on it; touches may also come from elsewhere, as the
// dispatcher queues them. Every other call that arrives on another thread (the host's scale
// command, advertising notifications, pause and resume from the UI thread) is queued and runs
// at the start of the next frame, so nothing touches the scene from the wrong thread. Pause and
// resume also hold or release the sound output at once, on the calling thread: an Android host
// stops its GL thread right after pausing, and the queued pause would wait for its return.
//
// Stored settings live in the host's preference store when the bridge class offers the store
// methods (the Java bridge always does): every read asks the host, so a key the host writes
// while the game runs is what the game reads next.
#include <jni.h>

#include <EGL/egl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Classes/shell/DesignCanvas.h"
#include "Classes/shell/GameMain.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/HostSetup.h"
#include "engine/render/EglHeadless.h"
#include "engine/render/Gles2Renderer.h"
#include "engine/storage/StoreBackend.h"
#include "engine/storage/UserDefaults.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"

#ifdef __ANDROID__
#include <android/asset_manager_jni.h>

#include "AndroidAssets.h"
#include "AndroidLog.h"
#endif

#ifndef BL_JAVA_PACKAGE
#error "BL_JAVA_PACKAGE must name the host's Java package, e.g. org/balloonlab/game"
#endif

namespace {

// Host class names, all in the one package set at build time.
const std::string kPackage = BL_JAVA_PACKAGE;
const std::string kBridgeClass = kPackage + "/" BL_JAVA_BRIDGE_CLASS;
const std::string kActivityClass = kPackage + "/" BL_JAVA_ACTIVITY_CLASS;
const std::string kBaseActivityClass = kPackage + "/" BL_JAVA_BASE_ACTIVITY_CLASS;
const std::string kAnalyticsClass = kPackage + "/" BL_JAVA_ANALYTICS_CLASS;

JavaVM* g_vm = nullptr;

JNIEnv* currentEnv() {
    if (!g_vm) return nullptr;
    JNIEnv* env = nullptr;
    if (g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_OK) return env;
    // A native thread the host never attached: attach it for the rest of its life.
    if (g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) return env;
    return nullptr;
}

// Classes are looked up once in JNI_OnLoad: on Android, FindClass on a thread attached later
// cannot see the app's classes. A class the host does not have stays null.
jclass globalClass(JNIEnv* env, const std::string& name) {
    jclass local = env->FindClass(name.c_str());
    if (!local) {
        env->ExceptionClear();
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

// The host threw: report it in the log and carry on; the game never stops for it.
void clearException(JNIEnv* env) {
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
    }
}

// A Java string for a call, released when it goes out of scope.
class LocalString {
public:
    LocalString(JNIEnv* env, const std::string& text) : env_(env), s_(env->NewStringUTF(text.c_str())) {}
    ~LocalString() {
        if (s_) env_->DeleteLocalRef(s_);
    }
    LocalString(const LocalString&) = delete;
    LocalString& operator=(const LocalString&) = delete;
    jstring get() const { return s_; }

private:
    JNIEnv* env_;
    jstring s_;
};

class JniHostBridge final : public engine::HostBridge {
public:
    explicit JniHostBridge(JNIEnv* env)
        : activity_(globalClass(env, kActivityClass)),
          baseActivity_(globalClass(env, kBaseActivityClass)),
          analytics_(globalClass(env, kAnalyticsClass)),
          locale_(globalClass(env, "java/util/Locale")) {}

    bool callStatic(const engine::HostCall& call) override {
        JNIEnv* env = currentEnv();
        jclass cls = call.cls == engine::HostClass::Activity       ? activity_
                     : call.cls == engine::HostClass::BaseActivity ? baseActivity_
                                                                   : analytics_;
        if (!env || !cls) return false;
        std::string signature = call.arg ? "(Ljava/lang/String;)" : "()";
        signature += call.returns == engine::HostReturn::Instance ? "L" + kActivityClass + ";" : "V";
        jmethodID method = env->GetStaticMethodID(cls, call.method.c_str(), signature.c_str());
        if (!method) {
            env->ExceptionClear();
            return false;
        }
        // Strings made for a call are released after it.
        std::optional<LocalString> arg;
        if (call.arg) arg.emplace(env, *call.arg);
        jobject result = nullptr;
        if (call.returns == engine::HostReturn::Instance) {
            result = arg ? env->CallStaticObjectMethod(cls, method, arg->get()) : env->CallStaticObjectMethod(cls, method);
        } else if (arg) {
            env->CallStaticVoidMethod(cls, method, arg->get());
        } else {
            env->CallStaticVoidMethod(cls, method);
        }
        clearException(env);
        if (result) env->DeleteLocalRef(result);
        return true;
    }

    // The activity's message box method, (text, title); a host without it shows nothing.
    void showMessage(const std::string& title, const std::string& text) override {
        JNIEnv* env = currentEnv();
        if (!env || !activity_) return;
        jmethodID method =
            env->GetStaticMethodID(activity_, BL_JAVA_MESSAGE_BOX_METHOD, "(Ljava/lang/String;Ljava/lang/String;)V");
        if (!method) {
            env->ExceptionClear();
            return;
        }
        LocalString t(env, text), ti(env, title);
        env->CallStaticVoidMethod(activity_, method, t.get(), ti.get());
        clearException(env);
    }

    std::string languageCode() override {
        JNIEnv* env = currentEnv();
        if (!env || !locale_) return "en";
        jmethodID getDefault = env->GetStaticMethodID(locale_, "getDefault", "()Ljava/util/Locale;");
        jmethodID getLanguage = env->GetMethodID(locale_, "getLanguage", "()Ljava/lang/String;");
        if (!getDefault || !getLanguage) {
            env->ExceptionClear();
            return "en";
        }
        jobject locale = env->CallStaticObjectMethod(locale_, getDefault);
        clearException(env);
        std::string code = "en";
        if (locale) {
            auto text = static_cast<jstring>(env->CallObjectMethod(locale, getLanguage));
            clearException(env);
            if (text) {
                const char* chars = env->GetStringUTFChars(text, nullptr);
                if (chars) code = chars;
                env->ReleaseStringUTFChars(text, chars);
                env->DeleteLocalRef(text);
            }
            env->DeleteLocalRef(locale);
        }
        return code;
    }

private:
    jclass activity_, baseActivity_, analytics_, locale_;
};

// The stored settings in the host's preference store, through the bridge class's static methods.
// The host answers a read with a Boolean, an Integer, a Float or null (missing); the store's own
// rules convert between the three.
class HostStore final : public engine::StoreBackend {
public:
    // Null when the bridge class lacks any of the store methods (the file store stays).
    static std::unique_ptr<HostStore> find(JNIEnv* env, jclass bridge) {
        auto method = [&](const char* name, const char* signature) {
            jmethodID id = env->GetStaticMethodID(bridge, name, signature);
            if (!id) env->ExceptionClear();
            return id;
        };
        std::unique_ptr<HostStore> s(new HostStore());
        s->get_ = method(BL_JAVA_STORE_GET_METHOD, "(Ljava/lang/String;)Ljava/lang/Object;");
        s->setBool_ = method(BL_JAVA_STORE_SET_BOOL_METHOD, "(Ljava/lang/String;Z)V");
        s->setInt_ = method(BL_JAVA_STORE_SET_INT_METHOD, "(Ljava/lang/String;I)V");
        s->setFloat_ = method(BL_JAVA_STORE_SET_FLOAT_METHOD, "(Ljava/lang/String;F)V");
        s->flush_ = method(BL_JAVA_STORE_FLUSH_METHOD, "()Z");
        if (!s->get_ || !s->setBool_ || !s->setInt_ || !s->setFloat_ || !s->flush_) return nullptr;
        s->bridge_ = static_cast<jclass>(env->NewGlobalRef(bridge));
        s->boolean_ = {globalClass(env, "java/lang/Boolean"), "booleanValue", "()Z"};
        s->integer_ = {globalClass(env, "java/lang/Integer"), "intValue", "()I"};
        s->float_ = {globalClass(env, "java/lang/Float"), "floatValue", "()F"};
        for (Boxed* b : {&s->boolean_, &s->integer_, &s->float_}) {
            if (!b->cls) return nullptr;
            b->unbox = env->GetMethodID(b->cls, b->name, b->signature);
            if (!b->unbox) {
                env->ExceptionClear();
                return nullptr;
            }
        }
        return s;
    }

    std::optional<engine::StoredValue> get(const std::string& key) override {
        JNIEnv* env = currentEnv();
        if (!env) return std::nullopt;
        LocalString k(env, key);
        jobject value = env->CallStaticObjectMethod(bridge_, get_, k.get());
        clearException(env);
        if (!value) return std::nullopt;
        std::optional<engine::StoredValue> out;
        if (env->IsInstanceOf(value, boolean_.cls)) out = env->CallBooleanMethod(value, boolean_.unbox) == JNI_TRUE;
        else if (env->IsInstanceOf(value, integer_.cls)) out = int(env->CallIntMethod(value, integer_.unbox));
        else if (env->IsInstanceOf(value, float_.cls)) out = float(env->CallFloatMethod(value, float_.unbox));
        clearException(env);
        env->DeleteLocalRef(value);
        return out;
    }

    void set(const std::string& key, const engine::StoredValue& value) override {
        JNIEnv* env = currentEnv();
        if (!env) return;
        LocalString k(env, key);
        if (auto* b = std::get_if<bool>(&value)) env->CallStaticVoidMethod(bridge_, setBool_, k.get(), jboolean(*b));
        else if (auto* i = std::get_if<int>(&value)) env->CallStaticVoidMethod(bridge_, setInt_, k.get(), jint(*i));
        else env->CallStaticVoidMethod(bridge_, setFloat_, k.get(), jfloat(std::get<float>(value)));
        clearException(env);
    }

    bool flush() override {
        JNIEnv* env = currentEnv();
        if (!env) return false;
        bool ok = env->CallStaticBooleanMethod(bridge_, flush_) == JNI_TRUE;
        if (env->ExceptionCheck()) ok = false;
        clearException(env);
        return ok;
    }

private:
    HostStore() = default;
    struct Boxed {
        jclass cls;
        const char* name;
        const char* signature;
        jmethodID unbox = nullptr;
    };
    jclass bridge_ = nullptr;
    jmethodID get_ = nullptr, setBool_ = nullptr, setInt_ = nullptr, setFloat_ = nullptr, flush_ = nullptr;
    Boxed boolean_{}, integer_{}, float_{};
};

// Everything the native side keeps between calls.
struct Native {
    std::unique_ptr<JniHostBridge> bridge;
    std::unique_ptr<HostStore> store;
    // Pause and resume hold the sound output and queue their frame part under this lock, so the
    // hold left by racing host threads is the one the last queued call asks for.
    std::mutex pauseLock;
    std::unique_ptr<engine::EglHeadless> offscreen;  // only when the host has no GL context of its own
    std::unique_ptr<engine::Gles2Renderer> renderer;
    std::unique_ptr<engine::TraceFileSink> trace;
    std::atomic<std::thread::id> frameThread{};  // none until the first surface
    std::chrono::steady_clock::time_point lastFrame{};
};
Native& native() {
    static auto* n = new Native();  // lives as long as the library
    return *n;
}

bool onFrameThread() { return std::this_thread::get_id() == native().frameThread.load(); }

// Queues `fn` for the next frame; on the frame thread it takes effect now, after what other
// threads queued before it.
template <class F>
void onFrame(F&& fn) {
    auto& director = engine::Director::getInstance();
    director.runOnFrameThread(std::forward<F>(fn));
    if (onFrameThread()) director.applyQueued();
}

std::string toString(JNIEnv* env, jstring s) {
    if (!s) return {};
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(s, chars);
    return out;
}

std::vector<engine::ViewTouch> touches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys) {
    std::vector<engine::ViewTouch> out;
    if (!ids || !xs || !ys) return out;
    jsize n = std::min({env->GetArrayLength(ids), env->GetArrayLength(xs), env->GetArrayLength(ys)});
    const auto count = static_cast<std::size_t>(n);
    std::vector<jint> i(count);
    std::vector<jfloat> x(count), y(count);
    env->GetIntArrayRegion(ids, 0, n, i.data());
    env->GetFloatArrayRegion(xs, 0, n, x.data());
    env->GetFloatArrayRegion(ys, 0, n, y.data());
    for (jsize k = 0; k < n; ++k) out.push_back({int(i[std::size_t(k)]), x[std::size_t(k)], y[std::size_t(k)]});
    return out;
}

// --- native methods of the bridge class ---------------------------------------------------------

void JNICALL nativeSurfaceCreated(JNIEnv*, jclass, jint width, jint height) {
    Native& n = native();
    n.frameThread = std::this_thread::get_id();
    auto& director = engine::Director::getInstance();
    bool recreated = GameMain::launched();
    if (n.offscreen || eglGetCurrentContext() == EGL_NO_CONTEXT) {
        // A JVM without a window (the tests): draw offscreen so frames are real all the same.
        // Re-creating it really drops the old context, as a lost surface does.
        n.offscreen.reset();
        n.offscreen = engine::EglHeadless::create(std::max(1, int(width)), std::max(1, int(height)));
    }
    if (!n.renderer) n.renderer = std::make_unique<engine::Gles2Renderer>();
    if (recreated) n.renderer->surfaceRecreated();
    director.setRenderer(n.renderer.get());
    GameMain::surfaceCreated(int(width), int(height));
    // Game time starts once the launch is done: its loading is not played through.
    n.lastFrame = std::chrono::steady_clock::now();
}

void JNICALL nativeRender(JNIEnv*, jclass) {
    Native& n = native();
    if (!onFrameThread()) return;  // frames belong to the thread that owns the surface
    auto now = std::chrono::steady_clock::now();
    double dt = std::chrono::duration<double>(now - n.lastFrame).count();
    n.lastFrame = now;
    // A stall (debugger, a slow frame) never fast-forwards the game by more than a few frames.
    engine::Director::getInstance().tick(std::clamp(dt, 0.0, 3.0 / 60.0));
}

void JNICALL nativeTouchesBegin(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    engine::TouchDispatcher::instance().touchesBegan({{int(id), x, y}});
}
void JNICALL nativeTouchesEnd(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    engine::TouchDispatcher::instance().touchesEnded({{int(id), x, y}});
}
void JNICALL nativeTouchesMove(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    auto t = touches(env, ids, xs, ys);
    if (!t.empty()) engine::TouchDispatcher::instance().touchesMoved(t.data(), t.size());
}
void JNICALL nativeTouchesCancel(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    auto t = touches(env, ids, xs, ys);
    if (!t.empty()) engine::TouchDispatcher::instance().touchesCancelled(t.data(), t.size());
}
void JNICALL nativeBackKey(JNIEnv*, jclass) { engine::TouchDispatcher::instance().backKeyPressed(); }
// The sound stops (or starts) at once; the frame loop's own pause or resume waits for the frame
// thread like every other call.
void pauseOrResume(bool pause) {
    {
        std::lock_guard lock(native().pauseLock);
        engine::Audio::instance().holdOutput(pause);
        engine::Director::getInstance().runOnFrameThread(pause ? GameMain::enteredBackground : GameMain::willEnterForeground);
    }
    if (onFrameThread()) engine::Director::getInstance().applyQueued();
}
void JNICALL nativeOnPause(JNIEnv*, jclass) { pauseOrResume(true); }
void JNICALL nativeOnResume(JNIEnv*, jclass) { pauseOrResume(false); }

void JNICALL nativeScaleMyView(JNIEnv* env, jclass, jstring text) {
    onFrame([t = toString(env, text)] { ScaleMyView(t); });
}
void JNICALL nativeIsAdColonyAdAvailable(JNIEnv*, jclass) { onFrame([] { GameMain::isAdColonyAdAvailable(); }); }
void JNICALL nativeAdColonyVideoShown(JNIEnv*, jclass) { onFrame([] { GameMain::AdColonyVideoShown(); }); }

void JNICALL nativeSetPaths(JNIEnv* env, jclass, jstring assets, jstring config) {
    std::string a = toString(env, assets), c = toString(env, config);
    if (!a.empty()) engine::host::useAssetRoot(a);
    if (!c.empty()) engine::host::useConfigDirectory(c);
}

#ifdef __ANDROID__
// The assets packed in the app: copied out of the host's asset manager into `dir` (once per
// asset list) and used from there, as every loader reads files by path.
void JNICALL nativeUseAssetManager(JNIEnv* env, jclass, jobject assetManager, jstring dir) {
    std::string root = toString(env, dir), error;
    AAssetManager* manager = assetManager ? AAssetManager_fromJava(env, assetManager) : nullptr;
    if (!manager || root.empty()) {
        engine::log("assets: no asset manager or no directory given");
        return;
    }
    if (!android_host::extractAssets(manager, root, &error)) engine::log("assets: %s", error.c_str());
    engine::host::useAssetRoot(root);
}
#endif

// The host is going away: write out what is buffered (the diagnostics trace).
void JNICALL nativeShutdown(JNIEnv*, jclass) {
    Native& n = native();
    if (n.trace) {
        engine::Trace::instance().removeSink(n.trace.get());
        n.trace->close();
        n.trace.reset();
    }
}

const JNINativeMethod kNatives[] = {
    {const_cast<char*>("nativeSurfaceCreated"), const_cast<char*>("(II)V"), reinterpret_cast<void*>(nativeSurfaceCreated)},
    {const_cast<char*>("nativeRender"), const_cast<char*>("()V"), reinterpret_cast<void*>(nativeRender)},
    {const_cast<char*>("nativeTouchesBegin"), const_cast<char*>("(IFF)V"), reinterpret_cast<void*>(nativeTouchesBegin)},
    {const_cast<char*>("nativeTouchesEnd"), const_cast<char*>("(IFF)V"), reinterpret_cast<void*>(nativeTouchesEnd)},
    {const_cast<char*>("nativeTouchesMove"), const_cast<char*>("([I[F[F)V"), reinterpret_cast<void*>(nativeTouchesMove)},
    {const_cast<char*>("nativeTouchesCancel"), const_cast<char*>("([I[F[F)V"), reinterpret_cast<void*>(nativeTouchesCancel)},
    {const_cast<char*>("nativeBackKey"), const_cast<char*>("()V"), reinterpret_cast<void*>(nativeBackKey)},
    {const_cast<char*>("nativeOnPause"), const_cast<char*>("()V"), reinterpret_cast<void*>(nativeOnPause)},
    {const_cast<char*>("nativeOnResume"), const_cast<char*>("()V"), reinterpret_cast<void*>(nativeOnResume)},
    {const_cast<char*>("ScaleMyView"), const_cast<char*>("(Ljava/lang/String;)V"), reinterpret_cast<void*>(nativeScaleMyView)},
    {const_cast<char*>("isAdColonyAdAvailable"), const_cast<char*>("()V"), reinterpret_cast<void*>(nativeIsAdColonyAdAvailable)},
    {const_cast<char*>("AdColonyVideoShown"), const_cast<char*>("()V"), reinterpret_cast<void*>(nativeAdColonyVideoShown)},
    {const_cast<char*>("nativeSetPaths"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)V"), reinterpret_cast<void*>(nativeSetPaths)},
    {const_cast<char*>("nativeShutdown"), const_cast<char*>("()V"), reinterpret_cast<void*>(nativeShutdown)},
#ifdef __ANDROID__
    {const_cast<char*>("nativeUseAssetManager"), const_cast<char*>("(Ljava/lang/Object;Ljava/lang/String;)V"),
     reinterpret_cast<void*>(nativeUseAssetManager)},
#endif
};

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    g_vm = vm;
#ifdef __ANDROID__
    android_host::useAndroidLog();
#endif
    JNIEnv* env = currentEnv();
    if (!env) return JNI_ERR;
    Native& n = native();
    n.bridge = std::make_unique<JniHostBridge>(env);
    engine::HostBridge::install(n.bridge.get());

    jclass bridgeClass = env->FindClass(kBridgeClass.c_str());
    if (!bridgeClass) {
        env->ExceptionClear();
        engine::log("host bridge class %s not found", kBridgeClass.c_str());
        return JNI_ERR;
    }
    if (env->RegisterNatives(bridgeClass, kNatives, jint(std::size(kNatives))) != JNI_OK) {
        env->ExceptionClear();
        return JNI_ERR;
    }
    n.store = HostStore::find(env, bridgeClass);
    if (n.store) engine::UserDefaults::getInstance().setBackend(n.store.get());
    env->DeleteLocalRef(bridgeClass);

    // Diagnostics: BALLOONLAB_TRACE names a file for the same JSON-lines trace the driver writes.
    if (const char* path = std::getenv("BALLOONLAB_TRACE"); path && *path) {
        n.trace = engine::TraceFileSink::open(path);
        if (n.trace) engine::Trace::instance().addSink(n.trace.get());
    }
    // Real output where the device has it; silence (logged once) where it has none.
    engine::Audio::instance().useDevice();
    engine::host::installTextRenderer();
    return JNI_VERSION_1_4;
}
