/**
 * @file
 * vok: version numbers (major.minor.milli.micro, one byte each).
 */
#ifndef VOK_UVERSION_H
#define VOK_UVERSION_H

#include "vok/utypes.h"

#define U_MAX_VERSION_LENGTH 4
#define U_VERSION_DELIMITER '.'
/** Room for the longest text form "255.255.255.255" and its NUL. */
#define U_MAX_VERSION_STRING_LENGTH 20

typedef uint8_t UVersionInfo[U_MAX_VERSION_LENGTH];

/** The library's version, 4.8.0.0. */
U_CAPI void U_EXPORT2 u_getVersion(UVersionInfo versionArray);

/**
 * Parses up to four decimal fields separated by '.'; each field is taken
 * modulo 256 and missing fields are 0. A null text gives 0.0.0.0.
 */
U_CAPI void U_EXPORT2 u_versionFromString(UVersionInfo versionArray, const char *versionString);

/** The same from UTF-16 text (at most U_MAX_VERSION_STRING_LENGTH units). */
U_CAPI void U_EXPORT2 u_versionFromUString(UVersionInfo versionArray, const UChar *versionString);

/**
 * Writes the fields joined by '.', dropping trailing zero fields but keeping
 * at least two. versionString needs U_MAX_VERSION_STRING_LENGTH bytes.
 */
U_CAPI void U_EXPORT2 u_versionToString(const UVersionInfo versionArray, char *versionString);

#endif
