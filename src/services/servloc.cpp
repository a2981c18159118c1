// Locale services: keys that fall back through the parents of a locale and
// then the default locale's chain, locale factories (simple ones and one for
// the installed locales of a resource package), the locale service and the
// helpers for locale IDs held as strings.
#include "vok/servloc.h"

#include "containers/uhash.h"
#include "containers/uvector.h"
#include "foundation/ucln.h"
#include "foundation/umutex.h"
#include "services/servimpl.h"
#include "vok/resbund.h"
#include "vok/uenum.h"
#include "vok/ures.h"

// A lookup runs from VOKLocaleService::get through createKey to a LocaleKey, which the inherited
// getKey searches with; each fallback() shortens the key's current ID or switches it to another
// chain. Factories match that current ID against a table of supported IDs or one fixed ID, then
// build or clone the object. IDs travel as strings whose case must agree between keys and
// factories, and a bogus string stands for no ID. Two states are shared: the process-wide table of
// installed locales, under the global mutex, and the service's copy of the default locale, under
// the service mutex.
U_NAMESPACE_BEGIN

namespace {

const UChar UNDERSCORE = 0x5f;
// Longest locale ID turned into a Locale, and longest package name opened.
const int32_t kMaxLocaleIDLength = 128;
const int32_t kMaxBundleNameLength = 20;

// Package name -> table of its installed locale IDs.
UHashMap *gAvailableLocaleNames = nullptr;

// Value deleter of the outer table: each value there is itself a hash table, so closing the outer
// one also closes the inner ones.
void U_CALLCONV closeTable(void *table) { uhash_close((UHashMap *)table); }

// Resetting the pointer to null matters, because getAvailableLocaleNames takes null to mean that
// the outer table must be built and this cleanup registered again. Pointers handed out earlier by
// getAvailableLocaleNames are dead after this call.
UBool U_CALLCONV service_cleanup() {
    uhash_close(gAvailableLocaleNames);
    gAvailableLocaleNames = nullptr;
    return TRUE;
}

// The table owns its string keys but has no value deleter, because the values are borrowed: putID
// stores whatever pointer its caller passes. Returns null exactly when status is a failure on exit
// from the open.
UHashMap *openIDTable(UErrorCode &status) {
    UHashMap *table =
        uhash_open(uhash_hashUnicodeString, uhash_compareUnicodeString, nullptr, &status);
    if (U_FAILURE(status)) {
        uhash_close(table);
        return nullptr;
    }
    uhash_setKeyDeleter(table, uhash_deleteUnicodeString);
    return table;
}

// Puts a copy of id into a table of IDs (the value is the factory, or any
// non-null pointer).
void putID(UHashMap *table, const UnicodeString &id, const void *value, UErrorCode &status) {
    UnicodeString *key = new UnicodeString(id);
    // A string that could not be copied becomes bogus, so an out-of-memory copy is caught here
    // instead of entering the table as a key.
    if (key == nullptr || key->isBogus()) {
        delete key;
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    uhash_put(table, key, (void *)value, &status);
}

}  // namespace

// ---------------------------------------------------------------------------
// LocaleUtility

UnicodeString &LocaleUtility::canonicalLocaleString(const UnicodeString *id,
                                                    UnicodeString &result) {
    // A null ID gives a bogus result, which stays distinct from the empty string, the ID of root.
    if (id == nullptr) {
        result.setToBogus();
        return result;
    }
    result = *id;
    // Case changes stop at the first '@' or '.', whichever comes earlier, so keywords and codepage
    // suffixes are copied as they are. For "en_us@Key=Val", end is 5 and the result is
    // "en_US@Key=Val".
    int32_t end = result.length();
    int32_t at = result.indexOf((UChar)0x40), dot = result.indexOf((UChar)0x2e);
    if (at >= 0 && at < end) end = at;
    if (dot >= 0 && dot < end) end = dot;
    // n marks the end of the language part. Without an underscore before end it becomes end
    // itself, so everything up to there is lowercased and nothing is uppercased.
    int32_t n = result.indexOf(UNDERSCORE, 0, end);
    if (n < 0) {
        n = end;
    }
    // A script right after the language keeps its title case (zh_Hant_TW),
    // as Locale names write it, so that registered IDs and keys agree.
    int32_t scriptEnd = n + 1;
    while (scriptEnd < end && result.charAt(scriptEnd) != UNDERSCORE) {
        ++scriptEnd;
    }
    // Four characters exactly make a script. In "ZH_hant_tw", n is 2 and scriptEnd is 7, and 7 - 3
    // = 4; the 'h' at index 3 goes to upper case, indexes 4 to 6 to lower, and the rest to upper,
    // giving "zh_Hant_TW". In "en_us" the part has two characters, so all of it is uppercased.
    bool script = n < end && scriptEnd - (n + 1) == 4;
    UnicodeString canonical;
    for (int32_t i = 0; i < result.length(); ++i) {
        UChar c = result.charAt(i);
        bool lower = i < n || (script && n + 1 < i && i < scriptEnd);
        // Explicit ASCII ranges keep the result independent of the C library's current locale, and
        // leave digits, underscores and other characters alone.
        if (lower && 0x41 <= c && c <= 0x5a) {
            c = (UChar)(c + 0x20);
        } else if (!lower && n <= i && i < end && 0x61 <= c && c <= 0x7a) {
            c = (UChar)(c - 0x20);
        }
        canonical.append(c);
    }
    result = canonical;
    return result;
}

Locale &LocaleUtility::initLocaleFromName(const UnicodeString &id, Locale &result) {
    // The strict limit leaves room for the terminating zero: at most 127 characters go into the
    // 128-byte buffer. A bogus result here is what lets callers such as registerInstance reject an
    // unusable ID.
    if (id.isBogus() || id.length() >= kMaxLocaleIDLength) {
        result.setToBogus();
        return result;
    }
    // '@' is not an invariant character: convert the pieces around it.
    char buffer[kMaxLocaleIDLength];
    int32_t length = 0;
    // For "de@collation=phonebook" the first pass writes "de" and then the '@' by hand, and the
    // second starts at 3 and writes the rest. The condition uses <= so that an ID ending in '@'
    // still gets a last, empty piece and leaves through the break.
    for (int32_t start = 0; start <= id.length();) {
        int32_t at = id.indexOf((UChar)0x40, start);
        int32_t pieceEnd = at < 0 ? id.length() : at;
        length += id.extract(start, pieceEnd - start, buffer + length, kMaxLocaleIDLength - length,
                             UnicodeString::kInvariant);
        if (at < 0) {
            break;
        }
        buffer[length++] = '@';
        start = at + 1;
    }
    buffer[length] = 0;
    result = Locale::createFromName(buffer);
    return result;
}

// A valid name is appended, not assigned, so a caller that reuses a string must empty it first, as
// validateFallbackLocale does. A bogus locale overwrites the string with bogus.
UnicodeString &LocaleUtility::initNameFromLocale(const Locale &locale, UnicodeString &result) {
    if (locale.isBogus()) {
        result.setToBogus();
    } else {
        result.append(UnicodeString(locale.getName(), -1, UnicodeString::kInvariant));
    }
    return result;
}

// The character after the prefix must be an underscore, so "en" is a fallback of "en_US" and of
// "en" itself, but not of "eng". An empty root is rejected, although it is a prefix of every
// string.
UBool LocaleUtility::isFallbackOf(const UnicodeString &root, const UnicodeString &child) {
    return !root.isBogus() && !root.isEmpty() && child.startsWith(root) &&
           (child.length() == root.length() || child.charAt(root.length()) == UNDERSCORE);
}

// Returns a table owned by the shared cache, which callers must not close. Published tables are
// not replaced or altered here, so the pointer stays usable after the lock is released, until
// service_cleanup. Null means failure; failures are not cached, so a later call tries again.
const UHashMap *LocaleUtility::getAvailableLocaleNames(const UnicodeString &bundleID) {
    {
        Mutex lock;
        if (gAvailableLocaleNames != nullptr) {
            const UHashMap *table = (const UHashMap *)uhash_get(gAvailableLocaleNames, &bundleID);
            if (table != nullptr) {
                return table;
            }
        }
    }
    // Built outside the lock; a table published first by another thread wins.
    UErrorCode status = U_ZERO_ERROR;
    // One byte more than the longest accepted name, for the terminating zero.
    char name[kMaxBundleNameLength + 1];
    if (bundleID.isBogus() || bundleID.length() > kMaxBundleNameLength) {
        return nullptr;
    }
    bundleID.extract(0, bundleID.length(), name, (int32_t)sizeof(name), UnicodeString::kInvariant);
    UHashMap *table = openIDTable(status);
    UEnumeration *locales = ures_openAvailableLocales(bundleID.isEmpty() ? nullptr : name, &status);
    const char *id;
    // Status is tested before each step, so a failed openIDTable or putID ends the loop before a
    // null or incomplete table is used. The table's own address serves as the value: uhash_get
    // reports a missing key as null, so a present key needs some non-null value.
    while (U_SUCCESS(status) && (id = uenum_next(locales, nullptr, &status)) != nullptr) {
        putID(table, UnicodeString(id, -1, UnicodeString::kInvariant), table, status);
    }
    uenum_close(locales);
    if (U_FAILURE(status)) {
        uhash_close(table);
        return nullptr;
    }
    // The second lock covers both the creation of the outer table and the insertion. The first one
    // has been released by then, so another thread may have done either in between, and both must
    // be checked again.
    Mutex lock;
    if (gAvailableLocaleNames == nullptr) {
        gAvailableLocaleNames = uhash_open(uhash_hashUnicodeString, uhash_compareUnicodeString,
                                           nullptr, &status);
        if (U_FAILURE(status)) {
            uhash_close(gAvailableLocaleNames);
            gAvailableLocaleNames = nullptr;
            uhash_close(table);
            return nullptr;
        }
        uhash_setKeyDeleter(gAvailableLocaleNames, uhash_deleteUnicodeString);
        // With these deleters the outer table owns the name keys and the inner tables, which is
        // what lets service_cleanup free everything with one close.
        uhash_setValueDeleter(gAvailableLocaleNames, closeTable);
        ucln_common_registerCleanup(UCLN_COMMON_SERVICE, service_cleanup);
    }
    const UHashMap *published = (const UHashMap *)uhash_get(gAvailableLocaleNames, &bundleID);
    if (published != nullptr) {
        // The table built by this thread has not been shared yet, so it can be closed; the one
        // already published must be kept because other callers may hold it.
        uhash_close(table);
        return published;
    }
    UnicodeString *key = new UnicodeString(bundleID);
    if (key == nullptr) {
        uhash_close(table);
        return nullptr;
    }
    uhash_put(gAvailableLocaleNames, key, table, &status);
    return U_SUCCESS(status) ? table : nullptr;
}

// ---------------------------------------------------------------------------
// LocaleKey

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(LocaleKey)

LocaleKey *LocaleKey::createWithCanonicalFallback(const UnicodeString *primaryID,
                                                  const UnicodeString *canonicalFallbackID,
                                                  int32_t kind, UErrorCode &status) {
    // A null primary ID gives a null key without setting an error, so callers have to test the
    // pointer and not just the status.
    if (primaryID == nullptr || U_FAILURE(status)) {
        return nullptr;
    }
    UnicodeString canonicalPrimaryID;
    LocaleUtility::canonicalLocaleString(primaryID, canonicalPrimaryID);
    LocaleKey *key = new LocaleKey(*primaryID, canonicalPrimaryID, canonicalFallbackID, kind);
    if (key == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
    }
    return key;
}

// The base class gets the ID as the caller wrote it, while searching works on the canonical form.
LocaleKey::LocaleKey(const UnicodeString &primaryID, const UnicodeString &canonicalPrimaryID,
                     const UnicodeString *canonicalFallbackID, int32_t kind)
    : VOKServiceKey(primaryID), _kind(kind), _primaryID(canonicalPrimaryID) {
    _fallbackID.setToBogus();
    // The second chain is dropped when it equals the primary ID, since it would repeat the same
    // steps, and when the primary is root, so that a request for root does not end up at the
    // default locale.
    if (!_primaryID.isEmpty() && canonicalFallbackID != nullptr &&
        _primaryID != *canonicalFallbackID) {
        _fallbackID = *canonicalFallbackID;
    }
    _currentID = _primaryID;
}

LocaleKey::~LocaleKey() {}

// Appends the kind in decimal, with a minus sign if negative, and nothing for KIND_ANY. It keeps
// descriptors of different kinds apart for the same locale.
UnicodeString &LocaleKey::prefix(UnicodeString &result) const {
    if (_kind != KIND_ANY) {
        char digits[12];
        int32_t n = 0;
        // Widening to 64 bits before negating avoids signed overflow for the smallest int32_t,
        // whose magnitude fits only in the unsigned type. Ten digits are then the maximum, within
        // the 12-byte buffer.
        uint32_t value = _kind < 0 ? (uint32_t)-(int64_t)_kind : (uint32_t)_kind;
        do {
            digits[n++] = (char)('0' + value % 10);
            value /= 10;
        } while (value != 0);
        if (_kind < 0) {
            result.append((UChar)0x2d);
        }
        // Digits were produced from the lowest up, so 305 is stored as 5, 0, 3 and read back in
        // reverse.
        while (n > 0) {
            result.append((UChar)digits[--n]);
        }
    }
    return result;
}

int32_t LocaleKey::kind() const { return _kind; }
UnicodeString &LocaleKey::canonicalID(UnicodeString &result) const { return result.append(_primaryID); }

UnicodeString &LocaleKey::currentID(UnicodeString &result) const {
    if (!_currentID.isBogus()) {
        result.append(_currentID);
    }
    return result;
}

// Appends the prefix, the delimiter and the current ID, so the text changes with each fallback
// step. The delimiter is there even when KIND_ANY leaves the prefix empty. Once the chain is
// exhausted the result is bogus.
UnicodeString &LocaleKey::currentDescriptor(UnicodeString &result) const {
    if (_currentID.isBogus()) {
        result.setToBogus();
        return result;
    }
    prefix(result);
    return result.append(PREFIX_DELIMITER).append(_currentID);
}

Locale &LocaleKey::canonicalLocale(Locale &result) const {
    return LocaleUtility::initLocaleFromName(_primaryID, result);
}

Locale &LocaleKey::currentLocale(Locale &result) const {
    return LocaleUtility::initLocaleFromName(_currentID, result);
}

// Moves to the next ID to try and returns FALSE when none is left. With primary "fr_CA" and
// fallback "en_US" the current ID goes fr_CA, fr, en_US, en, root (empty), then bogus. The state
// is consumed on the way, so a key serves one walk.
UBool LocaleKey::fallback() {
    if (_currentID.isBogus()) {
        return FALSE;
    }
    int32_t x = _currentID.lastIndexOf(UNDERSCORE);
    if (x != -1) {
        _currentID.remove(x);  // a '_' at 0 leaves root
    } else if (!_fallbackID.isBogus()) {
        _currentID = _fallbackID;
        // Clearing the fallback makes the switch happen once; otherwise the walk would restart at
        // the default locale forever and never reach root.
        _fallbackID.setToBogus();
    } else if (!_currentID.isEmpty()) {
        _currentID.remove();  // root
    } else {
        // Bogus marks the end, distinct from the empty root ID, and makes further calls return
        // FALSE at once.
        _currentID.setToBogus();
        return FALSE;
    }
    return TRUE;
}

// The key's primary ID is the ancestor and id the possible descendant: a key for "en" answers true
// for an id whose suffix is "en_US". It tests the original request, not the current step of the
// walk.
UBool LocaleKey::isFallbackOf(const UnicodeString &id) const {
    UnicodeString temp(id);
    parseSuffix(temp);
    return LocaleUtility::isFallbackOf(_primaryID, temp);
}

// ---------------------------------------------------------------------------
// Locale factories

LocaleKeyFactory::LocaleKeyFactory(int32_t coverage) : _name(), _coverage(coverage) {}
LocaleKeyFactory::LocaleKeyFactory(int32_t coverage, const UnicodeString &name)
    : _name(name), _coverage(coverage) {}
LocaleKeyFactory::~LocaleKeyFactory() {}

// Template for subclasses: getSupportedIDs decides whether the key's current ID is handled, and
// handleCreate builds the object. Returning null without an error means that this factory has
// nothing for this step. A key that is not a LocaleKey is declined, since it has no locale or kind
// to pass on.
UObject *LocaleKeyFactory::create(const VOKServiceKey &key, const VOKService *service,
                                  UErrorCode &status) const {
    const LocaleKey *lkey = dynamic_cast<const LocaleKey *>(&key);
    if (lkey == nullptr || !handlesKey(key, status)) {
        return nullptr;
    }
    Locale loc;
    lkey->currentLocale(loc);
    return handleCreate(loc, lkey->kind(), service, status);
}

// Matches the current ID exactly and does no fallback of its own; walking to the parent is left to
// the key. A null table counts as no support.
UBool LocaleKeyFactory::handlesKey(const VOKServiceKey &key, UErrorCode &status) const {
    const UHashMap *supported = getSupportedIDs(status);
    if (supported == nullptr || U_FAILURE(status)) {
        return FALSE;
    }
    UnicodeString id;
    key.currentID(id);
    return uhash_get(supported, &id) != nullptr;
}

void LocaleKeyFactory::updateVisibleIDs(UHashMap *result, UErrorCode &status) const {
    const UHashMap *supported = getSupportedIDs(status);
    if (supported == nullptr || U_FAILURE(status)) {
        return;
    }
    // Invisible factories still go through their IDs, because the helper then removes each one
    // from the result, hiding an entry that another factory put there.
    bool visible = (_coverage & INVISIBLE) == 0;
    int32_t pos = -1;
    const UHashSlot *e;
    while (U_SUCCESS(status) && (e = uhash_nextElement(supported, &pos)) != nullptr) {
        service_updateVisibleID(result, *(const UnicodeString *)e->key.pointer, visible, this,
                                status);
    }
}

UnicodeString &LocaleKeyFactory::getDisplayName(const UnicodeString &id, const Locale &locale,
                                                UnicodeString &result) const {
    if ((_coverage & INVISIBLE) != 0) {
        result.setToBogus();
        return result;
    }
    Locale loc;
    LocaleUtility::initLocaleFromName(id, loc);
    return loc.getDisplayName(locale, result);
}

UObject *LocaleKeyFactory::handleCreate(const Locale &, int32_t, const VOKService *,
                                        UErrorCode &) const {
    return nullptr;
}

// The defaults support no IDs and create nothing, so a subclass that relies on the inherited
// create() must override both this and handleCreate.
const UHashMap *LocaleKeyFactory::getSupportedIDs(UErrorCode &) const { return nullptr; }

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(SimpleLocaleKeyFactory)

SimpleLocaleKeyFactory::SimpleLocaleKeyFactory(UObject *objToAdopt, const UnicodeString &locale,
                                               int32_t kind, int32_t coverage)
    : LocaleKeyFactory(coverage), _obj(objToAdopt), _id(locale), _kind(kind) {}

// The factory owns the registered object for its whole life; create() hands out what cloneInstance
// returns for it.
SimpleLocaleKeyFactory::~SimpleLocaleKeyFactory() { delete _obj; }

UObject *SimpleLocaleKeyFactory::create(const VOKServiceKey &key, const VOKService *service,
                                        UErrorCode &status) const {
    if (U_FAILURE(status)) {
        return nullptr;
    }
    const LocaleKey *lkey = dynamic_cast<const LocaleKey *>(&key);
    // A key of another type counts as KIND_ANY, so a factory registered for one specific kind does
    // not answer it. A factory registered with KIND_ANY accepts any kind.
    int32_t kind = lkey != nullptr ? lkey->kind() : LocaleKey::KIND_ANY;
    if (_kind == LocaleKey::KIND_ANY || _kind == kind) {
        UnicodeString id;
        key.currentID(id);
        // The comparison is exact and case-sensitive, which is why keys hold the canonical form. A
        // factory for "en" serves a request for "en_US" only once the key has fallen back to "en".
        if (_id == id) {
            return service->cloneInstance(_obj);
        }
    }
    return nullptr;
}

void SimpleLocaleKeyFactory::updateVisibleIDs(UHashMap *result, UErrorCode &status) const {
    service_updateVisibleID(result, _id, (_coverage & INVISIBLE) == 0, this, status);
}

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(VOKResourceBundleFactory)

VOKResourceBundleFactory::VOKResourceBundleFactory() : LocaleKeyFactory(VISIBLE), _bundleName() {}
VOKResourceBundleFactory::VOKResourceBundleFactory(const UnicodeString &bundleName)
    : LocaleKeyFactory(VISIBLE), _bundleName(bundleName) {}
VOKResourceBundleFactory::~VOKResourceBundleFactory() {}

const UHashMap *VOKResourceBundleFactory::getSupportedIDs(UErrorCode &status) const {
    if (U_FAILURE(status)) {
        return nullptr;
    }
    // The table belongs to the shared cache and is keyed by package name, so factories with the
    // same name use one table. If it cannot be built, null makes handlesKey decline the key.
    return LocaleUtility::getAvailableLocaleNames(_bundleName);
}

UObject *VOKResourceBundleFactory::handleCreate(const Locale &loc, int32_t,
                                                const VOKService *, UErrorCode &status) const {
    if (U_FAILURE(status) || _bundleName.length() >= kMaxBundleNameLength) {
        return nullptr;
    }
    char name[kMaxBundleNameLength];
    _bundleName.extract(0, _bundleName.length(), name, kMaxBundleNameLength,
                        UnicodeString::kInvariant);
    // An empty package name is passed as null, just as getAvailableLocaleNames does, so the IDs
    // listed and the bundles opened come from the same package.
    ResourceBundle *bundle =
        new ResourceBundle(_bundleName.isEmpty() ? nullptr : name, loc, status);
    if (bundle == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
    } else if (U_FAILURE(status)) {
        // A bundle whose construction failed is deleted here, so the caller gets either a usable
        // object or null with the error in status.
        delete bundle;
        bundle = nullptr;
    }
    return bundle;
}

// ---------------------------------------------------------------------------
// The locale service

VOKLocaleService::VOKLocaleService() : VOKService(), fallbackLocale(Locale::getDefault()) {
    LocaleUtility::initNameFromLocale(fallbackLocale, fallbackLocaleName);
}

VOKLocaleService::VOKLocaleService(const UnicodeString &name)
    : VOKService(name), fallbackLocale(Locale::getDefault()) {
    LocaleUtility::initNameFromLocale(fallbackLocale, fallbackLocaleName);
}

VOKLocaleService::~VOKLocaleService() {}

UObject *VOKLocaleService::get(const Locale &locale, UErrorCode &status) const {
    return get(locale, LocaleKey::KIND_ANY, nullptr, status);
}

UObject *VOKLocaleService::get(const Locale &locale, int32_t kind, UErrorCode &status) const {
    return get(locale, kind, nullptr, status);
}

UObject *VOKLocaleService::get(const Locale &locale, Locale *actualReturn,
                               UErrorCode &status) const {
    return get(locale, LocaleKey::KIND_ANY, actualReturn, status);
}

// The other get overloads end here. A fresh key is made for each call because the lookup changes
// it while falling back, and it is deleted on the way out whether or not something was found.
UObject *VOKLocaleService::get(const Locale &locale, int32_t kind, Locale *actualReturn,
                               UErrorCode &status) const {
    if (U_FAILURE(status)) {
        return nullptr;
    }
    UnicodeString locName(locale.getName(), -1, UnicodeString::kInvariant);
    if (locName.isBogus()) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    VOKServiceKey *key = createKey(&locName, kind, status);
    if (key == nullptr) {
        return nullptr;
    }
    UObject *result;
    if (actualReturn == nullptr) {
        result = getKey(*key, status);
    } else {
        UnicodeString temp;
        result = getKey(*key, &temp, status);
        if (result != nullptr) {
            // temp receives the descriptor that matched, which carries the kind prefix;
            // parseSuffix reduces it to the locale ID. A request for "fr_CA" answered by "fr" thus
            // reports "fr". When nothing is found, actualReturn is left untouched.
            VOKServiceKey::parseSuffix(temp);
            LocaleUtility::initLocaleFromName(temp, *actualReturn);
        }
    }
    delete key;
    return result;
}

VOKService::URegistryKey VOKLocaleService::registerInstance(UObject *objToAdopt,
                                                            const Locale &locale,
                                                            UErrorCode &status) {
    return registerInstance(objToAdopt, locale, LocaleKey::KIND_ANY, LocaleKeyFactory::VISIBLE,
                            status);
}

VOKService::URegistryKey VOKLocaleService::registerInstance(UObject *objToAdopt,
                                                            const Locale &locale, int32_t kind,
                                                            UErrorCode &status) {
    return registerInstance(objToAdopt, locale, kind, LocaleKeyFactory::VISIBLE, status);
}

// Takes ownership of the object from the moment of the call: the failure paths here delete it, so
// the caller must not. An error already in status is kept; otherwise a null object or a bogus
// locale sets U_ILLEGAL_ARGUMENT_ERROR.
VOKService::URegistryKey VOKLocaleService::registerInstance(UObject *objToAdopt,
                                                            const Locale &locale, int32_t kind,
                                                            int32_t coverage,
                                                            UErrorCode &status) {
    UnicodeString id;
    LocaleUtility::initNameFromLocale(locale, id);
    if (U_FAILURE(status) || objToAdopt == nullptr || id.isBogus()) {
        if (U_SUCCESS(status)) {
            status = U_ILLEGAL_ARGUMENT_ERROR;
        }
        delete objToAdopt;
        return nullptr;
    }
    VOKServiceFactory *factory = new SimpleLocaleKeyFactory(objToAdopt, id, kind, coverage);
    if (factory == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        delete objToAdopt;
        return nullptr;
    }
    // From here on the object belongs to the factory, so it must not be deleted separately.
    return registerFactory(factory, status);
}

VOKService::URegistryKey VOKLocaleService::registerInstance(UObject *objToAdopt,
                                                            const UnicodeString &locale,
                                                            UBool visible, UErrorCode &status) {
    Locale loc;
    // Going through Locale gives the ID the form that Locale names use, as keys expect. An ID too
    // long to convert becomes a bogus locale, which the called overload rejects after deleting the
    // object.
    LocaleUtility::initLocaleFromName(locale, loc);
    return registerInstance(objToAdopt, loc, LocaleKey::KIND_ANY,
                            visible ? LocaleKeyFactory::VISIBLE : LocaleKeyFactory::INVISIBLE,
                            status);
}

StringEnumeration *VOKLocaleService::getAvailableLocales() const {
    return ServiceEnumeration::create(this);
}

VOKServiceKey *VOKLocaleService::createKey(const UnicodeString *id, UErrorCode &status) const {
    return createKey(id, LocaleKey::KIND_ANY, status);
}

// The default locale is checked for each new key, so a change of default takes effect at the next
// lookup without any notification. The address of the local string may be passed because LocaleKey
// copies it.
VOKServiceKey *VOKLocaleService::createKey(const UnicodeString *id, int32_t kind,
                                           UErrorCode &status) const {
    UnicodeString fallback = validateFallbackLocale();
    return LocaleKey::createWithCanonicalFallback(id, &fallback, kind, status);
}

// Returns a copy, made while the lock is still held, so that another thread's update cannot change
// the string under the caller.
UnicodeString VOKLocaleService::validateFallbackLocale() const {
    // Under the service lock (recursive), which lookups and factories hold too.
    Mutex lock(service_mutex());
    const Locale &current = Locale::getDefault();
    if (current != fallbackLocale) {
        VOKLocaleService *self = (VOKLocaleService *)this;
        self->fallbackLocale = current;
        self->fallbackLocaleName.remove();
        LocaleUtility::initNameFromLocale(current, self->fallbackLocaleName);
        // Cached results may have been reached through the old default's chain. If "ja" was
        // answered by "en" under an English default, keeping that entry after a switch to French
        // would go on returning the English object.
        self->clearServiceCache();
    }
    return fallbackLocaleName;
}

U_NAMESPACE_END
