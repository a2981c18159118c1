// ISO-2022-JP, -KR and -CN: escape sequences and their errors, shifts, the
// encoder's sequences, decoding like Python's codecs and glibc iconv, round
// trips over each variant's Unicode set, cuts of input and target, names,
// substitution and clones.
#include <stdio.h>
#include <string.h>

#include <algorithm>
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

// Opens name (null when it does not open).
UConverter *openConverter(const char *name, bool stop) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(name, &status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    if (stop) {
        ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    return cnv;
}

#define OPEN_OR_FAIL(var, name, stop)                                              \
    UConverter *var = openConverter(name, stop);                                     \
    if (var == nullptr) {                                                         \
        FAIL() << name << " does not open";                                       \
    }                                                                             \
    Closer var##Closer{var};

struct Result {
    std::u16string text;
    std::string bytes;
    UErrorCode status;
    UConverterReason reason = UCNV_REASON_RESET;
    std::string invalid;  // the bytes given to the callback
};

// Records what the toUnicode callback receives, then stops.
void recordToU(const void *context, UConverterToUArgs *, const char *codeUnits,
                           int32_t length, UConverterReason reason, UErrorCode *) {
    if (reason <= UCNV_REASON_IRREGULAR) {
        Result *r = (Result *)context;
        r->reason = reason;
        r->invalid.assign(codeUnits, (size_t)length);
    }
}

Result decode(UConverter *cnv, const std::string &in) {
    Result r;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(cnv, recordToU, &r, nullptr, nullptr, &status);
    std::u16string out(in.size() * 2 + 8, u'\0');
    UChar *t = (UChar *)&out[0];
    const char *s = in.data();
    r.status = U_ZERO_ERROR;
    ucnv_toUnicode(cnv, &t, (UChar *)&out[0] + out.size(), &s, in.data() + in.size(), nullptr,
                   TRUE, &r.status);
    out.resize((size_t)(t - (UChar *)&out[0]));
    r.text = out;
    return r;
}

std::string encode(UConverter *cnv, const std::u16string &in, UErrorCode *status) {
    std::string out(in.size() * 10 + 16, '\0');
    char *t = &out[0];
    const UChar *s = (const UChar *)in.data();
    ucnv_fromUnicode(cnv, &t, &out[0] + out.size(), &s, s + in.size(), nullptr, TRUE, status);
    out.resize((size_t)(t - &out[0]));
    return out;
}

std::string hex(const std::string &s) {
    std::string out;
    char buffer[4];
    for (unsigned char c : s) {
        snprintf(buffer, sizeof(buffer), "%02X ", c);
        out += buffer;
    }
    return out;
}

const char kJP0[] = "ISO_2022,locale=ja,version=0";
const char kJP1[] = "ISO_2022,locale=ja,version=1";
const char kJP2[] = "ISO_2022,locale=ja,version=2";
const char kJP3[] = "ISO_2022,locale=ja,version=3";
const char kJP4[] = "ISO_2022,locale=ja,version=4";
const char kKR0[] = "ISO_2022,locale=ko,version=0";
const char kKR1[] = "ISO_2022,locale=ko,version=1";
const char kCN0[] = "ISO_2022,locale=zh,version=0";
const char kCN1[] = "ISO_2022,locale=zh,version=1";

struct DecodeCase {
    const char *name;
    std::string in;
    std::u16string text;          // output before the error (or all of it)
    UErrorCode status;            // U_ZERO_ERROR: no callback
    UConverterReason reason;
    std::string invalid;          // bytes given to the callback
};

TEST(ISO2022, DecodesAndReportsEscapeSequences) {
    const DecodeCase cases[] = {
        {kJP0, "\x1b$B0!\x1b(B", u"\u4E9C", U_ZERO_ERROR, UCNV_REASON_RESET, ""},
        // A designation right after another one.
        {kJP0, "a\x1b(B\x1b(Bb", u"a", U_ILLEGAL_ESCAPE_SEQUENCE, UCNV_REASON_IRREGULAR, "\x1b(B"},
        {kJP0, "\x1b$B\x1b(Bb", u"", U_ILLEGAL_ESCAPE_SEQUENCE, UCNV_REASON_IRREGULAR, "\x1b(B"},
        // JIS X 0212 only from version 1 on.
        {kJP0, "\x1b$(D\"/", u"", U_UNSUPPORTED_ESCAPE_SEQUENCE, UCNV_REASON_UNASSIGNED, "\x1b$(D"},
        {kJP1, "\x1b$(D\"/\x1b(B", u"\u02D8", U_ZERO_ERROR, UCNV_REASON_RESET, ""},
        // Recognized sequences of other forms.
        {kJP2, "\x1b$)A", u"", U_UNSUPPORTED_ESCAPE_SEQUENCE, UCNV_REASON_UNASSIGNED, "\x1b$)A"},
        {kCN0, "\x1b$A", u"", U_UNSUPPORTED_ESCAPE_SEQUENCE, UCNV_REASON_UNASSIGNED, "\x1b$A"},
        // An invalid byte reports the ESC alone; the rest is text again.
        {kJP0, "a\x1b$x", u"a", U_ILLEGAL_ESCAPE_SEQUENCE, UCNV_REASON_ILLEGAL, "\x1b"},
        {kJP0, "\x1b\x1b(B", u"", U_ILLEGAL_ESCAPE_SEQUENCE, UCNV_REASON_ILLEGAL, "\x1b"},
        // JIS X 0201 Roman: yen sign and overline; CR and LF keep it.
        {kJP0, "\x1b(J\\~\n\\", u"\u00A5\u203E\n\u00A5", U_ZERO_ERROR, UCNV_REASON_RESET, ""},
        // CR and LF return a double-byte G0 to ASCII.
        {kJP0, "\x1b$B0!\n0!", u"\u4E9C\n0!", U_ZERO_ERROR, UCNV_REASON_RESET, ""},
        // A bad second byte is illegal with the first; ESC is not taken.
        {kJP0, "\x1b$B0\x01", u"", U_ILLEGAL_CHAR_FOUND, UCNV_REASON_ILLEGAL, "0\x01"},
        {kJP0, "\x1b$B0\x1b(B", u"", U_ILLEGAL_CHAR_FOUND, UCNV_REASON_ILLEGAL, "0"},
        {kJP0, "\x80", u"", U_ILLEGAL_CHAR_FOUND, UCNV_REASON_ILLEGAL, "\x80"},
        // SO and SI only in version 3, for half-width katakana.
        {kJP0, "\x0e", u"", U_ILLEGAL_CHAR_FOUND, UCNV_REASON_ILLEGAL, "\x0e"},
        {kJP3, "a\x0e\x31\x0f" "b", u"a\uFF71b", U_ZERO_ERROR, UCNV_REASON_RESET, ""},
        {kJP4, "\xb1\x1b(J\xb1", u"\uFF71\uFF71", U_ZERO_ERROR, UCNV_REASON_RESET, ""},
        // An 8-bit katakana after a single shift ends the shift too.
        {kJP4, "\x1b.A\x1bN\xb1i", u"\uFF71i", U_ZERO_ERROR, UCNV_REASON_RESET, ""},
        {kJP0, "\x1b(I\x31\x1b(B", u"\uFF71", U_ZERO_ERROR, UCNV_REASON_RESET, ""},
        // Single shift 2 needs a G2 designation and lasts one character.
        {kJP2, "\x1bNa", u"", U_ILLEGAL_ESCAPE_SEQUENCE, UCNV_REASON_ILLEGAL, "\x1bN"},
        {kJP2, "\x1b.A\x1bNii", u"\u00E9i", U_ZERO_ERROR, UCNV_REASON_RESET, ""},
        {kJP2, "\x1b.F\x1bNA", u"\u0391", U_ZERO_ERROR, UCNV_REASON_RESET, ""},
        // Korean: the designator, SO and SI.
        {kKR0, "\x1b$)Ca\x0e\x30\x21\x0f" "b", u"a\uAC00b", U_ZERO_ERROR, UCNV_REASON_RESET, ""},
        {kKR0, "\x1b$)A", u"", U_UNSUPPORTED_ESCAPE_SEQUENCE, UCNV_REASON_UNASSIGNED, "\x1b$)A"},
        {kKR1, "\x1b$)Ca\x0e\x30\x21\x0f" "b", u"a\uAC00b", U_ZERO_ERROR, UCNV_REASON_RESET, ""},
        // Chinese: SO needs a G1 designation; SO SI is irregular.
        {kCN0, "\x1b$)A\x0e\x30\x21\x0f" "a", u"\u554A" "a", U_ZERO_ERROR, UCNV_REASON_RESET, ""},
        {kCN0, "\x0e", u"", U_ILLEGAL_CHAR_FOUND, UCNV_REASON_ILLEGAL, "\x0e"},
        {kCN0, "\x1b$)A\x0e\x0f", u"", U_ILLEGAL_ESCAPE_SEQUENCE, UCNV_REASON_IRREGULAR, "\x0f"},
        {kCN0, "\x1b$+I", u"", U_UNSUPPORTED_ESCAPE_SEQUENCE, UCNV_REASON_UNASSIGNED, "\x1b$+I"},
        {kCN0, "\x1b$)E", u"", U_UNSUPPORTED_ESCAPE_SEQUENCE, UCNV_REASON_UNASSIGNED, "\x1b$)E"},
        // CNS plane 1 in G1, plane 2 through single shift 2.
        {kCN0, "\x1b$)G\x0e\x44\x21\x0f", u"\u4E00", U_ZERO_ERROR, UCNV_REASON_RESET, ""},
        {kCN0, "\x1b$*H\x1bN\x21\x21" "a", u"\u4E42" "a", U_ZERO_ERROR, UCNV_REASON_RESET, ""},
        {kCN1, "\x1b$+I\x1bO\x21\x21", u"\u4E28", U_ZERO_ERROR, UCNV_REASON_RESET, ""},
        // CR and LF clear the designations.
        {kCN0, "\x1b$)A\n\x0e", u"\n", U_ILLEGAL_CHAR_FOUND, UCNV_REASON_ILLEGAL, "\x0e"},
    };
    for (const DecodeCase &c : cases) {
        UConverter *cnv = openConverter(c.name, false);
        if (cnv == nullptr) {
            ADD_FAILURE() << c.name << " does not open";
            continue;
        }
        Closer closer{cnv};
        ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, nullptr);
        Result r = decode(cnv, c.in);
        // The stop callback leaves the status; our recorder does not stop.
        SCOPED_TRACE(std::string(c.name) + ": " + hex(c.in));
        if (c.status == U_ZERO_ERROR) {
            EXPECT_EQ(U_ZERO_ERROR, r.status) << u_errorName(r.status);
            EXPECT_TRUE(r.text == c.text) << "text differs";
            continue;
        }
        EXPECT_EQ(c.reason, r.reason);
        EXPECT_EQ(hex(c.invalid), hex(r.invalid));
        // With the stop callback the error comes back.
        UConverter *stop = openConverter(c.name, true);
        Closer stopCloser{stop};
        std::u16string out(c.in.size() + 8, u'\0');
        UChar *t = (UChar *)&out[0];
        const char *s = c.in.data();
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(stop, &t, t + out.size(), &s, c.in.data() + c.in.size(), nullptr, TRUE,
                       &status);
        out.resize((size_t)(t - (UChar *)&out[0]));
        EXPECT_EQ(c.status, status) << u_errorName(status);
        EXPECT_TRUE(out == c.text) << "text before the error differs";
    }
}

