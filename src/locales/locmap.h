// Mapping between Windows locale identifiers (LCIDs) and locale IDs.
#ifndef VOK_LOCALES_LOCMAP_H
#define VOK_LOCALES_LOCMAP_H

#include "vok/utypes.h"

/* One element of a language's map: an LCID and its locale ID. */
typedef struct LcidPosixElement {
    uint32_t hostID;
    const char *posixID;
} LcidPosixElement;

/* The elements of one primary language; element 0 is the language alone. */
typedef struct LcidPosixMap {
    uint32_t numRegions;
    const LcidPosixElement *regionMaps;
} LcidPosixMap;

/* The whole table, in lookup order, and the number of its maps. */
U_CAPI const LcidPosixMap *U_EXPORT2 uprv_getLcidPosixMaps(int32_t *count);

/* The locale ID of an LCID: the exact entry, else the language alone; null
   with U_ILLEGAL_ARGUMENT_ERROR when the primary language is unknown. */
U_CAPI const char *U_EXPORT2 uprv_convertToPosix(uint32_t hostid, UErrorCode *status);

/*
 * The LCID of a locale ID whose language is langID: an exact entry, or with
 * U_USING_FALLBACK_WARNING the longest entry that is a prefix of the ID up
 * to a '_' or '@'; 0 with U_ILLEGAL_ARGUMENT_ERROR when nothing matches. A
 * null or too short argument returns 0 and leaves the status alone.
 */
U_CAPI uint32_t U_EXPORT2 uprv_convertToLCID(const char *langID, const char *posixID,
                                             UErrorCode *status);

#endif
