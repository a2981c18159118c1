// Case operations that depend on options, locale and context, and the case
// closure.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "properties/ucase.h"
#include "property_starts_collector.h"
#include "vok/uchar.h"

namespace {

// Context iterator over a UTF-16 string (BMP only) around the index of the
// character being mapped.
struct Context {
    std::u16string text;
    int32_t index;       // the character being mapped
    int32_t position;    // iteration state
    // 1 is forward and -1 backward, as set by the last call with a nonzero dir.
    int8_t direction;
};

// A nonzero dir restarts the walk on that side of the mapped character, and dir 0 continues the
// walk in progress. The mapped character itself is never returned: going forward starts at index +
// 1, and going backward decrements before reading, so it starts at index - 1. The result -1 marks
// the end of the text.
UChar32 U_CALLCONV iterate(void *context, int8_t dir) {
    Context *ctx = static_cast<Context *>(context);
    if (dir > 0) {
        ctx->direction = 1;
        ctx->position = ctx->index + 1;
    } else if (dir < 0) {
        ctx->direction = -1;
        ctx->position = ctx->index;
    }
    if (ctx->direction > 0) {
        return ctx->position < int32_t(ctx->text.size()) ? UChar32(ctx->text[ctx->position++]) : -1;
    }
    return ctx->position > 0 ? UChar32(ctx->text[--ctx->position]) : -1;
}

// The full lowercase of text[index] in a locale, as a UTF-16 string.
std::u16string lowerInContext(const std::u16string &text, int32_t index, const char *locale) {
    Context ctx{text, index, 0, 0};
    const UChar *s = nullptr;
    // The unknown value makes the function work out the case locale from the locale string.
    int32_t cache = UCASE_LOC_UNKNOWN;
    int32_t result = ucase_toFullLower(ucase_getSingleton(), text[index], iterate, &ctx, &s, locale, &cache);
    // The result has three forms, and the negative one must be tested first. A negative result is
    // the complement of an unchanged character, a value up to the maximum length is the length of
    // the string at s, and a larger value is the mapped code point. Length 0 gives an empty
    // string, as for the dot removed in Turkish.
    if (result < 0) return std::u16string(1, char16_t(~result));
    if (result > UCASE_MAX_STRING_LENGTH) return std::u16string(1, char16_t(result));
    return std::u16string(s, s + result);
}

TEST(UCase, SpecialCasingInContext) {
    struct Case { std::u16string text; int32_t index; const char *locale; std::u16string expected; };
    // The sigma rows differ only in what the iterator reports. For Alpha Sigma Alpha it finds a
    // letter on both sides, so the result is U+03C3; without the last Alpha the sigma ends the
    // word and becomes U+03C2. For Lithuanian, "I" before an accent gets an explicit dot, while
    // "I" before "A" becomes a plain i.
    const Case cases[] = {
        {u"\u0391\u03A3\u0391", 1, "", u"\u03C3"},        // sigma inside a word
        {u"\u0391\u03A3", 1, "", u"\u03C2"},              // final sigma
        {u"\u0391\u03A3.", 1, "el", u"\u03C2"},           // final before punctuation
        {u"\u03A3", 0, "", u"\u03C3"},                    // no letter before
        {u"\u0391\u0301\u03A3", 2, "", u"\u03C2"},        // accents are case-ignorable
        {u"I\u0301", 0, "lt", u"i\u0307"},                // Lithuanian keeps the dot
        {u"IA", 0, "lt_LT", u"i"},
        {u"\u00CC", 0, "lit", u"i\u0307\u0300"},
        {u"I\u0307", 0, "tr", u"i"},                      // Turkish dotted capital I
        {u"I\u0307", 1, "tr", u""},                       // ... its dot is removed
        {u"I", 0, "tr", u"\u0131"},                       // dotless
        {u"I", 0, "az-Latn", u"\u0131"},
        {u"\u0130", 0, "tr", u"i"},
        {u"\u0130", 0, "en", u"i\u0307"},
        {u"I", 0, "en", u"i"},
    };
    for (const Case &t : cases) {
        EXPECT_EQ(lowerInContext(t.text, t.index, t.locale), t.expected)
            << "index " << t.index << " locale " << t.locale;
    }
    // Without an iterator: no final sigma, Turkish I is dotless.
    const UChar *s;
    // The cache is set back to unknown before each change of locale, because a known value would
    // be used in place of the new locale string.
    int32_t cache = UCASE_LOC_UNKNOWN;
    EXPECT_EQ(ucase_toFullLower(ucase_getSingleton(), 0x3A3, nullptr, nullptr, &s, "", &cache), 0x3C3);
    cache = UCASE_LOC_UNKNOWN;
    EXPECT_EQ(ucase_toFullLower(ucase_getSingleton(), 0x49, nullptr, nullptr, &s, "tr", &cache), 0x131);
}

TEST(UCase, UpperAndTitleWithLocales) {
    const UCaseProps *csp = ucase_getSingleton();
    const UChar *s;
    int32_t cache = UCASE_LOC_UNKNOWN;
    EXPECT_EQ(ucase_toFullUpper(csp, 0x69, nullptr, nullptr, &s, "tr", &cache), 0x130);
    cache = UCASE_LOC_UNKNOWN;
    EXPECT_EQ(ucase_toFullUpper(csp, 0x69, nullptr, nullptr, &s, "", &cache), 0x49);
    // Index 1 makes the dot above the mapped character, with the i before it as context. In
    // Lithuanian the dot goes away in uppercase and the result is length 0; in the root locale it
    // is unchanged, reported as its complement.
    Context ctx{u"i\u0307", 1, 0, 0};
    cache = UCASE_LOC_UNKNOWN;
    EXPECT_EQ(ucase_toFullUpper(csp, 0x307, iterate, &ctx, &s, "lt", &cache), 0);  // dot removed
    cache = UCASE_LOC_UNKNOWN;
    EXPECT_EQ(ucase_toFullUpper(csp, 0x307, iterate, &ctx, &s, "", &cache), ~0x307);
    cache = UCASE_LOC_ROOT;
    // The result 2 is a length, so s now points at two code units. They are not read up to a
    // terminator but taken by that length.
    ASSERT_EQ(ucase_toFullUpper(csp, 0xDF, nullptr, nullptr, &s, "", &cache), 2);
    EXPECT_EQ(std::u16string(s, s + 2), u"SS");
    ASSERT_EQ(ucase_toFullTitle(csp, 0xDF, nullptr, nullptr, &s, "", &cache), 2);
    EXPECT_EQ(std::u16string(s, s + 2), u"Ss");
    // The titlecase form is a character of its own here, U+01C5, distinct from the uppercase
    // U+01C4.
    EXPECT_EQ(ucase_toFullTitle(csp, 0x1C6, nullptr, nullptr, &s, "", &cache), 0x1C5);  // dz caron
    EXPECT_EQ(ucase_toFullUpper(csp, 0x1C6, nullptr, nullptr, &s, "", &cache), 0x1C4);
}

TEST(UCase, TurkicFoldingOption) {
    // The full folding of U+0130 is two characters long, as checked below. The simple folding can
    // return only one code point, so by default it leaves the character as it is; the Turkic
    // option gives it a single-character folding.
    EXPECT_EQ(u_foldCase(0x130, U_FOLD_CASE_DEFAULT), 0x130);
    EXPECT_EQ(u_foldCase(0x130, U_FOLD_CASE_EXCLUDE_SPECIAL_I), 0x69);
    EXPECT_EQ(u_foldCase(0x49, U_FOLD_CASE_DEFAULT), 0x69);
    EXPECT_EQ(u_foldCase(0x49, U_FOLD_CASE_EXCLUDE_SPECIAL_I), 0x131);
    EXPECT_EQ(u_foldCase(0x49, 0x100), 0x69);  // only the low 8 bits are options
    const UChar *s;
    ASSERT_EQ(ucase_toFullFolding(ucase_getSingleton(), 0x130, &s, U_FOLD_CASE_DEFAULT), 2);
    EXPECT_EQ(std::u16string(s, s + 2), u"i\u0307");
    EXPECT_EQ(ucase_toFullFolding(ucase_getSingleton(), 0x130, &s, U_FOLD_CASE_EXCLUDE_SPECIAL_I), 0x69);
    EXPECT_EQ(ucase_toFullFolding(ucase_getSingleton(), 0x61, &s, U_FOLD_CASE_DEFAULT), ~0x61);
}

TEST(UCase, CaseLocales) {
    struct Case { const char *locale; int32_t expected; };
    // Two-letter and three-letter language codes match in any letter case, but only as a whole
    // subtag. In "tr_TR" a separator follows "tr", so it is Turkish; in "trx" another letter
    // follows, so it is root.
    const Case cases[] = {{"tr_TR", UCASE_LOC_TURKISH}, {"tur", UCASE_LOC_TURKISH}, {"TR", UCASE_LOC_TURKISH},
                          {"trx", UCASE_LOC_ROOT},      {"az-Latn", UCASE_LOC_TURKISH}, {"aze", UCASE_LOC_TURKISH},
                          {"lt", UCASE_LOC_LITHUANIAN}, {"lit_LT", UCASE_LOC_LITHUANIAN}, {"nld", UCASE_LOC_DUTCH},
                          {"nl_BE", UCASE_LOC_DUTCH},   {"", UCASE_LOC_ROOT},           {"t", UCASE_LOC_ROOT},
                          {"en", UCASE_LOC_ROOT}};
    for (const Case &t : cases) {
        int32_t cache = UCASE_LOC_UNKNOWN;
        // The first call must also store its answer in the cache. The call with a null cache must
        // reach the same answer without one.
        EXPECT_EQ(ucase_getCaseLocale(t.locale, &cache), t.expected) << t.locale;
        EXPECT_EQ(cache, t.expected) << t.locale;
        EXPECT_EQ(ucase_getCaseLocale(t.locale, nullptr), t.expected) << t.locale;
    }
    int32_t cache = UCASE_LOC_LITHUANIAN;  // a known value is used as it stands
    EXPECT_EQ(ucase_getCaseLocale("tr", &cache), UCASE_LOC_LITHUANIAN);
}

std::set<UChar32> closureOf(UChar32 c) {
    // Only the code points are returned. Strings that the closure adds are dropped here, so tests
    // that need them use a CollectedSet directly.
    CollectedSet set;
    USetAdder sa = set.adder();
    ucase_addCaseClosure(ucase_getSingleton(), c, &sa);
    return set.codePoints;
}

TEST(UCase, ClosureOfCodePoints) {
    // The Turkic forms stay out of the default closure: dotless i has none at all, and "I" leads
    // only to "i". The sets below also show that the closure leaves out the character it was asked
    // for.
    EXPECT_TRUE(closureOf(0x131).empty());
    EXPECT_EQ(closureOf(0x4B), (std::set<UChar32>{0x6B, 0x212A}));  // k and the Kelvin sign
    EXPECT_EQ(closureOf(0x212A), (std::set<UChar32>{0x4B, 0x6B}));
    EXPECT_EQ(closureOf(0x49), (std::set<UChar32>{0x69}));
    EXPECT_EQ(closureOf(0x3C3), (std::set<UChar32>{0x3A3, 0x3C2}));
    CollectedSet dotted;
    USetAdder sa = dotted.adder();
    ucase_addCaseClosure(ucase_getSingleton(), 0x130, &sa);
    // The full folding enters the closure as a string, since it is longer than one code point.
    // U+00DF below has both kinds, a related code point and the string "ss".
    EXPECT_EQ(dotted.strings, (std::set<std::u16string>{u"i\u0307"}));
    CollectedSet sharpS;
    sa = sharpS.adder();
    ucase_addCaseClosure(ucase_getSingleton(), 0xDF, &sa);
    EXPECT_EQ(sharpS.codePoints, (std::set<UChar32>{0x1E9E}));
    EXPECT_EQ(sharpS.strings, (std::set<std::u16string>{u"ss"}));
}

// Outside the Turkic I, the closure of c is exactly the code points with
// the same simple case folding.
TEST(UCase, ClosureIsTheSimpleFoldingClass) {
    std::map<UChar32, std::set<UChar32>> classes;
    // The map groups the whole code space by simple folding. K, k and the Kelvin sign all land
    // under U+006B, so each of them must have the other two as its closure.
    for (UChar32 c = 0; c < 0x110000; ++c) classes[u_foldCase(c, U_FOLD_CASE_DEFAULT)].insert(c);
    for (const auto &[folded, members] : classes) {
        // Classes with one member are passed over, and so is the class of "i", where the Turkic
        // rules make the closure differ.
        if (members.size() < 2 || folded == 0x69) continue;
        for (UChar32 c : members) {
            // A titlecase slot that maps to c itself may add c; that adds nothing to a set holding c.
            std::set<UChar32> expected = members, actual = closureOf(c);
            expected.erase(c);
            actual.erase(c);
            ASSERT_EQ(actual, expected) << c;
        }
    }
}

TEST(UCase, StringClosure) {
    const UCaseProps *csp = ucase_getSingleton();
    CollectedSet set;
    USetAdder sa = set.adder();
    // The search goes from a full folding back to the characters that have it, so "ss" yields both
    // U+00DF and U+1E9E.
    EXPECT_TRUE(ucase_addStringCaseClosure(csp, u"ss", 2, &sa));
    EXPECT_EQ(set.codePoints, (std::set<UChar32>{0xDF, 0x1E9E}));
    CollectedSet ffi;
    sa = ffi.adder();
    EXPECT_TRUE(ucase_addStringCaseClosure(csp, u"ffi", 3, &sa));
    EXPECT_EQ(ffi.codePoints, (std::set<UChar32>{0xFB03}));
    CollectedSet none;
    sa = none.adder();
    // A string that is too short, unknown, or merely begins with a known folding gives false, as
    // do a null pointer and length 0. The set shared by these calls must stay empty.
    EXPECT_FALSE(ucase_addStringCaseClosure(csp, u"s", 1, &sa));
    EXPECT_FALSE(ucase_addStringCaseClosure(csp, u"sz", 2, &sa));
    EXPECT_FALSE(ucase_addStringCaseClosure(csp, u"ssss", 4, &sa));
    EXPECT_FALSE(ucase_addStringCaseClosure(csp, nullptr, 2, &sa));
    EXPECT_FALSE(ucase_addStringCaseClosure(csp, u"s", 0, &sa));
    EXPECT_TRUE(none.codePoints.empty());
    // Every row of the table is found: each full folding of a code point.
    std::set<std::u16string> foldings;
    for (UChar32 c = 0; c < 0x110000; ++c) {
        const UChar *s;
        int32_t length = ucase_toFullFolding(csp, c, &s, U_FOLD_CASE_DEFAULT);
        // This keeps only results that are strings of two or more units. Complements are negative
        // and fall below 2, while single code points lie above the maximum length.
        if (length < 2 || length > UCASE_MAX_STRING_LENGTH || c == 0x130) continue;
        CollectedSet found;
        sa = found.adder();
        ASSERT_TRUE(ucase_addStringCaseClosure(csp, s, length, &sa)) << c;
        ASSERT_EQ(found.codePoints.count(c), 1u) << c;
        // Characters may share a folding, as U+00DF and U+1E9E share "ss", so the set counts
        // distinct strings and not code points.
        foldings.insert(std::u16string(s, s + length));
    }
    EXPECT_EQ(foldings.size(), 72u);  // the 73 rows of the table less the row of U+0130
}

TEST(UCase, PropertyStartsBoundEveryChange) {
    const UCaseProps *csp = ucase_getSingleton();
    CollectedSet starts;
    USetAdder sa = starts.adder();
    UErrorCode status = U_ZERO_ERROR;
    ucase_addPropertyStarts(csp, &sa, &status);
    for (UChar32 c = 1; c < 0x110000; ++c) {
        // Lowercase is compared as an offset: A and B both move by 32, so no start is needed
        // between them although their lowercase letters differ.
        bool change = ucase_getTypeOrIgnorable(csp, c) != ucase_getTypeOrIgnorable(csp, c - 1) ||
                      ucase_tolower(csp, c) - c != ucase_tolower(csp, c - 1) - (c - 1) ||
                      ucase_isCaseSensitive(csp, c) != ucase_isCaseSensitive(csp, c - 1);
        if (change) {
            ASSERT_EQ(starts.codePoints.count(c), 1u) << c;
        }
    }
}

}  // namespace
