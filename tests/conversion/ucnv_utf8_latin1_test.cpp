// UTF-8, CESU-8, ISO-8859-1 and US-ASCII: exact output, offsets and errors
// for well-formed and ill-formed input, the same output however the input and
// target are cut, round trips of random text, and the direct UTF-8 paths of
// ucnv_convertEx against the UTF-16 pivot.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vok/ucnv.h"
#include "vok/ucnv_err.h"

#include "conversion_test_util.h"

using convtest::bytes;

namespace {

// One decoding case. The offsets hold one entry per UTF-16 unit of text, not per character: the
// index of the byte where that unit's source sequence starts. In the first case U+1F600 starts at
// byte 1 and fills two units, and U+00E9 starts at byte 5, which gives {0, 1, 1, 5}.
struct ToUCase {
    const char *name;
    std::string input;
    std::u16string text;  // with the default (substitute) callback
    std::vector<int32_t> offsets;
};

TEST(UnicodeCharsetsToUnicode, OutputAndOffsets) {
    // The number of U+FFFD shows how many bytes one error takes. E2 82 41 gives one for E2 82 and
    // then decodes 41 at offset 2, while 80 BF FE FF gives four, one per byte. The old five-byte
    // form F8 88 80 80 80 counts as a single error. CESU-8 accepts ED A0 80 as the unit D800,
    // which UTF-8 rejects.
    const ToUCase cases[] = {
        {"UTF-8", bytes({0x41, 0xf0, 0x9f, 0x98, 0x80, 0xc3, 0xa9}), u"A\U0001F600\u00e9",
         {0, 1, 1, 5}},
        {"UTF-8", bytes({0xc0, 0x80, 0x41}), u"\ufffdA", {0, 2}},  // non-shortest NUL
        {"UTF-8", bytes({0xed, 0xa0, 0x80}), u"\ufffd", {0}},      // a surrogate
        {"UTF-8", bytes({0xf4, 0x90, 0x80, 0x80}), u"\ufffd", {0}},  // above U+10FFFF
        {"UTF-8", bytes({0xf0, 0x80, 0x80, 0x80}), u"\ufffd", {0}},
        {"UTF-8", bytes({0xe2, 0x82, 0x41}), u"\ufffdA", {0, 2}},
        {"UTF-8", bytes({0xe0, 0x80, 0x41}), u"\ufffdA", {0, 2}},
        {"UTF-8", bytes({0x80, 0xbf, 0xfe, 0xff}), u"\ufffd\ufffd\ufffd\ufffd", {0, 1, 2, 3}},
        {"UTF-8", bytes({0xf8, 0x88, 0x80, 0x80, 0x80, 0x41}), u"\ufffdA", {0, 5}},
        {"UTF-8", bytes({0xe2, 0x82}), u"\ufffd", {0}},  // truncated at the end
        {"CESU-8", bytes({0xed, 0xa0, 0x80}), u"\xd800", {0}},
        {"CESU-8", bytes({0xed, 0xa0, 0xbd, 0xed, 0xb8, 0x80, 0x41}), u"\U0001F600A", {0, 3, 6}},
        {"CESU-8", bytes({0xf0, 0x9f, 0x98, 0x80}), u"\ufffd", {0}},  // no four-byte forms
        {"ISO-8859-1", bytes({0x41, 0xff, 0x80, 0x00}), std::u16string(u"A\u00ff\u0080\0", 4),
         {0, 1, 2, 3}},
        {"US-ASCII", bytes({0x41, 0x80, 0x7f}), u"A\ufffd\x7f", {0, 1, 2}},
    };
    for (const ToUCase &c : cases) {
        convtest::ToUOutput out = convtest::expectToUnicodeStable(c.name, c.input);
        // The substitute callback clears each error once it has written U+FFFD, so ill-formed
        // input still ends with U_ZERO_ERROR.
        EXPECT_EQ(U_ZERO_ERROR, out.status) << c.name;
        EXPECT_TRUE(c.text == out.text) << c.name << " case with " << c.input.size() << " bytes";
        EXPECT_EQ(c.offsets, out.offsets) << c.name;
    }
}

// One encoding case. Here the offsets run the other way: one entry per output byte, giving the
// index of the UTF-16 unit it came from.
struct FromUCase {
    const char *name;
    std::u16string text;
    std::string output;  // with the default (substitute) callback
    std::vector<int32_t> offsets;
};

TEST(UnicodeCharsetsFromUnicode, OutputAndOffsets) {
    // UTF-8 gives the four bytes of a surrogate pair the index of the lead, while CESU-8 writes
    // the surrogates separately and so gives 0, 0, 0, 1, 1, 1. In the ISO-8859-1 case the pair
    // fills units 3 and 4 but yields one 1A, so the final "a" has offset 5. Literals such as
    // u"\xd800" u"A" are split because a hex escape would otherwise take the A as another digit.
    const FromUCase cases[] = {
        {"UTF-8", u"A\u00e9\u20ac\U0001F600", bytes({0x41, 0xc3, 0xa9, 0xe2, 0x82, 0xac, 0xf0,
                                                     0x9f, 0x98, 0x80}),
         {0, 1, 1, 2, 2, 2, 3, 3, 3, 3}},
        {"UTF-8", u"\xd800" u"A", bytes({0xef, 0xbf, 0xbd, 0x41}), {0, 0, 0, 1}},
        {"UTF-8", u"\xdc00", bytes({0xef, 0xbf, 0xbd}), {0, 0, 0}},
        {"UTF-8", u"A\xd83d", bytes({0x41, 0xef, 0xbf, 0xbd}), {0, 1, 1, 1}},  // truncated
        {"CESU-8", u"\U0001F600", bytes({0xed, 0xa0, 0xbd, 0xed, 0xb8, 0x80}), {0, 0, 0, 1, 1, 1}},
        {"CESU-8", u"\xdc00" u"a", bytes({0xed, 0xb0, 0x80, 0x61}), {0, 0, 0, 1}},
        {"ISO-8859-1", u"\u00ff\u0100\xdc00\U0001F600a", bytes({0xff, 0x1a, 0x1a, 0x1a, 0x61}),
         {0, 1, 2, 3, 5}},
        {"US-ASCII", u"\u0080A\u00e9", bytes({0x1a, 0x41, 0x1a}), {0, 1, 2}},
    };
    for (const FromUCase &c : cases) {
        convtest::FromUOutput out = convtest::expectFromUnicodeStable(c.name, c.text);
        EXPECT_EQ(U_ZERO_ERROR, out.status) << c.name;
        EXPECT_EQ(c.output, out.text) << c.name;
        EXPECT_EQ(c.offsets, out.offsets) << c.name;
    }
}

// Leaves the error set at the first bad sequence, so that the conversion ends there. It sets both
// directions, which lets the same function serve as the setup step for the decoding and the
// encoding helper.
void stopBothWays(UConverter *cnv) {
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
}

// Each decoding case runs twice: through the helper for the status and the text before the error,
// then on a converter kept open here, since the offending bytes have to be asked of the converter
// that met them.
TEST(UnicodeCharsetsErrors, ErrorCodesAndReportedInput) {
    struct Case {
        const char *name;
        std::string input;
        UErrorCode error;
        // Only the bytes of the bad sequence: for 61 E2 82 41 that is E2 82, because 41 ends the
        // sequence without belonging to it.
        std::string invalid;
        std::u16string before;  // output before the error
    };
    const Case cases[] = {
        {"UTF-8", bytes({0xc0, 0x80}), U_ILLEGAL_CHAR_FOUND, bytes({0xc0, 0x80}), u""},
        {"UTF-8", bytes({0x61, 0xe2, 0x82, 0x41}), U_ILLEGAL_CHAR_FOUND, bytes({0xe2, 0x82}), u"a"},
        {"UTF-8", bytes({0xed, 0xbf, 0xbf}), U_ILLEGAL_CHAR_FOUND, bytes({0xed, 0xbf, 0xbf}), u""},
        {"UTF-8", bytes({0xf0, 0x9f, 0x98}), U_TRUNCATED_CHAR_FOUND, bytes({0xf0, 0x9f, 0x98}),
         u""},
        {"CESU-8", bytes({0xf0, 0x9f, 0x98, 0x80}), U_ILLEGAL_CHAR_FOUND,
         bytes({0xf0, 0x9f, 0x98, 0x80}), u""},
        {"US-ASCII", bytes({0x41, 0xc3}), U_ILLEGAL_CHAR_FOUND, bytes({0xc3}), u"A"},
    };
    for (const Case &c : cases) {
        convtest::ToUOutput out = convtest::expectToUnicodeStable(c.name, c.input, stopBothWays);
        EXPECT_EQ(c.error, out.status) << c.name;
        EXPECT_TRUE(c.before == out.text) << c.name;
        UErrorCode status = U_ZERO_ERROR;
        UConverter *cnv = ucnv_open(c.name, &status);
        stopBothWays(cnv);
        UChar target[16];
        int32_t length = ucnv_toUChars(cnv, target, 16, c.input.data(), (int32_t)c.input.size(),
                                       &status);
        (void)length;
        // ucnv_toUChars treats the source as complete, which is why F0 9F 98 is reported as
        // truncated instead of being held for more input.
        EXPECT_EQ(c.error, status);
        char invalid[8];
        int8_t invalidLength = 8;
        // ICU functions return at once when they are handed a failing status, so the expected
        // error has to be cleared before the query.
        status = U_ZERO_ERROR;
        ucnv_getInvalidChars(cnv, invalid, &invalidLength, &status);
        EXPECT_EQ(c.invalid, std::string(invalid, (size_t)invalidLength)) << c.name;
        ucnv_close(cnv);
    }

    // Hides the FromUCase at namespace scope for the rest of this test; this one carries an error
    // code in place of output and offsets.
    struct FromUCase {
        const char *name;
        std::u16string text;
        UErrorCode error;
    };
    // Three kinds of failure are told apart. A well-formed code point outside the charset, such as
    // U+0100 in ISO-8859-1, is INVALID; an unpaired surrogate is ILLEGAL; a lead surrogate at the
    // very end of the text is TRUNCATED.
    const FromUCase fromCases[] = {
        {"ISO-8859-1", u"\u0100", U_INVALID_CHAR_FOUND},
        {"ISO-8859-1", u"\xdc00", U_ILLEGAL_CHAR_FOUND},
        {"ISO-8859-1", u"\U00010000", U_INVALID_CHAR_FOUND},
        {"ISO-8859-1", u"\xd800" u"a", U_ILLEGAL_CHAR_FOUND},
        {"US-ASCII", u"\u0080", U_INVALID_CHAR_FOUND},
        {"UTF-8", u"\xdfff", U_ILLEGAL_CHAR_FOUND},
        {"UTF-8", u"\xd800", U_TRUNCATED_CHAR_FOUND},
    };
    for (const FromUCase &c : fromCases) {
        convtest::FromUOutput out = convtest::expectFromUnicodeStable(c.name, c.text, stopBothWays);
        EXPECT_EQ(c.error, out.status) << c.name;
    }
}

TEST(UnicodeCharsetsStreams, HeldSequenceCompletesInTheNextCall) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open("UTF-8", &status);
    std::string input = bytes({0x61, 0xe2, 0x82, 0xac});
    UChar out[4];
    int32_t offsets[4];
    UChar *t = out;
    const char *s = input.data();
    // The source ends after E2 82 and flush is FALSE, so "a" is written and the two bytes of the
    // unfinished sequence stay in the converter.
    ucnv_toUnicode(cnv, &t, out + 4, &s, s + 3, offsets, FALSE, &status);
    EXPECT_EQ(1, t - out);
    // The first call left s at the last byte, so s + 1 is the end of the input. The offsets array
    // moves along with the target: t already points at out[1], so its offset belongs in
    // offsets[1].
    ucnv_toUnicode(cnv, &t, out + 4, &s, s + 1, offsets + 1, TRUE, &status);
    ASSERT_EQ(2, t - out);
    EXPECT_EQ(0x20ac, out[1]);
    // The sequence began in the previous call's source, so it has no index in this one.
    EXPECT_EQ(-1, offsets[1]);
    ucnv_close(cnv);
}

