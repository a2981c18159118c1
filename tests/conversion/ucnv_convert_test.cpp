// One-shot and charset-to-charset conversion: termination and pre-flighting,
// argument checks, the algorithmic one-shots, Unicode signature detection
// and the ambiguous-backslash repair.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "vok/ucnv.h"
#include "vok/uset.h"

#include "conversion_test_util.h"

using convtest::bytes;

namespace {

// Runs conversions between charsets and judges them by the bytes written, the pointers moved and
// the status left behind. Converters are opened by name and closed by hand, and a table or small
// loop repeats one call with varied input. The library's calls do nothing when entered with a
// failed status, so the tests put U_ZERO_ERROR back after an expected failure before making the
// next call. Sizing calls pass capacity 0 and still get the full length, which is how a caller
// learns what buffer to bring. Signature detection reads raw bytes without a converter, and the
// backslash check edits UTF-16 text in place.
TEST(ConvertEx, TerminatesWhenThereIsRoom) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *latin1 = ucnv_open("ISO-8859-1", &status);
    UConverter *utf8 = ucnv_open("UTF-8", &status);
    std::string input = "h\xc3\xa9llo";  // 5 characters
    // The output is exactly 5 bytes. Capacity 5 holds it with no place for a NUL, which is a
    // warning and not an error; capacity 6 leaves out[5] for the terminator.
    for (int32_t capacity : {5, 6}) {
        char out[8];
        // The fill makes the later look at out[5] mean something: a zero there can only have come
        // from the call.
        memset(out, 'x', sizeof(out));
        char *t = out;
        const char *s = input.data();
        status = U_ZERO_ERROR;
        // The target converter comes first, then the source converter. The four null pivot
        // arguments ask for the internal pivot, which is allowed only because the last flag,
        // flush, is TRUE.
        ucnv_convertEx(latin1, utf8, &t, out + capacity, &s, s + input.size(), nullptr, nullptr,
                       nullptr, nullptr, TRUE, TRUE, &status);
        EXPECT_EQ(5, t - out);
        // The length is given explicitly because at capacity 5 there is no NUL to stop at.
        EXPECT_EQ(std::string("h\xe9llo"), std::string(out, 5));
        if (capacity == 5) {
            EXPECT_EQ(U_STRING_NOT_TERMINATED_WARNING, status);
        } else {
            EXPECT_EQ(U_ZERO_ERROR, status);
            EXPECT_EQ(0, out[5]);
        }
    }
    // A NUL-terminated source (null limit), without the direct path.
    UConverter *cesu = ucnv_open("CESU-8", &status);
    char out[16];
    char *t = out;
    const char *s = "abc";
    status = U_ZERO_ERROR;
    // With a null source limit the end is found at the NUL of "abc". The three bytes leave room in
    // the 16, so the result is terminated and can be compared as a C string.
    ucnv_convertEx(cesu, latin1, &t, out + 16, &s, nullptr, nullptr, nullptr, nullptr, nullptr,
                   TRUE, TRUE, &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_STREQ("abc", out);
    ucnv_close(cesu);
    ucnv_close(utf8);
    ucnv_close(latin1);
}

// A fresh target whose reset leaves output pending (ISO-2022-KR's designator)
// writes it whether or not the call resets; so does one reused after a reset.
TEST(ConvertEx, ResetKeepsWhatTheTargetWritesFirst) {
    // The literal is split before "b" because a hex escape takes as many hex digits as follow, and
    // b is one of them.
    const std::string input = "a\xe4\xb8\x80" "b";
    // The four bytes 1B 24 29 43 are the designator, 61 is 'a', 0E shifts to double-byte, 6C 69 is
    // U+4E00, 0F shifts back and 62 is 'b'.
    const std::string expected = bytes({0x1b, 0x24, 0x29, 0x43, 0x61, 0x0e, 0x6c, 0x69, 0x0f, 0x62});
    UErrorCode status = U_ZERO_ERROR;
    UConverter *kr = ucnv_open("ISO-2022-KR", &status);
    UConverter *utf8 = ucnv_open("UTF-8", &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    // The same two converters serve all three passes. The middle pass does not reset, so it gets
    // the designator only if the flushed first call left the target in its starting state.
    for (UBool reset : {TRUE, FALSE, TRUE}) {
        char out[32];
        char *t = out;
        const char *s = input.data();
        status = U_ZERO_ERROR;
        ucnv_convertEx(kr, utf8, &t, out + sizeof(out), &s, s + input.size(), nullptr, nullptr,
                       nullptr, nullptr, reset, TRUE, &status);
        EXPECT_EQ(U_ZERO_ERROR, status) << (int)reset;
        EXPECT_EQ(convtest::toHex(expected), convtest::toHex(std::string(out, t))) << (int)reset;
    }
    ucnv_close(kr);
    ucnv_close(utf8);
}

// getNextUChar reads input that ends after shift bytes to its end, as
// ucnv_toUChars does, and reports that no character is left.
TEST(GetNextUChar, ReadsTrailingShifts) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open("ibm939", &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    // The first two inputs hold nothing but shifts, so their first call must already fail. In the
    // third, one call returns the character for C1 and a second call meets the lone 0E.
    for (const std::string &in : {bytes({0x0f}), bytes({0x0e, 0x0f}), bytes({0xc1, 0x0e})}) {
        // Shift state outlives a call, so each input has to start from the initial state and not
        // from where the last one ended.
        ucnv_reset(cnv);
        const char *s = in.data(), *end = s + in.size();
        status = U_ZERO_ERROR;
        while (s < end && U_SUCCESS(status)) {
            ucnv_getNextUChar(cnv, &s, end, &status);
        }
        EXPECT_EQ(U_INDEX_OUTOFBOUNDS_ERROR, status) << convtest::toHex(in);
        EXPECT_EQ(end, s) << convtest::toHex(in);
    }
    ucnv_close(cnv);
}

// GB 18030's round-trip set holds what the table and the four-byte ranges
// convert, not the private use code points the table leaves unmapped; a
// sample of the set converts alone and back.
TEST(GB18030, RoundTripSetHoldsOnlyWhatConverts) {
    for (const char *name : {"GB18030", "GB18030-WHATWG"}) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter *cnv = convtest::openStopping(name);
        ASSERT_NE(nullptr, cnv);
        USet *set = uset_openEmpty();
        ucnv_getUnicodeSet(cnv, set, UCNV_ROUNDTRIP_SET, &status);
        ASSERT_EQ(U_ZERO_ERROR, status);
        EXPECT_FALSE(uset_contains(set, 0xe78d)) << name;
        EXPECT_FALSE(uset_contains(set, 0xe864)) << name;
        // U+FFFF and U+10000 lie on either side of the end of the BMP, so both the BMP and the
        // supplementary part of the set are probed.
        EXPECT_TRUE(uset_contains(set, 0x10000) && uset_contains(set, 0x4e00) && uset_contains(set, 0xffff)) << name;
        int32_t checked = 0;
        for (int32_t i = 0; i < uset_getItemCount(set); ++i) {
            UChar32 start, end;
            uset_getItem(set, i, &start, &end, nullptr, 0, &status);
            // Private use code points are tried one by one, since that is where unmapped ones are
            // expected. Elsewhere every 37th is enough: a range from U+10000 is tried at U+10000,
            // U+10025, U+1004A and so on.
            for (UChar32 c = start; c <= end; c += (c >= 0xe000 && c <= 0xf8ff) ? 1 : 37) {
                const std::u16string text = convtest::fromCodePoints({c});
                // The decode below may change the status without it being asserted, so each code
                // point starts clean.
                status = U_ZERO_ERROR;
                const std::string encoded = convtest::encode(cnv, text, &status);
                ASSERT_EQ(U_ZERO_ERROR, status) << name << " U+" << std::hex << c;
                EXPECT_TRUE(convtest::decode(cnv, encoded, &status) == text) << name << " U+" << std::hex << c;
                ++checked;
            }
        }
        // Guards against a set so small that the loop proves nothing. Covering nearly all of
        // Unicode gives about 29,900 samples at a step of 37, plus roughly 6,400 from the private
        // use area.
        EXPECT_GT(checked, 30000) << name;
        uset_close(set);
        ucnv_close(cnv);
    }
}

// Each call breaks one rule and must be refused. The target pointer is shared by all three, so the
// single check of t at the end covers them together.
TEST(ConvertEx, ArgumentChecks) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *a = ucnv_open("UTF-8", &status);
    UConverter *b = ucnv_open("US-ASCII", &status);
    char out[4];
    char *t = out;
    const char *s = "x";
    UChar pivot[4];
    UChar *ps = pivot, *pt = pivot;
    // An internal pivot needs flush.
    ucnv_convertEx(b, a, &t, out + 4, &s, s + 1, nullptr, nullptr, nullptr, nullptr, FALSE, FALSE,
                   &status);
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    // The pivot start and the pivot limit are the same address, so there is no unit of space for
    // text to pass through, even though flush is TRUE here.
    ucnv_convertEx(b, a, &t, out + 4, &s, s + 1, pivot, &ps, &pt, pivot, FALSE, TRUE, &status);
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);  // an empty pivot
    status = U_ZERO_ERROR;
    ucnv_convertEx(b, nullptr, &t, out + 4, &s, s + 1, nullptr, nullptr, nullptr, nullptr, FALSE,
                   TRUE, &status);
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    EXPECT_EQ(out, t);
    ucnv_close(a);
    ucnv_close(b);
}

