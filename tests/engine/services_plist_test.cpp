// Property lists: XML and binary reading, lookups that never fail, numbers in strings, broken files.
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cmath>
#include <cstring>

#include "engine/storage/FileUtils.h"
#include "engine/storage/Plist.h"
#include "engine/trace/Trace.h"
#include "services_test_util.h"

using engine::PlistValue;
namespace Plist = engine::Plist;

namespace {

// Checks the property list reader: XML and its binary re-encoding must give the same tree, lookups
// on absent or wrongly typed values must return the caller's default, and broken, too deep or
// crafted input must give the empty value with a reason. One XML sample feeds the tree, lookup,
// truncation and file tests. Binary input comes either from libplist's own encoder or from
// binaryPlist, which lays out bytes by hand for shapes an encoder would not write. The file test
// also goes through the shared FileUtils, whose search paths it saves and restores.
std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Covers each value type along with XML escapes, non-ASCII text and nesting. expectSampleTree
// counts the 15 top-level keys, so a key added here needs that number changed too.
const char* kSample = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>name</key><string>Balloon &amp; "Lab" &lt;1&gt;</string>
  <key>utf8</key><string>气球 ✓</string>
  <key>count</key><integer>42</integer>
  <key>negative</key><integer>-17</integer>
  <key>big</key><integer>4294967296</integer>
  <key>gravity</key><real>-671.5</real>
  <key>tiny</key><real>1e-3</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>bytes</key><data>AAEC/w==</data>
  <key>when</key><date>2001-01-02T00:00:00Z</date>
  <key>numberText</key><string>12.75</string>
  <key>list</key>
  <array>
    <integer>1</integer>
    <dict><key>inner</key><array><string>deep</string></array></dict>
    <real>2.5</real>
  </array>
  <key>nested</key>
  <dict>
    <key>level2</key><dict><key>level3</key><integer>3</integer></dict>
  </dict>
  <key>empty</key><dict/>
</dict>
</plist>
)";

// Used for both the XML and the binary form, so the two must agree on types as well as values. A
// failed ASSERT in here returns only from this helper, not from the test that called it.
void expectSampleTree(const PlistValue& root) {
    ASSERT_TRUE(root.isDict());
    EXPECT_EQ(root.size(), 15u);
    EXPECT_EQ(root["name"].asString(), "Balloon & \"Lab\" <1>");
    EXPECT_EQ(root["utf8"].asString(), "气球 ✓");
    EXPECT_EQ(root["count"].type(), PlistValue::Type::Integer);
    EXPECT_EQ(root["count"].asInteger(), 42);
    EXPECT_EQ(root["negative"].asInteger(), -17);
    EXPECT_EQ(root["negative"].asReal(), -17.0);
    // This is 2^32, which would come out as 0 if it passed through a 32-bit integer.
    EXPECT_EQ(root["big"].asInteger(), 4294967296LL);
    EXPECT_EQ(root["gravity"].type(), PlistValue::Type::Real);
    EXPECT_DOUBLE_EQ(root["gravity"].asReal(), -671.5);
    EXPECT_EQ(root["gravity"].asInteger(), -671);  // toward zero
    EXPECT_DOUBLE_EQ(root["tiny"].asReal(), 0.001);
    EXPECT_TRUE(root["on"].asBool());
    // The fallback is the opposite of the stored value, so a false that was not read would show up
    // as true.
    EXPECT_FALSE(root["off"].asBool(true));
    EXPECT_EQ(root["bytes"].asData(), (std::vector<uint8_t>{0, 1, 2, 255}));
    EXPECT_EQ(root["when"].type(), PlistValue::Type::Date);
    // A date reads as seconds since the start of 2001 in UTC: 2 January is one day later, 24 *
    // 3600 = 86400.
    EXPECT_DOUBLE_EQ(root["when"].asReal(), 86400.0);
    EXPECT_DOUBLE_EQ(root["numberText"].asReal(), 12.75);
    const PlistValue& list = root["list"];
    ASSERT_TRUE(list.isArray());
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(0).asInteger(), 1);
    EXPECT_EQ(list.at(1)["inner"].at(0).asString(), "deep");
    EXPECT_DOUBLE_EQ(list.at(2).asReal(), 2.5);
    EXPECT_EQ(root["nested"]["level2"]["level3"].asInteger(), 3);
    EXPECT_TRUE(root["empty"].isDict());
    EXPECT_EQ(root["empty"].size(), 0u);
}

