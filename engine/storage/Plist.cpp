/*
 * Reads XML and binary property lists through libplist and copies them into PlistValue trees.
 * Plist::readFile gets the bytes from FileUtils and passes them to Plist::parse, which screens
 * them with xmlNestingDepth or BinaryShape before libplist sees them, has convert copy the nodes,
 * then frees libplist's tree. A None value reports failure at each stage, with the reason in the
 * error string. On the finished tree, lookups give None or an empty container for what is absent,
 * and the scalar readers convert between types or return the caller's fallback.
 */
#include "engine/storage/Plist.h"

#include <plist/plist.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>
#include <mutex>
#include <set>

#include "engine/storage/FileUtils.h"
#include "engine/trace/Log.h"

namespace engine {

namespace {

// Lookups return references, so what they give for a missing key or a wrong type must outlive the
// call. As kNone is itself a PlistValue, a chain such as root["a"]["b"] works when "a" is absent.
const PlistValue kNone;
const std::map<std::string, PlistValue> kNoEntries;
const std::vector<PlistValue> kNoItems;
const std::vector<uint8_t> kNoData;

std::string_view trimmed(std::string_view s) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    // std::from_chars rejects a leading plus sign, so "+5" is cut to "5" first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    return s;
}

// The whole (trimmed) string as a number, in the C locale whatever the process locale is.
bool parseReal(std::string_view s, double& out) {
    s = trimmed(s);
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The pointer test refuses trailing text: "12px" parses as 12 but stops at the "p", so it is
    // no number.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parseInteger(std::string_view s, int64_t& out) {
    s = trimmed(s);
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Reals to integers truncate toward zero; out of range or NaN gives nothing.
bool realToInteger(double v, int64_t& out) {
    // The bounds are 2^63 and -2^63, both exact as doubles. INT64_MAX is not and would round up to
    // 2^63, so the upper test refuses equality while -2^63 itself still fits.
    if (!std::isfinite(v) || v >= 9223372036854775808.0 || v < -9223372036854775808.0) return false;
    out = int64_t(v);
    return true;
}

// Nesting deeper than this is not a real file; such input is refused before libplist (whose
// parser and free recurse once per level) or this converter can exhaust the stack.
constexpr int kMaxDepth = 256;

// The deepest <array>/<dict> nesting of an XML property list, counted on the raw text. It may
// count too deep, never too shallow: comments and CDATA sections are skipped (tags written in
// them do not nest), and a stray closing tag does not lower the count below zero.
int xmlNestingDepth(const char* p, std::size_t n) {
    const std::string_view text(p, n);
    int depth = 0, deepest = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (p[i] != '<') continue;
        if (text.compare(i, 4, "<!--") == 0 || text.compare(i, 9, "<![CDATA[") == 0) {
            const bool comment = p[i + 2] == '-';
            const std::size_t end = text.find(comment ? "-->" : "]]>", i + (comment ? 4 : 9));
            // An unclosed comment or CDATA section runs to the end of the text, so no later tag
            // counts.
            if (end == std::string_view::npos) break;
            i = end + 2;
            continue;
        }
        bool closing = p[i + 1] == '/';
        std::size_t name = i + 1 + (closing ? 1 : 0);
        std::size_t len = 0;
        if (n - name >= 5 && std::memcmp(p + name, "array", 5) == 0) len = 5;
        else if (n - name >= 4 && std::memcmp(p + name, "dict", 4) == 0) len = 4;
        if (!len) continue;
        std::size_t end = name + len;
        while (end < n && p[end] != '>') ++end;
        // A self-closing tag leaves the depth alone: an array holding only a self-closing dict
        // takes depth to 1 and back to 0, and the deepest is 1.
        if (closing) depth = std::max(0, depth - 1);
        else if (!(end > 0 && end < n && p[end - 1] == '/')) deepest = std::max(deepest, ++depth);
        i = end;
    }
    return deepest;
}

// libplist's binary reader builds a fresh node for every reference, recursing once per level,
// and asserts (aborting the process) on a dictionary key holding a NUL. So the object graph is
// walked here first: every container's references must be in range, the nesting no deeper than
// kMaxDepth and free of cycles, the tree it expands to (shared objects counted each time they
// are referenced) at most kMaxBinaryNodes, and every key a string without NUL.
constexpr uint64_t kMaxBinaryNodes = 1u << 20;

// The bytes are laid out as an 8-byte header, the objects, the offset table and a 32-byte trailer.
// Objects refer to each other by number, and the table turns a number into a position. check fills
// the sizes and vectors the other methods read, so it has to come first. The bytes are borrowed
// and must outlive the instance.
class BinaryShape {
public:
    BinaryShape(const uint8_t* p, std::size_t n) : p_(p), n_(n) {}

