// Titlecasing word by word: the first cased letter of each word, the options
// that keep the rest or the position, the Dutch IJ, locale rules; the UTF-16,
// UTF-8, case-mapper and UnicodeString forms agree; the case closure of
// strings includes their titlecase.
#include <gtest/gtest.h>

#include <string>

#include "vok/brkiter.h"
#include "vok/locid.h"
#include "vok/ubrk.h"
#include "vok/ucasemap.h"
#include "vok/uniset.h"
#include "vok/unistr.h"
#include "vok/uset.h"
#include "vok/ustring.h"

U_NAMESPACE_USE

namespace {

using U16 = std::u16string;

std::string toUTF8(const U16 &s) {
    std::string out(s.size() * 3 + 1, '\0');
    int32_t length = 0;
    UErrorCode errorCode = U_ZERO_ERROR;
    u_strToUTF8(&out[0], (int32_t)out.size(), &length, s.data(), (int32_t)s.size(), &errorCode);
    out.resize((size_t)length);
    return out;
}

struct TitleCase {
    const char *locale;
    uint32_t options;
    U16 text, expected;
};

const TitleCase kCases[] = {
    {"", 0, u"hello wORLD", u"Hello World"},
    {"", U_TITLECASE_NO_LOWERCASE, u"hello wORLD", u"Hello WORLD"},
    {"", 0, u"'twas the night", u"'Twas The Night"},        // the apostrophe is a word of its own
    {"", 0, u"\u02bbokina", u"\u02bbOkina"},                // an uncased letter starts the word
    {"", U_TITLECASE_NO_BREAK_ADJUSTMENT, u"\u02bbokina", u"\u02bbokina"},
    {"nl", 0, u"ijssel IJSSEL", u"IJssel IJssel"},
    {"", 0, u"ijssel", u"Ijssel"},
    {"tr", 0, u"istanbul IRMAK", u"\u0130stanbul Irmak"},
    {"", 0, u"\u01c6emal \u00dfa", u"\u01c5emal Ssa"},      // titlecase digraph, sharp s
    {"", 0, u"\u03a3\u0391\u03a3", u"\u03a3\u03b1\u03c2"},  // final sigma in the rest of the word
    {"", 0, u"", u""},
    {"", 0, u"  \u2014 ", u"  \u2014 "},                     // no cased letters
};

TEST(TitleCase, MapsTheFirstCasedLetterOfEachWord) {
    for (const TitleCase &c : kCases) {
        SCOPED_TRACE(toUTF8(c.text));
        UErrorCode errorCode = U_ZERO_ERROR;
        UCaseMapper *csm = ucasemap_open(c.locale, c.options, &errorCode);
        ASSERT_TRUE(U_SUCCESS(errorCode)) << u_errorName(errorCode);

        UChar dest[64];
        const int32_t length =
            ucasemap_toTitle(csm, dest, 64, c.text.data(), (int32_t)c.text.size(), &errorCode);
        ASSERT_TRUE(U_SUCCESS(errorCode)) << u_errorName(errorCode);
        EXPECT_EQ(c.expected, U16(dest, (size_t)length));
        EXPECT_NE(nullptr, ucasemap_getBreakIterator(csm));  // opened once, kept

        const std::string utf8 = toUTF8(c.text);
        char dest8[192];
        const int32_t length8 =
            ucasemap_utf8ToTitle(csm, dest8, 192, utf8.data(), (int32_t)utf8.size(), &errorCode);
        EXPECT_EQ(U_ZERO_ERROR, errorCode);
        EXPECT_EQ(toUTF8(c.expected), std::string(dest8, (size_t)length8));
        ucasemap_close(csm);

        UnicodeString s(c.text.data(), (int32_t)c.text.size());
        s.toTitle(nullptr, Locale(c.locale), c.options);
        EXPECT_EQ(c.expected, U16(s.getBuffer(), (size_t)s.length()));

        if (c.options == 0) {
            errorCode = U_ZERO_ERROR;
            const int32_t plain = u_strToTitle(dest, 64, c.text.data(), (int32_t)c.text.size(), nullptr,
                                               c.locale, &errorCode);
            EXPECT_EQ(c.expected, U16(dest, (size_t)plain));
        }
    }
}

TEST(TitleCase, UsesAGivenIteratorAndTheFillInConvention) {
    UErrorCode errorCode = U_ZERO_ERROR;
    UBreakIterator *words = ubrk_open(UBRK_WORD, "", nullptr, 0, &errorCode);
    ASSERT_TRUE(U_SUCCESS(errorCode)) << u_errorName(errorCode);
    const U16 text = u"stra\u00dfe ab";
    UChar dest[16];
    // Preflight, then the real call; the given iterator stays usable.
    int32_t length = u_strToTitle(nullptr, 0, text.data(), -1, words, "", &errorCode);
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, errorCode);
    EXPECT_EQ(9, length);
    errorCode = U_ZERO_ERROR;
    length = u_strToTitle(dest, 16, text.data(), (int32_t)text.size(), words, "", &errorCode);
    EXPECT_EQ(U16(u"Stra\u00dfe Ab"), U16(dest, (size_t)length));
    EXPECT_EQ(6, ubrk_following(words, 0));  // the iterator has the text

    // In place, through the temporary buffer.
    U16 inPlace = u"one two";
    errorCode = U_ZERO_ERROR;
    u_strToTitle(&inPlace[0], (int32_t)inPlace.size() + 1, inPlace.data(), (int32_t)inPlace.size(), words,
                 "", &errorCode);
    EXPECT_EQ(U16(u"One Two"), inPlace);
    ubrk_close(words);

    // A mapper takes over an iterator it is given.
    UCaseMapper *csm = ucasemap_open("", 0, &errorCode);
    UBreakIterator *adopted = ubrk_open(UBRK_WORD, "", nullptr, 0, &errorCode);
    ucasemap_setBreakIterator(csm, adopted, &errorCode);
    EXPECT_EQ(adopted, ucasemap_getBreakIterator(csm));
    ucasemap_close(csm);  // closes it
}

TEST(TitleCase, CaseClosureOfStringsIncludesTheirTitlecase) {
    UnicodeSet set;
    set.add(UnicodeString(u"ab cd"));
    set.closeOver(USET_ADD_CASE_MAPPINGS);
    EXPECT_TRUE(set.contains(UnicodeString(u"Ab Cd")));
    EXPECT_TRUE(set.contains(UnicodeString(u"AB CD")));
    EXPECT_TRUE(set.contains(UnicodeString(u"ab cd")));
}

}  // namespace