TEST(ServicesPlist, XmlWithEveryType) {
    std::string error;
    PlistValue root = Plist::parse(bytesOf(kSample), &error);
    EXPECT_EQ(error, "");
    expectSampleTree(root);
}

TEST(ServicesPlist, BinaryGivesTheSameTree) {
    // Re-encode the XML sample as a binary property list with libplist itself.
    plist_t tree = nullptr;
    plist_from_xml(kSample, uint32_t(std::strlen(kSample)), &tree);
    ASSERT_TRUE(tree);
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(tree, &bin, &length);
    plist_free(tree);
    ASSERT_TRUE(bin);
    // The encoder's buffer belongs to libplist, so the bytes are copied out before it is given
    // back through plist_to_bin_free.
    std::vector<uint8_t> bytes(bin, bin + length);
    plist_to_bin_free(bin);
    // Makes sure the input really is binary; otherwise the test would pass without reaching the
    // binary reader.
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "bplist");

    std::string error;
    PlistValue root = Plist::parse(bytes, &error);
    EXPECT_EQ(error, "");
    expectSampleTree(root);
}

TEST(ServicesPlist, LookupsNeverFail) {
    PlistValue root = Plist::parse(bytesOf(kSample));
    ASSERT_TRUE(root.isDict());
    struct Case {
        const char* what;
        // Lookups hand back references, so root has to outlive this table.
        const PlistValue& v;
    };
    // The far index is the largest size_t. A bounds check written as index + 1 > size would wrap
    // round to 0 and let it through.
    const Case cases[] = {
        {"missing key", root["noSuchKey"]},
        {"key of a string", root["name"]["x"]},
        {"index of a dict", root.at(0)},
        {"short array", root["list"].at(3)},
        {"far index", root["list"].at(size_t(-1))},
        {"missing inside missing", root["a"]["b"].at(2)["c"]},
        {"key of an integer", root["count"]["x"]},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.v.isNone()) << c.what;
        // The defaults here differ from zero, empty and false, so a reader that returned a fixed
        // blank instead of the caller's value would fail.
        EXPECT_EQ(c.v.asInteger(7), 7) << c.what;
        EXPECT_EQ(c.v.asReal(2.5), 2.5) << c.what;
        EXPECT_EQ(c.v.asString("dflt"), "dflt") << c.what;
        EXPECT_TRUE(c.v.asBool(true)) << c.what;
        EXPECT_TRUE(c.v.asData().empty()) << c.what;
        EXPECT_EQ(c.v.size(), 0u) << c.what;
        // Empty entries and items mean that a loop over a missing dictionary or array simply runs
        // zero times.
        EXPECT_TRUE(c.v.entries().empty()) << c.what;
        EXPECT_TRUE(c.v.items().empty()) << c.what;
    }
    // Wrong type: the caller's default, not a crash or a bogus zero.
    EXPECT_EQ(root["list"].asInteger(-1), -1);
    EXPECT_EQ(root["nested"].asReal(9), 9);
    EXPECT_EQ(root["bytes"].asString("d"), "d");
    EXPECT_TRUE(root["count"].asData().empty());
    EXPECT_FALSE(root.has("noSuchKey"));
    EXPECT_TRUE(root.has("count"));
    // Asking an array for a key is answered with false, not treated as an error.
    EXPECT_FALSE(root["list"].has("count"));
}

