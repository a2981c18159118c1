// Platform utilities: the data directory, versions, dynamic loading,
// floating-point and clock helpers.

#include "foundation/putilimp.h"

#include <ctype.h>
#include <dlfcn.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <unistd.h>

#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/ucln.h"
#include "foundation/umutex.h"
#include "vok/uversion.h"

// Wraps POSIX and C library services for the rest of the library. The data directory is the state
// kept here: the setter replaces it, and the getter fills it from the VOK_DATA environment
// variable on first use. Writers hold the global mutex, while the getter reads with an acquire
// load. The other helpers parse and print versions, wrap dynamic loading, settle floating-point
// edge cases and read the clock, without storing anything between calls.
U_NAMESPACE_USE

namespace {

// Stands for a directory that is set but empty. It is recognised by its address and must never
// reach uprv_free.
char gEmptyDirectory[1] = {0};
char *gDataDirectory = nullptr;  // heap copy, gEmptyDirectory, or null before the first use

// Copies a non-empty directory to the heap; null only when allocation fails.
char *copyDirectory(const char *directory) {
    if (directory == nullptr || *directory == 0) {
        return gEmptyDirectory;
    }
    return uprv_strdup(directory);
}

void freeDirectory(char *directory) {
    if (directory != gEmptyDirectory) {
        uprv_free(directory);
    }
}

// Stores the copy, under the global mutex; with onlyIfUnset an earlier value wins.
void storeDataDirectory(char *copy, bool onlyIfUnset) {
    {
        Mutex lock;
        // Ownership of copy passes to this function, which either stores or frees it. When two
        // threads make the first call together, the second finds a value and drops its own copy.
        if (onlyIfUnset && gDataDirectory != nullptr) {
            freeDirectory(copy);
            return;
        }
        freeDirectory(gDataDirectory);
        // The release store pairs with the acquire load in u_getDataDirectory, so a reader that
        // sees the pointer also sees the text behind it.
        umtx_storeRelease(gDataDirectory, copy);
    }
    ucln_common_registerCleanup(UCLN_COMMON_PUTIL, putil_cleanup);
}

}  // namespace

UBool putil_cleanup(void) {
    {
        Mutex lock;
        freeDirectory(gDataDirectory);
        // Null, unlike the empty directory, makes the next u_getDataDirectory read the environment
        // again.
        umtx_storeRelease(gDataDirectory, (char *)nullptr);
    }
    putil_freeDefaultLocaleID();
    return TRUE;
}

U_CAPI void U_EXPORT2 u_setDataDirectory(const char *directory) {
    // Null or "" selects the empty directory, which still counts as set and keeps VOK_DATA from
    // being consulted. If the copy cannot be allocated, the previous directory stays.
    char *copy = copyDirectory(directory);
    if (copy != nullptr) {
        storeDataDirectory(copy, false);
    }
}

// The caller must not free the result, which is valid until the directory is set again or cleaned
// up.
U_CAPI const char *U_EXPORT2 u_getDataDirectory(void) {
    const char *directory = umtx_loadAcquire(gDataDirectory);
    if (directory != nullptr) {
        return directory;
    }
    char *copy = copyDirectory(uprv_secureGetenv("VOK_DATA"));
    if (copy == nullptr) {
        // Nothing is stored on allocation failure, so a later call tries again.
        return gEmptyDirectory;
    }
    storeDataDirectory(copy, true);
    // Reloads because another thread's value may have won over this copy.
    directory = umtx_loadAcquire(gDataDirectory);
    return directory != nullptr ? directory : gEmptyDirectory;
}

U_CAPI const char *U_EXPORT2 uprv_secureGetenv(const char *name) {
#if defined(__GLIBC__)
    // secure_getenv returns null in a process with raised privileges, such as a setuid program.
    // The other branch approximates this by comparing real and effective IDs.
    return secure_getenv(name);
#else
    return getuid() == geteuid() && getgid() == getegid() ? getenv(name) : nullptr;
#endif
}

