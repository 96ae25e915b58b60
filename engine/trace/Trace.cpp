/*
 * Turns what the program does into events, one JSON object per line, and reads such lines back.
 * Each named call on Trace passes its arguments as fields to emit(), which stamps them with the
 * time and frame last given to setClock(), builds the line once and hands event and line to every
 * sink under the lock. Sinks are not owned: they have to be removed before they are destroyed.
 * TraceRecorder keeps events in memory; TraceFileSink writes a file that gets its final name only
 * when close() succeeds.
 */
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
    // at() gives 0 past the end, and 0 is no continuation byte, so a sequence cut off at the end
    // of s returns 0 without reading beyond it.
    auto at = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    auto cont = [&](std::size_t k) { return (at(k) & 0xC0) == 0x80; };
    unsigned c = at(0);
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    // The narrower ranges for the second byte refuse what the lead byte alone cannot: after 0xE0,
    // anything below 0xA0 would be a longer form of a character that fits two bytes, and after
    // 0xF4, anything above 0x8F would pass U+10FFFF.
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
            else out += "\xEF\xBF\xBD";  // U+FFFD
            // A bad byte moves on by one only, so a good character right after it survives: E2 82
            // 41 gives two U+FFFD and then A.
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

// A template so that float keeps its own precision: 0.1f is written as 0.1, while widened to
// double first it would be 0.10000000149011612. JSON has no number for NaN or infinity, so both
// become null.
template <class T>
static void appendShortest(std::string& out, T v) {
    if (!std::isfinite(v)) { out += "null"; return; }
    if (v == 0) { out += '0'; return; }  // also -0: JSON readers need no sign on zero
    // Plain decimals read best (park points, volumes); exponents only for extreme magnitudes.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    // 1e30 needs 31 characters in fixed form, over the limit of 24, and is written as 1e+30
    // instead; 1e-7 stays 0.0000001.
    if (r.ec != std::errc() || r.ptr - buf > 24) r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void appendNumber(std::string& out, double v) { appendShortest(out, v); }
void appendNumber(std::string& out, float v) { appendShortest(out, v); }

void appendFixed(std::string& out, double v, int decimals) {
    if (!std::isfinite(v)) { out += "null"; return; }
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    // -0.0004 with three decimals comes out as "-0.000", which has no digit but 0 and so loses its
    // sign; "-0.001" keeps it.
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

// Reads all three number types, because a value can change type in the file: 2.0f is written as 2
// and comes back as int64_t. A bool or string gives the fallback, with no conversion.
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

// The three leading members come in a fixed order, then the fields in the order they were added,
// for instance {"t":1.500,"f":90,"ev":"sfx_stop","id":4}. Time is rounded to milliseconds, so
// 1.23456 reads back as 1.235.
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

// ---- reading lines back ----

namespace {

// Reads one flat object, moving pos_ forward through s_. Nested objects and arrays are refused, as
// '{' and '[' start no value that parseValue() knows. s_ is a view, so the text must outlive the
// reader.
class LineReader {
public:
    explicit LineReader(std::string_view s) : s_(s) {}
    std::string error;

    bool parseObject(std::vector<std::pair<std::string, TraceValue>>& out) {
        skipSpace();
        if (!eat('{')) return fail("expected '{'");
        skipSpace();
        if (eat('}')) return atEnd();
        for (;;) {
            skipSpace();
            std::string key;
            if (!parseString(key)) return false;
            skipSpace();
            if (!eat(':')) return fail("expected ':'");
            skipSpace();
            TraceValue v;
            if (!parseValue(v)) return false;
            out.emplace_back(std::move(key), std::move(v));
            skipSpace();
            if (eat(',')) continue;
            if (eat('}')) return atEnd();
            return fail("expected ',' or '}'");
        }
    }

private:
    bool atEnd() {
        skipSpace();
        return pos_ == s_.size() || fail("text after the object");
    }
    bool fail(const char* why) {
        // Keeps the first message, which comes from the innermost call; outer callers may then
        // fail() again without hiding it. pos_ counts from 0, the reported column from 1.
        if (error.empty()) error = std::string(why) + " at column " + std::to_string(pos_ + 1);
        return false;
    }
    void skipSpace() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n')) ++pos_;
    }
    bool eat(char c) {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool literal(std::string_view word) {
        if (s_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }
    // Splits the code point into groups of six bits from the low end: U+20AC becomes E2 82 AC.
    static void appendUtf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) out += char(cp);
        else if (cp < 0x800) { out += char(0xC0 | (cp >> 6)); out += char(0x80 | (cp & 0x3F)); }
        else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18)); out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F));
        }
    }
    bool hex4(uint32_t& v) {
        if (pos_ + 4 > s_.size()) return fail("short \\u escape");
        v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = s_[pos_++];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f') v |= uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= uint32_t(c - 'A' + 10);
            else return fail("bad \\u escape");
        }
        return true;
    }
    bool parseString(std::string& out) {
        if (!eat('"')) return fail("expected a string");
        while (pos_ < s_.size()) {
            char c = s_[pos_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size()) break;
            char e = s_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        uint32_t lo = 0;
                        if (!literal("\\u") || !hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return fail("lone surrogate");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return fail("lone surrogate");
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default: return fail("bad escape");
            }
        }
        return fail("unterminated string");
    }
    bool parseValue(TraceValue& v) {
        if (pos_ >= s_.size()) return fail("expected a value");
        char c = s_[pos_];
        if (c == '"') {
            std::string str;
            if (!parseString(str)) return false;
            v = std::move(str);
            return true;
        }
        if (literal("true")) { v = true; return true; }
        if (literal("false")) { v = false; return true; }
        if (literal("null")) { v = std::monostate{}; return true; }
        std::size_t start = pos_;
        while (pos_ < s_.size() && std::strchr("+-0123456789.eE", s_[pos_])) ++pos_;
        std::string_view text = s_.substr(start, pos_ - start);
        if (text.empty()) return fail("expected a value");
        const char* b = text.data();
        const char* e = b + text.size();
        // Without '.', 'e' or 'E' the number is first tried as int64_t. 9223372036854775808 is one
        // too large, so it falls through and becomes a double; "1-2" stops early in both tries and
        // is a bad number.
        if (text.find_first_of(".eE") == std::string_view::npos) {
            int64_t i;
            auto r = std::from_chars(b, e, i);
            if (r.ec == std::errc() && r.ptr == e) { v = i; return true; }
        }
        double d;
        auto r = std::from_chars(b, e, d);
        if (r.ec != std::errc() || r.ptr != e) return fail("bad number");
        v = d;
        return true;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<TraceEvent> TraceEvent::fromJson(std::string_view line, std::string* error) {
    LineReader reader(line);
    std::vector<std::pair<std::string, TraceValue>> fields;
    if (!reader.parseObject(fields)) {
        if (error) *error = reader.error;
        return std::nullopt;
    }
    TraceEvent e;
    bool haveT = false, haveF = false, haveEv = false;
    for (auto& [k, v] : fields) {
        if (k == "t" && !haveT) {
            if (auto* d = std::get_if<double>(&v)) e.t = *d;
            else if (auto* i = std::get_if<int64_t>(&v)) e.t = double(*i);
            else break;
            haveT = true;
        } else if (k == "f" && !haveF) {
            auto* i = std::get_if<int64_t>(&v);
            // A required member of the wrong type ends the loop, and the check below then refuses
            // the line; so "f":1.5 or "f":-1 gives the same message as no f at all. A repeated "f"
            // is kept as an ordinary field.
            if (!i || *i < 0) break;
            e.f = uint64_t(*i);
            haveF = true;
        } else if (k == "ev" && !haveEv) {
            auto* s = std::get_if<std::string>(&v);
            if (!s) break;
            e.ev = std::move(*s);
            haveEv = true;
        } else {
            e.fields.emplace_back(std::move(k), std::move(v));
        }
    }
    if (!haveT || !haveF || !haveEv) {
        if (error) *error = "not a trace event (needs a number t, a frame f and a string ev)";
        return std::nullopt;
    }
    return e;
}

// All or nothing: one bad line discards the events read before it, and the error names the file
// and the line number, counted from 1. An empty file gives an empty list.
std::optional<std::vector<TraceEvent>> readTraceFile(const std::string& path, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::vector<TraceEvent> events;
    std::string line;
    std::size_t number = 0;
    bool ok = true;
    // A blank line between events counts as bad, since it is parsed too; a line ending in \r\n is
    // accepted because the reader skips the \r as space.
    auto take = [&]() {
        ++number;
        std::string why;
        auto e = TraceEvent::fromJson(line, &why);
        if (!e) {
            if (error) *error = path + ":" + std::to_string(number) + ": " + why;
            ok = false;
        } else {
            events.push_back(std::move(*e));
        }
        line.clear();
    };
    int c;
    while (ok && (c = std::fgetc(f)) != EOF) {
        if (c == '\n') take();
        else line += char(c);
    }
    if (ok && !line.empty()) take();  // a last line without its newline
    std::fclose(f);
    if (!ok) return std::nullopt;
    return events;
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
// removeSink() waits for the lock that emit() holds while writing, so no write from there is still
// running when the object goes away.
ScopedTraceRecorder::~ScopedTraceRecorder() { Trace::instance().removeSink(this); }

// Writes to "<path>.partial" until close(), so an older file at path stays untouched until the
// rename.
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
    // After one failed write nothing more is added, so the partial file has no gap in the middle,
    // and close() reports the failure.
    if (!file_ || failed_) return;
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fputc('\n', file_) == EOF)
        failed_ = true;
}