TEST(ServicesPlist, NumbersStoredAsStrings) {
    struct Case {
        const char* text;
        double real;    // NAN: not a number
        int64_t integer;  // with fallback -99
        bool flag;      // with fallback false... read with fallback true when not a number
    };
    // Surrounding spaces are accepted, but the rest must be a number to its end, so "12abc" is not
    // 12. INT64_MAX has to be read as an integer: as a double it rounds up to 2^63, which no
    // longer fits. "1e300" is a valid real but too large for an integer, so asReal returns it
    // while asInteger falls back to -99.
    const Case cases[] = {
        {"12.75", 12.75, 12, true},
        {"-3", -3, -3, true},
        {" 40 ", 40, 40, true},
        {"+5", 5, 5, true},
        {"1e3", 1000, 1000, true},
        {"0", 0, 0, false},
        {"0.0", 0, 0, false},
        {"abc", NAN, -99, true},
        {"12abc", NAN, -99, true},
        {"", NAN, -99, true},
        {"9223372036854775807", 9223372036854775807.0, INT64_MAX, true},
        {"1e300", 1e300, -99, true},
    };
    for (const auto& c : cases) {
        PlistValue v = PlistValue::makeString(c.text);
        // NAN marks rows that are not numbers and has to be tested with isnan, because it compares
        // unequal even to itself.
        if (std::isnan(c.real)) EXPECT_EQ(v.asReal(-1.5), -1.5) << c.text;
        else EXPECT_DOUBLE_EQ(v.asReal(-1.5), c.real) << c.text;
        EXPECT_EQ(v.asInteger(-99), c.integer) << c.text;
        // With true as the fallback, only text that reads as zero gives false; "abc" and the like
        // keep the fallback.
        EXPECT_EQ(v.asBool(true), c.flag) << c.text;
    }
    EXPECT_TRUE(PlistValue::makeString("YES").asBool());
    EXPECT_FALSE(PlistValue::makeString("false").asBool(true));
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so asInteger
    // must check the value before the cast.
    EXPECT_EQ(PlistValue::makeReal(NAN).asInteger(5), 5);
    EXPECT_EQ(PlistValue::makeReal(1e30).asInteger(5), 5);
    EXPECT_EQ(PlistValue::makeInteger(3).asString(), "3");
    EXPECT_EQ(PlistValue::makeReal(0.25).asString(), "0.25");
}