    // Null when libplist may be given the bytes; otherwise why not.
    const char* check() {
        if (n_ < 8 + 1 + 32) return "truncated binary property list";
        const uint8_t* t = p_ + n_ - 32;
        offsetSize_ = t[6];
        refSize_ = t[7];
        objects_ = be(t + 8, 8);
        const uint64_t top = be(t + 16, 8);
        tableOffset_ = be(t + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return "bad binary property list trailer";
        // Order matters: objects_ is held to n_ before the multiplication and tableOffset_ to n_ -
        // 32 before the subtraction, so neither wraps around. The first limit also bounds the two
        // vectors below by the file size. The 9 leaves one object byte after the header.
        if (objects_ == 0 || objects_ > n_ || top >= objects_ || tableOffset_ < 9 || tableOffset_ > n_ - 32 ||
            objects_ * offsetSize_ > n_ - 32 - tableOffset_)
            return "bad binary property list trailer";
        state_.assign(objects_, 0);
        nodes_.assign(objects_, 0);
        return visit(top, 0);
    }

private:
    // Reads a big-endian number: bytes 01 2C with width 2 give 300. Callers keep width within 8,
    // as more would push the high bytes out of v.
    static uint64_t be(const uint8_t* q, std::size_t width) {
        uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i) v = (v << 8) | q[i];
        return v;
    }
    // Where object `index` starts, 0 when outside the object area.
    uint64_t offsetOf(uint64_t index) const {
        // The index must be below objects_: check tests the top object and visit each reference. 0
        // can mark a bad offset because the header occupies bytes 0 to 7.
        const uint64_t at = be(p_ + tableOffset_ + index * offsetSize_, offsetSize_);
        return at >= 8 && at < tableOffset_ ? at : 0;
    }
    // The element count of the object at `at` and where its contents start.
    bool lengthOf(uint64_t at, uint64_t& count, uint64_t& start) const {
        // The low four bits hold counts up to 14; 15 means an integer object with the count
        // follows. For bytes 5F 10 14 the width is 1, the count 20, and the contents start at at +
        // 3.
        count = p_[at] & 0x0F;
        start = at + 1;
        if (count != 0x0F) return true;
        if (start >= tableOffset_ || (p_[start] & 0xF0) != 0x10) return false;
        const std::size_t width = std::size_t(1) << (p_[start] & 0x0F);
        if (width > 8 || start + 1 + width > tableOffset_) return false;
        count = be(p_ + start + 1, width);
        start += 1 + width;
        // A count no greater than the file size keeps the doubling in checkKey and visit from
        // overflowing.
        return count <= n_;
    }
    // Keys are checked apart from visit and leave state_ alone, so an object used as a key can
    // still be walked as a value.
    const char* checkKey(uint64_t index) const {
        const uint64_t at = offsetOf(index);
        if (!at) return "bad binary property list object offset";
        const int type = p_[at] >> 4;
        uint64_t count, start;
        if ((type != 0x5 && type != 0x6) || !lengthOf(at, count, start)) return "dictionary key is not a string";
        const uint64_t bytes = type == 0x6 ? count * 2 : count;
        if (bytes > tableOffset_ - start) return "truncated binary property list";
        // A UTF-16 character is NUL only when both bytes are 0: "A" is 00 41, and its zero high
        // byte must not count.
        for (uint64_t i = 0; i < bytes; i += type == 0x6 ? 2 : 1)
            if (p_[start + i] == 0 && (type == 0x5 || p_[start + i + 1] == 0)) return "dictionary key holds a NUL";
        return nullptr;
    }
    // Walks depth first and records each object's expanded size. Only containers are followed; for
    // other objects just the start offset is checked, and they count as one node.
    const char* visit(uint64_t index, int depth) {
        if (depth > kMaxDepth) return "nested too deeply";
        // An object still being walked is its own ancestor here, so following it would never end.
        if (state_[index] == 1) return "binary property list refers to itself";
        // Already measured: the caller adds nodes_ for it again, so a shared object costs its full
        // size at each reference without a second walk.
        if (state_[index] == 2) return nullptr;
        const uint64_t at = offsetOf(index);
        if (!at) return "bad binary property list object offset";
        const int type = p_[at] >> 4;
        uint64_t total = 1;
        if (type == 0xA || type == 0xC || type == 0xD) {
            uint64_t count, start;
            if (!lengthOf(at, count, start)) return "bad binary property list length";
            // A dictionary lists its key references first, then its values. With count 2,
            // references 0 and 1 are keys, 2 and 3 values.
            const uint64_t refs = count * (type == 0xD ? 2 : 1);
            // Dividing the space left, instead of multiplying refs, avoids overflow and keeps the
            // reads in the loop before the offset table.
            if (refs > (tableOffset_ - start) / refSize_) return "truncated binary property list";
            state_[index] = 1;
            for (uint64_t i = 0; i < refs; ++i) {
                const uint64_t child = be(p_ + start + i * refSize_, refSize_);
                if (child >= objects_) return "bad binary property list reference";
                const bool key = type == 0xD && i < count;
                if (const char* why = key ? checkKey(child) : visit(child, depth + 1)) return why;
                total += key ? 1 : nodes_[child];
                // Sharing can double the size per level. If each array names the next one twice
                // above a single scalar, sizes run 1, 3, 7, 15; the twentieth array would reach
                // 2097151 and is refused, though the file has only 21 objects.
                if (total > kMaxBinaryNodes) return "binary property list expands too far";
            }
        }
        state_[index] = 2;
        nodes_[index] = total;
        return nullptr;
    }

