/*
 * Keeps settings in memory and writes them out whole as an XML property list. Work on the store
 * runs under mutex_: the functions ending in Locked, and ensureLoaded(), expect the caller to hold
 * it and must not take it again. The first read, write or flush loads the file into values_, with
 * foreign_ keeping what those types cannot hold exactly. A flush encodes both maps and replaces
 * the file unless it already holds that text. A failed flush leaves pending_ set, which later sets
 * and flushPending() act on.
 */
#include "engine/storage/UserDefaults.h"

#include <dirent.h>
#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "engine/storage/FileUtils.h"
#include "engine/storage/Plist.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"

namespace engine {

namespace {

constexpr const char* kTempSuffix = ".tmp.";  // UserDefaults.plist.tmp.XXXXXX

// Loops because one write() may take fewer bytes than asked: of 5000 it may accept 4096, and the
// next round sends the other 904. On false, errno is still that of the failed write(), which
// flushLocked() reports.
bool writeAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= std::size_t(w);
    }
    return true;
}

bool syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The libplist node of a value read from the file, for writing it back unchanged.
plist_t toPlistNode(const PlistValue& v) {
    // Each case returns a new node that belongs to the caller. Putting it into a dictionary or
    // array passes it to that parent, so one plist_free() on the root frees the whole tree.
    switch (v.type()) {
        case PlistValue::Type::Dict: {
            plist_t dict = plist_new_dict();
            for (const auto& [key, item] : v.entries()) plist_dict_set_item(dict, key.c_str(), toPlistNode(item));
            return dict;
        }
        case PlistValue::Type::Array: {
            plist_t array = plist_new_array();
            for (const PlistValue& item : v.items()) plist_array_append_item(array, toPlistNode(item));
            return array;
        }
        case PlistValue::Type::String: return plist_new_string(v.asString().c_str());
        case PlistValue::Type::Integer: return plist_new_uint(uint64_t(v.asInteger()));
        case PlistValue::Type::Real: return plist_new_real(v.asReal());
        case PlistValue::Type::Bool: return plist_new_bool(v.asBool());
        case PlistValue::Type::Data: {
            const std::vector<uint8_t>& bytes = v.asData();
            return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        case PlistValue::Type::Date: {
            // The reader made the value of whole seconds and microseconds: the same two again.
            const double t = std::clamp(v.asReal(), double(INT32_MIN), double(INT32_MAX) - 1);
            // floor() and not truncation, so the microseconds are never negative: -0.25 becomes
            // second -1 plus 750000 microseconds.
            double sec = std::floor(t);
            long usec = std::lround((t - sec) * 1e6);
            // Rounding can reach a full second: 1.9999999 gives second 1 and 1000000 microseconds,
            // carried to second 2 and 0. The clamp stops at INT32_MAX - 1, so the carry still
            // fits.
            if (usec >= 1000000) {
                sec += 1;
                usec -= 1000000;
            }
            return plist_new_date(int32_t(sec), int32_t(usec));
        }
        case PlistValue::Type::None: break;
    }
    return plist_new_string("");
}

// Temporary files left by a flush that never reached its rename.
void removeLeftoverTemporaries(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    std::string prefix = std::string(UserDefaults::kFileName) + kTempSuffix;
    while (dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0)
            ::unlink((dir + "/" + e->d_name).c_str());
    }
    ::closedir(d);
}

// The first of "<path>.corrupt", "<path>.corrupt.2", ... that does not exist yet, so an older
// set-aside file is never overwritten.
std::string corruptPathFor(const std::string& path) {
    std::string base = path + ".corrupt";
    struct stat st;
    if (::lstat(base.c_str(), &st) != 0) return base;
    for (int i = 2; i < 1000; ++i) {
        std::string p = base + "." + std::to_string(i);
        if (::lstat(p.c_str(), &st) != 0) return p;
    }
    return base;
}

}  // namespace

UserDefaults& UserDefaults::getInstance() {
    static UserDefaults store;
    return store;
}