struct EncodeCase {
    const char *name;
    std::u16string text;
    std::string bytes;
    UErrorCode status;
    bool fallback = false;
};

void expectEncodings(const EncodeCase *cases, size_t count);

TEST(ISO2022, EncodesWithTheSequencesOfEachForm) {
    const EncodeCase cases[] = {
        {kJP0, u"a\u4E9Cb", "a\x1b$B0!\x1b(Bb", U_ZERO_ERROR},
        {kJP0, u"\u4E9C", "\x1b$B0!\x1b(B", U_ZERO_ERROR},
        // Half-width katakana: unassigned in version 0 unless fallbacks are on.
        {kJP0, u"\uFF71", "", U_INVALID_CHAR_FOUND},
        {kJP0, u"\uFF71", "\x1b$B%\"\x1b(B", U_ZERO_ERROR, true},
        {kJP3, u"a\uFF71b", "a\x0e\x31\x0f" "b", U_ZERO_ERROR},
        {kJP4, u"\uFF71", "\xb1", U_ZERO_ERROR},
        // JIS X 0201 takes the yen sign and keeps G0 over a line feed.
        {kJP0, u"\u00A5\n\u00A5a", "\x1b(J\\\n\\a\x1b(B", U_ZERO_ERROR},
        // ISO-8859-1 through G2 with a single shift per character.
        {kJP2, u"\u00E9\u00E9", "\x1b.A\x1bNi\x1bNi", U_ZERO_ERROR},
        {kJP2, u"\uAC00", "\x1b$(C0!\x1b(B", U_ZERO_ERROR},
        {kJP1, u"\u02D8", "\x1b$(D\"/\x1b(B", U_ZERO_ERROR},
        {kJP0, u"\x1b", "", U_ILLEGAL_CHAR_FOUND},
        {kJP0, u"\xD800" "a", "", U_ILLEGAL_CHAR_FOUND},
        // Every Korean output starts with the designator.
        {kKR0, u"a", "\x1b$)Ca", U_ZERO_ERROR},
        {kKR0, u"\uAC00a", "\x1b$)C\x0e\x30\x21\x0f" "a", U_ZERO_ERROR},
        {kKR0, u"\uAC00", "\x1b$)C\x0e\x30\x21\x0f", U_ZERO_ERROR},
        {kKR1, u"\uAC00a", "\x1b$)C\x0e\x30\x21\x0f" "a", U_ZERO_ERROR},
        {kKR1, u"\x0e", "\x1b$)C", U_ILLEGAL_CHAR_FOUND},
        {kCN0, u"\u554Aa", "\x1b$)A\x0e\x30\x21\x0f" "a", U_ZERO_ERROR},
        // CR and LF clear the designations, so they are written again.
        {kCN0, u"\u554A\n\u554A", "\x1b$)A\x0e\x30\x21\x0f\n\x1b$)A\x0e\x30\x21\x0f", U_ZERO_ERROR},
        // Planes 3..7 are not used by version 0.
        {kCN0, u"\u54F0", "", U_INVALID_CHAR_FOUND},
    };
    expectEncodings(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(ISO2022, EncodesCNSPlanesWithSingleShifts) {
    const EncodeCase cases[] = {
        {kCN0, u"\u4E42", "\x1b$*H\x1bN\x21\x21", U_ZERO_ERROR},
        {kCN0, u"\u4E00\u4E42\u554A", "\x1b$)A\x0e\x52\x3b\x1b$*H\x1bN\x21\x21\x30\x21\x0f",
         U_ZERO_ERROR},
        {kCN1, u"\u54F0", "\x1b$+I\x1bO0!", U_ZERO_ERROR},
    };
    expectEncodings(cases, sizeof(cases) / sizeof(cases[0]));
}

void expectEncodings(const EncodeCase *cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const EncodeCase &c = cases[i];
        UConverter *cnv = openConverter(c.name, true);
        if (cnv == nullptr) {
            ADD_FAILURE() << c.name << " does not open";
            continue;
        }
        Closer closer{cnv};
        ucnv_setFallback(cnv, c.fallback);
        UErrorCode status = U_ZERO_ERROR;
        std::string out = encode(cnv, c.text, &status);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.status, status) << u_errorName(status);
        EXPECT_EQ(hex(c.bytes), hex(out));
    }
}

