// Extension tables of the table-driven charset: mappings the base tables
// cannot express (several bytes to several units and back, mappings added on
// top of a shared base table), with longest-match state across buffers.
#ifndef VOK_CONVERSION_UCNV_EXT_H
#define VOK_CONVERSION_UCNV_EXT_H

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"
#include "vok/utypes.h"

enum {
    UCNV_EXT_INDEXES_LENGTH,
    UCNV_EXT_TO_U_INDEX,
    UCNV_EXT_TO_U_LENGTH,
    UCNV_EXT_TO_U_UCHARS_INDEX,
    UCNV_EXT_TO_U_UCHARS_LENGTH,
    UCNV_EXT_FROM_U_UCHARS_INDEX,
    UCNV_EXT_FROM_U_VALUES_INDEX,
    UCNV_EXT_FROM_U_LENGTH,
    UCNV_EXT_FROM_U_BYTES_INDEX,
    UCNV_EXT_FROM_U_BYTES_LENGTH,
    UCNV_EXT_FROM_U_STAGE_12_INDEX,
    UCNV_EXT_FROM_U_STAGE_1_LENGTH,
    UCNV_EXT_FROM_U_STAGE_12_LENGTH,
    UCNV_EXT_FROM_U_STAGE_3_INDEX,
    UCNV_EXT_FROM_U_STAGE_3_LENGTH,
    UCNV_EXT_FROM_U_STAGE_3B_INDEX,
    UCNV_EXT_FROM_U_STAGE_3B_LENGTH,
    UCNV_EXT_COUNT_BYTES,
    UCNV_EXT_COUNT_UCHARS,
    UCNV_EXT_FLAGS,
    UCNV_EXT_RESERVED_INDEX,
    UCNV_EXT_SIZE = 31,
    UCNV_EXT_INDEXES_MIN_LENGTH = 32
};

/* toUnicode words. */
#define UCNV_EXT_TO_U_BYTE_SHIFT 24
#define UCNV_EXT_TO_U_MIN_CODE_POINT 0x1f0000
#define UCNV_EXT_TO_U_MAX_CODE_POINT 0x2fffff
#define UCNV_EXT_TO_U_ROUNDTRIP_FLAG ((uint32_t)1 << 23)
#define UCNV_EXT_TO_U_LENGTH_SHIFT 18
#define UCNV_EXT_TO_U_LENGTH_OFFSET 12
#define UCNV_EXT_TO_U_INDEX_MASK 0x3ffff
#define UCNV_EXT_TO_U_GET_BYTE(word) ((word) >> UCNV_EXT_TO_U_BYTE_SHIFT)
#define UCNV_EXT_TO_U_GET_VALUE(word) ((word) & 0xffffff)
#define UCNV_EXT_TO_U_MAKE_WORD(byte, value) (((uint32_t)(byte) << 24) | (uint32_t)(value))

/* fromUnicode values. */
#define UCNV_EXT_FROM_U_ROUNDTRIP_FLAG ((uint32_t)1 << 31)
#define UCNV_EXT_FROM_U_RESERVED_MASK 0x60000000
#define UCNV_EXT_FROM_U_LENGTH_SHIFT 24
#define UCNV_EXT_FROM_U_DATA_MASK 0xffffff
#define UCNV_EXT_FROM_U_SUBCHAR1 0x80000001
#define UCNV_EXT_FROM_U_GET_LENGTH(value) (int32_t)(((value) >> 24) & 0x1f)
#define UCNV_EXT_FROM_U_GET_DATA(value) ((value) & UCNV_EXT_FROM_U_DATA_MASK)

/*
 * Checks every index, offset and length of the extension table at ext
 * (available bytes from there on) and that its section graphs are finite.
 * False means a damaged table.
 */
bool ucnv_extValidate(const int32_t *ext, int32_t available);

/*
 * Whether a result of length bytes (right-aligned in value) passes a Unicode
 * set filter (UConverterSetFilter).
 */
bool ucnv_extPassesFilter(int32_t filter, uint32_t value, int32_t length);

U_CAPI UBool U_EXPORT2 ucnv_extInitialMatchToU(UConverter *cnv, const int32_t *cx,
                                               int32_t firstLength, const char **src,
                                               const char *srcLimit, UChar **target,
                                               const UChar *targetLimit, int32_t **offsets,
                                               int32_t srcIndex, UBool flush,
                                               UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 ucnv_extContinueMatchToU(UConverter *cnv, UConverterToUArgs *pArgs,
                                               int32_t srcIndex, UErrorCode *pErrorCode);
U_CAPI UChar32 U_EXPORT2 ucnv_extSimpleMatchToU(const int32_t *cx, const char *source,
                                                int32_t length, UBool useFallback);
U_CAPI UBool U_EXPORT2 ucnv_extInitialMatchFromU(UConverter *cnv, const int32_t *cx,
                                                 UChar32 cp, const UChar **src,
                                                 const UChar *srcLimit, char **target,
                                                 const char *targetLimit, int32_t **offsets,
                                                 int32_t srcIndex, UBool flush,
                                                 UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 ucnv_extContinueMatchFromU(UConverter *cnv, UConverterFromUArgs *pArgs,
                                                 int32_t srcIndex, UErrorCode *pErrorCode);
U_CAPI int32_t U_EXPORT2 ucnv_extSimpleMatchFromU(const int32_t *cx, UChar32 cp,
                                                  uint32_t *pValue, UBool useFallback);
U_CAPI void U_EXPORT2 ucnv_extGetUnicodeSet(const UConverterShared *sharedData,
                                            const USetAdder *sa, UConverterUnicodeSet which,
                                            int32_t filter, UErrorCode *pErrorCode);

#endif