TEST(OneShot, PreflightAndFillIn) {
    UErrorCode status = U_ZERO_ERROR;
    // ucnv_convert with capacity 0 reports the full length.
    std::string text(3000, 'a');
    // The euro sign adds three bytes, making 3003 in UTF-8. In US-ASCII it cannot be written and
    // becomes one substitution byte, making 3001.
    text += "\xe2\x82\xac";
    int32_t n = ucnv_convert("UTF-8", "UTF-8", nullptr, 0, text.data(), (int32_t)text.size(),
                             &status);
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);
    EXPECT_EQ((int32_t)text.size(), n);
    status = U_ZERO_ERROR;
    std::string small(100, 0);
    // Only 100 bytes fit, but the count goes on to the end of the input, so the return value is
    // the needed size and not the number of bytes stored.
    n = ucnv_convert("US-ASCII", "UTF-8", &small[0], 100, text.data(), (int32_t)text.size(),
                     &status);
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);
    EXPECT_EQ(3001, n);
    status = U_ZERO_ERROR;
    // An empty source, measured by its NUL because the length is -1, still gets a terminator. The
    // string held 'a' from the call before, so the zero in small[0] shows that it was written.
    EXPECT_EQ(0, ucnv_convert("UTF-8", "UTF-8", &small[0], 4, "", -1,
                              &status));
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(0, small[0]);
    EXPECT_EQ(0, ucnv_convert("no-such", "UTF-8", &small[0], 4, "a", 1, &status));
    EXPECT_EQ(U_FILE_ACCESS_ERROR, status);
    status = U_ZERO_ERROR;
    // A null target is accepted only together with capacity 0; here the capacity is 4.
    ucnv_convert("UTF-8", "UTF-8", nullptr, 4, "a", 1, &status);
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);

    // ucnv_fromUChars and ucnv_toUChars with capacity 0, exact and with room.
    status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open("UTF-8", &status);
    // U+00E9 takes two bytes in UTF-8, so 2500 units need 5000 bytes. This one text serves the
    // sizing call, the exact fit and the way back.
    std::u16string u(2500, u'\u00e9');
    EXPECT_EQ(5000, ucnv_fromUChars(cnv, nullptr, 0, u.data(), (int32_t)u.size(), &status));
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);
    status = U_ZERO_ERROR;
    std::string exact(5000, 0);
    EXPECT_EQ(5000, ucnv_fromUChars(cnv, &exact[0], 5000, u.data(), (int32_t)u.size(), &status));
    EXPECT_EQ(U_STRING_NOT_TERMINATED_WARNING, status);
    status = U_ZERO_ERROR;
    // Filled with 'x' so that the zero at index 2500 must be the terminator placed after the 2500
    // converted units.
    std::u16string back(5001, u'x');
    EXPECT_EQ(2500, ucnv_toUChars(cnv, &back[0], 5001, exact.data(), 5000, &status));
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(0, back[2500]);
    EXPECT_TRUE(u == back.substr(0, 2500));
    EXPECT_EQ(3, ucnv_toUChars(cnv, nullptr, 0, "abc", -1, &status));
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);
    status = U_ZERO_ERROR;
    ucnv_toUChars(cnv, nullptr, 0, nullptr, 2, &status);
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    ucnv_close(cnv);
}

