// UnicodeString with code pages, the default-code-page string copies, and the
// utilities: trim, unescape, the Appendable.
#include <gtest/gtest.h>

#include <string>

#include "vok/bytestream.h"
#include "vok/ucnv.h"
#include "vok/unistr.h"
#include "vok/ustring.h"

// Converts text between UnicodeString and bytes through invariant, named, default and
// caller-opened converters, then exercises trimming, unescaping and the appending adapter. Results
// go through contents() and are compared as whole std::u16string values, while arrays filled with
// a marker show what a call left untouched. The default converter name is process-wide state: a
// test that depends on it sets it first and does not put it back, so a new test must not assume a
// particular default.
U_NAMESPACE_USE

namespace {

using U16 = std::u16string;

// Copies exactly length() units, so an embedded NUL does not cut the comparison short and the
// buffer needs no terminator. The result owns its text, so passing a temporary is fine.
U16 contents(const UnicodeString &s) { return U16(s.getBuffer(), size_t(s.length())); }

TEST(UnicodeStringCodepage, ConstructsFromNamedAndInvariantCodepages) {
    struct Case {
        const char *bytes;
        int32_t length;
        const char *codepage;
        U16 expected;
    } cases[] = {
        {"AB", 2, "", u"AB"},                                  // invariant: no converter
        {"\xe9t\xe9", -1, "ISO-8859-1", u"\u00e9t\u00e9"},
        {"\x80", 1, "windows-1252", u"\u20ac"},
        {"\x82\xa0", 2, "Shift_JIS", u"\u3042"},
        {"abc", 0, "windows-1252", u""},                       // length 0
        {"abc", -5, "windows-1252", u""},                      // below -1
        {nullptr, 3, "windows-1252", u""},
    };
    for (const Case &c : cases) {
        UnicodeString s(c.bytes, c.length, c.codepage);
        // Null bytes and a length below -1 must give an empty string here, not a bogus one. The
        // constructor that takes a converter treats a length of -2 as an error instead.
        EXPECT_FALSE(s.isBogus()) << c.codepage;
        EXPECT_EQ(c.expected, contents(s)) << c.codepage;
    }
    EXPECT_TRUE(UnicodeString("abc", "no-such-charset").isBogus());
    // An ill-formed byte through a named UTF-8 converter is substituted, not a failure.
    UnicodeString ff("\xff", 1, "utf-8");
    EXPECT_FALSE(ff.isBogus());
    EXPECT_EQ(U16(u"\ufffd"), contents(ff));
}

TEST(UnicodeStringCodepage, GrowsPastTheFirstGuess) {
    // Every byte of GB 18030 four-byte sequences for supplementary code
    // points makes half a unit; one-byte ASCII makes one unit per byte.
    std::string bytes;
    U16 expected;
    // Each round adds five bytes and three units, so 15000 bytes become 9000 units. The x after
    // each sequence exposes a unit lost or doubled where the conversion goes on in a larger
    // buffer.
    for (int i = 0; i < 3000; ++i) {
        bytes += "\x90\x30\x81\x30";  // U+10000
        expected += u"\U00010000";
        bytes += 'x';
        expected += u'x';
    }
    UnicodeString s(bytes.data(), (int32_t)bytes.size(), "GB18030");
    EXPECT_EQ(expected, contents(s));

    std::string ascii(5000, 'q');
    EXPECT_EQ(U16(5000, u'q'), contents(UnicodeString(ascii.data(), (int32_t)ascii.size(), "windows-1252")));
}

TEST(UnicodeStringCodepage, UTF8DefaultCodepageSkipsTheConverter) {
    ucnv_setDefaultName("UTF-8");
    EXPECT_EQ(U16(u"\u00e9"), contents(UnicodeString("\xc3\xa9")));
    UnicodeString bad("\xff");
    EXPECT_FALSE(bad.isBogus());
    EXPECT_EQ(U16(u"\ufffd"), contents(bad));

    char target[8];
    EXPECT_EQ(2, UnicodeString(u"\u00e9").extract(0, 1, target, 8u));
    EXPECT_STREQ("\xc3\xa9", target);
}

TEST(UnicodeStringCodepage, ConstructsWithAConverter) {
    UErrorCode errorCode = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open("Shift_JIS", &errorCode);
    ASSERT_TRUE(U_SUCCESS(errorCode));
    // A lead byte left in the converter by an earlier call does not leak in.
    UChar out[4];
    UChar *target = out;
    const char *lead = "\x82", *source = lead;
    // With flush FALSE the lone lead byte stays pending. If it survived into the constructor, 82
    // would pair with the first new 82 and A0 would be left over, instead of 82 A0 giving U+3042.
    ucnv_toUnicode(cnv, &target, out + 4, &source, lead + 1, nullptr, FALSE, &errorCode);
    UnicodeString s("\x82\xa0", 2, cnv, errorCode);
    EXPECT_EQ(U_ZERO_ERROR, errorCode);
    EXPECT_EQ(U16(u"\u3042"), contents(s));

    // Makes a truncated sequence an error; the default callback would substitute a character and
    // the string would not be bogus.
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &errorCode);
    UnicodeString truncated("\x82", 1, cnv, errorCode);
    EXPECT_EQ(U_TRUNCATED_CHAR_FOUND, errorCode);
    EXPECT_TRUE(truncated.isBogus());

