/**
 * @file
 * vok: platform utilities visible to applications: the data directory.
 */
#ifndef VOK_PUTIL_H
#define VOK_PUTIL_H

#include "vok/utypes.h"

/**
 * Sets the data path: a list of directories (and package files) separated by
 * ':'. A null or empty argument sets the empty path. The string is copied.
 */
U_CAPI void U_EXPORT2 u_setDataDirectory(const char *directory);

/**
 * The data path set with u_setDataDirectory, else the value of the
 * environment variable VOK_DATA, else the empty string.
 */
U_CAPI const char *U_EXPORT2 u_getDataDirectory(void);

/** Path and path-list separators of this platform. */
#define U_FILE_SEP_CHAR '/'
#define U_FILE_SEP_STRING "/"
#define U_PATH_SEP_CHAR ':'
#define U_PATH_SEP_STRING ":"

#endif