// Random text for a charset's repertoire.
std::u16string randomText(std::mt19937 &random, const char *name, size_t count) {
    std::string n = name;
    // Names other than these two get the full range up to U+10FFFF.
    UChar32 max = n == "US-ASCII" ? 0x7f : n == "ISO-8859-1" ? 0xff : 0x10ffff;
    return convtest::fromCodePoints(convtest::randomCodePoints(random, count, max));
}

TEST(UnicodeCharsetsStreams, RandomTextRoundTripsHoweverItIsCut) {
    std::mt19937 random(20261221);
    for (const char *name : {"UTF-8", "CESU-8", "ISO-8859-1", "US-ASCII"}) {
        for (int i = 0; i < 4; ++i) {
            std::u16string text = randomText(random, name, 1 + random() % 200);
            convtest::FromUOutput encoded = convtest::expectFromUnicodeStable(name, text);
            ASSERT_EQ(U_ZERO_ERROR, encoded.status) << name;
            // Decodes what was just encoded, so this checks that the two directions agree with
            // each other; the fixed cases above pin the actual bytes.
            convtest::ToUOutput decoded = convtest::expectToUnicodeStable(name, encoded.text);
            ASSERT_EQ(U_ZERO_ERROR, decoded.status) << name;
            EXPECT_TRUE(text == decoded.text) << name;
        }
    }
}

