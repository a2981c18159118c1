// Display names of the IDs that services make visible.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "containers/uvector.h"
#include "vok/locid.h"
#include "vok/serv.h"
#include "vok/servloc.h"

// Registers dummy objects under IDs and checks which display names the service reports for them,
// singly and as a list. The helpers turn library strings into UTF-8 and the list into a map from
// ID to name, so that expectations can be written as plain literals and do not depend on list
// order. Each test sets up its own service, and those whose names depend on locale data set the
// process-wide default locale first.
U_NAMESPACE_USE

namespace {

std::string utf8(const UnicodeString &s) {
    if (s.isBogus()) return "<bogus>";
    // Four bytes per UTF-16 unit are more than UTF-8 needs, and the extra one keeps &out[0] valid
    // for an empty string. The resize then cuts the buffer to the length written: "Französisch"
    // has 11 units, so 45 bytes are reserved and 12 kept.
    std::string out(4 * (size_t)s.length() + 1, '\0');
    out.resize((size_t)s.toUTF8(0, s.length(), &out[0], (int32_t)out.size()));
    return out;
}

UnicodeString ustr(const char *s) { return UnicodeString(s, -1, UnicodeString::kInvariant); }

class Item : public UObject {
public:
    UOBJECT_DECLARE_RTTI()
};
UOBJECT_DEFINE_RTTI_IMPLEMENTATION(Item)

class ItemService : public VOKService {
public:
    UObject *cloneInstance(UObject *) const override { return new Item; }
};

class LocaleItemService : public VOKLocaleService {
public:
    UObject *cloneInstance(UObject *) const override { return new Item; }
};

void setDefault(const char *id) {
    UErrorCode status = U_ZERO_ERROR;
    Locale::setDefault(Locale::createFromName(id), status);
    ASSERT_EQ(U_ZERO_ERROR, status);
}

// ASSERT_EQ leaves only this helper, so the calling test goes on after a failed registration.
void add(VOKLocaleService &service, const char *id, bool visible = true) {
    UErrorCode status = U_ZERO_ERROR;
    service.registerInstance(new Item, ustr(id), visible, status);
    ASSERT_EQ(U_ZERO_ERROR, status);
}

// ID -> name of every pair getDisplayNames lists.
std::map<std::string, std::string> names(const VOKService &service, const Locale &locale,
                                         const char *match = nullptr) {
    UErrorCode status = U_ZERO_ERROR;
    UVector pairs(nullptr, nullptr, status);
    // Declared outside the call because the service gets a pointer to it; a null pointer asks for
    // the list without a filter.
    UnicodeString matchID = match != nullptr ? ustr(match) : UnicodeString();
    service.getDisplayNames(pairs, locale, match != nullptr ? &matchID : nullptr, status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    std::map<std::string, std::string> out;
    for (int32_t i = 0; i < pairs.size(); ++i) {
        const StringPair *pair = (const StringPair *)pairs.elementAt(i);
        // emplace reports false for an ID that is already in the map, so a list that names one ID
        // twice fails here instead of being merged silently.
        EXPECT_TRUE(out.emplace(utf8(pair->id), utf8(pair->displayName)).second);
    }
    return out;
}

TEST(ServiceDisplayNames, LocaleFactoriesNameTheirLocales) {
    setDefault("en_US");
    LocaleItemService service;
    add(service, "de_AT");
    add(service, "fr");
    add(service, "sr_Latn");
    add(service, "ja", false);  // invisible: found by lookups, never listed or named
    typedef std::map<std::string, std::string> Names;
    EXPECT_EQ((Names{{"de_AT", "German (Austria)"}, {"fr", "French"}, {"sr_Latn", "Serbian (Latin)"}}),
              names(service, Locale::getEnglish()));
    EXPECT_EQ((Names{{"de_AT", "Deutsch (Österreich)"}, {"fr", "Französisch"},
                     {"sr_Latn", "Serbisch (Lateinisch)"}}),
              names(service, Locale::getGerman()));
    // Only the IDs that a key for "de" falls back through.
    EXPECT_EQ((Names{{"de_AT", "German (Austria)"}}), names(service, Locale::getEnglish(), "de"));

    UnicodeString name;
    EXPECT_EQ("French", utf8(service.getDisplayName(ustr("fr"), name, Locale::getEnglish())));
    // An ID without a factory of its own is named by the factory of the
    // first visible ID on its fallback chain.
    EXPECT_EQ("German (Austria, VIENNA)",
              utf8(service.getDisplayName(ustr("de_AT_VIENNA"), name, Locale::getEnglish())));
    EXPECT_EQ("<bogus>", utf8(service.getDisplayName(ustr("ja"), name, Locale::getEnglish())));
    // The call below passes no locale, so its name comes in the default language: German now,
    // where the same ID gave "French" above.
    setDefault("de_DE");
    EXPECT_EQ("Französisch", utf8(service.getDisplayName(ustr("fr"), name)));
}

TEST(ServiceDisplayNames, ChangesRebuildTheNames) {
    setDefault("en_US");
    LocaleItemService service;
    add(service, "fr");
    // The names are requested once before the next registration. If the service kept this first
    // list unchanged, "it" would be missing from the second one.
    EXPECT_EQ(1u, names(service, Locale::getEnglish()).size());
    add(service, "it");
    EXPECT_EQ((std::map<std::string, std::string>{{"fr", "French"}, {"it", "Italian"}}),
              names(service, Locale::getEnglish()));
    service.reset();
    EXPECT_TRUE(names(service, Locale::getEnglish()).empty());
}

TEST(ServiceDisplayNames, EqualNamesListOneId) {
    setDefault("en_US");
    LocaleItemService service;
    add(service, "he");
    add(service, "iw");  // a deprecated code of the same language
    std::map<std::string, std::string> listed = names(service, Locale::getEnglish());
    // Both codes are named "Hebrew" and only one pair survives. Which of the two IDs it carries is
    // left open; only the name is checked.
    ASSERT_EQ(1u, listed.size());
    EXPECT_EQ("Hebrew", listed.begin()->second);
}

TEST(ServiceDisplayNames, SimpleFactoriesShowTheirId) {
    ItemService service;
    UErrorCode status = U_ZERO_ERROR;
    service.registerInstance(new Item, ustr("alpha"), status);
    service.registerInstance(new Item, ustr("hidden"), FALSE, status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    UnicodeString name;
    EXPECT_EQ("alpha", utf8(service.getDisplayName(ustr("alpha"), name, Locale::getEnglish())));
    // "hidden" is registered but invisible and "beta" was never registered; both give a bogus
    // string, so a caller cannot tell the two cases apart.
    EXPECT_EQ("<bogus>", utf8(service.getDisplayName(ustr("hidden"), name)));
    EXPECT_EQ("<bogus>", utf8(service.getDisplayName(ustr("beta"), name)));
    EXPECT_EQ((std::map<std::string, std::string>{{"alpha", "alpha"}}),
              names(service, Locale::getEnglish()));

    UVector pairs(nullptr, nullptr, status);
    // A status that already holds a failure must make the call do nothing: "alpha" would otherwise
    // be listed, and the old error code has to survive.
    status = U_INVALID_FORMAT_ERROR;
    service.getDisplayNames(pairs, status);
    EXPECT_EQ(0, pairs.size());
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, status);
}

}  // namespace
