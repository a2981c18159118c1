// String case mapping and caseless comparison: a table of the language and
// context rules, the fill-in convention at every capacity, argument errors,
// overlapping buffers, UTF-8 against UTF-16 on random text with ill-formed
// bytes, and the lazy caseless comparison against comparing full foldings.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "strings/ustrcase.h"
#include "vok/uchar.h"
#include "vok/ucasemap.h"
#include "vok/uloc.h"
#include "vok/ustring.h"
#include "vok/ustrtrns.h"
#include "vok/utf16.h"

namespace {

using U16 = std::u16string;

// Reduces a comparison result to -1, 0 or 1, because only the sign of such a result can be
// compared between functions.
int sign(int32_t x) { return (x > 0) - (x < 0); }

// The two foldings differ only in the option passed to u_strFoldCase(); they take no locale, so a
// locale given with them is ignored.
enum Op { LOWER, UPPER, FOLD, FOLD_TURKIC };

// Runs one mapping with exactly the given capacity. The array has one more unit than the function
// is told about, and the whole of it is filled with the noncharacter 0xfffe: the extra unit shows
// a write past the end, and the rest shows which units stayed untouched. status is passed through,
// so the caller must set it to success first.
U16 mapString(Op op, const U16 &src, const char *locale, int32_t capacity, UErrorCode &status) {
    std::vector<UChar> dest(size_t(capacity) + 1, 0xfffe);
    int32_t length = 0;
    switch (op) {
        case LOWER: length = u_strToLower(dest.data(), capacity, src.data(), int32_t(src.size()), locale, &status); break;
        case UPPER: length = u_strToUpper(dest.data(), capacity, src.data(), int32_t(src.size()), locale, &status); break;
        case FOLD: length = u_strFoldCase(dest.data(), capacity, src.data(), int32_t(src.size()), U_FOLD_CASE_DEFAULT, &status); break;
        case FOLD_TURKIC: length = u_strFoldCase(dest.data(), capacity, src.data(), int32_t(src.size()), U_FOLD_CASE_EXCLUDE_SPECIAL_I, &status); break;
    }
    EXPECT_EQ(0xfffe, dest[size_t(capacity)]) << "written beyond the capacity";
    // On overflow length is the full length needed, larger than what the array may hold, so the
    // copy stops at the capacity.
    return U16(dest.data(), size_t(length < capacity ? length : capacity));
}

// Maps with a capacity of 200 units, far more than the short inputs here can grow to, so a failure
// status is a test failure and the returned text is complete.
U16 map(Op op, const U16 &src, const char *locale = "") {
    UErrorCode status = U_ZERO_ERROR;
    U16 result = mapString(op, src, locale, 200, status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return result;
}

struct Case {
    Op op;
    const char *locale;
    U16 src, expected;
};

TEST(StringCaseMapping, LanguageAndContextRules) {
    // Surrogates are written with \x because universal character names may not name them. A \x
    // escape takes every hex digit that follows, so u"\xd800" u"a\xdc00" is split into two
    // literals to keep the letter a out of the escape.
    const Case cases[] = {
        {UPPER, "", u"Stra\u00dfe", u"STRASSE"},
        {UPPER, "", u"\u0149\ufb03", u"\u02bcNFFI"},
        {LOWER, "", u"\u03a3", u"\u03c3"},                         // no cased letter before it
        {LOWER, "", u"\u0391\u03a3", u"\u03b1\u03c2"},             // final sigma
        {LOWER, "", u"\u0391\u03a3.", u"\u03b1\u03c2."},
        {LOWER, "", u"\u0391\u00ad\u03a3", u"\u03b1\u00ad\u03c2"}, // case-ignorable between
        {LOWER, "", u"\u0391\u03a3\u0391", u"\u03b1\u03c3\u03b1"}, // followed by a letter
        {LOWER, "", u"\u0391\u03a3'\u0391", u"\u03b1\u03c3'\u03b1"},
        {LOWER, "", u"\u03a3\u03a3", u"\u03c3\u03c2"},
        {LOWER, "", u"\u0130", u"i\u0307"},
        {LOWER, "", u"\U00010400\U00010401", u"\U00010428\U00010429"},
        {UPPER, "", u"\U00010428", u"\U00010400"},
        {UPPER, "", u"\xd800" u"a\xdc00", u"\xd800" u"A\xdc00"},  // unpaired surrogates stay
        {LOWER, "tr", u"I\u0130", u"\u0131i"},
        {LOWER, "tr", u"I\u0307", u"i"},                           // after I, the dot goes
        {LOWER, "tr", u"I\u0316\u0307", u"i\u0316"},
        {LOWER, "tr", u"IA\u0307", u"\u0131a\u0307"},
        {UPPER, "tr", u"i\u0131", u"\u0130I"},
        {UPPER, "tr_TR", u"i", u"\u0130"},
        {UPPER, "TR-tr", u"i", u"\u0130"},
        {UPPER, "tur", u"i", u"\u0130"},
        {LOWER, "az", u"I", u"\u0131"},
        {UPPER, "trab", u"i", u"I"},                               // a four-letter subtag is no language
        {UPPER, "en", u"i", u"I"},
        {LOWER, "lt", u"I\u0300", u"i\u0307\u0300"},               // more above
        {LOWER, "lt", u"I\u0316", u"i\u0316"},
        {LOWER, "lt", u"\u00cc\u00cd\u0128", u"i\u0307\u0300i\u0307\u0301i\u0307\u0303"},
        {LOWER, "lt", u"J\u0301\u012e\u0301", u"j\u0307\u0301\u012f\u0307\u0301"},
        {UPPER, "lt", u"i\u0307", u"I"},                           // after soft dotted, the dot goes
        {UPPER, "lt", u"i\u0316\u0307", u"I\u0316"},
        {UPPER, "lt", u"a\u0307", u"A\u0307"},
        {UPPER, "", u"i\u0307", u"I\u0307"},
        {LOWER, "nl", u"IJSSEL", u"ijssel"},                       // Dutch only changes titlecasing
        {UPPER, "nl", u"ijssel", u"IJSSEL"},
        {FOLD, "", u"Stra\u00dfe \u1e9e \ufb00", u"strasse ss ff"},
        {FOLD, "", u"I\u0130\u0131", u"ii\u0307\u0131"},
        {FOLD_TURKIC, "", u"I\u0130\u0131", u"\u0131i\u0131"},
        {FOLD, "", u"\u03a3\u03c2\u0345", u"\u03c3\u03c3\u03b9"},
        {FOLD, "", u"\U00010400", u"\U00010428"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.expected, map(c.op, c.src, c.locale)) << "op " << c.op << " locale " << c.locale;
    }
}

TEST(StringCaseMapping, NullLocaleIsTheDefault) {
    // The default locale of the test process is not Turkish, Azeri or Lithuanian.
    ASSERT_EQ(UCASE_LOC_ROOT, ucase_getCaseLocale(uloc_getDefault(), nullptr)) << uloc_getDefault();
    EXPECT_EQ(u"I", map(UPPER, u"i", nullptr));
}

TEST(StringCaseMapping, FillInAtEveryCapacity) {
    const struct {
        Op op;
        U16 src;
    } inputs[] = {{UPPER, u"\u00df"}, {UPPER, u"a\u00dfb\U00010428\ufb03c"}, {LOWER, u"\u0130\U00010400\u03a3"}};
    for (const auto &in : inputs) {
        U16 full = map(in.op, in.src);
        int32_t length = int32_t(full.size());
        // Runs from no room at all to room for the NUL. The second input gives 1 + 2 + 1 + 2 + 3 +
        // 1 = 10 units, so capacities 0 to 9 overflow, 10 fits without a NUL and 11 fits with one.
        for (int32_t capacity = 0; capacity <= length + 1; ++capacity) {
            UErrorCode status = U_ZERO_ERROR;
            U16 got = mapString(in.op, in.src, "", capacity, status);
            if (capacity < length) {
                EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status) << capacity;
                // Only whole results are written: what is there is a prefix,
                // possibly followed by untouched units.
                size_t written = got.find(u'\xfffe');
                // No marker means every unit up to the capacity was written; otherwise the first
                // marker ends the part to compare. With capacity 2 the second input gives A and a
                // marker, since SS needs units 1 and 2.
                if (written == U16::npos) written = got.size();
                EXPECT_EQ(full.substr(0, written), got.substr(0, written)) << capacity;
            } else {
                EXPECT_EQ(capacity == length ? U_STRING_NOT_TERMINATED_WARNING : U_ZERO_ERROR, status);
                EXPECT_EQ(full, got.substr(0, size_t(length)));
            }
        }
    }
    // With capacity 1, the two units of SS are not written at all.
    UChar dest[2] = {0x78, 0x78};
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(2, u_strToUpper(dest, 1, u"\u00df", 1, "", &status));
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);
    EXPECT_EQ(0x78, dest[0]);
    // Preflighting with no buffer, and NUL termination of the source.
    status = U_ZERO_ERROR;
    // Seven is four letters, SS and E. The needed length is returned although the status is an
    // overflow, so a caller can allocate and call again.
    EXPECT_EQ(7, u_strToUpper(nullptr, 0, u"stra\u00dfe", -1, "", &status));
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);
}

