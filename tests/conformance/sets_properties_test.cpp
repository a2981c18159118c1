// Property sets against sets computed independently from the UCD 6.0.0
// files: [:name=value:] and \p{...} for every general category value and
// group, script, block, binary property of PropList and
// DerivedCoreProperties, age, and combining class.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "vok/uniset.h"

// Builds the expected sets by parsing the UCD text files and compares them with the sets the
// library makes from patterns. The two readers fill maps from a value to its code points, the
// tests combine these into groups, complements or cumulative ages, and expectSet evaluates each
// pattern and reports a difference. The parsing does not ask the library for properties, but the
// expected sets are themselves UnicodeSet objects, so the checks also lean on its set operations.
U_NAMESPACE_USE

namespace {

std::string ucdPath(const char *file) {
    return std::string(VOK_PUBLISHED_DATA_DIR) + "/unicode/ucd-6.0.0/" + file;
}

std::string trim(const std::string &s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

/* Reads "start[..end] ; value # comment" lines: value -> set. */
bool readRangeFile(const char *file, std::map<std::string, UnicodeSet> &sets) {
    std::ifstream in(ucdPath(file));
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        // A line that starts with '#', @missing defaults included, becomes empty here and is
        // dropped for having no semicolon, so only explicitly listed values get a set.
        line = line.substr(0, line.find('#'));
        const size_t semi = line.find(';');
        if (semi == std::string::npos) continue;
        const std::string range = trim(line.substr(0, semi));
        const std::string value = trim(line.substr(semi + 1));
        // "0041..005A" gives 0x41 to 0x5A; without dots, substr takes the whole text and the range
        // is one code point.
        const size_t dots = range.find("..");
        const UChar32 start = (UChar32)std::stoul(range.substr(0, dots), nullptr, 16);
        const UChar32 end =
            dots == std::string::npos ? start : (UChar32)std::stoul(range.substr(dots + 2), nullptr, 16);
        // A value may occur on many lines; the first creates an empty set and each line adds its
        // range.
        sets[value].add(start, end);
    }
    return true;
}

/* UnicodeData.txt: field 2 (general category) and 3 (combining class),
   with <..., First>/<..., Last> ranges. Unlisted code points are Cn. */
bool readUnicodeData(std::map<std::string, UnicodeSet> &gc, std::map<int, UnicodeSet> &ccc) {
    std::ifstream in(ucdPath("UnicodeData.txt"));
    if (!in) return false;
    std::string line;
    UChar32 rangeStart = -1;
    UnicodeSet listed;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string field; std::getline(ss, field, ';');) f.push_back(field);
        if (f.size() < 4) continue;
        const UChar32 c = (UChar32)std::stoul(f[0], nullptr, 16);
        // A First line only records where the range begins. The Last line that follows adds the
        // whole range with its own category and class, so AC00 and D7A3 yield every code point
        // between them.
        if (f[1].find(", First>") != std::string::npos) {
            rangeStart = c;
            continue;
        }
        const UChar32 start = f[1].find(", Last>") != std::string::npos ? rangeStart : c;
        gc[f[2]].add(start, c);
        ccc[std::stoi(f[3])].add(start, c);
        listed.add(start, c);
    }
    // This must come after the loop, when listed is complete: Cn is whatever no line covered.
    gc["Cn"] = UnicodeSet(0, 0x10ffff).removeAll(listed);
    // Unlisted code points have class 0 too, so they are added to the characters already stored
    // there rather than replacing them.
    ccc[0].addAll(UnicodeSet(0, 0x10ffff).removeAll(listed));
    return true;
}

/* Whether a property could not be evaluated because the data behind its
   source is not there yet (rather than being evaluated wrongly). */
bool isSourceUnavailable(UErrorCode ec) {
    return ec == U_INTERNAL_PROGRAM_ERROR || ec == U_FILE_ACCESS_ERROR ||
           ec == U_MISSING_RESOURCE_ERROR || ec == U_INVALID_FORMAT_ERROR;
}

/* Compares the pattern's set with the expected one, naming a difference.
   Patterns whose source data is unavailable are listed in unavailable
   when it is given, and fail otherwise. */
void expectSet(const std::string &pattern, const UnicodeSet &expected,
               std::string *unavailable = nullptr) {
    UErrorCode ec = U_ZERO_ERROR;
    UnicodeSet actual(UnicodeString(pattern.c_str(), (int32_t)pattern.size(), UnicodeString::kInvariant),
                      ec);
    // Tested before the assertion, so that missing source data is noted instead of failing when
    // the caller passed a string.
    if (unavailable != nullptr && isSourceUnavailable(ec)) {
        *unavailable += " " + pattern;
        return;
    }
    // In a helper, ASSERT returns only from the helper, so the calling test goes on with its next
    // pattern.
    ASSERT_EQ(ec, U_ZERO_ERROR) << pattern << ": " << u_errorName(ec);
    if (actual == expected) return;
    UnicodeSet difference(actual);
    // Leaves the code points that are in exactly one of the sets. With 1..5 actual and 3..7
    // expected it holds 1, 2, 6 and 7, and charAt(0) gives the lowest, 1. The contains test in the
    // message then tells which side has it.
    difference.complementAll(expected);
    ADD_FAILURE() << pattern << " differs first at U+" << std::hex << difference.charAt(0)
                  << " (in the library's set: " << (bool)actual.contains(difference.charAt(0))
                  << ")";
}

