// The table-driven charset: the layout of a "cnv" item after its static data
// header, the in-memory table record, and the entry points other charsets
// and the tests use.
#ifndef VOK_CONVERSION_UCNVMBCS_H
#define VOK_CONVERSION_UCNVMBCS_H

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"
#include "data/udataswp.h"
#include "vok/utypes.h"

/* State table entries. */
#define MBCS_ENTRY_IS_TRANSITION(entry) ((int32_t)(entry) >= 0)
#define MBCS_ENTRY_IS_FINAL(entry) ((int32_t)(entry) < 0)
#define MBCS_ENTRY_STATE(entry) ((((uint32_t)(entry)) >> 24) & 0x7f)
#define MBCS_ENTRY_TRANSITION_OFFSET(entry) ((entry) & 0xffffff)
#define MBCS_ENTRY_FINAL_ACTION(entry) ((((uint32_t)(entry)) >> 20) & 0xf)
#define MBCS_ENTRY_FINAL_VALUE(entry) ((entry) & 0xfffff)
#define MBCS_ENTRY_FINAL_VALUE_16(entry) ((uint16_t)(entry))
#define MBCS_ENTRY_TRANSITION(state, offset) ((int32_t)(((int32_t)(state) << 24L) | (offset)))
#define MBCS_ENTRY_FINAL(state, action, value) \
    ((int32_t)(0x80000000 | ((int32_t)(state) << 24L) | ((action) << 20L) | (value)))

enum {
    MBCS_STATE_VALID_DIRECT_16,
    MBCS_STATE_VALID_DIRECT_20,
    MBCS_STATE_FALLBACK_DIRECT_16,
    MBCS_STATE_FALLBACK_DIRECT_20,
    MBCS_STATE_VALID_16,
    MBCS_STATE_VALID_16_PAIR,
    MBCS_STATE_UNASSIGNED,
    MBCS_STATE_ILLEGAL,
    MBCS_STATE_CHANGE_ONLY
};

/* Output types (flags bits 0..7). */
enum {
    MBCS_OUTPUT_1 = 0,
    MBCS_OUTPUT_2 = 1,
    MBCS_OUTPUT_3 = 2,
    MBCS_OUTPUT_4 = 3,
    MBCS_OUTPUT_3_EUC = 8,
    MBCS_OUTPUT_4_EUC = 9,
    MBCS_OUTPUT_2_SISO = 12,
    MBCS_OUTPUT_EXT_ONLY = 14,
    MBCS_OUTPUT_DBCS_ONLY = 0xdb
};

#define MBCS_MAX_STATE_COUNT 128
#define MBCS_HEADER_V4_LENGTH 8
#define MBCS_OPT_LENGTH_MASK 0x3f
#define MBCS_OPT_NO_FROM_U 0x40
#define MBCS_OPT_UNKNOWN_MASK 0xff80
#define MBCS_FAST_MAX 0x0fff
#define MBCS_UTF8_MAX 0xd7ff
#define SBCS_FAST_LIMIT 0x1000

/* Converter option bits of this charset. */
#define UCNV_OPTION_KEIS 0x1000
#define UCNV_OPTION_JEF 0x2000
#define UCNV_OPTION_JIPS 0x4000
#define UCNV_OPTION_GB18030 0x8000

/* Unicode set filters. */
enum UConverterSetFilter {
    UCNV_SET_FILTER_NONE,
    UCNV_SET_FILTER_DBCS_ONLY,
    UCNV_SET_FILTER_2022_CN,
    UCNV_SET_FILTER_SJIS,
    UCNV_SET_FILTER_GR94DBCS,
    UCNV_SET_FILTER_HZ,
    UCNV_SET_FILTER_COUNT
};

/* The header after the static data header, as stored. */
typedef struct MBCSHeader {
    uint8_t version[4];
    uint32_t countStates, countToUFallbacks, offsetToUCodeUnits, offsetFromUTable,
        offsetFromUBytes, flags, fromUBytesLength;
    /* version 5 only */
    uint32_t options, fullStage2Length;
} MBCSHeader;

typedef struct MBCSToUFallback {
    uint32_t offset;
    UChar32 codePoint;
} MBCSToUFallback;

struct UConverterMBCSTable {
    uint8_t countStates, dbcsOnlyState;
    UBool stateTableOwned;
    uint32_t countToUFallbacks;
    const int32_t (*stateTable)[256];
    int32_t (*swapLFNLStateTable)[256];
    const uint16_t *unicodeCodeUnits;
    const MBCSToUFallback *toUFallbacks;
    const uint16_t *fromUnicodeStages;
    const uint16_t *mbcsIndex;
    uint16_t sbcsIndex[SBCS_FAST_LIMIT >> 6];
    const uint8_t *fromUnicodeBytes;
    uint8_t *swapLFNLFromUnicodeBytes;
    uint32_t fromUBytesLength;
    uint8_t outputType, unicodeMask;
    UBool utf8Friendly;
    UChar maxFastUChar;
    uint32_t asciiRoundtrips;
    uint32_t *reconstitutedData;
    char *swapLFNLName;
    const UConverterShared *baseSharedData;
    const int32_t *extIndexes;
    /* Lengths checked at load, for the lookups that depend on them. */
    uint32_t countCodeUnits;
    /*
     * Built at load, for the fast loops (one block, fastTables, owned by the
     * table that built it; the pointers are null where there is none):
     * - multi-byte tables: toUFast holds the BMP result of every one- and
     *   two-byte sequence from state 0 that ends in state 0, indexed by
     *   first byte << 8 | second byte (a single byte's result repeats for
     *   every second byte); 0xffff: take the state machine.
     *   toUFastLeads[b] is 1 for the bytes that begin a longer sequence;
     *   when they form at most two ranges, toUFastLeadRanges holds them
     *   (first, last, first, last; an empty range is FF..00) and
     *   toUFastLeadRangeCount is at most 2.
     * - single-byte, two-byte and four-byte tables: fromUFast[c] for c below
     *   fromUFastLength is the one- or two-byte result of c without
     *   fallbacks, as a 16-bit word that stores its bytes in order (the
     *   second byte 0 for one byte); 0: take the stages.
     */
    const uint16_t *fastTables;
    const uint16_t *toUFast;
    const uint8_t *toUFastLeads;
    const uint16_t *fromUFast;
    uint32_t fromUFastLength;
    uint8_t toUFastLeadRanges[4];
    uint8_t toUFastLeadRangeCount;
};