TEST(ISO2022, NextCharacterReadsThroughEscapes) {
    OPEN_OR_FAIL(cnv, kJP0, true);
    const std::string in = "\x1b$B0!0\"\x1b(Ba";
    const char *s = in.data(), *limit = in.data() + in.size();
    UErrorCode status = U_ZERO_ERROR;
    for (UChar32 expected : {0x4E9C, 0x5516, 0x61}) {
        EXPECT_EQ(expected, ucnv_getNextUChar(cnv, &s, limit, &status));
        EXPECT_EQ(U_ZERO_ERROR, status) << u_errorName(status);
    }
    ucnv_getNextUChar(cnv, &s, limit, &status);
    EXPECT_EQ(U_INDEX_OUTOFBOUNDS_ERROR, status);
}

TEST(ISO2022, NamesVersionsAndLocales) {
    struct NameCase {
        const char *open, *name;
    } cases[] = {
        {"ISO_2022,locale=ja,version=2", "ISO_2022,locale=ja,version=2"},
        {"ISO_2022,locale=jp_JP,version=9", "ISO_2022,locale=ja,version=0"},
        {"ISO_2022,locale=kr,version=1", "ISO_2022,locale=ko,version=1"},
        {"ISO_2022,locale=ko,version=3", "ISO_2022,locale=ko,version=0"},
        // Versions past the last Chinese one are the last one.
        {"ISO_2022,locale=zh,version=2", "ISO_2022,locale=zh,version=1"},
        {"ISO_2022,locale=cn,version=7", "ISO_2022,locale=zh,version=1"},
    };
    for (const NameCase &c : cases) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter *cnv = ucnv_open(c.open, &status);
        if (U_FAILURE(status)) {
            ADD_FAILURE() << c.open << ": " << u_errorName(status);
            continue;
        }
        EXPECT_STREQ(c.name, ucnv_getName(cnv, &status)) << c.open;
        ucnv_close(cnv);
    }
    // The names users type open the variants, which the available list has.
    const NameCase aliases[] = {
        {"ISO-2022-JP", kJP0},     {"csISO2022JP", kJP0},   {"ISO-2022-JP-1", kJP1},
        {"ISO-2022-JP-2", kJP2},   {"ISO-2022-KR", kKR0},   {"ISO-2022-CN", kCN0},
        {"ISO-2022-CN-EXT", kCN1},
    };
    std::vector<std::string> available;
    for (int32_t i = 0; i < ucnv_countAvailable(); ++i) {
        available.push_back(ucnv_getAvailableName(i));
    }
    for (const NameCase &c : aliases) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter *cnv = ucnv_open(c.open, &status);
        if (U_FAILURE(status)) {
            ADD_FAILURE() << c.open << ": " << u_errorName(status);
            continue;
        }
        EXPECT_STREQ(c.name, ucnv_getName(cnv, &status)) << c.open;
        ucnv_close(cnv);
        EXPECT_NE(available.end(), std::find(available.begin(), available.end(), c.name))
            << c.name << " is not in the available list";
    }
    for (const char *bad : {"ISO_2022,locale=de", "ISO_2022,locale=jax", "ISO_2022"}) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter *cnv = ucnv_open(bad, &status);
        EXPECT_EQ(U_UNSUPPORTED_ERROR, status) << bad;
        EXPECT_EQ(nullptr, cnv);
    }
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(kCN1, &status);
    if (U_SUCCESS(status)) {
        EXPECT_EQ(8, ucnv_getMaxCharSize(cnv));
        ucnv_close(cnv);
    }
}