U_CAPI UBool U_EXPORT2 uprv_pathIsAbsolute(const char *path) {
    return path != nullptr && path[0] == U_FILE_SEP_CHAR;
}

/* Versions */

U_CAPI void U_EXPORT2 u_versionFromString(UVersionInfo versionArray, const char *versionString) {
    if (versionArray == nullptr) {
        return;
    }
    memset(versionArray, 0, U_MAX_VERSION_LENGTH);
    if (versionString == nullptr) {
        return;
    }
    const char *p = versionString;
    // Fields not reached keep the 0 from the memset. "4.2beta" gives 4, 2 and zeros; "1..3" stops
    // at the empty field and gives 1 and zeros.
    for (int32_t field = 0; field < U_MAX_VERSION_LENGTH; ++field) {
        if (!isdigit((unsigned char)*p)) {
            break;
        }
        uint8_t value = 0;
        while (isdigit((unsigned char)*p)) {
            // "300" runs through 3 and 30 and is stored as 44.
            value = (uint8_t)(value * 10 + (*p++ - '0'));  // modulo 256, as stored
        }
        versionArray[field] = value;
        if (*p != U_VERSION_DELIMITER) {
            break;
        }
        ++p;
    }
}

U_CAPI void U_EXPORT2 u_versionFromUString(UVersionInfo versionArray, const UChar *versionString) {
    if (versionArray == nullptr) {
        return;
    }
    if (versionString == nullptr) {
        u_versionFromString(versionArray, nullptr);
        return;
    }
    // Digits and '.' are invariant; any other unit ends the text.
    char text[U_MAX_VERSION_STRING_LENGTH + 1];
    int32_t length = 0;
    while (length < U_MAX_VERSION_STRING_LENGTH && versionString[length] != 0 &&
           versionString[length] < 0x80) {
        text[length] = (char)versionString[length];
        ++length;
    }
    text[length] = 0;
    u_versionFromString(versionArray, text);
}

U_CAPI void U_EXPORT2 u_versionToString(const UVersionInfo versionArray, char *versionString) {
    if (versionString == nullptr) {
        return;
    }
    if (versionArray == nullptr) {
        versionString[0] = 0;
        return;
    }
    int32_t count = U_MAX_VERSION_LENGTH;
    while (count > 2 && versionArray[count - 1] == 0) {
        --count;
    }
    char *p = versionString;
    for (int32_t field = 0; field < count; ++field) {
        if (field > 0) {
            *p++ = U_VERSION_DELIMITER;
        }
        // A byte prints as at most three digits. The NUL written after them is overwritten by the
        // next delimiter.
        p += T_CString_integerToString(p, versionArray[field], 10);
    }
    *p = 0;
}

U_CAPI void U_EXPORT2 u_getVersion(UVersionInfo versionArray) {
    u_versionFromString(versionArray, U_VOK_VERSION);
}

/* Dynamic loading */

U_CAPI void *U_EXPORT2 uprv_dl_open(const char *libName, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    // RTLD_NOW resolves undefined symbols at once, so a missing one fails here and not at a later
    // call. RTLD_GLOBAL offers the symbols to libraries loaded afterwards.
    void *lib = dlopen(libName, RTLD_NOW | RTLD_GLOBAL);
    if (lib == nullptr) {
        *status = U_MISSING_RESOURCE_ERROR;
    }
    return lib;
}

U_CAPI void U_EXPORT2 uprv_dl_close(void *lib, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return;
    }
    dlclose(lib);
}

U_CAPI UVoidFunction U_EXPORT2 uprv_dlsym_func(void *lib, const char *symbolName,
                                               UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    void *symbol = dlsym(lib, symbolName);
    if (symbol == nullptr) {
        *status = U_MISSING_RESOURCE_ERROR;
        return nullptr;
    }
    UVoidFunction function;
    memcpy(&function, &symbol, sizeof(function));  // object to function pointer
    return function;
}

/* Floating point */

