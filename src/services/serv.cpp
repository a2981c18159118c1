// The service registry: listeners and their notifier, service keys, simple
// factories, lookups with a shared cache, registration and the enumeration
// of visible IDs.
#include "vok/serv.h"

#include "containers/uhash.h"
#include "containers/uvector.h"
#include "foundation/umutex.h"
#include "services/servimpl.h"

// Keeps a list of factories, newest first, and answers lookups by asking them in that order for
// each fallback step of a key. Three tables are built on demand from that list: found objects by
// descriptor, visible IDs with their factories, and display names for one locale. A change to the
// list drops these tables and raises the timestamp under gServiceLock, and the listeners are told
// after that lock is released. Enumerations copy the visible IDs and compare timestamps to learn
// that their copy is stale. Lookups hand out clones, so cached objects stay owned by the service.
U_NAMESPACE_BEGIN

// One lock for the factories and caches of every service, one for every
// listener list.
static UMTX gServiceLock = nullptr;
// Kept apart from gServiceLock: notifyChanged holds this one while listeners run, and a listener
// can then still call into the service, which locks the other.
static UMTX gNotifyLock = nullptr;

UMTX *service_mutex() { return &gServiceLock; }

// ---------------------------------------------------------------------------
// Listeners and the notifier

EventListener::~EventListener() {}
UOBJECT_DEFINE_RTTI_IMPLEMENTATION(EventListener)

ServiceListener::~ServiceListener() {}
UOBJECT_DEFINE_RTTI_IMPLEMENTATION(ServiceListener)

VOKNotifier::~VOKNotifier() {
    Mutex lock(&gNotifyLock);
    delete listeners;
    listeners = nullptr;
}

