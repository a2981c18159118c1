// Compound text: the designations written and read, unknown and cut escape
// sequences, unmapped code points, offsets, the two directions' own states
// and reset, round trips over the Unicode set, cuts of input and target.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vok/ucnv.h"
#include "vok/uset.h"

#include "conversion_test_util.h"

namespace {

using convtest::bytes;

const char kName[] = "x11-compound-text";

using convtest::Closer;
using convtest::decode;
using convtest::encode;

UConverter *open() { return convtest::openStopping(kName); }

TEST(CompoundText, WritesDesignationsWhenTheStateChanges) {
    struct Case {
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {u"AB", "AB"},
        {u"\u00E9\t\n", "\xe9\t\n"},
        {u"\u0401", "\x1b\x2d\x4c\xa1"},
        {u"\u0401\u0402A", "\x1b\x2d\x4c\xa1\xa2\x1b\x2d\x41" "A"},
        {u"\u05D0", "\x1b\x2d\x48\xe0"},
        {u"\u20AC", "\x1b\x2d\x62\xa4"},
        {u"\u0E01", "\x1b\x2d\x54\xa1"},
    };
    for (const auto &c : cases) {
        UConverter *cnv = open();
        ASSERT_NE(nullptr, cnv);
        Closer closer{cnv};
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_EQ(c.bytes, encode(cnv, c.text, &status)) << testing::PrintToString(c.bytes);
        EXPECT_EQ(U_ZERO_ERROR, status);
        EXPECT_TRUE(decode(cnv, c.bytes, &status) == c.text) << testing::PrintToString(c.bytes);
        EXPECT_EQ(U_ZERO_ERROR, status);
    }
    UConverter *cnv = open();
    ASSERT_NE(nullptr, cnv);
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_STREQ("x11-compound-text", ucnv_getName(cnv, &status));
    ucnv_close(cnv);
}

TEST(CompoundText, UnknownAndCutEscapeSequences) {
    UConverter *cnv = open();
    ASSERT_NE(nullptr, cnv);
    Closer closer{cnv};
    UErrorCode status = U_ZERO_ERROR;
    // An unknown designation: the bytes that start a known one are reported
    // and used up; the rest is read again.
    std::u16string out = decode(cnv, "a\x1b\x2d\x5a", &status);
    EXPECT_EQ(U_ILLEGAL_CHAR_FOUND, status);
    EXPECT_TRUE(out == u"a");
    char invalid[8];
    int8_t length = sizeof(invalid);
    status = U_ZERO_ERROR;
    ucnv_getInvalidChars(cnv, invalid, &length, &status);
    EXPECT_EQ("\x1b\x2d", std::string(invalid, (size_t)length));
    // With substitution the text goes on after it.
    ucnv_reset(cnv);
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
    out = decode(cnv, "\x1b\x2d\x5a\x1b\x1b\x2d\x4c\xa1", &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(4u, out.size());
    EXPECT_EQ(u'Z', out[1]);
    EXPECT_EQ(u'\u0401', out[3]);
    // A designation cut between calls is completed by the next one.
    ucnv_reset(cnv);
    out = decode(cnv, "\x1b\x2d", &status, nullptr, FALSE);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_TRUE(out.empty());
    out = decode(cnv, "\x4c\xa1", &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_TRUE(out == u"\u0401");
    // At the end of the input it is cut off.
    out = decode(cnv, "\x1b\x24", &status);
    EXPECT_EQ(U_ZERO_ERROR, status) << "substituted";
    EXPECT_EQ(1u, out.size());
}

// A character that a designation cuts off is illegal; the table starts
// the next one afresh.
TEST(CompoundText, CharacterCutOffByADesignation) {
    UConverter *cnv = open();
    ASSERT_NE(nullptr, cnv);
    Closer closer{cnv};
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
    std::u16string out = decode(cnv, "\x1b\x24\x29\x41\xb0\x1b\x24\x29\x41\xb0\xa1", &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_TRUE(out == u"\uFFFD\u554A") << out.size();
}

TEST(CompoundText, UnmappedCodePointsReachTheCallback) {
    UConverter *cnv = open();
    ASSERT_NE(nullptr, cnv);
    Closer closer{cnv};
    UErrorCode status = U_ZERO_ERROR;
    std::string out = encode(cnv, u"a\U0001F600b", &status);
    EXPECT_EQ(U_INVALID_CHAR_FOUND, status);
    EXPECT_EQ("a", out);
    // ESC as text would start a designation.
    status = U_ZERO_ERROR;
    ucnv_reset(cnv);
    EXPECT_EQ("a", encode(cnv, u"a\u001Bb", &status));
    EXPECT_EQ(U_ILLEGAL_CHAR_FOUND, status);
    status = U_ZERO_ERROR;
    ucnv_reset(cnv);
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &status);
    EXPECT_EQ("ab", encode(cnv, u"a\U0001F600b", &status));
    EXPECT_EQ(U_ZERO_ERROR, status);
}

TEST(CompoundText, OffsetsPointAtTheirSource) {
    UConverter *cnv = open();
    ASSERT_NE(nullptr, cnv);
    Closer closer{cnv};
    UErrorCode status = U_ZERO_ERROR;
    std::vector<int32_t> offsets;
    std::string out = encode(cnv, u"a\u0401b", &status, &offsets);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 1, 1, 1, 2, 2, 2, 2}), offsets);
    std::u16string text = decode(cnv, out, &status, &offsets);
    EXPECT_TRUE(text == u"a\u0401b");
    EXPECT_EQ((std::vector<int32_t>{0, 4, 8}), offsets);
}

