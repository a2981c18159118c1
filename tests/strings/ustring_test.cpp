// The u_str family: a table of hard cases (surrogate-safe search, code point
// order, unescaping, the fill-in convention) and a randomized comparison of
// counting, comparing, searching and spanning against a UTF-32 reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "vok/ustring.h"

namespace {

using U16 = std::u16string;

// Index of a returned pointer in s, or -1 for null.
int32_t indexIn(const UChar *s, const UChar *p) { return p == nullptr ? -1 : (int32_t)(p - s); }

// Reduces a comparison result to -1, 0 or 1. The compare functions may return a difference of
// units, while the reference yields just the order, so the two are compared by sign.
int sign(int32_t x) { return (x > 0) - (x < 0); }

TEST(UStringSearch, NeverSplitsASurrogatePair) {
    // Indexes 1 and 2 hold the same unit, 0xDC00, but the one at 1 completes the pair that starts
    // at 0. A search for the lone trail has to pass over it and answer 2.
    const U16 text = u"\xD800\xDC00\xDC00";
    const UChar trail = 0xDC00, lead = 0xD800;
    EXPECT_EQ(2, indexIn(text.c_str(), u_strFindFirst(text.c_str(), -1, &trail, 1)));
    EXPECT_EQ(2, indexIn(text.c_str(), u_strFindFirst(text.c_str(), 3, &trail, 1)));
    EXPECT_EQ(2, indexIn(text.c_str(), u_strchr(text.c_str(), trail)));
    EXPECT_EQ(2, indexIn(text.c_str(), u_memchr(text.c_str(), trail, 3)));
    // A count of 2 takes in just the pair, so its trail is not a match. The lead searched for next
    // occurs in that pair and nowhere else, so it is not found either.
    EXPECT_EQ(-1, indexIn(text.c_str(), u_memchr(text.c_str(), trail, 2)));
    EXPECT_EQ(-1, indexIn(text.c_str(), u_strchr(text.c_str(), lead)));
    EXPECT_EQ(2, indexIn(text.c_str(), u_strrchr(text.c_str(), trail)));

    // U+10400 is the pair D801 DC00, at indexes 1 and 2. A count of 2 cuts off the trail, so the
    // code point is no longer there, and D801 by itself is half a pair. Values outside 0 to
    // 0x10FFFF find nothing.
    const U16 deseret = u"a\xD801\xDC00";
    EXPECT_EQ(1, indexIn(deseret.c_str(), u_strchr32(deseret.c_str(), 0x10400)));
    EXPECT_EQ(1, indexIn(deseret.c_str(), u_memchr32(deseret.c_str(), 0x10400, 3)));
    EXPECT_EQ(-1, indexIn(deseret.c_str(), u_memchr32(deseret.c_str(), 0x10400, 2)));
    EXPECT_EQ(-1, indexIn(deseret.c_str(), u_strchr(deseret.c_str(), 0xD801)));
    EXPECT_EQ(-1, indexIn(deseret.c_str(), u_strchr32(deseret.c_str(), 0x110000)));
    EXPECT_EQ(-1, indexIn(deseret.c_str(), u_strchr32(deseret.c_str(), -1)));

    // A lead at the end of a match must not be followed by a trail in the text.
    const U16 ends = u"a\xD800\xDC00" u"a\xD800";
    const U16 sub = u"a\xD800";
    // At 0 the match would end between the lead at 1 and the trail at 2. At 3 the lead is the last
    // unit of the text, so 3 is both the first and the last valid match.
    EXPECT_EQ(3, indexIn(ends.c_str(), u_strFindFirst(ends.c_str(), -1, sub.c_str(), 2)));
    EXPECT_EQ(3, indexIn(ends.c_str(), u_strstr(ends.c_str(), sub.c_str())));
    EXPECT_EQ(3, indexIn(ends.c_str(), u_strrstr(ends.c_str(), sub.c_str())));
    // With an explicit length that ends before the trail, the match stands.
    EXPECT_EQ(0, indexIn(ends.c_str(), u_strFindFirst(ends.c_str(), 2, sub.c_str(), 2)));
    EXPECT_EQ(0, indexIn(ends.c_str(), u_strFindLast(ends.c_str(), 2, sub.c_str(), 2)));
    EXPECT_EQ(1, indexIn(ends.c_str(), u_strrchr32(ends.c_str(), 0x10000)));
    EXPECT_EQ(1, indexIn(ends.c_str(), u_memrchr32(ends.c_str(), 0x10000, 5)));
    // The lead at 4 is unpaired and matches; the one at 1 belongs to U+10000, which the two
    // searches above find there.
    EXPECT_EQ(4, indexIn(ends.c_str(), u_memrchr(ends.c_str(), lead, 5)));
}

TEST(UStringSearch, DegenerateArguments) {
    const UChar *s = u"abcab";
    const UChar *empty = u"";
    // A null pattern, a pattern length below -1 and an empty pattern all yield the start of the
    // text, and the empty one does so in the search for the last match too.
    EXPECT_EQ(s, u_strFindFirst(s, -1, nullptr, 3));
    EXPECT_EQ(s, u_strFindFirst(s, -1, u"b", -2));
    EXPECT_EQ(s, u_strFindFirst(s, -1, empty, -1));
    EXPECT_EQ(s, u_strFindLast(s, 5, u"b", 0));
    // Here the text itself is unusable, null or with a length below -1, and the result is null
    // instead. The next two calls have patterns longer than the text.
    EXPECT_EQ(nullptr, u_strFindFirst(nullptr, -1, u"a", -1));
    EXPECT_EQ(nullptr, u_strFindFirst(s, -2, u"a", -1));
    EXPECT_EQ(nullptr, u_strFindFirst(s, 2, u"abc", 3));
    EXPECT_EQ(nullptr, u_strFindLast(s, -1, u"abcabc", -1));
    EXPECT_EQ(nullptr, u_strFindFirst(s, -1, u"abcabc", -1)); // text ends in a candidate
    EXPECT_EQ(3, indexIn(s, u_strFindLast(s, -1, u"ab", -1)));
    EXPECT_EQ(0, indexIn(s, u_strFindFirst(s, 5, u"ab", 2)));
    EXPECT_EQ(4, indexIn(s, u_strrchr(s, u'b')));
    EXPECT_EQ(5, indexIn(s, u_strchr(s, 0))); // the NUL itself
    EXPECT_EQ(nullptr, u_memchr(s, u'a', 0));
    EXPECT_EQ(nullptr, u_memrchr(s, u'a', -1));
    // Explicit lengths may include NULs.
    const UChar withNul[] = {u'x', 0, u'y', 0, u'y'};
    const UChar nulY[] = {0, u'y'};
    // The pattern starts with a NUL, so both lengths must be passed: -1 would end the text after x
    // and leave the pattern empty. The matches are at 1 and 3.
    EXPECT_EQ(1, indexIn(withNul, u_strFindFirst(withNul, 5, nulY, 2)));
    EXPECT_EQ(3, indexIn(withNul, u_strFindLast(withNul, 5, nulY, 2)));
}

TEST(UStringCompare, CodePointOrderAcrossFF61AndSupplementary) {
    const UChar ff61[] = {0xFF61, 0};
    const UChar u10000[] = {0xD800, 0xDC00, 0};
    // By units 0xFF61 is greater than the lead 0xD800, but as code points U+FF61 comes before
    // U+10000. The same two strings therefore order differently in the two kinds of comparison.
    EXPECT_GT(u_strcmp(ff61, u10000), 0);
    EXPECT_LT(u_strcmpCodePointOrder(ff61, u10000), 0);
    EXPECT_LT(u_strncmpCodePointOrder(ff61, u10000, 2), 0);
    EXPECT_LT(u_memcmpCodePointOrder(ff61, u10000, 2), 0);
    // Within a bound of one unit the lead has no trail, so it sorts as unpaired.
    EXPECT_GT(u_strncmpCodePointOrder(ff61, u10000, 1), 0);
    EXPECT_GT(u_memcmpCodePointOrder(ff61, u10000, 1), 0);
    // The last argument selects the order: TRUE compares by code point, FALSE by unit.
    EXPECT_LT(u_strCompare(ff61, 1, u10000, 2, TRUE), 0);
    EXPECT_GT(u_strCompare(ff61, 1, u10000, 2, FALSE), 0);
    // An unpaired surrogate sorts below U+E000 in code point order.
    const UChar lone[] = {0xD800, u'a', 0};
    const UChar e000[] = {0xE000, 0};
    EXPECT_LT(u_strcmpCodePointOrder(lone, e000), 0);
    EXPECT_GT(u_strcmp(e000, lone), 0);
    // The pair test looks only inside each string's own length.
    EXPECT_LT(u_strCompare(u10000, 1, ff61, 1, TRUE), 0);
    // Length 2 takes in the trail, so the first string is U+10000 and sorts above U+FF61. With
    // length 1 it was a lone 0xD800, which sorts below.
    EXPECT_GT(u_strCompare(u10000, 2, ff61, 1, TRUE), 0);
}

TEST(UStringCompare, LengthsPrefixesAndBadArguments) {
    const UChar *abc = u"abc";
    // When one string is a prefix of the other, the result is exactly -1 or 1, decided by the
    // lengths. When two units differ, as c and d do below, it is their difference.
    EXPECT_EQ(-1, u_strCompare(u"ab", 2, abc, 3, FALSE));
    EXPECT_EQ(-1, u_strCompare(abc, 2, abc, 3, TRUE)); // same pointer: the length result
    EXPECT_EQ(1, u_strCompare(abc, -1, abc, 1, FALSE));
    EXPECT_EQ(0, u_strCompare(abc, -1, u"abc", -1, TRUE));
    // A null string or a length below -1 yields 0, the same value as for equal strings, so a
    // caller cannot tell the two apart by the result.
    EXPECT_EQ(0, u_strCompare(nullptr, 1, abc, 3, FALSE));
    EXPECT_EQ(0, u_strCompare(abc, -2, abc, 3, FALSE));
    EXPECT_EQ(u'c' - u'd', u_strCompare(abc, 3, u"abd", 3, FALSE));
    EXPECT_EQ(0, u_strncmp(u"abX", u"abY", 2));
    EXPECT_EQ(0, u_strncmp(u"abX", u"abY", 0));
    EXPECT_EQ(u'X' - u'Y', u_strncmp(u"abX", u"abY", 5));
    EXPECT_EQ(0, u_strncmpCodePointOrder(u"ab", u"ab", 10)); // a common NUL ends it
    // Units are subtracted as unsigned 16-bit values in a wider int: 0xFFFF against the NUL gives
    // 65535, not -1.
    EXPECT_EQ(0xFFFF, u_strcmp(u"\xFFFF", u""));
    const UChar nul1[] = {u'a', 0, u'b'};
    const UChar nul2[] = {u'a', 0, u'c'};
    // Comparison by count goes on past a NUL in both arrays, so the third units decide.
    EXPECT_EQ(u'b' - u'c', u_memcmp(nul1, nul2, 3));
    EXPECT_EQ(0, u_memcmp(nul1, nul2, 0));
    EXPECT_LT(u_memcmpCodePointOrder(nul1, nul2, 3), 0);
}

TEST(UStringCopy, CopyConcatenateAndFill) {
    UChar buffer[8];
    // The filler shows which units a call wrote and which it left alone.
    std::fill(buffer, buffer + 8, u'#');
    u_strncpy(buffer, u"abcdef", 3); // neither pads nor terminates
    EXPECT_EQ(U16(u"abc#####"), U16(buffer, 8));
    u_strncpy(buffer, u"x", 5); // stops after the copied NUL
    // The c at index 2 is left over from the copy before. The expected string needs its explicit
    // length of 8, since it contains a NUL that would otherwise end it.
    EXPECT_EQ(U16(u"x\0c#####", 8), U16(buffer, 8));
    u_strcpy(buffer, u"ab");
    u_strncat(buffer, u"cdef", 2); // always terminates
    EXPECT_EQ(U16(u"abcd"), U16(buffer));
    // Appending zero units leaves abcd as it is, so adding e gives the length 5 checked next.
    u_strncat(buffer, u"zz", 0);
    u_strcat(buffer, u"e");
    EXPECT_EQ(5, u_strlen(buffer));
    u_memset(buffer, u'q', 3);
    EXPECT_EQ(U16(u"qqqde"), U16(buffer));
    // Source and destination overlap: qqqd moves from 0 to 1 and must arrive unchanged, giving
    // qqqqd. The NUL at index 5 is outside the moved range and still ends the string.
    u_memmove(buffer + 1, buffer, 4);
    EXPECT_EQ(U16(u"qqqqd"), U16(buffer));
    // A count of zero or below writes nothing, so the first unit is still q.
    u_memcpy(buffer, u"zz", 0);
    u_memset(buffer, u'z', -1);
    EXPECT_EQ(u'q', buffer[0]);
}

TEST(UStringSets, SpansTokensAndCounts) {
    const U16 text = u"ab\xD83D\xDE00\xDC00" u"c"; // a b U+1F600 lone-DC00 c
    const U16 smiley = u"\xD83D\xDE00";
    // Spans match whole code points but return a count of units. U+1F600 takes two units, so the
    // span over a, b and the smiley below is 4, not 3.
    EXPECT_EQ(2, u_strcspn(text.c_str(), smiley.c_str()));
    EXPECT_EQ(2, indexIn(text.c_str(), u_strpbrk(text.c_str(), (U16(u"x") + smiley).c_str())));
    EXPECT_EQ(4, u_strspn(text.c_str(), (U16(u"ab") + smiley).c_str()));
    EXPECT_EQ(4, u_strcspn(text.c_str(), u"\xDC00"));    // only the lone trail matches
    EXPECT_EQ(0, u_strspn(text.c_str(), u"\xD83D\xDC00")); // pair halves are not code points
    EXPECT_EQ(6, u_strcspn(text.c_str(), u"z"));
    EXPECT_EQ(nullptr, u_strpbrk(text.c_str(), u""));
    EXPECT_EQ(6, u_strspn(text.c_str(), (U16(u"\xDC00" u"cba") + smiley).c_str()));

    // The tokens are cut in place, so the text must be a writable array. Leading and doubled
    // commas yield no empty tokens: the five commas and letters before b produce just a.
    UChar tokens[] = u",,a,,b";
    UChar *state = nullptr;
    EXPECT_EQ(U16(u"a"), U16(u_strtok_r(tokens, u",", &state)));
    EXPECT_EQ(U16(u"b"), U16(u_strtok_r(nullptr, u",", &state)));
    // Once the text is used up, further calls with the same state keep returning null.
    EXPECT_EQ(nullptr, u_strtok_r(nullptr, u",", &state));
    EXPECT_EQ(nullptr, u_strtok_r(nullptr, u",", &state));
    // A supplementary delimiter is skipped whole.
    U16 spaced = U16(u"one") + smiley + u"two" + smiley + smiley + u"three";
    std::vector<U16> seen;
    // The first call passes the text; later calls pass null and continue from the position kept in
    // state.
    for (UChar *t = u_strtok_r(&spaced[0], smiley.c_str(), &state); t != nullptr;
         t = u_strtok_r(nullptr, smiley.c_str(), &state)) {
        seen.push_back(t);
    }
    EXPECT_EQ((std::vector<U16>{u"one", u"two", u"three"}), seen);

    struct MoreThan {
        U16 s;
        // The length counts units, or is -1 for a NUL-terminated string, while the number is
        // compared with code points. Two pairs are 4 units but 2 code points, so they have more
        // than 1 and not more than 2. A negative number is exceeded by any valid string.
        int32_t length, number;
        bool expected;
    } cases[] = {
        {u"\xD800\xDC00\xD800\xDC00", 4, 1, true},  {u"\xD800\xDC00\xD800\xDC00", 4, 2, false},
        {u"\xD800\xDC00\xD800\xDC00", -1, 1, true}, {u"\xD800\xDC00\xD800\xDC00", -1, 2, false},
        {u"abc", 3, -1, true},                      {u"", 0, 0, false},
        {u"a", 1, 0, true},                         {u"\xD800\xD800", 2, 1, true},
        {u"\xDC00\xD800", -1, 1, true},             {u"ab\xD800\xDC00", 4, 2, true},
        {u"ab\xD800\xDC00", 4, 3, false},           {u"abc", -1, 3, false},
    };
    for (const MoreThan &c : cases) {
        EXPECT_EQ(c.expected, (bool)u_strHasMoreChar32Than(c.s.c_str(), c.length, c.number))
            << c.length << " " << c.number;
    }
    // Invalid text or a length below -1 gives false here, and a count of 0 in the calls at the end
    // of this test.
    EXPECT_FALSE(u_strHasMoreChar32Than(nullptr, 3, 1));
    EXPECT_FALSE(u_strHasMoreChar32Than(u"abc", -2, 1));
    // The first 4 units are a, b and one pair, so 3 code points. The whole text adds the lone
    // trail and c, which makes 5.
    EXPECT_EQ(3, u_countChar32(text.c_str(), 4));
    EXPECT_EQ(5, u_countChar32(text.c_str(), -1));
    EXPECT_EQ(3, u_countChar32(text.c_str(), 3)); // a lead at the limit counts alone
    EXPECT_EQ(0, u_countChar32(nullptr, 2));
    EXPECT_EQ(0, u_countChar32(text.c_str(), -2));
}

// The length counts UTF-16 units, so one escape for U+1F600 gives 2. Since empty input also gives
// 0, a zero length alone does not show that the input was malformed.
struct UnescapeCase {
    const char *src;
    U16 expected;
    int32_t length; // the returned length; 0 with an empty result for malformed input
};

TEST(UStringUnescape, EscapeForms) {
    const UnescapeCase cases[] = {
        {"\\x{41}", u"A", 1},
        {"\\x41", u"A", 1},
        {"\\x4g", u"\x04g", 2},
        {"\\u004", u"", 0},
        {"\\uD800\\uDC00", u"\xD800\xDC00", 2},
        {"\\uD800x", u"\xD800x", 2},
        {"\\q", u"q", 1},
        {"a\\", u"", 0},
        {"\\101", u"A", 1},
        {"\\7777", u"\x01FF" u"7", 2},
        {"\\x{110000}", u"", 0},
        {"\\x{10FFFF}", u"\xDBFF\xDFFF", 2},
        {"\\x{}", u"", 0},
        {"\\x{41", u"", 0},
        {"\\x{000000041}", u"", 0},
        {"\\U0001F600", u"\xD83D\xDE00", 2},
        {"\\U00110000", u"", 0},
        {"\\U0001F60", u"", 0},
        {"\\a\\b\\e\\f\\n\\r\\t\\v", u"\x07\x08\x1B\x0C\x0A\x0D\x09\x0B", 8},
        {"\\cA\\c[", u"\x01\x1B", 2},
        {"\\c", u"c", 1},
        {"\\\\", u"\\", 1},
        {"plain", u"plain", 5},
        {"", u"", 0},
        // An escaped supplementary code point is not a trail surrogate.
        {"\\uD800\\U0001DC00", u"\xD800\xD837\xDC00", 3},
        {"\\uD800\\q", u"\xD800q", 2},
    };
    for (const UnescapeCase &c : cases) {
        UChar buffer[32];
        std::fill(buffer, buffer + 32, u'#');
        int32_t length = u_unescape(c.src, buffer, 32);
        EXPECT_EQ(c.length, length) << c.src;
        // The string is read up to its first NUL, so this also checks termination; without a NUL
        // the filler would show up in it.
        EXPECT_EQ(c.expected, U16(buffer)) << c.src;
        // Without a buffer the call just measures, and must report the same length, 0 for
        // malformed input included.
        EXPECT_EQ(c.length, u_unescape(c.src, nullptr, 0)) << c.src;
    }
}

TEST(UStringUnescape, FillInWithoutSplittingPairs) {
    UChar buffer[8];
    std::fill(buffer, buffer + 8, u'#');
    EXPECT_EQ(3, u_unescape("abc", buffer, 3));
    EXPECT_EQ(U16(u"abc#"), U16(buffer, 4)); // exactly full: no NUL
    std::fill(buffer, buffer + 8, u'#');
    // The result is the full length of 3 although two units were stored, so a caller detects
    // truncation by comparing it with the capacity.
    EXPECT_EQ(3, u_unescape("abc", buffer, 2));
    EXPECT_EQ(U16(u"ab##"), U16(buffer, 4));
    std::fill(buffer, buffer + 8, u'#');
    // The full result is a, a pair and b, so 4 units. After a one unit is left, which cannot hold
    // the pair, and b must not slip into it.
    EXPECT_EQ(4, u_unescape("a\\U00010000b", buffer, 2));
    EXPECT_EQ(U16(u"a###"), U16(buffer, 4)); // the pair does not fit and b follows it
    std::fill(buffer, buffer + 8, u'#');
    // The error comes after two valid characters, yet the result is 0 and the buffer starts with a
    // NUL, so no partial text is left to be taken for a result.
    EXPECT_EQ(0, u_unescape("ok\\u12", buffer, 8));
    EXPECT_EQ(0, buffer[0]);
    // Bytes above ASCII pass through as units of the same value.
    EXPECT_EQ(1, u_unescape("\xE9", buffer, 8));
    EXPECT_EQ(0xE9, buffer[0]);
}

TEST(UStringUnescape, LongChainsOfLeadSurrogatesDoNotRecurseDeeply) {
    std::string src;
    // A lead escape looks ahead for a trail escape, and here it meets another lead each time. The
    // chain is long enough that a lookahead calling itself once per escape would need 20000 nested
    // calls. No pair forms, so every escape yields one unit.
    for (int i = 0; i < 20000; ++i) {
        src += "\\uD800";
    }
    // One unit more than the result, so that the terminating NUL fits and can be checked.
    std::vector<UChar> buffer(20001);
    EXPECT_EQ(20000, u_unescape(src.c_str(), buffer.data(), 20001));
    EXPECT_EQ(0xD800, buffer[19999]);
    EXPECT_EQ(0, buffer[20000]);
}

// Callback that hands u_unescapeAt one unit of the text passed as context. It checks no bounds;
// the length given to u_unescapeAt has to keep the offsets inside the text.
UChar U_CALLCONV unitAt(int32_t offset, void *context) {
    return ((const UChar *)context)[offset];
}

TEST(UStringUnescape, UnescapeAtOffsets) {
    struct Case {
        U16 text;
        // Offset just after the backslash, which the texts leave out: u0041 is read from 0.
        int32_t startOffset;
        UChar32 expected;
        int32_t endOffset;
    } cases[] = {
        {u"x{110000}", 0, -1, 0},
        {u"101", 0, 0x41, 3},
        {u"7777", 0, 0x1FF, 3},
        {u"u0041", 0, 0x41, 5},
        {u"u0041", 5, -1, 5},
        {u"u0041", -1, -1, -1},
        {u"uD800\xDC00", 0, 0x10000, 6},         // literal trail
        {u"uD800\\uDC00z", 0, 0x10000, 11},      // escaped trail
        {u"uD800\\", 0, 0xD800, 5},              // a final backslash is left alone
        {u"uDC00\xDC00", 0, 0xDC00, 5},          // only a lead pairs
        {u"c\xD800\xDC00", 0, 0x10000 & 0x1F, 3}, // control of a pair
        {u"\xD800\xDC00", 0, 0x10000, 2},
        {u"\xD800", 0, 0xD800, 1},
        {u"n", 0, 0x0A, 1},
    };
    for (const Case &c : cases) {
        // A copy, because the call moves the offset and the table entry is const.
        int32_t offset = c.startOffset;
        UChar32 result = u_unescapeAt(unitAt, &offset, (int32_t)c.text.size(),
                                      (void *)c.text.c_str());
        EXPECT_EQ(c.expected, result) << (int)c.startOffset;
        EXPECT_EQ(c.endOffset, offset);
    }
}

TEST(UStringTerminate, FillInConvention) {
    // The NUL is written when the length is below the capacity. An exact fit gives a warning and a
    // greater length an overflow error. A stale not-terminated warning is cleared once the NUL
    // fits, while other warnings are kept. After an earlier failure, or with a negative length,
    // nothing changes.
    struct Case {
        int32_t capacity, length;
        UErrorCode before, after;
        bool nulWritten;
    } cases[] = {
        {4, 3, U_ZERO_ERROR, U_ZERO_ERROR, true},
        {4, 4, U_ZERO_ERROR, U_STRING_NOT_TERMINATED_WARNING, false},
        {4, 5, U_ZERO_ERROR, U_BUFFER_OVERFLOW_ERROR, false},
        {4, 2, U_STRING_NOT_TERMINATED_WARNING, U_ZERO_ERROR, true},
        {4, 2, U_USING_DEFAULT_WARNING, U_USING_DEFAULT_WARNING, true},
        {4, 2, U_ILLEGAL_ARGUMENT_ERROR, U_ILLEGAL_ARGUMENT_ERROR, false},
        {4, -1, U_ZERO_ERROR, U_ZERO_ERROR, false},
        {0, 0, U_ZERO_ERROR, U_STRING_NOT_TERMINATED_WARNING, false},
    };
    for (const Case &c : cases) {
        UChar units[4] = {u'#', u'#', u'#', u'#'};
        char chars[4] = {'#', '#', '#', '#'};
        // The filler must be nonzero, since a zero at the index of the length is what shows that a
        // NUL was written.
        UChar32 cps[4] = {1, 1, 1, 1};
        wchar_t wide[4] = {L'#', L'#', L'#', L'#'};
        // A status of its own for each call, so that one function's outcome is not the next one's
        // input.
        UErrorCode s1 = c.before, s2 = c.before, s3 = c.before, s4 = c.before;
        EXPECT_EQ(c.length, u_terminateUChars(units, c.capacity, c.length, &s1));
        EXPECT_EQ(c.length, u_terminateChars(chars, c.capacity, c.length, &s2));
        EXPECT_EQ(c.length, u_terminateUChar32s(cps, c.capacity, c.length, &s3));
        EXPECT_EQ(c.length, u_terminateWChars(wide, c.capacity, c.length, &s4));
        for (UErrorCode s : {s1, s2, s3, s4}) {
            EXPECT_EQ(c.after, s) << c.capacity << " " << c.length;
        }
        // The index must lie inside the four-unit arrays. The row with capacity 0 passes this test
        // as well, and there it checks that nothing is written at index 0.
        if (c.length >= 0 && c.length < 4) {
            EXPECT_EQ(c.nulWritten, units[c.length] == 0);
            EXPECT_EQ(c.nulWritten, chars[c.length] == 0);
            EXPECT_EQ(c.nulWritten, cps[c.length] == 0);
            EXPECT_EQ(c.nulWritten, wide[c.length] == 0);
        }
    }
    // A null status pointer is accepted, and the length is still returned.
    EXPECT_EQ(3, u_terminateUChars(nullptr, 0, 3, nullptr));
}

// ---- randomized comparison with a UTF-32 reference ----

// Units chosen to hit every surrogate case and the code point order edge.
const UChar kAlphabet[] = {u'a', u'b', 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFF61, 0xFFFF, 0xB000};

U16 randomText(std::mt19937 &random, int maxLength) {
    U16 s;
    // Lengths run from 0 to maxLength inclusive, so empty strings occur too. The alphabet has no
    // NUL, which lets the test expect the same result from calls with a length and calls with -1.
    int n = (int)(random() % (maxLength + 1));
    for (int i = 0; i < n; ++i) {
        s += kAlphabet[random() % U_ARRAY_LENGTH(kAlphabet)];
    }
    return s;
}

// One decoded code point with its place in the text, so that results found by code point can be
// given as unit indexes, as the library returns them.
struct CodePoint {
    UChar32 c;
    int32_t start; // index of its first unit
    int32_t length;
};

// Forward decoding by the library's rules: lead + trail is one code point,
// any other unit is a code point by itself.
std::vector<CodePoint> decode(const U16 &s) {
    std::vector<CodePoint> result;
    for (int32_t i = 0; i < (int32_t)s.size();) {
        UChar c = s[i];
        // The bound on i + 1 comes before the read of the next unit, so a lead at the end of the
        // string is taken as a code point by itself.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < (int32_t)s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            // The constant removes both surrogate bases and adds 0x10000 in one step. For D800
            // DC00: 0x3600000 + 0xDC00 - 0x35FDC00 = 0x10000.
            result.push_back({((UChar32)c << 10) + s[i + 1] - 0x35FDC00, i, 2});
            i += 2;
        } else {
            result.push_back({c, i, 1});
            ++i;
        }
    }
    return result;
}

