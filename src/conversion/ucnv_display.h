// The display name of a converter, from the locale bundles.
#ifndef VOK_CONVERSION_UCNV_DISPLAY_H
#define VOK_CONVERSION_UCNV_DISPLAY_H

#include "vok/ucnv.h"

/*
 * The name of the converter's charset for displayLocale (null: the default
 * locale): the string keyed by the charset's name in the main locale
 * bundles, else the name itself. Fill-in convention; a fallback or default
 * warning of the lookup is passed on when *err held no warning.
 */
U_CAPI int32_t U_EXPORT2 ucnv_getDisplayName(const UConverter *converter,
                                             const char *displayLocale, UChar *displayName,
                                             int32_t displayNameCapacity, UErrorCode *err);

#endif
