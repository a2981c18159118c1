// The standard callbacks: the exact escape texts of every format in both
// directions, skip and substitute with and without the "i" context, the
// single-byte substitution, substitution strings, and when a held partial
// character reaches the callback.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vok/ucnv.h"
#include "vok/ucnv_cb.h"
#include "vok/ucnv_err.h"

#include "conversion/ucnv_bld.h"
#include "conversion_test_util.h"

using convtest::bytes;

namespace {

// Runs conversions through the standard callbacks in both directions and compares the output text
// and status, and in one test the offsets, with literal expectations. Table-driven tests wrap a
// callback and its context in a Setup through fromUCallback or toUCallback, then pass it with a
// charset name and input to expectFromUnicodeStable or expectToUnicodeStable. Other tests open a
// converter themselves and carry one status through several calls, so they set it back to
// U_ZERO_ERROR after each expected failure before going on. The returned lambdas run after the
// helper has returned, so they capture the callback and the context pointer by value.
convtest::Setup fromUCallback(UConverterFromUCallback callback, const char *context) {
    return [callback, context](UConverter *cnv) {
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setFromUCallBack(cnv, callback, context, nullptr, nullptr, &status);
    };
}

// Only the pointer in context is captured, not the characters, so the string has to outlive the
// Setup. The literals and UCNV_ESCAPE constants used here do.
convtest::Setup toUCallback(UConverterToUCallback callback, const char *context) {
    return [callback, context](UConverter *cnv) {
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setToUCallBack(cnv, callback, context, nullptr, nullptr, &status);
    };
}

// U+0100 is the first code point ISO-8859-1 cannot encode and U+10000 the first that needs a
// surrogate pair, so both reach the callback.
TEST(FromUnicodeEscape, EveryFormat) {
    struct Case {
        const char *context;
        const char *bmp;            // for U+0100
        const char *supplementary;  // for U+10000
    };
    // The default and Java formats escape each UTF-16 unit, so U+10000 appears as D800 then DC00;
    // the others write one code point, such as 0x10000 = 65536 in decimal. The space that ends a
    // CSS2 escape matters because the following "b" is itself a hex digit and would otherwise read
    // as part of the number.
    const Case cases[] = {
        {nullptr, "%U0100", "%UD800%UDC00"},
        {"Q", "%U0100", "%UD800%UDC00"},  // an unknown format is the default
        {UCNV_ESCAPE_JAVA, "\\u0100", "\\uD800\\uDC00"},
        {UCNV_ESCAPE_C, "\\u0100", "\\U00010000"},
        {UCNV_ESCAPE_XML_DEC, "&#256;", "&#65536;"},
        {UCNV_ESCAPE_XML_HEX, "&#x100;", "&#x10000;"},
        {UCNV_ESCAPE_UNICODE, "{U+0100}", "{U+10000}"},
        {UCNV_ESCAPE_CSS2, "\\100 ", "\\10000 "},
    };
    for (const Case &c : cases) {
        convtest::Setup setup = fromUCallback(UCNV_FROM_U_CALLBACK_ESCAPE, c.context);
        // Building a std::string from a null pointer is undefined, so the null context gets a
        // printable label.
        std::string what = c.context == nullptr ? "null" : c.context;
        convtest::FromUOutput bmp =
            convtest::expectFromUnicodeStable("ISO-8859-1", u"a\u0100b", setup);
        EXPECT_EQ(U_ZERO_ERROR, bmp.status) << what;
        EXPECT_EQ(std::string("a") + c.bmp + "b", bmp.text) << what;
        // Every byte of the escape has the offset of the escaped character.
        std::vector<int32_t> offsets(bmp.text.size(), 1);
        // For the default format the output "a%U0100b" has eight bytes with offsets 0, then six
        // times 1, then 2.
        offsets.front() = 0;
        offsets.back() = 2;
        EXPECT_EQ(offsets, bmp.offsets) << what;
        convtest::FromUOutput supplementary =
            convtest::expectFromUnicodeStable("US-ASCII", u"\U00010000", setup);
        EXPECT_EQ(c.supplementary, supplementary.text) << what;
    }
    // An unpaired surrogate is escaped as its unit.
    convtest::FromUOutput lone = convtest::expectFromUnicodeStable(
        "UTF-8", u"\xdc01", fromUCallback(UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_HEX));
    // UTF-8 can encode every code point except surrogates, so an unpaired one is what brings the
    // callback into play here.
    EXPECT_EQ("&#xDC01;", lone.text);
}

// C0 can never start a valid UTF-8 sequence, and E2 82 lacks its third byte when the input ends.
// Both cases reach the callback, which escapes each byte separately: C0 80 gives 192 and 128 in
// decimal, E2 82 gives 226 and 130.
TEST(ToUnicodeEscape, EveryFormat) {
    struct Case {
        const char *context;
        const char16_t *text;  // for the bytes C0 80, then 'A', then the truncated E2 82
    };
    const Case cases[] = {
        {nullptr, u"%XC0%X80A%XE2%X82"},
        {"J", u"%XC0%X80A%XE2%X82"},  // not a toUnicode format: the default
        {UCNV_ESCAPE_C, u"\\xC0\\x80A\\xE2\\x82"},
        {UCNV_ESCAPE_XML_DEC, u"&#192;&#128;A&#226;&#130;"},
        {UCNV_ESCAPE_XML_HEX, u"&#xC0;&#x80;A&#xE2;&#x82;"},
    };
    std::string input = bytes({0xc0, 0x80, 0x41, 0xe2, 0x82});
    for (const Case &c : cases) {
        std::string what = c.context == nullptr ? "null" : c.context;
        convtest::ToUOutput out = convtest::expectToUnicodeStable(
            "UTF-8", input, toUCallback(UCNV_TO_U_CALLBACK_ESCAPE, c.context));
        EXPECT_EQ(U_ZERO_ERROR, out.status) << what;
        EXPECT_TRUE(std::u16string(c.text) == out.text) << what;
    }
    // Only 0x81 lies outside ASCII; the space after it converts normally, which shows that
    // conversion resumes right behind the escaped byte.
    convtest::ToUOutput hex = convtest::expectToUnicodeStable(
        "US-ASCII", bytes({0x81, 0x20}), toUCallback(UCNV_TO_U_CALLBACK_ESCAPE, nullptr));
    EXPECT_TRUE(std::u16string(u"%X81 ") == hex.text);
}

// A null context handles unassigned and illegal input alike, while "i" handles only unassigned
// input and lets illegal input stop the conversion. When it stops, the expected output holds just
// what was written before the offending character.
TEST(SkipAndSubstitute, ContextsAndReasons) {
    struct Case {
        const char *name;
        bool toUnicode;
        std::string bytesInput;
        std::u16string textInput;
        bool skip;            // else substitute
        const char *context;  // null, "i" or another
        UErrorCode status;
        std::string bytesOutput;
        std::u16string textOutput;
    };
    // In the skip row with "i", U+0100 is dropped as unassigned and the unpaired DC00 then stops
    // the conversion, leaving "a". Literals such as "\x1a" "b" are split because a hex escape
    // takes in every hex digit that follows, and "b" is one.
    const Case cases[] = {
        // Unassigned (ISO-8859-1 U+0100) and illegal (an unpaired trail surrogate).
        {"ISO-8859-1", false, "", u"a\u0100b", false, nullptr, U_ZERO_ERROR, "a\x1a" "b", u""},
        {"ISO-8859-1", false, "", u"a\u0100b", false, "i", U_ZERO_ERROR, "a\x1a" "b", u""},
        {"ISO-8859-1", false, "", u"a\xdc00" u"b", false, "i", U_ILLEGAL_CHAR_FOUND, "a", u""},
        {"ISO-8859-1", false, "", u"a\u0100b", false, "x", U_INVALID_CHAR_FOUND, "a", u""},
        {"ISO-8859-1", false, "", u"a\u0100b", true, nullptr, U_ZERO_ERROR, "ab", u""},
        {"ISO-8859-1", false, "", u"a\xdc00" u"b", true, nullptr, U_ZERO_ERROR, "ab", u""},
        {"ISO-8859-1", false, "", u"a\u0100\xdc00" u"b", true, "i", U_ILLEGAL_CHAR_FOUND, "a",
         u""},
        // toUnicode errors of these charsets are all malformed input.
        {"UTF-8", true, bytes({0x61, 0xff, 0x62}), u"", false, nullptr, U_ZERO_ERROR, "",
         u"a\ufffdb"},
        {"UTF-8", true, bytes({0x61, 0xff, 0x62}), u"", false, "i", U_ILLEGAL_CHAR_FOUND, "",
         u"a"},
        {"UTF-8", true, bytes({0x61, 0xff, 0x62}), u"", true, nullptr, U_ZERO_ERROR, "", u"ab"},
        {"UTF-8", true, bytes({0x61, 0xff, 0x62}), u"", true, "i", U_ILLEGAL_CHAR_FOUND, "",
         u"a"},
    };
    for (const Case &c : cases) {
        std::string what = std::string(c.name) + (c.skip ? " skip " : " substitute ") +
                           (c.context == nullptr ? "null" : c.context);
        // The direction decides which input and output fields of the row count; the fields of the
        // other direction stay empty.
        if (c.toUnicode) {
            convtest::ToUOutput out = convtest::expectToUnicodeStable(
                c.name, c.bytesInput,
                toUCallback(c.skip ? UCNV_TO_U_CALLBACK_SKIP : UCNV_TO_U_CALLBACK_SUBSTITUTE,
                            c.context));
            EXPECT_EQ(c.status, out.status) << what;
            EXPECT_TRUE(c.textOutput == out.text) << what;
        } else {
            convtest::FromUOutput out = convtest::expectFromUnicodeStable(
                c.name, c.textInput,
                fromUCallback(c.skip ? UCNV_FROM_U_CALLBACK_SKIP : UCNV_FROM_U_CALLBACK_SUBSTITUTE,
                              c.context));
            EXPECT_EQ(c.status, out.status) << what;
            EXPECT_EQ(c.bytesOutput, out.text) << what;
        }
    }
}

TEST(SkipAndSubstitute, SingleByteSubstitutionCharacter) {
    // A converter with a single-byte substitution character uses it for one
    // offending byte (toUnicode U+001A) and for offending units up to U+00FF.
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open("US-ASCII", &status);
    // 0x3f is '?'. It is set on the open converter, before any conversion, so both calls below see
    // it.
    cnv->substByte1 = 0x3f;
    UChar units[8];
    std::string input = bytes({0x41, 0x80, 0x42});
    int32_t n = ucnv_toUChars(cnv, units, 8, input.data(), 3, &status);
    EXPECT_TRUE(std::u16string(u"A\x1a" u"B") == std::u16string(units, (size_t)n));
    char out[8];
    // U+00E9 is not above U+00FF and becomes '?', while U+0100 falls back to the ordinary
    // substitution byte 0x1a.
    n = ucnv_fromUChars(cnv, out, 8, u"\u00e9\u0100", 2, &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(std::string("?\x1a"), std::string(out, (size_t)n));
    ucnv_close(cnv);

    cnv = ucnv_open("UTF-8", &status);
    cnv->substByte1 = 0x3f;
    input = bytes({0xc0, 0x80});  // two bytes: U+FFFD
    // C0 80 counts as one offending sequence of two bytes, so the single-byte rule does not apply.
    // Two separate one-byte errors would give two U+001A instead.
    n = ucnv_toUChars(cnv, units, 8, input.data(), 2, &status);
    EXPECT_TRUE(std::u16string(u"\ufffd") == std::u16string(units, (size_t)n));
    ucnv_close(cnv);
}

// One US-ASCII converter is used up to ucnv_close, and each step depends on the substitution left
// by the one before, so the order matters.
TEST(Substitution, StringsAndBytes) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open("US-ASCII", &status);
    char sub[8];
    // On entry length is the capacity of sub and on return the number of bytes written, so it must
    // be set again before each query.
    int8_t length = 8;
    ucnv_getSubstChars(cnv, sub, &length, &status);
    EXPECT_EQ(std::string("\x1a"), std::string(sub, (size_t)length));

    // A length of -1 means the string is NUL-terminated.
    ucnv_setSubstString(cnv, u"[?]", -1, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    char out[16];
    int32_t n = ucnv_fromUChars(cnv, out, 16, u"a\u00e9b", 3, &status);
    EXPECT_EQ(std::string("a[?]b"), std::string(out, (size_t)n));
    length = 8;
    ucnv_getSubstChars(cnv, sub, &length, &status);
    EXPECT_EQ(std::string("[?]"), std::string(sub, (size_t)length));
    // The three bytes of "[?]" do not fit a capacity of 2.
    length = 2;
    ucnv_getSubstChars(cnv, sub, &length, &status);
    EXPECT_EQ(U_INDEX_OUTOFBOUNDS_ERROR, status);

    // A string the charset cannot encode fails and leaves the substitution.
    status = U_ZERO_ERROR;
    ucnv_setSubstString(cnv, u"\u00e9", -1, &status);
    EXPECT_EQ(U_INVALID_CHAR_FOUND, status);
    status = U_ZERO_ERROR;
    // 33 units are more than a substitution string may have, even though each 'x' is encodable in
    // US-ASCII.
    std::u16string tooLong(33, u'x');
    ucnv_setSubstString(cnv, tooLong.data(), (int32_t)tooLong.size(), &status);
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);
    status = U_ZERO_ERROR;
    // Still getting "[?]" proves that neither failed call replaced the earlier substitution.
    n = ucnv_fromUChars(cnv, out, 16, u"\u00e9", 1, &status);
    EXPECT_EQ(std::string("[?]"), std::string(out, (size_t)n));

    // An empty string makes substitution write nothing.
    ucnv_setSubstString(cnv, u"", 0, &status);
    n = ucnv_fromUChars(cnv, out, 16, u"a\u00e9b", 3, &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(std::string("ab"), std::string(out, (size_t)n));
    length = 8;
    ucnv_getSubstChars(cnv, sub, &length, &status);
    EXPECT_EQ(0, length);

    // Substitution bytes must lie within the charset's character lengths.
    ucnv_setSubstChars(cnv, "??", 2, &status);
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    ucnv_setSubstChars(cnv, "*", 1, &status);
    n = ucnv_fromUChars(cnv, out, 16, u"\u00e9", 1, &status);
    EXPECT_EQ(std::string("*"), std::string(out, (size_t)n));
    ucnv_close(cnv);

    // A substitution string longer than the overflow buffer's share of one
    // target: written through one-byte targets.
    convtest::FromUOutput longSub = convtest::expectFromUnicodeStable(
        "UTF-8", u"x\xdc00y", [](UConverter *c) {
            UErrorCode e = U_ZERO_ERROR;
            // The euro sign takes three bytes in UTF-8, E2 82 AC, and the unpaired DC00 in the
            // input triggers the substitution.
            std::u16string s(10, u'\u20ac');  // 30 bytes
            ucnv_setSubstString(c, s.data(), (int32_t)s.size(), &e);
        });
    EXPECT_EQ(U_ZERO_ERROR, longSub.status);
    std::string expected = "x";
    for (int i = 0; i < 10; ++i) {
        expected += "\xe2\x82\xac";
    }
    EXPECT_EQ(expected + "y", longSub.text);
}

// The same converter and the same moving pointers are used across calls, so each call continues
// where the last one stopped. F0 9F is the first half of a four-byte sequence: it is held without
// output until a call with flush TRUE declares the input finished.
TEST(CallbackFlush, PartialCharacterIsTruncatedOnlyOnFlush) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open("UTF-8", &status);
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_ESCAPE, nullptr, nullptr, nullptr, &status);
    std::string input = bytes({0x41, 0xf0, 0x9f});
    UChar out[16];
    UChar *t = out;
    const char *s = input.data();
    ucnv_toUnicode(cnv, &t, out + 16, &s, s + 3, nullptr, FALSE, &status);
    EXPECT_TRUE(std::u16string(u"A") == std::u16string(out, (size_t)(t - out)));
    // s now stands at the end of the input, so source and limit are equal and the call supplies no
    // bytes. Without flush, the held bytes must stay held.
    ucnv_toUnicode(cnv, &t, out + 16, &s, s, nullptr, FALSE, &status);
    EXPECT_EQ(1, t - out);
    // Flushing with no new input turns the held bytes into a truncated character; the callback
    // escapes both and clears the error.
    ucnv_toUnicode(cnv, &t, out + 16, &s, s, nullptr, TRUE, &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_TRUE(std::u16string(u"A%XF0%X9F") == std::u16string(out, (size_t)(t - out)));

    // fromUnicode: a lead surrogate is held, then truncated at flush.
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_ESCAPE, nullptr, nullptr, nullptr, &status);
    char bytesOut[16];
    char *bt = bytesOut;
    // 0xd83d is a lead surrogate whose trail never comes, the UTF-16 counterpart of the cut-off
    // byte sequence above.
    const UChar text[] = {0x42, 0xd83d};
    const UChar *us = text;
    ucnv_fromUnicode(cnv, &bt, bytesOut + 16, &us, text + 2, nullptr, FALSE, &status);
    EXPECT_EQ(std::string("B"), std::string(bytesOut, (size_t)(bt - bytesOut)));
    ucnv_fromUnicode(cnv, &bt, bytesOut + 16, &us, us, nullptr, TRUE, &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(std::string("B%UD83D"), std::string(bytesOut, (size_t)(bt - bytesOut)));
    ucnv_close(cnv);
}

TEST(CallbackNotifications, StandardCallbacksIgnoreThem) {
    // Reasons RESET, CLOSE and CLONE leave the status and write nothing.
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open("UTF-8", &status);
    UChar target[4];
    // The callbacks are called directly, so the arguments are built by hand. Source and offsets
    // are null, and target has room for four units, so any output would be possible and would
    // show.
    UConverterToUArgs args = {sizeof(UConverterToUArgs), TRUE, cnv, nullptr, nullptr,
                              target, target + 4, nullptr};
    const UConverterToUCallback callbacks[] = {UCNV_TO_U_CALLBACK_SUBSTITUTE,
                                               UCNV_TO_U_CALLBACK_SKIP,
                                               UCNV_TO_U_CALLBACK_ESCAPE};
    for (UConverterToUCallback callback : callbacks) {
        for (UConverterReason reason :
             {UCNV_REASON_RESET, UCNV_REASON_CLOSE, UCNV_REASON_CLONE}) {
            // Starting from an error makes a change visible: a callback that treated the
            // notification as bad input would clear it, as a null context accepts every error
            // reason.
            UErrorCode error = U_ILLEGAL_CHAR_FOUND;
            callback(nullptr, &args, "\xff", 1, reason, &error);
            EXPECT_EQ(U_ILLEGAL_CHAR_FOUND, error);
            // Writing output moves args.target forward, so an unmoved pointer shows nothing was
            // written.
            EXPECT_EQ(target, args.target);
        }
    }
    ucnv_close(cnv);
}

}  // namespace