    const uint8_t* p_;
    std::size_t n_;
    unsigned offsetSize_ = 0, refSize_ = 0;
    uint64_t objects_ = 0, tableOffset_ = 0;
    std::vector<uint8_t> state_;   // 0 not seen, 1 being walked, 2 done
    std::vector<uint64_t> nodes_;  // expanded size of each walked object
};

// Copies a node and everything below it, keeping no pointer into libplist's tree, so parse can
// free that tree. tooDeep is shared by the whole recursion: once set, later calls return None at
// once and parse drops the partial result.
PlistValue convert(plist_t node, int depth, bool& tooDeep) {
    if (depth > kMaxDepth) tooDeep = true;
    if (!node || tooDeep) return {};
    switch (plist_get_node_type(node)) {
        case PLIST_DICT: {
            std::map<std::string, PlistValue> entries;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            if (!it) return PlistValue::makeDict({});
            for (;;) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, it, &key, &value);
                if (!value) {
                    free(key);
                    break;
                }
                // libplist allocates the key string, so it is freed here and at the end of the
                // iteration; value still belongs to the tree. If a key repeats, the last value
                // wins.
                if (key) entries.insert_or_assign(std::string(key), convert(value, depth + 1, tooDeep));
                free(key);
            }
            free(it);
            return PlistValue::makeDict(std::move(entries));
        }
        case PLIST_ARRAY: {
            std::vector<PlistValue> items;
            uint32_t n = plist_array_get_size(node);
            items.reserve(n);
            for (uint32_t i = 0; i < n; ++i) items.push_back(convert(plist_array_get_item(node, i), depth + 1, tooDeep));
            return PlistValue::makeArray(std::move(items));
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            uint64_t len = 0;
            const char* p = plist_get_string_ptr(node, &len);
            return PlistValue::makeString(p ? std::string(p, len) : std::string());
        }
        case PLIST_UINT: {
            // libplist keeps every integer as 64 bits; negative values come back two's complement.
            uint64_t v = 0;
            plist_get_uint_val(node, &v);
            return PlistValue::makeInteger(int64_t(v));
        }
        case PLIST_UID: {
            uint64_t v = 0;
            plist_get_uid_val(node, &v);
            return PlistValue::makeInteger(int64_t(v));
        }
        case PLIST_REAL: {
            double v = 0;
            plist_get_real_val(node, &v);
            return PlistValue::makeReal(v);
        }
        case PLIST_BOOLEAN: {
            uint8_t v = 0;
            plist_get_bool_val(node, &v);
            return PlistValue::makeBool(v != 0);
        }
        case PLIST_DATA: {
            uint64_t len = 0;
            const char* p = plist_get_data_ptr(node, &len);
            const auto* b = reinterpret_cast<const uint8_t*>(p);
            return PlistValue::makeData(p ? std::vector<uint8_t>(b, b + len) : std::vector<uint8_t>());
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            return PlistValue::makeDate(double(sec) + double(usec) / 1e6);
        }
        default:
            // A node type not handled above becomes None; at the root, that makes parse report
            // unsupported contents.
            return {};
    }
}

}  // namespace