TEST(StringCaseMapping, ArgumentErrors) {
    UChar dest[8];
    const UChar *src = u"abc";
    // Each row has one bad argument: a negative capacity, a missing destination with a non-zero
    // capacity, a missing source, and a source length below -1.
    const struct {
        UChar *dest;
        int32_t capacity;
        const UChar *src;
        int32_t srcLength;
    } bad[] = {{dest, -1, src, 3}, {nullptr, 4, src, 3}, {dest, 8, nullptr, 3}, {dest, 8, src, -2}};
    for (const auto &b : bad) {
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_EQ(0, u_strToLower(b.dest, b.capacity, b.src, b.srcLength, "", &status));
        EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
        status = U_ZERO_ERROR;
        EXPECT_EQ(0, u_strFoldCase(b.dest, b.capacity, b.src, b.srcLength, 0, &status));
        EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    }
    UErrorCode failed = U_INVALID_FORMAT_ERROR;
    // A failure already in the status stops the call: 0 comes back and the old code is kept, not
    // replaced. A null status pointer also gives 0.
    EXPECT_EQ(0, u_strToUpper(dest, 8, src, 3, "", &failed));
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, failed);
    EXPECT_EQ(0, u_strToUpper(dest, 8, src, 3, "", nullptr));
}

TEST(StringCaseMapping, OverlappingBuffers) {
    // In place, on the stack and with a heap buffer (capacity above 300).
    for (int32_t capacity : {16, 1000}) {
        std::vector<UChar> buffer(size_t(capacity), 0);
        U16 text = u"Stra\u00dfe \u0130";
        std::copy(text.begin(), text.end(), buffer.begin());
        UErrorCode status = U_ZERO_ERROR;
        // The 8 source units become 9, so output overtakes input at the sharp s; written straight
        // into the buffer it would destroy source text not yet read.
        int32_t length = u_strToUpper(buffer.data(), capacity, buffer.data(), int32_t(text.size()), "", &status);
        EXPECT_EQ(U_ZERO_ERROR, status);
        EXPECT_EQ(U16(u"STRASSE \u0130"), U16(buffer.data(), size_t(length)));
        // The source shifted by one unit inside the destination.
        std::copy(text.begin(), text.end(), buffer.begin() + 1);
        status = U_ZERO_ERROR;
        length = u_strToLower(buffer.data(), capacity, buffer.data() + 1, int32_t(text.size()), "", &status);
        EXPECT_EQ(U_ZERO_ERROR, status);
        EXPECT_EQ(U16(u"stra\u00dfe i\u0307"), U16(buffer.data(), size_t(length)));
    }
}