TEST(ISO2022, SubstitutionLeavesTheShiftedStates) {
    struct SubCase {
        const char *name;
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {kJP0, u"\u4E9C\u0E01a", "\x1b$B0!\x1b(B\x1a" "a"},
        {kJP3, u"\uFF71\u0E01", "\x0e\x31\x0f\x1a"},
        {kKR0, u"\uAC00\u0E01", "\x1b$)C\x0e\x30\x21\x0f\x1a"},
        // Version 1 substitutes with the table's two bytes, in SO state.
        {kKR1, u"\uAC00\u0E01", "\x1b$)C\x0e\x30\x21\x21\x21\x0f"},
        {kKR1, u"a\u0E01b", "\x1b$)Ca\x0e\x21\x21\x0f" "b"},
        {kCN0, u"\u554A\u0E01", "\x1b$)A\x0e\x30\x21\x0f\x1a"},
    };
    for (const SubCase &c : cases) {
        UConverter *cnv = openConverter(c.name, false);
        if (cnv == nullptr) {
            ADD_FAILURE() << c.name << " does not open";
            continue;
        }
        Closer closer{cnv};
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_EQ(hex(c.bytes), hex(encode(cnv, c.text, &status))) << c.name;
        EXPECT_EQ(U_ZERO_ERROR, status) << u_errorName(status);
    }
}

