// Strings of the locale data looked up with fallback, and text orientation.
#include <gtest/gtest.h>
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bundle.h"
#include "locales/ulocimp.h"
#include "vok/uloc.h"
#include "vok/unistr.h"

// Checks the strings that the locale data gives for a table, subtable and item, with the status
// saying which bundle answered, and the text direction of locales. The helper lookUp turns each
// result into UTF-8 and a status, so that the tables of cases can compare both. One test reads the
// built data; another compiles small bundles into a temporary directory and passes that directory
// as the path, which lets it lay out chains of locales that name each other. Each test sets the
// default locale to en_US first, because a locale without data may be answered from the default's
// bundle.
U_NAMESPACE_USE

namespace {

struct Found {
    std::string text;
    UErrorCode status;
};

// Returns the text as UTF-8, or an empty string with the failure status when nothing is found. The
// item only labels a mismatch between pointer and status.
Found lookUp(const char *path, const char *locale, const char *table, const char *subTable,
             const char *item) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = -1;
    const UChar *s = uloc_getTableStringWithFallback(path, locale, table, subTable, item, &length,
                                                     &status);
    std::string text;
    if (s != nullptr) {
        UnicodeString u(s, length);
        // The buffer is made larger than the text can need: a UTF-16 unit takes at most three
        // UTF-8 bytes, and here each gets four plus one byte over. A string of 10 units gets 41
        // bytes; the second resize then cuts it to the bytes written.
        text.resize(4 * (size_t)length + 1);
        text.resize((size_t)u.toUTF8(0, length, &text[0], (int32_t)text.size()));
    }
    // A null string and a failure status must come together. The fallback and default warnings are
    // not failures, so they must arrive with a string.
    EXPECT_EQ(s == nullptr, U_FAILURE(status)) << item;
    return {text, status};
}

