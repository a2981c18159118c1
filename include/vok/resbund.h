/**
 * vok: ResourceBundle, the object form of a bundle handle (see ures.h).
 * Sub-items come back as new objects; strings alias the read-only data.
 */
#ifndef VOK_RESBUND_H
#define VOK_RESBUND_H

#include "vok/ures.h"
#include "vok/utypes.h"

#ifdef __cplusplus

#include "vok/locid.h"
#include "vok/unistr.h"
#include "vok/uobject.h"

U_NAMESPACE_BEGIN

class U_COMMON_API ResourceBundle : public UObject {
public:
    /* The default locale's bundle in the built-in data. */
    explicit ResourceBundle(UErrorCode &err);
    /* packageName null: the built-in data. */
    ResourceBundle(const char *packageName, const Locale &locale, UErrorCode &err);
    /* An empty path is the built-in data. */
    ResourceBundle(const UnicodeString &path, UErrorCode &err);
    ResourceBundle(const UnicodeString &path, const Locale &locale, UErrorCode &err);
    /* A copy of a handle (null: an object without a bundle). */
    ResourceBundle(UResourceBundle *res, UErrorCode &status);
    ResourceBundle(const ResourceBundle &original);
    ResourceBundle &operator=(const ResourceBundle &other);
    virtual ~ResourceBundle();
    ResourceBundle *clone() const;

    int32_t getSize() const;
    UnicodeString getString(UErrorCode &status) const;
    const uint8_t *getBinary(int32_t &len, UErrorCode &status) const;
    const int32_t *getIntVector(int32_t &len, UErrorCode &status) const;
    uint32_t getUInt(UErrorCode &status) const;
    int32_t getInt(UErrorCode &status) const;
    UBool hasNext() const;
    void resetIterator();
    const char *getKey() const;
    const char *getName() const;
    UResType getType() const;
    ResourceBundle getNext(UErrorCode &status);
    UnicodeString getNextString(UErrorCode &status);
    UnicodeString getNextString(const char **key, UErrorCode &status);
    ResourceBundle get(int32_t index, UErrorCode &status) const;
    UnicodeString getStringEx(int32_t index, UErrorCode &status) const;
    ResourceBundle get(const char *key, UErrorCode &status) const;
    ResourceBundle getWithFallback(const char *key, UErrorCode &status);
    UnicodeString getStringEx(const char *key, UErrorCode &status) const;
    const char *getVersionNumber() const;
    void getVersion(UVersionInfo versionInfo) const;
    /* The locale of the bundle's name, built once. */
    const Locale &getLocale() const;
    Locale getLocale(ULocDataLocaleType type, UErrorCode &status) const;

    UOBJECT_DECLARE_RTTI()

private:
    ResourceBundle();  // an object without a bundle
    void constructForLocale(const UnicodeString &path, const Locale &locale, UErrorCode &error);

    UResourceBundle *fResource;
    mutable Locale *fLocale;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
