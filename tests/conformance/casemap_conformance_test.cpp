// String case mapping of every code point against UnicodeData.txt,
// SpecialCasing.txt and CaseFolding.txt (6.0.0): the full lower, upper and
// folded strings in root, Turkish, Azeri and Lithuanian, with and without
// the Turkic folding, and each conditional mapping inside a text that meets
// its condition and inside one that does not.
#include <gtest/gtest.h>

#include <sstream>

#include "properties_ucd_reader.h"
#include "vok/uchar.h"
#include "vok/ustring.h"
#include "vok/utf16.h"

namespace {

using ucdtest::kLimit;
using U16 = std::u16string;

#define SKIP_WITHOUT_UCD() \
    if (!ucdtest::haveUcd()) GTEST_SKIP() << "VOK_PUBLISHED_DATA_DIR is empty: the UCD 6.0.0 files are not available"

U16 single(UChar32 c) {
    if (c <= 0xffff) return U16(1, UChar(c));
    return {UChar(U16_LEAD(c)), UChar(U16_TRAIL(c))};
}

U16 fromHexList(const std::string &text) {
    U16 out;
    std::stringstream ss(text);
    for (std::string cp; ss >> cp;) out += single(UChar32(std::stol(cp, nullptr, 16)));
    return out;
}

struct Conditional {
    UChar32 c;
    std::string language;   // "" for every language
    std::string condition;  // "" when only the language matters
    U16 lower, upper;
};

// The mappings of the files: unconditional full mappings per code point
// (SpecialCasing over UnicodeData), full foldings, and the conditional lines.
struct CaseData {
    std::vector<U16> lower, upper, fold, turkicFold;
    std::vector<Conditional> conditional;

