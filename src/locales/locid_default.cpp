// The process-wide default locale, the predefined locales, and their cleanup.
//
// Locales are built outside the global mutex and published under it, the
// first publisher winning; readers load the published pointers with acquire
// loads. Every locale that has been the default stays alive in a table until
// cleanup, so references handed out by getDefault remain valid when the
// default changes. Published locales have their base names built beforehand,
// so that readers on several threads never write to them.
#include "vok/locid.h"

#include <string.h>

#include "containers/uhash.h"
#include "foundation/cmemory.h"
#include "foundation/putilimp.h"
#include "foundation/ucln.h"
#include "foundation/umutex.h"
#include "locales/ulocimp.h"

U_NAMESPACE_BEGIN

namespace {

Locale *gDefaultLocale = nullptr;
// Full ID to every Locale that has been the default (owned).
UHashMap *gDefaultLocalesHashT = nullptr;
Locale *gLocaleCache = nullptr;

enum {
    eENGLISH, eFRENCH, eGERMAN, eITALIAN, eJAPANESE, eKOREAN, eCHINESE,
    eFRANCE, eGERMANY, eITALY, eJAPAN, eKOREA, eCHINA, eTAIWAN, eUK, eUS,
    eCANADA, eCANADA_FRENCH, eROOT, eMAX_LOCALES
};

struct LanguageAndCountry {
    const char *language;
    const char *country;
};

const LanguageAndCountry kPredefined[eMAX_LOCALES] = {
    {"en", ""},   {"fr", ""},   {"de", ""},   {"it", ""},   {"ja", ""},
    {"ko", ""},   {"zh", ""},   {"fr", "FR"}, {"de", "DE"}, {"it", "IT"},
    {"ja", "JP"}, {"ko", "KR"}, {"zh", "CN"}, {"zh", "TW"}, {"en", "GB"},
    {"en", "US"}, {"en", "CA"}, {"fr", "CA"}, {"", ""},
};

// The library's default locale when the platform names none it can use.
const char kFallbackDefault[] = "en_US_POSIX";

// Stands in for a locale that could not be allocated.
const Locale &bogusLocale() {
    static const Locale bogus(Locale::eBOGUS);
    return bogus;
}

void U_CALLCONV deleteLocale(void *obj) { delete (Locale *)obj; }

UBool U_CALLCONV locale_cleanup(void) {
    delete[] gLocaleCache;
    gLocaleCache = nullptr;
    if (gDefaultLocalesHashT != nullptr) {
        uhash_close(gDefaultLocalesHashT);  // deletes every default, the current one too
        gDefaultLocalesHashT = nullptr;
    } else {
        delete gDefaultLocale;
    }
    gDefaultLocale = nullptr;
    return true;
}

// "i-default" names the default locale itself, so it cannot define it.
bool namesDefaultLocale(const char *id) {
    return ulocimp_getLanguage(id, nullptr, 0, nullptr) == 9 && strncmp(id, "i-default", 9) == 0;
}

// The ID of the new default: normalized when given, else the platform's,
// canonicalized. The buffer holds 512 bytes; a longer ID is cut.
void getDefaultID(const char *id, char *buffer, int32_t bufferSize) {
    UErrorCode status = U_ZERO_ERROR;
    if (id != nullptr) {
        uloc_getName(id, buffer, bufferSize - 1, &status);
    } else {
        char platformID[512];
        {
            Mutex lock;
            const char *platform = uprv_getDefaultLocaleID();
            if (platform == nullptr || namesDefaultLocale(platform)) {
                platform = kFallbackDefault;
            }
            strncpy(platformID, platform, sizeof(platformID) - 1);
            platformID[sizeof(platformID) - 1] = 0;
        }
        uloc_canonicalize(platformID, buffer, bufferSize - 1, &status);
    }
    buffer[bufferSize - 1] = 0;
}

// A locale ready to be published: parsed, with its base name built.
Locale *newPublishableLocale(const char *id) {
    Locale *locale = new Locale(Locale::eBOGUS);
    if (locale != nullptr) {
        locale->init(id, false);
        locale->getBaseName();
    }
    return locale;
}

const Locale &currentDefault() {
    Locale *current = umtx_loadAcquire(gDefaultLocale);
    return current != nullptr ? *current : bogusLocale();
}

const Locale &locale_set_default_internal(const char *id, UErrorCode &status) {
    char name[512];
    getDefaultID(id, name, (int32_t)sizeof(name));

    if (umtx_loadAcquire(gDefaultLocale) == nullptr) {
        Locale *first = newPublishableLocale(name);
        if (first == nullptr) {
            status = U_MEMORY_ALLOCATION_ERROR;
            return currentDefault();
        }
        {
            Mutex lock;
            if (gDefaultLocale == nullptr) {
                umtx_storeRelease(gDefaultLocale, first);
                ucln_common_registerCleanup(UCLN_COMMON_LOCALE, locale_cleanup);
                return *first;
            }
        }
        delete first;  // another thread published a default first
    }

    if (umtx_loadAcquire(gDefaultLocalesHashT) == nullptr) {
        UErrorCode tableStatus = U_ZERO_ERROR;
        UHashMap *table = uhash_open(uhash_hashChars, uhash_compareChars, nullptr, &tableStatus);
        if (U_FAILURE(tableStatus)) {
            status = tableStatus;
            return currentDefault();
        }
        {
            Mutex lock;
            if (gDefaultLocalesHashT == nullptr) {
                // The table starts with the current default. Its deleter is set
                // only once that entry is in, so that a failed put cannot
                // delete the live default.
                Locale *previous = gDefaultLocale;
                uhash_put(table, (void *)previous->getName(), previous, &tableStatus);
                if (U_SUCCESS(tableStatus)) {
                    uhash_setValueDeleter(table, deleteLocale);
                    umtx_storeRelease(gDefaultLocalesHashT, table);
                    ucln_common_registerCleanup(UCLN_COMMON_LOCALE, locale_cleanup);
                    table = nullptr;
                }
            }
        }
        uhash_close(table);  // null when installed
        if (U_FAILURE(tableStatus)) {
            status = tableStatus;
            return currentDefault();
        }
    }

    {
        Mutex lock;
        Locale *known = (Locale *)uhash_get(gDefaultLocalesHashT, name);
        if (known != nullptr) {
            umtx_storeRelease(gDefaultLocale, known);
            return *known;
        }
    }

    Locale *fresh = newPublishableLocale(name);
    if (fresh == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return currentDefault();
    }
    Locale *result;
    Locale *obsolete = nullptr;
    {
        Mutex lock;
        Locale *known = (Locale *)uhash_get(gDefaultLocalesHashT, fresh->getName());
        if (known != nullptr) {
            obsolete = fresh;
            result = known;
        } else {
            UErrorCode putStatus = U_ZERO_ERROR;
            uhash_put(gDefaultLocalesHashT, (void *)fresh->getName(), fresh, &putStatus);
            if (U_FAILURE(putStatus)) {
                // The table has deleted the new locale; the default stays.
                status = putStatus;
                return *gDefaultLocale;
            }
            result = fresh;
        }
        umtx_storeRelease(gDefaultLocale, result);
    }
    delete obsolete;
    return *result;
}

}  // namespace