// Random bytes with many lead, trail and ASCII bytes, ill-formed throughout.
std::string randomBytes(std::mt19937 &random, size_t count) {
    static const uint8_t kinds[] = {0x41, 0x80, 0xbf, 0xc2, 0xc3, 0xdf, 0xe0, 0xe2, 0xed,
                                    0xef, 0xf0, 0xf4, 0xf5, 0xf8, 0xfc, 0xfe, 0xff, 0xa0};
    std::string s;
    for (size_t i = 0; i < count; ++i) {
        // About a third of the bytes are arbitrary and the rest come from the table, so that
        // sequences which start well and then break turn up often.
        s.push_back((char)(random() % 3 == 0 ? (uint8_t)random() : kinds[random() % sizeof(kinds)]));
    }
    return s;
}

TEST(UnicodeCharsetsStreams, IllFormedInputGivesTheSameOutputHoweverItIsCut) {
    std::mt19937 random(7);
    // The escape callback writes the offending bytes into the text as hex. A cut that changed how
    // bytes are grouped into errors can therefore show in the output, where U+FFFD would tell only
    // how many errors there were.
    auto escape = [](UConverter *cnv) {
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_ESCAPE, UCNV_ESCAPE_C, nullptr, nullptr,
                            &status);
    };
    // ISO-8859-1 is left out because each of its 256 byte values decodes, so it has no ill-formed
    // input.
    for (const char *name : {"UTF-8", "CESU-8", "US-ASCII"}) {
        for (int i = 0; i < 6; ++i) {
            std::string input = randomBytes(random, 1 + random() % 120);
            convtest::ToUOutput out = convtest::expectToUnicodeStable(name, input);
            EXPECT_EQ(U_ZERO_ERROR, out.status);
            convtest::expectToUnicodeStable(name, input, escape);
        }
    }
}

