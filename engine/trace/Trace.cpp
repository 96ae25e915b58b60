#include "engine/trace/Trace.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace engine {

// ---- JSON text ----

namespace json {

// Length of the well-formed UTF-8 sequence starting at s[i], or 0 when it is not one.
static std::size_t utf8Length(std::string_view s, std::size_t i) {
    auto at = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    auto cont = [&](std::size_t k) { return (at(k) & 0xC0) == 0x80; };
    unsigned c = at(0);
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c == 0xE0) return at(1) >= 0xA0 && at(1) <= 0xBF && cont(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    if (c == 0xED) return at(1) >= 0x80 && at(1) <= 0x9F && cont(2) ? 3 : 0;  // no surrogates
    if (c == 0xF0) return at(1) >= 0x90 && at(1) <= 0xBF && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (c == 0xF4) return at(1) >= 0x80 && at(1) <= 0x8F && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

void appendString(std::string& out, std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            // Valid UTF-8 is copied as it is; a stray byte would make the whole line unreadable
            // to a JSON reader, so it becomes U+FFFD.
            std::size_t n = utf8Length(s, i);
            if (n) out.append(s.data() + i, n);
            else out += "\\ufffd";
            i += n ? n : 1;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += char(c);
                }
        }
        ++i;
    }
    out += '"';
}

template <class T>
static void appendShortest(std::string& out, T v) {
    if (!std::isfinite(v)) { out += "null"; return; }
    if (v == 0) { out += '0'; return; }  // also -0: JSON readers need no sign on zero
    // Plain decimals read best (park points, volumes); exponents only for extreme magnitudes.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr - buf > 24) r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void appendNumber(std::string& out, double v) { appendShortest(out, v); }
void appendNumber(std::string& out, float v) { appendShortest(out, v); }

void appendFixed(std::string& out, double v, int decimals) {
    if (!std::isfinite(v)) { out += "null"; return; }
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    std::string_view text(buf, std::size_t(r.ptr - buf));
    // "-0.000" reads as zero anyway; write it without the sign.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string_view::npos) text.remove_prefix(1);
    out += text;
}

}  // namespace json

// ---- events ----

const TraceValue* TraceEvent::field(std::string_view name) const {
    for (auto& [k, v] : fields)
        if (k == name) return &v;
    return nullptr;
}

std::string TraceEvent::str(std::string_view name, std::string fallback) const {
    const TraceValue* v = field(name);
    if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
    return fallback;
}

double TraceEvent::num(std::string_view name, double fallback) const {
    const TraceValue* v = field(name);
    if (!v) return fallback;
    if (auto* i = std::get_if<int64_t>(v)) return double(*i);
    if (auto* fl = std::get_if<float>(v)) return *fl;
    if (auto* d = std::get_if<double>(v)) return *d;
    return fallback;
}

bool TraceEvent::flag(std::string_view name, bool fallback) const {
    const TraceValue* v = field(name);
    if (v && std::holds_alternative<bool>(*v)) return std::get<bool>(*v);
    return fallback;
}

bool TraceEvent::isNull(std::string_view name) const {
    const TraceValue* v = field(name);
    return v && std::holds_alternative<std::monostate>(*v);
}

std::string TraceEvent::toJson() const {
    std::string out;
    out.reserve(64);
    out += "{\"t\":";
    json::appendFixed(out, t, 3);
    out += ",\"f\":";
    out += std::to_string(f);
    out += ",\"ev\":";
    json::appendString(out, ev);
    for (auto& [k, v] : fields) {
        out += ',';
        json::appendString(out, k);
        out += ':';
        std::visit(
            [&out](auto&& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::monostate>) out += "null";
                else if constexpr (std::is_same_v<T, bool>) out += x ? "true" : "false";
                else if constexpr (std::is_same_v<T, int64_t>) out += std::to_string(x);
                else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) json::appendNumber(out, x);
                else json::appendString(out, x);
            },
            v);
    }
    out += '}';
    return out;
}

// ---- sinks ----

void TraceRecorder::write(const TraceEvent& event, const std::string& line) {
    events_.push_back(event);
    lines_.push_back(line);
}

std::vector<TraceEvent> TraceRecorder::ofType(std::string_view ev) const {
    std::vector<TraceEvent> out;
    for (auto& e : events_)
        if (e.ev == ev) out.push_back(e);
    return out;
}

std::size_t TraceRecorder::count(std::string_view ev) const {
    return std::size_t(std::count_if(events_.begin(), events_.end(), [&](auto& e) { return e.ev == ev; }));
}

void TraceRecorder::clear() {
    events_.clear();
    lines_.clear();
}

ScopedTraceRecorder::ScopedTraceRecorder() { Trace::instance().addSink(this); }
ScopedTraceRecorder::~ScopedTraceRecorder() { Trace::instance().removeSink(this); }

