// Locale IDs: fields, normalization and canonicalization, keywords, parents,
// three-letter codes and the accept-language matchers.
#include <gtest/gtest.h>

#include <locale.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "locales/ulocimp.h"
#include "vok/uenum.h"
#include "vok/uloc.h"

namespace {

// Checks the functions that take locale IDs apart, normalize them, edit their keywords and match
// them against lists of available locales. Functions that fill a buffer share one signature, so
// call and expectFillIn can run them alike, the first with ample room and the second at each
// capacity around the result's length. Most expectations stand in tables of an ID and its results.
// The accept-language tests wrap the available locales in an enumeration that is closed with its
// owner, and the last of them changes the process's numeric locale for as long as a guard object
// lives.
typedef int32_t (*IdFunction)(const char *, char *, int32_t, UErrorCode *);

// Runs the function with a buffer of 300 bytes, which must hold the result and its NUL. The status
// has to match exactly, so a warning counts as a mismatch unless it is expected, and a failure
// comes back as its name in angle brackets.
std::string call(IdFunction f, const char *id, UErrorCode expected = U_ZERO_ERROR) {
    char buffer[300];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = f(id, buffer, (int32_t)sizeof(buffer), &status);
    EXPECT_EQ(status, expected) << id;
    if (U_FAILURE(status)) {
        return "<" + std::string(u_errorName(status)) + ">";
    }
    EXPECT_EQ(length, (int32_t)strlen(buffer)) << id;
    return buffer;
}

// Checks a function at every capacity from 0 to one past the result: the
// length is always the full one, the buffer holds the prefix that fits, and
// the status tells whether it was terminated, filled exactly or too small.
void expectFillIn(IdFunction f, const char *id, const std::string &expected) {
    const int32_t n = (int32_t)expected.size();
    for (int32_t capacity = 0; capacity <= n + 1; ++capacity) {
        // The buffer has one byte more than the function is told about. That byte keeps its marker
        // value unless something writes past the capacity.
        std::vector<char> buffer((size_t)capacity + 1, '\x7f');
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = f(id, capacity == 0 ? nullptr : buffer.data(), capacity, &status);
        EXPECT_EQ(length, n) << id << " capacity " << capacity;
        if (capacity < n) {
            EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR) << id << " capacity " << capacity;
        } else if (capacity == n) {
            EXPECT_EQ(status, U_STRING_NOT_TERMINATED_WARNING) << id << " capacity " << capacity;
        } else {
            EXPECT_EQ(status, U_ZERO_ERROR) << id << " capacity " << capacity;
            // At capacity n + 1 there is room for the NUL at index n, and the marker sits behind
            // it at n + 1.
            EXPECT_EQ(buffer[(size_t)n], 0);
        }
        // The text is compared once the whole result fits, with its length given explicitly
        // because at capacity n no NUL follows it.
        if (capacity >= n) {
            EXPECT_EQ(std::string(buffer.data(), (size_t)n), expected) << "capacity " << capacity;
        }
        EXPECT_EQ(buffer[(size_t)capacity], '\x7f') << "written past the capacity " << capacity;
    }
}

// One ID with its expected result from each of three functions, so the differences between them
// can be read across a row.
struct NameCase {
    const char *id;
    const char *name;       // uloc_getName
    const char *canonical;  // uloc_canonicalize
    const char *base;       // uloc_getBaseName
};