TEST(ServicesPlist, BrokenInputGivesTheEmptyValueAndAReason) {
    std::string valid = kSample;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The header-only row is 8 bytes, too short for the 32-byte trailer that ends a binary list.
    // The bad-trailer row is 48 bytes, so its whole trailer is 0xff and its sizes, counts and
    // offsets are all absurdly large.
    const Case cases[] = {
        {"empty", {}},
        {"garbage", bytesOf("this is not a property list")},
        {"truncated XML", bytesOf(valid.substr(0, valid.size() / 2))},
        {"binary header only", bytesOf("bplist00")},
        {"binary with a bad trailer", bytesOf(std::string("bplist00") + std::string(40, '\xff'))},
        {"random bytes", {0x00, 0xff, 0x13, 0x37, 0x80, 0x7f}},
    };
    for (const auto& c : cases) {
        std::string error;
        PlistValue v = Plist::parse(c.bytes, &error);
        EXPECT_TRUE(v.isNone()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

std::string nestedArrays(int depth) {
    std::string xml = R"(<?xml version="1.0"?><plist version="1.0">)";
    for (int i = 0; i < depth; ++i) xml += "<array>";
    xml += "<integer>7</integer><array/><dict/>";
    for (int i = 0; i < depth; ++i) xml += "</array>";
    return xml + "</plist>";
}

TEST(ServicesPlist, AbsurdNestingIsRefusedInsteadOfCrashing) {
    // 200 levels is deep but real; beyond 256 the file is refused before libplist, whose
    // parser and free recurse per level, can overflow the stack (200000 levels did here).
    PlistValue v = Plist::parse(bytesOf(nestedArrays(200)));
    const PlistValue* p = &v;
    // The outermost array is level 1, so 199 steps from it reach level 200, whose first item is
    // the 7 written by nestedArrays.
    for (int i = 0; i < 199; ++i) p = &p->at(0);
    EXPECT_EQ(p->at(0).asInteger(), 7);
    for (int depth : {300, 200000}) {
        std::string error;
        EXPECT_TRUE(Plist::parse(bytesOf(nestedArrays(depth)), &error).isNone()) << depth;
        EXPECT_EQ(error, "nested too deeply") << depth;
    }
    // The same limit holds for binary files.
    plist_t root = plist_new_array();
    plist_t node = root;
    for (int i = 0; i < 300; ++i) {
        plist_t child = plist_new_array();
        // The parent takes ownership of the appended child, so freeing root later frees the whole
        // chain of 301 arrays.
        plist_array_append_item(node, child);
        node = child;
    }
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    plist_free(root);
    ASSERT_TRUE(bin);
    std::vector<uint8_t> bytes(bin, bin + length);
    plist_to_bin_free(bin);
    std::string error;
    EXPECT_TRUE(Plist::parse(bytes, &error).isNone());
    EXPECT_EQ(error, "nested too deeply");
}

TEST(ServicesPlist, NestingHiddenInCommentsIsStillCounted) {
    // Closing tags inside comments or CDATA once lowered the count, so the parser was handed
    // the full depth.
    for (const char* step : {"<array><!--</array>-->", "<array><string><![CDATA[</array>]]></string>"}) {
        std::string xml = R"(<?xml version="1.0"?><plist version="1.0">)";
        // A plain count of tags would go up and down by one at each step and stay at 0, while the
        // real depth climbs to 200000. Nothing is closed at the end, so the expected error also
        // shows that depth is judged before the parser complains of missing end tags.
        for (int i = 0; i < 200000; ++i) xml += step;
        std::string error;
        EXPECT_TRUE(Plist::parse(bytesOf(xml), &error).isNone()) << step;
        EXPECT_EQ(error, "nested too deeply") << step;
    }
    // Tags written in a comment do not count either way.
    PlistValue v = Plist::parse(bytesOf(R"(<?xml version="1.0"?><plist version="1.0"><dict>)"
                                        R"(<!-- <array><array> --><key>a</key><integer>1</integer></dict></plist>)"));
    EXPECT_EQ(v["a"].asInteger(), 1);
}

// A binary property list from encoded objects: 2-byte offsets, 1-byte references.
std::vector<uint8_t> binaryPlist(const std::vector<std::string>& objects, uint64_t top = 0) {
    // The layout is the 8-byte header, the objects, the offset table and a 32-byte trailer. The
    // first object therefore starts at offset 8, and objects refer to each other by their index in
    // the vector.
    std::string out = "bplist00";
    std::vector<std::size_t> offsets;
    for (const std::string& o : objects) {
        offsets.push_back(out.size());
        out += o;
    }
    const uint64_t table = out.size();
    for (std::size_t off : offsets) {
        // Offsets are stored high byte first in two bytes, so the objects must all start below
        // 65536.
        out += char(off >> 8);
        out += char(off & 0xff);
    }
    std::string trailer(32, '\0');
    // Byte 6 of the trailer holds the width of an offset and byte 7 the width of a reference. Then
    // come three 8-byte big-endian numbers: the object count, the index of the top object and the
    // position of the offset table. With three objects, only the last step (shift 0) writes a
    // non-zero count byte, a 3 at byte 15.
    trailer[6] = 2;
    trailer[7] = 1;
    for (int i = 0; i < 8; ++i) {
        trailer[8 + i] = char(uint64_t(objects.size()) >> (56 - 8 * i));
        trailer[16 + i] = char(top >> (56 - 8 * i));
        trailer[24 + i] = char(table >> (56 - 8 * i));
    }
    return bytesOf(out + trailer);
}

// Builds the bytes one by one because a string made from a plain literal would stop at the first
// NUL, and several cases need NULs inside.
std::string obj(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) out += char(b);
    return out;
}

TEST(ServicesPlist, CraftedBinaryFilesAreRefusedBeforeLibplist) {
    // The builder writes files libplist reads: a dictionary, shared references.
    PlistValue ok = Plist::parse(binaryPlist({obj({0xD1, 1, 2}), "\x51k", obj({0x10, 7})}));
    EXPECT_EQ(ok["k"].asInteger(), 7);
    // In a leading byte the high half is the type and the low half the count, so 0xA2 is an array
    // of two. The top refers twice to object 1, which refers twice to object 2: three stored
    // objects become 1 + 2 + 4 = 7 nodes. Such sharing is legal and must still be read.
    PlistValue shared = Plist::parse(binaryPlist({obj({0xA2, 1, 1}), obj({0xA2, 2, 2}), obj({0x10, 7})}));
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared.at(1).at(1).asInteger(), 7);

    // 40 arrays each referring twice to the next: 2^40 nodes once expanded.
    std::vector<std::string> bomb;
    // Array i points twice at object i + 1, and the integer added below is object 40, the end of
    // the chain. The objects take only 40 * 3 + 2 = 122 bytes, so file size gives no hint of the
    // expansion.
    for (int i = 0; i < 40; ++i) bomb.push_back(obj({0xA2, i + 1, i + 1}));
    bomb.push_back(obj({0x10, 1}));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // In "count past the end", 0xAF says the count follows as an integer and 0x13 makes that 8
    // bytes wide, giving 2^62. In "more refs than bytes", 0xAE promises 14 references from offset
    // 9, which would reach offset 23. That is still inside the 44-byte file but past the objects,
    // which end at 10, so the file size alone is not the limit.
    const Case cases[] = {
        // libplist cut this key short at the NUL (two keys could become one)...
        {"key with a NUL", binaryPlist({obj({0xD1, 1, 2}), obj({0x53, 'a', 0, 'b'}), obj({0x10, 1})}),
         "dictionary key holds a NUL"},
        // ... and asserted on this one: the whole process aborted.
        {"UTF-16 key with a NUL", binaryPlist({obj({0xD1, 1, 2}), obj({0x62, 0, 'a', 0, 0}), obj({0x10, 1})}),
         "dictionary key holds a NUL"},
        {"key that is a number", binaryPlist({obj({0xD1, 1, 1}), obj({0x10, 1})}), "dictionary key is not a string"},
        {"expansion bomb", binaryPlist(bomb), "binary property list expands too far"},
        {"array holding itself", binaryPlist({obj({0xA1, 0})}), "binary property list refers to itself"},
        {"reference past the objects", binaryPlist({obj({0xA1, 5})}), "bad binary property list reference"},
        {"count past the end", binaryPlist({obj({0xAF, 0x13, 0x40, 0, 0, 0, 0, 0, 0, 0})}),
         "bad binary property list length"},
        {"more refs than bytes", binaryPlist({obj({0xAE, 1})}), "truncated binary property list"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_TRUE(Plist::parse(c.bytes, &error).isNone()) << c.what;
        // The exact message is compared, so a row passes only when the intended check refuses it,
        // not some other one that happens to fail first.
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(ServicesPlist, ReadFileLogsABrokenOrMissingFileOnce) {
    svctest::ScratchDir dir;
    svctest::QuietLog quiet;
    svctest::writeFile(dir / "good one.plist", std::string(kSample));
    // The first 200 characters end inside the first string value, so neither the string nor the
    // dictionary is closed.
    svctest::writeFile(dir / "broken.plist", std::string(kSample).substr(0, 200));
    auto& files = engine::FileUtils::instance();
    auto savedPaths = files.searchPaths();
    files.setSearchPaths({dir.path()});

    engine::ScopedTraceRecorder rec;
    EXPECT_EQ(Plist::readFile("good one.plist")["count"].asInteger(), 42);
    EXPECT_EQ(rec.count("log"), 0u);
    EXPECT_TRUE(Plist::readFile("broken.plist").isNone());
    // The second read must give the empty value again but add no line, so the four failing reads
    // leave two log lines, one per name.
    EXPECT_TRUE(Plist::readFile("broken.plist").isNone());
    EXPECT_TRUE(Plist::readFile("missing.plist").isNone());
    EXPECT_TRUE(Plist::readFile("missing.plist").isNone());
    // Restored before the ASSERT below, which would leave the test early on failure and keep the
    // shared instance on the scratch directory.
    files.setSearchPaths(savedPaths);

    ASSERT_EQ(rec.count("log"), 2u);
    // This indexes all recorded events, not just the log lines, so it also relies on the reads
    // recording nothing else ahead of them.
    EXPECT_NE(rec.events()[0].str("text").find("broken.plist"), std::string::npos);
    EXPECT_NE(rec.events()[1].str("text").find("missing.plist"), std::string::npos);
}

TEST(ServicesPlist, ValuesShareTheirTreeCheaply) {
    std::vector<PlistValue> items;
    for (int i = 0; i < 1000; ++i) items.push_back(PlistValue::makeInteger(i));
    PlistValue a = PlistValue::makeArray(std::move(items));
    PlistValue b = a;  // a copy shares the items instead of duplicating them
    // The addresses are compared, not the contents: a deep copy would hold equal items and still
    // fail here.
    EXPECT_EQ(&a.items(), &b.items());
    EXPECT_EQ(b.at(999).asInteger(), 999);
}

}  // namespace
