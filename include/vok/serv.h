/**
 * vok: a registry of services. A service holds an ordered list of factories
 * that an application registers; a lookup turns the requested ID into a key
 * that knows its fallback chain, asks the factories for each step, caches
 * what it found under every step it tried and hands out a clone. Services
 * tell their listeners when their factories change.
 */
#ifndef VOK_SERV_H
#define VOK_SERV_H

#include "vok/utypes.h"

#ifdef __cplusplus

#include "vok/locid.h"
#include "vok/strenum.h"
#include "vok/uobject.h"
#include "vok/unistr.h"

struct UHashMap;

U_NAMESPACE_BEGIN

class UVector;
class VOKService;

/** Something that wants to hear of changes. */
class U_COMMON_API EventListener : public UObject {
public:
    virtual ~EventListener();
    UOBJECT_DECLARE_RTTI()
};

/** Hears of changes to the factories of a service. */
class U_COMMON_API ServiceListener : public EventListener {
public:
    virtual ~ServiceListener();
    /* Called (under the notifier's lock) after the service changed. */
    virtual void serviceChanged(const VOKService &service) const = 0;
    UOBJECT_DECLARE_RTTI()
};

/** Keeps a list of listeners (not owned) and tells each of a change. */
class U_COMMON_API VOKNotifier : public UMemory {
public:
    virtual ~VOKNotifier();
    /* Adds a listener once; one that acceptsListener rejects is ignored. */
    virtual void addListener(const EventListener *listener, UErrorCode &status);
    virtual void removeListener(const EventListener *listener, UErrorCode &status);
    virtual void notifyChanged();

protected:
    virtual UBool acceptsListener(const EventListener &listener) const = 0;
    virtual void notifyListener(EventListener &listener) const = 0;

private:
    UVector *listeners = nullptr;
};

/**
 * What a lookup asks for: an ID and, for keys with fallback, the chain of IDs
 * to try. The descriptor of a step is prefix + '/' + current ID.
 */
class U_COMMON_API VOKServiceKey : public UObject {
public:
    explicit VOKServiceKey(const UnicodeString &id);
    virtual ~VOKServiceKey();
    virtual const UnicodeString &getID() const;
    virtual UnicodeString &canonicalID(UnicodeString &result) const;
    virtual UnicodeString &currentID(UnicodeString &result) const;
    virtual UnicodeString &currentDescriptor(UnicodeString &result) const;
    /* Moves to the next ID of the chain; false when there is none. */
    virtual UBool fallback();
    /* True when a lookup for id would pass through this key's ID. */
    virtual UBool isFallbackOf(const UnicodeString &id) const;
    virtual UnicodeString &prefix(UnicodeString &result) const;

    /* Keeps what comes before the first '/' when it is not at 0, else empties s. */
    static UnicodeString &parsePrefix(UnicodeString &s);
    /* Removes everything up to and including the first '/'. */
    static UnicodeString &parseSuffix(UnicodeString &s);

    static const UChar PREFIX_DELIMITER = 0x2f;
    UOBJECT_DECLARE_RTTI()

private:
    const UnicodeString id;
};

/** Makes objects for keys and tells which IDs it makes them for. */
class U_COMMON_API VOKServiceFactory : public UObject {
public:
    virtual ~VOKServiceFactory();
    /* A new object for the key's current ID, or null. */
    virtual UObject *create(const VOKServiceKey &key, const VOKService *service,
                            UErrorCode &status) const = 0;
    /* Adds its visible IDs to result (UnicodeString -> factory), removes hidden ones. */
    virtual void updateVisibleIDs(UHashMap *result, UErrorCode &status) const = 0;
    /* The name of id for display in locale; a bogus result when it has none. */
    virtual UnicodeString &getDisplayName(const UnicodeString &id, const Locale &locale,
                                          UnicodeString &result) const = 0;
};

/** A factory for one object under one ID. */
class U_COMMON_API SimpleFactory : public VOKServiceFactory {
public:
    /* Takes ownership of instance. */
    SimpleFactory(UObject *instance, const UnicodeString &id, UBool visible = TRUE);
    virtual ~SimpleFactory();
    UObject *create(const VOKServiceKey &key, const VOKService *service,
                    UErrorCode &status) const override;
    void updateVisibleIDs(UHashMap *result, UErrorCode &status) const override;
    /* The ID itself when visible; bogus otherwise or for another ID. */
    UnicodeString &getDisplayName(const UnicodeString &id, const Locale &locale,
                                  UnicodeString &result) const override;
    UOBJECT_DECLARE_RTTI()

protected:
    UObject *instance;
    const UnicodeString id;
    const UBool visible;
};

/** A visible ID and its display name, as getDisplayNames lists them. */
class U_COMMON_API StringPair : public UMemory {
public:
    const UnicodeString displayName;
    const UnicodeString id;
    /* Null with U_MEMORY_ALLOCATION_ERROR when a copy cannot be made. */
    static StringPair *create(const UnicodeString &displayName, const UnicodeString &id,
                              UErrorCode &status);
    UBool isBogus() const { return displayName.isBogus() || id.isBogus(); }

private:
    StringPair(const UnicodeString &displayName, const UnicodeString &id);
};

/** The deleter of a vector of StringPair objects. */
U_CAPI void U_EXPORT2 userv_deleteStringPair(void *obj);

