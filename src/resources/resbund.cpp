// ResourceBundle: a C++ object that owns one bundle handle.
#include "vok/resbund.h"

#include "foundation/charstr.h"
#include "foundation/umutex.h"
#include "resources/uresimp.h"

// Wraps one bundle handle, fResource, which each object owns alone: copying duplicates the handle
// and the destructor closes it. Most methods pass straight through to the C functions, with errors
// reported in the caller's status. Sub-bundles come back as independent objects by way of
// fetchItem. The Locale behind getLocale() is built on first use, cached in fLocale and shared
// between threads calling it on the same object.
U_NAMESPACE_BEGIN

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(ResourceBundle)

namespace {

/* A sub-item as a new object, from a temporary caller-storage handle. */
template <typename Fetch>
ResourceBundle fetchItem(Fetch fetch, UErrorCode &status) {
    UResourceBundle r;
    ures_initStackObject(&r);
    fetch(&r);
    // This constructor makes its own copy of the handle, so the result stays valid after r is
    // closed. The copy must come before the close.
    ResourceBundle res(&r, status);
    if (U_SUCCESS(status)) {
        ures_close(&r);
    }
    return res;
}

}  // namespace

ResourceBundle::ResourceBundle() : fResource(nullptr), fLocale(nullptr) {}

// Opens the default locale's bundle with a null path.
ResourceBundle::ResourceBundle(UErrorCode &err) : fLocale(nullptr) {
    fResource = ures_open(nullptr, Locale::getDefault().getName(), &err);
}

ResourceBundle::ResourceBundle(const char *path, const Locale &locale, UErrorCode &err)
    : fLocale(nullptr) {
    fResource = ures_open(path, locale.getName(), &err);
}

ResourceBundle::ResourceBundle(const UnicodeString &path, UErrorCode &err)
    : fResource(nullptr), fLocale(nullptr) {
    constructForLocale(path, Locale::getDefault(), err);
}

ResourceBundle::ResourceBundle(const UnicodeString &path, const Locale &locale, UErrorCode &err)
    : fResource(nullptr), fLocale(nullptr) {
    constructForLocale(path, locale, err);
}

// The caller keeps ownership of res, since only a copy is stored. A null res leaves the object
// without a handle and err untouched.
ResourceBundle::ResourceBundle(UResourceBundle *res, UErrorCode &err)
    : fResource(nullptr), fLocale(nullptr) {
    if (res != nullptr) {
        fResource = ures_copyResb(nullptr, res, &err);
    }
}

// The cached locale is not shared, as both destructors would delete it; the copy builds its own on
// demand. A failed handle copy is not reported, because there is no status parameter.
ResourceBundle::ResourceBundle(const ResourceBundle &other)
    : UObject(other), fResource(nullptr), fLocale(nullptr) {
    UErrorCode status = U_ZERO_ERROR;
    if (other.fResource != nullptr) {
        fResource = ures_copyResb(nullptr, other.fResource, &status);
    }
}

ResourceBundle &ResourceBundle::operator=(const ResourceBundle &other) {
    // Without this check, self-assignment would close the very handle it is about to copy.
    if (this == &other) {
        return *this;
    }
    if (fResource != nullptr) {
        ures_close(fResource);
        fResource = nullptr;
    }
    UErrorCode status = U_ZERO_ERROR;
    if (other.fResource != nullptr) {
        fResource = ures_copyResb(nullptr, other.fResource, &status);
    }
    // The cached locale belongs to the old bundle. References handed out earlier by getLocale()
    // become invalid here.
    delete fLocale;
    fLocale = nullptr;
    return *this;
}

ResourceBundle::~ResourceBundle() {
    if (fResource != nullptr) {
        ures_close(fResource);
    }
    delete fLocale;
}

// The caller owns the new object and must delete it.
ResourceBundle *ResourceBundle::clone() const {
    return new ResourceBundle(*this);
}

void ResourceBundle::constructForLocale(const UnicodeString &path, const Locale &locale,
                                        UErrorCode &error) {
    // An empty path is passed on as null, as in the constructor that takes only a status.
    if (path.isEmpty()) {
        fResource = ures_open(nullptr, locale.getName(), &error);
        return;
    }
    // Works on a copy because path is const and getTerminatedBuffer() may have to write a NUL into
    // the buffer.
    UnicodeString nulTerminatedPath(path);
    fResource = ures_openU(nulTerminatedPath.getTerminatedBuffer(), locale.getName(), &error);
}

UnicodeString ResourceBundle::getString(UErrorCode &status) const {
    int32_t len = 0;
    const UChar *r = ures_getString(fResource, &len, &status);
    // This constructor aliases the NUL-terminated text instead of copying it, so the string relies
    // on the bundle data staying loaded. The other string getters do the same.
    return UnicodeString(TRUE, r, len);
}