std::string UserDefaults::directoryLocked() const {
    return dir_.empty() ? FileUtils::instance().writablePath() : dir_;
}

std::string UserDefaults::directory() {
    std::lock_guard lock(mutex_);
    return directoryLocked();
}

std::string UserDefaults::filePath() {
    std::lock_guard lock(mutex_);
    return directoryLocked() + "/" + kFileName;
}

// Trailing slashes are cut so that joining gives one separator: "/data/cfg//" becomes "/data/cfg",
// while "/" alone stays as it is.
void UserDefaults::setDirectory(const std::string& dir) {
    std::lock_guard lock(mutex_);
    dir_ = dir;
    while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
    loadLocked();
}

void UserDefaults::reload() {
    std::lock_guard lock(mutex_);
    loadLocked();
}

void UserDefaults::ensureLoaded() {
    if (!loaded_) loadLocked();
}

void UserDefaults::loadLocked() {
    // Set before the file is touched, so a load that fails is not repeated by each ensureLoaded();
    // only reload() and setDirectory() read the file again.
    loaded_ = true;
    pending_ = false;  // what was not written is dropped with the rest of memory
    pendingReason_.clear();
    values_.clear();
    foreign_.clear();
    onDiskKnown_ = false;
    std::string dir = directoryLocked();
    std::string path = dir + "/" + kFileName;
    // Must run before a flush makes its own temporary file. flushLocked() calls ensureLoaded()
    // first and holds the lock throughout, so this never deletes a file it is still writing.
    removeLeftoverTemporaries(dir);

    // Reads the file into `loaded`; the reason when it is not a store this code wrote.
    std::map<std::string, Value> loaded;
    std::map<std::string, PlistValue> foreign;
    auto decode = [&loaded, &foreign](const std::vector<uint8_t>& bytes) -> std::string {
        std::string error;
        PlistValue root = Plist::parse(bytes, &error);
        if (root.isNone()) return error.empty() ? "unreadable" : error;
        if (!root.isDict()) return "not a dictionary";
        for (auto& [key, v] : root.entries()) {
            switch (v.type()) {
                case PlistValue::Type::Bool: loaded.emplace(key, v.asBool()); break;
                case PlistValue::Type::Integer: {
                    int64_t i = v.asInteger();
                    // 3000000000 does not fit an int, so it goes to foreign_ only: hasKey() finds
                    // it, the getters give their default, and a flush writes it back.
                    if (i < INT32_MIN || i > INT32_MAX) foreign.emplace(key, v);
                    else loaded.emplace(key, int(i));
                    break;
                }
                case PlistValue::Type::Real: {
                    const double d = v.asReal();
                    // A double of 0.1 is not exactly a float, so it lands in both maps: the
                    // getters read the float, and the flush writes foreign_ last, which restores
                    // the double. 0.5 is exact and lands in this map alone. NaN is unequal to
                    // itself and would look inexact, hence its own test.
                    loaded.emplace(key, float(d));
                    // Read as the nearest float, written back as the file had it.
                    if (double(float(d)) != d && !std::isnan(d)) foreign.emplace(key, v);
                    break;
                }
                default: foreign.emplace(key, v); break;
            }
        }
        return {};
    };

    std::string error;
    auto bytes = FileUtils::isRegularFile(path) ? FileUtils::readPath(path) : std::nullopt;
    if (bytes) {
        error = decode(*bytes);
    } else {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return;  // a first launch
        // Something is there that cannot be read (a directory, no permission); a flush would
        // replace it, so it is set aside like a corrupt file.
        error = "cannot be read";
    }
    if (error.empty()) {
        values_ = std::move(loaded);
        foreign_ = std::move(foreign);
        // The raw bytes are kept, so a file with the same values in another layout differs from
        // the next flush's XML and is rewritten.
        onDisk_.assign(bytes->begin(), bytes->end());
        onDiskKnown_ = true;
        return;
    }
    std::string aside = corruptPathFor(path);
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        log("stored settings %s unreadable (%s): moved to %s, starting empty", path.c_str(), error.c_str(), aside.c_str());
    else
        log("stored settings %s unreadable (%s) and cannot be moved aside (%s): starting empty", path.c_str(),
            error.c_str(), std::strerror(errno));
}

