// Services the charsets built on table charsets share (ISO-2022, compound
// text, LMBCS): loading the tables and keeping them through clone and close,
// a run of bytes converted with a table charset on the converter's own
// state, and the pairing of surrogates before a code point is mapped.
#ifndef VOK_CONVERSION_UCNV2022_H
#define VOK_CONVERSION_UCNV2022_H

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"
#include "foundation/cmemory.h"

/*
 * Loads the table charset name (only checks that it loads with onlyTest).
 * Returns null, with U_INVALID_TABLE_FORMAT when the name is a charset of
 * another kind, or when *err is a failure already.
 */
const UConverterShared *ucnv_loadTableCharset(const char *name, UBool onlyTest, UErrorCode *err);

/*
 * The per-converter data (Data, in extraInfo) of these charsets holds its
 * tables in a member array `tables`, null where a slot has none, each slot
 * holding one reference.
 */
template <typename Data>
void ucnv_releaseTableCharsets(Data *data) {
    for (const UConverterShared *&table : data->tables) {
        ucnv_unloadSharedDataIfReady(table);
        table = nullptr;
    }
}

/* Ends an open that loaded data's tables: after a failure or a load test the
   tables and data go (false); otherwise the data is the converter's (true). */
template <typename Data>
bool ucnv_adoptTableCharsets(UConverter *cnv, Data *data, UBool onlyTest, UErrorCode *err) {
    if (U_FAILURE(*err) || onlyTest) {
        ucnv_releaseTableCharsets(data);
        uprv_free(data);
        return false;
    }
    cnv->extraInfo = data;
    return true;
}

/* close: the tables, then the data. */
template <typename Data>
void ucnv_closeTableCharsets(UConverter *cnv) {
    if (cnv->extraInfo != nullptr) {
        ucnv_releaseTableCharsets((Data *)cnv->extraInfo);
    }
    ucnv_closeExtraInfo(cnv);
}

/* safeClone: a copy of the data that holds its own references to the tables. */
template <typename Data>
UConverter *ucnv_cloneTableCharsets(const UConverter *cnv, void *stackBuffer,
                                    int32_t *pBufferSize, UErrorCode *) {
    UConverter *clone = ucnv_cloneExtraInfo(cnv, stackBuffer, pBufferSize, sizeof(Data));
    if (clone != nullptr) {
        for (const UConverterShared *table : ((Data *)clone->extraInfo)->tables) {
            ucnv_incrementRefCount(table);
        }
    }
    return clone;
}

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

/*
 * The code point loop of a fromUnicode call: pairs surrogates, stops at a
 * full target, reports a code point for which isControl(c) holds as
 * U_ILLEGAL_CHAR_FOUND (it would change the stream's state) and hands the
 * others to convert(c, offset), which writes c or fails with c in
 * fromUChar32. After flushed input ends cleanly, finish(offset of the last
 * unit) writes what the end of the stream needs.
 */
template <typename IsControl, typename Convert, typename Finish>
void ucnv_fromUnicodeCodePoints(UConverterFromUArgs *args, UErrorCode *err, IsControl isControl,
                                Convert convert, Finish finish) {
    UConverter *cnv = args->converter;
    const UChar *const start = args->source;
    const UChar *source = start;
    while (source < args->sourceLimit && U_SUCCESS(*err)) {
        if (args->target >= args->targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        const int32_t index = cnv->fromUChar32 != 0 ? -1 : (int32_t)(source - start);
        const UChar32 c = ucnv_fromUNextCodePoint(cnv, &source, args->sourceLimit, err);
        if (c < 0) {
            break;
        }
        if (isControl(c)) {
            cnv->fromUChar32 = c;
            *err = U_ILLEGAL_CHAR_FOUND;
            break;
        }
        convert(c, index);
    }
    args->source = source;
    if (U_SUCCESS(*err) && args->flush && source == args->sourceLimit && cnv->fromUChar32 == 0) {
        finish((int32_t)(source - start) - 1);
    }
}

#endif
