// HZ: decoding every GB 2312 character like Python's "hz" codec, encodings
// that Python decodes back, the mode switches and their errors, the
// substitution, cuts of input and target, the Unicode set and clones.
#include <string.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vok/ucnv.h"
#include "vok/uset.h"

#include "conversion_test_util.h"

namespace {

using convtest::bytes;

using convtest::Closer;

// The caller owns the converter and hands it to a Closer, which closes it when the test or helper
// returns. With stop set, the first error ends a conversion and its code stays in the caller's
// status; without it the default callbacks stay in place and substitute. A failed open is recorded
// as a test failure and null is returned.
UConverter *openHZ(bool stop) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open("HZ", &status);
    EXPECT_EQ(U_ZERO_ERROR, status) << u_errorName(status);
    if (cnv != nullptr && stop) {
        ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    return cnv;
}

// Converts in one flushed call, so an incomplete sequence at the end is reported instead of being
// held. On an error the result is the text written before it. The status is passed on as it is, so
// it must hold a success code on entry.
std::u16string decode(const std::string &in, UErrorCode *status, bool stop = true) {
    UConverter *cnv = openHZ(stop);
    Closer closer{cnv};
    // HZ never yields more than one unit per byte, so the target cannot overflow. The extra 8 also
    // keep &out[0] usable for empty input.
    std::u16string out(in.size() + 8, u'\0');
    UChar *t = (UChar *)&out[0];
    const char *s = in.data();
    ucnv_toUnicode(cnv, &t, (UChar *)&out[0] + out.size(), &s, in.data() + in.size(), nullptr, TRUE,
                   status);
    out.resize((size_t)(t - (UChar *)&out[0]));
    return out;
}

// The counterpart of decode, also flushed in one call. The returned bytes may end in GB mode,
// because no closing "~}" is written at the end.
std::string encode(const std::u16string &in, UErrorCode *status, bool stop = true) {
    UConverter *cnv = openHZ(stop);
    Closer closer{cnv};
    // Four bytes is the worst case for one unit: a mode switch and a two-byte form, as in "~{VP"
    // for U+4E2D after ASCII, or "~}~~" for a tilde at the start.
    std::string out(in.size() * 4 + 8, '\0');
    char *t = &out[0];
    const UChar *s = (const UChar *)in.data();
    ucnv_fromUnicode(cnv, &t, &out[0] + out.size(), &s, s + in.size(), nullptr, TRUE, status);
    out.resize((size_t)(t - &out[0]));
    return out;
}

// Two digits make a byte, so "7e7d" gives "~}". A leftover digit is ignored and empty input gives
// an empty string; std::stoi throws on text that is not hexadecimal.
std::string fromHex(const std::string &hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back((char)std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return out;
}

// Four digits make one unit, high byte first, matching the utf-16-be output of the script:
// "4e2d6587" gives U+4E2D U+6587. An incomplete last group is ignored.
std::u16string utf16FromHex(const std::string &hex) {
    std::u16string out;
    for (size_t i = 0; i + 3 < hex.size(); i += 4) {
        out.push_back((char16_t)std::stoi(hex.substr(i, 4), nullptr, 16));
    }
    return out;
}

// Python writes an HZ stream of every character its "hz" codec decodes, in
// GB mode runs between ASCII text, the text it decodes to, and the decoding
// of the HZ bytes given on input.
const char kPythonScript[] =
    "import sys\n"
    "data = open(sys.argv[1], 'rb').read()\n"
    "stream = bytearray(b'ab~~c~\\nd')\n"
    "for lead in range(0x21, 0x7e):\n"
    "    stream += b'~{'\n"
    "    for trail in range(0x21, 0x7f):\n"
    "        pair = bytes([lead, trail])\n"
    "        try:\n"
    "            (b'~{' + pair).decode('hz')\n"
    "        except UnicodeDecodeError:\n"
    "            continue\n"
    "        stream += pair\n"
    "    stream += b'~}x\\n'\n"
    "stream = bytes(stream).replace(b'~{~}', b'')\n"
    "def hex16(s):\n"
    "    return s.encode('utf-16-be').hex()\n"
    "print(stream.hex())\n"
    "print(hex16(stream.decode('hz')))\n"
    "print(hex16(data.decode('hz')))\n";

TEST(HZ, DecodesLikePythonAndPythonDecodesItsOutput) {
    // Our encoding of a sample that Python must decode back.
    const std::u16string sample = u"A~B \u4e2d\u6587 x\u3000\uff01 \u554a\u9f44~~";
    UErrorCode status = U_ZERO_ERROR;
    const std::string ours = encode(sample, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    // Python takes a "~}" in ASCII mode as an error: ours begins with one.
    ASSERT_EQ("~}", ours.substr(0, 2));
    std::string output;
    // The first two bytes are dropped because HZ starts in ASCII mode anyway, so the rest means
    // the same without the switch.
    if (!convtest::runPython3(kPythonScript, ours.substr(2), &output)) {
        GTEST_SKIP() << "no Python 3, or it failed";
    }
    std::istringstream lines(output);
    std::string streamHex, textHex, sampleHex;
    std::getline(lines, streamHex);
    std::getline(lines, textHex);
    std::getline(lines, sampleHex);
    EXPECT_TRUE(utf16FromHex(sampleHex) == sample) << "Python decodes our HZ differently";

    const std::string stream = fromHex(streamHex);
    const std::u16string expected = utf16FromHex(textHex);
    // Guards against a short or empty output from Python, with which the comparisons below would
    // pass while checking little.
    ASSERT_GT(expected.size(), 7000u);
    convtest::ToUOutput decoded = convtest::expectToUnicodeStable(
        "HZ", stream, [](UConverter *cnv) {
            // With the stop callback an undecodable pair shows up in the status instead of turning
            // into a substitution character in the text.
            UErrorCode s = U_ZERO_ERROR;
            ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &s);
        });
    EXPECT_EQ(U_ZERO_ERROR, decoded.status);
    // Must be fatal, since the loop below indexes both strings with the same i.
    ASSERT_EQ(expected.size(), decoded.text.size());
    // The GBK table and Python's GB 2312 differ in two characters: 21 24
    // (GBK U+00B7, GB 2312 U+30FB) and 21 2A (U+2014, U+2015).
    int differences = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == decoded.text[i]) {
            continue;
        }
        ++differences;
        const bool known = (expected[i] == 0x30fb && decoded.text[i] == 0xb7) ||
                           (expected[i] == 0x2015 && decoded.text[i] == 0x2014);
        // The casts to int make the stream print numbers, and std::hex comes after i so that the
        // index stays decimal.
        EXPECT_TRUE(known) << "unit " << i << ": Python U+" << std::hex << (int)expected[i]
                           << ", ours U+" << (int)decoded.text[i];
    }
    // The stream holds each pair once, so a count of two with no unknown difference means that
    // both known ones occurred.
    EXPECT_EQ(2, differences);