U_CDECL_BEGIN
/* The table charset; the load switches single-byte and two-byte tables to
   the same operations with the direct path from UTF-8. */
extern const UConverterOps _MBCSImpl, _SBCSUTF8Impl, _DBCSUTF8Impl;
U_CDECL_END

/*
 * Builds the shared data of a "cnv" item's payload (the static data header
 * and the tables, length bytes). The payload is not copied: it must outlive
 * the shared data. Returns a counted, uncached record (release it with
 * ucnv_unloadSharedDataIfReady), or null with U_INVALID_FORMAT_ERROR,
 * U_INVALID_TABLE_FORMAT, ... in *pErrorCode.
 */
U_CAPI UConverterShared *U_EXPORT2 ucnv_MBCSLoadFromMemory(const uint8_t *payload, int32_t length,
                                                           UConverterLoadRequest *pArgs,
                                                           UErrorCode *pErrorCode);

/*
 * Opens the "cnv" item name from the package pkg (null: the built-in data)
 * and builds its uncached shared data; extension-only tables load their base
 * table by name from the same package.
 */
U_CAPI UConverterShared *U_EXPORT2 ucnv_MBCSLoadItem(const char *pkg, const char *name,
                                                     UConverterLoadRequest *pArgs,
                                                     UErrorCode *pErrorCode);

/*
 * A converter on the "cnv" item name (with ",swaplfnl" and other options
 * after the name), without the alias table or the cache.
 */
U_CAPI UConverter *U_EXPORT2 ucnv_MBCSOpenItem(const char *pkg, const char *nameWithOptions,
                                              UErrorCode *pErrorCode);

/*
 * A converter on a payload in memory (see ucnv_MBCSLoadFromMemory); an
 * extension-only table loads its base table from the package pkg.
 */
U_CAPI UConverter *U_EXPORT2 ucnv_MBCSOpenMemory(const uint8_t *payload, int32_t length,
                                                const char *pkg, uint32_t options,
                                                UErrorCode *pErrorCode);

U_CAPI int32_t U_EXPORT2 ucnv_MBCSFromUChar32(const UConverterShared *sharedData, UChar32 c,
                                              uint32_t *pValue, UBool useFallback);
/* The same for every output type: the length (1..4, 0 = unmappable) and
   the bytes right-aligned (EUC results with their 8E/8F single shift). */
U_CAPI int32_t U_EXPORT2 ucnv_MBCSFromUChar32AllTypes(const UConverterShared *sharedData,
                                                      UChar32 c, uint32_t *pValue,
                                                      UBool useFallback);
U_CAPI UChar32 U_EXPORT2 ucnv_MBCSSimpleGetNextUChar(const UConverterShared *sharedData,
                                                     const char *source, int32_t length,
                                                     UBool useFallback);
U_CAPI UBool U_EXPORT2 ucnv_MBCSIsLeadByte(const UConverterShared *sharedData, char byte);
U_CAPI UConverterKind U_EXPORT2 ucnv_MBCSGetType(const UConverter *converter);
U_CAPI void U_EXPORT2 ucnv_MBCSGetUnicodeSetForUnicode(const UConverterShared *sharedData,
                                                       const USetAdder *sa,
                                                       UConverterUnicodeSet which,
                                                       UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 ucnv_MBCSGetFilteredUnicodeSetForUnicode(
    const UConverterShared *sharedData, const USetAdder *sa, UConverterUnicodeSet which,
    int32_t filter, UErrorCode *pErrorCode);
/* UTF-8 into single-byte and two-byte tables for ucnv_convertEx. */
U_CAPI void U_EXPORT2 ucnv_SBCSFromUTF8(UConverterFromUArgs *pFromUArgs,
                                        UConverterToUArgs *pToUArgs, UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 ucnv_DBCSFromUTF8(UConverterFromUArgs *pFromUArgs,
                                        UConverterToUArgs *pToUArgs, UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 ucnv_MBCSToUnicodeWithOffsets(UConverterToUArgs *pArgs,
                                                    UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 ucnv_MBCSFromUnicodeWithOffsets(UConverterFromUArgs *pArgs,
                                                      UErrorCode *pErrorCode);

/*
 * Swaps a "cnv" item (data header included) to the swapper's output byte
 * order and charset family; length -1 only measures. Returns the item's
 * length. In and out may be the same buffer.
 */
U_CAPI int32_t U_EXPORT2 ucnv_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                   void *outData, UErrorCode *pErrorCode);

#endif
