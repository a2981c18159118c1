// Library-internal platform utilities: POSIX locale and code page, host time
// zone, dynamic loading, floating-point and clock helpers.
#ifndef VOK_FOUNDATION_PUTILIMP_H
#define VOK_FOUNDATION_PUTILIMP_H

#include "vok/putil.h"

/* True when the path begins with '/'. */
U_CAPI UBool U_EXPORT2 uprv_pathIsAbsolute(const char *path);

/*
 * An environment variable that may choose files the library loads: null in a
 * set-user-ID or set-group-ID program, whose caller must not choose them.
 */
U_CAPI const char *U_EXPORT2 uprv_secureGetenv(const char *name);

/* Default locale ID from the POSIX messages locale, e.g. "de_DE_euro". Null on allocation failure. */
U_CAPI const char *U_EXPORT2 uprv_getDefaultLocaleID(void);
/* Default code page name from the POSIX character-type locale, e.g. "UTF-8". */
U_CAPI const char *U_EXPORT2 uprv_getDefaultCodepage(void);

/*
 * Turns a POSIX locale ID (language[_country][.charset][@variant]) into a
 * locale ID; the result is allocated with uprv_malloc (null on failure).
 */
U_CAPI char *U_EXPORT2 uprv_localeIDFromPOSIXID(const char *posixID);
/*
 * Remaps a code set name reported for a locale (null or "" for none) to the
 * name the converters know; null for a null or empty result.
 */
U_CAPI const char *U_EXPORT2 uprv_remapCodesetName(const char *name, const char *locale);

/* Offset of local standard time in seconds west of UTC. */
U_CAPI int32_t U_EXPORT2 uprv_timezone(void);
U_CAPI void U_EXPORT2 uprv_tzset(void);
/* Host time zone as an Olson ID when one can be found, else the C library's name n (0 or 1). */
U_CAPI const char *U_EXPORT2 uprv_tzname(int n);

/* True for an Olson ID: no ASCII digit and no ',', or one of the four US zones with digits. */
U_CAPI UBool U_EXPORT2 uprv_isValidOlsonID(const char *id);
/*
 * Searches the zoneinfo directory tree for a file with the same bytes as
 * localtimePath; writes the path relative to the tree (without a leading
 * "posix/" or "right/") to result and returns TRUE when found. Symbolic links
 * to directories are not followed and the depth is bounded.
 */
U_CAPI UBool U_EXPORT2 uprv_searchZoneFile(const char *localtimePath, const char *zoneinfoDir,
                                           char *result, int32_t capacity);
/*
 * Reads the symbolic link linkPath: -1 when it is not a link; otherwise, when
 * its target begins with zoneinfoDir (which ends with '/'), writes the rest
 * of the target to result and returns its length, else returns 0.
 */
U_CAPI int32_t U_EXPORT2 uprv_zoneIDFromLink(const char *linkPath, const char *zoneinfoDir,
                                             char *result, int32_t capacity);

/*
 * The Olson ID of the offset-table row that matches the C library's current
 * zone: standard offset, daylight type (June and December 2007) and the two
 * abbreviations; null when no row matches.
 */
U_CAPI const char *U_EXPORT2 uprv_zoneIDFromOffsetTable(void);

/* Dynamic loading; all do nothing on a failed status. */
U_CAPI void *U_EXPORT2 uprv_dl_open(const char *libName, UErrorCode *status);
U_CAPI void U_EXPORT2 uprv_dl_close(void *lib, UErrorCode *status);
typedef void (*UVoidFunction)(void);
U_CAPI UVoidFunction U_EXPORT2 uprv_dlsym_func(void *lib, const char *symbolName,
                                               UErrorCode *status);

/* IEEE 754 helpers. */
U_CAPI UBool U_EXPORT2 uprv_isNaN(double d);
U_CAPI UBool U_EXPORT2 uprv_isInfinite(double d);
U_CAPI UBool U_EXPORT2 uprv_isPositiveInfinity(double d);
U_CAPI UBool U_EXPORT2 uprv_isNegativeInfinity(double d);
U_CAPI double U_EXPORT2 uprv_getNaN(void);
U_CAPI double U_EXPORT2 uprv_getInfinity(void);
U_CAPI double U_EXPORT2 uprv_fabs(double d);
U_CAPI double U_EXPORT2 uprv_floor(double d);
U_CAPI double U_EXPORT2 uprv_ceil(double d);
U_CAPI double U_EXPORT2 uprv_fmod(double d, double y);
U_CAPI double U_EXPORT2 uprv_modf(double d, double *pinteger);
U_CAPI double U_EXPORT2 uprv_pow(double x, double y);
U_CAPI double U_EXPORT2 uprv_pow10(int32_t exponent);
U_CAPI double U_EXPORT2 uprv_log(double d);
U_CAPI double U_EXPORT2 uprv_round(double x);
/* Rounds toward zero; NaN and infinities come back unchanged. */
U_CAPI double U_EXPORT2 uprv_trunc(double d);
U_CAPI double U_EXPORT2 uprv_fmax(double x, double y);
U_CAPI double U_EXPORT2 uprv_fmin(double x, double y);
U_CAPI double U_EXPORT2 uprv_maxMantissa(void);
U_CAPI int32_t U_EXPORT2 uprv_max(int32_t x, int32_t y);
U_CAPI int32_t U_EXPORT2 uprv_min(int32_t x, int32_t y);
/* base + 0x7FFFFFFF, or the highest address when that would wrap. */
U_CAPI void *U_EXPORT2 uprv_maximumPtr(void *base);

/* Milliseconds since 1970 from the system clock. */
U_CAPI UDate U_EXPORT2 uprv_getUTCtime(void);
U_CAPI UDate U_EXPORT2 uprv_getRawUTCtime(void);

#ifdef __cplusplus
/* Cleanup of this module's caches (data directory, default locale ID). */
UBool putil_cleanup(void);
/* Frees the cached default locale ID; called by putil_cleanup. */
void putil_freeDefaultLocaleID(void);
#endif

#endif