// Has to be called for the trace to get its final name; the destructor does not rename. The order
// matters: flush to the kernel, sync to disk, close, then rename, so the final name never stands
// for data not yet written out.
bool TraceFileSink::close(std::string* error) {
    if (!file_) {
        if (error) *error = "trace already closed";
        return false;
    }
    bool ok = !failed_;
    if (std::fflush(file_) != 0) ok = false;
    if (ok && ::fsync(fileno(file_)) != 0) ok = false;
    // fclose() runs whatever went before, and file_ becomes null, so the destructor does not close
    // it again and a second close() returns false.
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
    // Adding a sink twice keeps one entry, so it gets each event once and one removeSink() takes
    // it out.
    if (std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) sinks_.push_back(sink);
    active_ = !sinks_.empty();
}

void Trace::removeSink(TraceSink* sink) {
    std::lock_guard lock(mutex_);
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
    active_ = !sinks_.empty();
}

void Trace::emit(std::string_view ev, std::vector<std::pair<std::string, TraceValue>> fields) {
    // Tested before the lock to keep an untraced call cheap. If the last sink leaves in between,
    // the loop below has nothing to do.
    if (!enabled()) return;
    // The lock stays held while sinks write, so events keep one order in every sink. UserDefaults
    // can log, and so come here, while holding its own lock; a sink that called UserDefaults from
    // write() would take the two in the opposite order and could deadlock.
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

// Copies the view into an owned string, because a recorder keeps the event after the caller's text
// may be gone.
static TraceValue text(std::string_view s) { return TraceValue(std::string(s)); }

void Trace::scene(std::string_view name) {
    // enabled() is asked here as well as in emit() to save building the fields, strings included,
    // when nothing listens. Calls without fields leave the test to emit().
    if (enabled()) emit("scene", Fields{{"name", text(name)}});
}
void Trace::sfx(std::string_view file, unsigned id, bool loop, std::string_view lang) {
    if (enabled())
        emit("sfx", Fields{{"file", text(file)}, {"id", int64_t(id)}, {"loop", loop}, {"lang", text(lang)}});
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
void Trace::music(std::string_view file, bool loop, std::string_view lang) {
    if (enabled()) emit("music", Fields{{"file", text(file)}, {"loop", loop}, {"lang", text(lang)}});
}
void Trace::musicStop() { emit("music_stop"); }
void Trace::musicPause() { emit("music_pause"); }
void Trace::musicResume() { emit("music_resume"); }
// A missing arg is written as null, which isNull() can tell from an empty string.
void Trace::host(std::string_view method, std::optional<std::string> arg) {
    if (!enabled()) return;
    emit("host", Fields{{"method", text(method)},
                        {"arg", arg ? TraceValue(std::move(*arg)) : TraceValue(std::monostate{})}});
}
// The type field is needed because the value alone does not show it: 2.0f is written as 2, just
// like the int 2.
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
// A newline inside the text becomes \n in the JSON, so the event still takes one line of the file.
void Trace::logLine(std::string_view line) {
    if (enabled()) emit("log", Fields{{"text", text(line)}});
}

}  // namespace engine