// Just the values, without positions. Vectors compare element by element, so comparing two of
// these gives the reference for code point order.
std::vector<UChar32> codePoints(const U16 &s) {
    std::vector<UChar32> cps;
    for (const CodePoint &cp : decode(s)) {
        cps.push_back(cp.c);
    }
    return cps;
}

// Code point boundaries: every index that is not inside a pair.
std::vector<bool> boundaries(const U16 &s) {
    // One entry more than there are units, because a match may end at the end of the text. For
    // D800 DC00 DC00 the entries are true, false, true, true.
    std::vector<bool> b(s.size() + 1, false);
    for (const CodePoint &cp : decode(s)) {
        b[cp.start] = true;
    }
    b[s.size()] = true;
    return b;
}

// First (or last) index where sub occurs with both ends on boundaries.
int32_t referenceFind(const U16 &s, const U16 &sub, bool last) {
    // Tries every start and accepts a match when both its ends are boundaries. A pattern longer
    // than the text never enters the loop and gives -1.
    std::vector<bool> b = boundaries(s);
    int32_t found = -1;
    for (int32_t i = 0; i + (int32_t)sub.size() <= (int32_t)s.size(); ++i) {
        if (s.compare(i, sub.size(), sub) == 0 && b[i] && b[i + sub.size()]) {
            if (!last) {
                return i;
            }
            found = i;
        }
    }
    return found;
}

