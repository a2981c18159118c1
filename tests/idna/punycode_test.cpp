// Punycode: case flags, limits, malformed input, and decoding into small buffers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idna/punycode.h"
#include "vok/ustring.h"

namespace {

// Encodes through a fixed buffer of 1000 units. Failure gives an empty string, the same as empty
// input does, so status has to tell them apart. status is not reset here: an error from one call
// stays, which lets a test run several calls and check it once at the end.
std::u16string encode(const std::u16string &s, const UBool *flags, UErrorCode &status) {
    UChar buffer[1000];
    int32_t n = u_strToPunycode(s.data(), (int32_t)s.size(), buffer, 1000, flags, &status);
    return U_SUCCESS(status) ? std::u16string(buffer, (size_t)n) : std::u16string();
}

// The counterpart of encode(), with the same rules for status. flags may be null; otherwise it
// must have room for one entry per decoded unit, because the capacity passed down is that of the
// local buffer and not of the caller's array.
std::u16string decode(const std::u16string &s, UBool *flags, UErrorCode &status) {
    UChar buffer[1000];
    int32_t n = u_strFromPunycode(s.data(), (int32_t)s.size(), buffer, 1000, flags, &status);
    return U_SUCCESS(status) ? std::u16string(buffer, (size_t)n) : std::u16string();
}

TEST(Punycode, EncodesAndDecodes) {
    UErrorCode status = U_ZERO_ERROR;
    // The basic letters come first, then the hyphen, then the digits for U+00FC: (252 - 128) * 6 +
    // 1 = 745, which comes out as k (10), v (21) and a (0).
    EXPECT_EQ(encode(u"b\u00FCcher", nullptr, status), u"bcher-kva");
    EXPECT_EQ(decode(u"bcher-kva", nullptr, status), u"b\u00FCcher");
    EXPECT_EQ(encode(u"", nullptr, status), u"");
    // The hyphen is written after basic letters even when no digits follow, while empty input gets
    // none.
    EXPECT_EQ(encode(u"abc", nullptr, status), u"abc-");
    EXPECT_EQ(decode(u"abc-", nullptr, status), u"abc");
    EXPECT_EQ(encode(u"\U0001F600x", nullptr, status), u"x-iv3s");
    EXPECT_EQ(decode(u"x-iv3s", nullptr, status), u"\U0001F600x");
    EXPECT_EQ(status, U_ZERO_ERROR);
}

TEST(Punycode, CaseFlags) {
    UErrorCode status = U_ZERO_ERROR;
    const UBool upper[] = {TRUE, FALSE, TRUE, FALSE};  // per source unit
    // The flags override the case of the source letters: a turns into A and B into b. For U+00FC,
    // which has no letter of its own in the output, the flag shows as the uppercase last digit of
    // ioA.
    EXPECT_EQ(encode(u"aB\u00FCc", upper, status), u"Abc-ioA");
    UBool flags[8] = {};
    EXPECT_EQ(decode(u"Abc-ioA", flags, status), u"Ab\u00FCc");
    EXPECT_EQ(status, U_ZERO_ERROR);
    const UBool expected[] = {TRUE, FALSE, TRUE, FALSE};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(flags[i], expected[i]) << i;
}

TEST(Punycode, Errors) {
    // Without a hyphen the whole input is digits. The digit b is 1, which is not below the first
    // threshold of 1, so another digit has to follow and the input ends too early.
    const struct {
        std::u16string in;
        UErrorCode status;
    } kDecodeCases[] = {
        {u"xx-!", U_INVALID_CHAR_FOUND},           // not a digit
        {u"\u00FC-kva", U_INVALID_CHAR_FOUND},     // non-ASCII basic part
        {u"b", U_ILLEGAL_CHAR_FOUND},              // an integer cut off
        {u"99999999999a", U_ILLEGAL_CHAR_FOUND},   // 32-bit overflow
        {u"a-zzzzzzzz", U_ILLEGAL_CHAR_FOUND},     // beyond U+10FFFF
    };
    for (const auto &c : kDecodeCases) {
        UErrorCode status = U_ZERO_ERROR;
        decode(c.in, nullptr, status);
        EXPECT_EQ(status, c.status) << std::string(c.in.begin(), c.in.end());
    }
    UErrorCode status = U_ZERO_ERROR;
    // 201 units fail and 200 pass, which pins the limit of the encoder from both sides.
    encode(std::u16string(201, u'\u00E9'), nullptr, status);
    EXPECT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_FALSE(encode(std::u16string(200, u'\u00E9'), nullptr, status).empty());
    EXPECT_EQ(status, U_ZERO_ERROR);
    status = U_ZERO_ERROR;
    encode(u"a\xD800", nullptr, status);
    EXPECT_EQ(status, U_INVALID_CHAR_FOUND);
    status = U_ZERO_ERROR;
    // Here the null source is the fault, even with length 0. The second call has a good source but
    // a null destination that claims room for 5 units.
    u_strToPunycode(nullptr, 0, nullptr, 0, nullptr, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    u_strFromPunycode(u"a", 1, nullptr, 5, nullptr, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
}

// The insertion position of every code point depends on the whole output, so a
// destination too small for it still gets the right prefix and the full length,
// and no case flag beyond its capacity.
TEST(Punycode, DecodingIntoASmallBuffer) {
    const std::u16string encoded = u"Proprostnemluvesky-uyb24dma41a";
    const std::u16string full = u"Pro\u010Dprost\u011Bnemluv\u00ED\u010Desky";
    for (int32_t capacity = 0; capacity <= (int32_t)full.size(); ++capacity) {
        // One element more than the capacity serves as a guard at the end. The flag guard is 7 so
        // that a stray TRUE or FALSE would show.
        std::vector<UChar> dest((size_t)capacity + 1, u'#');
        std::vector<UBool> flags((size_t)capacity + 1, 7);
        UErrorCode status = U_ZERO_ERROR;
        int32_t n = u_strFromPunycode(encoded.data(), (int32_t)encoded.size(), dest.data(), capacity,
                                      flags.data(), &status);
        EXPECT_EQ(n, (int32_t)full.size());
        // The largest capacity equals the result length of 22, so the text fits but its
        // terminating NUL does not, which is a warning and not an error.
        EXPECT_EQ(status, capacity < n ? U_BUFFER_OVERFLOW_ERROR : U_STRING_NOT_TERMINATED_WARNING);
        EXPECT_EQ(std::u16string(dest.data(), (size_t)capacity), full.substr(0, (size_t)capacity));
        EXPECT_EQ(dest[(size_t)capacity], u'#') << capacity;
        EXPECT_EQ(flags[(size_t)capacity], 7) << capacity;
        if (capacity > 0) {
            EXPECT_EQ(flags[0], TRUE);
        }
    }
    // A surrogate pair is never split at the end of the buffer.
    UChar dest[3] = {u'#', u'#', u'#'};
    UErrorCode status = U_ZERO_ERROR;
    // The result is three units, a surrogate pair and x. Capacity 2 holds the whole pair; with
    // capacity 1 below, neither half may be written and the # stays.
    EXPECT_EQ(u_strFromPunycode(u"x-iv3s", 6, dest, 2, nullptr, &status), 3);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    EXPECT_EQ(dest[0], 0xD83D);
    EXPECT_EQ(dest[1], 0xDE00);
    status = U_ZERO_ERROR;
    dest[0] = u'#';
    u_strFromPunycode(u"x-iv3s", 6, dest, 1, nullptr, &status);
    EXPECT_EQ(dest[0], u'#');
}

}  // namespace