/**
 * The registry. All services share one lock for their factories and caches;
 * a factory's create may call getKey with itself as the starting factory.
 */
class U_COMMON_API VOKService : public VOKNotifier {
public:
    VOKService();
    explicit VOKService(const UnicodeString &name);
    virtual ~VOKService();
    VOKService(const VOKService &) = delete;
    VOKService &operator=(const VOKService &) = delete;

    UnicodeString &getName(UnicodeString &result) const;

    UObject *get(const UnicodeString &descriptor, UErrorCode &status) const;
    UObject *get(const UnicodeString &descriptor, UnicodeString *actualReturn,
                 UErrorCode &status) const;
    UObject *getKey(VOKServiceKey &key, UErrorCode &status) const;
    virtual UObject *getKey(VOKServiceKey &key, UnicodeString *actualReturn,
                            UErrorCode &status) const;
    /* The lookup starting after factory (the caller holds the lock). */
    UObject *getKey(VOKServiceKey &key, UnicodeString *actualReturn,
                    const VOKServiceFactory *factory, UErrorCode &status) const;

    /* The visible IDs (owned UnicodeString objects; the vector needs a deleter). */
    UVector &getVisibleIDs(UVector &result, UErrorCode &status) const;
    UVector &getVisibleIDs(UVector &result, const UnicodeString *matchID,
                           UErrorCode &status) const;

    /*
     * The display name of a visible ID in locale (the default locale when
     * none is given), from the factory that makes it visible or, when none
     * does, from the first visible ID of its fallback chain; bogus when no
     * factory knows it.
     */
    UnicodeString &getDisplayName(const UnicodeString &id, UnicodeString &result) const;
    UnicodeString &getDisplayName(const UnicodeString &id, UnicodeString &result,
                                  const Locale &locale) const;
    /*
     * The visible IDs that matchID's key falls back through (all without
     * one) with their display names in locale, as owned StringPair objects;
     * the vector's deleter is set to delete them. IDs whose names are equal
     * appear once.
     */
    UVector &getDisplayNames(UVector &result, UErrorCode &status) const;
    UVector &getDisplayNames(UVector &result, const Locale &locale, UErrorCode &status) const;
    UVector &getDisplayNames(UVector &result, const Locale &locale, const UnicodeString *matchID,
                             UErrorCode &status) const;

    /* Registration; the returned registry key is the factory. Ownership passes. */
    typedef const void *URegistryKey;
    URegistryKey registerInstance(UObject *objToAdopt, const UnicodeString &id,
                                  UErrorCode &status);
    virtual URegistryKey registerInstance(UObject *objToAdopt, const UnicodeString &id,
                                          UBool visible, UErrorCode &status);
    virtual URegistryKey registerFactory(VOKServiceFactory *factoryToAdopt, UErrorCode &status);
    virtual UBool unregister(URegistryKey rkey, UErrorCode &status);
    virtual void reset();
    virtual UBool isDefault() const;

    virtual VOKServiceKey *createKey(const UnicodeString *id, UErrorCode &status) const;
    /* A copy of a cached object for a caller. */
    virtual UObject *cloneInstance(UObject *instance) const = 0;

    int32_t countFactories() const;
    /* Bumped by every change; enumerations compare it. */
    int32_t getTimestamp() const;

protected:
    UBool acceptsListener(const EventListener &listener) const override;
    void notifyListener(EventListener &listener) const override;
    virtual VOKServiceFactory *createSimpleFactory(UObject *objToAdopt, const UnicodeString &id,
                                                   UBool visible, UErrorCode &status);
    virtual void reInitializeFactories();
    /* The result when no factory answers: null. */
    virtual UObject *handleDefault(const VOKServiceKey &key, UnicodeString *actualReturn,
                                   UErrorCode &status) const;
    virtual void clearCaches();
    /* Drops only the lookup cache. */
    void clearServiceCache();

private:
    friend int32_t service_cacheRefCount(const VOKService &service,
                                         const UnicodeString &descriptor);
    const UHashMap *getVisibleIDMap(UErrorCode &status) const;

    const UnicodeString name;
    int32_t timestamp = 0;
    UVector *factories = nullptr;
    UHashMap *lookupCache = nullptr;
    UHashMap *visibleIDMap = nullptr;
    /* Display name -> visible ID for one locale, built on first use. */
    struct DisplayNameCache;
    DisplayNameCache *displayNameCache = nullptr;
};

/** The visible IDs of a service, out of sync once the service changes. */
class U_COMMON_API ServiceEnumeration : public StringEnumeration {
public:
    /* Null on failure. */
    static ServiceEnumeration *create(const VOKService *service);
    virtual ~ServiceEnumeration();
    StringEnumeration *clone() const override;
    int32_t count(UErrorCode &status) const override;
    const UnicodeString *snext(UErrorCode &status) override;
    /* Accepts U_ENUM_OUT_OF_SYNC_ERROR and takes the service's current IDs. */
    void reset(UErrorCode &status) override;
    UOBJECT_DECLARE_RTTI()

private:
    ServiceEnumeration(const VOKService *service, UErrorCode &status);
    ServiceEnumeration(const ServiceEnumeration &other, UErrorCode &status);
    UBool upToDate(UErrorCode &status) const;

    const VOKService *service;
    int32_t timestamp;
    UVector *ids;
    int32_t position = 0;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
