// Character names against the UCD 6.0.0 files: every stored name, Unicode 1.0
// name and corrected name converts both ways for each name choice, the
// algorithmic names follow Jamo.txt and the ideograph ranges, and enumeration
// reports each named code point exactly once.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "vok/uchar.h"

namespace {

// Checks name lookup in both directions against tables that ucdNames parses once and the
// file-based tests share. The tests for stored names pass one table and one selector to
// expectBothWays. The test for algorithmic names instead computes the expected Hangul and
// ideograph names from the code point. The enumeration test needs no data files, since it compares
// u_enumCharNames with u_charName over the whole code space.
const std::string kUcd = std::string(VOK_PUBLISHED_DATA_DIR) + "/unicode/ucd-6.0.0/";

// A macro because GTEST_SKIP returns from the function it is expanded in, which has to be the test
// body itself.
#define SKIP_WITHOUT_UCD()                                                                       \
    if (std::string(VOK_PUBLISHED_DATA_DIR).empty())                                             \
    GTEST_SKIP() << "VOK_PUBLISHED_DATA_DIR is empty: the UCD 6.0.0 files are not available"

// An empty field after the last semicolon is not reported, so "a;b;" gives two fields. Callers
// check the size before they read an optional column.
std::vector<std::string> split(const std::string &line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ';');) fields.push_back(field);
    return fields;
}