// ---- construction ----

PlistValue PlistValue::makeString(std::string s) {
    PlistValue v;
    v.type_ = Type::String;
    v.string_ = std::move(s);
    return v;
}
PlistValue PlistValue::makeInteger(int64_t i) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.integer_ = i;
    v.real_ = double(i);
    return v;
}
PlistValue PlistValue::makeReal(double d) {
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = d;
    return v;
}
PlistValue PlistValue::makeBool(bool b) {
    PlistValue v;
    v.type_ = Type::Bool;
    v.bool_ = b;
    return v;
}
PlistValue PlistValue::makeData(std::vector<uint8_t> bytes) {
    PlistValue v;
    v.type_ = Type::Data;
    v.data_ = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    return v;
}
PlistValue PlistValue::makeArray(std::vector<PlistValue> items) {
    PlistValue v;
    v.type_ = Type::Array;
    v.array_ = std::make_shared<const std::vector<PlistValue>>(std::move(items));
    return v;
}
PlistValue PlistValue::makeDict(std::map<std::string, PlistValue> entries) {
    PlistValue v;
    v.type_ = Type::Dict;
    v.dict_ = std::make_shared<const std::map<std::string, PlistValue>>(std::move(entries));
    return v;
}

PlistValue PlistValue::makeDate(double secondsSince2001) {
    PlistValue v;
    v.type_ = Type::Date;
    v.real_ = secondsSince2001;
    return v;
}

// ---- lookups ----

const PlistValue& PlistValue::operator[](const std::string& key) const {
    // makeDict sets dict_ together with the type, so the type test guards the pointer. The
    // returned reference points into the dictionary and lasts only while something holds it.
    if (type_ != Type::Dict) return kNone;
    auto it = dict_->find(key);
    return it == dict_->end() ? kNone : it->second;
}

// True also for a key whose stored value is None, which operator[] cannot tell from a missing key.
bool PlistValue::has(const std::string& key) const { return type_ == Type::Dict && dict_->count(key) != 0; }

const PlistValue& PlistValue::at(std::size_t index) const {
    if (type_ != Type::Array || index >= array_->size()) return kNone;
    return (*array_)[index];
}

std::size_t PlistValue::size() const {
    if (type_ == Type::Array) return array_->size();
    if (type_ == Type::Dict) return dict_->size();
    return 0;
}

const std::map<std::string, PlistValue>& PlistValue::entries() const {
    return type_ == Type::Dict ? *dict_ : kNoEntries;
}

const std::vector<PlistValue>& PlistValue::items() const { return type_ == Type::Array ? *array_ : kNoItems; }

std::string PlistValue::asString(const std::string& fallback) const {
    switch (type_) {
        case Type::String: return string_;
        case Type::Integer: return std::to_string(integer_);
        case Type::Real: {
            if (!std::isfinite(real_)) return fallback;
            char buf[64];
            // to_chars writes the shortest digits that read back as the same double, with a dot in
            // any locale: 0.1 gives "0.1" and 2.0 gives "2".
            auto r = std::to_chars(buf, buf + sizeof buf, real_);
            return std::string(buf, r.ptr);
        }
        case Type::Bool: return bool_ ? "true" : "false";
        default: return fallback;
    }
}

double PlistValue::asReal(double fallback) const {
    switch (type_) {
        case Type::Real:
        case Type::Date: return real_;
        case Type::Integer: return double(integer_);
        case Type::Bool: return bool_ ? 1 : 0;
        case Type::String: {
            double d;
            return parseReal(string_, d) ? d : fallback;
        }
        default: return fallback;
    }
}