TEST(LocaleTableStrings, LookupsWithFallback) {
    UErrorCode status = U_ZERO_ERROR;
    // The xx_YY case depends on this: no bundle exists for xx, so "France" comes from the English
    // data of the default locale.
    uloc_setDefault("en_US", &status);
    struct Case {
        const char *path, *locale, *table, *subTable, *item, *expected;
        UErrorCode status;
    } cases[] = {
        {"vokdt48l-region", "de_AT", "Countries", nullptr, "FR", "Frankreich", U_ZERO_ERROR},
        {"vokdt48l-lang", "en", "Types", "collation", "phonebook", "Phonebook Sort Order",
         U_ZERO_ERROR},
        {"vokdt48l-lang", "de", "localeDisplayPattern", nullptr, "separator", ", ", U_ZERO_ERROR},
        // No bundle for the variant: its parent answers.
        {"vokdt48l-region", "de_AT_XYZ", "Countries", nullptr, "FR", "Frankreich",
         U_USING_FALLBACK_WARNING},
        // No bundle of the language: the default locale's answers.
        {"vokdt48l-region", "xx_YY", "Countries", nullptr, "FR", "France", U_USING_DEFAULT_WARNING},
        {"vokdt48l-lang", "en", "Languages", nullptr, "iw", "Hebrew", U_ZERO_ERROR},
        {"vokdt48l-lang", "en", "Languages", nullptr, "xx", "", U_MISSING_RESOURCE_ERROR},
        {"vokdt48l-lang", "en", "NoSuchTable", nullptr, "de", "", U_MISSING_RESOURCE_ERROR},
        {"vokdt48l-lang", "en", "Types", "nosuchkeyword", "x", "", U_MISSING_RESOURCE_ERROR},
        // Digits are keys here, not the index of some other item.
        {"vokdt48l-region", "bo_IN", "Countries", nullptr, "002", "", U_MISSING_RESOURCE_ERROR},
        {"vokdt48l-region", "bo_IN", "Countries", nullptr, "009", "ཨོཤི་ཡཱན་ན།", U_ZERO_ERROR},
        {nullptr, "ar", "layout", nullptr, "characters", "right-to-left", U_ZERO_ERROR},
        {nullptr, "ar_EG", "layout", nullptr, "lines", "top-to-bottom", U_ZERO_ERROR},
    };
    for (const Case &c : cases) {
        Found f = lookUp(c.path, c.locale, c.table, c.subTable, c.item);
        EXPECT_EQ(c.expected, f.text) << c.locale << " " << c.table << " " << c.item;
        EXPECT_EQ(c.status, f.status) << c.locale << " " << c.table << " " << c.item;
    }

    int32_t length = 0;
    status = U_ZERO_ERROR;
    // Without a table name there is nothing to search, so the call is refused as an illegal
    // argument rather than reported as a missing resource.
    EXPECT_EQ(nullptr, uloc_getTableStringWithFallback("vokdt48l-lang", "en", nullptr, nullptr,
                                                       "de", &length, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    // A status that already holds a failure stops the call at once and stays as it was, although
    // this same lookup has valid arguments.
    status = U_INVALID_FORMAT_ERROR;
    EXPECT_EQ(nullptr, uloc_getTableStringWithFallback("vokdt48l-lang", "en", "Languages", nullptr,
                                                       "de", &length, &status));
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, status);
}

// Bundles compiled from source text into a temporary directory, removed
// with the object.
class BundleDir {
public:
    BundleDir() {
        // mkdtemp replaces the X's in place, so the template has to be a writable array and not a
        // pointer to a literal.
        char templ[] = "/tmp/vok_locdata_XXXXXX";
        const char *made = mkdtemp(templ);
        dir = made != nullptr ? made : "";
    }
    ~BundleDir() {
        // The files go first because rmdir removes only an empty directory.
        for (const std::string &name : names) unlink((dir + "/" + name + ".res").c_str());
        rmdir(dir.c_str());
    }
    void add(const std::string &name, const std::string &body) {
        // The body is wrapped in a top-level table named after the locale, so add("aa", ...)
        // yields the source of a bundle "aa" and the file aa.res.
        std::vector<uint8_t> item = genrb::writeBundle(
            genrb::parseBundle(name + " {\n" + body + "\n}\n", name + ".txt"), genrb::Format::V2_0,
            nullptr);
        FILE *f = fopen((dir + "/" + name + ".res").c_str(), "wb");
        // A failed ASSERT leaves add only, not the calling test, and the name is then not recorded
        // for removal.
        ASSERT_NE(nullptr, f);
        fwrite(item.data(), 1, item.size(), f);
        fclose(f);
        names.push_back(name);
    }
    const char *path() const { return dir.c_str(); }

private:
    std::string dir;
    std::vector<std::string> names;
};

// "Fallback" in a table sends the search on to another locale's bundle; a
// chain that comes back to where it was ends with the last lookup's failure
// instead of going round for ever.
TEST(LocaleTableStrings, FallbackValuesAndTheirCycles) {
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("en_US", &status);
    BundleDir dir;
    dir.add("root", "Names { }");
    dir.add("aa", "Names { Fallback \"bb\" }");
    dir.add("bb", "Names { Fallback \"cc\" here \"from bb\" }");
    dir.add("cc", "Names { Fallback \"aa\" }");
    dir.add("dd", "Names { Fallback \"dd\" }");
    dir.add("ee", "Other { }");
    // For "aa" and "here" the search goes from aa to bb, which has the item, and the status stays
    // U_ZERO_ERROR: following a "Fallback" value gives no warning by itself. With aa_XX the
    // warning comes from the missing aa_XX bundle, which aa stands in for.
    struct Case {
        const char *locale, *item, *expected;
        UErrorCode status;
    } cases[] = {
        {"aa", "here", "from bb", U_ZERO_ERROR},
        {"aa_XX", "here", "from bb", U_USING_FALLBACK_WARNING},
        {"cc", "here", "from bb", U_ZERO_ERROR},
        {"aa", "nowhere", "", U_MISSING_RESOURCE_ERROR},  // aa -> bb -> cc -> aa -> ...
        {"dd", "nowhere", "", U_INTERNAL_PROGRAM_ERROR},  // names itself
        {"ee", "here", "", U_MISSING_RESOURCE_ERROR},     // no such table
    };
    for (const Case &c : cases) {
        Found f = lookUp(dir.path(), c.locale, "Names", nullptr, c.item);
        EXPECT_EQ(c.expected, f.text) << c.locale << " " << c.item;
        EXPECT_EQ(c.status, f.status) << c.locale << " " << c.item;
    }
}

TEST(LocaleOrientation, CharactersAndLines) {
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("en_US", &status);
    struct Case {
        const char *id;
        ULayoutType characters, lines;
    } cases[] = {
        {"en", ULOC_LAYOUT_LTR, ULOC_LAYOUT_TTB},    {"de_AT", ULOC_LAYOUT_LTR, ULOC_LAYOUT_TTB},
        {"ar", ULOC_LAYOUT_RTL, ULOC_LAYOUT_TTB},    {"ar_EG", ULOC_LAYOUT_RTL, ULOC_LAYOUT_TTB},
        {"he_IL", ULOC_LAYOUT_RTL, ULOC_LAYOUT_TTB}, {"fa-IR", ULOC_LAYOUT_RTL, ULOC_LAYOUT_TTB},
        {"ur", ULOC_LAYOUT_RTL, ULOC_LAYOUT_TTB},    {"xx", ULOC_LAYOUT_LTR, ULOC_LAYOUT_TTB},
    };
    for (const Case &c : cases) {
        status = U_ZERO_ERROR;
        EXPECT_EQ(c.characters, uloc_getCharacterOrientation(c.id, &status)) << c.id;
        EXPECT_EQ(c.lines, uloc_getLineOrientation(c.id, &status)) << c.id;
        // Only success is asked for, since a locale such as xx is answered from other data and may
        // leave a warning.
        EXPECT_TRUE(U_SUCCESS(status)) << c.id;
    }
    status = U_INVALID_FORMAT_ERROR;
    EXPECT_EQ(ULOC_LAYOUT_UNKNOWN, uloc_getCharacterOrientation("ar", &status));
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, status);
    EXPECT_EQ(ULOC_LAYOUT_UNKNOWN, uloc_getLineOrientation("ar", nullptr));
    // The ID is 203 characters long, and an ID too long to handle gives an illegal argument error
    // and the unknown layout.
    std::string tooLong = "en_" + std::string(200, 'X');
    status = U_ZERO_ERROR;
    EXPECT_EQ(ULOC_LAYOUT_UNKNOWN, uloc_getCharacterOrientation(tooLong.c_str(), &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
}

}  // namespace