// Swaps the target only; no values are copied either way. Those loaded from the file stay in
// memory and are read again once the backend is set back to null.
void UserDefaults::setBackend(StoreBackend* backend) {
    std::lock_guard lock(mutex_);
    backend_ = backend;
}

std::optional<UserDefaults::Value> UserDefaults::lookupLocked(const std::string& key) {
    if (backend_) return backend_->get(key);
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void UserDefaults::storeLocked(const std::string& key, const Value& value) {
    if (backend_) return backend_->set(key, value);
    ensureLoaded();
    values_[key] = value;
    // Without this the old value would win, because flushLocked() writes foreign_ after values_
    // and a later entry replaces an earlier one under the same key.
    foreign_.erase(key);
}

bool UserDefaults::hasKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (backend_) return backend_->get(key).has_value();
    ensureLoaded();
    return values_.count(key) != 0 || foreign_.count(key) != 0;
}

namespace {

// One stored value read as the type the caller asks for; empty when it has no sound reading as
// that type (a NaN or infinite float, a float beyond int).
template <class T>
std::optional<T> readAs(const std::variant<bool, int, float>& stored) {
    if (auto* f = std::get_if<float>(&stored)) {
        if (!std::isfinite(*f)) return std::nullopt;
        if constexpr (std::is_same_v<T, int>) {
            // 2147483648.0f is 2 to the power 31, the first float past int; INT32_MAX itself has
            // no exact float. The lower bound is exact and allowed. The test has to come before
            // the cast, since casting a float outside int's range is undefined behaviour.
            if (*f >= 2147483648.0f || *f < -2147483648.0f) return std::nullopt;
        }
    }
    return std::visit(
        [](auto v) -> T {
            if constexpr (std::is_same_v<T, bool>) return v != 0;
            else return T(v);
        },
        stored);
}

}  // namespace

template <class T>
std::optional<T> UserDefaults::find(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto found = lookupLocked(key);
    if (!found) return std::nullopt;
    return readAs<T>(*found);
}

std::optional<bool> UserDefaults::findBool(const std::string& key) { return find<bool>(key); }
std::optional<int> UserDefaults::findInteger(const std::string& key) { return find<int>(key); }
std::optional<float> UserDefaults::findFloat(const std::string& key) { return find<float>(key); }

bool UserDefaults::getBoolForKey(const std::string& key, bool defaultValue) {
    return findBool(key).value_or(defaultValue);
}

int UserDefaults::getIntegerForKey(const std::string& key, int defaultValue) {
    return findInteger(key).value_or(defaultValue);
}

float UserDefaults::getFloatForKey(const std::string& key, float defaultValue) {
    return findFloat(key).value_or(defaultValue);
}

template <class T>
void UserDefaults::set(const std::string& key, T value) {
    {
        // The inner block releases the lock before flushPending(), which takes the same
        // non-recursive mutex and would otherwise deadlock. It also leaves the lock free while the
        // trace sinks run.
        std::lock_guard lock(mutex_);
        storeLocked(key, value);
    }
    Trace::instance().store(key, value);
    flushPending();  // a write that failed earlier is tried again with this one
}

void UserDefaults::setBoolForKey(const std::string& key, bool value) { set(key, value); }
void UserDefaults::setIntegerForKey(const std::string& key, int value) { set(key, value); }
void UserDefaults::setFloatForKey(const std::string& key, float value) { set(key, value); }

void UserDefaults::setBeforeRenameHookForTesting(std::function<bool(const std::string&)> hook) {
    std::lock_guard lock(mutex_);
    beforeRename_ = std::move(hook);
}

bool UserDefaults::flush() {
    Trace::instance().storeFlush();
    std::lock_guard lock(mutex_);
    if (backend_) return backend_->flush();
    return flushLocked();
}