    // Every decoded character encodes again to bytes that decode to it.
    const std::string again = convtest::expectFromUnicodeStable("HZ", decoded.text).text;
    status = U_ZERO_ERROR;
    // The texts are compared, not the bytes: the encoder begins with "~}", and the "~\n" of the
    // Python stream decodes to nothing and so cannot come back.
    EXPECT_TRUE(decode(again, &status) == decoded.text);
    EXPECT_EQ(U_ZERO_ERROR, status);
}

// For a failing case, out is the text decoded before the error. The invalid bytes are compared
// only when an error is expected.
struct DecodeCase {
    std::string in;
    std::u16string out;
    UErrorCode status;
    std::string invalid;  // the bytes the callback is given
};

// Converts by hand instead of through decode(), because the converter must still be open
// afterwards to be asked for the invalid bytes. They show how far an error reaches: in "~{V\x0a"
// the lead byte V and the bad trail byte are reported together, while in "~{VP~\x20" only the
// tilde is, since a space cannot be text in GB mode.
TEST(HZ, DecodesModesAndErrors) {
    const DecodeCase cases[] = {
        {"ab~~c", u"ab~c", U_ZERO_ERROR, ""},
        {"a~\nb", u"ab", U_ZERO_ERROR, ""},
        {"~{VP~}a", u"\u4e2da", U_ZERO_ERROR, ""},
        {"~{VPND~}", u"\u4e2d\u6587", U_ZERO_ERROR, ""},
        // Two switches with nothing between them.
        {"~{~}a", u"", U_ILLEGAL_ESCAPE_SEQUENCE, "~}"},
        {"~}~{VP", u"", U_ILLEGAL_ESCAPE_SEQUENCE, "~{"},
        // An unknown escape takes the next byte when it could be text here.
        {"a~xb", u"a", U_ILLEGAL_ESCAPE_SEQUENCE, "~x"},
        {"a~\x80", u"a", U_ILLEGAL_ESCAPE_SEQUENCE, "~"},
        {"~{VP~\x20", u"\u4e2d", U_ILLEGAL_ESCAPE_SEQUENCE, "~"},
        // Bytes that are not HZ.
        {"a\x80", u"a", U_ILLEGAL_CHAR_FOUND, "\x80"},
        {"~{V\x0a", u"", U_ILLEGAL_CHAR_FOUND, "V\x0a"},
        {"~{~~", u"~", U_ZERO_ERROR, ""},
        {"~{\x20", u"", U_ILLEGAL_CHAR_FOUND, "\x20"},
        // Cut off at the end.
        {"a~", u"a", U_TRUNCATED_CHAR_FOUND, "~"},
        {"~{V", u"", U_TRUNCATED_CHAR_FOUND, "V"},
    };
    for (const DecodeCase &c : cases) {
        UConverter *cnv = openHZ(true);
        Closer closer{cnv};
        std::u16string out(32, u'\0');
        UChar *t = (UChar *)&out[0];
        const char *s = c.in.data();
        UErrorCode status = U_ZERO_ERROR;
        // The limit t + 32 is computed before the call moves t.
        ucnv_toUnicode(cnv, &t, t + 32, &s, c.in.data() + c.in.size(), nullptr, TRUE, &status);
        out.resize((size_t)(t - (UChar *)out.data()));
        EXPECT_EQ(c.status, status) << c.in;
        EXPECT_TRUE(out == c.out) << c.in;
        char invalid[8];
        // In and out: the capacity of the array going in, the number of bytes stored coming back.
        // The bytes are not terminated, so the string below is built with this length.
        int8_t length = 8;
        // A separate code is needed because status may hold the expected failure, and ICU
        // functions return at once when given one.
        UErrorCode s2 = U_ZERO_ERROR;
        ucnv_getInvalidChars(cnv, invalid, &length, &s2);
        if (c.status != U_ZERO_ERROR) {
            EXPECT_EQ(c.invalid, std::string(invalid, (size_t)length)) << c.in;
        }
    }
}