const uint8_t *ResourceBundle::getBinary(int32_t &len, UErrorCode &status) const {
    return ures_getBinary(fResource, &len, &status);
}

const int32_t *ResourceBundle::getIntVector(int32_t &len, UErrorCode &status) const {
    return ures_getIntVector(fResource, &len, &status);
}

uint32_t ResourceBundle::getUInt(UErrorCode &status) const {
    return ures_getUInt(fResource, &status);
}

int32_t ResourceBundle::getInt(UErrorCode &status) const {
    return ures_getInt(fResource, &status);
}

const char *ResourceBundle::getName() const {
    return ures_getName(fResource);
}

const char *ResourceBundle::getKey() const {
    return ures_getKey(fResource);
}

UResType ResourceBundle::getType() const {
    return ures_getType(fResource);
}

int32_t ResourceBundle::getSize() const {
    return ures_getSize(fResource);
}

UBool ResourceBundle::hasNext() const {
    return ures_hasNext(fResource);
}

void ResourceBundle::resetIterator() {
    ures_resetIterator(fResource);
}

// Moves this object's own iterator forward, which is why it is not const, unlike get(). It shares
// its position with getNextString(), and resetIterator() starts both over.
ResourceBundle ResourceBundle::getNext(UErrorCode &status) {
    return fetchItem([&](UResourceBundle *r) { ures_getNextResource(fResource, r, &status); },
                     status);
}

UnicodeString ResourceBundle::getNextString(UErrorCode &status) {
    return getNextString(nullptr, status);
}

UnicodeString ResourceBundle::getNextString(const char **key, UErrorCode &status) {
    int32_t len = 0;
    const UChar *r = ures_getNextString(fResource, &len, key, &status);
    return UnicodeString(TRUE, r, len);
}

ResourceBundle ResourceBundle::get(int32_t indexR, UErrorCode &status) const {
    return fetchItem([&](UResourceBundle *r) { ures_getByIndex(fResource, indexR, r, &status); },
                     status);
}

UnicodeString ResourceBundle::getStringEx(int32_t indexS, UErrorCode &status) const {
    int32_t len = 0;
    const UChar *r = ures_getStringByIndex(fResource, indexS, &len, &status);
    return UnicodeString(TRUE, r, len);
}

ResourceBundle ResourceBundle::get(const char *key, UErrorCode &status) const {
    return fetchItem([&](UResourceBundle *r) { ures_getByKey(fResource, key, r, &status); },
                     status);
}

ResourceBundle ResourceBundle::getWithFallback(const char *key, UErrorCode &status) {
    return fetchItem(
        [&](UResourceBundle *r) { ures_getByKeyWithFallback(fResource, key, r, &status); },
        status);
}

UnicodeString ResourceBundle::getStringEx(const char *key, UErrorCode &status) const {
    int32_t len = 0;
    const UChar *r = ures_getStringByKey(fResource, key, &len, &status);
    return UnicodeString(TRUE, r, len);
}

const char *ResourceBundle::getVersionNumber() const {
    return ures_getVersionNumberInternal(fResource);
}

void ResourceBundle::getVersion(UVersionInfo versionInfo) const {
    ures_getVersion(fResource, versionInfo);
}

const Locale &ResourceBundle::getLocale() const {
    // Fast path without the lock. The acquire pairs with the release store below, so a thread that
    // sees the pointer also sees a fully built Locale.
    Locale *locale = umtx_loadAcquire(fLocale);
    if (locale != nullptr) {
        return *locale;
    }
    UErrorCode status = U_ZERO_ERROR;
    const char *name = ures_getLocaleInternal(fResource, &status);
    // Built before the lock is taken, which keeps the locked part short; two threads may therefore
    // both build one. A failed lookup gives a Locale with an empty name.
    Locale *created = new Locale(U_SUCCESS(status) && name != nullptr ? name : "");
    if (created == nullptr) {
        return Locale::getDefault();
    }
    {
        Mutex lock;
        // Checked again under the lock, so only the first thread stores its object. Clearing
        // created then keeps the delete below from freeing the cached one.
        if (fLocale == nullptr) {
            umtx_storeRelease(fLocale, created);
            created = nullptr;
        }
    }
    delete created;  // another thread made one first
    return *umtx_loadAcquire(fLocale);
}

// Returns a new Locale by value on each call and leaves the fLocale cache alone. A null name
// becomes an empty one.
Locale ResourceBundle::getLocale(ULocDataLocaleType type, UErrorCode &status) const {
    const char *name = ures_getLocaleByType(fResource, type, &status);
    return Locale(name != nullptr ? name : "");
}

U_NAMESPACE_END
