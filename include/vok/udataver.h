/**
 * vok: the version of the data that the library reads, from the bundle
 * "vokver" of the built-in data ("DataVersion").
 */
#ifndef VOK_UDATAVER_H
#define VOK_UDATAVER_H

#include "vok/utypes.h"
#include "vok/uversion.h"

/** Name of the bundle that carries the data version, and its key. */
#define U_VOK_VERSION_BUNDLE "vokver"
#define U_VOK_DATA_KEY "DataVersion"
/** A bundle of the standard data; its absence means the data was changed. */
#define U_VOK_STD_BUNDLE "vokstd"

/** The data version; a null dataVersionFillin or incoming failure does nothing. */
U_CAPI void U_EXPORT2 u_getDataVersion(UVersionInfo dataVersionFillin, UErrorCode *status);

/**
 * Whether the data is older than the library (TRUE also when the version
 * cannot be read). The data version goes to dataVersionFillin when it is not
 * null; *isModified says whether the standard data bundle is missing.
 */
U_CAPI UBool U_EXPORT2 u_isDataOlder(UVersionInfo dataVersionFillin, UBool *isModified,
                                     UErrorCode *status);

#endif
