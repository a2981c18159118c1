// The guard for names of data items and bundles that come from callers.
#ifndef VOK_DATA_ITEMNAME_H
#define VOK_DATA_ITEMNAME_H

#include "vok/utypes.h"

/* Longest accepted name, in bytes. */
#define UPRV_ITEM_NAME_MAX_LENGTH 100

/*
 * Whether a caller's name may be used as the name of a data item or bundle:
 * not null or empty, at most UPRV_ITEM_NAME_MAX_LENGTH bytes, only invariant
 * characters and no control characters, no '/' or '\\' and no leading '.', so
 * that it can never leave the package or the data directory it is looked up
 * in. Otherwise sets U_ILLEGAL_ARGUMENT_ERROR (when status holds no failure
 * yet) and returns false.
 */
U_CAPI UBool U_EXPORT2 uprv_checkItemName(const char *name, UErrorCode *status);

#endif
