// The process-wide cache of loaded bundle files and their fallback chains.
#ifndef VOK_RESOURCES_URES_CACHE_H
#define VOK_RESOURCES_URES_CACHE_H

#include "resources/uresimp.h"

U_NAMESPACE_BEGIN

/*
 * Opens the chain of the bundle `localeID` (already a base name) in `path`:
 * the first existing bundle along the locale's parents, then the default
 * locale, then root. Every entry of the returned chain holds one reference
 * for the caller. Reports U_USING_FALLBACK_WARNING or U_USING_DEFAULT_WARNING
 * when the first choice does not exist, U_MISSING_RESOURCE_ERROR when not
 * even root does.
 */
UResourceDataEntry *ures_entryOpen(const char *path, const char *localeID, UErrorCode *status);

/* Releases the references of an entry and of every entry after it. */
void ures_entryClose(UResourceDataEntry *resB);

/* Takes one more reference on an entry and every entry after it. */
void ures_entryIncrease(UResourceDataEntry *entry);

U_NAMESPACE_END

/* How many entries the cache holds, in use or not (for tests). */
U_CAPI int32_t U_EXPORT2 ures_countCachedEntries(void);

#endif