// Length in units of the leading stretch whose code points are all in the set, or all outside it
// when inSet is false. It stops at the start of the first code point that differs, or covers the
// whole string if there is none.
int32_t referenceSpan(const U16 &s, const U16 &set, bool inSet) {
    std::vector<UChar32> setCps = codePoints(set);
    std::set<UChar32> members(setCps.begin(), setCps.end());
    for (const CodePoint &cp : decode(s)) {
        if ((members.count(cp.c) != 0) != inSet) {
            return cp.start;
        }
    }
    return (int32_t)s.size();
}

TEST(UStringRandom, AgreesWithAUtf32Reference) {
    // The fixed seed gives the same strings on every run, so a failure can be repeated.
    std::mt19937 random(2011);
    for (int iteration = 0; iteration < 20000; ++iteration) {
        U16 a = randomText(random, 8);
        // Two unrelated random strings would seldom match, so in about a third of the rounds b is
        // a prefix of a. The cut may fall inside a pair, which leaves a lone lead at the end of b.
        U16 b = random() % 3 == 0 ? a.substr(0, random() % (a.size() + 1)) : randomText(random, 8);
        if (random() % 4 == 0 && !b.empty()) {
            // Now a is a proper prefix of b, so the unit comparison comes down to the lengths, and
            // the searches get a pattern longer than the text.
            b = a + b;
        }
        const int32_t la = (int32_t)a.size(), lb = (int32_t)b.size();
        std::vector<UChar32> ca = codePoints(a), cb = codePoints(b);

        // Counting.
        ASSERT_EQ((int32_t)ca.size(), u_countChar32(a.c_str(), la));
        ASSERT_EQ((int32_t)ca.size(), u_countChar32(a.c_str(), -1));
        // The limits run from -1 to one above the true count, to cover both sides of the point
        // where the answer changes.
        for (int32_t n = -1; n <= (int32_t)ca.size() + 1; ++n) {
            bool more = (int32_t)ca.size() > n;
            ASSERT_EQ(more, (bool)u_strHasMoreChar32Than(a.c_str(), la, n));
            ASSERT_EQ(more, (bool)u_strHasMoreChar32Than(a.c_str(), -1, n));
        }

        // Comparison in both orders.
        int byCodePoint = ca < cb ? -1 : (cb < ca ? 1 : 0);
        int byUnit = a < b ? -1 : (b < a ? 1 : 0);
        ASSERT_EQ(byCodePoint, sign(u_strCompare(a.c_str(), la, b.c_str(), lb, TRUE)));
        ASSERT_EQ(byCodePoint, sign(u_strCompare(a.c_str(), -1, b.c_str(), lb, TRUE)));
        ASSERT_EQ(byCodePoint, sign(u_strcmpCodePointOrder(a.c_str(), b.c_str())));
        ASSERT_EQ(byUnit, sign(u_strCompare(a.c_str(), la, b.c_str(), -1, FALSE)));
        ASSERT_EQ(byUnit, sign(u_strcmp(a.c_str(), b.c_str())));
        int32_t n = std::min(la, lb);
        // The strings are cut before decoding, so a pair split at n counts as a lone lead, just as
        // the bounded library call sees it.
        std::vector<UChar32> pa = codePoints(a.substr(0, n)), pb = codePoints(b.substr(0, n));
        int prefixOrder = pa < pb ? -1 : (pb < pa ? 1 : 0);
        ASSERT_EQ(prefixOrder, sign(u_memcmpCodePointOrder(a.c_str(), b.c_str(), n)));
        ASSERT_EQ(sign(a.compare(0, n, b, 0, n)), sign(u_memcmp(a.c_str(), b.c_str(), n)));

        // Substring and code point search, from both ends, in both forms.
        if (!b.empty()) {
            // An empty pattern is left out because the conventions differ: the reference would
            // give the end of the text as the last match, while the library returns its start.
            int32_t first = referenceFind(a, b, false), lastIndex = referenceFind(a, b, true);
            ASSERT_EQ(first, indexIn(a.c_str(), u_strFindFirst(a.c_str(), la, b.c_str(), lb)));
            ASSERT_EQ(first, indexIn(a.c_str(), u_strstr(a.c_str(), b.c_str())));
            ASSERT_EQ(lastIndex, indexIn(a.c_str(), u_strFindLast(a.c_str(), la, b.c_str(), -1)));
            ASSERT_EQ(lastIndex, indexIn(a.c_str(), u_strrstr(a.c_str(), b.c_str())));
        }
        if (!cb.empty()) {
            // The first code point of b is often present in a, since b is built from the start of
            // a in many rounds.
            UChar32 c = cb[0];
            int32_t first = -1, lastIndex = -1;
            for (const CodePoint &cp : decode(a)) {
                if (cp.c == c) {
                    lastIndex = cp.start;
                    if (first < 0) {
                        first = cp.start;
                    }
                }
            }
            ASSERT_EQ(first, indexIn(a.c_str(), u_strchr32(a.c_str(), c)));
            ASSERT_EQ(first, indexIn(a.c_str(), u_memchr32(a.c_str(), c, la)));
            ASSERT_EQ(lastIndex, indexIn(a.c_str(), u_strrchr32(a.c_str(), c)));
            ASSERT_EQ(lastIndex, indexIn(a.c_str(), u_memrchr32(a.c_str(), c, la)));
            // The forms that take a single unit apply to code points up to 0xFFFF; the cast would
            // truncate a larger one to a different character.
            if (c <= 0xFFFF) {
                ASSERT_EQ(first, indexIn(a.c_str(), u_strchr(a.c_str(), (UChar)c)));
                ASSERT_EQ(lastIndex, indexIn(a.c_str(), u_memrchr(a.c_str(), (UChar)c, la)));
            }
        }

        // Spans over a set of code points.
        int32_t cspan = referenceSpan(a, b, false);
        ASSERT_EQ(cspan, u_strcspn(a.c_str(), b.c_str()));
        // Where nothing matches, the span is the full length but the pointer form returns null, so
        // the length is turned into -1. A real match has an index below la, so the two cases
        // cannot be confused.
        ASSERT_EQ(cspan == la ? -1 : cspan, indexIn(a.c_str(), u_strpbrk(a.c_str(), b.c_str())));
        ASSERT_EQ(referenceSpan(a, b, true), u_strspn(a.c_str(), b.c_str()));
    }
}

} // namespace