// A part after '@' without '=' is a POSIX variant and not a keyword. In "en_US.utf8@euro" getName
// and getBaseName therefore keep "@euro" and the charset, while canonicalize drops the charset and
// turns the variant into currency=EUR. In "en@b=1;a=2" the '=' makes them keywords: getName sorts
// them to a=2;b=1 and getBaseName cuts them off. An empty ID stays empty except in canonicalize,
// which makes it en_US_POSIX.
const NameCase kNameCases[] = {
    {"en_US.utf8@euro", "en_US.utf8@euro", "en_US@currency=EUR", "en_US.utf8@euro"},
    {"de@euro", "de@euro", "de@currency=EUR", "de@euro"},
    {"de__PHONEBOOK", "de__PHONEBOOK", "de@collation=phonebook", "de__PHONEBOOK"},
    {"eng_USA", "en_US", "en_US", "en_US"},
    {"C", "c", "en_US_POSIX", "c"},
    {"POSIX", "posix", "en_US_POSIX", "posix"},
    {"en@b=1;a=2", "en@a=2;b=1", "en@a=2;b=1", "en"},
    {"en_US.utf8", "en_US.utf8", "en_US", "en_US.utf8"},
    {"", "", "en_US_POSIX", ""},
    {"@a=b", "@a=b", "@a=b", ""},
    {"en_US_POSIX@a=b", "en_US_POSIX@a=b", "en_US_POSIX@a=b", "en_US_POSIX"},
    {"en_USA_POSIX", "en_US_POSIX", "en_US_POSIX", "en_US_POSIX"},
    {"EN-us", "en_US", "en_US", "en_US"},
    {"zh_hant_tw", "zh_Hant_TW", "zh_Hant_TW", "zh_Hant_TW"},
    {"en_US@EURO", "en_US@EURO", "en_US@currency=EUR", "en_US@EURO"},
    {"ca_ES_PREEURO", "ca_ES_PREEURO", "ca_ES@currency=ESP", "ca_ES_PREEURO"},
    // An explicit keyword wins over the one that the maps would add.
    {"ca_ES_PREEURO@currency=XYZ", "ca_ES_PREEURO@currency=XYZ", "ca_ES@currency=XYZ",
     "ca_ES_PREEURO"},
    {"de_DE_PREEURO@collation=phonebook", "de_DE_PREEURO@collation=phonebook",
     "de_DE@collation=phonebook;currency=DEM", "de_DE_PREEURO"},
    {"en@ Collation = phonebook ; calendar=gregorian", "en@calendar=gregorian;collation=phonebook",
     "en@calendar=gregorian;collation=phonebook", "en"},
    // Later duplicates are dropped.
    {"en@a=1;A=2", "en@a=1", "en@a=1", "en"},
    {"de_DE_PINYIN_STROKE", "de_DE_PINYIN_STROKE", "de_DE_STROKE@collation=pinyin",
     "de_DE_PINYIN_STROKE"},
    {"de_DE_X@euro", "de_DE_X@euro", "de_DE_X@currency=EUR", "de_DE_X@euro"},
    // The variant map takes EURO, then the legacy ID's keyword replaces its keyword.
    {"de__PHONEBOOK@euro", "de__PHONEBOOK@euro", "de@collation=phonebook", "de__PHONEBOOK@euro"},
    {"de_1901", "de_1901", "de__1901", "de_1901"},
    {"art_LOJBAN", "art_LOJBAN", "jbo", "art_LOJBAN"},
    {"sr_SP_CYRL", "sr_SP_CYRL", "sr_Cyrl_RS", "sr_SP_CYRL"},
    {"zh_CHS", "zh_CHS", "zh_Hans", "zh_CHS"},
    {"nb_NO_NY", "nb_NO_NY", "nn_NO", "nb_NO_NY"},
    {"ja_JP_TRADITIONAL", "ja_JP_TRADITIONAL", "ja_JP@calendar=japanese", "ja_JP_TRADITIONAL"},
    {"hi__DIRECT", "hi__DIRECT", "hi@collation=direct", "hi__DIRECT"},
    {"x-klingon", "@x=klingon", "@x=klingon", ""},  // a language tag
    {"I_mingo", "i-mingo", "i-mingo", "i-mingo"},
    // Three-letter codes become two-letter ones where there is one.
    {"deu_DEU", "de_DE", "de_DE", "de_DE"},
    {"jaw_ROM", "jw_RO", "jw_RO", "jw_RO"},
    {"kab_029", "kab_029", "kab_029", "kab_029"},
};

TEST(LocaleID, NormalizesCanonicalizesAndStrips) {
    for (const NameCase &c : kNameCases) {
        EXPECT_EQ(call(uloc_getName, c.id), c.name) << c.id;
        EXPECT_EQ(call(uloc_canonicalize, c.id), c.canonical) << c.id;
        EXPECT_EQ(call(uloc_getBaseName, c.id), c.base) << c.id;
    }
}

