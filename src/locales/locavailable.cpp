// The installed locales: the IDs listed in "InstalledLocales" of the main
// tree's "res_index", as strings and as Locale objects, each list built once.
#include <string.h>

#include "foundation/cmemory.h"
#include "foundation/ucln.h"
#include "foundation/umutex.h"
#include "resources/uresimp.h"
#include "vok/locid.h"
#include "vok/uloc.h"
#include "vok/ures.h"

U_NAMESPACE_BEGIN

namespace {

// The IDs point into the bundle data, which stays loaded until cleanup.
const char **gInstalledLocales = nullptr;  // null-terminated
int32_t gInstalledLocalesCount = 0;

Locale *gAvailableLocales = nullptr;
int32_t gAvailableLocalesCount = 0;

UBool U_CALLCONV uloc_cleanup() {
    uprv_free(gInstalledLocales);
    gInstalledLocales = nullptr;
    gInstalledLocalesCount = 0;
    return TRUE;
}

UBool U_CALLCONV locale_available_cleanup() {
    delete[] gAvailableLocales;
    gAvailableLocales = nullptr;
    gAvailableLocalesCount = 0;
    return TRUE;
}

// Reads the list when it is not published yet; on failure it stays unbuilt.
void loadInstalledLocales() {
    if (umtx_loadAcquire(gInstalledLocales) != nullptr) {
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *index = ures_openDirect(nullptr, "res_index", &status);
    UResourceBundle *installed = ures_getByKey(index, "InstalledLocales", nullptr, &status);
    if (U_SUCCESS(status)) {
        int32_t count = ures_getSize(installed);
        const char **list = (const char **)uprv_malloc(sizeof(const char *) * (size_t)(count + 1));
        if (list != nullptr) {
            int32_t n = 0;
            ures_resetIterator(installed);
            while (n < count && ures_hasNext(installed) && U_SUCCESS(status)) {
                const char *key = nullptr;
                ures_getNextString(installed, nullptr, &key, &status);
                if (U_SUCCESS(status) && key != nullptr) {
                    list[n++] = key;
                }
            }
            list[n] = nullptr;
            if (U_SUCCESS(status)) {
                Mutex lock;
                if (gInstalledLocales == nullptr) {
                    gInstalledLocalesCount = n;
                    umtx_storeRelease(gInstalledLocales, list);
                    ucln_common_registerCleanup(UCLN_COMMON_ULOC, uloc_cleanup);
                    list = nullptr;
                }
            }
            uprv_free(list);  // null when published
        }
    }
    ures_close(installed);
    ures_close(index);
}

}  // namespace

const Locale *U_EXPORT2 Locale::getAvailableLocales(int32_t &count) {
    Locale *locales = umtx_loadAcquire(gAvailableLocales);
    if (locales == nullptr) {
        int32_t n = uloc_countAvailable();
        if (n == 0) {
            count = 0;
            return nullptr;
        }
        Locale *fresh = new Locale[n];
        if (fresh == nullptr) {
            count = 0;
            return nullptr;
        }
        for (int32_t i = 0; i < n; ++i) {
            fresh[i].setFromPOSIXID(uloc_getAvailable(i));
        }
        {
            Mutex lock;
            if (gAvailableLocales == nullptr) {
                gAvailableLocalesCount = n;
                umtx_storeRelease(gAvailableLocales, fresh);
                ucln_common_registerCleanup(UCLN_COMMON_LOCALE_AVAILABLE,
                                            locale_available_cleanup);
                fresh = nullptr;
            }
            locales = gAvailableLocales;
        }
        delete[] fresh;  // null when published
    }
    count = gAvailableLocalesCount;  // stored before the array was published
    return locales;
}

U_NAMESPACE_END

U_NAMESPACE_USE

// The count is stored before the list is published, so a reader that sees
// the list sees its count.
U_CAPI int32_t U_EXPORT2 uloc_countAvailable() {
    loadInstalledLocales();
    return umtx_loadAcquire(gInstalledLocales) == nullptr ? 0 : gInstalledLocalesCount;
}

U_CAPI const char *U_EXPORT2 uloc_getAvailable(int32_t n) {
    loadInstalledLocales();
    const char **list = umtx_loadAcquire(gInstalledLocales);
    if (list == nullptr || n < 0 || n >= gInstalledLocalesCount) {
        return nullptr;
    }
    return list[n];
}
