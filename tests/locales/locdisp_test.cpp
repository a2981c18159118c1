// Display names of locales, their fields, keywords and keyword values.
#include <gtest/gtest.h>

#include <string>

#include "vok/locid.h"
#include "vok/uenum.h"
#include "vok/uloc.h"
#include "vok/unistr.h"
#include "vok/ustring.h"

// Runs the display name functions over tables of IDs, display locales and expected results. show()
// calls a C function and packs its text and status together, while Locale methods are read through
// the UnicodeString form of utf8(). The status counts as much as the text: a name that was found
// and a field that is absent both give U_ZERO_ERROR, while a code shown for want of a name gives
// U_USING_DEFAULT_WARNING. The later tests turn to buffer sizes, bad arguments and results too
// long for a first buffer.
U_NAMESPACE_USE

namespace {

// The string is sized for the worst case before the conversion, as a UTF-16 unit takes at most
// three UTF-8 bytes, and is then cut to the byte count that toUTF8 returns.
std::string utf8(const UnicodeString &s) {
    std::string out(4 * (size_t)s.length() + 1, '\0');
    out.resize((size_t)s.toUTF8(0, s.length(), &out[0], (int32_t)out.size()));
    return out;
}

std::string utf8(const UChar *s, int32_t length) {
    return utf8(UnicodeString(s, length));
}

// The signature shared by the whole-name and single-field functions, so that a table row can hold
// the function it tests. uloc_getDisplayKeywordValue takes one more argument and is called
// directly.
typedef int32_t Display(const char *, const char *, UChar *, int32_t, UErrorCode *);

// The text is empty after a failure and also for an absent field, so a case with an empty expected
// text depends on the status to tell them apart.
struct Shown {
    std::string text;
    UErrorCode status;
};

Shown show(Display *f, const char *id, const char *displayLocale) {
    UChar buffer[300];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = f(id, displayLocale, buffer, 300, &status);
    // U_SUCCESS also holds for warnings, so a code shown as itself keeps its text. The 300 units
    // of the buffer are more than any expected text in the tables needs.
    return {U_SUCCESS(status) ? utf8(buffer, length) : "", status};
}

// The language comes first and the other parts follow in parentheses; without a language, as in
// "_AT", the country stands alone with no parentheses. Keywords are shown in sorted order and not
// as written: currency precedes calendar in the ID, but Calendar comes first in the name.
TEST(LocaleDisplayNames, WholeNames) {
    struct Case {
        const char *id, *displayLocale, *expected;
        UErrorCode status;
    } cases[] = {
        {"de_AT", "en", "German (Austria)", U_ZERO_ERROR},
        {"_AT", "en", "Austria", U_ZERO_ERROR},
        {"de", "en", "German", U_ZERO_ERROR},
        {"sr_Latn_RS", "en", "Serbian (Latin, Serbia)", U_ZERO_ERROR},
        {"en_US_POSIX", "en", "English (United States, Computer)", U_ZERO_ERROR},
        {"de@collation=phonebook", "en", "German (Sort Order=Phonebook Sort Order)", U_ZERO_ERROR},
        {"de@currency=EUR;calendar=gregorian", "en",
         "German (Calendar=Gregorian Calendar, Currency=Euro)", U_ZERO_ERROR},
        // The display locale's own pattern and separator.
        {"zh_Hans_CN", "zh", "中文（简体中文、中国）", U_ZERO_ERROR},
        {"fr_CA", "fr", "français (Canada)", U_ZERO_ERROR},
        // Codes without a name show as themselves.
        {"xx_YY", "en", "xx (YY)", U_USING_DEFAULT_WARNING},
        {"", "en", "", U_ZERO_ERROR},
    };
    for (const Case &c : cases) {
        Shown s = show(uloc_getDisplayName, c.id, c.displayLocale);
        EXPECT_EQ(c.expected, s.text) << c.id << " in " << c.displayLocale;
        EXPECT_EQ(c.status, s.status) << c.id << " in " << c.displayLocale;
    }
}

// An ID that starts with an underscore has no language, which lets a country be tested by itself.
// A name inherited from a parent locale gives plain U_ZERO_ERROR: "Frankreich" for de_CH is
// reported no differently from a name de_CH has itself. The warning is left for codes that no
// locale in the chain names.
TEST(LocaleDisplayNames, FieldsWithFallbackAndReplacedCodes) {
    struct Case {
        Display *f;
        const char *id, *displayLocale, *expected;
        UErrorCode status;
    } cases[] = {
        {uloc_getDisplayLanguage, "fr", "de", "Französisch", U_ZERO_ERROR},
        {uloc_getDisplayScript, "sr_Cyrl", "en", "Cyrillic", U_ZERO_ERROR},
        {uloc_getDisplayVariant, "en_US_POSIX", "en", "Computer", U_ZERO_ERROR},
        // de_CH has its own name for Belarus and takes France's from de.
        {uloc_getDisplayCountry, "_BY", "de_CH", "Weissrussland", U_ZERO_ERROR},
        {uloc_getDisplayCountry, "_BY", "de", "Belarus", U_ZERO_ERROR},
        {uloc_getDisplayCountry, "_FR", "de_CH", "Frankreich", U_ZERO_ERROR},
        // es_AR inherits through es_419 (parentLocales) and then es.
        {uloc_getDisplayLanguage, "eu", "es_AR", "vasco", U_ZERO_ERROR},
        // Deprecated codes are looked up under their current ones.
        {uloc_getDisplayLanguage, "iw", "en", "Hebrew", U_ZERO_ERROR},
        {uloc_getDisplayCountry, "_BU", "en", "Myanmar [Burma]", U_ZERO_ERROR},
        // Unknown codes, and numbers in place of a language.
        {uloc_getDisplayLanguage, "xx", "en", "xx", U_USING_DEFAULT_WARNING},
        {uloc_getDisplayLanguage, "123", "en", "123", U_USING_DEFAULT_WARNING},
        {uloc_getDisplayScript, "en_Qaaa", "en", "Qaaa", U_USING_DEFAULT_WARNING},
        // A region code made of digits that the locale and its parents lack is
        // not answered with another region's name.
        {uloc_getDisplayCountry, "_002", "bo_IN", "002", U_USING_DEFAULT_WARNING},
        // An absent field has an empty name.
        {uloc_getDisplayCountry, "de", "en", "", U_ZERO_ERROR},
        {uloc_getDisplayScript, "de_AT", "en", "", U_ZERO_ERROR},
    };
    for (const Case &c : cases) {
        Shown s = show(c.f, c.id, c.displayLocale);
        EXPECT_EQ(c.expected, s.text) << c.id << " in " << c.displayLocale;
        EXPECT_EQ(c.status, s.status) << c.id << " in " << c.displayLocale;
    }
}

TEST(LocaleDisplayNames, NullDisplayLocaleIsTheDefault) {
    UErrorCode status = U_ZERO_ERROR;
    // The default belongs to the whole process and stays de_DE after this test, so tests that
    // expect other languages must name their display locale, as the others here do.
    uloc_setDefault("de_DE", &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    // The default is reached in two ways, by a null display locale in the C function and by the
    // Locale methods that take none, and both must agree.
    EXPECT_EQ("Französisch (Kanada)", show(uloc_getDisplayName, "fr_CA", nullptr).text);
    UnicodeString name;
    EXPECT_EQ("Französisch (Kanada)", utf8(Locale("fr", "CA").getDisplayName(name)));
    // The string still holds the previous name, so this also shows that the method replaces the
    // contents.
    EXPECT_EQ("Kanada", utf8(Locale("fr", "CA").getDisplayCountry(name)));
}

// Keywords and values fall back separately: an unknown keyword is shown as given, and so is an
// unknown value of a known keyword, both with the warning. An ID that lacks the keyword gives an
// empty name without a warning, as an absent field does.
TEST(LocaleDisplayNames, KeywordsAndValues) {
    UChar buffer[100];
    struct Case {
        const char *keyword, *expected;
        UErrorCode status;
    } keys[] = {
        {"collation", "Sort Order", U_ZERO_ERROR},
        {"COLLATION", "Sort Order", U_ZERO_ERROR},  // keyword names ignore case
        {"colAlternate", "Ignore Symbols Sorting", U_ZERO_ERROR},
        {"nosuchkeyword", "nosuchkeyword", U_USING_DEFAULT_WARNING},
        {"akeywordlongerthananykeyword", "akeywordlongerthananykeyword", U_USING_DEFAULT_WARNING},
    };
    for (const Case &c : keys) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t n = uloc_getDisplayKeyword(c.keyword, "en", buffer, 100, &status);
        EXPECT_EQ(c.expected, utf8(buffer, n)) << c.keyword;
        EXPECT_EQ(c.status, status) << c.keyword;
    }
    // The value is read out of the ID, so a case gives the whole ID and the keyword to look for;
    // "Currency" finds the value stored under "currency".
    struct ValueCase {
        const char *id, *keyword, *displayLocale, *expected;
        UErrorCode status;
    } values[] = {
        {"de@collation=phonebook", "collation", "en", "Phonebook Sort Order", U_ZERO_ERROR},
        {"de@calendar=gregorian", "calendar", "de", "Gregorianischer Kalender", U_ZERO_ERROR},
        {"de@currency=EUR", "currency", "en", "Euro", U_ZERO_ERROR},
        {"de@currency=EUR", "Currency", "de", "Euro", U_ZERO_ERROR},
        {"de@currency=QQQ", "currency", "en", "QQQ", U_USING_DEFAULT_WARNING},
        // aa has a symbol for its currency but no name: the code is shown.
        {"aa@currency=ETB", "currency", "aa", "ETB", U_USING_DEFAULT_WARNING},
        {"de@collation=nosuchtype", "collation", "en", "nosuchtype", U_USING_DEFAULT_WARNING},
        {"de", "collation", "en", "", U_ZERO_ERROR},
    };
    for (const ValueCase &c : values) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t n = uloc_getDisplayKeywordValue(c.id, c.keyword, c.displayLocale, buffer, 100,
                                                &status);
        EXPECT_EQ(c.expected, utf8(buffer, n)) << c.id;
        EXPECT_EQ(c.status, status) << c.id;
    }
}

