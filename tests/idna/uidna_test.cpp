// IDNA2003 labels and names, uidna_compare, and the UTS #46 processor through
// its C++ and C interfaces.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vok/bytestream.h"
#include "vok/idna.h"
#include "vok/ustring.h"

U_NAMESPACE_USE

namespace {

// A function type, not a pointer, shared by the four IDNA2003 conversions, so that a table row can
// name the function it tests.
typedef int32_t Convert2003(const UChar *, int32_t, UChar *, int32_t, int32_t, UParseError *, UErrorCode *);

// Sets status itself before the call, so callers may pass an uninitialized one and no error
// carries over between rows. The parse error is not requested, and a failure returns an empty
// string, which is what the failing rows expect as output.
std::u16string run2003(Convert2003 *fn, const std::u16string &src, int32_t options, UErrorCode &status) {
    UChar dest[300];
    status = U_ZERO_ERROR;
    int32_t n = fn(src.data(), (int32_t)src.size(), dest, 300, options, nullptr, &status);
    return U_SUCCESS(status) ? std::u16string(dest, (size_t)n) : std::u16string();
}

TEST(IDNA2003, Labels) {
    // uidna_toASCII reports a bad label through status, but uidna_toUnicode does not: a label that
    // decodes to something prohibited, or does not encode back to itself, is returned as given
    // with U_ZERO_ERROR. The rows with 63 and 64 letters pin the label limit, and the STD3 rows
    // fail only because of the option, as -abc without it shows.
    const struct {
        Convert2003 *fn;
        std::u16string in;
        int32_t options;
        UErrorCode status;
        std::u16string out;
    } kCases[] = {
        {uidna_toASCII, u"B\u00FCcher", 0, U_ZERO_ERROR, u"xn--bcher-kva"},
        {uidna_toASCII, u"Example", 0, U_ZERO_ERROR, u"Example"},  // ASCII passes as given
        {uidna_toASCII, u"xn--b\u00FCcher", 0, U_IDNA_ACE_PREFIX_ERROR, u""},
        {uidna_toASCII, std::u16string(64, u'a'), 0, U_IDNA_LABEL_TOO_LONG_ERROR, u""},
        {uidna_toASCII, std::u16string(63, u'a'), 0, U_ZERO_ERROR, std::u16string(63, u'a')},
        {uidna_toASCII, u"-abc", UIDNA_USE_STD3_RULES, U_IDNA_STD3_ASCII_RULES_ERROR, u""},
        {uidna_toASCII, u"a_b", UIDNA_USE_STD3_RULES, U_IDNA_STD3_ASCII_RULES_ERROR, u""},
        {uidna_toASCII, u"-abc", 0, U_ZERO_ERROR, u"-abc"},
        {uidna_toASCII, u"\u00AD", 0, U_IDNA_ZERO_LENGTH_LABEL_ERROR, u""},  // mapped to nothing
        {uidna_toASCII, u"a\u0221", 0, U_STRINGPREP_UNASSIGNED_ERROR, u""},
        {uidna_toASCII, u"a\u0221", UIDNA_ALLOW_UNASSIGNED, U_ZERO_ERROR, u"xn--a-4xa"},
        {uidna_toUnicode, u"xn--bcher-kva", 0, U_ZERO_ERROR, u"b\u00FCcher"},
        {uidna_toUnicode, u"XN--BCHER-KVA", 0, U_ZERO_ERROR, u"B\u00FCCHER"},  // basic letters keep their case
        {uidna_toUnicode, u"xn--a", 0, U_ZERO_ERROR, u"xn--a"},        // decodes to U+0080: prohibited
        {uidna_toUnicode, u"xn--abc-", 0, U_ZERO_ERROR, u"xn--abc-"},  // does not round-trip
        {uidna_toUnicode, u"B\u00FCcher", 0, U_ZERO_ERROR, u"B\u00FCcher"},  // not ACE: as given
    };
    for (const auto &c : kCases) {
        UErrorCode status;
        std::u16string out = run2003(c.fn, c.in, c.options, status);
        EXPECT_EQ(status, c.status) << u_errorName(status);
        EXPECT_EQ(out, c.out);
    }
    // The parse error of an STD3 failure points at the offending character.
    UParseError pe;
    UErrorCode status = U_ZERO_ERROR;
    UChar dest[32];
    // Called directly because run2003() passes no parse error. In ab_c the underscore is the unit
    // at index 2.
    uidna_toASCII(u"ab_c", 4, dest, 32, UIDNA_USE_STD3_RULES, &pe, &status);
    EXPECT_EQ(pe.errorOffset, 2);
}

TEST(IDNA2003, Names) {
    // The name with the four 63-letter labels has 4 * 63 + 3 + 2 = 257 units. No single label is
    // too long, so only the limit on the whole name can fail it. The ideographic full stop turns
    // into a plain dot on the way to ASCII but is kept on the way to Unicode. A label that cannot
    // be decoded stays as it is and does not keep the next one from being converted.
    const struct {
        Convert2003 *fn;
        std::u16string in;
        UErrorCode status;
        std::u16string out;
    } kCases[] = {
        {uidna_IDNToASCII, u"www.B\u00FCcher.de", U_ZERO_ERROR, u"www.xn--bcher-kva.de"},
        {uidna_IDNToASCII, u"a..b", U_IDNA_ZERO_LENGTH_LABEL_ERROR, u""},
        {uidna_IDNToASCII, u"a.b.", U_ZERO_ERROR, u"a.b."},
        {uidna_IDNToASCII, u"a\u3002b\uFF0Ec\uFF61d", U_ZERO_ERROR, u"a.b.c.d"},
        {uidna_IDNToASCII, std::u16string(63, u'a') + u"." + std::u16string(63, u'b') + u"." +
                               std::u16string(63, u'c') + u"." + std::u16string(63, u'd') + u".e",
         U_IDNA_DOMAIN_NAME_TOO_LONG_ERROR, u""},
        {uidna_IDNToUnicode, u"www.xn--bcher-kva\u3002de", U_ZERO_ERROR, u"www.b\u00FCcher\u3002de"},
        {uidna_IDNToUnicode, u"xn--a.xn--bcher-kva", U_ZERO_ERROR, u"xn--a.b\u00FCcher"},
    };
    for (const auto &c : kCases) {
        UErrorCode status;
        std::u16string out = run2003(c.fn, c.in, 0, status);
        EXPECT_EQ(status, c.status) << u_errorName(status);
        EXPECT_EQ(out, c.out);
    }
    // Too small a destination: the full length, and the labels are only counted.
    UChar dest[8];
    UErrorCode status = U_ZERO_ERROR;
    // The full length is 4 for www and its dot, 13 for xn--bcher-kva and 3 for .de, so 20. The
    // first label fits into the 8 units, the second does not.
    EXPECT_EQ(uidna_IDNToASCII(u"www.B\u00FCcher.de", -1, dest, 8, 0, nullptr, &status), 20);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    EXPECT_EQ(std::u16string(dest, 4), u"www.");
    status = U_ZERO_ERROR;
    uidna_IDNToASCII(nullptr, 0, dest, 8, 0, nullptr, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
}

TEST(IDNA2003, Compare) {
    UErrorCode status = U_ZERO_ERROR;
    // Equality holds across the Unicode and ACE forms and across letter case, so the names are
    // compared in their converted form and not unit by unit as given.
    EXPECT_EQ(uidna_compare(u"WWW.B\u00DCCHER.de", -1, u"www.xn--bcher-kva.DE", -1, 0, &status), 0);
    EXPECT_LT(uidna_compare(u"a.b", -1, u"a.c", -1, 0, &status), 0);
    // When one name is the start of the other, the shorter one sorts first with exactly -1 or 1.
    // For differing letters, as above, only the sign is checked.
    EXPECT_EQ(uidna_compare(u"ab", -1, u"abc", -1, 0, &status), -1);
    EXPECT_EQ(uidna_compare(u"abc", -1, u"AB", -1, 0, &status), 1);
    EXPECT_EQ(status, U_ZERO_ERROR);
    // The return value means nothing here: the empty middle label makes the conversion fail, and
    // status is the way to learn of it.
    uidna_compare(u"a..b", -1, u"a", -1, 0, &status);
    EXPECT_EQ(status, U_IDNA_ZERO_LENGTH_LABEL_ERROR);
}

// Holds two processors for each test: trans has the STD3 rules alone and maps transitionally,
// nontrans keeps the deviation characters and adds the BiDi and joiner checks. A test that expects
// a BiDi or CONTEXTJ error therefore has to use nontrans.
class UTS46Test : public ::testing::Test {
protected:
    // Both instances are created with one status, so a failure of either is still there at the
    // end. The ASSERT then keeps the test body from running and dereferencing a null pointer.
    void SetUp() override {
        UErrorCode status = U_ZERO_ERROR;
        trans.reset(IDNA::createUTS46Instance(UIDNA_USE_STD3_RULES, status));
        nontrans.reset(IDNA::createUTS46Instance(UIDNA_USE_STD3_RULES | UIDNA_NONTRANSITIONAL_TO_ASCII |
                                                     UIDNA_NONTRANSITIONAL_TO_UNICODE | UIDNA_CHECK_BIDI |
                                                     UIDNA_CHECK_CONTEXTJ,
                                                 status));
        ASSERT_EQ(status, U_ZERO_ERROR) << u_errorName(status);
    }
    // Problems with the name are collected as bits in info and still give an output, so status has
    // to stay U_ZERO_ERROR for every name. Source and destination are separate strings because the
    // processor refuses the same one for both.
    std::u16string toASCII(const IDNA &idna, const std::u16string &s, IDNAInfo &info) {
        UnicodeString src(FALSE, s.data(), (int32_t)s.size()), dest;
        UErrorCode status = U_ZERO_ERROR;
        idna.nameToASCII(src, dest, info, status);
        EXPECT_EQ(status, U_ZERO_ERROR);
        return std::u16string(dest.getBuffer(), (size_t)dest.length());
    }
    std::unique_ptr<IDNA> trans, nontrans;
};

TEST_F(UTS46Test, NamesToASCII) {
    // Output and errors are checked together, since a bad name is still converted as far as
    // possible. U+FFFD marks a disallowed character or is appended to a label that is not valid
    // Punycode. Errors of different labels are combined into one value, as for -a.b-. An empty
    // last label after a dot is the root and no error, but an empty name is one.
    const struct {
        std::u16string in;
        bool nontransitional;
        std::u16string out;
        uint32_t errors;
    } kCases[] = {
        {u"fa\u00DF.de", false, u"fass.de", 0},
        {u"fa\u00DF.de", true, u"xn--fa-hia.de", 0},
        {u"a..b", false, u"a..b", UIDNA_ERROR_EMPTY_LABEL},
        {u"ab--c", false, u"ab--c", UIDNA_ERROR_HYPHEN_3_4},
        {u"-a.b-", false, u"-a.b-", UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN},
        {u"xn--0", false, u"xn--0\uFFFD", UIDNA_ERROR_PUNYCODE},
        {u"a_b.c", false, u"a\uFFFDb.c", UIDNA_ERROR_DISALLOWED},  // STD3
        {u"a.", false, u"a.", 0},                                  // a trailing root dot
        {u"", false, u"", UIDNA_ERROR_EMPTY_LABEL},
    };
    for (const auto &c : kCases) {
        IDNAInfo info;
        std::u16string out = toASCII(c.nontransitional ? *nontrans : *trans, c.in, info);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(info.getErrors(), c.errors);
    }
    IDNAInfo info;
    toASCII(*trans, u"fa\u00DF.de", info);
    // Sharp s is a character that transitional and nontransitional processing treat differently;
    // the flag reports this although the name has no errors.
    EXPECT_TRUE(info.isTransitionalDifferent());
    toASCII(*trans, u"\u0308a", info);
    EXPECT_EQ(info.getErrors(), (uint32_t)UIDNA_ERROR_LEADING_COMBINING_MARK);
}

TEST_F(UTS46Test, NameLengths) {
    std::u16string name;
    while (name.size() < 254) name += u"abcdefghi.";
    // The loop stops at 26 * 10 = 260 units, so the cut leaves abcd as the last label. The other
    // labels have 9 letters, which keeps the label limit out of this test.
    name.resize(254);  // 254 units, ending in a letter
    if (name.back() == u'.') name.back() = u'x';
    IDNAInfo info;
    toASCII(*trans, name, info);
    EXPECT_EQ(info.getErrors(), (uint32_t)UIDNA_ERROR_DOMAIN_NAME_TOO_LONG);
    name.back() = u'.';  // 254 with a trailing dot is fine
    // Without the root dot 253 units remain, the longest name allowed. The same info is used
    // again, and the 0 expected below shows that a call replaces the errors of the one before.
    toASCII(*trans, name, info);
    EXPECT_EQ(info.getErrors(), 0u);
    toASCII(*trans, std::u16string(64, u'a') + u".b", info);
    EXPECT_EQ(info.getErrors(), (uint32_t)UIDNA_ERROR_LABEL_TOO_LONG);
    // A label too long for Punycode is too long, not a failure of the call.
    toASCII(*trans, std::u16string(201, u'\u00E9'), info);
    // The encoder refuses 201 units with U_INDEX_OUTOFBOUNDS_ERROR, as the Punycode tests show.
    // The processor has to turn that into a label error, because toASCII() also expects a clean
    // status.
    EXPECT_EQ(info.getErrors(), (uint32_t)UIDNA_ERROR_LABEL_TOO_LONG);
}

TEST_F(UTS46Test, LabelsAndUnicode) {
    UErrorCode status = U_ZERO_ERROR;
    UnicodeString dest;
    IDNAInfo info;
    // The label functions take the whole input as one label and do not split it, so a dot inside
    // it is an error.
    trans->labelToASCII(UnicodeString(u"a.b"), dest, info, status);
    EXPECT_EQ(info.getErrors(), (uint32_t)UIDNA_ERROR_LABEL_HAS_DOT);
    nontrans->nameToUnicode(UnicodeString(u"xn--fa-hia.DE"), dest, info, status);
    EXPECT_EQ(dest, UnicodeString(u"fa\u00DF.de"));
    EXPECT_EQ(info.getErrors(), 0u);
    // One right-to-left label puts the whole name under the BiDi rule, ASCII labels included. The
    // label a1 starts with a letter and passes; 1a starts with a digit and fails.
    nontrans->nameToUnicode(UnicodeString(u"\u05D0.a1"), dest, info, status);  // RTL and an LTR label
    EXPECT_EQ(info.getErrors(), 0u);
    nontrans->nameToUnicode(UnicodeString(u"\u05D0.1a"), dest, info, status);  // the ASCII label fails
    EXPECT_EQ(info.getErrors(), (uint32_t)UIDNA_ERROR_BIDI);
    // U+200D is a joiner, which the CONTEXTJ check refuses between two Latin letters.
    nontrans->nameToUnicode(UnicodeString(u"a\u200Db"), dest, info, status);
    EXPECT_EQ(info.getErrors(), (uint32_t)UIDNA_ERROR_CONTEXTJ);
    nontrans->nameToUnicode(UnicodeString(u"\u0915\u094D\u200D\u0937"), dest, info, status);  // after a virama
    EXPECT_EQ(info.getErrors(), 0u);
    EXPECT_EQ(status, U_ZERO_ERROR);
    // This must come last: it leaves an error in status and turns dest into a bogus string.
    trans->nameToASCII(dest, dest, info, status);  // the same string in and out
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_TRUE(dest.isBogus());
}

TEST(UTS46CInterface, FillInAndArguments) {
    UErrorCode status = U_ZERO_ERROR;
    // The caller owns the processor and gives it back with uidna_close() at the end of the test.
    UIDNA *idna = uidna_openUTS46(UIDNA_DEFAULT, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // The initializer fills in the size field, which the library checks before it writes to the
    // struct; a small size is refused further down.
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UChar dest[16];
    // The result has 13 + 3 = 16 units and fills dest completely. There is no terminating NUL, so
    // the text has to be read with an explicit length.
    EXPECT_EQ(uidna_nameToASCII(idna, u"B\u00FCcher.de", -1, dest, 16, &info, &status), 16);
    EXPECT_EQ(status, U_STRING_NOT_TERMINATED_WARNING);
    EXPECT_EQ(std::u16string(dest, 16), u"xn--bcher-kva.de");
    status = U_ZERO_ERROR;
    // Only 4 of the 6 units fit, yet the return value is the full length the caller has to
    // provide.
    EXPECT_EQ(uidna_labelToUnicode(idna, u"xn--bcher-kva", -1, dest, 4, &info, &status), 6);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);

    char out[32];
    status = U_ZERO_ERROR;
    // The default options map sharp s to ss, so they are transitional, and the UTF-8 functions
    // report this in info as well.
    int32_t n = uidna_nameToASCII_UTF8(idna, "fa\xC3\x9F.de", -1, out, 32, &info, &status);
    EXPECT_EQ(std::string(out, (size_t)n), "fass.de");
    EXPECT_TRUE(info.isTransitionalDifferent);
    status = U_ZERO_ERROR;
    // Lengths are in bytes here: U+00FC takes two, so the name has 10 bytes though it has 9
    // characters.
    EXPECT_EQ(uidna_nameToUnicodeUTF8(idna, "xn--bcher-kva.de", -1, out, 3, &info, &status), 10);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    status = U_ZERO_ERROR;
    uidna_labelToASCII_UTF8(idna, "a..b", 4, out, 32, &info, &status);
    EXPECT_EQ(info.errors, (uint32_t)UIDNA_ERROR_LABEL_HAS_DOT);

    const UChar src[] = u"abc";
    UIDNAInfo small = UIDNA_INFO_INITIALIZER;
    small.size = 8;
    // Every row breaks one argument and keeps the others valid: no info, an info with too small a
    // size, no source, a length below -1, no destination despite a capacity, a negative capacity,
    // and the same buffer as source and destination.
    const struct {
        const UChar *src;
        int32_t length;
        UChar *dest;
        int32_t capacity;
        UIDNAInfo *info;
    } kBad[] = {
        {src, 3, dest, 16, nullptr}, {src, 3, dest, 16, &small},  {nullptr, 3, dest, 16, &info},
        {src, -2, dest, 16, &info},  {src, 3, nullptr, 16, &info}, {src, 3, dest, -1, &info},
        {dest, 3, dest, 16, &info},
    };
    for (const auto &c : kBad) {
        // Without the reset, the error of one row would make the next row pass whatever the call
        // does.
        status = U_ZERO_ERROR;
        uidna_nameToASCII(idna, c.src, c.length, c.dest, c.capacity, c.info, &status);
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    }
    uidna_close(idna);
    // Closing a null processor is allowed and does nothing.
    uidna_close(nullptr);
}

}  // namespace
