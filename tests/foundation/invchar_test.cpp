// Invariant characters, family conversions, byte-string helpers and CharString.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/charstr.h"
#include "foundation/cstring.h"
#include "foundation/invchar.h"
#include "vok/unistr.h"
#include "vok/ustring.h"

namespace {

// The 14 ASCII characters that are not invariant. 128 - 14 = 114 is the count the next test
// expects, which leaves no room for values from 0x80 up.
const char kVariant[] = "\n!#$@[\\]^`{|}~";

TEST(Invariant, TheSetOf114Characters) {
    int count = 0;
    for (int c = 0; c < 0x100; ++c) {
        UChar unit = (UChar)c;
        // Starts out nonzero, so a 0 afterwards proves that the conversion wrote it.
        char byte = 'x';
        u_UCharsToChars(&unit, &byte, 1);
        bool invariant = uprv_isInvariantUChar(unit);
        count += invariant;
        EXPECT_EQ(byte, invariant ? (char)c : 0) << c;
    }
    EXPECT_EQ(count, 114);
    for (const char *p = kVariant; *p != 0; ++p) {
        // Going through uint8_t keeps a char from being sign-extended when it is widened to UChar.
        EXPECT_FALSE(uprv_isInvariantUChar((UChar)(uint8_t)*p)) << *p;
    }
    EXPECT_TRUE(uprv_isInvariantUChar(u'\t'));
    EXPECT_TRUE(uprv_isInvariantUChar(0x7f));
}

TEST(Invariant, StringTests) {
    EXPECT_TRUE(uprv_isInvariantString("en_US-x.y", -1));
    EXPECT_FALSE(uprv_isInvariantString("user@host", -1));
    EXPECT_TRUE(uprv_isInvariantString("a\0b", 3));  // NUL counts with a length
    EXPECT_FALSE(uprv_isInvariantString("a\0@", 3));
    EXPECT_TRUE(uprv_isInvariantString("a\0@", -1));  // stops at the NUL
    EXPECT_TRUE(uprv_isInvariantUString(u"abc", -1));
    EXPECT_FALSE(uprv_isInvariantUString(u"a\u00e9", 2));

    UChar units[4];
    // This direction does not replace variant bytes: 0xe9 is widened as an unsigned byte to
    // 0x00e9, not to 0 or 0xffe9.
    u_charsToUChars("A\xe9z", units, 3);
    EXPECT_EQ(units[1], 0xe9);
    u_charsToUChars("ignored", units, 0);
}

TEST(Invariant, ComparisonsWithUtf16) {
    EXPECT_EQ(uprv_compareInvAscii(nullptr, "abc", -1, u"abc", -1), 0);
    // A string that is a prefix of the other sorts first.
    EXPECT_LT(uprv_compareInvAscii(nullptr, "ab", -1, u"abc", -1), 0);
    // The result is the difference of the first unequal characters, here 'd' - 'c' = 1.
    EXPECT_EQ(uprv_compareInvAscii(nullptr, "abd", 3, u"abc", 3), 1);
    EXPECT_EQ(uprv_compareInvAscii(nullptr, "a@", 2, u"ab", 2), -1 - 'b');  // variant byte is -1
    EXPECT_EQ(uprv_compareInvAscii(nullptr, "ab", 2, u"a\u00e9", 2), 'b' + 2);  // variant unit is -2
    // Bad arguments, a null string or a length below -1, also return 0, so a caller cannot tell
    // them from equal strings.
    EXPECT_EQ(uprv_compareInvAscii(nullptr, nullptr, 2, u"ab", 2), 0);
    EXPECT_EQ(uprv_compareInvAscii(nullptr, "ab", -2, u"ab", 2), 0);

    const char ebcdicAbc[] = {(char)0x81, (char)0x82, (char)0x83, 0};
    EXPECT_EQ(uprv_compareInvEbcdic(nullptr, ebcdicAbc, -1, u"abc", -1), 0);
    EXPECT_GT(uprv_compareInvEbcdic(nullptr, ebcdicAbc, -1, u"abb", -1), 0);
}

TEST(Invariant, EbcdicFamilyConversions) {
    uint8_t ebcdic[8];
    // Works like strncpy: five characters are converted and the rest of the seven bytes is filled
    // with zeros.
    uprv_eastrncpy(ebcdic, (const uint8_t *)"Az0_@", 7);
    const uint8_t expected[7] = {0xc1, 0xa9, 0xf0, 0x6d, 0x6f, 0, 0};  // '@' -> '?'
    EXPECT_EQ(std::memcmp(ebcdic, expected, 7), 0);

    uint8_t ascii[8];
    // A length of -1 converts up to and including the NUL. The '?' stays, since the '@' was
    // already lost in the first conversion.
    uprv_aestrncpy(ascii, ebcdic, -1);
    EXPECT_STREQ((const char *)ascii, "Az0_?");

    EXPECT_EQ(uprv_ebcdicToLowercaseAscii((char)0xc1), 'a');
    // The mapping covers more than letters: 0xe0 gives '|' and 0x15 a newline.
    EXPECT_EQ(uprv_ebcdicToLowercaseAscii((char)0xe0), '|');
    EXPECT_EQ(uprv_ebcdicToLowercaseAscii((char)0x15), '\n');
    // This one stays within EBCDIC, so 'A' (0xc1) becomes 0x81, and the digit 0xf0 is left as it
    // is.
    EXPECT_EQ(uprv_ebcdictolower((char)0xc1), (char)0x81);
    EXPECT_EQ(uprv_ebcdictolower((char)0xf0), (char)0xf0);

    const char lower[] = {(char)0x81, 0};   // "a"
    const char upper[] = {(char)0xc1, 0};   // "A"
    const char bang[] = {(char)0x5a, 0};    // "!" is not invariant
    // The order follows ASCII values, 'a' 0x61 above 'A' 0x41. Comparing the raw bytes would give
    // the opposite, as 0x81 is less than 0xc1.
    EXPECT_GT(uprv_compareInvEbcdicAsAscii(lower, upper), 0);
    EXPECT_LT(uprv_compareInvEbcdicAsAscii(bang, upper), 0);
    EXPECT_EQ(uprv_compareInvEbcdicAsAscii(upper, upper), 0);
}

struct Messages {
    std::string text;
};

// Has the signature that printError needs and finds its Messages through the context pointer.
// vsnprintf cuts text that does not fit the 200 bytes. Because it appends, a second report for the
// same input would make the exact comparison fail.
void recordMessage(void *context, const char *fmt, va_list args) {
    char buffer[200];
    vsnprintf(buffer, sizeof(buffer), fmt, args);
    ((Messages *)context)->text += buffer;
}

TEST(Invariant, SwapConversionsCheckEveryByte) {
    Messages messages;
    UDataSwapper ds = {};
    ds.printError = recordMessage;
    ds.printErrorContext = &messages;

    UErrorCode status = U_ZERO_ERROR;
    char out[8];
    // The length of 4 takes in the embedded NUL, so the 'c' behind it is converted too.
    EXPECT_EQ(uprv_ebcdicFromAscii(&ds, "ab\0c", 4, out, &status), 4);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ((uint8_t)out[0], 0x81);
    EXPECT_EQ(out[2], 0);
    char back[8];
    EXPECT_EQ(uprv_asciiFromEbcdic(&ds, out, 4, back, &status), 4);
    EXPECT_EQ(std::memcmp(back, "ab\0c", 4), 0);

    // The four converters share one signature, so a single loop can run them all with the same
    // checks.
    struct Case {
        int32_t (*convert)(const UDataSwapper *, const void *, int32_t, void *, UErrorCode *);
        const char *input;
        const char *message;
    };
    // "a!" in EBCDIC, the counterpart of the ASCII inputs: the variant character is again at index
    // 1.
    const char ebcdicBang[] = {(char)0x81, (char)0x5a, 0};
    const Case cases[] = {
        {uprv_ebcdicFromAscii, "a!", "uprv_ebcdicFromAscii() string[2] contains a variant character in position 1\n"},
        {uprv_copyAscii, "a!", "uprv_copyFromAscii() string[2] contains a variant character in position 1\n"},
        {uprv_asciiFromEbcdic, ebcdicBang, "uprv_asciiFromEbcdic() string[2] contains a variant character in position 1\n"},
        {uprv_copyEbcdic, ebcdicBang, "uprv_copyEbcdic() string[2] contains a variant character in position 1\n"},
    };
    for (const Case &c : cases) {
        // The recorder appends, so text left from the previous case would spoil the comparison.
        messages.text.clear();
        status = U_ZERO_ERROR;
        EXPECT_EQ(c.convert(&ds, c.input, 2, out, &status), 0);
        EXPECT_EQ(status, U_INVALID_CHAR_FOUND);
        EXPECT_EQ(messages.text, c.message);
    }

    status = U_ZERO_ERROR;
    // These converters need an explicit length; -1 does not mean NUL-terminated here, unlike in
    // uprv_isInvariantString.
    uprv_copyAscii(&ds, "a", -1, out, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    uprv_copyAscii(nullptr, "a", 1, out, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    uprv_copyAscii(&ds, "a", 1, nullptr, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    char same[] = "abc";
    EXPECT_EQ(uprv_copyAscii(&ds, same, 3, same, &status), 3);  // in place
    EXPECT_STREQ(same, "abc");
}

TEST(ByteStrings, CaseAndComparison) {
    char s[] = "Hello, World 9";
    EXPECT_STREQ(T_CString_toLowerCase(s), "hello, world 9");
    EXPECT_STREQ(T_CString_toUpperCase(s), "HELLO, WORLD 9");
    EXPECT_EQ(T_CString_toLowerCase(nullptr), nullptr);

    EXPECT_LT(T_CString_stricmp("ABC", "abd"), 0);
    // When one string is a prefix of the other the result is exactly 1 or -1, not a byte
    // difference.
    EXPECT_EQ(T_CString_stricmp("abc", "ab"), 1);
    EXPECT_EQ(T_CString_stricmp("ab", "ABC"), -1);
    EXPECT_EQ(T_CString_stricmp("MiXeD", "mixed"), 0);
    // Null equals null and sorts before a string.
    EXPECT_EQ(T_CString_stricmp(nullptr, nullptr), 0);
    EXPECT_LT(T_CString_stricmp(nullptr, "a"), 0);
    EXPECT_GT(T_CString_stricmp("a", nullptr), 0);
    EXPECT_GT(T_CString_stricmp("\xe9", "a"), 0);  // unsigned bytes
    // Comparison ends after three characters, before the differing 'X' and 'y'.
    EXPECT_EQ(T_CString_strnicmp("abcX", "ABCy", 3), 0);
    EXPECT_EQ(T_CString_strnicmp("x", "y", 0), 0);

    // Copies three bytes and adds a NUL. The caller owns the copy and must release it with
    // uprv_free, not free, because the allocator can be replaced.
    char *dup = uprv_strndup("abcdef", 3);
    EXPECT_STREQ(dup, "abc");
    uprv_free(dup);
    dup = uprv_strndup("abcdef", -1);
    EXPECT_STREQ(dup, "abcdef");
    uprv_free(dup);
}

TEST(ByteStrings, IntegerFormatting) {
    char buffer[T_CSTRING_INTEGER_BUFFER_SIZE];
    struct Case {
        int32_t value;
        int32_t radix;
        const char *text;
    };
    // Only radix 10 shows a sign. Other radixes print the 32-bit two's complement pattern, so -255
    // in radix 16 is 2^32 - 255 = FFFFFF01.
    const Case cases[] = {
        {-255, 16, "FFFFFF01"}, {-255, 10, "-255"}, {0, 10, "0"},
        {INT32_MIN, 10, "-2147483648"}, {INT32_MIN, 2, "10000000000000000000000000000000"},
        {-1, 2, "11111111111111111111111111111111"}, {35, 36, "Z"},
    };
    for (const Case &c : cases) {
        int32_t length = T_CString_integerToString(buffer, c.value, c.radix);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(length, (int32_t)std::strlen(c.text));
    }
    // The longest results fit the documented buffer size.
    EXPECT_EQ(T_CString_int64ToString(buffer, -1, 2), 64);
    EXPECT_EQ(std::string(buffer), std::string(64, '1'));
    // A minus sign and 19 digits make 20.
    EXPECT_EQ(T_CString_int64ToString(buffer, INT64_MIN, 10), 20);
    EXPECT_STREQ(buffer, "-9223372036854775808");
    // An unusable radix gives length 0 and still terminates the buffer.
    EXPECT_EQ(T_CString_integerToString(buffer, 5, 1), 0);
    EXPECT_STREQ(buffer, "");

    EXPECT_EQ(T_CString_stringToInteger("ff", 16), 255);

    UChar units[8];
    // The last argument is a minimum width: FF is padded with zeros to 00FF.
    EXPECT_EQ(uprv_itou(units, 8, 255, 16, 4), 4);
    EXPECT_EQ(std::u16string(units), u"00FF");
    EXPECT_EQ(uprv_itou(units, 8, 0, 10, 1), 1);
    EXPECT_EQ(std::u16string(units), u"0");
    // The return value is the number of units written, not the number needed, so a zero capacity
    // gives 0.
    EXPECT_EQ(uprv_itou(units, 0, 255, 16, 4), 0);
    // Marks the unit just past the capacity of 2, to show that the call does not write there.
    units[2] = u'#';
    EXPECT_EQ(uprv_itou(units, 2, 255, 16, 4), 2);  // no room for the NUL
    EXPECT_EQ(units[2], u'#');
}

TEST(CharStringTest, InlineThenHeap) {
    UErrorCode status = U_ZERO_ERROR;
    vok::CharString s;
    std::string expected(39, 'x');
    s.append(expected.data(), 39, status);
    EXPECT_EQ(s.capacity(), 40);  // 39 bytes and the NUL fit inline
    // The 40th byte needs 41 with its NUL, one more than the inline buffer has.
    s.append('y', status);
    EXPECT_GT(s.capacity(), 40);
    expected += 'y';
    EXPECT_EQ(std::string(s.data()), expected);
    EXPECT_EQ(s.length(), 40);
    ASSERT_EQ(status, U_ZERO_ERROR);

    s.truncate(3).append("abc", -1, status);
    EXPECT_STREQ(s.data(), "xxxabc");
    // A length beyond the current one is ignored, while a negative one empties the string.
    s.truncate(100);
    EXPECT_EQ(s.length(), 6);
    s.truncate(-5);
    EXPECT_TRUE(s.isEmpty());

    s.append(nullptr, 2, status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    // -1 is the only negative length accepted, meaning NUL-terminated.
    s.append("a", -2, status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    // A null pointer is fine when there is nothing to copy.
    s.append(nullptr, 0, status);
    EXPECT_EQ(status, U_ZERO_ERROR);
}

TEST(CharStringTest, AppendingItself) {
    UErrorCode status = U_ZERO_ERROR;
    vok::CharString s("abcdefghij", -1, status);
    // The length doubles from 10 to 160. The source lies in the buffer being grown, and the step
    // to 40 bytes plus NUL already exceeds the inline capacity, so append must not read from a
    // released block.
    for (int i = 0; i < 4; ++i) {
        s.append(s.data(), s.length(), status);  // moves the buffer when it grows
    }
    ASSERT_EQ(status, U_ZERO_ERROR);
    std::string expected = "abcdefghij";
    for (int i = 0; i < 4; ++i) expected += expected;
    EXPECT_EQ(std::string(s.data(), s.length()), expected);

    vok::CharString copy;
    copy.copyFrom(s, status);
    EXPECT_EQ(std::string(copy.data()), expected);
}

TEST(CharStringTest, AppendBufferCommitsInPlace) {
    UErrorCode status = U_ZERO_ERROR;
    vok::CharString s("key=", -1, status);
    int32_t capacity = 0;
    char *buffer = s.getAppendBuffer(100, 200, capacity, status);
    ASSERT_NE(buffer, nullptr);
    EXPECT_GE(capacity, 100);
    std::memcpy(buffer, "value", 5);
    // Passing back the pointer from getAppendBuffer only commits the five bytes already written
    // there; until then they are not part of the string.
    s.append(buffer, 5, status);
    EXPECT_STREQ(s.data(), "key=value");
    EXPECT_EQ(status, U_ZERO_ERROR);

    buffer = s.getAppendBuffer(1, 0, capacity, status);
    s.append(buffer, capacity + 1, status);  // more than the buffer holds
    EXPECT_EQ(status, U_INTERNAL_PROGRAM_ERROR);

    status = U_ZERO_ERROR;
    vok::CharString t;
    // Both the e-acute and the '!' are variant and become NUL bytes, but the length still counts
    // them. The comparison therefore needs explicit lengths, as a C string would end after "ab".
    t.appendInvariantChars(u"ab\u00e9!", -1, status);
    EXPECT_EQ(t.length(), 4);
    EXPECT_EQ(std::string(t.data(), 4), std::string("ab\0\0", 4));

    vok::CharString u;
    u.appendInvariantChars(vok::UnicodeString(u"key=\u00e9"), status);
    EXPECT_EQ(std::string(u.data(), 5), std::string("key=\0", 5));
    vok::UnicodeString bogus;
    bogus.setToBogus();
    // A bogus string is refused, and the five bytes already held stay.
    u.appendInvariantChars(bogus, status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_EQ(u.length(), 5);
}

}  // namespace
