package android.content;

import java.util.Map;

/**
 * Stand-in for Android's SharedPreferences: the part the library's adapter and the test host
 * use, so that the adapter compiles and runs on a desktop JVM.
 */
public interface SharedPreferences {
    Map<String, ?> getAll();
    Editor edit();

    interface Editor {
        Editor putBoolean(String key, boolean value);
        Editor putInt(String key, int value);
        Editor putFloat(String key, float value);
        Editor putString(String key, String value);
        void apply();
        boolean commit();
    }
}
