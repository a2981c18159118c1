// Charset name lookup: where opening a converter asks the alias table for
// the canonical name of a charset name.
#ifndef VOK_CONVERSION_UCNV_IO_H
#define VOK_CONVERSION_UCNV_IO_H

#include "vok/utypes.h"

/*
 * The canonical name of alias, or null when the alias table does not know
 * it. *containsOption tells whether that name carries options (such as
 * ",locale=ko"); it is TRUE when the table does not record this.
 */
U_CAPI const char *U_EXPORT2 ucnv_io_getConverterName(const char *alias, UBool *containsOption,
                                                      UErrorCode *pErrorCode);

/*
 * Writes the comparison form of name to dst (at most strlen(name) + 1 bytes):
 * letters in lowercase, digits kept except leading zeros of a number,
 * everything else dropped. Returns dst.
 */
U_CAPI char *U_EXPORT2 ucnv_io_stripASCIIForCompare(char *dst, const char *name);

#endif
