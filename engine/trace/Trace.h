#pragma once
// The one observable record of what the game did: scene changes, audio calls, stored-key writes,
// host calls, particle starts, message boxes and debug log lines. Each event carries the game
// clock (seconds and frame) the director last set. With no sink attached an event costs one
// branch; sinks receive both the parsed event and its JSON line (one object, no newline).
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// null, bool, integer, single-precision value (printed shortest for a float), double, string.
using TraceValue = std::variant<std::monostate, bool, int64_t, float, double, std::string>;

struct TraceEvent {
    double t = 0;
    uint64_t f = 0;
    std::string ev;
    std::vector<std::pair<std::string, TraceValue>> fields;

    // Null when the event has no such field.
    const TraceValue* field(std::string_view name) const;
    bool has(std::string_view name) const { return field(name) != nullptr; }
    // Typed reads; the fallback when the field is missing or of another kind.
    std::string str(std::string_view name, std::string fallback = {}) const;
    double num(std::string_view name, double fallback = 0) const;  // integers and reals
    bool flag(std::string_view name, bool fallback = false) const;
    bool isNull(std::string_view name) const;

    // The JSON object, exactly as the trace file holds it (no trailing newline).
    std::string toJson() const;
    // Reads one trace line back (a flat JSON object with "t", "f" and "ev"); nothing, with
    // `error` set, when the line is not one. Integers come back as integers, other numbers as
    // doubles.
    static std::optional<TraceEvent> fromJson(std::string_view line, std::string* error = nullptr);
};

// Every line of a trace file; nothing (with `error` naming the line) when one cannot be read.
std::optional<std::vector<TraceEvent>> readTraceFile(const std::string& path, std::string* error = nullptr);

// JSON text helpers, shared with anything else that writes JSON (scene dumps).
namespace json {
// Appends `s` as a quoted JSON string: quotes, backslashes and control characters escaped,
// everything else (UTF-8 included) passed through unchanged.
void appendString(std::string& out, std::string_view s);
// Shortest text that reads back to the same value; null for NaN and infinities.
void appendNumber(std::string& out, double v);
void appendNumber(std::string& out, float v);
// Fixed notation with `decimals` places; null for NaN and infinities.
void appendFixed(std::string& out, double v, int decimals);
}  // namespace json

// Sinks are called under the trace's lock, in event order; a sink must not emit events itself.
class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void write(const TraceEvent& event, const std::string& line) = 0;
};

// Keeps every event in memory, for tests.
class TraceRecorder : public TraceSink {
public:
    void write(const TraceEvent& event, const std::string& line) override;
    const std::vector<TraceEvent>& events() const { return events_; }
    const std::vector<std::string>& lines() const { return lines_; }
    // Events of one kind, in order.
    std::vector<TraceEvent> ofType(std::string_view ev) const;
    std::size_t count(std::string_view ev) const;
    void clear();

private:
    std::vector<TraceEvent> events_;
    std::vector<std::string> lines_;
};

// A recorder attached to the trace for its lifetime.
class ScopedTraceRecorder : public TraceRecorder {
public:
    ScopedTraceRecorder();
    ~ScopedTraceRecorder() override;
    ScopedTraceRecorder(const ScopedTraceRecorder&) = delete;
    ScopedTraceRecorder& operator=(const ScopedTraceRecorder&) = delete;
};

// Writes JSON lines to "<path>.partial" and renames it to <path> only on a clean close(), so an
// interrupted run never leaves a file that looks complete.
class TraceFileSink : public TraceSink {
public:
    // Null when the file cannot be created; `error` then says why.
    static std::unique_ptr<TraceFileSink> open(const std::string& path, std::string* error = nullptr);
    ~TraceFileSink() override;
    void write(const TraceEvent& event, const std::string& line) override;
    // Flushes, closes and renames into place. False (with `error`) when any write failed; the
    // partial file is then left as it is.
    bool close(std::string* error = nullptr);
    const std::string& path() const { return path_; }
    const std::string& partialPath() const { return partial_; }

private:
    TraceFileSink(std::string path, std::string partial, std::FILE* file);
    std::string path_, partial_;
    std::FILE* file_;
    bool failed_ = false;
};

class Trace {
public:
    static Trace& instance();

    // Set by the director at the start of every tick.
    void setClock(double seconds, uint64_t frame);
    double seconds() const { return seconds_; }
    uint64_t frame() const { return frame_; }

    // Sinks are not owned; remove a sink before destroying it.
    void addSink(TraceSink* sink);
    void removeSink(TraceSink* sink);
    bool enabled() const { return active_.load(std::memory_order_relaxed); }

    void scene(std::string_view name);
    // `lang`: the language of the file actually played ("en" for the file named itself).
    void sfx(std::string_view file, unsigned id, bool loop, std::string_view lang);
    void sfxStop(unsigned id);
    void sfxStopAll();
    void sfxPauseAll();
    void sfxResumeAll();
    void sfxVolume(float v);
    void musicVolume(float v);
    void music(std::string_view file, bool loop, std::string_view lang);
    void musicStop();
    void musicPause();
    void musicResume();
    void host(std::string_view method, std::optional<std::string> arg = std::nullopt);
    void store(std::string_view key, bool value);
    void store(std::string_view key, int value);
    void store(std::string_view key, float value);
    void store(std::string_view key, double value) { store(key, float(value)); }
    void storeFlush();
    void particle(std::string_view file, float x, float y);
    void message(std::string_view title, std::string_view text);
    void logLine(std::string_view text);

    // Any other event: `fields` in the order they are to be written.
    void emit(std::string_view ev, std::vector<std::pair<std::string, TraceValue>> fields = {});

private:
    Trace() = default;
    std::mutex mutex_;
    std::vector<TraceSink*> sinks_;
    std::atomic<bool> active_{false};
    double seconds_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace engine
