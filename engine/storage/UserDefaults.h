#pragma once
// The persistent key-value store: bool, int and float values by key, kept in memory and written
// to "UserDefaults.plist" (an XML property list) in the config directory by flush().
//
// flush() is atomic: the new contents go to a temporary file in the same directory, which is
// synced and then renamed over the old file, and the directory is synced; a run interrupted at
// any point leaves either the old or the new file, never a mix. A file that cannot be read back
// (garbage, truncated, not a dictionary) is renamed aside with a ".corrupt" suffix, the store
// starts empty and one log line says so. Values of other kinds in a readable file (strings,
// dates, arrays, integers beyond int, reals beyond float precision: the file is outside input)
// are kept and written back as they were; the getters read them as missing (reals: as the
// nearest float).
//
// A flush that fails (full disk, read-only directory) leaves the write pending: it is tried again
// at the next write, at flushPending() (the game calls it at pause and at shutdown) and at the next
// flush, until it succeeds.
//
// A host that keeps the values itself (the Android host's preference store) installs a
// StoreBackend: reads, writes and flushes then go there, and the file is not used.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "engine/storage/StoreBackend.h"
#include "engine/storage/Plist.h"

namespace engine {

class UserDefaults {
public:
    static UserDefaults& getInstance();
    static UserDefaults& instance() { return getInstance(); }

    // Missing keys give the caller's default. A value stored as another of the three types is
    // converted (bool <-> 0/1, float truncated toward zero for int). A NaN or infinite float, or
    // one beyond int for an int, gives the default too; the stored value itself is kept.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    // The same readings, empty where the getters above would give the default.
    std::optional<bool> findBool(const std::string& key);
    std::optional<int> findInteger(const std::string& key);
    std::optional<float> findFloat(const std::string& key);

    // Each set is traced as a `store` event; nothing reaches the disk before flush().
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);

    // Traced as `store_flush`. False (and logged) when the file could not be written; the
    // previous file (if any) is then left as it was and the write stays pending. When the file
    // already holds exactly these values nothing is rewritten.
    bool flush();
    // Retries a write that failed, if one is pending (not traced as a flush); true when nothing
    // is pending afterwards.
    bool flushPending();
    bool hasPendingWrite();

    // Where the file lives; the default is FileUtils' writable path. Setting it drops what is in
    // memory and loads the file found there.
    void setDirectory(const std::string& dir);
    std::string directory();
    std::string filePath();
    // Drops what is in memory (unflushed writes included) and loads the file again, as a second
    // launch with the same directory would.
    void reload();
    // Whether anything is stored under the key, of whatever kind.
    bool hasKey(const std::string& key);

    // Keeps the values in `backend` (not owned) instead of the file; null goes back to the file.
    void setBackend(StoreBackend* backend);

    static constexpr const char* kFileName = "UserDefaults.plist";

    // Test hook, called after the temporary file is written and synced and before it is
    // renamed into place. Returning false abandons the flush there, leaving the temporary file
    // behind as a crash would.
    void setBeforeRenameHookForTesting(std::function<bool(const std::string& tempPath)> hook);

private:
    UserDefaults() = default;
    using Value = StoredValue;
    std::optional<Value> lookupLocked(const std::string& key);
    void storeLocked(const std::string& key, const Value& value);
    void ensureLoaded();
    void loadLocked();
    std::string directoryLocked() const;
    bool flushLocked();
    template <class T>
    std::optional<T> find(const std::string& key);
    template <class T>
    void set(const std::string& key, T value);

    std::mutex mutex_;
    std::string dir_;
    bool loaded_ = false;
    std::map<std::string, Value> values_;
    // What the file held that the three types cannot hold exactly (strings, dates, integers
    // beyond int, reals beyond float precision), written back in its place until the key is set.
    std::map<std::string, PlistValue> foreign_;
    // The file's contents as last read or written, so that a flush with nothing new to say
    // (every launch stores the same two settings) costs no disk sync.
    std::string onDisk_;
    bool onDiskKnown_ = false;
    std::function<bool(const std::string&)> beforeRename_;
    StoreBackend* backend_ = nullptr;
    // A flush failed and nothing has reached the disk since; the reason last logged, so that
    // retries failing the same way do not repeat the line.
    bool pending_ = false;
    std::string pendingReason_;
};

}  // namespace engine