// Does nothing after a set alone: pending_ is raised by a flush that did not finish, not by
// changed values.
bool UserDefaults::flushPending() {
    std::lock_guard lock(mutex_);
    return !pending_ || flushLocked();
}

bool UserDefaults::hasPendingWrite() {
    std::lock_guard lock(mutex_);
    return pending_;
}

// Encodes both maps, skips the write if the file already matches, and otherwise writes a temporary
// file, syncs it and renames it over the old one. In here pending_ is cleared by succeeded()
// alone, so every early return leaves the retry armed.
bool UserDefaults::flushLocked() {
    ensureLoaded();
    // From here on the values in memory are not on disk until a write succeeds.
    pending_ = true;

    plist_t dict = plist_new_dict();
    for (auto& [key, v] : values_) {
        plist_t node = nullptr;
        if (auto* b = std::get_if<bool>(&v)) node = plist_new_bool(*b);
        else if (auto* i = std::get_if<int>(&v)) node = plist_new_uint(uint64_t(int64_t(*i)));
        else node = plist_new_real(double(std::get<float>(v)));
        plist_dict_set_item(dict, key.c_str(), node);
    }
    for (auto& [key, v] : foreign_) plist_dict_set_item(dict, key.c_str(), toPlistNode(v));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(dict, &xml, &length);
    plist_free(dict);
    if (!xml) {
        log("stored settings: cannot encode");
        return false;
    }

    std::string dir = directoryLocked();
    std::string path = dir + "/" + kFileName;
    auto succeeded = [&] {
        if (!pendingReason_.empty()) log("stored settings: %s written after an earlier failure", path.c_str());
        pending_ = false;
        pendingReason_.clear();
        return true;
    };
    if (onDiskKnown_ && std::string_view(xml, length) == onDisk_) {
        struct stat st;
        // Equal text in memory does not prove that the file is still there. If it was deleted,
        // replaced by a directory or has another size, the write goes ahead.
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) == length) {
            plist_to_xml_free(xml);
            return succeeded();
        }
    }
    auto fail = [&](const char* what, const std::string& temp) {
        // Saved first, since unlink() and lstat() below may overwrite errno.
        const int error = errno;
        if (!temp.empty()) ::unlink(temp.c_str());
        plist_to_xml_free(xml);
        struct stat st;
        const bool fileThere = ::lstat(path.c_str(), &st) == 0;
        std::string reason = std::string("cannot ") + what + " " + path + " (" + std::strerror(error) + ")";
        if (reason != pendingReason_) {
            // Said once per cause: a retry failing the same way adds nothing.
            log("stored settings: %s; %s; the write is retried later", reason.c_str(),
                fileThere ? "the file keeps the values of its last successful write" : "no settings file written yet");
            pendingReason_ = reason;
        }
        return false;
    };
    if (!FileUtils::createDirectories(dir)) return fail("create the directory of", {});

    std::string temp = path + kTempSuffix + "XXXXXX";
    // mkstemp() replaces the six X in place, which is why it gets the writable data(). It creates
    // the file with mode 0600; the fchmod() opens it to 0644.
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail("create a temporary file for", {});
    ::fchmod(fd, 0644);
    bool ok = writeAll(fd, xml, length) && ::fsync(fd) == 0;
    int writeError = errno;
    // close() can report a write error too, but its errno is taken only if nothing failed before,
    // so the log names the first cause.
    if (::close(fd) != 0 && ok) {
        ok = false;
        writeError = errno;
    }
    if (!ok) {
        errno = writeError;
        return fail("write", temp);
    }
    std::string written(xml, length);
    plist_to_xml_free(xml);
    // fail() captures xml by reference and frees it; with null here, a failed rename does not free
    // the same buffer twice.
    xml = nullptr;

    if (beforeRename_ && !beforeRename_(temp)) return false;

    if (std::rename(temp.c_str(), path.c_str()) != 0) return fail("rename into", temp);
    onDisk_ = std::move(written);
    onDiskKnown_ = true;
    // The rename is durable only once the directory entry is on disk.
    syncDirectory(dir);
    return succeeded();
}

}  // namespace engine
