// Language tags: parsing tags into locale IDs and writing IDs as tags, in
// strict and lenient mode, with the 'u' keywords mapped through keyTypeData.
#include <gtest/gtest.h>

#include <string.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "vok/uloc.h"

namespace {

// Converts language tags to locale IDs and back and compares the results with tables of expected
// text. forTag and toTag wrap the two library calls and return a failure as text in angle
// brackets, so that an error can stand in a table like any other result. The fill-in rules for
// short buffers are checked at each capacity, and two other locale functions are given tags
// directly. The last test reads keys and types from the CLDR files, builds an ID for each pair,
// writes it as a tag and expects the same ID when that tag is parsed; it is skipped when the files
// yield no pairs.
struct Parsed {
    std::string id;
    int32_t parsedLength;
};

Parsed forTag(const char *tag) {
    char buffer[300];
    UErrorCode status = U_ZERO_ERROR;
    int32_t parsed = -1;
    int32_t length = uloc_forLanguageTag(tag, buffer, (int32_t)sizeof(buffer), &parsed, &status);
    // Text that is not a well-formed tag is not an error here. The status stays U_ZERO_ERROR and
    // the parsed length tells how far the parser got: "123" gives an empty ID and 0.
    EXPECT_EQ(status, U_ZERO_ERROR) << tag;
    if (U_FAILURE(status)) {
        return {"<" + std::string(u_errorName(status)) + ">", parsed};
    }
    EXPECT_EQ(length, (int32_t)strlen(buffer)) << tag;
    return {buffer, parsed};
}

std::string toTag(const char *id, bool strict) {
    char buffer[300];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uloc_toLanguageTag(id, buffer, (int32_t)sizeof(buffer), strict, &status);
    // The status is not checked here, because a strict conversion is expected to fail for some IDs
    // and the caller compares the bracketed error name.
    if (U_FAILURE(status)) {
        return "<" + std::string(u_errorName(status)) + ">";
    }
    EXPECT_EQ(length, (int32_t)strlen(buffer)) << id;
    return buffer;
}

TEST(LanguageTag, ParsesTags) {
    // The ID holds what was read before the parse stopped, and parsed counts the characters up to
    // there. "de-1901-1901" stops at the repeated variant, after the 7 characters of "de-1901";
    // "en-u-co-trad-ca" stops after the 12 of "en-u-co-trad", as the last key has no type. For a
    // whole tag replaced by another, the count is the replacement's: "en-GB-oed" has 9 characters
    // but gives 11, the length of "en-GB-x-oed".
    struct Case {
        const char *tag;
        const char *id;
        int32_t parsed;  // -1: the whole tag
    } const cases[] = {
        {"i-klingon", "tlh", 3},
        {"I-KLINGON", "tlh", 3},  // the replacement's length
        {"en-GB-oed", "en_GB@x=oed", 11},
        {"zh-yue-HK", "yue_HK", -1},
        {"und-Latn", "_Latn", -1},
        {"EN-latn-us", "en_Latn_US", -1},
        {"en-US-u-co-phonebk", "en_US@collation=phonebook", -1},
        {"en-u-ca-islamicc-cu-eur", "en@calendar=islamic-civil;currency=eur", -1},
        {"en-u-tz-usnyc", "en@timezone=America/New_York", -1},
        {"en-u-zz-abcde", "en@zz=abcde", -1},  // unknown key and type pass through
        {"en-u-co-zzzzz", "en@collation=zzzzz", -1},
        {"en-US-u-va-posix", "en_US_POSIX", -1},
        {"en-US-x-lvariant-abc", "en_US_ABC", -1},
        {"x-foo", "@x=foo", -1},
        {"x-Foo-BAR", "@x=foo-bar", -1},
        {"de-1901-1901", "de__1901", 7},
        {"en-a-bc", "en@a=bc", -1},
        {"en-b-xyz-12-a-bc", "en@a=bc;b=xyz-12", -1},
        {"en-u-attr1-attr0-attr1-co-trad", "en@attribute=attr0-attr1;collation=traditional", -1},
        {"und-u-nu-thai", "und@numbers=thai", -1},
        {"und-x-private", "@x=private", -1},
        {"sr-Latn-RS-rozaj-biske-x-foo", "sr_Latn_RS_ROZAJ_BISKE@x=foo", -1},
        {"de-DE-1996", "de_DE_1996", -1},
        {"en-a-bc-a-de", "en@a=bc", 7},    // a repeated singleton ends the parse
        {"en-a-x-foo", "en", 2},           // a singleton without a value
        {"en-u-co", "en", 2},              // a key without a type
        {"en-u-co-trad-ca", "en@collation=traditional", 12},
        {"en-u-co-ca-buddhist", "en", 2},  // a key followed by another key
        {"en-x", "en", 2},
        {"en-US-$$", "en_US", 5},
        {"e", "", 0},
        {"", "", 0},
        {"123", "", 0},
    };
    for (const Case &c : cases) {
        Parsed p = forTag(c.tag);
        EXPECT_EQ(p.id, c.id) << c.tag;
        EXPECT_EQ(p.parsedLength, c.parsed < 0 ? (int32_t)strlen(c.tag) : c.parsed) << c.tag;
    }
}

TEST(LanguageTag, WritesTags) {
    // Strict mode fails as soon as one part of the ID cannot be written, while lenient mode leaves
    // that part out and keeps the rest. So "en_Latn_US_1901_1901" is an error when strict, and
    // loses only its second 1901 when lenient. Where both columns agree, the ID has nothing that a
    // tag cannot hold.
    struct Case {
        const char *id;
        const char *strict;   // "<...>" for an error
        const char *lenient;
    } const cases[] = {
        {"en_US_POSIX", "en-US-u-va-posix", "en-US-u-va-posix"},
        {"en_US_ABC", "en-US-x-lvariant-abc", "en-US-x-lvariant-abc"},
        {"@x=foo", "x-foo", "x-foo"},
        {"iw", "he", "he"},
        {"", "und", "und"},
        {"en_US_TOOLONGVARIANT", "<U_ILLEGAL_ARGUMENT_ERROR>", "en-US"},
        {"en@a=bc", "en-a-bc", "en-a-bc"},
        {"en_US@collation=phonebook", "en-US-u-co-phonebk", "en-US-u-co-phonebk"},
        {"en@calendar=islamic-civil;currency=EUR", "en-u-ca-islamicc-cu-eur",
         "en-u-ca-islamicc-cu-eur"},
        {"en@timezone=America/Argentina/Buenos_Aires", "en-u-tz-arbue", "en-u-tz-arbue"},
        {"en@colstrength=quarternary", "en-u-ks-level4", "en-u-ks-level4"},
        {"en@z=abc;b=de;x=priv;collation=trad;a=xy", "en-a-xy-b-de-u-co-trad-z-abc-x-priv",
         "en-a-xy-b-de-u-co-trad-z-abc-x-priv"},
        {"en@attribute=zz9-abc;z=abc", "en-u-abc-zz9-z-abc", "en-u-abc-zz9-z-abc"},
        {"en@attribute=abc;a=xy;numbers=thai", "en-a-xy-u-abc-nu-thai", "en-a-xy-u-abc-nu-thai"},
        {"en@collation=no/good", "<U_ILLEGAL_ARGUMENT_ERROR>", "en"},
        {"en@x=toolongprivate", "<U_ILLEGAL_ARGUMENT_ERROR>", "en"},
        {"en_Latn_US_1901_1901", "<U_ILLEGAL_ARGUMENT_ERROR>", "en-Latn-US-1901"},
        {"de__1901_ab", "de-1901-x-lvariant-ab", "de-1901-x-lvariant-ab"},
        {"en_US_ABC@x=foo", "en-US-x-foo-lvariant-abc", "en-US-x-foo-lvariant-abc"},
        {"_Latn", "und-Latn", "und-Latn"},
        {"en-US", "en-US", "en-US"},  // a tag is read as a tag first
        {"@x=foo;a=bc", "und-a-bc-x-foo", "und-a-bc-x-foo"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(toTag(c.id, true), c.strict) << c.id;
        EXPECT_EQ(toTag(c.id, false), c.lenient) << c.id;
    }
}

TEST(LanguageTag, Preflighting) {
    const char *tag = "en-US-u-co-phonebk";
    const std::string id = "en_US@collation=phonebook";
    // The ID has 25 characters, so the loop covers 0 to 26: up to 24 overflows, 25 fits without
    // its NUL, and 26 holds both.
    for (int32_t capacity = 0; capacity <= (int32_t)id.size() + 1; ++capacity) {
        // One byte more than the capacity is allocated and filled with a marker, so a write past
        // the end shows up as a changed byte.
        std::vector<char> buffer((size_t)capacity + 1, '\x7f');
        UErrorCode status = U_ZERO_ERROR;
        // Capacity 0 goes with a null buffer, the usual way to ask for the length alone.
        int32_t length = uloc_forLanguageTag(tag, capacity == 0 ? nullptr : buffer.data(),
                                             capacity, nullptr, &status);
        EXPECT_EQ(length, (int32_t)id.size());
        UErrorCode expected = capacity < (int32_t)id.size()    ? U_BUFFER_OVERFLOW_ERROR
                              : capacity == (int32_t)id.size() ? U_STRING_NOT_TERMINATED_WARNING
                                                               : U_ZERO_ERROR;
        EXPECT_EQ(status, expected) << capacity;
        // Even on overflow the part that fits must have been written, so the comparison takes the
        // shorter of capacity and length.
        EXPECT_EQ(std::string(buffer.data(), (size_t)std::min(capacity, length)),
                  id.substr(0, (size_t)capacity));
        if (capacity > (int32_t)id.size()) {
            EXPECT_EQ(buffer[id.size()], '\0');
        }
        EXPECT_EQ(buffer[(size_t)capacity], '\x7f');  // nothing past the capacity
    }
    UErrorCode status = U_ZERO_ERROR;
    // Writing a tag measures in the same way: "en-US" needs 5 characters.
    EXPECT_EQ(uloc_toLanguageTag("en_US", nullptr, 0, true, &status), 5);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    status = U_ZERO_ERROR;
    char buffer[8];
    uloc_toLanguageTag("en", buffer, -1, false, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
}

// Locale-taking functions read text that looks like a tag as a tag.
TEST(LanguageTag, LocaleFunctionsAcceptTags) {
    char buffer[100];
    UErrorCode status = U_ZERO_ERROR;
    uloc_getName("de-AT-u-co-phonebk", buffer, (int32_t)sizeof(buffer), &status);
    EXPECT_EQ(std::string(buffer), "de_AT@collation=phonebook");
    status = U_ZERO_ERROR;
    uloc_getKeywordValue("en-u-ca-gregory", "calendar", buffer, (int32_t)sizeof(buffer), &status);
    EXPECT_EQ(std::string(buffer), "gregorian");
}

// Reads the (key, type) pairs of the 'u' extension from the bcp47 files:
// the legacy key and type (first alias, else the name) of every real type.
struct KeyType {
    // The key is in lower case, and the file name serves only to tell in a failure message where
    // the pair came from.
    std::string key, type, file;
};

// Reads line by line rather than as XML, so a key or type element counts only when its whole tag
// stands on one line. The current key is kept until the next key line and applies to each type
// line between them. A file that cannot be opened adds nothing.
std::vector<KeyType> readKeyTypes(const std::string &dir) {
    static const char *const files[] = {"calendar", "collation", "currency", "number",
                                        "timezone", "variant"};
    std::vector<KeyType> result;
    std::regex keyRe("<key\\s([^>]*)>"), typeRe("<type\\s([^>]*)/>");
    std::regex nameRe("\\bname=\"([^\"]*)\""), aliasRe("\\balias=\"([^\"]*)\"");
    auto legacy = [&](const std::string &attrs) {
        std::smatch m;
        std::string name = std::regex_search(attrs, m, nameRe) ? m[1].str() : "";
        if (std::regex_search(attrs, m, aliasRe)) {
            std::string alias = m[1].str();
            // Aliases are separated by spaces, and the first is the legacy one. With a single
            // alias find returns npos, and substr then takes the whole string.
            return alias.substr(0, alias.find(' '));
        }
        return name;
    };
    for (const char *f : files) {
        std::ifstream in(dir + "/" + f + ".xml");
        std::string line, key;
        while (std::getline(in, line)) {
            std::smatch m;
            if (std::regex_search(line, m, keyRe)) {
                key = legacy(m[1].str());
                // Keyword names come back in lower case when a tag is parsed, so the expected ID
                // must spell them that way too.
                for (char &c : key) c = (char)tolower((unsigned char)c);
            } else if (std::regex_search(line, m, typeRe)) {
                std::smatch n;
                std::string attrs = m[1].str();
                std::regex_search(attrs, n, nameRe);
                std::string name = n[1].str();
                // A name without a lower-case letter is taken as a placeholder for a range of
                // values and left out; one lower-case letter is enough to make it a real type.
                bool placeholder = true;
                for (char c : name) placeholder = placeholder && !islower((unsigned char)c);
                if (!placeholder) {
                    result.push_back({key, legacy(attrs), f});
                }
            }
        }
    }
    return result;
}

TEST(LanguageTag, EveryKeyAndTypeRoundTrips) {
    std::string dir = std::string(VOK_PUBLISHED_DATA_DIR) + "/cldr-22.1/common/bcp47";
    std::vector<KeyType> pairs = readKeyTypes(dir);
    if (pairs.empty()) {
        GTEST_SKIP() << "no CLDR bcp47 files under " << dir;
    }
    // A lower bound on the count, so that patterns that match only a few lines do not let the test
    // pass on almost no data.
    EXPECT_GT(pairs.size(), 800u);
    for (const KeyType &kt : pairs) {
        // The variant key holds "posix", which an ID writes as a variant.
        std::string id = kt.key == "va" ? "en_US_POSIX" : "en_US@" + kt.key + "=" + kt.type;
        std::string tag = toTag(id.c_str(), true);
        // toTag begins an error text with '<', a character that no tag contains.
        EXPECT_EQ(tag.find('<'), std::string::npos) << id << " " << tag;
        EXPECT_NE(tag.find("-u-"), std::string::npos) << id << " " << tag;
        // The tag may use a short form, such as phonebk for phonebook, so getting the same ID back
        // shows that the mapping works in both directions.
        EXPECT_EQ(forTag(tag.c_str()).id, id) << tag << " from " << kt.file;
    }
}

}  // namespace