const Locale &U_EXPORT2 Locale::getDefault() {
    Locale *current = umtx_loadAcquire(gDefaultLocale);
    if (current != nullptr) {
        return *current;
    }
    UErrorCode status = U_ZERO_ERROR;
    return locale_set_default_internal(nullptr, status);
}

void U_EXPORT2 Locale::setDefault(const Locale &newLocale, UErrorCode &status) {
    if (U_FAILURE(status)) {
        return;
    }
    locale_set_default_internal(newLocale.getName(), status);
}

const Locale &Locale::getLocale(int32_t i) {
    Locale *cache = umtx_loadAcquire(gLocaleCache);
    if (cache == nullptr) {
        Locale *fresh = new Locale[eMAX_LOCALES];
        if (fresh == nullptr) {
            return bogusLocale();
        }
        for (int32_t j = 0; j < eMAX_LOCALES; ++j) {
            fresh[j] = Locale(kPredefined[j].language, kPredefined[j].country);
            fresh[j].getBaseName();
        }
        {
            Mutex lock;
            cache = gLocaleCache;
            if (cache == nullptr) {
                umtx_storeRelease(gLocaleCache, fresh);
                ucln_common_registerCleanup(UCLN_COMMON_LOCALE, locale_cleanup);
                cache = fresh;
                fresh = nullptr;
            }
        }
        delete[] fresh;  // null when published
    }
    return cache[i];
}

const Locale &U_EXPORT2 Locale::getEnglish() { return getLocale(eENGLISH); }
const Locale &U_EXPORT2 Locale::getFrench() { return getLocale(eFRENCH); }
const Locale &U_EXPORT2 Locale::getGerman() { return getLocale(eGERMAN); }
const Locale &U_EXPORT2 Locale::getItalian() { return getLocale(eITALIAN); }
const Locale &U_EXPORT2 Locale::getJapanese() { return getLocale(eJAPANESE); }
const Locale &U_EXPORT2 Locale::getKorean() { return getLocale(eKOREAN); }
const Locale &U_EXPORT2 Locale::getChinese() { return getLocale(eCHINESE); }
const Locale &U_EXPORT2 Locale::getSimplifiedChinese() { return getLocale(eCHINA); }
const Locale &U_EXPORT2 Locale::getTraditionalChinese() { return getLocale(eTAIWAN); }
const Locale &U_EXPORT2 Locale::getFrance() { return getLocale(eFRANCE); }
const Locale &U_EXPORT2 Locale::getGermany() { return getLocale(eGERMANY); }
const Locale &U_EXPORT2 Locale::getItaly() { return getLocale(eITALY); }
const Locale &U_EXPORT2 Locale::getJapan() { return getLocale(eJAPAN); }
const Locale &U_EXPORT2 Locale::getKorea() { return getLocale(eKOREA); }
const Locale &U_EXPORT2 Locale::getChina() { return getLocale(eCHINA); }
const Locale &U_EXPORT2 Locale::getPRC() { return getLocale(eCHINA); }
const Locale &U_EXPORT2 Locale::getTaiwan() { return getLocale(eTAIWAN); }
const Locale &U_EXPORT2 Locale::getUK() { return getLocale(eUK); }
const Locale &U_EXPORT2 Locale::getUS() { return getLocale(eUS); }
const Locale &U_EXPORT2 Locale::getCanada() { return getLocale(eCANADA); }
const Locale &U_EXPORT2 Locale::getCanadaFrench() { return getLocale(eCANADA_FRENCH); }
const Locale &U_EXPORT2 Locale::getRoot() { return getLocale(eROOT); }

U_NAMESPACE_END

U_NAMESPACE_USE

U_CAPI const char *U_EXPORT2 uloc_getDefault(void) { return Locale::getDefault().getName(); }

U_CAPI void U_EXPORT2 uloc_setDefault(const char *localeID, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return;
    }
    locale_set_default_internal(localeID, *status);
}

U_CAPI const char *U_EXPORT2 locale_get_default(void) { return uloc_getDefault(); }

U_CAPI void U_EXPORT2 locale_set_default(const char *id) {
    UErrorCode status = U_ZERO_ERROR;
    locale_set_default_internal(id, status);
}
