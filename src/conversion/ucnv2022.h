// Services the escape-sequence charsets share: a run of bytes converted with
// a table charset on the converter's own state, and the pairing of
// surrogates before a code point is mapped.
#ifndef VOK_CONVERSION_UCNV2022_H
#define VOK_CONVERSION_UCNV2022_H

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"

/*
 * Converts args->source up to runLimit with the table charset `table`,
 * keeping the table's toUnicode state in the converter's own fields (the
 * converter acts as a converter of that table for the call). flush tells
 * the table whether the run ends the input. Offsets are written relative to
 * offsetBase (the start of the charset's own call input). The other
 * arguments are restored afterwards. A character that the end of the run
 * cuts off before the end of the input is U_ILLEGAL_CHAR_FOUND (its bytes
 * in toUBytes).
 */
void ucnv_toUnicodeTableRun(UConverterToUArgs *args, const UConverterShared *table,
                            const char *runLimit, UBool flush, const char *offsetBase,
                            UErrorCode *err);

/* The same from Unicode: args->source up to runLimit into table's bytes. */
void ucnv_fromUnicodeTableRun(UConverterFromUArgs *args, const UConverterShared *table,
                              const UChar *runLimit, UBool flush, const UChar *offsetBase,
                              UErrorCode *err);

/*
 * The next code point of a fromUnicode call, with the converter's pending
 * lead surrogate. Returns it (source advanced) or, when the input ends on a
 * lead surrogate, stores the lead in fromUChar32 and returns -1. An unpaired
 * surrogate sets U_ILLEGAL_CHAR_FOUND (the unit in fromUChar32) and returns -1.
 */
UChar32 ucnv_fromUNextCodePoint(UConverter *cnv, const UChar **source, const UChar *limit,
                                UErrorCode *err);

#endif