// The irregular switch reaches the callback as such.
void U_CALLCONV recordReason(const void *context, UConverterToUArgs *, const char *, int32_t,
                             UConverterReason reason, UErrorCode *err) {
    // Clearing the error lets the conversion go on after the switch. Other reasons, the reset and
    // close notices among them, touch neither context nor err, so a real error still stops the
    // conversion.
    if (reason == UCNV_REASON_IRREGULAR) {
        *(UConverterReason *)context = reason;
        *err = U_ZERO_ERROR;
    }
}

TEST(HZ, EmptySegmentIsIrregular) {
    UConverter *cnv = openHZ(false);
    Closer closer{cnv};
    // A start value other than the expected one, so that the check below proves the callback ran.
    UConverterReason reason = UCNV_REASON_CLOSE;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(cnv, recordReason, &reason, nullptr, nullptr, &status);
    const std::string in = "~{~}a";
    UChar out[8];
    UChar *t = out;
    const char *s = in.data();
    ucnv_toUnicode(cnv, &t, out + 8, &s, in.data() + in.size(), nullptr, TRUE, &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(UCNV_REASON_IRREGULAR, reason);
    // One unit only: the empty segment itself writes nothing, and the "a" after it is read in
    // ASCII mode.
    ASSERT_EQ(1, t - out);
    EXPECT_EQ(u'a', out[0]);
}

TEST(HZ, Encodes) {
    struct Case {
        std::u16string in;
        std::string out;
        UErrorCode status;
    };
    // The first character of a stream is preceded by a switch even when it is ASCII, and a tilde
    // is doubled. A character that cannot be encoded writes no switch of its own, hence the empty
    // output for U+20AC. A lone surrogate is illegal, whereas an unmapped character is invalid.
    const Case cases[] = {
        {u"a", "~}a", U_ZERO_ERROR},
        {u"~", "~}~~", U_ZERO_ERROR},
        {u"\u4e2d\u6587", "~{VPND", U_ZERO_ERROR},
        {u"a\u4e2db", "~}a~{VP~}b", U_ZERO_ERROR},
        // Not in GB 2312: GBK-only, and outside the table.
        {u"a\u4e02", "~}a", U_INVALID_CHAR_FOUND},
        {u"\u20ac", "", U_INVALID_CHAR_FOUND},
        {u"a\U0001f600", "~}a", U_INVALID_CHAR_FOUND},
        {u"a\xdc00", "~}a", U_ILLEGAL_CHAR_FOUND},
    };
    for (const Case &c : cases) {
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_EQ(c.out, encode(c.in, &status)) << (&c - cases);
        EXPECT_EQ(c.status, status) << (&c - cases);
    }
    // The substitution leaves GB mode first.
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ("~{VP~}\x1a", encode(u"\u4e2d\u20ac", &status, false));
    EXPECT_EQ(U_ZERO_ERROR, status);
    // The substitution left the stream in ASCII mode, so the next GB character needs a new "~{".
    EXPECT_EQ("~{VP~}\x1a~{VP", encode(u"\u4e2d\u20ac\u4e2d", &status, false));
}

// The set: ASCII and the GB 2312 part of GBK, each round-tripping.
TEST(HZ, RoundTripsOverItsUnicodeSet) {
    UConverter *cnv = openHZ(true);
    Closer closer{cnv};
    USet *set = uset_openEmpty();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_getUnicodeSet(cnv, set, UCNV_ROUNDTRIP_SET, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_TRUE(uset_contains(set, 0x7e) && uset_contains(set, 0x4e2d));
    EXPECT_FALSE(uset_contains(set, 0x4e02) || uset_contains(set, 0x80) || uset_contains(set, 0x20ac));
    std::u16string text;
    // Items are read as ranges with both ends included. The cast to one unit below relies on the
    // set having no code point above U+FFFF.
    for (int32_t i = 0; i < uset_getItemCount(set); ++i) {
        UChar32 start, end;
        uset_getItem(set, i, &start, &end, nullptr, 0, &status);
        for (UChar32 c = start; c <= end; ++c) {
            text.push_back((char16_t)c);
        }
    }
    EXPECT_GT(text.size(), 7000u);
    const std::string encoded = convtest::expectFromUnicodeStable("HZ", text).text;
    status = U_ZERO_ERROR;
    std::u16string decoded = decode(encoded, &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_TRUE(decoded == text);
    uset_close(set);
}

// The cut falls inside a pair: after "~{V" the converter is in GB mode and holds the lead byte V.
// The clone has to carry over both, or the P that follows would not complete U+4E2D.
TEST(HZ, CloneContinuesTheStream) {
    UConverter *cnv = openHZ(true);
    Closer closer{cnv};
    const std::string first = "~{V", second = "PND~}a";
    UChar out[16];
    UChar *t = out;
    const char *s = first.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(cnv, &t, out + 16, &s, first.data() + first.size(), nullptr, FALSE, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    int32_t size = 0;
    // With a size of zero this only asks how many bytes a clone needs; no clone is made.
    ucnv_safeClone(cnv, nullptr, &size, &status);
    ASSERT_GT(size, (int32_t)sizeof(void *) * 8);
    // 64-bit elements keep the buffer aligned for a converter. The division rounds down, so one
    // element is added: 100 bytes would give 13 elements, or 104 bytes.
    std::vector<uint64_t> buffer((size_t)size / 8 + 1);
    int32_t bufferSize = (int32_t)(buffer.size() * 8);
    UConverter *clone = ucnv_safeClone(cnv, buffer.data(), &bufferSize, &status);
    // Also shows that the buffer was used, because ICU reports a clone it had to allocate with a
    // warning code, which is not U_ZERO_ERROR.
    ASSERT_EQ(U_ZERO_ERROR, status);
    // The original goes away first, so the clone must work without it. The Closer is cleared to
    // keep it from closing the same converter again.
    ucnv_close(cnv);
    cnv = nullptr;
    closer.cnv = nullptr;
    t = out;
    s = second.data();
    ucnv_toUnicode(clone, &t, out + 16, &s, second.data() + second.size(), nullptr, TRUE, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_TRUE(std::u16string((const char16_t *)out, (size_t)(t - out)) == u"\u4e2d\u6587a");
    // The clone lives in buffer, so it has to be closed while the vector still exists.
    ucnv_close(clone);
}

}  // namespace
