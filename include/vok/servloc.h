/**
 * vok: the locale flavour of the service registry. Locale keys fall back
 * from the requested locale to its parents, then through the default
 * locale's chain, then to root (the empty ID): en_US_POSIX, en_US, en, the
 * default locale's IDs, "". Kinds (-1 for any) let one service hold several
 * kinds of object per locale.
 */
#ifndef VOK_SERVLOC_H
#define VOK_SERVLOC_H

#include "vok/utypes.h"

#ifdef __cplusplus

#include "vok/locid.h"
#include "vok/serv.h"

U_NAMESPACE_BEGIN

/** A key with a locale fallback chain and a kind. */
class U_COMMON_API LocaleKey : public VOKServiceKey {
public:
    enum { KIND_ANY = -1 };
    /* Null for a null ID or on failure. */
    static LocaleKey *createWithCanonicalFallback(const UnicodeString *primaryID,
                                                  const UnicodeString *canonicalFallbackID,
                                                  int32_t kind, UErrorCode &status);
    LocaleKey(const UnicodeString &primaryID, const UnicodeString &canonicalPrimaryID,
              const UnicodeString *canonicalFallbackID, int32_t kind);
    virtual ~LocaleKey();

    UnicodeString &prefix(UnicodeString &result) const override;
    virtual int32_t kind() const;
    UnicodeString &canonicalID(UnicodeString &result) const override;
    UnicodeString &currentID(UnicodeString &result) const override;
    UnicodeString &currentDescriptor(UnicodeString &result) const override;
    virtual Locale &canonicalLocale(Locale &result) const;
    virtual Locale &currentLocale(Locale &result) const;
    UBool fallback() override;
    UBool isFallbackOf(const UnicodeString &id) const override;
    UOBJECT_DECLARE_RTTI()

private:
    int32_t _kind;
    UnicodeString _primaryID;
    UnicodeString _fallbackID;  // bogus when there is none
    UnicodeString _currentID;   // bogus when the chain is exhausted
};

/** A factory for the locales of a list of supported IDs. */
class U_COMMON_API LocaleKeyFactory : public VOKServiceFactory {
public:
    enum { VISIBLE = 0, INVISIBLE = 1 };
    virtual ~LocaleKeyFactory();
    UObject *create(const VOKServiceKey &key, const VOKService *service,
                    UErrorCode &status) const override;
    void updateVisibleIDs(UHashMap *result, UErrorCode &status) const override;
    /* The display name of the locale id in locale; bogus when invisible. */
    UnicodeString &getDisplayName(const UnicodeString &id, const Locale &locale,
                                  UnicodeString &result) const override;

protected:
    explicit LocaleKeyFactory(int32_t coverage);
    LocaleKeyFactory(int32_t coverage, const UnicodeString &name);
    /* True when the key's current ID is among the supported IDs. */
    virtual UBool handlesKey(const VOKServiceKey &key, UErrorCode &status) const;
    /* The object for a locale; null by default. */
    virtual UObject *handleCreate(const Locale &loc, int32_t kind, const VOKService *service,
                                  UErrorCode &status) const;
    /* The supported IDs as the keys of a table (not owned); null by default. */
    virtual const UHashMap *getSupportedIDs(UErrorCode &status) const;

    const UnicodeString _name;
    const int32_t _coverage;
};

/** A factory for one object under one locale ID and kind. */
class U_COMMON_API SimpleLocaleKeyFactory : public LocaleKeyFactory {
public:
    /* Takes ownership of objToAdopt. */
    SimpleLocaleKeyFactory(UObject *objToAdopt, const UnicodeString &locale, int32_t kind,
                           int32_t coverage);
    virtual ~SimpleLocaleKeyFactory();
    UObject *create(const VOKServiceKey &key, const VOKService *service,
                    UErrorCode &status) const override;
    void updateVisibleIDs(UHashMap *result, UErrorCode &status) const override;
    UOBJECT_DECLARE_RTTI()

private:
    UObject *_obj;
    const UnicodeString _id;
    const int32_t _kind;
};

/** A factory of ResourceBundle objects for the installed locales of a package. */
class U_COMMON_API VOKResourceBundleFactory : public LocaleKeyFactory {
public:
    /* The built-in package. */
    VOKResourceBundleFactory();
    explicit VOKResourceBundleFactory(const UnicodeString &bundleName);
    virtual ~VOKResourceBundleFactory();
    UOBJECT_DECLARE_RTTI()

protected:
    const UHashMap *getSupportedIDs(UErrorCode &status) const override;
    UObject *handleCreate(const Locale &loc, int32_t kind, const VOKService *service,
                          UErrorCode &status) const override;

private:
    const UnicodeString _bundleName;
};

/** A service whose IDs are locales; lookups fall back through the default locale. */
class U_COMMON_API VOKLocaleService : public VOKService {
public:
    VOKLocaleService();
    explicit VOKLocaleService(const UnicodeString &name);
    virtual ~VOKLocaleService();

    UObject *get(const Locale &locale, UErrorCode &status) const;
    UObject *get(const Locale &locale, int32_t kind, UErrorCode &status) const;
    UObject *get(const Locale &locale, Locale *actualReturn, UErrorCode &status) const;
    UObject *get(const Locale &locale, int32_t kind, Locale *actualReturn,
                 UErrorCode &status) const;

    using VOKService::registerInstance;
    URegistryKey registerInstance(UObject *objToAdopt, const Locale &locale, UErrorCode &status);
    URegistryKey registerInstance(UObject *objToAdopt, const Locale &locale, int32_t kind,
                                  UErrorCode &status);
    URegistryKey registerInstance(UObject *objToAdopt, const Locale &locale, int32_t kind,
                                  int32_t coverage, UErrorCode &status);
    URegistryKey registerInstance(UObject *objToAdopt, const UnicodeString &locale,
                                  UBool visible, UErrorCode &status) override;

    /* A new enumeration of the visible IDs; null on failure. */
    StringEnumeration *getAvailableLocales() const;

    VOKServiceKey *createKey(const UnicodeString *id, UErrorCode &status) const override;
    virtual VOKServiceKey *createKey(const UnicodeString *id, int32_t kind,
                                     UErrorCode &status) const;

protected:
    /* The default locale's name; a changed default clears the lookup cache. */
    UnicodeString validateFallbackLocale() const;

private:
    Locale fallbackLocale;
    UnicodeString fallbackLocaleName;
};

/** Helpers for locale IDs held as strings. */
class U_COMMON_API LocaleUtility {
public:
    /*
     * Before the first '@' or '.': the language lowercased, from the first
     * '_' on uppercased (ASCII letters only); the rest unchanged. A null ID
     * gives a bogus result.
     */
    static UnicodeString &canonicalLocaleString(const UnicodeString *id, UnicodeString &result);
    /* A bogus ID or one of 128 units or more gives a bogus locale. */
    static Locale &initLocaleFromName(const UnicodeString &id, Locale &result);
    static UnicodeString &initNameFromLocale(const Locale &locale, UnicodeString &result);
    /* The installed locales of a package (empty: the built-in one) as table
       keys; built once and kept until cleanup; null on failure. */
    static const UHashMap *getAvailableLocaleNames(const UnicodeString &bundleID);
    /* True when child is root or root followed by '_' and more. */
    static UBool isFallbackOf(const UnicodeString &root, const UnicodeString &child);
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
