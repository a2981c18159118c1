// Arabic shaping against the published data: the presentation-form
// decompositions of UnicodeData.txt and the joining types of
// ArabicShaping.txt.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "vok/ushape.h"

namespace {

using U16 = std::u16string;

struct Decomposition {
    std::string tag; /* isolated, final, initial or medial */
    std::vector<UChar> target;
};

struct UcdData {
    std::map<UChar, Decomposition> forms; /* presentation form -> decomposition */
    std::map<UChar, std::string> category;
    std::map<UChar, char> joiningType;
};

std::string dataPath(const char *file) {
    const std::string dir = VOK_PUBLISHED_DATA_DIR;
    return dir.empty() ? "" : dir + "/unicode/ucd-6.0.0/" + file;
}

std::vector<std::string> splitFields(const std::string &line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ';')) fields.push_back(field);
    return fields;
}

bool loadUcd(UcdData *data) {
    std::ifstream unicodeData(dataPath("UnicodeData.txt"));
    std::ifstream arabicShaping(dataPath("ArabicShaping.txt"));
    if (!unicodeData || !arabicShaping) return false;
    std::string line;
    while (std::getline(unicodeData, line)) {
        std::vector<std::string> f = splitFields(line);
        if (f.size() < 6) continue;
        const unsigned long c = std::stoul(f[0], nullptr, 16);
        if (c > 0xffff) continue;
        data->category[(UChar)c] = f[2];
        const std::string &d = f[5];
        if (d.size() < 2 || d[0] != '<') continue;
        const size_t close = d.find('>');
        Decomposition decomposition{d.substr(1, close - 1), {}};
        std::istringstream cps(d.substr(close + 1));
        std::string cp;
        while (cps >> cp) decomposition.target.push_back((UChar)std::stoul(cp, nullptr, 16));
        const std::set<std::string> formTags = {"isolated", "final", "initial", "medial"};
        if (formTags.count(decomposition.tag)) data->forms[(UChar)c] = decomposition;
    }
    while (std::getline(arabicShaping, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = splitFields(line);
        if (f.size() < 3) continue;
        const std::string type = f[2].substr(f[2].find_first_not_of(' '));
        data->joiningType[(UChar)std::stoul(f[0], nullptr, 16)] = type[0];
    }
    return true;
}

U16 run(const U16 &source, uint32_t options, UErrorCode *errorCode) {
    UChar buffer[16];
    int32_t length = u_shapeArabic(source.data(), (int32_t)source.size(), buffer, 16, options, errorCode);
    return U_SUCCESS(*errorCode) ? U16(buffer, length) : U16();
}

/* Letters the shaper writes in the U+FB50 block; all others in U+FE70. */
const std::set<UChar> kFBLetters = {0x0671, 0x067e, 0x0686, 0x0698, 0x06a9, 0x06af, 0x06cc};

/* The nominal form of a decomposition: the letter, a tashkeel mark after
   its space or tatweel carrier, or a lam-alef pair. */
U16 nominalOf(const Decomposition &d) {
    if (d.target.size() == 2 && (d.target[0] == 0x0020 || d.target[0] == 0x0640)) return U16(1, d.target[1]);
    return U16(d.target.begin(), d.target.end());
}

class ShapingConformance : public ::testing::Test {
protected:
    void SetUp() override {
        if (dataPath("UnicodeData.txt").empty()) GTEST_SKIP() << "VOK_PUBLISHED_DATA_DIR is empty";
        if (!loadUcd(&data)) GTEST_SKIP() << "cannot read UnicodeData.txt or ArabicShaping.txt";
    }
    UcdData data;
};

TEST_F(ShapingConformance, UnshapingGivesTheDecomposition) {
    int checked = 0;
    for (const auto &entry : data.forms) {
        const UChar form = entry.first;
        const U16 nominal = nominalOf(entry.second);
        const bool inFE = form >= 0xfe70 && form <= 0xfefc;
        const bool inFB = form >= 0xfb50 && form <= 0xfbff;
        if (!inFE && !inFB) continue;
        UErrorCode errorCode = U_ZERO_ERROR;
        const U16 unshaped = run(U16(1, form), U_SHAPE_LETTERS_UNSHAPE, &errorCode);
        ASSERT_TRUE(U_SUCCESS(errorCode));
        /* The FB50 block is converted for the letters the shaper uses it for. */
        const U16 expected = (inFE || kFBLetters.count(nominal[0])) ? nominal : U16(1, form);
        EXPECT_EQ(unshaped, expected) << std::hex << "U+" << (int)form;
        ++checked;
    }
    EXPECT_GT(checked, 200);
}

TEST_F(ShapingConformance, ShapingGivesEachForm) {
    /* Each letter between dual-joining beh letters: isolated alone, final
       after one, initial before one, medial between two. */
    const UChar beh = 0x0628;
    int checked = 0;
    for (const auto &entry : data.forms) {
        const UChar form = entry.first;
        const Decomposition &d = entry.second;
        const U16 nominal = nominalOf(d);
        if (nominal.size() != 1) continue; /* ligatures: unshaping test */
        const UChar letter = nominal[0];
        const bool inFE = form >= 0xfe70 && form <= 0xfefc;
        const bool inFB = form >= 0xfb50 && form <= 0xfbff && kFBLetters.count(letter);
        if (!(inFE || inFB) || letter == 0x0621) continue; /* hamza does not join and stays nominal */
        if (inFE && kFBLetters.count(letter)) continue;
        U16 source;
        size_t position = 0;
        if (d.tag == "isolated") {
            source = nominal;
        } else if (d.tag == "final") {
            source = U16{beh, letter};
            position = 1;
        } else if (d.tag == "initial") {
            source = U16{letter, beh};
        } else {
            source = U16{beh, letter, beh};
            position = 1;
        }
        UErrorCode errorCode = U_ZERO_ERROR;
        const U16 shaped = run(source, U_SHAPE_LETTERS_SHAPE, &errorCode);
        ASSERT_TRUE(U_SUCCESS(errorCode));
        ASSERT_EQ(shaped.size(), source.size());
        EXPECT_EQ(shaped[position], form) << std::hex << "U+" << (int)letter << " " << d.tag;
        ++checked;
    }
    EXPECT_GT(checked, 150);
}

TEST_F(ShapingConformance, JoiningTypesDecideTheNeighbourForm) {
    /* A beh before a letter is initial exactly when the letter joins to
       its right (R, D, C); after it, final when the letter joins to its
       left (D, L, C). Transparent and non-joining letters leave it alone. */
    const std::map<UChar, const char *> exceptions = {
        /* Only isolated and final forms exist in the U+FE70 block, so the
           shaper treats alef maksura as right-joining. */
        {0x0649, "two forms only"},
    };
    int checked = 0;
    for (UChar c = 0x0622; c <= 0x06d3; ++c) {
        if (c >= 0x065c && c <= 0x065f) continue; /* internal lam-alef placeholders of the shaper */
        if (exceptions.count(c) || !data.category.count(c)) continue;
        char type = 'U';
        if (data.joiningType.count(c)) {
            type = data.joiningType[c];
        } else {
            const std::string &gc = data.category[c];
            if (gc == "Mn" || gc == "Me" || gc == "Cf") type = 'T';
        }
        const bool joinsRight = type == 'R' || type == 'D' || type == 'C';
        const bool joinsLeft = type == 'D' || type == 'L' || type == 'C';
        UErrorCode errorCode = U_ZERO_ERROR;
        const U16 before = run(U16{0x0628, c}, U_SHAPE_LETTERS_SHAPE, &errorCode);
        const U16 after = run(U16{c, 0x0628}, U_SHAPE_LETTERS_SHAPE, &errorCode);
        ASSERT_TRUE(U_SUCCESS(errorCode));
        EXPECT_EQ(before[0], joinsRight ? 0xfe91 : 0xfe8f) << std::hex << "U+" << (int)c << " type " << type;
        EXPECT_EQ(after[1], joinsLeft ? 0xfe90 : 0xfe8f) << std::hex << "U+" << (int)c << " type " << type;
        ++checked;
    }
    EXPECT_GT(checked, 150);
}

}  // namespace