// The code points of a variant's round-trip set, in lines as text has them.
std::u16string setText(UConverter *cnv) {
    UErrorCode status = U_ZERO_ERROR;
    return convtest::setText(cnv, UCNV_ROUNDTRIP_SET, &status, 50);
}

// Every code point of a variant's set converts to bytes and back to itself.
void expectRoundTrips(const char *name) {
    UConverter *cnv = openConverter(name, true);
    if (cnv == nullptr) {
        ADD_FAILURE() << name << " does not open";
        return;
    }
    Closer closer{cnv};
    const std::u16string text = setText(cnv);
    EXPECT_GT(text.size(), 200u) << name;
    UErrorCode status = U_ZERO_ERROR;
    std::string encoded = encode(cnv, text, &status);
    ASSERT_EQ(U_ZERO_ERROR, status) << name << ": " << u_errorName(status);
    std::u16string decoded(text.size() + 8, u'\0');
    UChar *t = (UChar *)&decoded[0];
    const char *s = encoded.data();
    ucnv_toUnicode(cnv, &t, t + decoded.size(), &s, encoded.data() + encoded.size(), nullptr, TRUE,
                   &status);
    ASSERT_EQ(U_ZERO_ERROR, status) << name << ": " << u_errorName(status);
    decoded.resize((size_t)(t - (UChar *)&decoded[0]));
    if (decoded != text) {
        size_t i = 0;
        while (i < decoded.size() && i < text.size() && decoded[i] == text[i]) {
            ++i;
        }
        ADD_FAILURE() << name << ": round trip differs at unit " << i << " (U+" << std::hex
                      << (i < text.size() ? (int)text[i] : -1) << ")";
    }
    // Cut into calls, the encoding is the same.
    convtest::FromUOutput cut = convtest::fromUnicode(cnv, text, convtest::Split::kRandom, 7);
    EXPECT_EQ(U_ZERO_ERROR, cut.status);
    EXPECT_TRUE(cut.text == encoded) << name << ": cut encoding differs";
}

TEST(ISO2022, EveryVariantRoundTripsItsSet) {
    for (const char *name : {kJP0, kJP1, kJP2, kJP3, kJP4, kKR0, kKR1}) {
        expectRoundTrips(name);
    }
}

TEST(ISO2022, ChineseVariantsRoundTripTheirSets) {
    expectRoundTrips(kCN0);
    expectRoundTrips(kCN1);
}

TEST(ISO2022, OutputDoesNotDependOnCuts) {
    struct Sample {
        const char *name;
        std::string bytes;
    } samples[] = {
        {kJP2, "a\x1b$B0!0\"\x1b(Bb\x1b.A\x1bNi\n\x1b$(C0!\x1b$A0!\x1b$(D\"/\x1b(J\\\x1b(B"
               "\x1b$x\x1b(B\x1b(B\x1b$B0\x01\x1b(B\x80\x1b$(Z"},
        {kJP3, "\x0e\x31\x32\x0f" "a\x1b(I\x31\x1b(B"},
        {kJP4, "\xb1\xb2\x1b$B0!\xb1\x1b(B"},
        {kKR0, "\x1b$)Ca\x0e\x30\x21\x30\x22\x0f" "b\x0e\x30\x0f\x1b$)A"},
        {kKR1, "\x1b$)Ca\x0e\x30\x21\x30\x22\x0f" "b\x0e\x30\x1b$)C\x0f\x1b$)A"},
        {kCN1, "\x1b$)A\x0e\x30\x21\x0f\x1b$*H\x1bN\x21\x21\x1b$+I\x1bO\x21\x21\n"
               "\x1b$)E\x0e\x30\x21\x0f\x0e\x0f\x1b$)G\x0e\x44\x21\x21\x0f"},
    };
    for (const Sample &sample : samples) {
        UConverter *probe = openConverter(sample.name, false);
        if (probe == nullptr) {
            ADD_FAILURE() << sample.name << " does not open";
            continue;
        }
        ucnv_close(probe);
        convtest::ToUOutput text = convtest::expectToUnicodeStable(sample.name, sample.bytes);
        convtest::expectFromUnicodeStable(sample.name, text.text);
        // Escape errors too, with the stop callback.
        convtest::expectToUnicodeStable(sample.name, sample.bytes, [](UConverter *cnv) {
            UErrorCode status = U_ZERO_ERROR;
            ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        });
    }
}