    errorCode = U_ZERO_ERROR;
    UnicodeString tooShort("a", -2, cnv, errorCode);
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, errorCode);
    EXPECT_TRUE(tooShort.isBogus());
    ucnv_close(cnv);
}

TEST(UnicodeStringCodepage, ExtractsUnderTheFillInConvention) {
    const UnicodeString abc(u"abc");
    char target[8];
    // Too small: the full length, no NUL.
    memset(target, '#', sizeof(target));
    EXPECT_EQ(3, abc.extract(0, 3, target, 2u, "windows-1252"));
    // Four bytes are compared so that the two markers after the capacity of 2 prove nothing was
    // written there.
    EXPECT_EQ(std::string("ab##"), std::string(target, 4));
    // Invariant characters, no limit.
    EXPECT_EQ(3, abc.extract(0, 3, target, 0xffffffffu, ""));
    EXPECT_STREQ("abc", target);
    // A non-zero capacity with no target.
    EXPECT_EQ(0, abc.extract(0, 3, nullptr, 5u, "windows-1252"));
    // A null target with capacity 0 is a preflight and returns the needed length; with a non-zero
    // capacity, as above, the result is 0.
    EXPECT_EQ(3, abc.extract(0, 3, nullptr, 0u, "windows-1252"));

    UErrorCode errorCode = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open("Shift_JIS", &errorCode);
    const UnicodeString kana(u"\u3042\u3044x");
    EXPECT_EQ(5, kana.extract(nullptr, 0, cnv, errorCode));
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, errorCode);
    // Longer than the scratch buffer: still counted in full.
    errorCode = U_ZERO_ERROR;
    UnicodeString longKana(3000, 0x3042, 3000);
    EXPECT_EQ(6000, longKana.extract(target, 4, cnv, errorCode));
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, errorCode);
    errorCode = U_ZERO_ERROR;
    EXPECT_EQ(5, kana.extract(target, 8, cnv, errorCode));
    EXPECT_EQ(U_ZERO_ERROR, errorCode);
    EXPECT_STREQ("\x82\xa0\x82\xa2x", target);
    // Bad arguments.
    errorCode = U_ZERO_ERROR;
    // The same null target with a non-zero capacity, which the code page form answers with 0, is
    // reported here through the error code.
    kana.extract(nullptr, 3, cnv, errorCode);
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, errorCode);
    ucnv_close(cnv);
}

TEST(UnicodeStringCodepage, WritesUTF8ToAByteSink) {
    std::string big;
    U16 text;
    for (int i = 0; i < 1000; ++i) {
        text += u"\u00e9\U0001F600";
        big += "\xc3\xa9\xf0\x9f\x98\x80";
    }
    text += u'\xd800';  // unpaired: U+FFFD
    big += "\xef\xbf\xbd";
    // The rounds wrote six bytes each and the unpaired surrogate adds three, 6003 in all, so the
    // sink does not overflow.
    char buffer[8000];
    CheckedArrayByteSink sink(buffer, sizeof(buffer));
    UnicodeString(text.data(), (int32_t)text.size()).toUTF8(sink);
    EXPECT_EQ(big, std::string(buffer, size_t(sink.NumberOfBytesWritten())));
    CheckedArrayByteSink empty(buffer, sizeof(buffer));
    UnicodeString().toUTF8(empty);
    EXPECT_EQ(0, empty.NumberOfBytesWritten());
}

TEST(DefaultCodepageCopies, FollowAChangeOfTheDefault) {
    // The idle converter the copies keep is dropped when the default changes.
    ucnv_setDefaultName("ISO-8859-1");
    UChar u[4];
    // Byte A4 is U+00A4 in ISO-8859-1 but U+20AC in ISO-8859-15, so this one byte tells which
    // converter was used.
    u_uastrcpy(u, "\xa4");
    EXPECT_EQ(U16(u"\u00a4"), U16(u));
    ucnv_setDefaultName("ISO-8859-15");
    u_uastrcpy(u, "\xa4");
    EXPECT_EQ(U16(u"\u20ac"), U16(u));
}