// Converts source through ucnv_convertEx in pieces (source pieces, target
// pieces and a caller pivot of the given size).
std::string convertExInPieces(const char *to, const char *from, const std::string &source,
                              std::mt19937 &random, int32_t pivotSize, UErrorCode *status) {
    UConverter *target = ucnv_open(to, status);
    UConverter *sourceCnv = ucnv_open(from, status);
    std::string result;
    std::vector<UChar> pivot(pivotSize);
    // These two pointers carry UTF-16 not yet consumed from one ucnv_convertEx call to the next,
    // so they live outside the loops and start out equal, which means an empty pivot.
    UChar *pivotSource = pivot.data(), *pivotTarget = pivot.data();
    const char *s = source.data();
    const char *end = s + source.size();
    bool first = true;
    while (U_SUCCESS(*status)) {
        // With more than 7 bytes left the chunk is 0 to 7 bytes long and stops short of the end;
        // otherwise it takes all that remains. So flush becomes true just for the last chunk, and
        // an empty chunk in the middle is a deliberate case.
        const char *chunkEnd = end - s > 7 ? s + random() % 8 : end;
        UBool flush = chunkEnd == end;
        for (;;) {
            char buffer[16];
            char *t = buffer;
            // Between 1 and 15, so it stays within the 16-byte buffer and often cuts a multi-byte
            // character in the target.
            int32_t capacity = 1 + (int32_t)(random() % 15);
            ucnv_convertEx(target, sourceCnv, &t, buffer + capacity, &s, chunkEnd, pivot.data(),
                           &pivotSource, &pivotTarget, pivot.data() + pivotSize, first, flush,
                           status);
            // This flag is the reset argument. Resetting on a later call would throw away held
            // bytes and the pivot's contents.
            first = false;
            // Done before the status is looked at, because an overflowing call has still filled
            // the buffer with valid output.
            result.append(buffer, (size_t)(t - buffer));
            // On overflow the same chunk continues with a new buffer. The warning only says that
            // the output exactly filled the buffer and left no room for a NUL, so the chunk is
            // finished. Both are cleared: a left-over overflow would make the next call return at
            // once and end the outer loop.
            if (*status == U_BUFFER_OVERFLOW_ERROR || *status == U_STRING_NOT_TERMINATED_WARNING) {
                // Has to be read before the next line clears the status.
                bool more = *status == U_BUFFER_OVERFLOW_ERROR;
                *status = U_ZERO_ERROR;
                if (more) {
                    continue;
                }
            }
            break;
        }
        if (flush || U_FAILURE(*status)) {
            break;
        }
    }
    ucnv_close(sourceCnv);
    ucnv_close(target);
    return result;
}

