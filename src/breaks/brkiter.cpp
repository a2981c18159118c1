// BreakIterator: creation per locale and kind from the break-iterator
// bundles, the locale IDs of an iterator, and registration of iterators
// through the service registry.
#include "vok/brkiter.h"

#include <string.h>

#include "vok/rbbi.h"
#include "vok/servloc.h"
#include "vok/udata.h"
#include "vok/ures.h"
#include "vok/ustring.h"
#include "data/itemname.h"
#include "foundation/cstring.h"
#include "foundation/ucln.h"
#include "foundation/umutex.h"
#include "resources/uresimp.h"

// Creates break iterators for a locale and kind, either from the break data or through a registry
// of iterators supplied by callers. createInstance goes straight to makeInstance and buildInstance
// while nothing has been registered, and asks the service otherwise. The service's factory and its
// default handler both lead back to makeInstance, so data-built iterators are made in one place.
// The service is a single global object, created on first need, published under the mutex and
// deleted by the cleanup function. Each iterator also carries two locale IDs, which are set after
// construction.
U_NAMESPACE_BEGIN

namespace {

// Used both to open the bundles and to open the data items they name.
const char kBreakTree[] = U_VOK_DATA_NAME "-brkitr";

// Resource keys of the kinds, by kind number.
const char *const kKindKeys[UBRK_COUNT] = {"grapheme", "word", "line", "sentence", "title"};

// Copies an ID into a locale-ID field, cut to its capacity.
void copyLocaleID(char *dest, const char *id) {
    // A null ID is stored as an empty one. At most 156 characters are copied, so dest needs room
    // for 157 bytes with the terminator.
    size_t n = id != nullptr ? strlen(id) : 0;
    if (n > 156) n = 156;
    if (n > 0) memcpy(dest, id, n);
    dest[n] = 0;
}

}  // namespace

BreakIterator::BreakIterator() : fBufferClone(false) {
    actualLocale[0] = 0;
    validLocale[0] = 0;
}

// fBufferClone is not taken from the source but starts as false: it belongs to the individual
// object. Assignment leaves it alone too.
BreakIterator::BreakIterator(const BreakIterator &other) : UObject(other), fBufferClone(false) {
    memcpy(actualLocale, other.actualLocale, sizeof(actualLocale));
    memcpy(validLocale, other.validLocale, sizeof(validLocale));
}

BreakIterator &BreakIterator::operator=(const BreakIterator &other) {
    if (this != &other) {
        memcpy(actualLocale, other.actualLocale, sizeof(actualLocale));
        memcpy(validLocale, other.validLocale, sizeof(validLocale));
    }
    return *this;
}

BreakIterator::~BreakIterator() {}

// A null argument leaves the corresponding ID as it was.
void BreakIterator::setLocaleIDs(const char *valid, const char *actual) {
    if (valid != nullptr) copyLocaleID(validLocale, valid);
    if (actual != nullptr) copyLocaleID(actualLocale, actual);
}