// A character that a designator cuts off is illegal, and the table reads
// the next one from where it began.
TEST(ISO2022, CharacterCutOffByADesignator) {
    struct CutCase {
        const char *name;
        std::string in;
        std::u16string text;
    } cases[] = {
        {kKR1, "\x1b$)C\x0e\x43\x1b$)C\x30\x21\x0f", u"\uFFFD\uAC00"},
        // The byte after an invalid ESC is text again: here a lead byte.
        {kKR1, "\x1b$)C\x0e\x43\x1b\x22\x30\x21\x0f", u"\uFFFD\uFFFD\u02D0\uFFFD"},
        {kJP0, "\x1b$B\x30\x1b$B\x30\x21", u"\uFFFD\u4E9C"},
    };
    for (const CutCase &c : cases) {
        OPEN_OR_FAIL(cnv, c.name, false);
        convtest::ToUOutput r = convtest::toUnicode(cnv, c.in, convtest::Split::kWhole);
        EXPECT_EQ(U_ZERO_ERROR, r.status);
        EXPECT_TRUE(r.text == c.text) << c.name << ": " << hex(c.in);
    }
}

// An escape sequence cut between calls is completed by the next call; an
// invalid one gives back the bytes that came with the earlier call.
TEST(ISO2022, EscapeSequencesAcrossCalls) {
    OPEN_OR_FAIL(cnv, kJP0, false);
    const std::string parts[] = {"a\x1b$", "B0!\x1b(B\x1b(", "x"};
    std::u16string out(16, u'\0');
    UChar *t = (UChar *)&out[0];
    UErrorCode status = U_ZERO_ERROR;
    for (const std::string &part : parts) {
        const char *s = part.data();
        ucnv_toUnicode(cnv, &t, (UChar *)&out[0] + out.size(), &s, s + part.size(), nullptr,
                       &part == &parts[2], &status);
        ASSERT_EQ(U_ZERO_ERROR, status) << u_errorName(status);
    }
    out.resize((size_t)(t - (UChar *)&out[0]));
    EXPECT_TRUE(out == u"a\u4E9C\u001A(x" || out == u"a\u4E9C\uFFFD(x")
        << "the ESC is substituted, \"(\" and \"x\" are text";
}