// --- UTF-8 through a case mapper

struct Mapper {
    // Owned: closed by the destructor. Tests hand on the raw pointer and do not copy a Mapper,
    // because a copy would close the same object a second time.
    UCaseMapper *csm;
    explicit Mapper(const char *locale, uint32_t options = 0) {
        UErrorCode status = U_ZERO_ERROR;
        csm = ucasemap_open(locale, options, &status);
        EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    }
    ~Mapper() { ucasemap_close(csm); }
};

typedef int32_t UTF8Fn(const UCaseMapper *, char *, int32_t, const char *, int32_t, UErrorCode *);

// Calls fn twice: without a buffer to learn the length, then with one byte more for the NUL, so
// that the second call must end in U_ZERO_ERROR and agree on the length. The first call normally
// leaves an overflow error in status, and the second would do nothing if that were not cleared.
std::string mapUTF8(UTF8Fn *fn, const UCaseMapper *csm, const std::string &src) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = fn(csm, nullptr, 0, src.data(), int32_t(src.size()), &status);
    std::string out(size_t(length) + 1, '\0');
    status = U_ZERO_ERROR;
    EXPECT_EQ(length, fn(csm, &out[0], length + 1, src.data(), int32_t(src.size()), &status));
    EXPECT_EQ(U_ZERO_ERROR, status);
    out.resize(size_t(length));
    return out;
}

