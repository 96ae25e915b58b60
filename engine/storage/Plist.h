#pragma once
// Property lists (XML and binary, read through libplist) as a small value tree.
// Lookups never fail: a missing key, a wrong type or an index past the end gives the empty
// value, and the typed getters return the caller's default for it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type { None, Dict, Array, String, Integer, Real, Bool, Data, Date };

    PlistValue() = default;
    static PlistValue makeString(std::string s);
    static PlistValue makeInteger(int64_t v);
    static PlistValue makeReal(double v);
    static PlistValue makeBool(bool v);
    static PlistValue makeData(std::vector<uint8_t> bytes);
    static PlistValue makeArray(std::vector<PlistValue> items);
    static PlistValue makeDict(std::map<std::string, PlistValue> entries);
    // Seconds since 2001-01-01 00:00 UTC, as property lists count them; asReal() reads it back.
    static PlistValue makeDate(double secondsSince2001);

    Type type() const { return type_; }
    bool isNone() const { return type_ == Type::None; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }

    // Dictionary lookup; the empty value when this is not a dictionary or has no such key.
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const;
    // Array element; the empty value when this is not an array or the index is past the end.
    const PlistValue& at(std::size_t index) const;
    // Number of array elements or dictionary entries.
    std::size_t size() const;
    const std::map<std::string, PlistValue>& entries() const;
    const std::vector<PlistValue>& items() const;

    // Integers and reals convert into each other; strings holding a number are read as one
    // (particle files written by some tools store numbers as strings).
    std::string asString(const std::string& fallback = {}) const;
    double asReal(double fallback = 0) const;
    int64_t asInteger(int64_t fallback = 0) const;
    bool asBool(bool fallback = false) const;
    const std::vector<uint8_t>& asData() const;

    // The same type and value, arrays and dictionaries item by item; NaN is the same as NaN
    // (a value written out and read back is the same value).
    bool sameAs(const PlistValue& other) const;

private:
    Type type_ = Type::None;
    std::string string_;
    double real_ = 0;
    int64_t integer_ = 0;
    bool bool_ = false;
    std::shared_ptr<const std::vector<uint8_t>> data_;
    std::shared_ptr<const std::vector<PlistValue>> array_;
    std::shared_ptr<const std::map<std::string, PlistValue>> dict_;
};

namespace Plist {
// Parses XML or binary property-list bytes. On failure returns the empty value and, when
// `error` is given, says why.
PlistValue parse(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
// Reads a file found through FileUtils; a missing or broken file is logged once and gives the
// empty value.
PlistValue readFile(const std::string& name);
}  // namespace Plist

}  // namespace engine