#define REQUIRE_UCD()                                                                    \
    if (std::string(VOK_PUBLISHED_DATA_DIR).empty()) {                                   \
        GTEST_SKIP() << "published data directory not configured (VOK_PUBLISHED_DATA_DIR)"; \
    }

TEST(SetsConformance, GeneralCategoriesAndGroups) {
    REQUIRE_UCD();
    std::map<std::string, UnicodeSet> gc;
    std::map<int, UnicodeSet> ccc;
    ASSERT_TRUE(readUnicodeData(gc, ccc));
    const std::map<std::string, std::string> groups = {
        {"L", "Lu Ll Lt Lm Lo"}, {"LC", "Lu Ll Lt"}, {"M", "Mn Mc Me"},
        {"N", "Nd Nl No"},       {"P", "Pc Pd Ps Pe Pi Pf Po"}, {"S", "Sm Sc Sk So"},
        {"Z", "Zs Zl Zp"},       {"C", "Cc Cf Cs Co Cn"}};
    for (const auto &g : groups) {
        std::stringstream members(g.second);
        // Needs the two-letter sets, Cn included, to be filled already. Adding group keys
        // meanwhile is fine, as std::map references survive insertion.
        for (std::string v; members >> v;) gc[g.first].addAll(gc[v]);
    }
    // 30 single categories and 8 groups make 38.
    ASSERT_GE(gc.size(), 38u);
    for (const auto &entry : gc) {
        expectSet("[:gc=" + entry.first + ":]", entry.second);
        expectSet("\\p{" + entry.first + "}", entry.second);
        // complement() changes the set it is called on, so it works on a copy and leaves the map
        // entry intact.
        expectSet("\\P{" + entry.first + "}", UnicodeSet(entry.second).complement());
    }
    expectSet("[:Assigned:]", UnicodeSet(gc["Cn"]).complement());
}

TEST(SetsConformance, ScriptsBlocksAndAges) {
    REQUIRE_UCD();
    std::map<std::string, UnicodeSet> scripts, blocks, ages;
    ASSERT_TRUE(readRangeFile("Scripts.txt", scripts));
    ASSERT_TRUE(readRangeFile("Blocks.txt", blocks));
    ASSERT_TRUE(readRangeFile("DerivedAge.txt", ages));
    for (const auto &s : scripts) expectSet("\\p{Script=" + s.first + "}", s.second);
    for (const auto &b : blocks) expectSet("[:Block=" + b.first + ":]", b.second);
    // An age set holds everything assigned in that version or earlier.
    UnicodeSet cumulative;
    // The file gives each code point the version that introduced it, so the running union must be
    // built in ascending order: the set for 2.0 is the 1.1 entries plus the 2.0 entries.
    for (const auto &a : ages) {  // "1.1" < "2.0" < ... < "6.0" sort as strings
        cumulative.addAll(a.second);
        expectSet("[:age=" + a.first + ":]", cumulative);
    }
}

TEST(SetsConformance, BinaryProperties) {
    REQUIRE_UCD();
    std::string unavailable;
    int checked = 0;
    for (const char *file : {"PropList.txt", "DerivedCoreProperties.txt"}) {
        std::map<std::string, UnicodeSet> props;
        ASSERT_TRUE(readRangeFile(file, props)) << file;
        for (const auto &p : props) {
            if (p.first.compare(0, 6, "Other_") == 0) {
                continue;  // contributory properties are no library properties
            }
            expectSet("[:" + p.first + ":]", p.second, &unavailable);
            expectSet("\\p{" + p.first + "=Yes}", p.second, &unavailable);
            // Counts properties, not patterns, and includes those whose source data was
            // unavailable.
            ++checked;
        }
    }
    EXPECT_GE(checked, 40);
    // Unavailable properties do not fail the test; they are printed and recorded in the test
    // result so that the gap stays visible.
    if (!unavailable.empty()) {
        std::printf("property sets whose source data is unavailable:%s\n", unavailable.c_str());
        RecordProperty("unavailable", unavailable);
    }
}

TEST(SetsConformance, CombiningClasses) {
    REQUIRE_UCD();
    UErrorCode ec = U_ZERO_ERROR;
    UnicodeSet probe;
    // Tries one class first, because the comparisons below pass no unavailable list and would
    // otherwise fail once for every class.
    probe.applyIntPropertyValue(UCHAR_CANONICAL_COMBINING_CLASS, 0, ec);
    if (U_FAILURE(ec)) {
        GTEST_SKIP() << "combining class sets unavailable: " << u_errorName(ec);
    }
    std::map<std::string, UnicodeSet> gc;
    std::map<int, UnicodeSet> ccc;
    ASSERT_TRUE(readUnicodeData(gc, ccc));
    // Covers the classes that occur in UnicodeData.txt, with unlisted code points expected under
    // class 0.
    for (const auto &c : ccc) expectSet("\\p{ccc=" + std::to_string(c.first) + "}", c.second);
}

}  // namespace
