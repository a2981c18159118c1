/**
 * vok: message catalogs on top of resource bundles. A catalog is the bundle
 * of a locale; message (set_num, msg_num) is its string under the key
 * "<set_num>%<msg_num>", for example "1%42".
 */
#ifndef VOK_UCAT_H
#define VOK_UCAT_H

#include "vok/ures.h"
#include "vok/utypes.h"

typedef UResourceBundle *u_nl_catd;

/** The catalog `name` (a package path, as for ures_open) for `locale`. */
U_CAPI u_nl_catd U_EXPORT2 u_catopen(const char *name, const char *locale, UErrorCode *ec);
/** Closes a catalog opened by u_catopen. */
U_CAPI void U_EXPORT2 u_catclose(u_nl_catd catd);
/**
 * The message, or s (its length in *len when len is not null; 0 for a null
 * s) when it is missing or ec already holds a failure; the failure stays in ec.
 */
U_CAPI const UChar *U_EXPORT2 u_catgets(u_nl_catd catd, int32_t set_num, int32_t msg_num,
                                        const UChar *s, int32_t *len, UErrorCode *ec);

#endif