std::string trim(const std::string &s) {
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

struct UcdNames {
    std::map<UChar32, std::string> modern, unicode1, alias;
    std::vector<std::pair<UChar32, UChar32>> ideographs, hangul;
    std::vector<std::vector<std::string>> jamo;  // leading, vowel, trailing (with "")
};

const UcdNames &ucdNames() {
    // The initializer runs on the first call only; later calls return the same tables.
    static UcdNames names = [] {
        UcdNames n;
        std::ifstream data(kUcd + "UnicodeData.txt");
        std::string line;
        UChar32 first = 0;
        while (std::getline(data, line)) {
            std::vector<std::string> f = split(line);
            UChar32 c = static_cast<UChar32>(std::stoul(f[0], nullptr, 16));
            const std::string &name = f[1];
            // A range takes two rows, one with First and one with Last in its label, so the start
            // is kept until the closing row arrives.
            if (name.find(", First>") != std::string::npos) first = c;
            if (name.find(", Last>") != std::string::npos) {
                // The prefix collects the main ideograph block and its extensions alike, each as a
                // separate range.
                if (name.rfind("<CJK Ideograph", 0) == 0) n.ideographs.push_back({first, c});
                if (name == "<Hangul Syllable, Last>") n.hangul.push_back({first, c});
            }
            // A field that starts with '<' is a label such as <control> and not a name. Such a
            // code point can still get an entry in unicode1 from field 10.
            if (name[0] != '<') n.modern[c] = name;
            if (f.size() > 10 && !f[10].empty()) n.unicode1[c] = f[10];
        }
        std::ifstream aliases(kUcd + "NameAliases.txt");
        while (std::getline(aliases, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::vector<std::string> f = split(line);
            n.alias[static_cast<UChar32>(std::stoul(f[0], nullptr, 16))] = f[1];
        }
        std::ifstream jamo(kUcd + "Jamo.txt");
        std::map<UChar32, std::string> shortNames;
        while (std::getline(jamo, line)) {
            line = line.substr(0, line.find('#'));
            if (trim(line).empty()) continue;
            std::vector<std::string> f = split(line);
            // An empty short name is stored too. Leaving it out would shift the index of every
            // later jamo in its group.
            shortNames[static_cast<UChar32>(std::stoul(f[0], nullptr, 16))] = f.size() > 1 ? trim(f[1]) : "";
        }
        n.jamo.resize(3);
        // Trailing index 0 means that the syllable has no final consonant, so the empty string
        // must come before the real entries.
        n.jamo[2].push_back("");
        // The map iterates in code point order, so each jamo lands at the index that hangulName
        // computes for it.
        for (const auto &entry : shortNames) {
            n.jamo[entry.first < 0x1161 ? 0 : entry.first < 0x11A8 ? 1 : 2].push_back(entry.second);
        }
        return n;
    }();
    return names;
}

// Gives an empty string for a code point that has no name under the choice; the tests rely on this
// to tell named from unnamed.
std::string charName(UChar32 c, UCharNameSelector choice) {
    char buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_charName(c, choice, buffer, sizeof(buffer), &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return std::string(buffer, length);
}

UChar32 fromName(UCharNameSelector choice, const std::string &name) {
    UErrorCode status = U_ZERO_ERROR;
    UChar32 c = u_charFromName(choice, name.c_str(), &status);
    // Turns a failed lookup into -1, which is no code point, so tests can compare directly with -1
    // for "not found".
    return U_SUCCESS(status) ? c : -1;
}

// Both ways for every name of one table; the first code point with a name wins a lookup.
void expectBothWays(const std::map<UChar32, std::string> &names, UCharNameSelector choice) {
    std::map<std::string, UChar32> firstWithName;
    // emplace keeps an existing entry and the map ascends, so the lowest code point stays. If 5
    // and 9 shared a name, the lookup for both would be expected to give 5.
    for (const auto &entry : names) firstWithName.emplace(entry.second, entry.first);
    int failures = 0;
    for (const auto &entry : names) {
        if (charName(entry.first, choice) != entry.second) {
            ADD_FAILURE() << std::hex << entry.first << " has not the name " << entry.second;
            // Gives up at the 21st failure, so that one systematic error does not flood the log.
            if (++failures > 20) return;
        }
        if (fromName(choice, entry.second) != firstWithName[entry.second]) {
            ADD_FAILURE() << entry.second << " does not find " << std::hex << entry.first;
            if (++failures > 20) return;
        }
    }
}

// Inverts the arithmetic composition of syllables, with 28 trailing and 21 vowel values. For
// U+D4DB the index is 10459, giving t = 15, v = 16 and l = 17, which spells P, WI and LH.
std::string hangulName(UChar32 c) {
    const auto &jamo = ucdNames().jamo;
    int32_t index = c - 0xAC00;
    int32_t t = index % 28, v = index / 28 % 21, l = index / 28 / 21;
    return "HANGUL SYLLABLE " + jamo[0][l] + jamo[1][v] + jamo[2][t];
}

std::string ideographName(UChar32 c) {
    char hex[16];
    // Pads to at least four digits but does not cut longer values: 4E00 and 20000 both come out
    // complete.
    snprintf(hex, sizeof(hex), "%04X", static_cast<unsigned>(c));
    return std::string("CJK UNIFIED IDEOGRAPH-") + hex;
}

TEST(NamesUcd, CurrentNamesBothWays) {
    SKIP_WITHOUT_UCD();
    expectBothWays(ucdNames().modern, U_NAME_MODERN);
}

TEST(NamesUcd, Unicode1NamesBothWays) {
    SKIP_WITHOUT_UCD();
    expectBothWays(ucdNames().unicode1, U_NAME_UNICODE_1);
}

TEST(NamesUcd, CorrectedNamesBothWays) {
    SKIP_WITHOUT_UCD();
    expectBothWays(ucdNames().alias, U_NAME_ALIAS);
}

// The extended choice: the current name, or the Unicode 1.0 name where there is none.
TEST(NamesUcd, ExtendedNamesBothWays) {
    SKIP_WITHOUT_UCD();
    std::map<UChar32, std::string> extended = ucdNames().modern;
    // emplace does not overwrite, so a current name takes precedence over the Unicode 1.0 name.
    for (const auto &entry : ucdNames().unicode1) extended.emplace(entry.first, entry.second);
    expectBothWays(extended, U_NAME_EXTENDED);
}

// A name of one choice is not found with a choice that does not have it.
TEST(NamesUcd, ChoicesKeepTheirFields) {
    SKIP_WITHOUT_UCD();
    const UcdNames &n = ucdNames();
    for (const auto &entry : n.alias) {
        // The corrected name must stay unknown to the modern choice, which keeps reporting the
        // name from UnicodeData.txt.
        EXPECT_EQ(-1, fromName(U_NAME_MODERN, entry.second)) << entry.second;
        EXPECT_EQ(charName(entry.first, U_NAME_MODERN), n.modern.at(entry.first));
    }
    // U+0000 has only a Unicode 1.0 name, so the extended choice finds it and the modern one does
    // not.
    EXPECT_EQ(0x0000, fromName(U_NAME_EXTENDED, "NULL"));
    EXPECT_EQ(-1, fromName(U_NAME_MODERN, "NULL"));
    EXPECT_EQ("", charName(0x0041, U_NAME_ALIAS));
}

TEST(NamesUcd, AlgorithmicNamesBothWays) {
    SKIP_WITHOUT_UCD();
    const UcdNames &n = ucdNames();
    // These counts also protect what follows: hangul[0] needs an entry, and an empty range list
    // would let the loops pass without checking anything.
    ASSERT_EQ(1u, n.hangul.size());
    ASSERT_EQ(5u, n.ideographs.size());
    for (UChar32 c = n.hangul[0].first; c <= n.hangul[0].second; ++c) {
        std::string name = hangulName(c);
        // Assertions stop at the first mismatch, since a wrong rule would otherwise fail for
        // thousands of code points.
        ASSERT_EQ(name, charName(c, U_NAME_MODERN));
        ASSERT_EQ(name, charName(c, U_NAME_EXTENDED));
        ASSERT_EQ(c, fromName(U_NAME_MODERN, name));
        ASSERT_EQ("", charName(c, U_NAME_UNICODE_1));
    }
    for (const auto &range : n.ideographs) {
        for (UChar32 c = range.first; c <= range.second; ++c) {
            std::string name = ideographName(c);
            ASSERT_EQ(name, charName(c, U_NAME_MODERN));
            ASSERT_EQ(c, fromName(U_NAME_MODERN, name));
        }
        // Just outside the range the same pattern names nothing.
        EXPECT_EQ(-1, fromName(U_NAME_MODERN, ideographName(range.second + 1)));
    }
    // Computed names belong to the modern and extended choices, so the other two must not find
    // them.
    EXPECT_EQ(-1, fromName(U_NAME_UNICODE_1, hangulName(0xAC00)));
    EXPECT_EQ(-1, fromName(U_NAME_ALIAS, ideographName(0x4E00)));
}

// The vectors grow together, so index i in both describes the same callback.
struct Visit {
    std::vector<UChar32> codePoints;
    std::vector<std::string> names;
};

UBool U_CALLCONV record(void *context, UChar32 code, UCharNameSelector, const char *name, int32_t length) {
    Visit *visit = static_cast<Visit *>(context);
    visit->codePoints.push_back(code);
    // Copies the characters, so the stored name does not depend on the pointer after the callback
    // returns.
    visit->names.emplace_back(name, length);
    // Returning true asks the enumeration to continue; false would end it early.
    return true;
}

// Enumeration reports, in order and once each, exactly the code points with a name.
TEST(NamesUcd, EnumerationVisitsEachNamedCodePointOnce) {
    for (UCharNameSelector choice : {U_NAME_MODERN, U_NAME_UNICODE_1, U_NAME_EXTENDED, U_NAME_ALIAS}) {
        Visit visit;
        UErrorCode status = U_ZERO_ERROR;
        // The limit is exclusive, so 0x110000 includes the last code point, U+10FFFF.
        u_enumCharNames(0, 0x110000, record, &visit, choice, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        // Index of the next unmatched visit. It advances only on named code points, so an
        // omission, a duplicate or a wrong order shows up at once: if U+0042 were left out, c =
        // 0x42 would meet a later code point.
        size_t next = 0;
        for (UChar32 c = 0; c < 0x110000; ++c) {
            std::string name = charName(c, choice);
            if (name.empty()) continue;
            ASSERT_LT(next, visit.codePoints.size()) << "choice " << choice;
            ASSERT_EQ(c, visit.codePoints[next]) << "choice " << choice;
            ASSERT_EQ(name, visit.names[next]);
            ++next;
        }
        // Catches surplus visits left over after the last named code point.
        EXPECT_EQ(next, visit.codePoints.size()) << "choice " << choice;
        if (choice == U_NAME_EXTENDED) {
            // The extended choice has a name for every code point, so nothing may be skipped.
            EXPECT_EQ(0x110000u, visit.codePoints.size());
        }
    }
}

}  // namespace
