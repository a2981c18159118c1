// Inputs that once cost the square of their length: searches for a^n b in
// a^2n, unescaping many escapes, and replacing every match with a longer
// text. The results match a plain reference, and the work grows linearly.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../foundation/instruction_count.h"
#include "vok/unistr.h"
#include "vok/ustring.h"
#include "vok/utf16.h"

U_NAMESPACE_USE

namespace {

bool atBoundaries(const std::u16string &text, size_t start, size_t length) {
    if (start > 0 && U16_IS_TRAIL(text[start]) && U16_IS_LEAD(text[start - 1])) return false;
    size_t end = start + length;
    return !(end < text.size() && U16_IS_LEAD(text[end - 1]) && U16_IS_TRAIL(text[end]));
}

// The first (or last) occurrence that splits no surrogate pair, by trying every position.
int32_t referenceFind(const std::u16string &text, const std::u16string &sub, bool last) {
    if (sub.size() > text.size()) return -1;
    int32_t found = -1;
    for (size_t i = 0; i + sub.size() <= text.size(); ++i) {
        if (text.compare(i, sub.size(), sub) == 0 && atBoundaries(text, i, sub.size())) {
            found = (int32_t)i;
            if (!last) break;
        }
    }
    return found;
}

int32_t find(const std::u16string &text, bool terminated, const std::u16string &sub, bool last) {
    const UChar *s = text.c_str();
    int32_t length = terminated ? -1 : (int32_t)text.size();
    const UChar *match = last ? u_strFindLast(s, length, sub.data(), (int32_t)sub.size())
                              : u_strFindFirst(s, length, sub.data(), (int32_t)sub.size());
    return match != nullptr ? (int32_t)(match - s) : -1;
}

// Long patterns over a small alphabet with surrogates, so that matches
// overlap and some split pairs; both searches, with and without a length.
TEST(StringSearch, LongPatternsMatchTheReference) {
    std::mt19937 random(27);
    const UChar alphabet[] = {u'a', u'b', 0xD800, 0xDC00};
    for (int round = 0; round < 400; ++round) {
        std::u16string text, sub;
        size_t textLength = 40 + random() % 200, subLength = 33 + random() % 40;
        for (size_t i = 0; i < textLength; ++i) text += alphabet[random() % (round % 2 ? 2 : 4)];
        if (random() % 2 && subLength < textLength) {
            sub = text.substr(random() % (textLength - subLength + 1), subLength);  // occurs at least once
        } else {
            for (size_t i = 0; i < subLength; ++i) sub += alphabet[random() % (round % 2 ? 2 : 4)];
        }
        for (bool last : {false, true}) {
            const int32_t expected = referenceFind(text, sub, last);
            EXPECT_EQ(find(text, false, sub, last), expected) << round << " last " << last;
            EXPECT_EQ(find(text, true, sub, last), expected) << round << " last " << last;
        }
    }
    // The only full match splits a pair at either end.
    std::u16string pattern(40, u'a');
    EXPECT_EQ(find(u"\xD800" + pattern, false, u"\xDC00" + pattern.substr(1), false), -1);
    std::u16string split = std::u16string(u"x") + u'\xD800' + pattern + u'\xD800' + u'\xDC00';
    std::u16string sub = std::u16string(pattern) + u'\xD800';
    EXPECT_EQ(find(split, false, sub, false), -1);
    EXPECT_EQ(find(split, true, sub, true), -1);
    EXPECT_EQ(find(split + u"y" + sub + u"z", false, sub, false), (int32_t)split.size() + 1);
}

TEST(StringSearch, WorkGrowsLinearly) {
    InstructionCounter counter;
    if (!counter.available()) GTEST_SKIP() << "instruction counting is not available";
    for (bool last : {false, true}) {
        double growth = counter.growthOver16x(4096, [&](int32_t n) {
            std::u16string text(2 * (size_t)n, u'a');
            std::u16string sub = last ? u"b" + std::u16string(n, u'a') : std::u16string(n, u'a') + u"b";
            EXPECT_EQ(find(text, false, sub, last), -1);
            EXPECT_EQ(find(text, true, sub, last), -1);
        });
        EXPECT_LT(growth, kLinearGrowthBound) << "last " << last;
    }
}

TEST(Unescape, WorkGrowsLinearly) {
    InstructionCounter counter;
    if (!counter.available()) GTEST_SKIP() << "instruction counting is not available";
    double growth = counter.growthOver16x(4096, [&](int32_t n) {
        std::string escapes;
        for (int32_t i = 0; i < n; ++i) escapes += "\\u0041x\\U0001F600";
        std::vector<UChar> out((size_t)n * 4 + 1);
        EXPECT_EQ(u_unescape(escapes.c_str(), out.data(), (int32_t)out.size()), 4 * n);
        EXPECT_EQ(out[0], u'A');
        EXPECT_EQ(out[(size_t)n * 4 - 1], 0xDE00);
    });
    EXPECT_LT(growth, kLinearGrowthBound);
}

TEST(FindAndReplace, GrowingReplacements) {
    // Matches are found in the original text only, after each replacement.
    UnicodeString s(u"aXaaXa");
    EXPECT_EQ(s.findAndReplace(UnicodeString(u"a"), UnicodeString(u"aa")), UnicodeString(u"aaXaaaaXaa"));
    UnicodeString t(u"abcabcab");
    EXPECT_EQ(t.findAndReplace(2, 5, UnicodeString(u"ab"), 0, 2, UnicodeString(u"[ab]"), 0, 4), UnicodeString(u"abc[ab]cab"));
    UnicodeString u(u"aaa");
    EXPECT_EQ(u.findAndReplace(UnicodeString(u"aa"), UnicodeString(u"b")), UnicodeString(u"ba"));
    // A match that would split a pair is skipped.
    UnicodeString v = UnicodeString(u"\xD800\xDC00") + u"\xDC00";
    EXPECT_EQ(v.findAndReplace(UnicodeString(u"\xDC00"), UnicodeString(u"-")),
              UnicodeString(u"\xD800\xDC00") + u"-");
    // The old or new text being the string itself.
    UnicodeString w(u"ab");
    EXPECT_EQ(w.findAndReplace(w, UnicodeString(u"c")), UnicodeString(u"c"));

    InstructionCounter counter;
    if (!counter.available()) GTEST_SKIP() << "instruction counting is not available";
    double growth = counter.growthOver16x(4096, [&](int32_t n) {
        UnicodeString text;
        for (int32_t i = 0; i < n; ++i) text.append(u"ab");
        text.findAndReplace(UnicodeString(u"a"), UnicodeString(u"xyz"));
        EXPECT_EQ(text.length(), 4 * n);
    });
    EXPECT_LT(growth, kLinearGrowthBound);
}

}  // namespace
