// The charset alias table: loose name comparison, alias and standard-name
// queries (ambiguous aliases, unlisted standards, bounds), every name of the
// table opening its converter, the swapper through other platform types,
// and damaged tables.
#include <stdlib.h>
#include <string.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_io.h"
#include "conversion/ucnvmbcs.h"
#include "data/udataswp.h"
#include "vok/ucnv.h"
#include "vok/udata.h"
#include "vok/uenum.h"

namespace {

// The std::string is built from the returned pointer before buffer goes out of scope, so a pointer
// into buffer is good enough here. Stripping drops or lowercases characters and never adds any,
// which is why the length of the name plus its NUL is enough room.
std::string stripped(const char *name) {
    std::vector<char> buffer(strlen(name) + 1);
    return ucnv_io_stripASCIIForCompare(buffer.data(), name);
}

TEST(CharsetNames, LooseComparisonForms) {
    struct Case {
        const char *name;
        const char *form;
    };
    // The forms drop separators and non-ASCII bytes and turn letters to lower case. A zero goes
    // when a digit follows it and no digit stands directly before it: "a007b" gives "a7b" and "00"
    // gives "0". The zeros of "x100" follow a digit and stay, and the one in "cp0" stays because
    // nothing follows it. In "1.0" the last zero has no digit after it, so the result is "10".
    const Case cases[] = {
        {"ISO_8859-1", "iso88591"}, {"iso88591", "iso88591"}, {"ISO-8859-01", "iso88591"},
        {"windows-1252", "windows1252"}, {"Windows1252", "windows1252"}, {"cp0", "cp0"},
        {"x100", "x100"}, {"0", "0"}, {"00", "0"}, {"a007b", "a7b"}, {"1.0", "10"},
        {"UTF 16 BE", "utf16be"}, {"caf\xc3\xa9-8", "caf8"}, {"", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.form, stripped(c.name)) << c.name;
        // A name must also compare equal to its own stripped form, which ties the comparison to
        // the same rules as the stripping.
        EXPECT_EQ(0, ucnv_compareNames(c.name, c.form)) << c.name;
    }
    // The order is that of the stripped characters, not of the numbers: "ibm37" is a prefix of
    // "ibm370" and sorts first, but "utf8" sorts after "utf16" because '8' is greater than '1'.
    // The alias list is searched in this order, so the sign of the result matters as well as
    // equality.
    EXPECT_LT(ucnv_compareNames("ibm-37", "ibm-370"), 0);
    EXPECT_GT(ucnv_compareNames("utf8", "utf16"), 0);
    EXPECT_NE(0, ucnv_compareNames("x100", "x1"));

    // The EBCDIC form of "ISO-8859-01" and of "Cp0".
    const char ebcdic[] = "\xc9\xe2\xd6\x60\xf8\xf8\xf5\xf9\x60\xf0\xf1";
    // Byte for byte this is "iso88591" in EBCDIC: the capitals 0xc9 0xe2 0xd6 become 0x89 0xa2
    // 0x96, both hyphens (0x60) go, and the 0xf0 before the final 0xf1 is dropped as a leading
    // zero.
    const char ebcdicForm[] = "\x89\xa2\x96\xf8\xf8\xf5\xf9\xf1";
    // Sized by the longer of the two inputs, including its NUL, so it can be used again for the
    // three-byte name below.
    char out[sizeof(ebcdic)];
    EXPECT_STREQ(ebcdicForm, ucnv_io_stripEBCDICForCompare(out, ebcdic));
    EXPECT_STREQ("\x83\x97\xf0", ucnv_io_stripEBCDICForCompare(out, "\xc3\x97\xf0"));
}

TEST(CharsetNames, SpellingsOpenTheSameConverter) {
    // The first entry of a group is the canonical name that ucnv_getName must report for each
    // spelling in it, so a new spelling is added behind it, never in front.
    const std::vector<std::vector<const char *>> groups = {
        {"windows-1252", "Windows-1252", "WINDOWS_1252", "windows 1252", "cp1252", "CP-1252"},
        {"Windows-31J", "shift_jis", "SHIFT-JIS", "Shift JIS", "ms932", "sjis"},
        {"ISO-8859-2", "iso_8859-2", "ISO8859_2", "latin2", "l2", "iso-ir-101"},
        {"US-ASCII", "ANSI_X3.4-1968", "ascii", "us", "IBM367"},
        {"GBK", "gb2312", "GB_2312-80", "EUC-CN", "cp936"},
        {"EUC-JP", "eucjp", "Extended_UNIX_Code_Packed_Format_for_Japanese"},
        {"UTF-8", "Utf-8", "unicode-1-1-utf-8", "cp65001"},
        // Canonical names with options carry them; options in a name stay.
        {"ISCII,version=8", "x-iscii-ma", "CP57009", "ISCII,version=8"},
        {"ISCII,version=1", "x-iscii-as", "x-iscii-be"},
    };
    for (const auto &group : groups) {
        for (const char *name : group) {
            UErrorCode status = U_ZERO_ERROR;
            UConverter *cnv = ucnv_open(name, &status);
            // U_SUCCESS accepts warnings too, so a spelling that is ambiguous between converters
            // passes here as long as it opens the right one.
            ASSERT_TRUE(U_SUCCESS(status)) << name << ": " << u_errorName(status);
            EXPECT_STREQ(group[0], ucnv_getName(cnv, &status)) << name;
            ucnv_close(cnv);
        }
    }
}

TEST(CharsetNames, AmbiguousAliasesFollowTheStandard) {
    // The web maps ASCII and Latin-1 labels to windows-1252; without a
    // standard they find the first converter that claims them.
    UErrorCode status = U_ZERO_ERROR;
    // Starts as TRUE so that the check below proves that the lookup wrote it.
    UBool containsOption = TRUE;
    EXPECT_STREQ("ISO-8859-1", ucnv_io_getConverterName("latin1", &containsOption, &status));
    // Ambiguity is a warning and not an error: the lookup still returns a name, and a caller that
    // tests only U_FAILURE goes on with the first match.
    EXPECT_EQ(U_AMBIGUOUS_ALIAS_WARNING, status);
    EXPECT_FALSE(containsOption);

    struct Case {
        const char *alias;
        const char *standard;
        const char *canonical;
    };
    // A null canonical name means that the standard does not list the alias, even where the alias
    // exists elsewhere: "cp1252" is found under WINDOWS but not under IANA. Standard names match
    // without regard to case, and an unknown standard and "ALL" both find nothing.
    const Case cases[] = {
        {"latin1", "WHATWG", "windows-1252"}, {"latin1", "IANA", "ISO-8859-1"},
        {"latin1", "whatwg", "windows-1252"}, {"ascii", "WHATWG", "windows-1252"},
        {"ascii", "IANA", "US-ASCII"},         {"cp1252", "WINDOWS", "windows-1252"},
        {"cp1252", "IANA", nullptr},           {"latin1", "JAVA", nullptr},
        {"latin1", "NO-SUCH-STANDARD", nullptr}, {"latin1", "ALL", nullptr},
        {"no-such-charset", "IANA", nullptr},
    };
    for (const Case &c : cases) {
        // Reset for each case, so that a warning left by one lookup is not taken for the result of
        // the next.
        status = U_ZERO_ERROR;
        const char *result = ucnv_getCanonicalName(c.alias, c.standard, &status);
        // Finding nothing is not an error: the null cases must leave a success status as well.
        EXPECT_TRUE(U_SUCCESS(status)) << c.alias;
        if (c.canonical == nullptr) {
            EXPECT_EQ(nullptr, result) << c.alias << " " << c.standard;
        } else {
            EXPECT_STREQ(c.canonical, result) << c.alias << " " << c.standard;
        }
    }
    status = U_ZERO_ERROR;
    // The standard does two jobs here. It first decides which converter "latin1" means, then which
    // of that converter's names is preferred, so one alias gives three different answers under
    // WHATWG, IANA and MIME.
    EXPECT_STREQ("windows-1252", ucnv_getStandardName("latin1", "WHATWG", &status));
    EXPECT_STREQ("ISO_8859-1:1987", ucnv_getStandardName("latin1", "IANA", &status));
    EXPECT_STREQ("ISO-8859-1", ucnv_getStandardName("latin1", "MIME", &status));
    EXPECT_TRUE(U_SUCCESS(status));
}

TEST(CharsetNames, StandardNames) {
    UErrorCode status = U_ZERO_ERROR;
    // One status runs through the whole test. A failure in any of these calls would stay in it and
    // show up at the next U_SUCCESS check.
    EXPECT_STREQ("Shift_JIS", ucnv_getStandardName("Windows-31J", "WHATWG", &status));
    EXPECT_STREQ("Windows-31J", ucnv_getStandardName("sjis", "IANA", &status));
    EXPECT_STREQ("MS932", ucnv_getStandardName("cp932", "JAVA", &status));
    EXPECT_STREQ("qtv-939", ucnv_getStandardName("IBM939", "QTV", &status));
    // A converter that the standard does not list: null, and an empty list.
    EXPECT_EQ(nullptr, ucnv_getStandardName("IBM939", "IANA", &status));
    EXPECT_TRUE(U_SUCCESS(status));
    // The enumeration is a real object even when it has no names, so it has to be closed like a
    // full one. The caller can tell "known converter, no names" from "unknown converter or
    // standard", which gives null.
    UEnumeration *names = ucnv_openStandardNames("IBM939", "IANA", &status);
    ASSERT_NE(nullptr, names);
    EXPECT_EQ(0, uenum_count(names, &status));
    EXPECT_EQ(nullptr, uenum_next(names, nullptr, &status));
    uenum_close(names);
    // Unknown converters or standards have no list at all.
    EXPECT_EQ(nullptr, ucnv_openStandardNames("no-such-charset", "IANA", &status));
    EXPECT_EQ(nullptr, ucnv_openStandardNames("IBM939", "NO-SUCH-STANDARD", &status));
    EXPECT_TRUE(U_SUCCESS(status));

    // A full list: the preferred name first, every entry a name of the
    // converter, reset starts again.
    names = ucnv_openStandardNames("windows-1252", "WHATWG", &status);
    ASSERT_NE(nullptr, names);
    int32_t count = uenum_count(names, &status);
    // A loose lower bound, so that adding or removing a few labels does not break the test. The
    // exact count is checked against the walk below.
    EXPECT_GT(count, 10);
    std::vector<std::string> seen;
    int32_t length;
    const char *name;
    while ((name = uenum_next(names, &length, &status)) != nullptr) {
        // The length out parameter is optional, as the calls with nullptr show; when given, it
        // must count the bytes without the NUL.
        EXPECT_EQ((int32_t)strlen(name), length);
        seen.push_back(name);
    }
    EXPECT_EQ((size_t)count, seen.size());
    EXPECT_EQ("windows-1252", seen[0]);
    uenum_reset(names, &status);
    EXPECT_STREQ("windows-1252", uenum_next(names, nullptr, &status));
    uenum_close(names);
    EXPECT_TRUE(U_SUCCESS(status));
}

TEST(CharsetNames, AllAliasesAndBounds) {
    UErrorCode status = U_ZERO_ERROR;
    uint16_t count = ucnv_countAliases("L2", &status);
    ASSERT_GT(count, 5);
    // ucnv_getAliases takes no capacity, so the array must be sized from ucnv_countAliases for the
    // same converter. The two calls spell the name differently on purpose; both must reach the
    // same list.
    std::vector<const char *> aliases(count);
    ucnv_getAliases("l2", aliases.data(), &status);
    // The canonical name leads the list of aliases.
    EXPECT_STREQ("ISO-8859-2", aliases[0]);
    for (uint16_t i = 0; i < count; ++i) {
        EXPECT_STREQ(aliases[i], ucnv_getAlias("latin2", i, &status));
        // The option flag may be left out by passing null. Each alias must lead back to the
        // converter whose list it came from.
        EXPECT_STREQ("ISO-8859-2", ucnv_io_getConverterName(aliases[i], nullptr, &status));
    }
    EXPECT_TRUE(U_SUCCESS(status));
    // Valid indexes run from 0 to count - 1, so count itself is the first one out of bounds.
    EXPECT_EQ(nullptr, ucnv_getAlias("latin2", count, &status));
    EXPECT_EQ(U_INDEX_OUTOFBOUNDS_ERROR, status);

    // Empty names: nothing, no error; null names: illegal.
    status = U_ZERO_ERROR;
    EXPECT_EQ(0, ucnv_countAliases("", &status));
    EXPECT_EQ(nullptr, ucnv_getAlias("", 0, &status));
    EXPECT_EQ(nullptr, ucnv_getStandardName("", "IANA", &status));
    EXPECT_EQ(nullptr, ucnv_io_getConverterName("", nullptr, &status));
    EXPECT_EQ(0, ucnv_countAliases("no-such-charset", &status));
    EXPECT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(nullptr, ucnv_getCanonicalName(nullptr, "IANA", &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    EXPECT_EQ(0, ucnv_countAliases(nullptr, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);

    // Names of 60 characters or more cannot be aliases.
    status = U_ZERO_ERROR;
    // The letters have nothing to strip, so the name keeps its 60 characters. Such a name is
    // reported as an overflow, unlike a short unknown name, which gives null with no error.
    std::string longName(60, 'a');
    EXPECT_EQ(nullptr, ucnv_io_getConverterName(longName.c_str(), nullptr, &status));
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);

    // The standards, without the hidden one.
    status = U_ZERO_ERROR;
    const char *expected[] = {"UTR22", "QTV", "WINDOWS", "JAVA", "IANA", "MIME", "WHATWG"};
    // The order is part of the check, because callers address standards by index. Index 7 is one
    // past the public count and must be refused.
    ASSERT_EQ(7, ucnv_countStandards());
    for (uint16_t i = 0; i < 7; ++i) {
        EXPECT_STREQ(expected[i], ucnv_getStandard(i, &status));
    }
    EXPECT_EQ(nullptr, ucnv_getStandard(7, &status));
    EXPECT_EQ(U_INDEX_OUTOFBOUNDS_ERROR, status);
}

// Every name of every converter that opens, under each standard, opens that
// converter (directly or, for an ambiguous alias, as the standard says).
TEST(CharsetNames, EveryNameOpensItsConverter) {
    UErrorCode status = U_ZERO_ERROR;
    UEnumeration *all = ucnv_openAllNames(&status);
    ASSERT_TRUE(U_SUCCESS(status));
    // The enumeration and the separate count must describe the same set of converters.
    EXPECT_EQ(ucnv_io_countKnownConverters(&status), uenum_count(all, &status));
    std::set<std::string> converters;
    const char *converter;
    while ((converter = uenum_next(all, nullptr, &status)) != nullptr) {
        converters.insert(converter);
        // A converter that cannot be created leaves its error here and not in status, which has to
        // stay successful for the enumeration to go on.
        UErrorCode openStatus = U_ZERO_ERROR;
        if (!ucnv_canCreateConverter(converter, &openStatus)) {
            continue;
        }
        for (uint16_t s = 0; s < ucnv_countStandards(); ++s) {
            const char *standard = ucnv_getStandard(s, &status);
            UEnumeration *names = ucnv_openStandardNames(converter, standard, &status);
            ASSERT_NE(nullptr, names) << converter;
            // A converter name that is itself ambiguous (UTF-16 is a web
            // label of UTF-16LE) lists the names of the converter that the
            // standard gives it.
            UErrorCode owner = U_ZERO_ERROR;
            // There are three outcomes. A name means the standard assigns this label to a
            // converter, perhaps another one. Null with the ambiguity warning means the label is
            // claimed elsewhere, so this standard's list proves nothing and is skipped. Null
            // without the warning means the standard just does not list the converter's own name,
            // and the names found must belong to the converter itself.
            const char *expected = ucnv_getCanonicalName(converter, standard, &owner);
            if (expected == nullptr) {
                if (owner == U_AMBIGUOUS_ALIAS_WARNING) {
                    uenum_close(names);  // found through another standard's list
                    continue;
                }
                expected = converter;
            }
            const char *name;
            while ((name = uenum_next(names, nullptr, &status)) != nullptr) {
                UErrorCode lookup = U_ZERO_ERROR;
                EXPECT_STREQ(expected, ucnv_getCanonicalName(name, standard, &lookup))
                    << name << " under " << standard;
                UErrorCode opened = U_ZERO_ERROR;
                UConverter *cnv = ucnv_open(name, &opened);
                EXPECT_TRUE(U_SUCCESS(opened)) << name << ": " << u_errorName(opened);
                // ucnv_open knows no standard, so an ambiguous name may open a different converter
                // than the standard says. The opened name is compared only when neither lookup
                // warned; that the name opens at all is checked in both cases.
                if (lookup != U_AMBIGUOUS_ALIAS_WARNING && opened != U_AMBIGUOUS_ALIAS_WARNING) {
                    EXPECT_STREQ(expected, ucnv_getName(cnv, &opened)) << name;
                }
                ucnv_close(cnv);
            }
            uenum_close(names);
        }
    }
    uenum_close(all);
    EXPECT_TRUE(U_SUCCESS(status));
    // A few converters that must be in the enumeration, so that the loop above cannot pass by
    // walking a list that lacks them.
    for (const char *c : {"UTF-8", "windows-1252", "GB18030", "IBM939", "US-ASCII"}) {
        EXPECT_EQ(1u, converters.count(c)) << c;
    }
}

TEST(CharsetNames, CodePagesThroughQTV) {
    struct Case {
        int32_t codepage;
        const char *name;
    };
    // The number goes in through ucnv_openCCSID and must come back from ucnv_getCCSID, while the
    // name shows which converter it chose: 37 opens "IBM037", so the digits need not match the
    // spelling of the name.
    for (const Case &c : {Case{1252, "windows-1252"}, Case{939, "IBM939"}, Case{1208, "UTF-8"},
                          Case{37, "IBM037"}}) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter *cnv = ucnv_openCCSID(c.codepage, UCNV_QTV, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << c.codepage << ": " << u_errorName(status);
        EXPECT_STREQ(c.name, ucnv_getName(cnv, &status));
        EXPECT_EQ(c.codepage, ucnv_getCCSID(cnv, &status));
        ucnv_close(cnv);
    }
}

// A table whose static data has no code page answers with the number of its
// "QTV" name; without such a name, 0.
TEST(CharsetNames, CodePageFromTheQTVName) {
    struct Case {
        const char *table;
        int32_t ccsid;
    };
    for (const Case &c : {Case{"IBM939", 939}, Case{"EUC-JP", 33722}, Case{"TSCII", 0}}) {
        UErrorCode status = U_ZERO_ERROR;
        UDataMemory *item = udata_open(nullptr, "cnv", c.table, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << c.table;
        const uint8_t *p = (const uint8_t *)udata_getMemory(item);
        // A private copy, because the static data is changed below and the opened item is not ours
        // to write to.
        std::vector<uint8_t> payload(p, p + udata_getLength(item));
        udata_close(item);
        UConverterStaticInfo info;
        // The payload begins with the static data. It is copied out and back with memcpy because a
        // byte vector promises no alignment for the struct.
        memcpy(&info, payload.data(), sizeof(info));
        info.codepage = 0;
        memcpy(payload.data(), &info, sizeof(info));
        // A vector of 32-bit words gives the table four-byte alignment. The size is rounded up to
        // whole words, so 10 bytes take 3 words, while the true byte length is what gets passed
        // on. The vector outlives the converter, which is closed before the end of the loop body.
        std::vector<uint32_t> aligned((payload.size() + 3) / 4);
        memcpy(aligned.data(), payload.data(), payload.size());
        UConverter *cnv = ucnv_MBCSOpenMemory((const uint8_t *)aligned.data(),
                                              (int32_t)payload.size(), nullptr, 0, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << c.table << ": " << u_errorName(status);
        EXPECT_EQ(ucnv_getCCSID(cnv, &status), c.ccsid) << c.table;
        EXPECT_TRUE(U_SUCCESS(status));
        ucnv_close(cnv);
    }
    UErrorCode failed = U_ILLEGAL_ARGUMENT_ERROR;
    // With a failure already in the status the answer is -1, which differs from the 0 of a
    // converter that has no code page.
    EXPECT_EQ(ucnv_getCCSID(nullptr, &failed), -1);
    // Every converter with a "QTV" name answers its number.
    for (int32_t i = 0; i < ucnv_countAvailable(); ++i) {
        const char *name = ucnv_getAvailableName(i);
        UErrorCode status = U_ZERO_ERROR;
        const char *qtv = ucnv_getStandardName(name, "QTV", &status);
        // The number is what follows the first hyphen, as in "qtv-939". Converters without a QTV
        // name, or with one that has no hyphen, have no number to compare.
        if (qtv == nullptr || strchr(qtv, '-') == nullptr) continue;
        UConverter *cnv = ucnv_open(name, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << name << ": " << u_errorName(status);
        EXPECT_EQ(ucnv_getCCSID(cnv, &status), atoi(strchr(qtv, '-') + 1)) << name << " " << qtv;
        ucnv_close(cnv);
    }
}

/* The built alias item, and swapping it. */

std::vector<uint8_t> aliasItem() {
    UErrorCode status = U_ZERO_ERROR;
    UDataMemory *data = udata_open(nullptr, "vok", "cnvalias", &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    // A function that returns a value cannot use ASSERT, so failure is reported as an empty vector
    // and the callers assert that it is not empty.
    if (U_FAILURE(status)) {
        return {};
    }
    const uint8_t *raw = (const uint8_t *)udata_getRawMemory(data);
    const uint8_t *payload = (const uint8_t *)udata_getMemory(data);
    int32_t length = udata_getLength(data);
    EXPECT_GT(length, 0);
    // The header and the payload lie next to each other in memory, so the range from the raw start
    // to the end of the payload is the whole item.
    std::vector<uint8_t> item(raw, payload + length);
    udata_close(data);
    // A package pads its items: keep the bytes the table declares.
    UDataSwapper *ds = udata_openSwapper(FALSE, U_ASCII_FAMILY, FALSE, U_ASCII_FAMILY, &status);
    // A length of -1 with no output buffer asks only for the size. Input and output platform are
    // the same, since nothing is to be converted here.
    int32_t declared = ucnv_swapAliases(ds, item.data(), -1, nullptr, &status);
    udata_closeSwapper(ds);
    EXPECT_TRUE(U_SUCCESS(status));
    EXPECT_LE((size_t)declared, item.size());
    item.resize((size_t)declared);
    return item;
}

// Asks for the size first and then swaps, and both calls must return the full input size: swapping
// changes bytes and order but never the length.
std::vector<uint8_t> swapped(const std::vector<uint8_t> &in, UBool inBig, uint8_t inFamily,
                             UBool outBig, uint8_t outFamily) {
    UErrorCode status = U_ZERO_ERROR;
    UDataSwapper *ds = udata_openSwapper(inBig, inFamily, outBig, outFamily, &status);
    int32_t length = ucnv_swapAliases(ds, in.data(), -1, nullptr, &status);
    EXPECT_EQ((int32_t)in.size(), length);
    std::vector<uint8_t> out(in.size());
    EXPECT_EQ(length, ucnv_swapAliases(ds, in.data(), (int32_t)in.size(), out.data(), &status));
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    udata_closeSwapper(ds);
    return out;
}

TEST(AliasSwap, RoundTripsThroughOtherPlatforms) {
    std::vector<uint8_t> item = aliasItem();
    ASSERT_FALSE(item.empty());
    std::vector<uint8_t> big = swapped(item, FALSE, U_ASCII_FAMILY, TRUE, U_ASCII_FAMILY);
    // Without this check a swapper that only copies its input would pass the round trip.
    EXPECT_NE(item, big);
    EXPECT_EQ(item, swapped(big, TRUE, U_ASCII_FAMILY, FALSE, U_ASCII_FAMILY));

    for (UBool bigEndian : {FALSE, TRUE}) {
        std::vector<uint8_t> ebcdic =
            swapped(item, FALSE, U_ASCII_FAMILY, bigEndian, U_EBCDIC_FAMILY);
        // The EBCDIC copy's aliases are sorted by their EBCDIC forms.
        size_t header = item[0] | (item[1] << 8);
        const uint8_t *t = ebcdic.data() + header;
        // Words and units are put together from single bytes in the order of the swapped copy, so
        // the check does not depend on the swapper or on the byte order of the host.
        auto word = [&](size_t i) -> uint32_t {
            const uint8_t *p = t + 4 * i;
            return bigEndian ? (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]
                             : (uint32_t)p[3] << 24 | p[2] << 16 | p[1] << 8 | p[0];
        };
        auto unit = [&](size_t i) -> uint16_t {
            const uint8_t *p = t + 2 * i;
            return bigEndian ? (uint16_t)(p[0] << 8 | p[1]) : (uint16_t)(p[1] << 8 | p[0]);
        };
        uint32_t count = word(0);
        std::vector<size_t> start(count + 1);
        // Positions count 16-bit units. The section count and the count sizes behind it are 32-bit
        // words, so with 9 sections the data starts at unit 2 + 18 = 20, which is byte 40.
        start[0] = 2 + 2 * count;
        for (uint32_t i = 0; i < count; ++i) {
            start[i + 1] = start[i] + word(1 + i);
        }
        const char *strings = (const char *)t + 2 * start[7];
        std::string previous;
        for (size_t i = start[2]; i < start[3]; ++i) {
            // Section 2 holds the alias offsets and section 7 the strings. Offsets count 16-bit
            // units, hence the factor of two.
            const char *name = strings + 2 * unit(i);
            std::vector<char> form(strlen(name) + 1);
            std::string current = ucnv_io_stripEBCDICForCompare(form.data(), name);
            // Strictly less, so two aliases with the same form fail as well as a wrong order.
            // std::string compares bytes as unsigned, which EBCDIC letters above 0x7f need.
            EXPECT_LT(previous, current);
            previous = current;
        }
        // Swapping back must also restore the ASCII sort order, not just the characters.
        EXPECT_EQ(item, swapped(ebcdic, bigEndian, U_EBCDIC_FAMILY, FALSE, U_ASCII_FAMILY));
    }
}

TEST(AliasSwap, RejectsWhatIsNoAliasTable) {
    std::vector<uint8_t> item = aliasItem();
    ASSERT_FALSE(item.empty());
    size_t header = item[0] | (item[1] << 8);
    UErrorCode status = U_ZERO_ERROR;
    UDataSwapper *ds = udata_openSwapper(FALSE, U_ASCII_FAMILY, TRUE, U_ASCII_FAMILY, &status);
    std::vector<uint8_t> out(item.size());

    std::vector<uint8_t> wrongFormat = item;
    wrongFormat[12] = 'X';  // the data format
    ucnv_swapAliases(ds, wrongFormat.data(), (int32_t)item.size(), out.data(), &status);
    EXPECT_EQ(U_UNSUPPORTED_ERROR, status);

    // The cuts fall inside the section sizes, right behind the nine sizes (4 + 36 bytes), and one
    // byte before the end. The buffer itself stays whole; only the length passed in is short.
    for (size_t cut : {header + 8, header + 40, item.size() - 1}) {
        status = U_ZERO_ERROR;
        ucnv_swapAliases(ds, item.data(), (int32_t)cut, out.data(), &status);
        EXPECT_EQ(U_INDEX_OUTOFBOUNDS_ERROR, status) << cut;
    }
    // One count is too small and one too large for the table. Writing the lowest byte is enough
    // because the item is little-endian and the other bytes of the count are zero.
    for (uint8_t sections : {7, 10}) {
        std::vector<uint8_t> bad = item;
        bad[header] = sections;
        status = U_ZERO_ERROR;
        ucnv_swapAliases(ds, bad.data(), (int32_t)bad.size(), out.data(), &status);
        EXPECT_EQ(U_INVALID_FORMAT_ERROR, status);
    }
    udata_closeSwapper(ds);
}

/* Damaged tables. */

// Parses a payload; when accepted, runs lookups and walks over it.
UErrorCode parseAndUse(const std::vector<uint8_t> &payload) {
    UAliasTable table;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_io_parseAliasTable(payload.data(), (int32_t)payload.size(), &table, &status);
    if (U_SUCCESS(status)) {
        for (const char *name : {"utf-8", "latin1", "cp1252", "x", "zzzz"}) {
            UErrorCode lookup = U_ZERO_ERROR;
            ucnv_io_findConverterIn(&table, name, nullptr, &lookup);
        }
    }
    return status;
}

TEST(AliasTable, DamagedTablesAreRejected) {
    std::vector<uint8_t> item = aliasItem();
    ASSERT_FALSE(item.empty());
    size_t header = item[0] | (item[1] << 8);
    std::vector<uint8_t> payload(item.begin() + (long)header, item.end());
    // The undamaged table has to pass first, or the rejections below would prove nothing.
    EXPECT_EQ(U_ZERO_ERROR, parseAndUse(payload));

    auto setWord = [](std::vector<uint8_t> &p, size_t i, uint32_t v) {
        memcpy(p.data() + 4 * i, &v, 4);
    };
    uint32_t sizes[9];
    // The nine section sizes follow the section count, so the size of section i is word i + 1. The
    // cases below rely on this: word 8 is the size of section 7, the strings.
    memcpy(sizes, payload.data() + 4, sizeof(sizes));
    size_t start[10];
    start[0] = 2 + 2 * 9;
    for (int i = 0; i < 9; ++i) {
        start[i + 1] = start[i] + sizes[i];
    }
    auto setUnit = [&](std::vector<uint8_t> &p, size_t i, uint16_t v) {
        memcpy(p.data() + 2 * i, &v, 2);
    };
    std::vector<std::vector<uint8_t>> damaged;
    {
        auto p = payload;
        setWord(p, 0, 7);  // too few sections
        damaged.push_back(p);
    }
    {
        auto p = payload;
        // Four times this count is 2^32, which wraps to 0 in 32 bits, so a size check done in
        // 32-bit arithmetic would let it through.
        setWord(p, 0, 0x40000000);  // more sections than bytes
        damaged.push_back(p);
    }
    {
        auto p = payload;
        setWord(p, 8, sizes[7] + 1000);  // the string table runs past the end
        damaged.push_back(p);
    }
    {
        auto p = payload;
        setUnit(p, start[0], 0xffff);  // a converter name outside the strings
        damaged.push_back(p);
    }
    {
        auto p = payload;
        // The size of the strings is the first offset that is out of range, which tests the exact
        // border where the case above uses a value far beyond it.
        setUnit(p, start[2] + 1, (uint16_t)sizes[7]);  // an alias just past the strings
        damaged.push_back(p);
    }
    {
        auto p = payload;
        setWord(p, 4, sizes[2] + 1);  // more converter entries than aliases
        damaged.push_back(p);
    }
    {
        auto p = payload;
        setUnit(p, start[4] + 3, (uint16_t)sizes[5]);  // a list offset past the lists
        damaged.push_back(p);
    }
    {
        auto p = payload;
        uint16_t offset;
        memcpy(&offset, p.data() + 2 * start[4], 2);
        // An entry of 0 is replaced by 1, so that the entry refers to the list whose length is
        // damaged next.
        if (offset == 0) {
            offset = 1;
            setUnit(p, start[4], offset);
        }
        setUnit(p, start[5] + offset, 0xfff0);  // a list longer than the lists
        damaged.push_back(p);
    }
    {
        auto p = payload;
        // The last byte of section 7, directly before section 8 begins.
        p[2 * start[8] - 1] = 'x';  // the string table does not end with a NUL
        damaged.push_back(p);
    }
    {
        auto p = payload;
        // Word 5 is the size of section 4, which needs an entry for each pair of tag and
        // converter. The sections behind it shift as well.
        setWord(p, 5, 1);  // too small a tagged alias array for tags x converters
        damaged.push_back(p);
    }
    for (size_t i = 0; i < damaged.size(); ++i) {
        EXPECT_EQ(U_INVALID_FORMAT_ERROR, parseAndUse(damaged[i])) << "case " << i;
    }
    // Every cut of the table is rejected.
    for (size_t cut = 0; cut < payload.size(); cut += 7) {
        // Copied into a vector of exactly cut bytes, so that a read past the end leaves the
        // allocation and a memory checker can see it. The step of 7 gives both odd and even
        // lengths, starting with an empty table.
        std::vector<uint8_t> p(payload.begin(), payload.begin() + (long)cut);
        EXPECT_EQ(U_INVALID_FORMAT_ERROR, parseAndUse(p)) << cut;
    }
    // Random damage is rejected or stays inside the table (ASan checks).
    std::mt19937 random(16);
    for (int round = 0; round < 300; ++round) {
        auto p = payload;
        for (int k = 0; k < 4; ++k) {
            p[random() % p.size()] = (uint8_t)random();
        }
        // The status is ignored, because four random bytes may well leave a table that is still
        // valid.
        parseAndUse(p);
    }
}

}  // namespace