// Measures and then converts. The buffer has no room for a NUL, so the second call ends in a
// warning that is not checked; the text must be free of unpaired surrogates, which callers ensure
// with wellFormed().
std::string toUTF8(const U16 &s) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8(nullptr, 0, &length, s.data(), int32_t(s.size()), &status);
    std::string out(size_t(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(&out[0], length, nullptr, s.data(), int32_t(s.size()), &status);
    return out;
}

TEST(CaseMapper, LocaleAndOptions) {
    Mapper tr("tr_TR", U_FOLD_CASE_EXCLUDE_SPECIAL_I);
    EXPECT_STREQ("tr_TR", ucasemap_getLocale(tr.csm));
    EXPECT_EQ(uint32_t(U_FOLD_CASE_EXCLUDE_SPECIAL_I), ucasemap_getOptions(tr.csm));
    EXPECT_EQ("\xc4\xb0", mapUTF8(ucasemap_utf8ToUpper, tr.csm, "i"));
    EXPECT_EQ("\xc4\xb1", mapUTF8(ucasemap_utf8FoldCase, tr.csm, "I"));
    UErrorCode status = U_ZERO_ERROR;
    ucasemap_setOptions(tr.csm, U_FOLD_CASE_DEFAULT, &status);
    EXPECT_EQ("i", mapUTF8(ucasemap_utf8FoldCase, tr.csm, "I"));
    ucasemap_setLocale(tr.csm, "lt", &status);
    EXPECT_STREQ("lt", ucasemap_getLocale(tr.csm));
    EXPECT_EQ("I", mapUTF8(ucasemap_utf8ToUpper, tr.csm, "i\xcc\x87"));
    // A name too long for the buffer falls back to its language.
    ucasemap_setLocale(tr.csm, "tr_TR_VARIANTVARIANTVARIANTVARIANT", &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    EXPECT_STREQ("tr", ucasemap_getLocale(tr.csm));
    EXPECT_EQ("\xc4\xb0", mapUTF8(ucasemap_utf8ToUpper, tr.csm, "i"));
    ucasemap_close(nullptr);
}

TEST(CaseMapper, UTF8FillInAndErrors) {
    Mapper root("");
    // The literals are split because B and b are hex digits and would join the escape. Ill-formed
    // bytes are copied unchanged and the letters around them are still mapped.
    EXPECT_EQ(std::string("A\xff" "B"), mapUTF8(ucasemap_utf8ToUpper, root.csm, "a\xff" "b"));
    EXPECT_EQ(std::string("\xe2\x82" "A\x80\xc0"), mapUTF8(ucasemap_utf8ToUpper, root.csm, "\xe2\x82" "a\x80\xc0"));
    const std::string src = "a\xc3\x9f\xf0\x90\x90\xa8";  // a, sharp s, U+10428
    const std::string full = "ASS\xf0\x90\x90\x80";
    for (int32_t capacity = 0; capacity <= int32_t(full.size()) + 1; ++capacity) {
        std::string dest(size_t(capacity) + 1, '#');
        UErrorCode status = U_ZERO_ERROR;
        // The source has 1 + 2 + 4 bytes and so does the result, and the full 7 is returned at
        // each capacity. A source length of -1 reads up to the NUL.
        EXPECT_EQ(int32_t(full.size()), ucasemap_utf8ToUpper(root.csm, &dest[0], capacity, src.data(), -1, &status));
        EXPECT_EQ('#', dest[size_t(capacity)]);
        if (capacity < int32_t(full.size())) {
            EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);
            size_t written = dest.find('#');
            EXPECT_EQ(full.substr(0, written), dest.substr(0, written));
            // Results end after A, SS and the four-byte letter, so a cut-off output can stop at 0,
            // 1 or 3 bytes. Capacity 2 keeps 1, and 4 to 6 keep 3.
            EXPECT_TRUE(written == 0 || written == 1 || written == 3) << written;  // whole results only
        } else {
            EXPECT_EQ(capacity == int32_t(full.size()) ? U_STRING_NOT_TERMINATED_WARNING : U_ZERO_ERROR, status);
            EXPECT_EQ(full, dest.substr(0, full.size()));
        }
    }
    char buffer[16] = "abc";
    UErrorCode status = U_ZERO_ERROR;
    // Source and destination are the same array. This UTF-8 function refuses that, while
    // u_strToUpper() and u_strToLower() accept it.
    EXPECT_EQ(0, ucasemap_utf8ToLower(root.csm, buffer, 16, buffer, 3, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);  // overlap
    status = U_ZERO_ERROR;
    EXPECT_EQ(0, ucasemap_utf8ToLower(root.csm, buffer, -1, "abc", 3, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    EXPECT_EQ(0, ucasemap_utf8ToLower(root.csm, buffer, 16, nullptr, 3, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    EXPECT_EQ(0, ucasemap_utf8ToLower(root.csm, buffer, 16, "abc", -2, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
}

// Code points that exercise the contexts, the language rules, expansions
// and surrogates.
const UChar32 kAlphabet[] = {0x41,   0x61,   0x49,   0x69,    0x4a,    0x131,   0x130,  0x307, 0x300,
                             0x316,  0x301,  0xcc,   0xdf,    0x3a3,   0x3c3,   0x3c2,  0x391, 0x345,
                             0xad,   0x27,   0x20,   0x2e,    0x1e9e,  0xfb00,  0xfb03, 0x149, 0x1f80,
                             0x12e,  0x10400, 0x10428, 0xd801, 0xdc00,  0x66,    0x73,   0x53,  0x0};

U16 randomText(std::mt19937 &rng, int maxLength) {
    std::uniform_int_distribution<int> length(0, maxLength), pick(0, int(sizeof kAlphabet / sizeof kAlphabet[0]) - 1);
    U16 s;
    for (int n = length(rng); n > 0; --n) {
        UChar32 c = kAlphabet[pick(rng)];
        // The alphabet's surrogates are added as single units here, so D801 picked right before
        // DC00 forms U+10400 by chance and otherwise stays unpaired.
        if (c <= 0xffff) {
            s += UChar(c);
        } else {
            s += UChar(U16_LEAD(c));
            s += UChar(U16_TRAIL(c));
        }
    }
    return s;
}

// The UTF-16 text without unpaired surrogates and NULs (UTF-8 cannot hold them).
U16 wellFormed(const U16 &s) {
    U16 out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Skipping a unit cannot create a new pair: in D801, 0, DC00 the lead looks only at the
        // next unit, finds no trail and is dropped, and so is the trail.
        if (s[i] == 0) continue;
        if (U16_IS_LEAD(s[i]) && i + 1 < s.size() && U16_IS_TRAIL(s[i + 1])) {
            out += s.substr(i++, 2);
        } else if (!U16_IS_SURROGATE(s[i])) {
            out += s[i];
        }
    }
    return out;
}

TEST(CaseMapper, UTF8EqualsUTF16WithIllFormedBytes) {
    std::mt19937 rng(20261221);
    const char *const ill[] = {"\xff", "\x80", "\xc0", "\xe2\x82", "\xed\xa0\x80", "\xf4\x90\x80\x80"};
    std::uniform_int_distribution<int> pickIll(0, 5), segments(1, 4);
    for (const char *locale : {"", "tr", "lt", "nl"}) {
        Mapper m(locale);
        for (int round = 0; round < 300; ++round) {
            // Ill-formed bytes end the context walks, so the mapping of the
            // whole is the mapping of each well-formed piece.
            std::string src, expectedLower, expectedUpper, expectedFold;
            // Pieces are joined by ill-formed bytes as soon as src has text; while it is empty
            // there is nothing before the piece that could act as context.
            for (int n = segments(rng); n > 0; --n) {
                if (!src.empty()) {
                    const char *bytes = ill[pickIll(rng)];
                    src += bytes;
                    expectedLower += bytes;
                    expectedUpper += bytes;
                    expectedFold += bytes;
                }
                U16 piece = wellFormed(randomText(rng, 8));
                src += toUTF8(piece);
                // The UTF-16 mapping of the piece, converted to UTF-8, is the reference.
                expectedLower += toUTF8(map(LOWER, piece, locale));
                expectedUpper += toUTF8(map(UPPER, piece, locale));
                expectedFold += toUTF8(map(FOLD, piece, locale));
            }
            EXPECT_EQ(expectedLower, mapUTF8(ucasemap_utf8ToLower, m.csm, src)) << locale;
            EXPECT_EQ(expectedUpper, mapUTF8(ucasemap_utf8ToUpper, m.csm, src)) << locale;
            EXPECT_EQ(expectedFold, mapUTF8(ucasemap_utf8FoldCase, m.csm, src)) << locale;
        }
    }
}

// --- Caseless comparison

TEST(CaselessComparison, Cases) {
    EXPECT_EQ(0, u_strcasecmp(u"Strasse", u"STRA\u00dfE", 0));
    EXPECT_EQ(0, u_strncasecmp(u"abcX", u"ABCY", 3, 0));
    // EXPECT_GT(0, x) demands a negative x. The fourth units, folded to x and y, decide, so the
    // first string is the smaller.
    EXPECT_GT(0, u_strncasecmp(u"abcX", u"ABCY", 4, 0));
    EXPECT_EQ(0, u_strncasecmp(u"ab\0X", u"AB\0Y", 4, 0));  // a NUL ends both
    EXPECT_GT(0, u_memcasecmp(u"ab\0X", u"AB\0Y", 4, 0));   // NULs are compared
    EXPECT_EQ(0, u_memcasecmp(u"ab\0X", u"AB\0x", 4, 0));
    EXPECT_EQ(0, u_strcasecmp(u"\u0130", u"i\u0307", U_FOLD_CASE_DEFAULT));
    EXPECT_NE(0, u_strcasecmp(u"I", u"\u0131", U_FOLD_CASE_DEFAULT));
    EXPECT_EQ(0, u_strcasecmp(u"I", u"\u0131", U_FOLD_CASE_EXCLUDE_SPECIAL_I));
    EXPECT_EQ(0, u_strcasecmp(u"\U00010400x", u"\U00010428X", 0));
    EXPECT_GT(0, u_strcasecmp(u"a", u"ab", 0));
    EXPECT_EQ(0, u_strcasecmp(u"ss", u"\u00df", 0));
    // U+FF21 folds to U+FF41, below a supplementary letter in code point order only.
    EXPECT_LT(0, u_strcasecmp(u"\uff21", u"\U00010428", 0));
    EXPECT_GT(0, u_strcasecmp(u"\uff21", u"\U00010428", U_COMPARE_CODE_POINT_ORDER));
    UErrorCode status = U_ZERO_ERROR;
    // 0 is also the answer for equal strings, so only the status tells a refused call from a
    // match.
    EXPECT_EQ(0, u_strCaseCompare(nullptr, 0, u"a", 1, 0, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    EXPECT_EQ(0, u_strCaseCompare(u"a", -2, u"a", 1, 0, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    EXPECT_EQ(0, u_strCaseCompare(u"\u00df", 1, u"SSx", 2, 0, &status));
    EXPECT_EQ(U_ZERO_ERROR, status);
}

// The reference folds both strings in full and compares them with u_strCompare(); the function
// under test has to reach the same sign from the unfolded texts.
TEST(CaselessComparison, AgreesWithComparingFoldedStrings) {
    std::mt19937 rng(4);
    // Pairs that differ only after a shared lead surrogate, where one side's
    // pair is read at its trail.
    const U16 fixed[][2] = {{u"\xd801" u"A", u"\U00010400"},
                            {u"\U00010400", u"\xd801" u"A"},
                            {u"\xd801" u"\xdc00" u"A", u"\xd801" u"a"},
                            {u"\xd801\u00df", u"\U00010428"},
                            {u"\xd801\U00010400", u"\U00010400"},
                            {u"\U00010400", u"\xd801\U00010400"}};
    std::vector<std::pair<U16, U16>> pairs;
    for (const auto &p : fixed) pairs.push_back({p[0], p[1]});
    for (int i = 0; i < 20000; ++i) {
        U16 a = randomText(rng, 6), b = randomText(rng, 6);
        // Two random texts rarely fold alike, so every third pair is a text and its own mapping:
        // uppercased for odd i, lowercased for even i.
        if (i % 3 == 0) b = map(i % 2 ? UPPER : LOWER, a);  // often equal after folding
        pairs.push_back({a, b});
    }
    for (const auto &p : pairs) {
        // No option, Turkic folding and code point order are tried one at a time; the fold used
        // for the reference has to match the option, or the two sides would follow different
        // rules.
        for (uint32_t options : {0u, uint32_t(U_FOLD_CASE_EXCLUDE_SPECIAL_I), uint32_t(U_COMPARE_CODE_POINT_ORDER)}) {
            Op fold = (options & U_FOLD_CASE_EXCLUDE_SPECIAL_I) ? FOLD_TURKIC : FOLD;
            U16 fa = map(fold, p.first), fb = map(fold, p.second);
            int32_t expected = sign(u_strCompare(fa.data(), int32_t(fa.size()), fb.data(), int32_t(fb.size()),
                                                 (options & U_COMPARE_CODE_POINT_ORDER) != 0));
            UErrorCode status = U_ZERO_ERROR;
            int32_t got = u_strCaseCompare(p.first.data(), int32_t(p.first.size()), p.second.data(),
                                           int32_t(p.second.size()), options, &status);
            ASSERT_EQ(expected, sign(got)) << "options " << options << " pair " << (&p - pairs.data());
            // Swapping the arguments must flip the sign, which catches code that treats its two
            // sides differently.
            ASSERT_EQ(expected, -sign(u_strCaseCompare(p.second.data(), int32_t(p.second.size()), p.first.data(),
                                                       int32_t(p.first.size()), options, &status)));
            // u_strcasecmp() ends at the first NUL, so it is only sure to agree with the
            // length-based calls on texts that contain none.
            if (p.first.find(u'\0') == U16::npos && p.second.find(u'\0') == U16::npos) {
                ASSERT_EQ(expected, sign(u_strcasecmp(p.first.c_str(), p.second.c_str(), options)));
            }
        }
    }
}

}  // namespace
