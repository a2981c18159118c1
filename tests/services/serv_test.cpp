// The service registry and locale services: lookups through fallback chains
// and the default locale, the shared cache, registration order, visibility,
// kinds, listeners, enumerations and the resource-bundle factory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "containers/uvector.h"
#include "containers/uhash.h"
#include "services/servimpl.h"
#include "vok/resbund.h"
#include "vok/servloc.h"

U_NAMESPACE_USE

namespace {

// Each 16-bit unit is cut down to a char, so this is only for ASCII text such as locale IDs.
std::string str(const UnicodeString &s) {
    std::string out;
    for (int32_t i = 0; i < s.length(); ++i) out += (char)s.charAt(i);
    return out;
}

UnicodeString ustr(const char *s) { return UnicodeString(s, -1, UnicodeString::kInvariant); }

// The objects a test service hands out: a string.
class Item : public UObject {
public:
    explicit Item(const char *v) : value(v) {}
    std::string value;
    // The class ID lets LocaleItemService tell an Item from a ResourceBundle at run time.
    UOBJECT_DECLARE_RTTI()
};
UOBJECT_DEFINE_RTTI_IMPLEMENTATION(Item)

std::string valueOf(UObject *object) {
    // Takes over the object: the text is copied out first and the object is then deleted, so the
    // result of get() can be passed straight in. A null gives "<null>". The cast is unchecked, so
    // only Items may come here.
    std::string v = object != nullptr ? ((Item *)object)->value : "<null>";
    delete object;
    return v;
}

class ItemService : public VOKService {
public:
    // The service hands out clones and keeps its own instance, which is why a test can delete each
    // result and look the same ID up again. The cast assumes that this service holds only Items.
    UObject *cloneInstance(UObject *instance) const override {
        return new Item(((Item *)instance)->value.c_str());
    }
};

class LocaleItemService : public VOKLocaleService {
public:
    UObject *cloneInstance(UObject *instance) const override {
        // The bundle factory test makes this service clone ResourceBundles as well. Anything that
        // is not an Item is taken to be one, so a third class would need its own branch. The cast
        // to UObject gives both arms of the conditional a common type.
        return instance->getDynamicClassID() == Item::getStaticClassID()
                   ? new Item(((Item *)instance)->value.c_str())
                   : (UObject *)new ResourceBundle(*(ResourceBundle *)instance);
    }
};

// The default locale belongs to the whole process, so a test that depends on it sets it first. The
// ASSERT ends only this helper and not the calling test.
void setDefault(const char *id) {
    UErrorCode status = U_ZERO_ERROR;
    Locale::setDefault(Locale(id), status);
    ASSERT_EQ(status, U_ZERO_ERROR);
}

std::vector<std::string> visibleIDs(const VOKService &service, const char *match = nullptr) {
    UErrorCode status = U_ZERO_ERROR;
    // The deleter makes the vector own the ID strings, which is why they are copied into
    // std::string before it goes out of scope.
    UVector ids(uhash_deleteUnicodeString, nullptr, status);
    UnicodeString matchID = match != nullptr ? ustr(match) : UnicodeString();
    // A null pointer means no filter, which is not the same as passing an empty ID.
    service.getVisibleIDs(ids, match != nullptr ? &matchID : nullptr, status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    std::vector<std::string> result;
    for (int32_t i = 0; i < ids.size(); ++i) result.push_back(str(*(UnicodeString *)ids[i]));
    // Sorted because the service gives the IDs in no order a test could rely on.
    std::sort(result.begin(), result.end());
    return result;
}

TEST(Services, NothingRegisteredGivesTheDefault) {
    ItemService service;
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_TRUE(service.isDefault());
    // Finding nothing is not an error: the result is null and the status stays clean.
    EXPECT_EQ(service.get(ustr("a"), status), nullptr);
    EXPECT_EQ(status, U_ZERO_ERROR);
    LocaleItemService locales;
    EXPECT_EQ(locales.get(Locale("en"), status), nullptr);
}

TEST(Services, PlainKeysMatchExactly) {
    ItemService service;
    UErrorCode status = U_ZERO_ERROR;
    service.registerInstance(new Item("A"), ustr("a"), status);
    EXPECT_EQ(valueOf(service.get(ustr("a"), status)), "A");
    EXPECT_EQ(valueOf(service.get(ustr("a_b"), status)), "<null>");  // no fallback
    EXPECT_EQ(status, U_ZERO_ERROR);
}

TEST(Services, LocaleLookupsFallBackThroughTheDefaultLocale) {
    setDefault("en_US");
    LocaleItemService service;
    UErrorCode status = U_ZERO_ERROR;
    service.registerInstance(new Item("english"), Locale("en_US"), status);
    service.registerInstance(new Item("root"), Locale(""), status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    struct Case {
        const char *requested, *value, *actual;
    } const cases[] = {
        {"en_US_POSIX", "english", "en_US"},
        {"en_US", "english", "en_US"},
        {"fr_FR", "english", "en_US"},  // fr_FR, fr, then the default's chain
        {"en", "english", "en_US"},     // en, then the default locale
    };
    for (const Case &c : cases) {
        // Starts as a locale that no case expects, so a lookup that forgets to set it is noticed.
        Locale actual("xx");
        EXPECT_EQ(valueOf(service.get(Locale(c.requested), &actual, status)), c.value) << c.requested;
        EXPECT_STREQ(actual.getName(), c.actual) << c.requested;
    }
    // A new default locale changes the chain of later lookups.
    setDefault("de");
    // The chain is now fr_FR, fr, de and then root. Nothing is registered for de, so root answers;
    // under en_US the same request gave "english".
    EXPECT_EQ(valueOf(service.get(Locale("fr_FR"), status)), "root");
    EXPECT_EQ(status, U_ZERO_ERROR);
    // Put back because the default would otherwise carry over into the tests that run later.
    setDefault("en_US");
}

TEST(Services, FallbackStepsShareOneCacheEntry) {
    setDefault("en_US");
    LocaleItemService service;
    UErrorCode status = U_ZERO_ERROR;
    service.registerInstance(new Item("german"), Locale("de"), status);
    EXPECT_EQ(valueOf(service.get(Locale("de_AT"), status)), "german");
    // The lookup misses de_AT and finds de. Both descriptors then point to one entry, so its count
    // is 2 from either side. The part before the slash is empty because no kind was given.
    EXPECT_EQ(service_cacheRefCount(service, ustr("/de_AT")), 2);
    EXPECT_EQ(service_cacheRefCount(service, ustr("/de")), 2);
    // A later lookup of de finds the same entry; registration clears the cache.
    EXPECT_EQ(valueOf(service.get(Locale("de"), status)), "german");
    // The repeated lookup is answered from the cache and adds no reference.
    EXPECT_EQ(service_cacheRefCount(service, ustr("/de")), 2);
    service.registerInstance(new Item("austrian"), Locale("de_AT"), status);
    // A count of 0 means there is no entry. Without this clearing, the next lookup of de_AT would
    // still give "german".
    EXPECT_EQ(service_cacheRefCount(service, ustr("/de")), 0);
    EXPECT_EQ(valueOf(service.get(Locale("de_AT"), status)), "austrian");
    // The match comes at the first step, so only one descriptor refers to the new entry.
    EXPECT_EQ(service_cacheRefCount(service, ustr("/de_AT")), 1);
}

TEST(Services, LaterRegistrationsWinUntilUnregistered) {
    LocaleItemService service;
    UErrorCode status = U_ZERO_ERROR;
    VOKService::URegistryKey first = service.registerInstance(new Item("1"), Locale("it"), status);
    VOKService::URegistryKey second = service.registerInstance(new Item("2"), Locale("it"), status);
    EXPECT_EQ(valueOf(service.get(Locale("it"), status)), "2");
    EXPECT_TRUE(service.unregister(second, status));
    EXPECT_EQ(valueOf(service.get(Locale("it"), status)), "1");
    EXPECT_EQ(status, U_ZERO_ERROR);
    // A key works once. Using it again returns FALSE and sets an error, while the null key below
    // returns FALSE and leaves the status alone.
    EXPECT_FALSE(service.unregister(second, status));
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_TRUE(service.unregister(first, status));
    // Taking out the last registration brings the service back to its default state.
    EXPECT_TRUE(service.isDefault());
    EXPECT_FALSE(service.unregister(nullptr, status));
    EXPECT_EQ(status, U_ZERO_ERROR);
}

TEST(Services, VisibilityAndKinds) {
    LocaleItemService service;
    UErrorCode status = U_ZERO_ERROR;
    service.registerInstance(new Item("shown"), Locale("fr"), status);
    service.registerInstance(new Item("hidden"), Locale("fr_CA"), LocaleKey::KIND_ANY,
                             LocaleKeyFactory::INVISIBLE, status);
    // The 2 is a kind. Such an entry answers only requests for that kind, so the plain lookup of
    // fr_BE below passes it by and falls back to fr.
    service.registerInstance(new Item("kind2"), Locale("fr_BE"), 2, status);
    // This overload takes the ID as a string and the visibility as a flag; FALSE has the same
    // effect as INVISIBLE above.
    service.registerInstance(new Item("hidden too"), ustr("fr_CH"), FALSE, status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // Invisible entries are left out of the ID lists only; lookups still find them.
    EXPECT_EQ(valueOf(service.get(Locale("fr_CA"), status)), "hidden");
    EXPECT_EQ(valueOf(service.get(Locale("fr_CH"), status)), "hidden too");
    EXPECT_EQ(valueOf(service.get(Locale("fr_BE"), status)), "shown");  // another kind
    EXPECT_EQ(valueOf(service.get(Locale("fr_BE"), 2, status)), "kind2");
    // Listing does not separate kinds, so fr_BE appears although a plain lookup doesn't reach it.
    EXPECT_EQ(visibleIDs(service), (std::vector<std::string>{"fr", "fr_BE"}));
    // The filter keeps IDs that are equal to the given one or more specific. Nothing is registered
    // at or below fr_BE_X, and its parent fr_BE does not count.
    EXPECT_EQ(visibleIDs(service, "fr_BE_X"), (std::vector<std::string>{}));
    EXPECT_EQ(visibleIDs(service, "fr"), (std::vector<std::string>{"fr", "fr_BE"}));
    // A newer invisible factory hides an older visible one.
    service.registerInstance(new Item("gone"), Locale("fr"), LocaleKey::KIND_ANY,
                             LocaleKeyFactory::INVISIBLE, status);
    // Visibility is decided by the newest registration for an ID, so fr disappears. fr_BE has its
    // own entry and stays.
    EXPECT_EQ(visibleIDs(service), (std::vector<std::string>{"fr_BE"}));
    EXPECT_EQ(status, U_ZERO_ERROR);
}

TEST(Services, RegistrationErrorsTakeOwnership) {
    ItemService service;
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(service.registerInstance(nullptr, ustr("a"), status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    // With a failure already in the status, the call registers nothing but still deletes the
    // object, so a caller never has to clean up after a failed registration.
    status = U_ILLEGAL_ARGUMENT_ERROR;
    EXPECT_EQ(service.registerInstance(new Item("x"), ustr("a"), status), nullptr);  // deleted
    status = U_ZERO_ERROR;
    EXPECT_EQ(service.registerFactory(nullptr, status), nullptr);
    EXPECT_TRUE(service.isDefault());
}

TEST(Services, EnumerationsGoOutOfSync) {
    LocaleItemService service;
    UErrorCode status = U_ZERO_ERROR;
    service.registerInstance(new Item("a"), Locale("ja"), status);
    StringEnumeration *e = service.getAvailableLocales();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->count(status), 1);
    StringEnumeration *copy = e->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(str(*copy->snext(status)), "ja");
    service.registerInstance(new Item("b"), Locale("ko"), status);
    // The new registration makes the list held by the enumeration stale. It then reports no items
    // and sets the out-of-sync error, so a caller can't mistake old IDs for the current ones.
    EXPECT_EQ(e->count(status), 0);
    EXPECT_EQ(status, U_ENUM_OUT_OF_SYNC_ERROR);
    EXPECT_EQ(e->snext(status), nullptr);
    // Resetting reads the IDs again and also clears this particular error from the status, so the
    // count below includes the new locale.
    e->reset(status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(e->count(status), 2);
    std::vector<std::string> ids;
    while (const UnicodeString *id = e->snext(status)) ids.push_back(str(*id));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"ja", "ko"}));
    // The clone has its own list and state. Resetting the original doesn't refresh it, so it is
    // still out of sync.
    EXPECT_EQ(copy->snext(status), nullptr);
    EXPECT_EQ(status, U_ENUM_OUT_OF_SYNC_ERROR);
    delete copy;
    delete e;
}

class CountingListener : public ServiceListener {
public:
    // Mutable because serviceChanged is const and could not record anything otherwise.
    mutable int calls = 0;
    mutable const VOKService *last = nullptr;
    void serviceChanged(const VOKService &service) const override {
        ++calls;
        last = &service;
    }
};

// Derives from the general listener class only, to show that the service checks the type of what
// it is given.
class OtherListener : public EventListener {};

TEST(Services, ListenersHearOfChanges) {
    ItemService service;
    CountingListener listener;
    OtherListener other;
    UErrorCode status = U_ZERO_ERROR;
    service.addListener(&listener, status);
    service.addListener(&listener, status);  // once only
    service.addListener(&other, status);     // not a service listener: ignored
    ASSERT_EQ(status, U_ZERO_ERROR);
    VOKService::URegistryKey key = service.registerInstance(new Item("a"), ustr("a"), status);
    // One call, although the listener was added twice.
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.last, &service);
    service.unregister(key, status);
    service.reset();
    // Three calls in all: the registration, the unregistration and the reset.
    EXPECT_EQ(listener.calls, 3);
    service.removeListener(&listener, status);
    service.registerInstance(new Item("b"), ustr("b"), status);
    EXPECT_EQ(listener.calls, 3);
    // A null listener is an error both here and when removing, whereas a listener of the wrong
    // type was ignored with a clean status.
    service.addListener(nullptr, status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    service.removeListener(nullptr, status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
}

TEST(LocaleKeys, FallbackChain) {
    UErrorCode status = U_ZERO_ERROR;
    UnicodeString primary = ustr("zh_Hant_TW"), fallback = ustr("en_US");
    LocaleKey *key = LocaleKey::createWithCanonicalFallback(&primary, &fallback, 3, status);
    ASSERT_NE(key, nullptr);
    std::vector<std::string> chain;
    // The ID is recorded before each step, so the primary ID is included. The primary's parents
    // come first, then the fallback locale and its parents, and last the root as an empty ID.
    do {
        UnicodeString id;
        chain.push_back(str(key->currentID(id)));
    } while (key->fallback());
    EXPECT_EQ(chain, (std::vector<std::string>{"zh_Hant_TW", "zh_Hant", "zh", "en_US", "en", ""}));
    UnicodeString descriptor;
    // Once the chain is used up there is no current ID, so the descriptor is bogus, and stepping
    // again keeps returning FALSE.
    EXPECT_TRUE(key->currentDescriptor(descriptor).isBogus());
    EXPECT_FALSE(key->fallback());
    UnicodeString prefix;
    // The prefix is the kind, 3, written as text.
    EXPECT_EQ(str(key->prefix(prefix)), "3");
    // The part up to the slash is dropped and the rest is compared with the primary ID, even
    // though the chain has already run out. A match must end at an underscore, so zh_Hant_TWX
    // fails.
    EXPECT_TRUE(key->isFallbackOf(ustr("3/zh_Hant_TW_X")));
    EXPECT_FALSE(key->isFallbackOf(ustr("zh_Hant_TWX")));
    delete key;
    // A fallback equal to the primary ID is not taken twice; root has none.
    UnicodeString root;
    key = LocaleKey::createWithCanonicalFallback(&root, &fallback, -1, status);
    UnicodeString id, d;
    // Kind -1 gives an empty prefix and root is an empty ID, so only the slash remains.
    EXPECT_EQ(str(key->currentDescriptor(d)), "/");
    EXPECT_FALSE(key->fallback());
    delete key;
    EXPECT_EQ(LocaleKey::createWithCanonicalFallback(nullptr, &fallback, -1, status), nullptr);
}

TEST(LocaleKeys, UtilityFunctions) {
    struct Case {
        const char *id, *canonical;
    } const cases[] = {
        {"EN_us_posix@Collation=X", "en_US_POSIX@Collation=X"},
        {"DE", "de"},
        {"de_at.UTF-8", "de_AT.UTF-8"},
        {"_us", "_US"},
        {"zh_hant_tw", "zh_Hant_TW"},  // a script keeps its title case
        {"", ""},
    };
    for (const Case &c : cases) {
        UnicodeString id = ustr(c.id), result;
        // Language goes to lower case and region to upper case, while whatever follows a dot or an
        // at sign keeps its case. "_us" shows that an empty language still leaves its underscore
        // in place.
        EXPECT_EQ(str(LocaleUtility::canonicalLocaleString(&id, result)), c.canonical) << c.id;
    }
    UnicodeString result;
    EXPECT_TRUE(LocaleUtility::canonicalLocaleString(nullptr, result).isBogus());
    EXPECT_TRUE(LocaleUtility::isFallbackOf(ustr("en"), ustr("en_US")));
    EXPECT_TRUE(LocaleUtility::isFallbackOf(ustr("en"), ustr("en")));
    // A common start is not enough: what follows it must be an underscore or the end of the ID.
    EXPECT_FALSE(LocaleUtility::isFallbackOf(ustr("en"), ustr("eng")));
    // The empty root ID is not counted as a fallback here, although fallback chains do end with
    // it.
    EXPECT_FALSE(LocaleUtility::isFallbackOf(ustr(""), ustr("en")));
    Locale loc;
    EXPECT_STREQ(LocaleUtility::initLocaleFromName(ustr("fr_CA@currency=CAD"), loc).getName(),
                 "fr_CA@currency=CAD");
    // An ID of 200 characters is too long for a locale name and gives a bogus locale instead of a
    // shortened one.
    EXPECT_TRUE(LocaleUtility::initLocaleFromName(UnicodeString(200, (UChar32)'a', 200), loc).isBogus());
    UnicodeString name = ustr("x:");
    // The name is appended to the string, so the "x:" already there stays.
    EXPECT_EQ(str(LocaleUtility::initNameFromLocale(Locale("pt_BR"), name)), "x:pt_BR");
    UnicodeString s = ustr("abc/def");
    // The parse functions change the string they are given, so it is set again before each call.
    EXPECT_EQ(str(VOKServiceKey::parsePrefix(s)), "abc");
    s = ustr("/def");
    EXPECT_EQ(str(VOKServiceKey::parsePrefix(s)), "");
    s = ustr("abc/def");
    EXPECT_EQ(str(VOKServiceKey::parseSuffix(s)), "def");
}

TEST(Services, ResourceBundleFactory) {
    // The fixture package's res_index lists de, de_AT, en, en_GB, ...
    ASSERT_EQ(chdir(VOK_SERVICE_BUNDLES_PARENT), 0);
    // The path is relative and depends on the chdir above, which stays in force for the rest of
    // the process.
    const UHashMap *names = LocaleUtility::getAvailableLocaleNames(ustr("./svc"));
    ASSERT_NE(names, nullptr);
    UnicodeString de = ustr("de_AT");
    EXPECT_NE(uhash_get(names, &de), nullptr);
    // The same pointer must come back. The map belongs to the cache, so the test doesn't delete
    // it.
    EXPECT_EQ(LocaleUtility::getAvailableLocaleNames(ustr("./svc")), names);  // cached
    EXPECT_EQ(LocaleUtility::getAvailableLocaleNames(ustr("./no-such-dir")), nullptr);

    setDefault("en_US");
    LocaleItemService service;
    UErrorCode status = U_ZERO_ERROR;
    service.registerFactory(new VOKResourceBundleFactory(ustr("./svc")), status);
    Locale actual;
    UObject *object = service.get(Locale("de_CH"), &actual, status);
    ASSERT_NE(object, nullptr);
    // Checked before the casts below, because the service may hand out either class.
    ASSERT_EQ(object->getDynamicClassID(), ResourceBundle::getStaticClassID());
    // The package has no de_CH bundle, so the lookup moves on to de, and the caller learns which
    // locale was really used.
    EXPECT_STREQ(actual.getName(), "de");
    EXPECT_EQ(str(((ResourceBundle *)object)->getStringEx("greeting", status)), "Hallo");
    EXPECT_EQ(status, U_ZERO_ERROR);
    delete object;
    std::vector<std::string> ids = visibleIDs(service, "en");
    EXPECT_EQ(ids, (std::vector<std::string>{"en", "en_001", "en_GB", "en_US"}));
    // A package name of 20 characters or more is not opened.
    LocaleItemService other;
    // This path leads to the same folder as "./svc" but has 21 characters, so the null result
    // comes from its length and not from a missing package.
    other.registerFactory(new VOKResourceBundleFactory(ustr("./svc/../svc/../svc/.")), status);
    EXPECT_EQ(other.get(Locale("de"), status), nullptr);
}

}  // namespace
