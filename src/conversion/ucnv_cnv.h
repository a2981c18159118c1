// The interface between the conversion driver and the charsets.
//
// How a charset plugs in:
//  1. Its file (one per charset family, e.g. ucnv_u16.cpp) defines a constant
//     UConverterOps with the slots it implements (the others null), one
//     constant UConverterStaticInfo per charset name it serves, and one
//     constant UConverterShared per charset, built with
//     UCNV_IMMUTABLE_SHARED_DATA_INITIALIZER(&staticData, &ops). The shared
//     data objects are declared below (extern) under their fixed names.
//  2. A built-in charset is listed once in the algorithmic table of
//     ucnv_bld.cpp: its shared data at its UConverterKind index of
//     converterData. The normalized names of every built-in kind are already
//     in the name table there; a name whose kind has no entry does not open.
//  3. The charset converts one buffer per call: it reads args->source up to
//     sourceLimit and writes args->target up to targetLimit (and
//     args->offsets, when not null, with indexes relative to the start of
//     this call's source), advancing the pointers. It never calls callbacks:
//     on an error it sets the status (U_ILLEGAL_CHAR_FOUND,
//     U_INVALID_CHAR_FOUND, ...) and leaves the offending bytes in
//     cnv->toUBytes / toULength (toUnicode) or the offending code point in
//     cnv->fromUChar32 (fromUnicode); the driver calls the callback and then
//     the charset again. An incomplete character at the end of the input is
//     kept in the converter (toUBytes / toULength, or fromUChar32 for a lead
//     surrogate); the driver reports it as truncated at flushed end.
//     Output that does not fit goes through the write services below into the
//     overflow buffers, with U_BUFFER_OVERFLOW_ERROR.
#ifndef VOK_CONVERSION_UCNV_CNV_H
#define VOK_CONVERSION_UCNV_CNV_H

#include "conversion/ucnv_bld.h"
#include "vok/ucnv.h"
#include "vok/ucnv_err.h"
#include "vok/uset.h"
#include "vok/utf16.h"
#include "vok/utypes.h"

/* getNextUChar's answer when the driver must use its general loop instead. */
#define UCNV_GET_NEXT_UCHAR_USE_TO_U (-9)

typedef void (*UConverterLoad)(UConverterShared *sharedData, UConverterLoadRequest *pArgs,
                               const uint8_t *raw, UErrorCode *pErrorCode);
typedef void (*UConverterUnload)(UConverterShared *sharedData);
typedef void (*UConverterOpen)(UConverter *cnv, UConverterLoadRequest *pArgs,
                               UErrorCode *pErrorCode);
typedef void (*UConverterClose)(UConverter *cnv);
typedef void (*UConverterReset)(UConverter *cnv, UConverterResetChoice choice);
typedef void (*UConverterToUnicode)(UConverterToUArgs *args, UErrorCode *pErrorCode);
typedef void (*UConverterFromUnicode)(UConverterFromUArgs *args, UErrorCode *pErrorCode);
/* One code point from args->source (args->flush is set, no target is used);
   UCNV_GET_NEXT_UCHAR_USE_TO_U asks for the general loop. */
typedef UChar32 (*UConverterGetNextUChar)(UConverterToUArgs *args, UErrorCode *pErrorCode);
typedef void (*UConverterGetStarters)(const UConverter *cnv, UBool starters[256],
                                      UErrorCode *pErrorCode);
/* A name with options, or null for the static name. */
typedef const char *(*UConverterGetName)(const UConverter *cnv);
/* Writes the substitution in a stateful way. */
typedef void (*UConverterWriteSub)(UConverterFromUArgs *pArgs, int32_t offsetIndex,
                                   UErrorCode *pErrorCode);
/* Charset part of a clone. With a null stackBuffer it stores in *pBufferSize
   the bytes the whole clone needs (the UConverter and the charset state).
   Otherwise stackBuffer is the clone, already a copy of cnv's UConverter,
   with *pBufferSize bytes of room from its start: the charset copies its
   state (into that room after the UConverter when it fits, then setting
   extraInCallerBuffer) and returns the clone, or null on failure. */
typedef UConverter *(*UConverterSafeClone)(const UConverter *cnv, void *stackBuffer,
                                           int32_t *pBufferSize, UErrorCode *status);
typedef void (*UConverterGetUnicodeSet)(const UConverter *cnv, const USetAdder *sa,
                                        UConverterUnicodeSet which, UErrorCode *pErrorCode);
/* Direct conversion between this charset and UTF-8 for ucnv_convertEx:
   pToUArgs reads the source converter's bytes, pFromUArgs writes the target's.
   U_USING_DEFAULT_WARNING asks the driver to take the next part through the
   pivot. */
typedef void (*UConverterConvert)(UConverterFromUArgs *pFromUArgs, UConverterToUArgs *pToUArgs,
                                  UErrorCode *pErrorCode);

/* The operations of one charset family; every slot but type may be null. */
struct UConverterOps {
    UConverterKind type;
    UConverterLoad load;
    UConverterUnload unload;
    UConverterOpen open;
    UConverterClose close;
    UConverterReset reset;
    UConverterToUnicode toUnicode;
    UConverterToUnicode toUnicodeWithOffsets;
    UConverterFromUnicode fromUnicode;
    UConverterFromUnicode fromUnicodeWithOffsets;
    UConverterGetNextUChar getNextUChar;
    UConverterGetStarters getStarters;
    UConverterGetName getName;
    UConverterWriteSub writeSub;
    UConverterSafeClone safeClone;
    UConverterGetUnicodeSet getUnicodeSet;
    UConverterConvert toUTF8;
    UConverterConvert fromUTF8;
};