TEST(ISO2022, ClonesCarryStateAndTables) {
    OPEN_OR_FAIL(cnv, kJP2, true);
    UErrorCode status = U_ZERO_ERROR;
    // Leave the converter inside JIS X 0208 with a held lead byte.
    const std::string head = "\x1b$B0";
    UChar buffer[8];
    UChar *t = buffer;
    const char *s = head.data();
    ucnv_toUnicode(cnv, &t, buffer + 8, &s, s + head.size(), nullptr, FALSE, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    int32_t size = 0;
    ucnv_safeClone(cnv, nullptr, &size, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    std::vector<char> storage((size_t)size + 8);
    int32_t bufferSize = (int32_t)storage.size();
    UConverter *clone = ucnv_safeClone(cnv, storage.data(), &bufferSize, &status);
    ASSERT_EQ(U_ZERO_ERROR, status) << u_errorName(status);
    ucnv_close(cnv);
    cnvCloser.cnv = nullptr;
    ucnv_flushCache();
    const std::string tail = "!\x1b(B";
    t = buffer;
    s = tail.data();
    ucnv_toUnicode(clone, &t, buffer + 8, &s, s + tail.size(), nullptr, TRUE, &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    ASSERT_EQ(1, t - buffer);
    EXPECT_EQ(0x4E9C, buffer[0]);
    UErrorCode encodeStatus = U_ZERO_ERROR;
    EXPECT_EQ(hex("\x1b$(C0!\x1b(B"), hex(encode(clone, u"\uAC00", &encodeStatus)));
    ucnv_close(clone);
}

// The reference decoders: Python's codec ("python:<codec>") or glibc iconv
// ("iconv:<charset>"). Asked for its repertoire, the script encodes every BMP
// character it can, one per line after an "x", and prints the bytes and the
// text they decode to; asked to decode, it prints the text of the bytes in
// the input file. Text is printed as UTF-16LE, all in hex.
const char kReferenceScript[] = R"PY(
import subprocess, sys
kind, codec, mode, excluded = sys.argv[2].split(':')
excluded = set(int(x, 16) for x in excluded.split(',') if x)
with open(sys.argv[1], 'rb') as f:
    data = f.read()
def decode(b):
    if kind == 'python':
        return b.decode(codec)
    r = subprocess.run(['iconv', '-f', codec, '-t', 'UTF-8'], input=b, capture_output=True)
    if r.returncode != 0:
        raise SystemExit(r.stderr.decode())
    return r.stdout.decode()
out = []
if mode == 'repertoire':
    chars = [chr(c) for c in range(0xa0, 0x10000)
             if not 0xd800 <= c < 0xe000 and c not in excluded]
    if kind == 'python':
        lines = []
        for ch in chars:
            try:
                lines.append(('x' + ch + '\n').encode(codec))
            except UnicodeEncodeError:
                pass
        stream = b''.join(lines)
    else:
        text = ''.join('x' + ch + '\n' for ch in chars)
        stream = subprocess.run(['iconv', '-c', '-f', 'UTF-8', '-t', codec], input=text.encode(),
                                capture_output=True).stdout
    out = [stream, decode(stream).encode('utf-16-le')]
else:
    out = [decode(data).encode('utf-16-le')]
for b in out:
    sys.stdout.buffer.write(b.hex().encode() + b'\n')
)PY";

std::u16string utf16FromHex(const std::string &hexText) {
    std::string raw = convtest::fromHex(hexText);
    std::u16string out;
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
        out.push_back((char16_t)((uint8_t)raw[i] | (uint8_t)raw[i + 1] << 8));
    }
    return out;
}

// Runs the reference script; the lines it prints, or none.
std::vector<std::string> runReference(const std::string &reference, const std::string &mode,
                                      const std::vector<UChar> &excluded,
                                      const std::string &input) {
    std::string list;
    char buffer[8];
    for (UChar c : excluded) {
        snprintf(buffer, sizeof(buffer), "%X,", (unsigned)c);
        list += buffer;
    }
    std::string script = "import sys\nsys.argv.append('" + reference + ":" + mode + ":" + list +
                         "')\n" + kReferenceScript;
    std::string output;
    std::vector<std::string> lines;
    if (convtest::runPython3(script, input, &output)) {
        std::istringstream in(output);
        std::string line;
        while (std::getline(in, line)) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Code points where the reference and our tables differ: the reference's
// and ours, for the same bytes.
struct Difference {
    UChar reference, ours;
};

// Compares two decodings unit by unit, allowing the listed differences.
void expectSameText(const std::u16string &expected, const std::u16string &actual,
                    const std::vector<Difference> &allowed, const std::string &what) {
    if (expected.size() != actual.size()) {
        ADD_FAILURE() << what << ": " << actual.size() << " units for " << expected.size();
    }
    int32_t reported = 0;
    for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
        if (expected[i] == actual[i]) {
            continue;
        }
        bool listed = false;
        for (const Difference &d : allowed) {
            listed = listed || (d.reference == expected[i] && d.ours == actual[i]);
        }
        if (!listed && reported++ < 8) {
            ADD_FAILURE() << what << ": U+" << std::hex << (int)actual[i] << " for U+"
                          << (int)expected[i] << " at unit " << std::dec << i;
        }
    }
}

// The code points our encoder writes with a JIS X 0208 code of the vendor
// rows of the Shift-JIS table (NEC row 13, IBM rows 89..92), which the
// references' JIS X 0208 does not have.
std::vector<UChar> vendorRowCharacters(UConverter *cnv, const USet *set) {
    std::vector<UChar> result;
    UErrorCode status = U_ZERO_ERROR;
    for (int32_t i = 0; i < uset_getItemCount(set); ++i) {
        UChar32 start, end;
        uset_getItem(set, i, &start, &end, nullptr, 0, &status);
        for (UChar32 c = start; c <= end && c <= 0xffff; ++c) {
            ucnv_reset(cnv);
            UErrorCode encodeStatus = U_ZERO_ERROR;
            const std::string b = encode(cnv, std::u16string(1, (char16_t)c), &encodeStatus);
            if (b.size() == 8 && b.compare(0, 3, "\x1b$B") == 0 &&
                ((uint8_t)b[3] == 0x2d || (uint8_t)b[3] >= 0x75)) {
                result.push_back((UChar)c);
            }
        }
    }
    return result;
}

struct Reference {
    const char *name;          // our converter
    const char *reference;     // "python:<codec>" or "iconv:<charset>"
    std::vector<Difference> differences;  // same bytes, other code points
    std::vector<UChar> excluded;          // characters one side's table lacks
    bool sameBytes = false;               // the encoders choose alike
    std::string variant = "";             // bytes that start every output
    std::vector<UChar> otherChoices = {}; // characters they write differently
};

// We decode the reference's stream of its whole repertoire to its text
// (with the listed differences of the tables), and the reference decodes
// our encoding of every code point of our set that it has to that text.
void compareWithReference(const Reference &ref) {
    UConverter *cnv = openConverter(ref.name, true);
    if (cnv == nullptr) {
        ADD_FAILURE() << ref.name << " does not open";
        return;
    }
    Closer closer{cnv};
    const std::string what = std::string(ref.name) + " and " + ref.reference;
    std::vector<std::string> lines = runReference(ref.reference, "repertoire", ref.excluded, "");
    if (lines.size() != 2) {
        GTEST_SKIP() << "no Python 3 (or no iconv) for " << ref.reference;
    }
    const std::string stream = convtest::fromHex(lines[0]);
    const std::u16string text = utf16FromHex(lines[1]);
    Result r = decode(cnv, stream);
    EXPECT_EQ(U_ZERO_ERROR, r.status) << what << ": " << u_errorName(r.status);
    EXPECT_EQ(UCNV_REASON_RESET, r.reason) << what << ": we report " << hex(r.invalid);
    expectSameText(text, r.text, ref.differences, what + ": our decoding");
    if (ref.sameBytes) {
        // Where both choose the same sets, the bytes are the same: our
        // encoding of the reference's text, line by line.
        // The designator starts our output; Python writes it before the
        // first double-byte character.
        auto dropVariant = [&](std::string &bytes) {
            size_t at = ref.variant.empty() ? std::string::npos : bytes.find(ref.variant);
            if (at != std::string::npos) {
                bytes.erase(at, ref.variant.size());
            }
        };
        USet *ourSet = uset_openEmpty();
        UErrorCode setStatus = U_ZERO_ERROR;
        ucnv_getUnicodeSet(cnv, ourSet, UCNV_ROUNDTRIP_SET, &setStatus);
        std::vector<UChar> other = ref.otherChoices;
        for (UChar c : vendorRowCharacters(cnv, ourSet)) {
            other.push_back(c);
        }
        uset_close(ourSet);
        for (const Difference &d : ref.differences) {
            other.push_back(d.reference);
        }
        size_t lineStart = 0, streamPos = 0;
        int32_t reported = 0;
        while (lineStart < text.size()) {
            size_t lineEnd = text.find(u'\n', lineStart) + 1;
            std::u16string line = text.substr(lineStart, lineEnd - lineStart);
            lineStart = lineEnd;
            UErrorCode lineStatus = U_ZERO_ERROR;
            ucnv_reset(cnv);
            std::string ours = encode(cnv, line, &lineStatus);
            size_t theirEnd = stream.find('\n', streamPos) + 1;
            std::string theirs = stream.substr(streamPos, theirEnd - streamPos);
            streamPos = theirEnd;
            dropVariant(ours);
            dropVariant(theirs);
            bool listed = false;
            for (UChar c : other) {
                listed = listed || line.find(c) != std::u16string::npos;
            }
            if (ours != theirs && !listed && reported++ < 5) {
                ADD_FAILURE() << what << ": we write " << hex(ours) << "for " << hex(theirs);
            }
        }
    }

    // Our encoding of what both have.
    USet *theirs = uset_openEmpty();
    for (UChar c : text) {
        uset_add(theirs, c);
    }
    UErrorCode status = U_ZERO_ERROR;
    USet *ours = uset_openEmpty();
    ucnv_getUnicodeSet(cnv, ours, UCNV_ROUNDTRIP_SET, &status);
    uset_retainAll(ours, theirs);
    for (const Difference &d : ref.differences) {
        uset_remove(ours, d.ours);
    }
    for (UChar c : ref.excluded) {
        uset_remove(ours, c);
    }
    for (UChar c : vendorRowCharacters(cnv, ours)) {
        uset_remove(ours, c);
    }
    std::u16string common;
    for (int32_t i = 0; i < uset_getItemCount(ours); ++i) {
        UChar32 start, end;
        uset_getItem(ours, i, &start, &end, nullptr, 0, &status);
        for (UChar32 c = start; c <= end; ++c) {
            common += convtest::fromCodePoints({c, u'\n'});
        }
    }
    uset_close(ours);
    uset_close(theirs);
    EXPECT_GT(common.size(), 2000u) << what;
    ucnv_reset(cnv);
    const std::string mine = encode(cnv, common, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    lines = runReference(ref.reference, "decode", {}, mine);
    ASSERT_EQ(1u, lines.size()) << what << ": the reference does not decode our output";
    expectSameText(common, utf16FromHex(lines[0]), {}, what + ": the reference's decoding");
}

TEST(ISO2022, DecodesLikePythonAndIconv) {
    // "Shift-JIS" is the Windows table: six JIS X 0208 codes read as the
    // Windows code points.
    const std::vector<Difference> windows = {{0x00A2, 0xFFE0}, {0x00A3, 0xFFE1},
                                             {0x00AC, 0xFFE2}, {0x2016, 0x2225},
                                             {0x2212, 0xFF0D}, {0x301C, 0xFF5E}};
    // ISO-8859-7 of 2003 has the euro, drachma and ypogegrammeni signs.
    const std::vector<UChar> greek2003 = {0x20AC, 0x20AF, 0x037A};
    const Reference references[] = {
        // JIS X 0201 Roman keeps G0 over the line feed here, Python
        // returns to ASCII first.
        {kJP0, "python:iso2022_jp", windows, {}, true, "", {0xA5, 0x203E}},
        {kJP1, "python:iso2022_jp_1", windows, {}, true, "", {0xA5, 0x203E}},
        {kJP2, "python:iso2022_jp_2", windows, greek2003},
        {kKR0, "python:iso2022_kr", {}, {}, true, "\x1b$)C"},
        {kJP2, "iconv:ISO-2022-JP-2", windows, greek2003},
        // KS X 1001:2002 added U+327E.
        {kKR0, "iconv:ISO-2022-KR", {}, {0x327E}},
    };
    for (const Reference &ref : references) {
        compareWithReference(ref);
    }
}

TEST(ISO2022, ChineseDecodesLikeIconv) {
    compareWithReference({kCN0, "iconv:ISO-2022-CN", {}, {}});
    compareWithReference({kCN1, "iconv:ISO-2022-CN-EXT", {}, {}});
}

}  // namespace
