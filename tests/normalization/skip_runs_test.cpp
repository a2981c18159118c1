// The loops pass text that needs no work in blocks of units and in ranges of
// code points learned from a table: on long texts mixing scripts, marks,
// surrogates and runs of every length, the checks agree with the per-code-point
// quick check, and normalizing agrees with normalizing the text's segments one
// by one. The CTest runs repeat these with each kind of block skipping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "normalization/norm2_runs.h"
#include "normalization/norm2allmodes.h"
#include "normalization/normprops.h"
#include "normalized.h"
#include "vok/normalizer2.h"
#include "vok/uchar.h"
#include "vok/unorm.h"
#include "vok/unorm2.h"

U_NAMESPACE_USE

namespace {

// Pieces of text: plain and accented Latin, Cyrillic with a combining mark,
// Greek, CJK and kana with a voicing mark, Devanagari with virama and nukta,
// Arabic with harakat, Hangul syllables and jamo, decomposable and
// compatibility characters, marks out of order, supplementary characters,
// unpaired surrogates and the first unit of a range table.
const char16_t *const kPieces[] = {
    u"the quick brown fox ",
    u"caf\u00E9 na\u00EFve \u00C5ngstr\u00F6m ",
    u"e\u0301a\u0308o\u0302 ",
    u"\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440 ",
    u"\u0430\u0483\u0431 ",
    u"\u03B1\u03B2\u03B3 \u03AC\u1F00\u0345 \u0387 ",
    u"\u4E2D\u6587\u6587\u672C\u3002\u304B\u3099\u304C ",
    u"\u0939\u093F\u0928\u094D\u0926\u0940 \u0915\u093C \u0964 ",
    u"\u0643\u062A\u0627\u0628 \u0628\u064E\u064A\u0652 ",
    u"\uD55C\uAD6D\uC5B4 \u1100\u1161\u11A8 ",
    u"\uFB01 \u2460 \u212B \uF900 \u2126 ",
    u"a\u0316\u0301\u0334\u0327 ",
    u"\U0001F600\U0001D15E\U00011099\U000110BA ",
    u"\xD800x\xDC00 \xDBFF",
    u"\u2019\u201C\u201D\u2013 ",
    u"\u0300",
    u"\uFFFF\uFFFE ",
};

std::u16string buildText(uint32_t seed, size_t units) {
    std::u16string text;
    while (text.size() < units) {
        seed = seed * 1103515245u + 12345u;
        const char16_t *piece = kPieces[(seed >> 8) % (sizeof(kPieces) / sizeof(kPieces[0]))];
        // Sometimes a long run of one piece, so that whole blocks are passed.
        int repeat = ((seed >> 20) & 7) == 0 ? 40 : 1;
        for (int i = 0; i < repeat; ++i) text += piece;
    }
    return text;
}

struct Mode {
    const char *name;
    const char *item;
    UNormalization2Mode mode;
    UNormalizationMode oldMode;  // for the per-code-point quick check; UNORM_NONE for FCD
};

const Mode kModes[] = {
    {"NFC", "nfc", UNORM2_COMPOSE, UNORM_NFC},    {"NFD", "nfc", UNORM2_DECOMPOSE, UNORM_NFD},
    {"NFKC", "nfkc", UNORM2_COMPOSE, UNORM_NFKC}, {"NFKD", "nfkc", UNORM2_DECOMPOSE, UNORM_NFKD},
    {"FCD", "nfc", UNORM2_FCD, UNORM_NONE},
};

// The quick check one code point at a time: classes in order and no
// character that is not allowed; maybe where one may be. FCD: the trail
// class of each character at most the lead class of the next one that has one.
UNormalizationCheckResult referenceQuickCheck(const Mode &m, const std::u16string &s) {
    UNormalizationCheckResult result = UNORM_YES;
    uint8_t prevCC = 0;
    for (size_t i = 0; i < s.size();) {
        UChar32 c;
        U16_NEXT(s.data(), i, s.size(), c);
        if (m.oldMode == UNORM_NONE) {
            uint16_t fcd16 = unorm_getFCD16(c);
            if ((fcd16 >> 8) != 0 && prevCC > (fcd16 >> 8)) return UNORM_NO;
            prevCC = (uint8_t)fcd16;
            continue;
        }
        uint8_t cc = u_getCombiningClass(c);
        if (cc != 0 && prevCC > cc) return UNORM_NO;
        UNormalizationCheckResult qc = unorm_getQuickCheck(c, m.oldMode);
        if (qc == UNORM_NO) return UNORM_NO;
        if (qc == UNORM_MAYBE) result = UNORM_MAYBE;
        prevCC = cc;
    }
    return result;
}

// The text normalized segment by segment (cut before each character with a
// boundary before it), each piece too short for a block.
UnicodeString normalizedBySegments(const Normalizer2 *n2, const UnicodeString &s) {
    UnicodeString result;
    int32_t segmentStart = 0;
    for (int32_t i = 0; i <= s.length();) {
        UChar32 c = i < s.length() ? s.char32At(i) : 0;
        if (i == s.length() || (i > segmentStart && n2->hasBoundaryBefore(c))) {
            result.append(normalized(n2, UnicodeString(s, segmentStart, i - segmentStart)));
            segmentStart = i;
            if (i == s.length()) break;
        }
        i += U16_LENGTH(c);
    }
    return result;
}

TEST(SkipRuns, LongTextsAgreeWithPerCodePointChecks) {
    for (const Mode &m : kModes) {
        UErrorCode status = U_ZERO_ERROR;
        const Normalizer2 *n2 = Normalizer2::getInstance(nullptr, m.item, m.mode, status);
        ASSERT_TRUE(U_SUCCESS(status));
        for (uint32_t seed : {1u, 2u, 3u, 4u}) {
            const std::u16string raw = buildText(seed, 6000);
            const UnicodeString text((const UChar *)raw.data(), (int32_t)raw.size());
            const UnicodeString result = normalized(n2, text);
            const std::u16string normalizedText(result.getBuffer(), result.length());
            EXPECT_EQ(result, normalizedBySegments(n2, text)) << m.name << " seed " << seed;
            for (const std::u16string *s : {&raw, &normalizedText}) {
                const UnicodeString u((const UChar *)s->data(), (int32_t)s->size());
                const bool isNormalized = normalized(n2, u) == u;
                EXPECT_EQ((bool)n2->isNormalized(u, status), isNormalized) << m.name << " seed " << seed;
                UNormalizationCheckResult qc = n2->quickCheck(u, status);
                UNormalizationCheckResult reference = referenceQuickCheck(m, *s);
                if (m.mode == UNORM2_COMPOSE) {
                    EXPECT_EQ(qc, reference) << m.name << " seed " << seed;
                } else {
                    // Without maybes the check is exact; the per-code-point one says no less.
                    EXPECT_EQ(qc, isNormalized ? UNORM_YES : UNORM_NO) << m.name;
                    if (reference == UNORM_YES) {
                        EXPECT_TRUE(isNormalized) << m.name;
                    }
                }
                int32_t span = n2->spanQuickCheckYes(u, status);
                EXPECT_TRUE(n2->isNormalized(UnicodeString(u, 0, span), status)) << m.name;
                if (qc == UNORM_YES) {
                    EXPECT_EQ(span, u.length()) << m.name;
                }
            }
            EXPECT_TRUE(U_SUCCESS(status));
        }
    }
}

// One unit that is not plain ASCII at every place of a run that spans
// several blocks: a mark, a letter above the threshold, a decomposable
// letter, an unpaired surrogate, a supplementary character, a singleton.
TEST(SkipRuns, OneUnitAtEveryPlaceOfARun) {
    const UChar32 kOthers[] = {0x301, 0x416, 0xE9, 0xD800, 0x1F600, 0x387};
    for (const Mode &m : kModes) {
        UErrorCode status = U_ZERO_ERROR;
        const Normalizer2 *n2 = Normalizer2::getInstance(nullptr, m.item, m.mode, status);
        ASSERT_TRUE(U_SUCCESS(status));
        for (UChar32 other : kOthers) {
            // Long enough for the widest blocks to start after the first narrow ones.
            for (int32_t place = 0; place <= 300; ++place) {
                UnicodeString text;
                for (int32_t i = 0; i < place; ++i) text.append((UChar)u'a');
                text.append(other);
                for (int32_t i = place; i < 300; ++i) text.append((UChar)u'b');
                const UnicodeString result = normalized(n2, text);
                ASSERT_EQ(result, normalizedBySegments(n2, text)) << m.name << " U+" << std::hex << other << " at " << std::dec << place;
                const std::u16string s(text.getBuffer(), text.length());
                const bool isNormalized = result == text;
                ASSERT_EQ((bool)n2->isNormalized(text, status), isNormalized) << m.name << " at " << place;
                if (m.mode == UNORM2_COMPOSE) {
                    ASSERT_EQ(n2->quickCheck(text, status), referenceQuickCheck(m, s)) << m.name << " at " << place;
                }
            }
        }
        EXPECT_TRUE(U_SUCCESS(status));
    }
}

// The tables hold only code points that need no work in their pass, and the
// scripts of the benchmark texts are in them.
TEST(SkipRuns, TablesHoldOnlyCodePointsWithoutWork) {
    UErrorCode status = U_ZERO_ERROR;
    struct Item {
        const Normalizer2Impl *impl;
        UNormalizationMode decomposed, composed;
    };
    const Item items[] = {{Normalizer2Factory::getNFCImpl(status), UNORM_NFD, UNORM_NFC},
                          {Normalizer2Factory::getNFKCImpl(status), UNORM_NFKD, UNORM_NFKC}};
    ASSERT_TRUE(U_SUCCESS(status));
    for (const Item &item : items) {
        for (int pass = 0; pass < Normalizer2Impl::SKIP_PASS_COUNT; ++pass) {
            const Norm2SkipTable *table = item.impl->getSkipTable(pass);
            ASSERT_NE(table, nullptr);
            int32_t members = 0, wrong = 0;
            bool cyrillic = false, cjk = false;
            for (int32_t i = 0; i < table->count; ++i) {
                ASSERT_GT(table->lengths[i], 0);
                if (i > 0) {
                    ASSERT_GT(table->starts[i], table->starts[i - 1] + table->lengths[i - 1]);
                }
                for (UChar32 c = table->starts[i]; c < table->starts[i] + table->lengths[i]; ++c) {
                    ++members;
                    cyrillic |= c == 0x0438;
                    cjk |= c == 0x6587;
                    bool noWork;
                    if (pass == Normalizer2Impl::SKIP_FCD) {
                        noWork = unorm_getFCD16(c) <= 0xff;
                    } else {
                        UNormalizationMode mode =
                            pass == Normalizer2Impl::SKIP_DECOMPOSE ? item.decomposed : item.composed;
                        noWork = !U16_IS_SURROGATE(c) && u_getCombiningClass(c) == 0 &&
                                 unorm_getQuickCheck(c, mode) == UNORM_YES;
                    }
                    if (!noWork && ++wrong <= 5) ADD_FAILURE() << "pass " << pass << " U+" << std::hex << c;
                }
            }
            EXPECT_GT(members, 40000) << "pass " << pass;
            EXPECT_TRUE(cyrillic && cjk) << "pass " << pass;
        }
    }
}

}  // namespace