/*
 * Write services for charsets and callbacks. Each copies to *target up to
 * targetLimit, writing sourceIndex into *offsets for each unit when offsets
 * (and *offsets) are not null, and advances the pointers. What does not fit
 * goes to the converter's overflow buffer with U_BUFFER_OVERFLOW_ERROR; if it
 * does not fit there either, nothing more is written and the status is
 * U_INTERNAL_PROGRAM_ERROR. A null cnv drops the excess (overflow error).
 */
U_CAPI void U_EXPORT2 ucnv_fromUWriteBytes(UConverter *cnv, const char *bytes, int32_t length,
                                           char **target, const char *targetLimit,
                                           int32_t **offsets, int32_t sourceIndex,
                                           UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 ucnv_toUWriteUChars(UConverter *cnv, const UChar *uchars, int32_t length,
                                          UChar **target, const UChar *targetLimit,
                                          int32_t **offsets, int32_t sourceIndex,
                                          UErrorCode *pErrorCode);
/* One code point as one or two units; a trail surrogate or the whole code
   point that does not fit goes to toUOverflow. */
U_CAPI void U_EXPORT2 ucnv_toUWriteCodePoint(UConverter *cnv, UChar32 c, UChar **target,
                                             const UChar *targetLimit, int32_t **offsets,
                                             int32_t sourceIndex, UErrorCode *pErrorCode);
/* Inline ucnv_toUWriteCodePoint for a target with room for at least one unit. */
inline void ucnv_toUWriteCodePointFast(UConverter *cnv, UChar32 c, UChar *&target,
                                       const UChar *targetLimit, int32_t *&offsets,
                                       int32_t sourceIndex, UErrorCode *pErrorCode) {
    if (c <= 0xffff) {
        *target++ = (UChar)c;
        if (offsets != nullptr) {
            *offsets++ = sourceIndex;
        }
        return;
    }
    *target++ = U16_LEAD(c);
    if (offsets != nullptr) {
        *offsets++ = sourceIndex;
    }
    if (target < targetLimit) {
        *target++ = U16_TRAIL(c);
        if (offsets != nullptr) {
            *offsets++ = sourceIndex;
        }
    } else {
        cnv->toUOverflow[0] = U16_TRAIL(c);
        cnv->toUOverflowLength = 1;
        *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
    }
}

/* getUnicodeSet implementations of the Unicode charsets: 0..0x10FFFF, and the
   same without the surrogates. */
U_CAPI void U_EXPORT2 ucnv_getCompleteUnicodeSet(const UConverter *cnv, const USetAdder *sa,
                                                 UConverterUnicodeSet which,
                                                 UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 ucnv_getNonSurrogateUnicodeSet(const UConverter *cnv, const USetAdder *sa,
                                                     UConverterUnicodeSet which,
                                                     UErrorCode *pErrorCode);

/*
 * Clone and close of a charset whose per-converter data is one block of
 * dataSize bytes in extraInfo that may be copied as it is. A clone keeps its
 * copy in the caller's buffer, 8-aligned after the UConverter. Without a
 * buffer ucnv_cloneExtraInfo stores the size it needs in *pBufferSize and
 * returns null; otherwise it returns the clone, whose extraInfo is the copy.
 */
constexpr size_t UCNV_CLONE_EXTRA_OFFSET = (sizeof(UConverter) + 7) & ~(size_t)7;
UConverter *ucnv_cloneExtraInfo(const UConverter *cnv, void *stackBuffer, int32_t *pBufferSize,
                                size_t dataSize);
/* Frees extraInfo unless it lives in a clone's buffer; clears it. */
void ucnv_closeExtraInfo(UConverter *cnv);
/* safeClone of a charset whose extraInfo is one Data. */
template <typename Data>
UConverter *ucnv_safeCloneExtraInfo(const UConverter *cnv, void *stackBuffer,
                                    int32_t *pBufferSize, UErrorCode *) {
    return ucnv_cloneExtraInfo(cnv, stackBuffer, pBufferSize, sizeof(Data));
}

/* Static data of the built-in charsets whose conversions live in files of
   their own that are not part of the library yet (ISO-2022, HZ, ISCII,
   LMBCS, compound text); defined in ucnv_static.cpp. */
U_CDECL_BEGIN
extern const UConverterStaticInfo _ISO2022StaticData, _ISO2022JPStaticData, _ISO2022KRStaticData,
    _ISO2022CNStaticData, _HZStaticData, _ISCIIStaticData, _CompoundTextStaticData;
extern const UConverterStaticInfo _LMBCSStaticData1, _LMBCSStaticData2, _LMBCSStaticData3,
    _LMBCSStaticData4, _LMBCSStaticData5, _LMBCSStaticData6, _LMBCSStaticData8,
    _LMBCSStaticData11, _LMBCSStaticData16, _LMBCSStaticData17, _LMBCSStaticData18,
    _LMBCSStaticData19;
U_CDECL_END

/* The built-in charsets' shared data, by their fixed names. */
U_CDECL_BEGIN
extern const UConverterShared _Latin1Data, _ASCIIData, _UTF8Data, _CESU8Data;
extern const UConverterShared _UTF16BEData, _UTF16LEData, _UTF16Data, _UTF16v2Data;
extern const UConverterShared _UTF32BEData, _UTF32LEData, _UTF32Data;
extern const UConverterShared _UTF7Data, _IMAPData, _SCSUData, _Bocu1Data;
U_CDECL_END

#endif
