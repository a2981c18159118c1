// The Locale class: composing and parsing, bogus locales, inline and heap
// IDs, the lazily built base name, keywords, the predefined locales and the
// default locale.
#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "locales/ulocimp.h"
#include "vok/locid.h"
#include "vok/uclean.h"

namespace {

using vok::Locale;

// Checks vok::Locale against two tables and a series of scenario tests. The compose table drives
// the four-part constructor, and the parse table drives the two factories that take a whole ID and
// compares each field read back. The LocaleClass tests after them work mostly on local objects:
// bogus state, long IDs, copies, keyword editing and the shared predefined objects. The
// DefaultLocale tests instead change state that belongs to the whole process, the default locale
// and the LC_ALL variable, so their statements depend on the order they stand in.
struct ComposeCase {
    const char *language;
    const char *country;
    const char *variant;
    const char *keywords;
    const char *name;
};

// Underscores around a variant are trimmed, so "_X__" gives X and "__" gives no variant at all. A
// keywords argument without '=' is taken as a further piece of the variant: "X" and "Y" with no
// country give "de__X_Y", where the doubled '_' marks the empty country. With '=', it goes behind
// '@', with its keys lower-cased and sorted.
const ComposeCase kComposeCases[] = {
    {"en", "US", "_POSIX_", nullptr, "en_US_POSIX"},
    {"de", nullptr, nullptr, "collation=phonebook", "de@collation=phonebook"},
    {"de", nullptr, "X", "Y", "de__X_Y"},
    {"de", nullptr, nullptr, "Y", "de__Y"},
    {"de", "DE", "__", nullptr, "de_DE"},
    {"de", "DE", "_X__", nullptr, "de_DE_X"},
    {"EN", "us", nullptr, nullptr, "en_US"},
    {"zh_Hant", "TW", nullptr, "calendar=x;Collation=y", "zh_Hant_TW@calendar=x;collation=y"},
    {"", "", nullptr, nullptr, ""},
};

TEST(LocaleClass, ComposesFromParts) {
    for (const ComposeCase &c : kComposeCases) {
        Locale locale(c.language, c.country, c.variant, c.keywords);
        EXPECT_FALSE(locale.isBogus()) << c.name;
        EXPECT_STREQ(locale.getName(), c.name);
    }
}

// One ID and the fields expected from it. The flag canonicalize selects the factory, and base is
// the name without its keywords.
struct ParseCase {
    const char *id;
    bool canonicalize;
    const char *name;
    const char *language;
    const char *script;
    const char *country;
    const char *variant;
    const char *base;
};

// The two PHONEBOOK rows differ only in the flag: plain parsing keeps the variant, while
// canonicalizing turns it into collation=phonebook and leaves the variant empty. Letter case and
// keyword order are normalized either way, as "zh_hant_tw@b=1;a=2" shows. The eleven-letter
// language in the last row is still accepted; BogusLocales has one of twelve that is not.
const ParseCase kParseCases[] = {
    {"en_US_POSIX", false, "en_US_POSIX", "en", "", "US", "POSIX", "en_US_POSIX"},
    {"de__PHONEBOOK", false, "de__PHONEBOOK", "de", "", "", "PHONEBOOK", "de__PHONEBOOK"},
    {"de__PHONEBOOK", true, "de@collation=phonebook", "de", "", "", "", "de"},
    {"zh_hant_tw@b=1;a=2", false, "zh_Hant_TW@a=2;b=1", "zh", "Hant", "TW", "", "zh_Hant_TW"},
    {"sr_Latn_RS_REVISED@x=y", false, "sr_Latn_RS_REVISED@x=y", "sr", "Latn", "RS", "REVISED",
     "sr_Latn_RS_REVISED"},
    {"en_US.utf8@euro", true, "en_US@currency=EUR", "en", "", "US", "", "en_US"},
    // A '_' inside a keyword value does not split the fields.
    {"en@calendar=islamic_civil", false, "en@calendar=islamic_civil", "en", "", "", "", "en"},
    {"abcdefghijk_XY", false, "abcdefghijk_XY", "abcdefghijk", "", "XY", "", "abcdefghijk_XY"},
};

TEST(LocaleClass, ParsesFields) {
    for (const ParseCase &c : kParseCases) {
        Locale locale = c.canonicalize ? Locale::createCanonical(c.id) : Locale::createFromName(c.id);
        EXPECT_FALSE(locale.isBogus()) << c.id;
        EXPECT_STREQ(locale.getName(), c.name) << c.id;
        EXPECT_STREQ(locale.getLanguage(), c.language) << c.id;
        EXPECT_STREQ(locale.getScript(), c.script) << c.id;
        EXPECT_STREQ(locale.getCountry(), c.country) << c.id;
        // The variant before the base name was asked for, and after.
        EXPECT_STREQ(locale.getVariant(), c.variant) << c.id;
        EXPECT_STREQ(locale.getBaseName(), c.base) << c.id;
        EXPECT_STREQ(locale.getVariant(), c.variant) << c.id;
    }
    // Starting from a bogus object shows that setFromPOSIXID replaces that state too, since a
    // bogus locale would report an empty name. It canonicalizes as well: "@euro" becomes a
    // currency keyword.
    Locale posix(Locale::eBOGUS);
    posix.setFromPOSIXID("de_DE@euro");
    EXPECT_STREQ(posix.getName(), "de_DE@currency=EUR");
}

TEST(LocaleClass, BogusLocales) {
    const char *const bogusIDs[] = {
        "abcdefghijkl",     // a 12-character language
        "en_ABCD_USAX",     // a country of four after a script
        "en_USAX_POSIX",    // a country of four
        "en@a=1;b",         // keywords that do not parse
    };
    for (const char *id : bogusIDs) {
        Locale locale = Locale::createFromName(id);
        EXPECT_TRUE(locale.isBogus()) << id;
        // The getters of a bogus locale give empty strings, not null: EXPECT_STREQ tells the two
        // apart.
        EXPECT_STREQ(locale.getName(), "") << id;
        EXPECT_STREQ(locale.getLanguage(), "") << id;
        EXPECT_STREQ(locale.getBaseName(), "") << id;
        Locale copy(locale);
        EXPECT_TRUE(copy.isBogus());
    }
    Locale bogus(Locale::eBOGUS);
    EXPECT_TRUE(bogus.isBogus());
    Locale english("en");
    english.setToBogus();
    EXPECT_TRUE(english.isBogus());
    EXPECT_STREQ(english.getName(), "");
    // Assigning a valid locale must clear the bogus state along with replacing the name.
    english = Locale("fr", "CA");
    EXPECT_FALSE(english.isBogus());
    EXPECT_STREQ(english.getName(), "fr_CA");
}

TEST(LocaleClass, LongIDsLiveOnTheHeap) {
    std::string variant(300, 'V');
    // The ID has 314 characters: 6 for "de_DE_", 300 for the variant and 8 for the keywords, which
    // are given unsorted to show that long IDs are normalized like short ones.
    std::string id = "de_DE_" + variant + "@b=2;a=1";
    Locale locale = Locale::createFromName(id.c_str());
    ASSERT_FALSE(locale.isBogus());
    EXPECT_EQ(std::string(locale.getName()), "de_DE_" + variant + "@a=1;b=2");
    EXPECT_EQ(std::string(locale.getBaseName()), "de_DE_" + variant);
    EXPECT_EQ(std::string(locale.getVariant()), variant);

    // Copies, assignment across inline and heap IDs, and clones.
    Locale copy(locale);
    EXPECT_TRUE(copy == locale);
    EXPECT_EQ(copy.hashCode(), locale.hashCode());
    EXPECT_EQ(std::string(copy.getVariant()), variant);
    Locale small("en", "GB");
    // Called for its side effect: the base name of small is built before the assignment, which
    // then has to replace a long name and base name with short ones that already exist.
    small.getBaseName();
    copy = small;
    EXPECT_STREQ(copy.getName(), "en_GB");
    EXPECT_STREQ(copy.getBaseName(), "en_GB");
    // The opposite direction, from a short ID back to a long one.
    copy = locale;
    EXPECT_EQ(std::string(copy.getBaseName()), "de_DE_" + variant);
    std::unique_ptr<Locale> clone(locale.clone());
    EXPECT_TRUE(*clone == locale);
    EXPECT_TRUE(*clone != small);
}

TEST(LocaleClass, KeywordsOfALocale) {
    Locale locale = Locale::createFromName("de_DE@currency=EUR;Collation=phonebook");
    UErrorCode status = U_ZERO_ERROR;
    // The caller owns the enumeration. A null result alone does not mean failure, as the checks
    // further down show, so status is tested too.
    std::unique_ptr<vok::StringEnumeration> keywords(locale.createKeywords(status));
    ASSERT_EQ(status, U_ZERO_ERROR);
    ASSERT_NE(keywords, nullptr);
    EXPECT_EQ(keywords->count(status), 2);
    int32_t length = 0;
    // Keys come in the normalized order, not the order of the input: "Collation" was written
    // second, but is lower-cased and sorted ahead of "currency".
    EXPECT_STREQ(keywords->next(&length, status), "collation");
    EXPECT_EQ(length, 9);
    // A clone continues from the same position.
    std::unique_ptr<vok::StringEnumeration> clone(keywords->clone());
    // snext moves the same position as next does, so it gives the second key and leaves the
    // enumeration at its end.
    const vok::UnicodeString *name = keywords->snext(status);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(*name == vok::UnicodeString("currency", -1, vok::UnicodeString::kInvariant));
    EXPECT_EQ(keywords->next(&length, status), nullptr);
    EXPECT_EQ(length, 0);
    // The clone has a position of its own and still gives the second key after the original has
    // run out. The length pointer may be null.
    EXPECT_STREQ(clone->next(nullptr, status), "currency");
    keywords->reset(status);
    EXPECT_STREQ(keywords->next(nullptr, status), "collation");
    EXPECT_EQ(keywords->getDynamicClassID(), clone->getDynamicClassID());
    // After the reset only one key has been read, so the null below comes from the failing status
    // and not from reaching the end.
    UErrorCode failed = U_ILLEGAL_ARGUMENT_ERROR;
    EXPECT_EQ(keywords->next(&length, failed), nullptr);

    // Two different nulls: an ID without keywords gives null and leaves status at success, while
    // "de@euro", whose keyword has no '=', gives null with a format error.
    EXPECT_EQ(Locale("de", "DE").createKeywords(status), nullptr);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(Locale::createFromName("de@euro").createKeywords(status), nullptr);
    EXPECT_EQ(status, U_INVALID_FORMAT_ERROR);

    char value[16];
    // Cleared because the malformed ID above left an error in status.
    status = U_ZERO_ERROR;
    // The keyword name is matched without regard to case. The returned length, 9 for "phonebook",
    // leaves out the terminator.
    EXPECT_EQ(locale.getKeywordValue("COLLATION", value, 16, status), 9);
    EXPECT_STREQ(value, "phonebook");

    // Editing keeps the fields and the variant right.
    Locale edited = Locale::createFromName("en_US_POSIX@a=1");
    EXPECT_STREQ(edited.getVariant(), "POSIX");
    // A null value removes the keyword, and with the last one gone the '@' goes too. The variant
    // is read before and after because it ended at the '@' and now ends with the string.
    edited.setKeywordValue("a", nullptr, status);
    EXPECT_STREQ(edited.getName(), "en_US_POSIX");
    EXPECT_STREQ(edited.getVariant(), "POSIX");
    Locale plain = Locale::createFromName("en@a=1");
    // An empty value removes the keyword just as null does.
    plain.setKeywordValue("a", "", status);
    EXPECT_STREQ(plain.getName(), "en");
    EXPECT_STREQ(plain.getVariant(), "");
    plain.setKeywordValue("calendar", "buddhist", status);
    EXPECT_STREQ(plain.getName(), "en@calendar=buddhist");
    EXPECT_STREQ(plain.getBaseName(), "en");
    EXPECT_EQ(status, U_ZERO_ERROR);
}

TEST(LocaleClass, CodesAndLists) {
    Locale locale("de", "AT");
    EXPECT_STREQ(locale.getISO3Language(), "deu");
    EXPECT_STREQ(locale.getISO3Country(), "AUT");
    // An LCID holds the language in its low ten bits and the sublanguage above them: 0x0c07 is 3
    // << 10 | 0x07, German with sublanguage 3, Austria.
    EXPECT_EQ(locale.getLCID(), 0x0c07u);
    // These compare addresses: the class must hand out the very arrays of the C functions.
    EXPECT_EQ(Locale::getISOLanguages(), uloc_getISOLanguages());
    EXPECT_EQ(Locale::getISOCountries(), uloc_getISOCountries());
    EXPECT_NE(Locale::getStaticClassID(), nullptr);
    EXPECT_EQ(locale.getDynamicClassID(), Locale::getStaticClassID());
}

TEST(LocaleClass, PredefinedLocales) {
    // The member is a reference, so the checks run on the shared objects themselves and not on
    // copies.
    const struct {
        const Locale &locale;
        const char *name;
    } cases[] = {
        {Locale::getEnglish(), "en"},     {Locale::getFrench(), "fr"},
        {Locale::getGerman(), "de"},      {Locale::getItalian(), "it"},
        {Locale::getJapanese(), "ja"},    {Locale::getKorean(), "ko"},
        {Locale::getChinese(), "zh"},     {Locale::getFrance(), "fr_FR"},
        {Locale::getGermany(), "de_DE"},  {Locale::getItaly(), "it_IT"},
        {Locale::getJapan(), "ja_JP"},    {Locale::getKorea(), "ko_KR"},
        {Locale::getChina(), "zh_CN"},    {Locale::getPRC(), "zh_CN"},
        {Locale::getSimplifiedChinese(), "zh_CN"},
        {Locale::getTaiwan(), "zh_TW"},   {Locale::getTraditionalChinese(), "zh_TW"},
        {Locale::getUK(), "en_GB"},       {Locale::getUS(), "en_US"},
        {Locale::getCanada(), "en_CA"},   {Locale::getCanadaFrench(), "fr_CA"},
        {Locale::getRoot(), ""},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(c.locale.getName(), c.name);
        EXPECT_FALSE(c.locale.isBogus()) << c.name;
    }
    // The paired names must refer to one object, not merely to equal ones.
    EXPECT_EQ(&Locale::getChina(), &Locale::getPRC());
    EXPECT_EQ(&Locale::getTaiwan(), &Locale::getTraditionalChinese());
}

TEST(DefaultLocale, SettingAndReading) {
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("de_AT@Collation=phonebook", &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // Kept as a reference on purpose: the checks below use it after the default has changed.
    const Locale &first = Locale::getDefault();
    EXPECT_STREQ(first.getName(), "de_AT@collation=phonebook");
    EXPECT_STREQ(uloc_getDefault(), "de_AT@collation=phonebook");
    EXPECT_STREQ(locale_get_default(), "de_AT@collation=phonebook");
    EXPECT_STREQ(Locale().getName(), "de_AT@collation=phonebook");
    // With language, country and variant all null the constructor gives the default locale and
    // ignores the keywords "a=b". An empty language string is different: the last row of
    // kComposeCases gives the root locale.
    EXPECT_STREQ(Locale(nullptr, nullptr, nullptr, "a=b").getName(), "de_AT@collation=phonebook");

    Locale::setDefault(Locale("ja", "JP"), status);
    EXPECT_STREQ(uloc_getDefault(), "ja_JP");
    // References to earlier defaults stay valid, and setting one again reuses it.
    EXPECT_STREQ(first.getName(), "de_AT@collation=phonebook");
    locale_set_default("de_AT@collation=phonebook");
    EXPECT_EQ(&Locale::getDefault(), &first);

    // A status that already holds a failure makes both setters leave the default as it is.
    UErrorCode failed = U_ILLEGAL_ARGUMENT_ERROR;
    uloc_setDefault("fr", &failed);
    EXPECT_STREQ(uloc_getDefault(), "de_AT@collation=phonebook");
    Locale::setDefault(Locale("fr"), failed);
    EXPECT_STREQ(uloc_getDefault(), "de_AT@collation=phonebook");
}

TEST(DefaultLocale, ComesFromThePlatformAndSurvivesCleanup) {
    // The platform's ID as the environment gives it, canonicalized.
    setenv("LC_ALL", "fr_CH.UTF-8@euro", 1);
    // LC_ALL is set before this call and before the first read of the default, so the platform's
    // ID is taken from it. Canonicalizing drops the codeset ".UTF-8" and turns "@euro" into a
    // currency.
    u_cleanup();
    EXPECT_STREQ(uloc_getDefault(), "fr_CH@currency=EUR");
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("it", &status);
    EXPECT_STREQ(uloc_getDefault(), "it");
    // A null ID drops the explicit "it" and goes back to the platform's locale.
    uloc_setDefault(nullptr, &status);
    EXPECT_STREQ(uloc_getDefault(), "fr_CH@currency=EUR");
    u_cleanup();
    EXPECT_STREQ(uloc_getDefault(), "fr_CH@currency=EUR");
    unsetenv("LC_ALL");
}

// The platform's ID is read once per process, so these tests need a process
// each (as CTest runs them).
TEST(DefaultLocale, PlatformIDefaultFallsBackToTheLibraryDefault) {
    // "i-default" names the default locale itself and cannot define it.
    setenv("LC_ALL", "i-default", 1);
    EXPECT_STREQ(uloc_getDefault(), "en_US_POSIX");
    // Asked for by name, "i-default" also gives the current default instead of an ID of its own.
    EXPECT_STREQ(Locale::createFromName("i-default").getName(), "en_US_POSIX");
    unsetenv("LC_ALL");
}

}  // namespace