    CaseData() : lower(kLimit), upper(kLimit), fold(kLimit), turkicFold(kLimit) {
        for (int32_t c = 0; c < kLimit; ++c) lower[c] = upper[c] = fold[c] = single(c);
        ucdtest::forEachLine("UnicodeData.txt", ';', [&](const ucdtest::Line &l) {
            if (!l.fields.at(11).empty()) upper[l.first] = fromHexList(l.fields[11]);
            if (!l.fields.at(12).empty()) lower[l.first] = fromHexList(l.fields[12]);
        });
        ucdtest::forEachLine("SpecialCasing.txt", ';', [&](const ucdtest::Line &l) {
            if (l.fields.size() > 3 && !l.fields[3].empty()) {
                Conditional cond{l.first, "", "", fromHexList(l.fields[0]), fromHexList(l.fields[2])};
                std::stringstream ss(l.fields[3]);
                for (std::string token; ss >> token;) {
                    (token.size() == 2 ? cond.language : cond.condition) = token;
                }
                conditional.push_back(cond);
                return;
            }
            lower[l.first] = fromHexList(l.fields.at(0));
            upper[l.first] = fromHexList(l.fields.at(2));
        });
        std::vector<bool> full(kLimit, false);
        ucdtest::forEachLine("CaseFolding.txt", ';', [&](const ucdtest::Line &l) {
            const std::string &status = l.fields.at(0);
            U16 to = fromHexList(l.fields.at(1));
            if (status == "F" || (status == "C" && !full[l.first])) fold[l.first] = to;
            if (status == "F") full[l.first] = true;
            if (status == "T") turkicFold[l.first] = to;
        });
        for (int32_t c = 0; c < kLimit; ++c) {
            if (turkicFold[c].empty()) turkicFold[c] = fold[c];
        }
    }
};

const CaseData &caseData() {
    static const CaseData data;
    return data;
}

enum Op { LOWER, UPPER };

U16 mapWith(Op op, const U16 &s, const char *locale) {
    UChar dest[64];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = op == LOWER ? u_strToLower(dest, 64, s.data(), int32_t(s.size()), locale, &status)
                                 : u_strToUpper(dest, 64, s.data(), int32_t(s.size()), locale, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return U16(dest, size_t(length));
}

U16 foldWith(const U16 &s, uint32_t options) {
    UChar dest[64];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_strFoldCase(dest, 64, s.data(), int32_t(s.size()), options, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return U16(dest, size_t(length));
}

// A code point alone meets no context condition, except "not before a dot".
bool appliesAlone(const Conditional &cond, const std::string &language) {
    return cond.language == language && (cond.condition.empty() || cond.condition == "Not_Before_Dot");
}

TEST(CaseMappingConformance, EveryCodePointAloneInEachLanguage) {
    SKIP_WITHOUT_UCD();
    const CaseData &data = caseData();
    int failures = 0;
    for (const char *language : {"", "tr", "az", "lt"}) {
        for (UChar32 c = 0; c < kLimit && failures < 20; ++c) {
            U16 lower = data.lower[c], upper = data.upper[c];
            for (const Conditional &cond : data.conditional) {
                if (cond.c == c && appliesAlone(cond, language)) {
                    lower = cond.lower;
                    upper = cond.upper;
                }
            }
            U16 s = single(c);
            if (mapWith(LOWER, s, language) != lower || mapWith(UPPER, s, language) != upper) {
                ADD_FAILURE() << "U+" << std::hex << c << " in '" << language << "'";
                ++failures;
            }
        }
    }
    for (UChar32 c = 0; c < kLimit && failures < 20; ++c) {
        U16 s = single(c);
        if (foldWith(s, U_FOLD_CASE_DEFAULT) != data.fold[c] ||
            foldWith(s, U_FOLD_CASE_EXCLUDE_SPECIAL_I) != data.turkicFold[c]) {
            ADD_FAILURE() << "folding of U+" << std::hex << c;
            ++failures;
        }
    }
}

// Each context condition with a text around the code point that meets it,
// and the mappings of that text around it.
struct Context {
    const char *condition;
    U16 prefix, suffix;
    U16 lowerPrefix, upperPrefix;  // how the prefix maps inside the text
};

TEST(CaseMappingConformance, ConditionalMappingsInContext) {
    SKIP_WITHOUT_UCD();
    const Context contexts[] = {
        {"Final_Sigma", u"a", u"", u"a", u"A"},
        {"After_Soft_Dotted", u"i", u"", u"i", u"I"},
        {"More_Above", u"", u"\u0301", u"", u""},
        {"After_I", u"I", u"", u"i", u"I"},  // an I before a dot lowercases to i
    };
    const CaseData &data = caseData();
    size_t checked = 0;
    for (const Conditional &cond : data.conditional) {
        const char *locale = cond.language.c_str();
        U16 s = single(cond.c);
        if (cond.condition.empty() || cond.condition == "Not_Before_Dot") continue;  // checked alone
        const Context *context = nullptr;
        for (const Context &x : contexts) {
            if (cond.condition == x.condition) context = &x;
        }
        ASSERT_NE(nullptr, context) << "a condition without a test context: " << cond.condition;
        U16 text = context->prefix + s + context->suffix;
        EXPECT_EQ(context->lowerPrefix + cond.lower + context->suffix, mapWith(LOWER, text, locale))
            << std::hex << cond.c << " " << cond.condition;
        EXPECT_EQ(context->upperPrefix + cond.upper + context->suffix, mapWith(UPPER, text, locale))
            << std::hex << cond.c << " " << cond.condition;
        // Alone, the condition is not met: the unconditional mappings hold.
        EXPECT_EQ(data.lower[cond.c], mapWith(LOWER, s, locale)) << std::hex << cond.c;
        EXPECT_EQ(data.upper[cond.c], mapWith(UPPER, s, locale)) << std::hex << cond.c;
        ++checked;
    }
    EXPECT_GT(checked, 0u);
    // Before a dot, the Turkic I is not dotless, and the dot after it goes.
    for (const char *locale : {"tr", "az"}) {
        EXPECT_EQ(U16(u"i"), mapWith(LOWER, u"I\u0307", locale));
    }
}

}  // namespace