TEST(DefaultCodepageCopies, ConvertBothWays) {
    ucnv_setDefaultName("ISO-8859-1");
    UChar u[8];
    EXPECT_EQ(u, u_uastrcpy(u, "\xe9t\xe9"));
    EXPECT_EQ(U16(u"\u00e9t\u00e9"), U16(u));
    char c[8];
    EXPECT_EQ(c, u_austrcpy(c, u"\u00e9t\u00e9"));
    EXPECT_STREQ("\xe9t\xe9", c);

    // The n forms stop at n units and terminate only when there is room.
    memset(u, 0x23, sizeof(u));
    // The fill left 0x2323 in every unit, so the fourth unit shows that no terminator was written
    // after three.
    u_uastrncpy(u, "abcdef", 3);
    EXPECT_EQ(U16(u"abc\u2323"), U16(u, 4));
    u_uastrncpy(u, "ab", 5);
    EXPECT_EQ(U16(u"ab"), U16(u));
    memset(c, '#', sizeof(c));
    u_austrncpy(c, u"abcdef", 3);
    EXPECT_EQ(std::string("abc#"), std::string(c, 4));
    // Unmappable: the substitution character.
    u_austrcpy(c, u"\u3042");
    EXPECT_STREQ("\x1a", c);
}

TEST(UnicodeStringUtilities, TrimsAndUnescapes) {
    UnicodeString spaced(u"  A\u3000");
    EXPECT_EQ(U16(u"A"), contents(spaced.trim()));
    EXPECT_EQ(U16(u""), contents(UnicodeString(u" \t\n").trim()));
    EXPECT_EQ(U16(u"\U0001F600"), contents(UnicodeString(u"\u2003\U0001F600\u2028").trim()));

    struct Case {
        const char16_t *text;
        U16 expected;
    } cases[] = {
        {u"\\u0041", u"A"},
        {u"x\\U0001F600y\\n", u"x\U0001F600y\n"},
        {u"no escapes", u"no escapes"},
        {u"ends in \\", u""},
        {u"\\uZZZZ", u""},
    };
    for (const Case &c : cases) {
        // A malformed escape gives an empty string, not the text before it.
        EXPECT_EQ(c.expected, contents(UnicodeString(c.text).unescape()));
    }
    int32_t offset = 1;
    EXPECT_EQ(0x41, UnicodeString(u"\\x41!").unescapeAt(offset));
    // The offset starts after the backslash, at x, and ends after the last digit: 1 becomes 4, the
    // index of the exclamation mark.
    EXPECT_EQ(4, offset);
}

TEST(UnicodeStringUtilities, AppendableWritesIntoTheString) {
    UnicodeString s(u"ab");
    UnicodeStringAppendable app(s);
    EXPECT_TRUE(app.appendCodeUnit(u'c'));
    EXPECT_TRUE(app.appendCodePoint(0x1F600));
    // Beyond U+10FFFF: refused, and the string stays as it was, as the full comparison below
    // shows.
    EXPECT_FALSE(app.appendCodePoint(0x110000));
    EXPECT_TRUE(app.appendString(u"de", 2));
    EXPECT_EQ(U16(u"abc\U0001F600de"), contents(s));

    // Text written into the append buffer is committed without a copy.
    UChar scratch[4];
    int32_t capacity = 0;
    UChar *buffer = app.getAppendBuffer(3, 100, scratch, 4, &capacity);
    ASSERT_NE(scratch, buffer);
    EXPECT_GE(capacity, 100);
    buffer[0] = u'x';
    buffer[1] = u'y';
    EXPECT_TRUE(app.appendString(buffer, 2));
    EXPECT_EQ(U16(u"abc\U0001F600dexy"), contents(s));
    // The minimum of 5 exceeds the scratch capacity of 4, which makes the request invalid: null
    // comes back and the capacity is set to 0.
    EXPECT_EQ(nullptr, app.getAppendBuffer(5, 5, scratch, 4, &capacity));
    EXPECT_EQ(0, capacity);
    EXPECT_TRUE(app.reserveAppendCapacity(1000));
    EXPECT_GE(s.getCapacity(), s.length() + 1000);

    // An open buffer refuses appends.
    s.getBuffer(10);
    EXPECT_FALSE(app.appendCodeUnit(u'z'));
    s.releaseBuffer(0);
}

}  // namespace