void VOKNotifier::addListener(const EventListener *listener, UErrorCode &status) {
    if (U_FAILURE(status)) {
        return;
    }
    if (listener == nullptr) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // An unsuitable listener is ignored without an error, so a successful status does not prove
    // that it was added.
    if (!acceptsListener(*listener)) {
        return;
    }
    Mutex lock(&gNotifyLock);
    if (listeners == nullptr) {
        listeners = new UVector(5, status);
        if (listeners == nullptr) {
            status = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        if (U_FAILURE(status)) {
            delete listeners;
            listeners = nullptr;
            return;
        }
    }
    if (!listeners->contains((void *)listener)) {
        listeners->addElement((void *)listener, status);
    }
}

void VOKNotifier::removeListener(const EventListener *listener, UErrorCode &status) {
    if (U_FAILURE(status)) {
        return;
    }
    if (listener == nullptr) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    Mutex lock(&gNotifyLock);
    // Removing a listener that is not in the list is no error. The vector goes with its last
    // element, and addListener makes a new one when needed.
    if (listeners != nullptr && listeners->removeElement((void *)listener) &&
        listeners->isEmpty()) {
        delete listeners;
        listeners = nullptr;
    }
}

void VOKNotifier::notifyChanged() {
    // The callbacks run while this lock is held, and addListener and removeListener take the same
    // lock, so a listener must not call them from serviceChanged.
    Mutex lock(&gNotifyLock);
    if (listeners != nullptr) {
        for (int32_t i = 0; i < listeners->size(); ++i) {
            notifyListener(*(EventListener *)listeners->elementAt(i));
        }
    }
}

// ---------------------------------------------------------------------------
// Keys

VOKServiceKey::VOKServiceKey(const UnicodeString &id) : id(id) {}
VOKServiceKey::~VOKServiceKey() {}
UOBJECT_DEFINE_RTTI_IMPLEMENTATION(VOKServiceKey)

const UnicodeString &VOKServiceKey::getID() const { return id; }
UnicodeString &VOKServiceKey::canonicalID(UnicodeString &result) const { return result.append(id); }
UnicodeString &VOKServiceKey::currentID(UnicodeString &result) const { return canonicalID(result); }

// Builds the string under which lookups are cached. The base class adds no prefix, so its
// descriptor starts with the delimiter; getKey removes a leading delimiter before it reports the
// descriptor to a caller.
UnicodeString &VOKServiceKey::currentDescriptor(UnicodeString &result) const {
    prefix(result);
    result.append(PREFIX_DELIMITER);
    return currentID(result);
}

// The base key has a single step. A key class with more steps must move its current ID on here and
// return FALSE at the end, or the loop in getKey would not stop.
UBool VOKServiceKey::fallback() { return FALSE; }
UBool VOKServiceKey::isFallbackOf(const UnicodeString &otherID) const { return id == otherID; }
UnicodeString &VOKServiceKey::prefix(UnicodeString &result) const { return result; }

// Keeps what stands before the first delimiter: with the delimiter at index 2, the first two
// characters remain. A string without a delimiter (-1) or starting with one (0) has no prefix and
// becomes empty.
UnicodeString &VOKServiceKey::parsePrefix(UnicodeString &s) {
    int32_t n = s.indexOf(PREFIX_DELIMITER);
    if (n > 0) {
        s.truncate(n);
    } else {
        s.remove();
    }
    return s;
}

// Removes the prefix together with its delimiter, three characters for a delimiter at index 2. A
// string without a delimiter is all suffix and stays as it is.
UnicodeString &VOKServiceKey::parseSuffix(UnicodeString &s) {
    int32_t n = s.indexOf(PREFIX_DELIMITER);
    if (n >= 0) {
        s.remove(0, n + 1);
    }
    return s;
}

// ---------------------------------------------------------------------------
// Factories

VOKServiceFactory::~VOKServiceFactory() {}

SimpleFactory::SimpleFactory(UObject *instance, const UnicodeString &id, UBool visible)
    : instance(instance), id(id), visible(visible) {}
SimpleFactory::~SimpleFactory() { delete instance; }
UOBJECT_DEFINE_RTTI_IMPLEMENTATION(SimpleFactory)

UObject *SimpleFactory::create(const VOKServiceKey &key, const VOKService *service,
                               UErrorCode &status) const {
    // Compares with the key's current ID, so a factory can also answer at a later fallback step.
    // The caller gets a clone, and the factory keeps its own instance until its destructor deletes
    // it.
    if (U_SUCCESS(status)) {
        UnicodeString temp;
        if (id == key.currentID(temp)) {
            return service->cloneInstance(instance);
        }
    }
    return nullptr;
}

void SimpleFactory::updateVisibleIDs(UHashMap *result, UErrorCode &status) const {
    service_updateVisibleID(result, id, visible, this, status);
}

UnicodeString &SimpleFactory::getDisplayName(const UnicodeString &displayID, const Locale &,
                                             UnicodeString &result) const {
    // The ID doubles as its display name, whatever the locale. A bogus result means that this
    // factory has no name for displayID, either because the ID differs or because it is hidden.
    if (visible && displayID == id) {
        result = id;
    } else {
        result.setToBogus();
    }
    return result;
}

// ---------------------------------------------------------------------------
// Display names

StringPair::StringPair(const UnicodeString &displayName, const UnicodeString &id)
    : displayName(displayName), id(id) {}

StringPair *StringPair::create(const UnicodeString &displayName, const UnicodeString &id,
                               UErrorCode &status) {
    if (U_FAILURE(status)) {
        return nullptr;
    }
    StringPair *pair = new StringPair(displayName, id);
    if (pair == nullptr || pair->isBogus()) {
        delete pair;
        status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    return pair;
}

U_CAPI void U_EXPORT2 userv_deleteStringPair(void *obj) { delete (StringPair *)obj; }

// The display names of the visible IDs for one locale: name -> ID, the IDs
// being the keys of the visible-ID table that the cache is dropped with.
struct VOKService::DisplayNameCache : public UMemory {
    Locale locale;
    UHashMap *names;
    DisplayNameCache(const Locale &locale, UHashMap *names) : locale(locale), names(names) {}
    // Frees the table and the names. The IDs are borrowed from the visible-ID table and are not
    // freed here, so this cache must not outlive that table.
    ~DisplayNameCache() { uhash_close(names); }
};

// Called while getVisibleIDMap goes from the oldest factory to the newest. A put therefore
// replaces the entry of an older factory, and a hidden registration removes it. The table owns the
// copied key but not the factory.
void service_updateVisibleID(UHashMap *result, const UnicodeString &id, bool visible,
                             const VOKServiceFactory *factory, UErrorCode &status) {
    if (U_FAILURE(status)) {
        return;
    }
    if (!visible) {
        uhash_remove(result, &id);
        return;
    }
    UnicodeString *key = new UnicodeString(id);
    if (key == nullptr || key->isBogus()) {
        delete key;
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    uhash_put(result, key, (void *)factory, &status);
}

// ---------------------------------------------------------------------------
// The service

namespace {

// A cached object with one reference per cache slot that points at it.
struct CachedObject : public UMemory {
    // Changed under gServiceLock, hence a plain integer. It starts at 1 for the creating lookup;
    // getKey raises it before the entry goes into the table.
    int32_t refcount = 1;
    UnicodeString actualDescriptor;
    UObject *service;
    CachedObject(const UnicodeString &descriptor, UObject *object)
        : actualDescriptor(descriptor), service(object) {}
    ~CachedObject() { delete service; }
};

void U_CALLCONV releaseCachedObject(void *obj) {
    CachedObject *entry = (CachedObject *)obj;
    if (--entry->refcount <= 0) {
        delete entry;
    }
}

void U_CALLCONV deleteFactory(void *obj) { delete (VOKServiceFactory *)obj; }

UHashMap *openStringMap(UErrorCode &status) {
    UHashMap *map = uhash_open(uhash_hashUnicodeString, uhash_compareUnicodeString, nullptr,
                               &status);
    if (U_FAILURE(status)) {
        uhash_close(map);
        return nullptr;
    }
    uhash_setKeyDeleter(map, uhash_deleteUnicodeString);
    return map;
}

}  // namespace

// Equals the number of cache slots that share the object: 3 after a lookup that missed twice and
// was found at the third step. 0 means that the descriptor is not cached.
int32_t service_cacheRefCount(const VOKService &service, const UnicodeString &descriptor) {
    Mutex lock(&gServiceLock);
    const CachedObject *entry =
        service.lookupCache != nullptr
            ? (const CachedObject *)uhash_get(service.lookupCache, &descriptor)
            : nullptr;
    return entry != nullptr ? entry->refcount : 0;
}

VOKService::VOKService() : name() {}
VOKService::VOKService(const UnicodeString &name) : name(name) {}

VOKService::~VOKService() {
    // Deleting the vector also deletes the factories through deleteFactory, and with them the
    // instances that simple factories adopted.
    Mutex lock(&gServiceLock);
    clearCaches();
    delete factories;
    factories = nullptr;
}

UnicodeString &VOKService::getName(UnicodeString &result) const { return result.append(name); }

UObject *VOKService::get(const UnicodeString &descriptor, UErrorCode &status) const {
    return get(descriptor, nullptr, status);
}

UObject *VOKService::get(const UnicodeString &descriptor, UnicodeString *actualReturn,
                         UErrorCode &status) const {
    if (U_FAILURE(status)) {
        return nullptr;
    }
    VOKServiceKey *key = createKey(&descriptor, status);
    UObject *result = nullptr;
    if (key != nullptr) {
        result = getKey(*key, actualReturn, status);
        delete key;
    }
    return result;
}

UObject *VOKService::getKey(VOKServiceKey &key, UErrorCode &status) const {
    return getKey(key, nullptr, status);
}

UObject *VOKService::getKey(VOKServiceKey &key, UnicodeString *actualReturn,
                            UErrorCode &status) const {
    return getKey(key, actualReturn, nullptr, status);
}

// Works through the steps of the key and at each one asks the cache, then the factories from start
// on. A factory that passes itself in continues the search behind its own position, and a new
// object found that way is not cached because the factories before it were skipped.
UObject *VOKService::getKey(VOKServiceKey &key, UnicodeString *actualReturn,
                            const VOKServiceFactory *factory, UErrorCode &status) const {
    if (U_FAILURE(status)) {
        return nullptr;
    }
    if (isDefault()) {
        return handleDefault(key, actualReturn, status);
    }
    VOKService *self = (VOKService *)this;
    // A caller that names a factory is that factory, called under the lock.
    if (factory == nullptr) {
        umtx_lock(&gServiceLock);
    }
    CachedObject *result = nullptr;
    bool cacheResult = factory == nullptr;
    bool isNew = false;
    UVector misses(uhash_deleteUnicodeString, nullptr, status);
    int32_t start = 0;
    if (U_SUCCESS(status) && self->lookupCache == nullptr) {
        self->lookupCache = openStringMap(status);
        if (self->lookupCache != nullptr) {
            uhash_setValueDeleter(self->lookupCache, releaseCachedObject);
        }
    }
    if (U_SUCCESS(status) && factory != nullptr) {
        // One past the caller's own index: a factory at index 2 starts at 3. An unknown factory
        // gives -1 + 1 = 0, which marks the error.
        start = factories->indexOf((void *)factory) + 1;
        if (start == 0) {
            status = U_ILLEGAL_ARGUMENT_ERROR;
        }
    }
    while (U_SUCCESS(status)) {
        UnicodeString descriptor;
        key.currentDescriptor(descriptor);
        result = (CachedObject *)uhash_get(lookupCache, &descriptor);
        if (result != nullptr) {
            break;
        }
        // Registration inserts at index 0, so the most recently registered factory that returns an
        // object wins.
        for (int32_t i = start; i < factories->size() && U_SUCCESS(status); ++i) {
            const VOKServiceFactory *f = (const VOKServiceFactory *)factories->elementAt(i);
            UObject *object = f->create(key, this, status);
            if (U_FAILURE(status)) {
                delete object;
                break;
            }
            if (object != nullptr) {
                result = new CachedObject(descriptor, object);
                if (result == nullptr) {
                    delete object;
                    status = U_MEMORY_ALLOCATION_ERROR;
                }
                isNew = true;
                break;
            }
        }
        if (result != nullptr || U_FAILURE(status)) {
            break;
        }
        UnicodeString *miss = new UnicodeString(descriptor);
        if (miss == nullptr || miss->isBogus()) {
            delete miss;
            status = U_MEMORY_ALLOCATION_ERROR;
            break;
        }
        misses.addElement(miss, status);
        if (!key.fallback()) {
            break;
        }
    }
    UObject *object = nullptr;
    if (U_SUCCESS(status) && result != nullptr) {
        bool held = false;
        // An object taken from the cache skips this block, so misses before such a hit are not
        // stored.
        if (isNew && cacheResult) {
            // The table owns one reference per put, failed puts included;
            // one more is held while the slots are filled.
            result->refcount = 2;
            held = true;
            isNew = false;
            UnicodeString *found = new UnicodeString(result->actualDescriptor);
            if (found == nullptr) {
                status = U_MEMORY_ALLOCATION_ERROR;
                // No put took place, so the reference meant for that slot is given back here; the
                // held one is released below.
                releaseCachedObject(result);
            } else {
                uhash_put(lookupCache, found, result, &status);
            }
            // Then under every step that missed, from the last to the first.
            for (int32_t i = misses.size() - 1; i >= 0 && U_SUCCESS(status); --i) {
                // One reference for each further slot. After two misses the count has gone from 2
                // to 4, and the release at the end leaves 3 for the three slots.
                ++result->refcount;
                uhash_put(lookupCache, misses.orphanElementAt(i), result, &status);
            }
        }
        if (U_SUCCESS(status) && actualReturn != nullptr) {
            const UnicodeString &d = result->actualDescriptor;
            if (d.indexOf(VOKServiceKey::PREFIX_DELIMITER) == 0) {
                actualReturn->setTo(d.tempSubString(1));
            } else {
                actualReturn->setTo(d);
            }
            if (actualReturn->isBogus()) {
                status = U_MEMORY_ALLOCATION_ERROR;
            }
        }
        if (U_SUCCESS(status)) {
            // Cloned before the lock is released, since another thread could clear the cache and
            // delete the object afterwards.
            object = cloneInstance(result->service);
        }
        if (isNew) {
            delete result;  // not cached: the caller has its clone
        } else if (held) {
            // Drops the reference held during the puts. If the first put failed, this is the last
            // one and the object is deleted here.
            releaseCachedObject(result);
        }
    } else if (isNew) {
        delete result;
    }
    if (factory == nullptr) {
        umtx_unlock(&gServiceLock);
    }
    // result may have been deleted by now and is compared with null merely as a flag. The default
    // is asked after the unlock, and only if nothing was found, not when cloning a found object
    // gave null.
    if (U_SUCCESS(status) && result == nullptr && object == nullptr) {
        return handleDefault(key, actualReturn, status);
    }
    return object;
}

// Subclasses override this to supply an object when no factory has one; the base class has none to
// offer.
UObject *VOKService::handleDefault(const VOKServiceKey &, UnicodeString *, UErrorCode &) const {
    return nullptr;
}

UVector &VOKService::getVisibleIDs(UVector &result, UErrorCode &status) const {
    return getVisibleIDs(result, nullptr, status);
}

UVector &VOKService::getVisibleIDs(UVector &result, const UnicodeString *matchID,
                                   UErrorCode &status) const {
    result.removeAllElements();
    if (U_FAILURE(status)) {
        return result;
    }
    Mutex lock(&gServiceLock);
    const UHashMap *map = getVisibleIDMap(status);
    if (map != nullptr) {
        // A null matchID gives a null key, which switches the filter off. The result receives new
        // strings, so the caller must have given the vector a deleter for them, as
        // ServiceEnumeration does.
        VOKServiceKey *fallbackKey = createKey(matchID, status);
        int32_t pos = -1;
        const UHashSlot *e;
        while (U_SUCCESS(status) && (e = uhash_nextElement(map, &pos)) != nullptr) {
            const UnicodeString *id = (const UnicodeString *)e->key.pointer;
            if (fallbackKey != nullptr && !fallbackKey->isFallbackOf(*id)) {
                continue;
            }
            UnicodeString *idClone = new UnicodeString(*id);
            if (idClone == nullptr || idClone->isBogus()) {
                delete idClone;
                status = U_MEMORY_ALLOCATION_ERROR;
                break;
            }
            result.addElement(idClone, status);
            if (U_FAILURE(status)) {
                delete idClone;
            }
        }
        delete fallbackKey;
    }
    if (U_FAILURE(status)) {
        result.removeAllElements();
    }
    return result;
}

// Takes no lock itself, so callers must hold gServiceLock while they use the table. It stays in
// place until clearCaches drops it.
const UHashMap *VOKService::getVisibleIDMap(UErrorCode &status) const {
    if (U_FAILURE(status)) {
        return nullptr;
    }
    VOKService *self = (VOKService *)this;
    if (visibleIDMap == nullptr) {
        self->visibleIDMap = openStringMap(status);
        // Oldest first, so that newer factories override or hide older ones.
        for (int32_t i = factories != nullptr ? factories->size() - 1 : -1;
             i >= 0 && U_SUCCESS(status); --i) {
            ((const VOKServiceFactory *)factories->elementAt(i))
                ->updateVisibleIDs(self->visibleIDMap, status);
        }
        if (U_FAILURE(status)) {
            // A half-filled table is discarded, so the next call builds it afresh.
            uhash_close(self->visibleIDMap);
            self->visibleIDMap = nullptr;
        }
    }
    return visibleIDMap;
}

UnicodeString &VOKService::getDisplayName(const UnicodeString &id, UnicodeString &result) const {
    return getDisplayName(id, result, Locale::getDefault());
}

UnicodeString &VOKService::getDisplayName(const UnicodeString &id, UnicodeString &result,
                                          const Locale &locale) const {
    UErrorCode status = U_ZERO_ERROR;
    Mutex lock(&gServiceLock);
    const UHashMap *map = getVisibleIDMap(status);
    const VOKServiceFactory *factory =
        map != nullptr ? (const VOKServiceFactory *)uhash_get(map, &id) : nullptr;
    if (factory == nullptr && map != nullptr) {
        VOKServiceKey *key = createKey(&id, status);
        // The ID itself has already missed, so each round falls back first and then looks up the
        // new current ID.
        while (key != nullptr && factory == nullptr && key->fallback()) {
            UnicodeString current;
            key->currentID(current);
            factory = (const VOKServiceFactory *)uhash_get(map, &current);
        }
        delete key;
    }
    if (factory != nullptr) {
        return factory->getDisplayName(id, locale, result);
    }
    result.setToBogus();
    return result;
}

UVector &VOKService::getDisplayNames(UVector &result, UErrorCode &status) const {
    return getDisplayNames(result, Locale::getDefault(), nullptr, status);
}

UVector &VOKService::getDisplayNames(UVector &result, const Locale &locale,
                                     UErrorCode &status) const {
    return getDisplayNames(result, locale, nullptr, status);
}

UVector &VOKService::getDisplayNames(UVector &result, const Locale &locale,
                                     const UnicodeString *matchID, UErrorCode &status) const {
    // Cleared before the deleter changes, so old elements are released by the deleter they were
    // added under.
    result.removeAllElements();
    result.setDeleter(userv_deleteStringPair);
    if (U_FAILURE(status)) {
        return result;
    }
    VOKService *self = (VOKService *)this;
    Mutex lock(&gServiceLock);
    // Names depend on the locale, and one locale is cached at a time; calls that alternate between
    // two locales rebuild the table each time.
    if (displayNameCache != nullptr && displayNameCache->locale != locale) {
        delete self->displayNameCache;
        self->displayNameCache = nullptr;
    }
    if (displayNameCache == nullptr) {
        const UHashMap *map = getVisibleIDMap(status);
        UHashMap *names = map != nullptr ? openStringMap(status) : nullptr;
        int32_t pos = -1;
        const UHashSlot *e;
        while (names != nullptr && U_SUCCESS(status) &&
               (e = uhash_nextElement(map, &pos)) != nullptr) {
            const UnicodeString *id = (const UnicodeString *)e->key.pointer;
            UnicodeString name;
            ((const VOKServiceFactory *)e->value.pointer)->getDisplayName(*id, locale, name);
            UnicodeString *key = name.isBogus() ? nullptr : new UnicodeString(name);
            if (key == nullptr || key->isBogus()) {
                delete key;
                status = U_MEMORY_ALLOCATION_ERROR;
                break;
            }
            // The value points at the key in the visible-ID table and is not a copy. As this table
            // is keyed by name, one entry remains when two IDs have the same display name.
            uhash_put(names, key, (void *)id, &status);
        }
        if (names != nullptr && U_SUCCESS(status)) {
            self->displayNameCache = new DisplayNameCache(locale, names);
            if (displayNameCache == nullptr) {
                status = U_MEMORY_ALLOCATION_ERROR;
            }
        }
        if (displayNameCache == nullptr) {
            uhash_close(names);
        }
    }
    if (displayNameCache != nullptr) {
        // The filter works on the result and not on the cache, which can therefore serve calls
        // with different match IDs.
        VOKServiceKey *matchKey = createKey(matchID, status);
        int32_t pos = -1;
        const UHashSlot *e;
        while (U_SUCCESS(status) &&
               (e = uhash_nextElement(displayNameCache->names, &pos)) != nullptr) {
            const UnicodeString *id = (const UnicodeString *)e->value.pointer;
            if (matchKey != nullptr && !matchKey->isFallbackOf(*id)) {
                continue;
            }
            StringPair *pair =
                StringPair::create(*(const UnicodeString *)e->key.pointer, *id, status);
            result.addElement(pair, status);
            if (U_FAILURE(status)) {
                delete pair;
            }
        }
        delete matchKey;
    }
    if (U_FAILURE(status)) {
        result.removeAllElements();
    }
    return result;
}

VOKService::URegistryKey VOKService::registerInstance(UObject *objToAdopt,
                                                      const UnicodeString &id,
                                                      UErrorCode &status) {
    return registerInstance(objToAdopt, id, TRUE, status);
}

// Takes over objToAdopt even on failure: it is deleted here while no factory holds it, and
// afterwards goes with the factory, which registerFactory deletes if it cannot add it.
VOKService::URegistryKey VOKService::registerInstance(UObject *objToAdopt,
                                                      const UnicodeString &id, UBool visible,
                                                      UErrorCode &status) {
    VOKServiceKey *key = createKey(&id, status);
    if (key == nullptr) {
        delete objToAdopt;
        return nullptr;
    }
    UnicodeString canonicalID;
    key->canonicalID(canonicalID);
    delete key;
    VOKServiceFactory *f = createSimpleFactory(objToAdopt, canonicalID, visible, status);
    if (f == nullptr) {
        delete objToAdopt;
        return nullptr;
    }
    return registerFactory(f, status);
}

// On failure objToAdopt is left to the caller, and registerInstance deletes it. An override has to
// follow the same rule, or the object would be deleted twice.
VOKServiceFactory *VOKService::createSimpleFactory(UObject *objToAdopt, const UnicodeString &id,
                                                   UBool visible, UErrorCode &status) {
    if (U_FAILURE(status)) {
        return nullptr;
    }
    if (objToAdopt == nullptr || id.isBogus()) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    VOKServiceFactory *f = new SimpleFactory(objToAdopt, id, visible);
    if (f == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
    }
    return f;
}

VOKService::URegistryKey VOKService::registerFactory(VOKServiceFactory *factoryToAdopt,
                                                     UErrorCode &status) {
    if (U_FAILURE(status) || factoryToAdopt == nullptr) {
        delete factoryToAdopt;
        return nullptr;
    }
    {
        Mutex lock(&gServiceLock);
        if (factories == nullptr) {
            factories = new UVector(deleteFactory, nullptr, status);
            if (factories == nullptr) {
                status = U_MEMORY_ALLOCATION_ERROR;
            } else if (U_FAILURE(status)) {
                delete factories;
                factories = nullptr;
            }
        }
        if (factories != nullptr) {
            // Index 0 puts the new factory ahead of the older ones in getKey; getVisibleIDMap
            // reads from the other end.
            factories->insertElementAt(factoryToAdopt, 0, status);
        }
        if (U_FAILURE(status)) {
            delete factoryToAdopt;
            return nullptr;
        }
        clearCaches();
    }
    // Called with gServiceLock released, because a listener may call the service and take that
    // lock.
    notifyChanged();
    // The address is the registration key; unregister looks for it in the list.
    return factoryToAdopt;
}

UBool VOKService::unregister(URegistryKey rkey, UErrorCode &status) {
    if (U_FAILURE(status)) {
        return FALSE;
    }
    bool found = false;
    {
        Mutex lock(&gServiceLock);
        // A null key, or a service that has not yet had a factory, returns FALSE with status
        // unchanged; a key that is not in the list is reported as an error below.
        if (rkey == nullptr || factories == nullptr) {
            return FALSE;
        }
        // This deletes the factory as well, so rkey must not be used again afterwards.
        found = factories->removeElement((void *)rkey);
        if (found) {
            clearCaches();
        }
    }
    if (!found) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return FALSE;
    }
    notifyChanged();
    return TRUE;
}

void VOKService::reset() {
    {
        Mutex lock(&gServiceLock);
        reInitializeFactories();
        clearCaches();
    }
    notifyChanged();
}

// Runs under gServiceLock when reset calls it. The emptied vector is kept, and isDefault returns
// true until a factory is registered again.
void VOKService::reInitializeFactories() {
    if (factories != nullptr) {
        factories->removeAllElements();
    }
}

UBool VOKService::isDefault() const { return countFactories() == 0; }

int32_t VOKService::countFactories() const {
    Mutex lock(&gServiceLock);
    return factories == nullptr ? 0 : factories->size();
}

int32_t VOKService::getTimestamp() const {
    Mutex lock(&gServiceLock);
    return timestamp;
}

// A null id is no error: the null key then means no filter in getVisibleIDs and getDisplayNames.
VOKServiceKey *VOKService::createKey(const UnicodeString *id, UErrorCode &status) const {
    if (U_FAILURE(status) || id == nullptr) {
        return nullptr;
    }
    VOKServiceKey *key = new VOKServiceKey(*id);
    if (key == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
    }
    return key;
}

// Callers hold gServiceLock. The new timestamp makes open enumerations report that they are out of
// sync. The display names go before the visible-ID table whose keys they point at.
void VOKService::clearCaches() {
    ++timestamp;
    delete displayNameCache;
    displayNameCache = nullptr;
    uhash_close(visibleIDMap);
    visibleIDMap = nullptr;
    clearServiceCache();
}

void VOKService::clearServiceCache() {
    uhash_close(lookupCache);
    lookupCache = nullptr;
}

// Tested when a listener is added, so that notifyListener can cast without a check of its own.
UBool VOKService::acceptsListener(const EventListener &listener) const {
    return listener.getDynamicClassID() != nullptr &&
           dynamic_cast<const ServiceListener *>(&listener) != nullptr;
}

void VOKService::notifyListener(EventListener &listener) const {
    ((ServiceListener &)listener).serviceChanged(*this);
}

// ---------------------------------------------------------------------------
// Enumerations of visible IDs

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(ServiceEnumeration)

ServiceEnumeration::ServiceEnumeration(const VOKService *service, UErrorCode &status)
    : service(service), timestamp(service->getTimestamp()),
      ids(new UVector(uhash_deleteUnicodeString, nullptr, status)) {
    if (ids == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    // The timestamp was read before the IDs. A change between the two makes the enumeration look
    // out of date, which is harmless; in the opposite order an old list could pass as current.
    service->getVisibleIDs(*ids, status);
}

ServiceEnumeration::ServiceEnumeration(const ServiceEnumeration &other, UErrorCode &status)
    : StringEnumeration(), service(other.service), timestamp(other.timestamp),
      ids(new UVector(uhash_deleteUnicodeString, nullptr, status)), position(other.position) {
    if (ids == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    // The strings are copied because each vector deletes its own. Timestamp and position are taken
    // over, so a stale enumeration gives a stale clone.
    for (int32_t i = 0; i < other.ids->size() && U_SUCCESS(status); ++i) {
        UnicodeString *copy = new UnicodeString(*(const UnicodeString *)other.ids->elementAt(i));
        if (copy == nullptr || copy->isBogus()) {
            delete copy;
            status = U_MEMORY_ALLOCATION_ERROR;
            break;
        }
        ids->addElement(copy, status);
    }
}

ServiceEnumeration *ServiceEnumeration::create(const VOKService *service) {
    UErrorCode status = U_ZERO_ERROR;
    ServiceEnumeration *result = new ServiceEnumeration(service, status);
    if (result != nullptr && U_FAILURE(status)) {
        delete result;
        result = nullptr;
    }
    return result;
}

ServiceEnumeration::~ServiceEnumeration() { delete ids; }

StringEnumeration *ServiceEnumeration::clone() const {
    UErrorCode status = U_ZERO_ERROR;
    ServiceEnumeration *copy = new ServiceEnumeration(*this, status);
    if (copy != nullptr && U_FAILURE(status)) {
        delete copy;
        copy = nullptr;
    }
    return copy;
}

UBool ServiceEnumeration::upToDate(UErrorCode &status) const {
    if (U_FAILURE(status)) {
        return FALSE;
    }
    if (timestamp == service->getTimestamp()) {
        return TRUE;
    }
    status = U_ENUM_OUT_OF_SYNC_ERROR;
    return FALSE;
}

int32_t ServiceEnumeration::count(UErrorCode &status) const {
    return upToDate(status) ? ids->size() : 0;
}

const UnicodeString *ServiceEnumeration::snext(UErrorCode &status) {
    // Null means the end of the list if status is still a success, otherwise an error such as a
    // stale copy. A returned string belongs to ids and lives until reset or destruction.
    if (upToDate(status) && position < ids->size()) {
        return (const UnicodeString *)ids->elementAt(position++);
    }
    return nullptr;
}

void ServiceEnumeration::reset(UErrorCode &status) {
    // The out-of-sync error is what a reset repairs, so it is cleared; other errors are left in
    // place and end the call.
    if (status == U_ENUM_OUT_OF_SYNC_ERROR) {
        status = U_ZERO_ERROR;
    }
    if (U_FAILURE(status)) {
        return;
    }
    timestamp = service->getTimestamp();
    position = 0;
    service->getVisibleIDs(*ids, status);
}

U_NAMESPACE_END