// The same conversion through UTF-16, whole.
std::string viaUtf16(const char *to, const char *from, const std::string &source) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *sourceCnv = ucnv_open(from, &status);
    UConverter *target = ucnv_open(to, &status);
    // Roomy enough that the whole text fits: 10 source bytes get 28 units. The constant 8 also
    // gives an empty source a real buffer.
    std::u16string text(source.size() * 2 + 8, 0);
    int32_t n = ucnv_toUChars(sourceCnv, &text[0], (int32_t)text.size(), source.data(),
                              (int32_t)source.size(), &status);
    text.resize((size_t)n);
    // UTF-8 and CESU-8 need at most 3 bytes per UTF-16 unit, so 4 per unit leaves spare room, also
    // for the terminating NUL.
    std::string out(text.size() * 4 + 8, 0);
    n = ucnv_fromUChars(target, &out[0], (int32_t)out.size(), text.data(), (int32_t)text.size(),
                        &status);
    out.resize((size_t)n);
    // One check covers both conversions, since they share the status and the second does nothing
    // if the first failed.
    EXPECT_EQ(U_ZERO_ERROR, status);
    ucnv_close(sourceCnv);
    ucnv_close(target);
    return out;
}

TEST(UnicodeCharsetsConvertEx, DirectUtf8PathsMatchThePivot) {
    std::mt19937 random(99);
    const char *targets[] = {"ISO-8859-1", "US-ASCII", "UTF-8", "CESU-8"};
    for (const char *to : targets) {
        for (int i = 0; i < 12; ++i) {
            std::string source;
            // Even rounds use well-formed text and odd rounds random bytes. Of the even ones,
            // rounds 0, 4 and 8 stay within U+00FF, so that ISO-8859-1 can represent them, and
            // rounds 2, 6 and 10 use the full range.
            if (i % 2 == 0) {
                std::u16string text = convtest::fromCodePoints(convtest::randomCodePoints(
                    random, 1 + random() % 80, i % 4 == 0 ? 0xff : 0x10ffff));
                UErrorCode status = U_ZERO_ERROR;
                UConverter *utf8 = ucnv_open("UTF-8", &status);
                // A unit needs at most 3 bytes, since a supplementary character takes 4 for two
                // units; the extra byte is for the NUL. The outer resize below then cuts the
                // string to the length returned.
                source.resize(text.size() * 3 + 1);
                source.resize((size_t)ucnv_fromUChars(utf8, &source[0], (int32_t)source.size(),
                                                      text.data(), (int32_t)text.size(),
                                                      &status));
                ucnv_close(utf8);
            } else {
                source = randomBytes(random, 1 + random() % 80);
            }
            std::string expected = viaUtf16(to, "UTF-8", source);
            // With a pivot of one unit a surrogate pair can't fit, so its halves have to pass
            // through in separate fills. The generator keeps running, so each size also sees
            // different cuts yet must give the same bytes.
            for (int32_t pivotSize : {1, 2, 40}) {
                UErrorCode status = U_ZERO_ERROR;
                std::string got = convertExInPieces(to, "UTF-8", source, random, pivotSize, &status);
                EXPECT_EQ(U_ZERO_ERROR, status) << to;
                EXPECT_EQ(expected, got) << to << " pivot " << pivotSize << " case " << i;
            }
            // And whole, with the internal pivot.
            UErrorCode status = U_ZERO_ERROR;
            // The extra byte takes the NUL. Without it the call would end with
            // U_STRING_NOT_TERMINATED_WARNING, and the exact comparison with U_ZERO_ERROR would
            // fail.
            std::string whole(expected.size() + 1, 0);
            int32_t n = ucnv_convert(to, "UTF-8", &whole[0], (int32_t)whole.size(), source.data(),
                                     (int32_t)source.size(), &status);
            EXPECT_EQ(U_ZERO_ERROR, status);
            EXPECT_EQ(expected, whole.substr(0, (size_t)n));
        }
    }
}

}  // namespace
