// The ubrk C API over iterators compiled from rule text: opening with rules
// and text, navigation and rule status through the C functions, UTF-8 and
// NUL-terminated text, safe clones, the locale query, and dictionary runs
// that no dictionary covers.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vok/ubrk.h"
#include "vok/utext.h"

namespace {

// Words of letters (status 200) and of digits (100); every other character alone.
const UChar kWordRules[] = u"[a-z]+ {200};\n[0-9]+ {100};\n[^a-z0-9];\n"
                           u"!!reverse;\n[a-z]+;\n[0-9]+;\n[^a-z0-9];\n"
                           u"!!safe_reverse;\n[a-z]+;\n[0-9]+;\n[^a-z0-9];\n"
                           u"!!safe_forward;\n[a-z]+;\n[0-9]+;\n[^a-z0-9];\n";

// Deleter for BreakPtr: an iterator is closed even when a failed ASSERT returns early from a test.
struct Closer {
    void operator()(UBreakIterator *bi) const { ubrk_close(bi); }
};
using BreakPtr = std::unique_ptr<UBreakIterator, Closer>;

// The -1 marks the rules as NUL-terminated; length describes the text and follows the same
// convention. The parse error is dropped, and a failed open gives an empty pointer, so callers
// must assert on status before they use the result.
BreakPtr openRules(const UChar *rules, const UChar *text, int32_t length, UErrorCode &status) {
    UParseError pe;
    return BreakPtr(ubrk_openRules(rules, -1, text, length, &pe, &status));
}

// Rewinds with ubrk_first before collecting, so the result does not depend on where the iterator
// stood. Offset 0 goes in before the loop, which is why an empty text gives {0} and not an empty
// list. The iterator is left at the end of its text.
std::vector<int32_t> forward(UBreakIterator *bi) {
    std::vector<int32_t> out = {ubrk_first(bi)};
    for (int32_t p = ubrk_next(bi); p != UBRK_DONE; p = ubrk_next(bi)) out.push_back(p);
    return out;
}

// Walks from the end and then reverses, so that the result compares directly with the ascending
// list that forward gives.
std::vector<int32_t> backward(UBreakIterator *bi) {
    std::vector<int32_t> out = {ubrk_last(bi)};
    for (int32_t p = ubrk_previous(bi); p != UBRK_DONE; p = ubrk_previous(bi)) out.push_back(p);
    std::reverse(out.begin(), out.end());
    return out;
}

TEST(UbrkRules, OpenWithTextAndWalkWithStatus) {
    static const UChar text[] = u"ab 12,cd";
    UErrorCode status = U_ZERO_ERROR;
    BreakPtr bi = openRules(kWordRules, text, -1, status);
    ASSERT_EQ(status, U_ZERO_ERROR) << u_errorName(status);
    // Segments of "ab 12,cd": "ab" ends at 2, the space at 3, "12" at 5, the comma at 6 and "cd"
    // at 8. The status at a boundary comes from the rule that matched the text before it; a rule
    // without a {number} reports 0.
    struct Step {
        int32_t pos, status;
    } steps[] = {{2, 200}, {3, 0}, {5, 100}, {6, 0}, {8, 200}};
    EXPECT_EQ(ubrk_first(bi.get()), 0);
    for (const Step &s : steps) {
        EXPECT_EQ(ubrk_next(bi.get()), s.pos);
        EXPECT_EQ(ubrk_current(bi.get()), s.pos);
        EXPECT_EQ(ubrk_getRuleStatus(bi.get()), s.status);
        // No rule has the status -1, so an entry the call failed to write would show. The return
        // value is the number of statuses, one here because a single rule matched each segment.
        int32_t vec[2] = {-1, -1};
        UErrorCode vs = U_ZERO_ERROR;
        EXPECT_EQ(ubrk_getRuleStatusVec(bi.get(), vec, 2, &vs), 1);
        EXPECT_EQ(vec[0], s.status);
    }
    EXPECT_EQ(ubrk_next(bi.get()), UBRK_DONE);
    EXPECT_EQ(backward(bi.get()), (std::vector<int32_t>{0, 2, 3, 5, 6, 8}));
    // Offset 3 is itself a boundary, but the search is strictly after it, so the answer is 5. The
    // status 100 belongs to "12", the segment from 3 to 5.
    EXPECT_EQ(ubrk_following(bi.get(), 3), 5);
    EXPECT_EQ(ubrk_getRuleStatus(bi.get()), 100);
    // Strictly before 5 is 3. The status there describes the space that ends at 3, not the digits
    // that start at it, hence 0.
    EXPECT_EQ(ubrk_preceding(bi.get(), 5), 3);
    EXPECT_EQ(ubrk_getRuleStatus(bi.get()), 0);
    EXPECT_TRUE(ubrk_isBoundary(bi.get(), 6));
    // Offset 7 falls inside "cd". This must stay the last call that moves the iterator, because
    // the position check after it relies on the move made here.
    EXPECT_FALSE(ubrk_isBoundary(bi.get(), 7));
    EXPECT_EQ(ubrk_current(bi.get()), 8);  // left at the following boundary
}

// One iterator is given each text in turn, so every step also shows that the new text replaces the
// one before it.
TEST(UbrkRules, TextForms) {
    UErrorCode status = U_ZERO_ERROR;
    BreakPtr bi = openRules(kWordRules, nullptr, 0, status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(forward(bi.get()), (std::vector<int32_t>{0}));  // no text yet: empty

    static const UChar counted[] = u"ab cd";
    ubrk_setText(bi.get(), counted, 2, &status);  // only "ab"
    EXPECT_EQ(forward(bi.get()), (std::vector<int32_t>{0, 2}));

    // The literal is split because a hex escape takes in every hex digit that follows, so \xa9
    // would swallow the "12". Boundaries are byte offsets here: the two-byte letter covers 2 to 4
    // and the digits end at 6, where UTF-16 text would give 3 and 5.
    UText *u8 = utext_openUTF8(nullptr, "ab\xc3\xa9" "12", -1, &status);
    ubrk_setUText(bi.get(), u8, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(forward(bi.get()), (std::vector<int32_t>{0, 2, 4, 6}));
    EXPECT_EQ(backward(bi.get()), (std::vector<int32_t>{0, 2, 4, 6}));
    utext_close(u8);

    // Null text with a nonzero length, and a negative length other than the -1 that means
    // NUL-terminated.
    struct Bad {
        const UChar *text;
        int32_t length;
    } bad[] = {{nullptr, 3}, {counted, -2}};
    for (const Bad &b : bad) {
        UErrorCode s = U_ZERO_ERROR;
        ubrk_setText(bi.get(), b.text, b.length, &s);
        EXPECT_EQ(s, U_ILLEGAL_ARGUMENT_ERROR);
    }
    UErrorCode s = U_ZERO_ERROR;
    ubrk_setUText(bi.get(), nullptr, &s);
    EXPECT_EQ(s, U_ILLEGAL_ARGUMENT_ERROR);
}

// The calls use raw pointers because each must return null, which leaves nothing to close. Status
// is reset between calls: a failure carried over would stop the next call before it looked at its
// arguments, as the last case shows.
TEST(UbrkRules, OpenRulesErrors) {
    UParseError pe;
    UErrorCode status = U_ZERO_ERROR;
    // A rule error comes back with its position.
    EXPECT_EQ(ubrk_openRules(u"[a-z]+;\n$undefined;", -1, nullptr, 0, &pe, &status), nullptr);
    EXPECT_EQ(status, U_BRK_UNDEFINED_VARIABLE);
    // Lines count from 1: the undefined variable stands after the newline that ends the first
    // rule.
    EXPECT_EQ(pe.lineNumber, 2);
    // Without a parse-error record the error is still reported.
    status = U_ZERO_ERROR;
    EXPECT_EQ(ubrk_openRules(u"(a;", -1, nullptr, 0, nullptr, &status), nullptr);
    EXPECT_EQ(status, U_BRK_MISMATCHED_PAREN);
    // Arguments.
    status = U_ZERO_ERROR;
    EXPECT_EQ(ubrk_openRules(nullptr, 0, nullptr, 0, &pe, &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_EQ(ubrk_openRules(kWordRules, -2, nullptr, 0, &pe, &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    // The rules are valid here, so the error can only come from the text length.
    EXPECT_EQ(ubrk_openRules(kWordRules, -1, u"ab", -3, &pe, &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    // A failure passed in stays and nothing is made.
    status = U_MEMORY_ALLOCATION_ERROR;
    // These arguments would succeed with a clean status, so the null result comes from the
    // incoming failure alone.
    EXPECT_EQ(ubrk_openRules(kWordRules, -1, nullptr, 0, &pe, &status), nullptr);
    EXPECT_EQ(status, U_MEMORY_ALLOCATION_ERROR);
}

TEST(UbrkRules, SafeClone) {
    static const UChar text[] = u"ab cd";
    UErrorCode status = U_ZERO_ERROR;
    BreakPtr bi = openRules(kWordRules, text, -1, status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // Moves to 2, away from both ends, so that a clone which lost the position would be noticed.
    ubrk_following(bi.get(), 1);

    int32_t size = 0;
    // A null buffer with size 0 only asks for the space needed: size is filled in, no clone is
    // made and status stays clear.
    EXPECT_EQ(ubrk_safeClone(bi.get(), nullptr, &size, &status), nullptr);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_GT(size, 0);
    EXPECT_LE(size, U_BRK_SAFECLONE_BUFFERSIZE);

    // In a buffer of the advertised size, at an odd address.
    alignas(8) char buffer[U_BRK_SAFECLONE_BUFFERSIZE + 1];
    // The size query overwrote this variable, so the capacity is set again. The array has one byte
    // more than the constant, which leaves exactly this many bytes from buffer + 1.
    size = U_BRK_SAFECLONE_BUFFERSIZE;
    status = U_SAFECLONE_ALLOCATED_WARNING;  // an earlier clone's warning is cleared
    UBreakIterator *inPlace = ubrk_safeClone(bi.get(), buffer + 1, &size, &status);
    ASSERT_NE(inPlace, nullptr);
    EXPECT_EQ(status, U_ZERO_ERROR);
    // The array is 8-aligned, so the first aligned address past buffer + 1 is buffer + 8. The
    // accepted offsets are 1 to 8; a heap copy would lie outside them.
    EXPECT_TRUE((char *)inPlace > buffer && (char *)inPlace < buffer + 9);
    EXPECT_EQ(ubrk_current(inPlace), 2);
    // The clone moves on to 3 while the original stays at 2: they share no position.
    EXPECT_EQ(ubrk_next(inPlace), 3);
    EXPECT_EQ(ubrk_current(bi.get()), 2);
    // Closed before the next clone call is handed the same buffer.
    ubrk_close(inPlace);

    // Too small: a heap copy with the warning.
    size = 16;
    status = U_ZERO_ERROR;
    UBreakIterator *heap = ubrk_safeClone(bi.get(), buffer, &size, &status);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(status, U_SAFECLONE_ALLOCATED_WARNING);
    EXPECT_EQ(forward(heap), (std::vector<int32_t>{0, 2, 3, 5}));
    ubrk_close(heap);

    struct Bad {
        const UBreakIterator *bi;
        int32_t *size;
    } bad[] = {{bi.get(), nullptr}, {nullptr, &size}};
    for (const Bad &b : bad) {
        UErrorCode s = U_ZERO_ERROR;
        EXPECT_EQ(ubrk_safeClone(b.bi, buffer, b.size, &s), nullptr);
        EXPECT_EQ(s, U_ILLEGAL_ARGUMENT_ERROR);
    }
    // Nothing is compared: the check is that closing null returns normally.
    ubrk_close(nullptr);
}

TEST(UbrkRules, LocaleQueries) {
    UErrorCode status = U_ZERO_ERROR;
    BreakPtr bi = openRules(kWordRules, nullptr, 0, status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // Rules from text come from no locale.
    EXPECT_STREQ(ubrk_getLocaleByType(bi.get(), ULOC_VALID_LOCALE, &status), "");
    EXPECT_STREQ(ubrk_getLocaleByType(bi.get(), ULOC_ACTUAL_LOCALE, &status), "");
    // Unlike the two types above, which give an empty string, the requested locale is refused with
    // null and an error.
    EXPECT_EQ(ubrk_getLocaleByType(bi.get(), ULOC_REQUESTED_LOCALE, &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    // Cleared so that the next error must come from the null iterator and not from the refused
    // type.
    status = U_ZERO_ERROR;
    EXPECT_EQ(ubrk_getLocaleByType(nullptr, ULOC_VALID_LOCALE, &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    // A null iterator alone would give U_ILLEGAL_ARGUMENT_ERROR, so a different code shows whether
    // the incoming one was overwritten.
    status = U_INVALID_FORMAT_ERROR;  // a failure passed in is kept
    EXPECT_EQ(ubrk_getLocaleByType(nullptr, ULOC_VALID_LOCALE, &status), nullptr);
    EXPECT_EQ(status, U_INVALID_FORMAT_ERROR);
}

TEST(UbrkRules, DictionaryRunWithoutADictionaryKeepsTheRuleBoundaries) {
    // Cherokee marked for a dictionary that does not exist: the unhandled
    // engine skips the run, and the rule boundaries stand in every direction.
    static const UChar rules[] =
        u"$dictionary = [\\u13a0-\\u13f4];\n$dictionary+ {400};\n[a-z]+ {200};\n[^a-z\\u13a0-\\u13f4];\n"
        u"!!reverse;\n$dictionary+;\n[a-z]+;\n[^a-z\\u13a0-\\u13f4];\n"
        u"!!safe_reverse;\n$dictionary+;\n[a-z]+;\n[^a-z\\u13a0-\\u13f4];\n";
    // Each Cherokee letter is one UTF-16 unit, so the runs cover 3 to 6 and 10 to 12.
    static const UChar text[] = u"ab \u13a0\u13a1\u13a2 cd \u13a3\u13a4";
    const std::vector<int32_t> expected = {0, 2, 3, 6, 7, 9, 10, 12};
    UErrorCode status = U_ZERO_ERROR;
    BreakPtr bi = openRules(rules, text, -1, status);
    ASSERT_EQ(status, U_ZERO_ERROR) << u_errorName(status);
    EXPECT_EQ(forward(bi.get()), expected);
    EXPECT_EQ(backward(bi.get()), expected);
    // Stops before 12, the last boundary: upper_bound would return end() there. For i = 4, inside
    // the first run, after is 6 and before is 3. The smallest after is 2, so an entry in front of
    // it exists.
    for (int32_t i = 0; i < 12; ++i) {
        int32_t after = *std::upper_bound(expected.begin(), expected.end(), i);
        int32_t before = *(std::lower_bound(expected.begin(), expected.end(), after) - 1);
        EXPECT_EQ(ubrk_following(bi.get(), i), after) << i;
        EXPECT_EQ(ubrk_preceding(bi.get(), after), before) << after;
    }
    // The run keeps the 400 of its rule although no dictionary divided it.
    EXPECT_EQ(ubrk_following(bi.get(), 3), 6);
    EXPECT_EQ(ubrk_getRuleStatus(bi.get()), 400);
}

}  // namespace
