// The shipped break rules in every direction: over random mixes of
// characters of every break class, previous(), following(), preceding() and
// isBoundary() must give exactly the boundaries that next() gives. This
// checks the reverse and safe rules against the forward rules far beyond the
// short strings of the published tests (long runs of spaces, marks, numbers
// and quotes, line ends inside them).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "vok/brkiter.h"
#include "vok/unistr.h"
#include "vok/utf16.h"

U_NAMESPACE_USE

namespace {

// One or more characters of each line, word, sentence and grapheme class
// (no Line_Break=SA characters, which go to the dictionaries).
const char16_t kPool[] =
    u"aAzZ09\u00e9\u0391\u03b1"       // letters, digits
    u" \u3000\t\r\n\u0085\u2028\u2029\u000b"  // spaces, line and paragraph ends
    u"\u200b\u2060\u00a0\u202f"       // ZW, WJ, GL
    u"\u0301\u0308\u0903\u00ad\u200d"  // marks, spacing mark, format
    u"()[]{}\u00ab\u00bb\"'"          // OP, CL, CP, QU
    u"!?.,;:/-\u2010\u2014\u00b4\u2024\ufffc"  // EX, terms, IS, SY, HY, BA, B2, BB, IN, CB
    u"$%\u00a3\u2030#&*"              // PR, PO, other symbols
    u"\u3005\u30fc\u30a2\u3042\u4e00\u4e01"  // NS, katakana, hiragana, ideographs
    u"\u1100\u1161\u11a8\uac00\uac01"  // L, V, T, LV, LVT
    u"_\u2019\u0660\U00010400";        // ExtendNumLet, MidNumLet, Arabic digit, a supplementary letter

std::vector<UChar32> poolCodePoints() {
    std::vector<UChar32> cps;
    UnicodeString pool(kPool);
    for (int32_t i = 0; i < pool.length(); i = pool.moveIndex32(i, 1)) cps.push_back(pool.char32At(i));
    return cps;
}

std::string describe(const UnicodeString &text) {
    std::string out;
    char buf[16];
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        snprintf(buf, sizeof(buf), " %04X", (unsigned)text.char32At(i));
        out += buf;
    }
    return out;
}

// The first disagreement with next(), or "".
std::string check(BreakIterator &bi, const UnicodeString &text) {
    bi.setText(text);
    std::vector<int32_t> want;
    for (int32_t p = bi.first(); p != BreakIterator::DONE; p = bi.next()) {
        if (!want.empty() && p <= want.back()) return "next() does not advance";
        want.push_back(p);
    }
    if (want.back() != text.length()) return "next() does not end at the end";
    std::vector<int32_t> got;
    for (int32_t p = bi.last(); p != BreakIterator::DONE; p = bi.previous()) got.push_back(p);
    std::reverse(got.begin(), got.end());
    if (got != want) return "previous()";
    for (int32_t i = 0; i <= text.length(); ++i) {
        auto after = std::upper_bound(want.begin(), want.end(), i);
        const int32_t following = after == want.end() ? BreakIterator::DONE : *after;
        auto before = std::lower_bound(want.begin(), want.end(), i);
        const int32_t preceding = before == want.begin() ? BreakIterator::DONE : *(before - 1);
        // Inside a surrogate pair the answers are those of the pair's end.
        if (i > 0 && i < text.length() && U16_IS_TRAIL(text[i]) && U16_IS_LEAD(text[i - 1])) continue;
        if (bi.following(i) != following) return "following(" + std::to_string(i) + ")";
        if (bi.preceding(i) != preceding) return "preceding(" + std::to_string(i) + ")";
        if ((bool)bi.isBoundary(i) != std::binary_search(want.begin(), want.end(), i)) {
            return "isBoundary(" + std::to_string(i) + ")";
        }
    }
    return "";
}

class ShippedRules : public testing::TestWithParam<UBreakIteratorType> {};

TEST_P(ShippedRules, EveryDirectionAgreesWithNext) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<BreakIterator> bi;
    switch (GetParam()) {
    case UBRK_CHARACTER: bi.reset(BreakIterator::createCharacterInstance(Locale::getRoot(), status)); break;
    case UBRK_WORD: bi.reset(BreakIterator::createWordInstance(Locale::getRoot(), status)); break;
    case UBRK_LINE: bi.reset(BreakIterator::createLineInstance(Locale::getRoot(), status)); break;
    case UBRK_SENTENCE: bi.reset(BreakIterator::createSentenceInstance(Locale::getRoot(), status)); break;
    default: bi.reset(BreakIterator::createTitleInstance(Locale::getRoot(), status)); break;
    }
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    ASSERT_NE(bi, nullptr);

    const std::vector<UChar32> pool = poolCodePoints();
    std::mt19937 random(20261221);
    int failures = 0;
    for (int n = 0; n < 2500 && failures < 5; ++n) {
        UnicodeString text;
        const int length = 1 + (int)(random() % 40);
        // Runs of one character now and then, so that long contexts occur.
        for (int i = 0; i < length; ++i) {
            const UChar32 c = pool[random() % pool.size()];
            const int repeat = random() % 6 == 0 ? 1 + (int)(random() % 5) : 1;
            for (int r = 0; r < repeat; ++r) text.append(c);
        }
        const std::string mismatch = check(*bi, text);
        if (!mismatch.empty()) {
            ++failures;
            ADD_FAILURE() << mismatch << " differs from next() for" << describe(text);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, ShippedRules,
                         testing::Values(UBRK_CHARACTER, UBRK_WORD, UBRK_LINE, UBRK_SENTENCE, UBRK_TITLE));

}  // namespace