TEST(LocaleID, IDefaultIsTheDefaultLocale) {
    UErrorCode status = U_ZERO_ERROR;
    // Both "i-default" and a null ID stand for the default locale, so it is first set to a known
    // value.
    uloc_setDefault("fr_CA", &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(call(uloc_getName, "i-default"), "fr_CA");
    EXPECT_EQ(call(uloc_getName, nullptr), "fr_CA");
    EXPECT_EQ(call(uloc_getLanguage, nullptr), "fr");
    // Only the exact text "i-default" is replaced; one more letter makes it an ordinary language.
    EXPECT_EQ(call(uloc_getName, "i-defaults"), "i-defaults");
}

TEST(LocaleID, FillInConventionAtEveryCapacity) {
    // Below 157 bytes the result is built in a local buffer and copied.
    expectFillIn(uloc_canonicalize, "en_US.utf8@euro", "en_US@currency=EUR");
    expectFillIn(uloc_getName, "en@b=1;a=2", "en@a=2;b=1");
    // The keyword part is not counted in the length, even when the buffer is too small for the
    // base name.
    expectFillIn(uloc_getBaseName, "de__PHONEBOOK@x=y", "de__PHONEBOOK");
    expectFillIn(uloc_getLanguage, "zh_Hant_TW", "zh");
    expectFillIn(uloc_getScript, "zh_Hant_TW", "Hant");
    expectFillIn(uloc_getCountry, "zh_Hant_TW", "TW");
    expectFillIn(uloc_getVariant, "de__PHONEBOOK", "PHONEBOOK");
    expectFillIn(uloc_getParent, "en_US_POSIX", "en_US");
}

TEST(LocaleID, LongIDsAreMeasuredAndWrittenWhole) {
    // The ID is 6 + 200 + 8 = 214 characters long, so the capacities tried run from 0 to 215, on
    // both sides of the size at which a local buffer is no longer used.
    std::string variant(200, 'V');
    std::string id = "de_DE_" + variant + "@b=2;a=1";
    std::string expected = "de_DE_" + variant + "@a=1;b=2";
    expectFillIn(uloc_getName, id.c_str(), expected);
    // In a buffer large enough to edit in, the EURO variant after a long one is found.
    std::string euro = "de_DE_" + variant + "_EURO";
    EXPECT_EQ(call(uloc_canonicalize, euro.c_str()), "de_DE_" + variant + "@currency=EUR");
}

// The four fields of one ID, each in its normalized form; an empty string means the ID has no such
// field.
struct FieldCase {
    const char *id;
    const char *language;
    const char *script;
    const char *country;
    const char *variant;
};

// Fields are normalized on their own as they are in whole IDs: "hant" becomes "Hant", and
// "eng_USA" gives "en" and "US". A language ends at '.' and '@' as well as at a separator, so
// "en.utf8" gives "en", and "de@euro" has no variant. The "i-" prefix belongs to the language, and
// its hyphen does not end it.
const FieldCase kFieldCases[] = {
    {"de__PHONEBOOK", "de", "", "", "PHONEBOOK"},
    {"zh_Hant_TW", "zh", "Hant", "TW", ""},
    {"zh_hant", "zh", "Hant", "", ""},
    {"en_US_POSIX", "en", "", "US", "POSIX"},
    {"en-us-posix", "en", "", "US", "POSIX"},
    {"sr_Latn_RS_REVISED@currency=USD", "sr", "Latn", "RS", "REVISED"},
    {"de@euro", "de", "", "", ""},
    {"eng_USA", "en", "", "US", ""},
    {"en_USA", "en", "", "US", ""},
    {"i-klingon_US", "i-klingon", "", "US", ""},
    {"en.utf8", "en", "", "", ""},
    {"abcdefghijkl_XY", "abcdefghijkl", "", "XY", ""},
};

TEST(LocaleID, SingleFields) {
    for (const FieldCase &c : kFieldCases) {
        EXPECT_EQ(call(uloc_getLanguage, c.id), c.language) << c.id;
        EXPECT_EQ(call(uloc_getScript, c.id), c.script) << c.id;
        EXPECT_EQ(call(uloc_getCountry, c.id), c.country) << c.id;
        EXPECT_EQ(call(uloc_getVariant, c.id), c.variant) << c.id;
    }
}

TEST(LocaleID, FieldParsersReportWhereTheyStopped) {
    const char *id = "deu_DEU_X";
    const char *end = nullptr;
    char buffer[8];
    // The return value counts the letters written and end points past the letters read. "deu" is
    // written as "de", so the length is 2 while end has moved by 3. The caller needs end to find
    // the next field, as the length would point into the middle of this one.
    EXPECT_EQ(ulocimp_getLanguage(id, buffer, 8, &end), 2);
    // Just the counted bytes are compared, so the test does not depend on a NUL after them.
    EXPECT_EQ(std::string(buffer, 2), "de");
    EXPECT_EQ(end, id + 3);
    // A three-letter country is read whole even when two letters are written.
    EXPECT_EQ(ulocimp_getCountry(id + 4, buffer, 8, &end), 2);
    EXPECT_EQ(std::string(buffer, 2), "DE");
    EXPECT_EQ(end, id + 7);
    // Three letters are not a script, so nothing is written and end stays at the start, which
    // leaves the same text to be read as a country.
    EXPECT_EQ(ulocimp_getScript(id + 4, buffer, 8, &end), 0);
    EXPECT_EQ(end, id + 4);
    EXPECT_EQ(ulocimp_getCountry("TOOLONG", buffer, 8, &end), 0);
}

TEST(LocaleID, Parents) {
    EXPECT_EQ(call(uloc_getParent, "en_US_POSIX"), "en_US");
    EXPECT_EQ(call(uloc_getParent, "en_US"), "en");
    EXPECT_EQ(call(uloc_getParent, "en"), "");
    // The ID is its own output buffer here, so it must be a writable array. The parent is a prefix
    // of the ID, which lets the call work in place: "de_DE_X" is cut to the 5 characters of
    // "de_DE".
    char id[] = "de_DE_X";
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(uloc_getParent(id, id, (int32_t)sizeof(id), &status), 5);
    EXPECT_STREQ(id, "de_DE");
}

TEST(LocaleID, ThreeLetterCodes) {
    // Each row is an ID, its three-letter language and its three-letter country, with an empty
    // string where there is no code. Withdrawn codes still have answers: "iw" gives "heb" and "YU"
    // gives "YUG".
    const char *const cases[][3] = {
        {"kg", "kg", ""},     {"en_US", "eng", "USA"}, {"fr_FX", "fra", "FXX"},
        {"xx_XX", "", ""},    {"iw_IL", "heb", "ISR"}, {"in", "ind", ""},
        {"haw_US", "haw", "USA"}, {"sr_YU", "srp", "YUG"}, {"ro_RO", "ron", "ROU"},
        {"abcdefghijkl", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(uloc_getISO3Language(c[0]), c[1]) << c[0];
        EXPECT_STREQ(uloc_getISO3Country(c[0]), c[2]) << c[0];
    }
    const char *const *languages = uloc_getISOLanguages();
    int32_t n = 0;
    while (languages[n] != nullptr) {
        if (n > 0) {
            // Strictly ascending order also rules out duplicates. Adding or removing a code in the
            // list changes the count checked below.
            EXPECT_LT(strcmp(languages[n - 1], languages[n]), 0) << languages[n];
        }
        ++n;
    }
    EXPECT_EQ(n, 530);
    const char *const *countries = uloc_getISOCountries();
    n = 0;
    while (countries[n] != nullptr) {
        ++n;
    }
    EXPECT_EQ(n, 246);
    // A code that has been replaced gives its successor, and any other code comes back as it is.
    EXPECT_STREQ(uloc_getCurrentLanguageID("iw"), "he");
    EXPECT_STREQ(uloc_getCurrentLanguageID("de"), "de");
    EXPECT_STREQ(uloc_getCurrentCountryID("YU"), "RS");
    EXPECT_STREQ(uloc_getCurrentCountryID("ZR"), "CD");
}

TEST(LocaleID, StatusAndArguments) {
    char buffer[16];
    // A failure already in the status makes the call return 0 and leave the status alone, so a
    // caller can check once after several calls.
    UErrorCode status = U_USELESS_COLLATOR_ERROR;
    EXPECT_EQ(uloc_getName("en", buffer, 16, &status), 0);
    EXPECT_EQ(status, U_USELESS_COLLATOR_ERROR);
    EXPECT_EQ(uloc_getLanguage("en", buffer, 16, nullptr), 0);
    status = U_ZERO_ERROR;
    // A null buffer is accepted only with capacity 0; with room claimed for 5 bytes it is an
    // illegal argument, as is a negative capacity.
    EXPECT_EQ(uloc_getName("en", nullptr, 5, &status), 0);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_EQ(uloc_getCountry("en_US", buffer, -1, &status), 0);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    uloc_getName("en@a", buffer, 16, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);  // a POSIX variant, kept as it is
    EXPECT_STREQ(buffer, "en@a");
    // Here a=1 shows that keywords follow, so the item "b" without '=' is malformed. In "en@a"
    // above there is no '=' at all, and the text counts as a POSIX variant.
    EXPECT_EQ(call(uloc_getName, "en@a=1;b", U_INVALID_FORMAT_ERROR), "<U_INVALID_FORMAT_ERROR>");
}

TEST(LocaleID, LanguageTagsAreConverted) {
    // IDs written as language tags are converted first.
    EXPECT_EQ(call(uloc_getName, "en-u-co-phonebk"), "en@collation=phonebook");
}

// Keywords

std::string keywordValue(const char *id, const char *name, UErrorCode expected = U_ZERO_ERROR) {
    char buffer[64];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uloc_getKeywordValue(id, name, buffer, (int32_t)sizeof(buffer), &status);
    EXPECT_EQ(status, expected) << id << " " << name;
    // The string is built from the returned length and not from a NUL, so a wrong length shows up
    // in the comparison.
    return U_SUCCESS(status) ? std::string(buffer, (size_t)length) : "<failed>";
}

TEST(LocaleKeywords, ReadsValues) {
    // Spaces around names and values are dropped and names match without regard to case. An empty
    // value, a keyword that is not there and an ID without keywords all give an empty string with
    // a success status, so the caller cannot tell them apart.
    const char *id = "de_DE@ Collation = phonebook ;currency=EUR  ;calendar=";
    EXPECT_EQ(keywordValue(id, "collation"), "phonebook");
    EXPECT_EQ(keywordValue(id, "COLLATION"), "phonebook");
    EXPECT_EQ(keywordValue(id, "currency"), "EUR");
    EXPECT_EQ(keywordValue(id, "calendar"), "");
    EXPECT_EQ(keywordValue(id, "numbers"), "");
    EXPECT_EQ(keywordValue("de_DE", "collation"), "");
    // The name has 25 letters, one more than the longest accepted. The last check has the long
    // name in the ID instead, and the lookup fails although a different keyword is asked for.
    EXPECT_EQ(keywordValue(id, "abcdefghijklmnopqrstuvwxy", U_INTERNAL_PROGRAM_ERROR), "<failed>");
    EXPECT_EQ(keywordValue(id, "", U_ILLEGAL_ARGUMENT_ERROR), "<failed>");
    EXPECT_EQ(keywordValue("en@abcdefghijklmnopqrstuvwxy=1", "a", U_INTERNAL_PROGRAM_ERROR),
              "<failed>");
}

TEST(LocaleKeywords, ValueFollowsTheFillInConvention) {
    // The two spaces before ';' are not part of the value, so its length is 9 at every capacity.
    const char *id = "en@collation=phonebook  ;a=b";
    const std::string value = "phonebook";
    for (int32_t capacity = 0; capacity <= 11; ++capacity) {
        char buffer[16];
        memset(buffer, 'x', sizeof(buffer));
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = uloc_getKeywordValue(id, "collation", capacity == 0 ? nullptr : buffer,
                                              capacity, &status);
        EXPECT_EQ(length, 9) << capacity;
        EXPECT_EQ(status, capacity < 9    ? U_BUFFER_OVERFLOW_ERROR
                          : capacity == 9 ? U_STRING_NOT_TERMINATED_WARNING
                                          : U_ZERO_ERROR)
            << capacity;
        if (capacity >= 9) {
            EXPECT_EQ(std::string(buffer, 9), value);
        }
        // The array is larger than any capacity tried and filled with 'x', so the byte at index
        // capacity shows whether the call kept within its limit.
        EXPECT_EQ(buffer[capacity], 'x') << "written past the capacity " << capacity;
    }
}

// Collects the names through the enumeration and checks it on the way: the count must agree with
// the names delivered, and a reset must start again at the first name. Returns an empty vector
// when there is no enumeration, which is the case for an error and for an ID without keywords.
std::vector<std::string> keywordNames(const char *id, UErrorCode expected = U_ZERO_ERROR) {
    std::vector<std::string> names;
    UErrorCode status = U_ZERO_ERROR;
    UEnumeration *e = uloc_openKeywords(id, &status);
    EXPECT_EQ(status, expected) << id;
    if (e != nullptr) {
        int32_t count = uenum_count(e, &status);
        int32_t length;
        for (const char *name; (name = uenum_next(e, &length, &status)) != nullptr;) {
            EXPECT_EQ(length, (int32_t)strlen(name));
            names.push_back(name);
        }
        EXPECT_EQ(count, (int32_t)names.size());
        uenum_reset(e, &status);
        const char *first = uenum_next(e, nullptr, &status);
        // An enumeration that was opened must have at least one name, as the first is read here
        // without a check.
        EXPECT_STREQ(first, names[0].c_str());
        uenum_close(e);
    }
    return names;
}

TEST(LocaleKeywords, EnumeratesSortedNames) {
    // Names come out in lower case and in sorted order, whatever their order in the ID.
    EXPECT_EQ(keywordNames("de@currency=EUR;Collation=phonebook;calendar=x"),
              (std::vector<std::string>{"calendar", "collation", "currency"}));
    EXPECT_TRUE(keywordNames("de_DE").empty());
    EXPECT_TRUE(keywordNames("de@").empty());
    // Opening keywords is stricter than uloc_getName: an item without '=' is an error here, while
    // getName keeps "en@a" unchanged.
    EXPECT_TRUE(keywordNames("de@a", U_INVALID_FORMAT_ERROR).empty());
}

TEST(LocaleKeywords, LimitsOfNamesAndCounts) {
    std::string id = "en@";
    for (int i = 0; i < 25; ++i) {
        // Makes 25 distinct two-letter names: "aa", "ba" and so on up to "ya", since the second
        // letter stays 'a' while i is below 26. The "zz" added later is the 26th, so only the
        // count goes over the limit and no name repeats.
        id += std::string(i == 0 ? "" : ";") + (char)('a' + i % 26) + (char)('a' + i / 26) + "=v";
    }
    std::string name(300, 0);
    UErrorCode status = U_ZERO_ERROR;
    uloc_getName(id.c_str(), &name[0], 300, &status);
    EXPECT_EQ(status, U_ZERO_ERROR) << "25 keywords";
    status = U_ZERO_ERROR;
    uloc_getName((id + ";zz=v").c_str(), &name[0], 300, &status);
    EXPECT_EQ(status, U_INTERNAL_PROGRAM_ERROR) << "26 keywords";
    // A name of 24 letters is accepted, and one of 25 fails in the same way as too many keywords.
    EXPECT_EQ(call(uloc_getName, "en@abcdefghijklmnopqrstuvwx=1"), "en@abcdefghijklmnopqrstuvwx=1");
    EXPECT_EQ(call(uloc_getName, "en@abcdefghijklmnopqrstuvwxy=1", U_INTERNAL_PROGRAM_ERROR),
              "<U_INTERNAL_PROGRAM_ERROR>");
}

TEST(LocaleKeywords, ParserWritesNamesValuesAndPackedLists) {
    char names[32];
    char values[32];
    int32_t valuesLength = -1;
    UErrorCode status = U_ZERO_ERROR;
    // The second argument is the character that came before the keyword text; the names are
    // gathered only when it is '@'.
    int32_t length = locale_getKeywords("b=2;a=1", '@', names, 32, values, 32, &valuesLength,
                                        false, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    // The length counts each name with its NUL: "a", NUL, "b", NUL makes 4. One more NUL follows
    // and ends the list, which is why 5 bytes are compared.
    EXPECT_EQ(length, 4);
    EXPECT_EQ(std::string(names, 5), std::string("a\0b\0\0", 5));
    EXPECT_EQ(valuesLength, 4);
    // The values follow the order of the sorted names, so "1" comes before "2". The literal is in
    // two pieces because "\02" in one piece would be read as a single octal escape.
    EXPECT_EQ(std::string(values, 5), std::string("1\0" "2\0\0", 5));
    status = U_ZERO_ERROR;
    // With '_' before the text it does not start a keyword list, so the result is 0 even though
    // "b=2" looks like a keyword.
    EXPECT_EQ(locale_getKeywords("b=2", '_', names, 32, nullptr, 0, nullptr, true, &status), 0);
    // The pointer is to the '@' itself and not to the first name after it.
    EXPECT_STREQ(locale_getKeywordsStart("de_DE@a=b"), "@a=b");
    EXPECT_EQ(locale_getKeywordsStart("de_DE"), nullptr);
}

struct SetCase {
    const char *id;
    const char *name;
    const char *value;  // null or "" removes
    const char *result;
};

// A new keyword goes in at its sorted place with its name in lower case, so "B" between a and c is
// written as "b". Replacing a value keeps the name as the ID spells it, as in "en@Collation=y".
// Removing the last keyword left takes the '@' away too, and removing one that is not there
// changes nothing.
const SetCase kSetCases[] = {
    {"en", "a", "b", "en@a=b"},
    {"en@", "a", "b", "en@a=b"},
    {"en@b=2", "a", "1", "en@a=1;b=2"},
    {"en@a=1", "b", "2", "en@a=1;b=2"},
    {"en@a=1;c=3", "B", "2", "en@a=1;b=2;c=3"},
    {"en@a=1;b=2", "a", "9", "en@a=9;b=2"},
    {"en@a=1;b=2", "a", "long", "en@a=long;b=2"},
    {"en@a=long;b=2", "A", "x", "en@a=x;b=2"},
    {"en@Collation=x", "COLLATION", "y", "en@Collation=y"},
    {"en@a=1", "a", "", "en"},
    {"en@a=1", "a", nullptr, "en"},
    {"en@a=1;b=2", "a", nullptr, "en@b=2"},
    {"en@a=1;b=2", "b", nullptr, "en@a=1"},
    // The cut is just before the last pair's name, so a space before it stays
    // out and the ';' stays in.
    {"en@a=1; b=2", "b", nullptr, "en@a=1;"},
    {"en@a=1", "z", nullptr, "en@a=1"},
    {"en", "z", nullptr, "en"},
};

TEST(LocaleKeywords, EditsInPlace) {
    for (const SetCase &c : kSetCases) {
        char buffer[64];
        // The edit works on the caller's buffer, so each literal is first copied into a writable
        // array with room for the longer result.
        strcpy(buffer, c.id);
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = uloc_setKeywordValue(c.name, c.value, buffer, 64, &status);
        EXPECT_EQ(status, U_ZERO_ERROR) << c.id << " " << c.name;
        EXPECT_STREQ(buffer, c.result) << c.id << " " << c.name;
        EXPECT_EQ(length, (int32_t)strlen(c.result)) << c.id << " " << c.name;
    }
}

// Every capacity from the ID's own length up: the edit happens only when the
// result and its NUL fit; otherwise the needed length, an overflow error and
// an unchanged buffer. Capacities that cannot hold the current ID and its NUL
// are illegal.
TEST(LocaleKeywords, EditingAtEveryCapacity) {
    const struct {
        const char *id;
        const char *name;
        const char *value;
        const char *result;
    } cases[] = {
        {"de_DE@currency=EUR", "calendar", "buddhist", "de_DE@calendar=buddhist;currency=EUR"},
        {"de_DE@currency=EUR", "numbers", "latn", "de_DE@currency=EUR;numbers=latn"},
        {"de_DE@currency=EUR", "currency", "DEMARK", "de_DE@currency=DEMARK"},
        {"de_DE", "currency", "EUR", "de_DE@currency=EUR"},
        {"de_DE@", "currency", "EUR", "de_DE@currency=EUR"},
    };
    for (const auto &c : cases) {
        const int32_t length = (int32_t)strlen(c.id);
        const int32_t needed = (int32_t)strlen(c.result);
        // For the first case the ID has 18 characters and the result 36. Capacities 0 to 18 are
        // illegal, 19 to 36 overflow and report 36, and 37 and 38 make the edit. Unlike the
        // functions that only fill a buffer, an exact fit of 36 is an overflow here and not a
        // warning, because the result has to stay terminated.
        for (int32_t capacity = 0; capacity <= needed + 2; ++capacity) {
            char buffer[64];
            memset(buffer, 'x', sizeof(buffer));
            strcpy(buffer, c.id);
            UErrorCode status = U_ZERO_ERROR;
            int32_t result = uloc_setKeywordValue(c.name, c.value, buffer, capacity, &status);
            if (capacity <= length) {
                EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR) << c.id << " capacity " << capacity;
                EXPECT_EQ(result, 0);
                EXPECT_STREQ(buffer, c.id);
            } else if (capacity <= needed) {
                EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR) << c.id << " capacity " << capacity;
                EXPECT_EQ(result, needed);
                // The space must be checked before anything is moved, as a partly edited ID could
                // not be restored by the caller.
                EXPECT_STREQ(buffer, c.id);
            } else {
                EXPECT_EQ(status, U_ZERO_ERROR) << c.id << " capacity " << capacity;
                EXPECT_EQ(result, needed);
                EXPECT_STREQ(buffer, c.result);
                EXPECT_EQ(buffer[capacity], 'x') << "written past the capacity";
            }
        }
    }
}

TEST(LocaleKeywords, EditingErrors) {
    char buffer[64] = "en@a=1";
    UErrorCode status = U_ILLEGAL_ARGUMENT_ERROR;
    // A failure passed in gives -1, while the errors found by the call itself give 0 and set the
    // status.
    EXPECT_EQ(uloc_setKeywordValue("a", "2", buffer, 64, &status), -1);
    status = U_ZERO_ERROR;
    EXPECT_EQ(uloc_setKeywordValue("abcdefghijklmnopqrstuvwxy", "2", buffer, 64, &status), 0);
    EXPECT_EQ(status, U_INTERNAL_PROGRAM_ERROR);
    status = U_ZERO_ERROR;
    // The name to set is short, but the buffer already holds one of 25 letters, and the edit has
    // to read the existing keywords to find the right place.
    strcpy(buffer, "en@abcdefghijklmnopqrstuvwxy=1");
    EXPECT_EQ(uloc_setKeywordValue("a", "2", buffer, 64, &status), 0);
    EXPECT_EQ(status, U_INTERNAL_PROGRAM_ERROR);
    status = U_ZERO_ERROR;
    // The ID in the buffer is longer than a capacity of 1 allows, so the arguments contradict each
    // other.
    EXPECT_EQ(uloc_setKeywordValue("a", "2", buffer, 1, &status), 0);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_EQ(uloc_setKeywordValue(nullptr, "2", buffer, 64, &status), 0);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
}

// Accept lists

struct Available {
    // The vector is moved into the member before the enumeration is opened on it, so the
    // enumeration gets the address of the array that the object keeps. The vector holds pointers
    // only; the text they point to must outlive the object.
    explicit Available(std::vector<const char *> ids) : list(std::move(ids)) {
        UErrorCode status = U_ZERO_ERROR;
        en = uenum_openCharStringsEnumeration(list.data(), (int32_t)list.size(), &status);
    }
    // The enumeration is closed before the members are destroyed, so its array still exists at
    // that point.
    ~Available() { uenum_close(en); }
    std::vector<const char *> list;
    UEnumeration *en;
};

// Passes the accept list in order of preference and returns the chosen locale, or "-1" when none
// fits.
std::string accept(std::vector<const char *> list, std::vector<const char *> available,
                   UAcceptResult expectedOutcome) {
    Available a(std::move(available));
    char result[32] = "untouched";
    // Both the outcome and the result start with values that no successful call leaves behind, so
    // the checks below show whether the call set them.
    UAcceptResult outcome = (UAcceptResult)-1;
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uloc_acceptLanguage(result, (int32_t)sizeof(result), &outcome, list.data(),
                                         (int32_t)list.size(), a.en, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(outcome, expectedOutcome);
    if (length < 0) {
        // Without a match the result buffer must be left alone; only the negative length and the
        // outcome tell of the failure.
        EXPECT_STREQ(result, "untouched");
        return "-1";
    }
    EXPECT_EQ(length, (int32_t)strlen(result));
    return result;
}

TEST(AcceptLanguage, ExactMatchesComeBeforeParents) {
    // No fr_CA is available, but "de" matches exactly, so it wins over "fr", the parent of the
    // item the user prefers. The whole list is tried for exact matches before any parent.
    EXPECT_EQ(accept({"fr_CA", "de"}, {"fr", "de"}, ULOC_ACCEPT_VALID), "de");
    // Nothing matches exactly, so parents are tried item by item: fr_CA_X leads to fr_CA and then
    // fr, which is available. That comes before "es", the parent of the second item. An available
    // es_MX_Y does not help es_MX, since only the requested ID is shortened.
    EXPECT_EQ(accept({"fr_CA_X", "es_MX"}, {"es_MX_Y", "es", "fr"}, ULOC_ACCEPT_FALLBACK), "fr");
    EXPECT_EQ(accept({"es_MX_Y_Z", "fr_CA_X"}, {"es_MX_Y", "es", "fr_CA"}, ULOC_ACCEPT_FALLBACK),
              "es_MX_Y");
    EXPECT_EQ(accept({"ja_JP"}, {"de", "fr"}, ULOC_ACCEPT_FAILED), "-1");
    EXPECT_EQ(accept({}, {"de"}, ULOC_ACCEPT_FAILED), "-1");
}

// Like accept, but the preferences come as the text of a header. An exact match is the expected
// outcome unless the caller names another.
std::string acceptHTTP(const char *header, std::vector<const char *> available,
                       UAcceptResult expectedOutcome = ULOC_ACCEPT_VALID) {
    Available a(std::move(available));
    char result[32] = "";
    UAcceptResult outcome = ULOC_ACCEPT_FAILED;
    UErrorCode status = U_ZERO_ERROR;
    int32_t length =
        uloc_acceptLanguageFromHTTP(result, (int32_t)sizeof(result), &outcome, header, a.en, &status);
    EXPECT_EQ(status, U_ZERO_ERROR) << header;
    EXPECT_EQ(outcome, expectedOutcome) << header;
    return length < 0 ? "-1" : result;
}

TEST(AcceptLanguage, HeaderWeightsDecideTheOrder) {
    // An item without q has the full weight, so fr comes before de at 0.8 and en at 0.5 although
    // it is not first in the text. Taking fr and then de out of the available locales shows the
    // rest of the order.
    const char *header = "en;q=0.5, fr, de;q=0.8";
    EXPECT_EQ(acceptHTTP(header, {"en", "de", "fr"}), "fr");
    EXPECT_EQ(acceptHTTP(header, {"en", "de"}), "de");
    EXPECT_EQ(acceptHTTP(header, {"en"}), "en");
    // Spaces around each part and empty items between commas are skipped, and "en-US" matches the
    // available en_US.
    EXPECT_EQ(acceptHTTP(" en-US ; q = 0.3 ,,de-at ;q=0.2", {"de_AT", "en_US"}), "en_US");
    // "ja" has the higher weight but neither it nor a parent is available, so fr-CA falls back to
    // fr.
    EXPECT_EQ(acceptHTTP("fr-CA;q=0.9, , ja", {"fr"}, ULOC_ACCEPT_FALLBACK), "fr");
    EXPECT_EQ(acceptHTTP("", {"fr"}, ULOC_ACCEPT_FAILED), "-1");
    // Equal weights go by name.
    EXPECT_EQ(acceptHTTP("fr, de", {"fr", "de"}), "de");
}

TEST(AcceptLanguage, ManyItemsMoveToTheHeap) {
    std::string header;
    for (int i = 0; i < 70; ++i) {
        // Just item 47 weighs 0.9 and the other 69 weigh 0.1. x3 stands earlier in the header, so
        // picking x47 shows that all items were read and sorted by weight. The header ends in a
        // comma, which leaves an empty item to be ignored.
        header += "x" + std::to_string(i) + ";q=0." + (i == 47 ? "9" : "1") + ", ";
    }
    EXPECT_EQ(acceptHTTP(header.c_str(), {"x3", "x47", "x60"}), "x47");
}

// Switches LC_NUMERIC to a locale with a decimal comma: an installed one, or
// one built with localedef into a temporary directory (found through LOCPATH).
class DecimalCommaLocale {
public:
    // Tries the installed locales first, because building one takes a command that may not exist.
    // When neither way works, name() stays null and LC_NUMERIC is "C".
    DecimalCommaLocale() {
        const char *const installed[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
        for (const char *name : installed) {
            if (tryLocale(name)) {
                return;
            }
        }
        char dir[] = "/tmp/vok_locpath_XXXXXX";
        if (mkdtemp(dir) == nullptr) {
            return;
        }
        // Recorded before the command runs, so the destructor removes the directory even when
        // localedef fails.
        tempDir = dir;
        std::string command = "localedef -i de_DE -f UTF-8 " + tempDir + "/de_DE.UTF-8 >/dev/null 2>&1";
        if (system(command.c_str()) == 0) {
            // The C library looks at LOCPATH when setlocale is called, so the variable has to be
            // set before the new locale is tried.
            setenv("LOCPATH", tempDir.c_str(), 1);
            tryLocale("de_DE.UTF-8");
        }
    }
    ~DecimalCommaLocale() {
        // LC_NUMERIC is process-wide, so it goes back to "C" before later tests run, and before
        // the files of the locale are deleted.
        setlocale(LC_NUMERIC, "C");
        if (!tempDir.empty()) {
            unsetenv("LOCPATH");
            std::string command = "rm -rf " + tempDir;
            EXPECT_EQ(system(command.c_str()), 0);
        }
    }
    // Null when no locale with a decimal comma could be set; the test is then skipped.
    const char *name() const { return found; }

private:
    bool tryLocale(const char *candidate) {
        // A locale may exist and still use a different decimal point, so the character itself is
        // checked. On failure LC_NUMERIC is put back to "C", which undoes a setlocale that
        // succeeded with the wrong character.
        if (setlocale(LC_NUMERIC, candidate) != nullptr && *localeconv()->decimal_point == ',') {
            found = candidate;
            return true;
        }
        setlocale(LC_NUMERIC, "C");
        return false;
    }
    // Points to a string literal whichever way the locale was found, so it needs no copy.
    const char *found = nullptr;
    std::string tempDir;
};

TEST(AcceptLanguage, WeightsIgnoreTheNumericLocale) {
    // The comma stays in force until this object is destroyed at the end of the test, so it has to
    // be a named variable.
    DecimalCommaLocale comma;
    if (comma.name() == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed, and localedef cannot build one";
    }
    // The process's own number parsing stops at the '.' now.
    EXPECT_EQ(strtod("0.8", nullptr), 0.0);
    EXPECT_EQ(acceptHTTP("en;q=0.5, de;q=0.8", {"en", "de"}), "de") << comma.name();
    // This line tells the two cases apart. If the weights were read as 0 because of the '.', they
    // would be equal and the name order would give "de" for both headers; the line above would
    // still pass, but this one would not.
    EXPECT_EQ(acceptHTTP("en;q=0.9, de;q=0.8", {"en", "de"}), "en") << comma.name();
}

}  // namespace