int64_t PlistValue::asInteger(int64_t fallback) const {
    int64_t i;
    switch (type_) {
        case Type::Integer: return integer_;
        case Type::Real: return realToInteger(real_, i) ? i : fallback;
        case Type::Bool: return bool_ ? 1 : 0;
        case Type::String: {
            // Tried as an integer first because a double has 53 bits of precision:
            // "9007199254740993" would come back as 9007199254740992. "12.7" and "1e3" fail here,
            // then give 12 and 1000 through the real.
            if (parseInteger(string_, i)) return i;
            double d;
            if (parseReal(string_, d) && realToInteger(d, i)) return i;
            return fallback;
        }
        default: return fallback;
    }
}

bool PlistValue::asBool(bool fallback) const {
    switch (type_) {
        case Type::Bool: return bool_;
        case Type::Integer: return integer_ != 0;
        case Type::Real: return real_ != 0;
        case Type::String: {
            std::string_view s = trimmed(string_);
            if (s == "true" || s == "YES" || s == "yes" || s == "TRUE") return true;
            if (s == "false" || s == "NO" || s == "no" || s == "FALSE") return false;
            double d;
            // Other spellings must be numbers: "0.0" is false, "2" is true, and "True" gives the
            // fallback.
            return parseReal(s, d) ? d != 0 : fallback;
        }
        default: return fallback;
    }
}

const std::vector<uint8_t>& PlistValue::asData() const { return type_ == Type::Data ? *data_ : kNoData; }

bool PlistValue::sameAs(const PlistValue& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
        case Type::Dict:
            // With equal sizes, finding each key of one side in the other is enough. The has test
            // is needed because other[key] gives None for a missing key, which would match a
            // stored None.
            if (size() != other.size()) return false;
            for (const auto& [key, v] : entries())
                if (!other.has(key) || !v.sameAs(other[key])) return false;
            return true;
        case Type::Array:
            if (size() != other.size()) return false;
            for (std::size_t i = 0; i < size(); ++i)
                if (!at(i).sameAs(other.at(i))) return false;
            return true;
        case Type::Real:
        // NaN is unequal to itself under ==, so without the second test a tree holding one would
        // differ from itself.
        case Type::Date: return real_ == other.real_ || (std::isnan(real_) && std::isnan(other.real_));
        case Type::String: return string_ == other.string_;
        case Type::Integer: return integer_ == other.integer_;
        case Type::Bool: return bool_ == other.bool_;
        case Type::Data: return asData() == other.asData();
        case Type::None: return true;
    }
    return false;
}

// ---- reading ----

namespace Plist {

PlistValue parse(const std::vector<uint8_t>& bytes, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return PlistValue();
    };
    if (bytes.empty()) return fail("empty");
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) return fail("too large");
    const char* p = reinterpret_cast<const char*>(bytes.data());
    auto n = uint32_t(bytes.size());
    plist_t root = nullptr;
    bool binary = plist_is_binary(p, n) != 0;
    if (!binary && xmlNestingDepth(p, n) > kMaxDepth) return fail("nested too deeply");
    if (binary) {
        if (const char* why = BinaryShape(bytes.data(), bytes.size()).check()) return fail(why);
    }
    if (binary) plist_from_bin(p, n, &root);
    else plist_from_xml(p, n, &root);
    if (!root) return fail(binary ? "not a readable binary property list" : "not a readable XML property list");
    bool tooDeep = false;
    PlistValue v = convert(root, 0, tooDeep);
    plist_free(root);
    if (tooDeep) return fail("nested too deeply");
    // Keeps None for failure alone; readFile relies on that to know that error was filled.
    if (v.isNone()) return fail("unsupported contents");
    return v;
}

PlistValue readFile(const std::string& name) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    auto reportOnce = [&](const std::string& why) {
        std::lock_guard lock(mutex);
        // Names stay in the set for the life of the process, so a second failure of the same name
        // is silent even when the reason differs. The lock covers the set and the log call.
        if (reported.insert(name).second) log("property list %s: %s", name.c_str(), why.c_str());
    };
    std::string unread;
    auto bytes = FileUtils::instance().getData(name, &unread);
    if (!bytes) {
        reportOnce(unread);
        return {};
    }
    std::string error;
    PlistValue v = parse(*bytes, &error);
    if (v.isNone()) reportOnce(error);
    return v;
}

}  // namespace Plist

}  // namespace engine