U_CAPI UBool U_EXPORT2 uprv_isNaN(double d) { return isnan(d) != 0; }
U_CAPI UBool U_EXPORT2 uprv_isInfinite(double d) { return isinf(d) != 0; }
U_CAPI UBool U_EXPORT2 uprv_isPositiveInfinity(double d) { return isinf(d) && d > 0; }
U_CAPI UBool U_EXPORT2 uprv_isNegativeInfinity(double d) { return isinf(d) && d < 0; }

U_CAPI double U_EXPORT2 uprv_getNaN(void) {
    const uint64_t quietNaN = 0x7FF8000000000000ULL;
    double d;
    memcpy(&d, &quietNaN, sizeof(d));
    return d;
}

U_CAPI double U_EXPORT2 uprv_getInfinity(void) { return HUGE_VAL; }
U_CAPI double U_EXPORT2 uprv_fabs(double d) { return fabs(d); }
U_CAPI double U_EXPORT2 uprv_floor(double d) { return floor(d); }
U_CAPI double U_EXPORT2 uprv_ceil(double d) { return ceil(d); }
U_CAPI double U_EXPORT2 uprv_fmod(double d, double y) { return fmod(d, y); }
U_CAPI double U_EXPORT2 uprv_modf(double d, double *pinteger) { return modf(d, pinteger); }
U_CAPI double U_EXPORT2 uprv_pow(double x, double y) { return pow(x, y); }
U_CAPI double U_EXPORT2 uprv_pow10(int32_t exponent) { return pow(10.0, (double)exponent); }
U_CAPI double U_EXPORT2 uprv_log(double d) { return log(d); }
// Halves go toward positive infinity: 2.5 gives 3 and -2.5 gives -2.
U_CAPI double U_EXPORT2 uprv_round(double x) { return floor(x + 0.5); }

U_CAPI double U_EXPORT2 uprv_trunc(double d) {
    if (isnan(d) || isinf(d)) {
        return d;
    }
    // signbit also sees -0.0, so the sign survives: -0.5 and -0.0 both give -0.0.
    return signbit(d) ? ceil(d) : floor(d);
}

U_CAPI double U_EXPORT2 uprv_fmax(double x, double y) {
    // Unlike the C fmax, a NaN on either side makes the result NaN.
    if (isnan(x) || isnan(y)) {
        return uprv_getNaN();
    }
    // -0 and +0 compare equal, so the final comparison could not choose between them.
    if (x == 0.0 && y == 0.0) {
        return signbit(x) ? y : x;  // +0 wins over -0
    }
    return x > y ? x : y;
}

U_CAPI double U_EXPORT2 uprv_fmin(double x, double y) {
    if (isnan(x) || isnan(y)) {
        return uprv_getNaN();
    }
    if (x == 0.0 && y == 0.0) {
        return signbit(y) ? y : x;  // -0 wins over +0
    }
    return x > y ? y : x;
}

U_CAPI double U_EXPORT2 uprv_maxMantissa(void) { return pow(2.0, 54.0); }
U_CAPI int32_t U_EXPORT2 uprv_max(int32_t x, int32_t y) { return x > y ? x : y; }
U_CAPI int32_t U_EXPORT2 uprv_min(int32_t x, int32_t y) { return x > y ? y : x; }

U_CAPI void *U_EXPORT2 uprv_maximumPtr(void *base) {
    const uintptr_t step = 0x7FFFFFFF;
    uintptr_t address = (uintptr_t)base;
    // Testing against UINTPTR_MAX - step before adding prevents wraparound; an address too close
    // to the top is capped at UINTPTR_MAX.
    return (void *)(address > UINTPTR_MAX - step ? UINTPTR_MAX : address + step);
}

/* Clock */

U_CAPI UDate U_EXPORT2 uprv_getRawUTCtime(void) {
    struct timeval now;
    gettimeofday(&now, nullptr);
    // The cast makes the multiplication 64-bit even where tv_sec is narrower. 12 seconds and
    // 345678 microseconds give 12345 milliseconds; the remainder is dropped.
    return (UDate)((int64_t)now.tv_sec * 1000 + now.tv_usec / 1000);
}

U_CAPI UDate U_EXPORT2 uprv_getUTCtime(void) { return uprv_getRawUTCtime(); }
