// BidiTest.txt: resolved levels and visual order for every listed class
// sequence and paragraph level. Classes are fed through the class callback,
// one private-use code point per class, so the test does not depend on the
// character-property tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vok/ubidi.h"

namespace {

// The order must be that of UCharDirection: classIndex returns a position in this table, and
// classOfPrivateUse casts the same number back to the enum. A missing name would leave a null
// pointer that classIndex then compares with.
const char *const kClassNames[U_CHAR_DIRECTION_COUNT] = {
    "L", "R", "EN", "ES", "ET", "AN", "CS", "B", "S", "WS",
    "ON", "LRE", "LRO", "AL", "RLE", "RLO", "PDF", "NSM", "BN"};

// The code points from here fit in one UChar, so the index of a class in a test line is also its
// index in the text, the levels and the visual map.
constexpr UChar32 kClassBase = 0xe000;

// Reverses the encoding of the test loop: "R" has index 1, is stored as U+E001 and comes back as
// 1. Code points outside the range give the count, which is not a class.
UCharDirection classOfPrivateUse(const void *, UChar32 c) {
    if (c >= kClassBase && c < kClassBase + U_CHAR_DIRECTION_COUNT) return (UCharDirection)(c - kClassBase);
    return U_CHAR_DIRECTION_COUNT;
}

int classIndex(const std::string &name) {
    for (int i = 0; i < U_CHAR_DIRECTION_COUNT; ++i) {
        if (name == kClassNames[i]) return i;
    }
    return -1;
}

// Strips \r too, so a file with CRLF line ends parses alike. A blank line gives "", which the
// caller skips.
std::string trim(const std::string &s) {
    size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

struct Expectation {
    std::vector<int> levels; /* -1 for x */
    // Logical indexes in visual order, left to right. Positions with an x level are left out, so
    // this can be shorter than levels.
    std::vector<int> order;
};

// Formats lists for failure messages: {0, -1, 2} becomes "0 x 2".
std::string join(const std::vector<int> &values) {
    std::string out;
    for (int v : values) {
        if (!out.empty()) out += ' ';
        out += v < 0 ? "x" : std::to_string(v);
    }
    return out;
}

TEST(BidiAlgorithmConformance, BidiTestLevelsAndOrder) {
    const std::string dataDir = VOK_PUBLISHED_DATA_DIR;
    if (dataDir.empty()) GTEST_SKIP() << "VOK_PUBLISHED_DATA_DIR is empty: BidiTest.txt is not available";
    const std::string path = dataDir + "/unicode/ucd-6.0.0/BidiTest.txt";
    std::ifstream in(path);
    if (!in) GTEST_SKIP() << "cannot open " << path;

    UErrorCode errorCode = U_ZERO_ERROR;
    UBiDi *bidi = ubidi_open();
    ASSERT_NE(bidi, nullptr);
    ubidi_setClassCallback(bidi, classOfPrivateUse, nullptr, nullptr, nullptr, &errorCode);
    ASSERT_TRUE(U_SUCCESS(errorCode));

    // Lives outside the loop because an @Levels or @Reorder line holds for all data lines after
    // it, until the next line of its kind.
    Expectation expected;
    std::string line;
    int lineNumber = 0, cases = 0, failures = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Comments go before the trim and the empty test, so a line with nothing but a comment is
        // skipped.
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        line = trim(line);
        if (line.empty()) continue;
        if (line.rfind("@Levels:", 0) == 0) {
            expected.levels.clear();
            std::istringstream fields(line.substr(8));
            std::string token;
            while (fields >> token) expected.levels.push_back(token == "x" ? -1 : std::stoi(token));
            continue;
        }
        if (line.rfind("@Reorder:", 0) == 0) {
            expected.order.clear();
            std::istringstream fields(line.substr(9));
            int index;
            while (fields >> index) expected.order.push_back(index);
            continue;
        }
        // Must follow the two tests above, or it would swallow the lines that set the
        // expectations.
        if (line[0] == '@') continue;

        size_t semicolon = line.find(';');
        ASSERT_NE(semicolon, std::string::npos) << "line " << lineNumber;
        std::vector<UChar> text;
        std::istringstream classes(line.substr(0, semicolon));
        std::string name;
        while (classes >> name) {
            int dir = classIndex(name);
            ASSERT_GE(dir, 0) << "unknown class " << name << " on line " << lineNumber;
            text.push_back((UChar)(kClassBase + dir));
        }
        // Also guards the loops below, which index expected.levels by text position.
        ASSERT_EQ(text.size(), expected.levels.size()) << "line " << lineNumber;
        const int bitset = std::stoi(trim(line.substr(semicolon + 1)), nullptr, 16);

        // The index is the bit number in the hexadecimal field: bit 0 takes the level from the
        // text with LTR as fallback, bit 1 is LTR and bit 2 is RTL. A field of 5 therefore runs
        // the first and the third.
        const UBiDiLevel paraLevels[3] = {UBIDI_DEFAULT_LTR, 0, 1};
        for (int bit = 0; bit < 3; ++bit) {
            if (!(bitset & (1 << bit))) continue;
            ++cases;
            // An error left from an earlier case would make the calls below do nothing.
            errorCode = U_ZERO_ERROR;
            ubidi_setPara(bidi, text.data(), (int32_t)text.size(), paraLevels[bit], nullptr, &errorCode);
            const UBiDiLevel *levels = ubidi_getLevels(bidi, &errorCode);
            std::vector<int32_t> visualMap(text.size());
            ubidi_getVisualMap(bidi, visualMap.data(), &errorCode);
            // Checked before levels or visualMap is read, since neither holds a result after a
            // failure.
            if (U_FAILURE(errorCode)) {
                ADD_FAILURE() << "line " << lineNumber << ": " << u_errorName(errorCode);
                ++failures;
                continue;
            }
            std::vector<int> actualLevels;
            std::vector<int> actualOrder;
            for (size_t i = 0; i < text.size(); ++i) {
                // An x position is set to -1 on the actual side too, so whatever level was
                // resolved there compares equal.
                actualLevels.push_back(expected.levels[i] < 0 ? -1 : levels[i]);
            }
            for (int32_t logical : visualMap) {
                // Drops the same positions from the order: with levels x 1 1 and the visual map 2
                // 1 0, the order is 2 1.
                if (expected.levels[logical] >= 0) actualOrder.push_back(logical);
            }
            if (actualLevels != expected.levels || actualOrder != expected.order) {
                // Every mismatch is counted but only printed while the count is at most 20, so a
                // broad breakage stays readable; the total appears at the end.
                if (++failures <= 20) {
                    ADD_FAILURE() << "line " << lineNumber << " (" << line << ") paragraph level "
                                  << (int)paraLevels[bit] << ": levels " << join(actualLevels) << " expected "
                                  << join(expected.levels) << "; order " << join(actualOrder) << " expected "
                                  << join(expected.order);
                }
            }
        }
    }
    ubidi_close(bidi);
    EXPECT_EQ(failures, 0) << "of " << cases << " cases";
    // Without a lower bound, a truncated file or a parser that skipped its lines would pass with
    // no failures.
    EXPECT_GT(cases, 350000);
}

}  // namespace