std::unique_ptr<TraceFileSink> TraceFileSink::open(const std::string& path, std::string* error) {
    std::string partial = path + ".partial";
    std::FILE* f = std::fopen(partial.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot write " + partial + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<TraceFileSink>(new TraceFileSink(path, std::move(partial), f));
}

TraceFileSink::TraceFileSink(std::string path, std::string partial, std::FILE* file)
    : path_(std::move(path)), partial_(std::move(partial)), file_(file) {}

TraceFileSink::~TraceFileSink() {
    // Not closed cleanly: keep only the partial file.
    if (file_) std::fclose(file_);
}

void TraceFileSink::write(const TraceEvent&, const std::string& line) {
    if (!file_ || failed_) return;
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fputc('\n', file_) == EOF)
        failed_ = true;
}

bool TraceFileSink::close(std::string* error) {
    if (!file_) {
        if (error) *error = "trace already closed";
        return false;
    }
    bool ok = !failed_;
    if (std::fflush(file_) != 0) ok = false;
    if (ok && ::fsync(fileno(file_)) != 0) ok = false;
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    if (!ok) {
        if (error) *error = "cannot write " + partial_ + ": " + std::strerror(errno);
        return false;
    }
    if (std::rename(partial_.c_str(), path_.c_str()) != 0) {
        if (error) *error = "cannot rename " + partial_ + " to " + path_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// ---- the trace ----

Trace& Trace::instance() {
    static Trace trace;
    return trace;
}

void Trace::setClock(double seconds, uint64_t frame) {
    std::lock_guard lock(mutex_);
    seconds_ = seconds;
    frame_ = frame;
}

void Trace::addSink(TraceSink* sink) {
    std::lock_guard lock(mutex_);
    if (std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) sinks_.push_back(sink);
    active_ = !sinks_.empty();
}

void Trace::removeSink(TraceSink* sink) {
    std::lock_guard lock(mutex_);
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
    active_ = !sinks_.empty();
}

void Trace::emit(std::string_view ev, std::vector<std::pair<std::string, TraceValue>> fields) {
    if (!enabled()) return;
    std::lock_guard lock(mutex_);
    TraceEvent e;
    e.t = seconds_;
    e.f = frame_;
    e.ev = std::string(ev);
    e.fields = std::move(fields);
    std::string line = e.toJson();
    for (TraceSink* s : sinks_) s->write(e, line);
}

using Fields = std::vector<std::pair<std::string, TraceValue>>;

static TraceValue text(std::string_view s) { return TraceValue(std::string(s)); }

void Trace::scene(std::string_view name) {
    if (enabled()) emit("scene", Fields{{"name", text(name)}});
}
void Trace::sfx(std::string_view file, unsigned id, bool loop) {
    if (enabled()) emit("sfx", Fields{{"file", text(file)}, {"id", int64_t(id)}, {"loop", loop}});
}
void Trace::sfxStop(unsigned id) {
    if (enabled()) emit("sfx_stop", Fields{{"id", int64_t(id)}});
}
void Trace::sfxStopAll() { emit("sfx_stop_all"); }
void Trace::sfxPauseAll() { emit("sfx_pause_all"); }
void Trace::sfxResumeAll() { emit("sfx_resume_all"); }
void Trace::sfxVolume(float v) {
    if (enabled()) emit("sfx_volume", Fields{{"v", v}});
}
void Trace::musicVolume(float v) {
    if (enabled()) emit("music_volume", Fields{{"v", v}});
}
void Trace::music(std::string_view file, bool loop) {
    if (enabled()) emit("music", Fields{{"file", text(file)}, {"loop", loop}});
}
void Trace::musicStop() { emit("music_stop"); }
void Trace::musicPause() { emit("music_pause"); }
void Trace::musicResume() { emit("music_resume"); }
void Trace::host(std::string_view method, std::optional<std::string> arg) {
    if (!enabled()) return;
    emit("host", Fields{{"method", text(method)},
                        {"arg", arg ? TraceValue(std::move(*arg)) : TraceValue(std::monostate{})}});
}
void Trace::store(std::string_view key, bool value) {
    if (enabled()) emit("store", Fields{{"key", text(key)}, {"type", text("bool")}, {"value", value}});
}
void Trace::store(std::string_view key, int value) {
    if (enabled()) emit("store", Fields{{"key", text(key)}, {"type", text("int")}, {"value", int64_t(value)}});
}
void Trace::store(std::string_view key, float value) {
    if (enabled()) emit("store", Fields{{"key", text(key)}, {"type", text("float")}, {"value", value}});
}
void Trace::storeFlush() { emit("store_flush"); }
void Trace::particle(std::string_view file, float x, float y) {
    if (enabled()) emit("particle", Fields{{"file", text(file)}, {"x", x}, {"y", y}});
}
void Trace::message(std::string_view title, std::string_view body) {
    if (enabled()) emit("message", Fields{{"title", text(title)}, {"text", text(body)}});
}
void Trace::logLine(std::string_view line) {
    if (enabled()) emit("log", Fields{{"text", text(line)}});
}

}  // namespace engine