TEST(OneShot, Algorithmic) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *latin1 = ucnv_open("ISO-8859-1", &status);
    char out[16];
    // Goes from the converter's charset to the named kind: E9 74 E9 becomes C3 A9 74 C3 A9, five
    // bytes.
    int32_t n = ucnv_toAlgorithmic(UCNV_UTF8, latin1, out, 16, "\xe9t\xe9", 3, &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(std::string("\xc3\xa9t\xc3\xa9"), std::string(out, (size_t)n));
    // Goes the other way. ISO-8859-1 has no euro sign, so its three bytes turn into the
    // substitution byte 1A and the status stays clean.
    n = ucnv_fromAlgorithmic(latin1, UCNV_UTF8, out, 16, "\xc3\xa9t\xe2\x82\xac", 6, &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(std::string("\xe9t\x1a"), std::string(out, (size_t)n));
    // UCNV_MBCS needs a mapping table, so the kind alone does not describe a charset.
    ucnv_toAlgorithmic(UCNV_MBCS, latin1, out, 16, "a", 1, &status);
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    ucnv_close(latin1);
}

TEST(Signature, Detection) {
    struct Case {
        std::string bytes;
        const char *name;
        int32_t length;
    };
    // Some signatures begin with others. FF FE is UTF-16LE unless 00 00 follows, so the longer
    // match must win, and FF FE 00 01 falls back to length 2. For UTF-7 the fourth byte must be
    // one of a few values, and a 2D after 38 belongs to the signature, giving 5. An incomplete
    // signature such as EF BB counts as none.
    const Case cases[] = {
        {bytes({0xfe, 0xff, 0x00, 0x41}), "UTF-16BE", 2},
        {bytes({0xff, 0xfe}), "UTF-16LE", 2},
        {bytes({0xff, 0xfe, 0x00, 0x00}), "UTF-32LE", 4},
        {bytes({0xff, 0xfe, 0x00, 0x01}), "UTF-16LE", 2},
        {bytes({0xef, 0xbb, 0xbf, 0x41}), "UTF-8", 3},
        {bytes({0xef, 0xbb}), nullptr, 0},
        {bytes({0x00, 0x00, 0xfe, 0xff}), "UTF-32BE", 4},
        {bytes({0x0e, 0xfe, 0xff}), "SCSU", 3},
        {bytes({0xfb, 0xee, 0x28}), "BOCU-1", 3},
        {bytes({0x2b, 0x2f, 0x76, 0x38, 0x2d}), "UTF-7", 5},
        {bytes({0x2b, 0x2f, 0x76, 0x38, 0x41}), "UTF-7", 4},
        {bytes({0x2b, 0x2f, 0x76, 0x2f}), "UTF-7", 4},
        {bytes({0x2b, 0x2f, 0x76, 0x41}), nullptr, 0},
        {bytes({0xdd, 0x73, 0x66, 0x73}), "UTF-EBCDIC", 4},
        {bytes({0x41, 0x42}), nullptr, 0},
        {"", nullptr, 0},
    };
    for (const Case &c : cases) {
        UErrorCode status = U_ZERO_ERROR;
        // No case expects -5, so a call that failed to store a length would show, even where no
        // signature is found and 0 is due.
        int32_t length = -5;
        const char *name =
            ucnv_detectUnicodeSignature(c.bytes.data(), (int32_t)c.bytes.size(), &length, &status);
        EXPECT_EQ(U_ZERO_ERROR, status);
        if (c.name == nullptr) {
            EXPECT_EQ(nullptr, name) << c.bytes.size();
        } else {
            EXPECT_STREQ(c.name, name);
        }
        EXPECT_EQ(c.length, length);
    }
    UErrorCode status = U_ZERO_ERROR;
    // The length -1 means the bytes end at a NUL, and the pointer for the signature length may be
    // null.
    EXPECT_STREQ("UTF-8", ucnv_detectUnicodeSignature("\xef\xbb\xbf", -1, nullptr, &status));
    EXPECT_EQ(nullptr, ucnv_detectUnicodeSignature(nullptr, 2, nullptr, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
}

TEST(Ambiguous, OnlyListedCharsetsAreRepaired) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open("US-ASCII", &status);
    EXPECT_FALSE(ucnv_isAmbiguous(cnv));
    // Yen sign, won sign and backslash. In an ambiguous charset the first two may stand for a
    // backslash and would be replaced; for US-ASCII they must stay as they are.
    UChar text[] = {0xa5, 0x20a9, 0x5c};
    ucnv_fixFileSeparator(cnv, text, 3);
    EXPECT_EQ(0xa5, text[0]);
    EXPECT_EQ(0x20a9, text[1]);
    ucnv_close(cnv);
}

}  // namespace