TEST(CompoundText, EachDirectionHasItsStateAndResetClearsBoth) {
    UConverter *cnv = open();
    ASSERT_NE(nullptr, cnv);
    Closer closer{cnv};
    UErrorCode status = U_ZERO_ERROR;
    // Encoding Cyrillic does not make the decoder read Cyrillic.
    encode(cnv, u"\u0401", &status, nullptr, FALSE);
    EXPECT_TRUE(decode(cnv, "\xa1", &status) == u"\u00A1");
    // Decoding a designation does not change what the encoder writes.
    decode(cnv, "\x1b\x2d\x48", &status, nullptr, FALSE);
    EXPECT_EQ("\xa2", encode(cnv, u"\u0402", &status)) << "still in the Cyrillic state";
    EXPECT_EQ(U_ZERO_ERROR, status);
    // After a reset both start over in state 0.
    ucnv_reset(cnv);
    EXPECT_TRUE(decode(cnv, "\xe0", &status) == u"\u00E0");
    EXPECT_EQ("\x1b\x2d\x4c\xa2", encode(cnv, u"\u0402", &status));
}

TEST(CompoundText, RoundTripsItsSet) {
    UConverter *cnv = open();
    ASSERT_NE(nullptr, cnv);
    Closer closer{cnv};
    UErrorCode status = U_ZERO_ERROR;
    const std::u16string text = convtest::setText(cnv, UCNV_ROUNDTRIP_SET, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_GT(text.size(), 20000u);  // all in the BMP: one unit each
    std::string encoded = encode(cnv, text, &status);
    UChar invalid[2] = {0, 0};
    int8_t invalidLength = 2;
    UErrorCode invalidStatus = U_ZERO_ERROR;
    ucnv_getInvalidUChars(cnv, invalid, &invalidLength, &invalidStatus);
    ASSERT_EQ(U_ZERO_ERROR, status) << u_errorName(status) << " for U+" << std::hex
                                    << (int)invalid[0];
    std::u16string decoded = decode(cnv, encoded, &status);
    char invalidBytes[8];
    int8_t invalidBytesLength = 8;
    ucnv_getInvalidChars(cnv, invalidBytes, &invalidBytesLength, &invalidStatus);
    ASSERT_EQ(U_ZERO_ERROR, status)
        << u_errorName(status) << " for "
        << testing::PrintToString(std::string(invalidBytes, (size_t)invalidBytesLength))
        << " after U+" << std::hex << (decoded.empty() ? -1 : (int)decoded.back());
    size_t i = 0;
    while (i < text.size() && i < decoded.size() && text[i] == decoded[i]) {
        ++i;
    }
    EXPECT_EQ(text.size(), i) << "round trip differs at U+" << std::hex
                              << (i < text.size() ? (int)text[i] : -1);
}

TEST(CompoundText, OutputDoesNotDependOnCuts) {
    const std::u16string text = u"ab\u00E9\u0401\u0402\u05D0x\u4E00\uAC00\u0E01\u20AC\u3042\n";
    convtest::FromUOutput encoded = convtest::expectFromUnicodeStable(kName, text);
    convtest::ToUOutput decoded = convtest::expectToUnicodeStable(kName, encoded.text);
    EXPECT_TRUE(decoded.text == text);
    convtest::expectToUnicodeStable(kName, encoded.text + "\x1b\x2d\x5a\x1b" + encoded.text);
    // A clone goes on from the state of the original.
    UConverter *cnv = open();
    ASSERT_NE(nullptr, cnv);
    UErrorCode status = U_ZERO_ERROR;
    decode(cnv, "\x1b\x2d\x4c", &status, nullptr, FALSE);
    int32_t size = 0;
    ucnv_safeClone(cnv, nullptr, &size, &status);
    std::vector<char> storage((size_t)size + 8);
    int32_t bufferSize = (int32_t)storage.size();
    UConverter *clone = ucnv_safeClone(cnv, storage.data(), &bufferSize, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    ucnv_close(cnv);
    ucnv_flushCache();
    EXPECT_TRUE(decode(clone, "\xa1", &status) == u"\u0401");
    ucnv_close(clone);
}

}  // namespace