TEST(LocaleDisplayNames, BufferConventionsAndArguments) {
    // "German (Austria)" is 16 units.
    UChar buffer[32];
    // One function puts its result together from several parts and the other returns a single
    // name; both must follow the same buffer rules. The lengths below run parallel to this array:
    // 16 for the whole name and 7 for "Austria".
    Display *const functions[] = {uloc_getDisplayName, uloc_getDisplayCountry};
    const int32_t lengths[] = {16, 7};
    for (int i = 0; i < 2; ++i) {
        UErrorCode status = U_ZERO_ERROR;
        // A null buffer with capacity 0 is the way to ask for the length: the full length comes
        // back, with the overflow error.
        EXPECT_EQ(lengths[i], functions[i]("de_AT", "en", nullptr, 0, &status));
        EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);
        status = U_ZERO_ERROR;
        // A marker just past the given capacity. The text fills the capacity exactly, so there is
        // no room for a terminator, and the marker must survive.
        buffer[lengths[i]] = 0x7777;
        EXPECT_EQ(lengths[i], functions[i]("de_AT", "en", buffer, lengths[i], &status));
        EXPECT_EQ(U_STRING_NOT_TERMINATED_WARNING, status);
        EXPECT_EQ(0x7777, buffer[lengths[i]]);
        status = U_ZERO_ERROR;
        // With room to spare the terminator is written and replaces the marker at the same index.
        EXPECT_EQ(lengths[i], functions[i]("de_AT", "en", buffer, 32, &status));
        EXPECT_EQ(U_ZERO_ERROR, status);
        EXPECT_EQ(0, buffer[lengths[i]]);
        status = U_ZERO_ERROR;
        // Even with space for only three units the full length is returned, so a caller can
        // allocate once and call again.
        EXPECT_EQ(lengths[i], functions[i]("de_AT", "en", buffer, 3, &status));
        EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, status);

        // A negative capacity, or a null buffer with a positive one, is rejected with length 0,
        // unlike the null buffer with capacity 0 above.
        status = U_ZERO_ERROR;
        EXPECT_EQ(0, functions[i]("de_AT", "en", buffer, -1, &status));
        EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
        status = U_ZERO_ERROR;
        EXPECT_EQ(0, functions[i]("de_AT", "en", nullptr, 5, &status));
        EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
        // A status that already holds a failure must come back unchanged, so that a chain of calls
        // keeps its first error.
        status = U_INVALID_FORMAT_ERROR;
        EXPECT_EQ(0, functions[i]("de_AT", "en", buffer, 32, &status));
        EXPECT_EQ(U_INVALID_FORMAT_ERROR, status);
    }
    UErrorCode status = U_ZERO_ERROR;
    // The keyword functions follow the same argument rules; the ID in the second call is valid, so
    // only the capacity of -1 can be the cause.
    EXPECT_EQ(0, uloc_getDisplayKeyword(nullptr, "en", buffer, 32, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    EXPECT_EQ(0, uloc_getDisplayKeywordValue("de@currency=EUR", "currency", "en", buffer, -1,
                                             &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
}

TEST(LocaleDisplayNames, PreflightingEndsForIdsTooLongForTheirParts) {
    // A preflighting caller grows its buffer to the length it is told while
    // it sees U_BUFFER_OVERFLOW_ERROR: parts that cannot be had whatever the
    // buffer (a keyword list past its limit: a fuzzed ID) must not say that.
    const std::string fuzzed = "@u_AK=;crnurnum]\x07""a\xff""\xff""ecy-s@u_AK=;crnuv-e@\x0e""we\xff""\xff""\xff""\xff""\xff""\xff""\xff""209cL=;num\x07""a\xff""\xff""ec@u_AK=;\x18""lmrnurnum]\x07""a\xec""\x06""2\x0e""@\x0e""clL=;num]\x07""a\xff""\xff""\xff""y-s@u_AK=;czzzzzrnuveL=;\x03""nm]\x07""a\xff""\xff""en\x0e""cL=;\x18""lmrnurnum]\x07""a\xff""\xff""en\x0e""\x0e""cL=;\xff""\xff""locaLangu]\x07""a\xff""\xff""=;czzzzzzrnuvL@e\x0e""=;\x0b""num]\x07""a\xff""\xff""ecurrenc=;\x18""lm\x13""\x13""berse@\x0e""c%L=;num]\x07""a\xff""\xff""\xff""berrren\x0e""c\xdf""\xdf""\xdf""\xdf""L=;currenc=";
    // The ID is 713 characters long, 13 before the value and 700 in it, well above
    // ULOC_FULLNAME_CAPACITY.
    const std::string longValue = "en@collation=" + std::string(700, 'a');
    for (const std::string &id : {fuzzed, longValue}) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = uloc_getDisplayName(id.c_str(), "en", nullptr, 0, &status);
        // Any other status is accepted, because it ends a caller's loop. An overflow error is a
        // promise that the returned length is enough, and the second call holds the function to
        // it; the extra unit is for the terminator.
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            std::u16string buffer((size_t)length + 1, u'\0');
            status = U_ZERO_ERROR;
            uloc_getDisplayName(id.c_str(), "en", &buffer[0], length + 1, &status);
            EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    // Opening the keywords involves no buffer of the caller's, so an overflow error would ask for
    // something the caller cannot provide.
    uenum_close(uloc_openKeywords(fuzzed.c_str(), &status));
    EXPECT_NE(U_BUFFER_OVERFLOW_ERROR, status);
}

TEST(LocaleDisplayNames, LocaleMethodsGrowTheirBuffer) {
    // Longer than the 157 units the methods try first.
    std::string value(60, 'q');
    std::string id = "de_AT@calendar=gregorian;collation=phonebook;currency=EUR;longvalue=" + value;
    UChar buffer[400];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uloc_getDisplayName(id.c_str(), "en", buffer, 400, &status);
    // "longvalue" has no display name and appears as itself, so the check allows a warning and
    // rejects only errors.
    ASSERT_TRUE(U_SUCCESS(status));
    // Guards the premise of the test: if the names in the data became shorter, it would stop here
    // instead of passing without any growth.
    ASSERT_GT(length, ULOC_FULLNAME_CAPACITY);
    EXPECT_EQ(
        "German (Austria, Calendar=Gregorian Calendar, Sort Order=Phonebook Sort Order, "
        "Currency=Euro, longvalue=" + value + ")",
        utf8(buffer, length));

    Locale locale = Locale::createFromName(id.c_str());
    // The old text must be gone afterwards, also when the name is written in a second attempt. The
    // result of the C function is the reference.
    UnicodeString name("old contents");
    locale.getDisplayName(Locale::getEnglish(), name);
    EXPECT_EQ(utf8(buffer, length), utf8(name));

    UnicodeString bogus;
    // A bogus string is a valid target: the method must make it usable again and fill it.
    bogus.setToBogus();
    Locale("de", "AT").getDisplayLanguage(Locale::getEnglish(), bogus);
    EXPECT_FALSE(bogus.isBogus());
    EXPECT_EQ("German", utf8(bogus));
    // One string serves three calls, since each method returns a reference to it and utf8() copies
    // the text out before the next call overwrites it.
    UnicodeString parts;
    EXPECT_EQ("Latin", utf8(Locale::createFromName("sr_Latn_RS").getDisplayScript(Locale::getEnglish(), parts)));
    EXPECT_EQ("Computer", utf8(Locale::createFromName("en_US_POSIX").getDisplayVariant(Locale::getEnglish(), parts)));
    EXPECT_EQ("Österreich", utf8(Locale::createFromName("de_AT").getDisplayCountry(Locale::getGerman(), parts)));
}

}  // namespace
