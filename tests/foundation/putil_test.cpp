// Platform utilities: versions, floating point, data directory, the POSIX
// locale ID and code page.
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "foundation/cmemory.h"
#include "foundation/putilimp.h"
#include "vok/uclean.h"
#include "vok/uversion.h"

namespace {

// Pins down the exact results of the platform functions: tables of inputs with expected outputs
// cover the pure ones, and setenv followed by a query covers those that read the environment. The
// environment and the library's cached answers are shared by the whole process, so u_cleanup is
// called where a value must be read afresh. It does not forget the POSIX locale ID, so a test that
// expects another default locale needs a process in which that ID has not been read yet.
std::string versionText(const UVersionInfo v) {
    char text[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(v, text);
    return text;
}

TEST(Version, ParseAndFormat) {
    // Parsing takes up to four decimal fields and stops at the first character that fits neither a
    // digit nor the dot. A field keeps its low 8 bits, so 256 becomes 0 and 300 becomes 300 - 256
    // = 44. Formatting drops trailing zero fields but keeps at least two, and a zero between
    // nonzero fields stays, as in 10.0.0.1.
    const struct {
        const char *in;
        uint8_t parsed[4];
        const char *formatted;
    } cases[] = {
        {"3.8.1.2.5", {3, 8, 1, 2}, "3.8.1.2"},
        {"7", {7, 0, 0, 0}, "7.0"},
        {"1.a", {1, 0, 0, 0}, "1.0"},
        {"1.2.3", {1, 2, 3, 0}, "1.2.3"},
        {"10.0.0.1", {10, 0, 0, 1}, "10.0.0.1"},
        {"256.300", {0, 44, 0, 0}, "0.44"},
        {"4-8", {4, 0, 0, 0}, "4.0"},
        {"", {0, 0, 0, 0}, "0.0"},
    };
    for (const auto &c : cases) {
        UVersionInfo v;
        u_versionFromString(v, c.in);
        EXPECT_EQ(0, memcmp(c.parsed, v, 4)) << c.in;
        EXPECT_EQ(c.formatted, versionText(v)) << c.in;
    }
    // Starting from nonzero fields proves that a null string writes zeros instead of leaving the
    // array alone.
    UVersionInfo v = {9, 9, 9, 9};
    u_versionFromString(v, nullptr);
    EXPECT_EQ("0.0", versionText(v));
    u_versionFromString(nullptr, "1.2");  // does nothing

    const UChar utf16[] = {u'5', u'.', u'6', u'.', u'7', 0};
    u_versionFromUString(v, utf16);
    EXPECT_EQ("5.6.7", versionText(v));
    // U+0663 is a digit in Unicode but not in ASCII, so parsing ends after the 2.
    const UChar nonAscii[] = {u'2', u'.', 0x0663, 0};
    u_versionFromUString(v, nonAscii);
    EXPECT_EQ("2.0", versionText(v));

    // The initial "x" shows that a null version still writes the terminator.
    char text[U_MAX_VERSION_STRING_LENGTH] = "x";
    u_versionToString(nullptr, text);
    EXPECT_STREQ("", text);
    // The longest text has 15 characters, so the buffer size constant must be at least 16.
    const UVersionInfo widest = {255, 255, 255, 255};
    EXPECT_EQ("255.255.255.255", versionText(widest));

    u_getVersion(v);
    EXPECT_EQ("4.8", versionText(v));
}

TEST(FloatingPoint, EdgeValues) {
    const double inf = uprv_getInfinity(), nan = uprv_getNaN();
    EXPECT_TRUE(uprv_isNaN(nan));
    // A NaN is unequal even to itself, so the test compares its bit pattern, the positive quiet
    // NaN with no payload.
    uint64_t bits;
    memcpy(&bits, &nan, 8);
    EXPECT_EQ(0x7FF8000000000000ULL, bits);
    EXPECT_TRUE(uprv_isPositiveInfinity(inf));
    EXPECT_TRUE(uprv_isNegativeInfinity(-inf));
    EXPECT_FALSE(uprv_isInfinite(1e308));

    // Infinities truncate to themselves; negative values round up.
    EXPECT_EQ(inf, uprv_trunc(inf));
    EXPECT_EQ(-inf, uprv_trunc(-inf));
    EXPECT_TRUE(uprv_isNaN(uprv_trunc(nan)));
    EXPECT_EQ(-2.0, uprv_trunc(-2.7));
    EXPECT_EQ(2.0, uprv_trunc(2.7));
    // -0.0 == 0.0 holds, so only signbit can tell whether the sign of zero was kept.
    EXPECT_TRUE(signbit(uprv_trunc(-0.0)));

    // Both argument orders are tried because a plain comparison sees equal zeros and would return
    // whichever operand its code happens to favour.
    EXPECT_FALSE(signbit(uprv_fmax(-0.0, 0.0)));
    EXPECT_FALSE(signbit(uprv_fmax(0.0, -0.0)));
    EXPECT_TRUE(signbit(uprv_fmin(0.0, -0.0)));
    EXPECT_TRUE(signbit(uprv_fmin(-0.0, 0.0)));
    EXPECT_TRUE(uprv_isNaN(uprv_fmax(1.0, nan)));
    EXPECT_TRUE(uprv_isNaN(uprv_fmin(nan, 1.0)));
    EXPECT_EQ(3.0, uprv_fmax(3.0, -4.0));
    EXPECT_EQ(-4.0, uprv_fmin(3.0, -4.0));

    // Ties go towards positive infinity, as floor(x + 0.5) does: 2.5 gives 3 and -2.5 gives -2,
    // where C's round would give -3.
    EXPECT_EQ(3.0, uprv_round(2.5));
    EXPECT_EQ(-2.0, uprv_round(-2.5));
    EXPECT_EQ(1000.0, uprv_pow10(3));
    // The expected number is 2 to the power 54, which a double holds exactly.
    EXPECT_EQ(18014398509481984.0, uprv_maxMantissa());
    // The result is the base plus 0x7FFFFFFF, capped at the top of the address space: five bytes
    // below the top, the sum would wrap round to a small address.
    EXPECT_EQ((void *)UINTPTR_MAX, uprv_maximumPtr((void *)(UINTPTR_MAX - 5)));
    EXPECT_EQ((void *)(uintptr_t)(0x1000 + 0x7FFFFFFFull), uprv_maximumPtr((void *)0x1000));

    // The time is in milliseconds since 1970, without a fraction.
    double t = uprv_getUTCtime();
    EXPECT_GT(t, 1.6e12);  // after 2020
    EXPECT_EQ(floor(t), t);
}

TEST(DataDirectory, FromEnvironmentThenSetter) {
    setenv("VOK_DATA", "/env/a:/env/b", 1);
    EXPECT_STREQ("/env/a:/env/b", u_getDataDirectory());
    setenv("VOK_DATA", "/changed", 1);  // read once
    EXPECT_STREQ("/env/a:/env/b", u_getDataDirectory());
    u_setDataDirectory("/set");
    EXPECT_STREQ("/set", u_getDataDirectory());
    // Null stores an empty path; it does not bring the environment variable back.
    u_setDataDirectory(nullptr);
    EXPECT_STREQ("", u_getDataDirectory());
    u_cleanup();  // forgets the setting: the environment is read again
    EXPECT_STREQ("/changed", u_getDataDirectory());
    unsetenv("VOK_DATA");
    EXPECT_TRUE(uprv_pathIsAbsolute("/x"));
    EXPECT_FALSE(uprv_pathIsAbsolute("x/y"));
    // Drops the cached "/changed", so that a later caller in this process does not see it.
    u_cleanup();
}

TEST(PosixLocale, LocaleIDFromPOSIXID) {
    // The codeset after the dot is dropped wherever it stands. The part after the last @ becomes
    // the variant, joined by one underscore if the ID already has one and by two otherwise, which
    // leaves the country empty: ab@CD gives ab__CD. The variant nynorsk is shortened to NY.
    const struct {
        const char *posix, *expected;
    } cases[] = {
        {"ab.CD", "ab"},         {"ab@CD", "ab__CD"},       {"ab_CD.EF@GH", "ab_CD_GH"},
        {"_CD@GH", "_CD_GH"},    {"no@nynorsk", "no__NY"},  {"ab@CD.EF", "ab__CD"},
        {"de_DE", "de_DE"},      {"de_DE.UTF-8@euro", "de_DE_euro"},
        {"a@b@c", "a@b__c"},
    };
    for (const auto &c : cases) {
        char *id = uprv_localeIDFromPOSIXID(c.posix);
        ASSERT_NE(nullptr, id) << c.posix;
        EXPECT_STREQ(c.expected, id) << c.posix;
        // The caller owns the returned string and must release it with uprv_free.
        uprv_free(id);
    }
    EXPECT_EQ(nullptr, uprv_localeIDFromPOSIXID(nullptr));
}

TEST(PosixLocale, DefaultLocaleFromEnvironment) {
    // setlocale reports "C" (the test never calls setlocale): the environment decides.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "de_DE.UTF-8@euro", 1);
    const char *id = uprv_getDefaultLocaleID();
    EXPECT_STREQ("de_DE_euro", id);
    // Equal pointers, not just equal text, show that the second call built no new string.
    EXPECT_EQ(id, uprv_getDefaultLocaleID());  // cached
    u_cleanup();
    EXPECT_STREQ("de_DE_euro", uprv_getDefaultLocaleID());  // the POSIX ID survives cleanup
}

TEST(PosixLocale, LcAllWinsAndCMeansPosixDefault) {
    setenv("LC_ALL", "C", 1);  // "C" from the environment falls back to the default
    setenv("LANG", "fr_FR", 1);
    EXPECT_STREQ("en_US_POSIX", uprv_getDefaultLocaleID());
}

TEST(PosixLocale, RemapCodesetName) {
    // An ASCII codeset name turns into UTF-8 only with a locale that is neither null, empty nor
    // en_US_POSIX. The bare name euc needs the locale to choose between Korean and Japanese, and
    // an empty codeset name counts as none.
    const struct {
        const char *name, *locale, *expected;
    } cases[] = {
        {"euc", "korean", "EUC-KR"},
        {"euc", "japanese", "eucjis"},
        {"euc", "other", "euc"},
        {"euc", nullptr, "euc"},
        {"eucjp", nullptr, "eucjis"},
        {"eucjp", "ja_JP.eucjp", "eucjis"},
        {"ANSI_X3.4-1968", "en_US_POSIX", "ANSI_X3.4-1968"},
        {"ANSI_X3.4-1968", nullptr, "ANSI_X3.4-1968"},
        {"ANSI_X3.4-1968", "", "ANSI_X3.4-1968"},
        {"ANSI_X3.4-1968", "de_DE", "UTF-8"},
        {"US-ASCII", "de_DE", "UTF-8"},
        {"ISO-8859-1", "de_DE", "ISO-8859-1"},
        {"", "de_DE", nullptr},
        {nullptr, "de_DE", nullptr},
    };
    for (const auto &c : cases) {
        const char *result = uprv_remapCodesetName(c.name, c.locale);
        if (c.expected == nullptr) {
            EXPECT_EQ(nullptr, result);
        } else {
            EXPECT_STREQ(c.expected, result) << c.name << " " << (c.locale ? c.locale : "(none)");
        }
    }
}

TEST(PosixLocale, DefaultCodepageFromEnvironment) {
    // In the C locale nl_langinfo answers ANSI_X3.4-1968; for a real locale that means UTF-8.
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    // The eucjp in LANG has no influence on the result.
    setenv("LANG", "ja_JP.eucjp", 1);
    EXPECT_STREQ("UTF-8", uprv_getDefaultCodepage());
}

TEST(PosixLocale, DefaultCodepageWithoutLocale) {
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    unsetenv("LANG");
    EXPECT_STREQ("ANSI_X3.4-1968", uprv_getDefaultCodepage());
}

TEST(DynamicLoading, OpenLookUpClose) {
    UErrorCode status = U_ZERO_ERROR;
    void *lib = uprv_dl_open("libc.so.6", &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_NE(nullptr, uprv_dlsym_func(lib, "strlen", &status));
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(nullptr, uprv_dlsym_func(lib, "no_such_symbol_anywhere", &status));
    EXPECT_EQ(U_MISSING_RESOURCE_ERROR, status);
    // The failed lookup left an error in status, and the next calls would do nothing with it.
    status = U_ZERO_ERROR;
    uprv_dl_close(lib, &status);
    EXPECT_EQ(nullptr, uprv_dl_open("/nonexistent/libnothing.so", &status));
    EXPECT_EQ(U_MISSING_RESOURCE_ERROR, status);
    EXPECT_EQ(nullptr, uprv_dl_open("libc.so.6", &status));  // failed status: does nothing
}

}  // namespace
