// The static data of the built-in charsets: name, code page, platform,
// type, character lengths and substitution bytes.
#include <string>

#include <gtest/gtest.h>

#include "vok/ucnv.h"

#include "conversion/ucnv_bld.h"

namespace {

// Opens each charset by name and compares the static data behind the converter with a literal row,
// then reads the substitution bytes a second time through the public getter. The static record and
// the value that a newly opened converter hands out must therefore agree.
TEST(BuiltInStaticData, Table) {
    struct Row {
        const char *open;  // the name to open
        const char *name;
        int32_t codepage;
        int8_t platform;
        UConverterKind type;
        int8_t minBytes, maxBytes;
        // A std::string with an explicit length, because the UTF-32 values contain zero bytes:
        // "\0\0\xff\xfd" taken as a C string would be empty.
        std::string sub;
    };
    const Row rows[] = {
        {"ISO-8859-1", "ISO-8859-1", 819, 0, UCNV_LATIN_1, 1, 1, "\x1a"},
        {"US-ASCII", "US-ASCII", 367, 0, UCNV_US_ASCII, 1, 1, "\x1a"},
        {"UTF-7", "UTF-7", 0, 0, UCNV_UTF7, 1, 4, "?"},
        {"IMAP-mailbox-name", "IMAP-mailbox-name", 0, 0, UCNV_IMAP_MAILBOX, 1, 4, "?"},
        {"UTF-8", "UTF-8", 1208, 0, UCNV_UTF8, 1, 3, "\xef\xbf\xbd"},
        {"CESU-8", "CESU-8", 9400, -1, UCNV_CESU8, 1, 3, "\xef\xbf\xbd"},
        {"UTF-16BE", "UTF-16BE", 1200, 0, UCNV_UTF16_BE, 2, 2, "\xff\xfd"},
        {"UTF-16LE", "UTF-16LE", 1202, 0, UCNV_UTF16_LE, 2, 2, "\xfd\xff"},
        {"UTF-16", "UTF-16", 1204, 0, UCNV_UTF16, 2, 2, "\xfd\xff"},
        {"UTF-16,version=2", "UTF-16,version=2", 1204, 0, UCNV_UTF16, 2, 2, "\xff\xfd"},
        {"UTF-32BE", "UTF-32BE", 1232, 0, UCNV_UTF32_BE, 4, 4, std::string("\0\0\xff\xfd", 4)},
        {"UTF-32LE", "UTF-32LE", 1234, 0, UCNV_UTF32_LE, 4, 4, std::string("\xfd\xff\0\0", 4)},
        {"UTF-32", "UTF-32", 1236, 0, UCNV_UTF32, 4, 4, std::string("\xfd\xff\0\0", 4)},
        {"SCSU", "SCSU", 1212, 0, UCNV_SCSU, 1, 3, "\x0e\xff\xfd"},
        {"BOCU-1", "BOCU-1", 1214, 0, UCNV_BOCU1, 1, 4, "\x1a"},
    };
    for (const Row &row : rows) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter *cnv = ucnv_open(row.open, &status);
        // The next line dereferences cnv, so a failed open has to end the test here.
        ASSERT_EQ(U_ZERO_ERROR, status) << row.open;
        const UConverterStaticInfo *s = cnv->sharedData->staticData;
        EXPECT_EQ(100, s->structSize);
        EXPECT_STREQ(row.name, s->name);
        EXPECT_EQ(row.codepage, s->codepage) << row.name;
        EXPECT_EQ(row.platform, s->platform) << row.name;
        EXPECT_EQ(row.type, s->conversionType) << row.name;
        EXPECT_EQ(row.minBytes, s->minBytesPerChar) << row.name;
        EXPECT_EQ(row.maxBytes, s->maxBytesPerChar) << row.name;
        EXPECT_EQ(row.sub, std::string((const char *)s->subChar, (size_t)s->subCharLen)) << row.name;
        EXPECT_EQ(0, s->subChar1) << row.name;
        // Holds while a converter is open on the data, so opening one must leave this marker value
        // as it is instead of counting up.
        EXPECT_EQ(UCNV_STATIC_REFCOUNT, cnv->sharedData->referenceCounter);
        char sub[8];
        // Capacity on the way in, number of bytes written on the way out.
        int8_t length = 8;
        ucnv_getSubstChars(cnv, sub, &length, &status);
        EXPECT_EQ(row.sub, std::string(sub, (size_t)length)) << row.name;
        ucnv_close(cnv);
    }
}

// The platform and opposite names must resolve to the types with a fixed byte order, not to the
// ones that look for a byte order mark. On a little-endian build UTF16_PlatformEndian is
// UCNV_UTF16_LE and utf-16-opposite-endian is UCNV_UTF16_BE; on a big-endian build the two swap.
TEST(BuiltInStaticData, EndianNamesFollowThePlatform) {
    struct Row {
        const char *name;
        UConverterKind type;
    };
    const Row rows[] = {
        {"UTF16_PlatformEndian", U_IS_BIG_ENDIAN ? UCNV_UTF16_BE : UCNV_UTF16_LE},
        {"utf-16-opposite-endian", U_IS_BIG_ENDIAN ? UCNV_UTF16_LE : UCNV_UTF16_BE},
        {"UTF32_PlatformEndian", U_IS_BIG_ENDIAN ? UCNV_UTF32_BE : UCNV_UTF32_LE},
        {"UTF32_OppositeEndian", U_IS_BIG_ENDIAN ? UCNV_UTF32_LE : UCNV_UTF32_BE},
    };
    for (const Row &row : rows) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter *cnv = ucnv_open(row.name, &status);
        ASSERT_EQ(U_ZERO_ERROR, status) << row.name;
        EXPECT_EQ(row.type, ucnv_getType(cnv)) << row.name;
        ucnv_close(cnv);
    }
}

}  // namespace