// The pointer refers to the iterator's own field, so it is valid only while the iterator lives,
// and a later setLocaleIDs changes the text behind it.
const char *BreakIterator::getLocaleID(ULocDataLocaleType type, UErrorCode &status) const {
    if (U_FAILURE(status)) return nullptr;
    switch (type) {
    case ULOC_ACTUAL_LOCALE:
        return actualLocale;
    case ULOC_VALID_LOCALE:
        return validLocale;
    default:
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
}

// A Locale is returned even on failure, so callers have to look at status to tell the two apart.
Locale BreakIterator::getLocale(ULocDataLocaleType type, UErrorCode &status) const {
    const char *id = getLocaleID(type, status);
    return Locale(id != nullptr ? id : "");
}

// ---- Creation from the bundles -----------------------------------------------

BreakIterator *BreakIterator::buildInstance(const Locale &loc, const char *type, int32_t kind,
                                            UErrorCode &status) {
    if (U_FAILURE(status)) return nullptr;
    UResourceBundle *b = ures_open(kBreakTree, loc.getName(), &status);
    if (status == U_USING_DEFAULT_WARNING) {
        // A locale without break data of its own takes root's, not the default locale's.
        status = U_ZERO_ERROR;
        // Refills the same bundle object, so b still needs just one close at the end.
        ures_openFillIn(b, kBreakTree, "", &status);
    }

    char itemName[256] = "";
    char itemType[4] = "";
    char actual[LOCALE_ID_CAPACITY] = "";
    UResourceBundle *boundaries = nullptr, *item = nullptr;
    if (U_SUCCESS(status)) {
        boundaries = ures_getByKeyWithFallback(b, "boundaries", nullptr, &status);
        item = ures_getByKeyWithFallback(boundaries, type, nullptr, &status);
        int32_t length = 0;
        const UChar *name = ures_getString(item, &length, &status);
        // itemName holds 256 bytes, so 255 characters and the terminator are the most that fit.
        if (U_SUCCESS(status) && length >= 256) {
            status = U_BUFFER_OVERFLOW_ERROR;
        }
        if (U_SUCCESS(status)) {
            // The actual locale is that of the item, which fallback may have found in a parent
            // bundle; the valid locale further down is that of the bundle opened.
            copyLocaleID(actual, ures_getLocaleByType(item, ULOC_ACTUAL_LOCALE, &status));
            // "name.ext": the item name and its type (at most three characters).
            u_UCharsToChars(name, itemName, length);
            itemName[length] = 0;
            char *dot = strchr(itemName, '.');
            if (dot != nullptr) {
                *dot = 0;
                size_t typeLength = strlen(dot + 1);
                // A longer type is cut, not refused: "word.brkx" gives item "word" and type "brk".
                if (typeLength > 3) typeLength = 3;
                memcpy(itemType, dot + 1, typeLength);
                itemType[typeLength] = 0;
            } else {
                itemName[0] = 0;
            }
            // The names come from data: they must not leave the tree.
            if (U_SUCCESS(status)) uprv_checkItemName(itemName, &status);
            if (U_SUCCESS(status)) uprv_checkItemName(itemType, &status);
        }
    }

    RuleBasedBreakIterator *result = nullptr;
    if (U_SUCCESS(status)) {
        UDataMemory *file = udata_open(kBreakTree, itemType, itemName, &status);
        if (U_SUCCESS(status)) {
            result = new RuleBasedBreakIterator(file, status);
            if (result == nullptr) {
                // The iterator takes over the file, so it is closed here only when there is no
                // iterator to do so.
                udata_close(file);
                status = U_MEMORY_ALLOCATION_ERROR;
            } else if (U_SUCCESS(status)) {
                // A separate status keeps a problem in reading the valid locale from discarding an
                // iterator that was built successfully.
                UErrorCode localeStatus = U_ZERO_ERROR;
                result->setLocaleIDs(ures_getLocaleByType(b, ULOC_VALID_LOCALE, &localeStatus), actual);
                result->setBreakType(kind);
            }
        }
    }
    ures_close(item);
    ures_close(boundaries);
    ures_close(b);
    // A failed constructor still leaves an object behind, which is deleted here so that a failure
    // always returns null.
    if (U_FAILURE(status)) {
        delete result;
        return nullptr;
    }
    return result;
}

// The range check protects the index into kKindKeys; kind 1, for example, selects the key "word".
// It is repeated here because the service reaches this method without passing through
// createInstance.
BreakIterator *BreakIterator::makeInstance(const Locale &loc, int32_t kind, UErrorCode &status) {
    if (U_FAILURE(status)) return nullptr;
    if (kind < 0 || kind >= UBRK_COUNT) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    return buildInstance(loc, kKindKeys[kind], kind, status);
}

// ---- The service ------------------------------------------------------------------

class VOKBreakIteratorFactory : public VOKResourceBundleFactory {
public:
    virtual ~VOKBreakIteratorFactory();

protected:
    UObject *handleCreate(const Locale &loc, int32_t kind, const VOKService *,
                          UErrorCode &status) const override {
        return BreakIterator::makeInstance(loc, kind, status);
    }
};

VOKBreakIteratorFactory::~VOKBreakIteratorFactory() {}

class VOKBreakIteratorService : public VOKLocaleService {
public:
    // Registers the factory for the bundled data at once, so a fresh service already has a factory
    // count of one.
    VOKBreakIteratorService() : VOKLocaleService(UnicodeString(u"Break Iterator")) {
        UErrorCode status = U_ZERO_ERROR;
        registerFactory(new VOKBreakIteratorFactory(), status);
    }
    virtual ~VOKBreakIteratorService();

    // Copies the registered object, so a caller can own and change its iterator without affecting
    // the registration.
    UObject *cloneInstance(UObject *instance) const override {
        return ((BreakIterator *)instance)->clone();
    }
    // One factory is the one from the constructor; a higher count means something has been
    // registered.
    UBool isDefault() const override { return countFactories() == 1; }

protected:
    // The downcast requires a LocaleKey, which supplies both the kind and the locale to build for.
    UObject *handleDefault(const VOKServiceKey &key, UnicodeString *, UErrorCode &status) const override {
        const LocaleKey &lkey = (const LocaleKey &)key;
        Locale loc;
        lkey.currentLocale(loc);
        return BreakIterator::makeInstance(loc, lkey.kind(), status);
    }
};

VOKBreakIteratorService::~VOKBreakIteratorService() {}

namespace {

// Written with release order under the mutex and read with acquire order without it, so a reader
// that sees the pointer also sees a fully built service.
VOKLocaleService *gService = nullptr;

UBool U_CALLCONV breakiterator_cleanup() {
    delete gService;
    // Resetting the pointer lets a later getService create the service anew.
    gService = nullptr;
    return true;
}

// The service, created on first need when create is true.
VOKLocaleService *getService(bool create) {
    VOKLocaleService *service = umtx_loadAcquire(gService);
    if (service != nullptr || !create) return service;
    // Built before the mutex is taken, so two threads may each make one, but only the first is
    // published.
    VOKLocaleService *made = new VOKBreakIteratorService();
    {
        Mutex lock;
        if (gService == nullptr && made != nullptr) {
            umtx_storeRelease(gService, made);
            made = nullptr;
            // Done only by the thread that published, so the losing thread does not register the
            // cleanup again.
            ucln_common_registerCleanup(UCLN_COMMON_BREAKITERATOR, breakiterator_cleanup);
        }
    }
    delete made;  // another thread published first
    // Reads the pointer again because the published service may be the other thread's. Null means
    // that none could be allocated.
    return umtx_loadAcquire(gService);
}

// False for a service that exists but holds only its own factory, as after a mere listing of
// locales; createInstance then still bypasses it.
bool hasService() {
    VOKLocaleService *service = getService(false);
    return service != nullptr && !service->isDefault();
}

}  // namespace

BreakIterator *BreakIterator::createInstance(const Locale &loc, int32_t kind, UErrorCode &status) {
    if (U_FAILURE(status)) return nullptr;
    if (kind < 0 || kind >= UBRK_COUNT) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    if (!hasService()) return makeInstance(loc, kind, status);
    Locale actualLoc("");
    // hasService has just seen a service, so getService(false) is not null here.
    BreakIterator *result = (BreakIterator *)getService(false)->get(loc, kind, &actualLoc, status);
    // A registered iterator was used: its locales are the registration's.
    if (U_SUCCESS(status) && result != nullptr && *actualLoc.getName() != 0) {
        result->setLocaleIDs(actualLoc.getName(), actualLoc.getName());
    }
    return result;
}

// Takes ownership of toAdopt from the moment of the call: each failure path here deletes it, so
// the caller must not use or delete it afterwards.
URegistryKey BreakIterator::registerInstance(BreakIterator *toAdopt, const Locale &locale,
                                             UBreakIteratorType kind, UErrorCode &status) {
    if (U_FAILURE(status)) {
        delete toAdopt;
        return nullptr;
    }
    VOKLocaleService *service = getService(true);
    if (service == nullptr) {
        delete toAdopt;
        status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    return service->registerInstance(toAdopt, locale, kind, status);
}

// Does not create a service: without one nothing can have been registered, and the result is false
// with status unchanged.
UBool BreakIterator::unregister(URegistryKey key, UErrorCode &status) {
    if (U_FAILURE(status)) return false;
    VOKLocaleService *service = getService(false);
    if (service == nullptr) return false;
    return service->unregister(key, status);
}

// Lists the locales known to Locale and does not consult the service, so registrations have no
// effect on it.
const Locale *BreakIterator::getAvailableLocales(int32_t &count) {
    return Locale::getAvailableLocales(count);
}

// Asks the service and creates it if necessary; null means it could not be created.
StringEnumeration *BreakIterator::getAvailableLocales() {
    VOKLocaleService *service = getService(true);
    return service != nullptr ? service->getAvailableLocales() : nullptr;
}

UnicodeString &BreakIterator::getDisplayName(const Locale &objectLocale, const Locale &displayLocale,
                                             UnicodeString &name) {
    return objectLocale.getDisplayName(displayLocale, name);
}

UnicodeString &BreakIterator::getDisplayName(const Locale &objectLocale, UnicodeString &name) {
    return objectLocale.getDisplayName(name);
}

U_NAMESPACE_END
