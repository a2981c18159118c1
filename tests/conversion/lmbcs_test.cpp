// LMBCS: the group bytes of each optimization group, the control and
// Unicode groups, the locale group, the byte errors, characters cut between
// calls, every BMP unit through and back, cuts of input and target, clones.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vok/ucnv.h"

#include "conversion_test_util.h"

namespace {

using convtest::bytes;
using convtest::Closer;
using convtest::decode;
using convtest::encode;
using convtest::openStopping;

struct Case {
    const char *name;
    std::u16string text;
    std::string bytes;
};

TEST(LMBCS, GroupsWriteAndReadBack) {
    const Case cases[] = {
        {"LMBCS-1", u"a\t\r\n\x19", "a\t\r\n\x19"},
        // Control group and Unicode group (also for a unit in a gap).
        {"LMBCS-1", u"\u0001\u0085", "\x0f\x21\x0f\x85"},
        {"LMBCS-1", u"\u0500\u0531", bytes({0x14, 0xf6, 0x05, 0x14, 0x05, 0x31})},
        // Latin-1 letters are the optimization group 1 itself.
        {"LMBCS-1", u"\u00E9", "\x82"},
        // Other groups get their group byte...
        {"LMBCS-1", u"\u05D0", bytes({0x03, 0xe0})},
        {"LMBCS-1", u"\u3042", bytes({0x10, 0x82, 0xa0})},
        // ...which the optimization group does without.
        {"LMBCS-16", u"\u3042", bytes({0x82, 0xa0})},
        {"LMBCS-3", u"\u05D0", bytes({0xe0})},
        // A single byte of a double-byte group repeats the group byte.
        {"LMBCS-1", u"\uFF71", bytes({0x10, 0x10, 0xb1})},
        // The exceptions group is written without a group byte.
        {"LMBCS-1", u"\u203C", bytes({0x01, 0x20})},
    };
    for (const Case &c : cases) {
        UConverter *cnv = openStopping(c.name);
        ASSERT_NE(nullptr, cnv);
        Closer closer{cnv};
        UErrorCode status = U_ZERO_ERROR;
        std::string out = encode(cnv, c.text, &status);
        EXPECT_EQ(U_ZERO_ERROR, status) << c.name;
        EXPECT_EQ(c.bytes, out) << c.name << " writes " << testing::PrintToString(out);
        status = U_ZERO_ERROR;
        EXPECT_TRUE(decode(cnv, c.bytes, &status) == c.text) << c.name;
        EXPECT_EQ(U_ZERO_ERROR, status) << c.name;
    }
}

TEST(LMBCS, TheLocaleChoosesAmongDoubleByteGroups) {
    // U+2010 may come from any double-byte group: the locale's group first,
    // else the first that has it.
    const Case cases[] = {
        {"LMBCS-1,locale=zh_TW", u"\u2010", bytes({0x13, 0xa9, 0x5c})},
        {"LMBCS-1,locale=zh", u"\u2010", bytes({0x13, 0xa9, 0x5c})},
        {"LMBCS-1,locale=xx", u"\u2010", bytes({0x10, 0x81, 0x5d})},
        {"LMBCS-1", u"\u2010", bytes({0x10, 0x81, 0x5d})},
        {"LMBCS-1,locale=ja_JP", u"\u2010", bytes({0x10, 0x81, 0x5d})},
    };
    for (const Case &c : cases) {
        UConverter *cnv = openStopping(c.name);
        ASSERT_NE(nullptr, cnv);
        Closer closer{cnv};
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_EQ(c.bytes, encode(cnv, c.text, &status)) << c.name;
        EXPECT_EQ(U_ZERO_ERROR, status);
    }
}

TEST(LMBCS, ReportsBadBytes) {
    struct ErrorCase {
        std::string in;
        UErrorCode status;
        std::u16string before;
    } cases[] = {
        // A control group byte is followed by 20..FF.
        {"a\x0f\x10", U_ILLEGAL_CHAR_FOUND, u"a"},
        {"\x15", U_INVALID_CHAR_FOUND, u""},
        {"\x1f", U_INVALID_CHAR_FOUND, u""},
        // Group 7 has no table.
        {"\x07\x80", U_INVALID_CHAR_FOUND, u""},
        // Cut off at the end of the input.
        {"\x14\x05", U_TRUNCATED_CHAR_FOUND, u""},
    };
    for (const ErrorCase &c : cases) {
        UConverter *cnv = openStopping("LMBCS-1");
        ASSERT_NE(nullptr, cnv);
        Closer closer{cnv};
        UErrorCode status = U_ZERO_ERROR;
        std::u16string out = decode(cnv, c.in, &status);
        EXPECT_EQ(c.status, status) << testing::PrintToString(c.in) << ": " << u_errorName(status);
        EXPECT_TRUE(out == c.before) << testing::PrintToString(c.in);
    }
}

TEST(LMBCS, CharacterCutBetweenCalls) {
    UConverter *cnv = openStopping("LMBCS-1");
    ASSERT_NE(nullptr, cnv);
    Closer closer{cnv};
    UErrorCode status = U_ZERO_ERROR;
    std::u16string first = decode(cnv, bytes({0x14, 0x05}), &status, nullptr, FALSE);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_TRUE(first.empty());
    std::u16string second = decode(cnv, "\x31" "a", &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_TRUE(second == u"\u0531a");
}

// Every BMP unit but the ones the Unicode group cannot carry converts
// through every variant and back to itself.
TEST(LMBCS, EveryUnitRoundTrips) {
    for (const char *name : {"LMBCS-1", "LMBCS-2", "LMBCS-3", "LMBCS-4", "LMBCS-5", "LMBCS-6",
                             "LMBCS-8", "LMBCS-11", "LMBCS-16", "LMBCS-17", "LMBCS-18",
                             "LMBCS-19"}) {
        UConverter *cnv = openStopping(name);
        ASSERT_NE(nullptr, cnv);
        Closer closer{cnv};
        int32_t failures = 0;
        for (UChar32 c = 0; c <= 0xffff; ++c) {
            const std::u16string unit(1, (char16_t)c);
            UErrorCode status = U_ZERO_ERROR;
            const std::string encoded = encode(cnv, unit, &status);
            if (c >= 0xf601 && c <= 0xf6ff && status == U_ILLEGAL_CHAR_FOUND) {
                continue;  // 14 F6 xx would read back as U+xx00
            }
            std::u16string decoded;
            if (U_SUCCESS(status)) {
                decoded = decode(cnv, encoded, &status);
            }
            if ((U_FAILURE(status) || decoded != unit) && failures++ < 5) {
                ADD_FAILURE() << name << ": U+" << std::hex << c << " -> "
                              << testing::PrintToString(encoded) << ": " << u_errorName(status);
            }
        }
        EXPECT_EQ(0, failures) << name;
    }
}

TEST(LMBCS, OutputDoesNotDependOnCuts) {
    const std::u16string text =
        u"ab\u0001\u0085\u00E9\u0500\u0531\u05D0\u3042\uFF71\u203C\u4E00\uAC00\u0E01\u2010\n";
    for (const char *name : {"LMBCS-1", "LMBCS-16", "LMBCS-19"}) {
        convtest::FromUOutput encoded = convtest::expectFromUnicodeStable(name, text);
        convtest::ToUOutput decoded = convtest::expectToUnicodeStable(name, encoded.text);
        EXPECT_TRUE(decoded.text == text) << name;
        // Errors too.
        convtest::expectToUnicodeStable(name, encoded.text + "\x0f\x10\x15\x07\x80" + encoded.text);
    }
}

TEST(LMBCS, OffsetsAndClones) {
    UConverter *cnv = openStopping("LMBCS-1");
    ASSERT_NE(nullptr, cnv);
    UErrorCode status = U_ZERO_ERROR;
    std::vector<int32_t> offsets;
    std::string out = encode(cnv, u"a\u3042\u0500", &status, &offsets);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 1, 1, 2, 2, 2}), offsets);

    int32_t size = 0;
    ucnv_safeClone(cnv, nullptr, &size, &status);
    std::vector<char> storage((size_t)size + 8);
    int32_t bufferSize = (int32_t)storage.size();
    UConverter *clone = ucnv_safeClone(cnv, storage.data(), &bufferSize, &status);
    ASSERT_EQ(U_ZERO_ERROR, status) << u_errorName(status);
    ucnv_close(cnv);
    ucnv_flushCache();
    EXPECT_EQ(bytes({0x10, 0x82, 0xa0}), encode(clone, u"\u3042", &status));
    ucnv_close(clone);
}

}  // namespace
