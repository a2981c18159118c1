// UTrie: the older two-stage code point trie. Supplementary code points are
// reached through a folding offset computed from the value of their lead
// surrogate code unit.
#ifndef VOK_TRIES_UTRIE_H
#define VOK_TRIES_UTRIE_H

#include "vok/utypes.h"

enum {
    UTRIE_SHIFT = 5,
    UTRIE_DATA_BLOCK_LENGTH = 1 << UTRIE_SHIFT,
    UTRIE_MASK = UTRIE_DATA_BLOCK_LENGTH - 1,
    UTRIE_LEAD_INDEX_DISP = 0x2800 >> UTRIE_SHIFT,  // 320
    UTRIE_INDEX_SHIFT = 2,
    UTRIE_DATA_GRANULARITY = 1 << UTRIE_INDEX_SHIFT,
    UTRIE_SURROGATE_BLOCK_BITS = 10 - UTRIE_SHIFT,
    UTRIE_SURROGATE_BLOCK_COUNT = 1 << UTRIE_SURROGATE_BLOCK_BITS,
    UTRIE_BMP_INDEX_LENGTH = 0x10000 >> UTRIE_SHIFT,
    UTRIE_MAX_INDEX_LENGTH = 0x110000 >> UTRIE_SHIFT,
    UTRIE_MAX_DATA_LENGTH = 0x10000 << UTRIE_INDEX_SHIFT,
    UTRIE_MAX_BUILD_TIME_DATA_LENGTH = 0x110000 + UTRIE_DATA_BLOCK_LENGTH + 0x400
};

#define UTRIE_SIG 0x54726965
#define UTRIE_OPTIONS_SHIFT_MASK 0xf
#define UTRIE_OPTIONS_INDEX_SHIFT 4
#define UTRIE_OPTIONS_DATA_IS_32_BIT 0x100
#define UTRIE_OPTIONS_LATIN1_IS_LINEAR 0x200

/* Maps the value of a lead-surrogate code unit to the index entry number of
   its code points' block, or 0 / negative for none. */
typedef int32_t U_CALLCONV UTrieGetFoldingOffset(uint32_t data);
typedef UTrieGetFoldingOffset UTrieFoldingOffsetFn;

struct UTrie {
    const uint16_t *index;
    const uint32_t *data32;  // null for 16-bit data
    UTrieGetFoldingOffset *getFoldingOffset;
    int32_t indexLength, dataLength;
    uint32_t initialValue;
    UBool isLatin1Linear;
};
typedef struct UTrie UTrie;

/* Header of a serialized image. */
typedef struct UTrieHeader {
    uint32_t signature;
    uint32_t options;
    int32_t indexLength;
    int32_t dataLength;
} UTrieHeader;

/* The builder. */
struct UNewTrie {
    int32_t index[UTRIE_MAX_INDEX_LENGTH];
    uint32_t *data;
    uint32_t leadUnitValue;
    int32_t indexLength;
    int32_t dataCapacity, dataLength;
    UBool isAllocated, isDataAllocated;
    UBool isLatin1Linear, isCompacted;
    int32_t map[UTRIE_MAX_BUILD_TIME_DATA_LENGTH >> UTRIE_SHIFT];
};
typedef struct UNewTrie UNewTrie;
typedef UNewTrie UTrieBuilder;

/* Value to store for the lead surrogate of the 1024 code points from start,
   whose folded index block will be at entry offset. */
typedef uint32_t U_CALLCONV UNewTrieGetFoldedValue(UNewTrie *trie, UChar32 start, int32_t offset);
typedef UNewTrieGetFoldedValue UTrieFoldedValueFn;

typedef uint32_t U_CALLCONV UTrieEnumValue(const void *context, uint32_t value);
/* A range [start, limit) with an exclusive limit; false stops the enumeration. */
typedef UBool U_CALLCONV UTrieEnumRange(const void *context, UChar32 start, UChar32 limit, uint32_t value);
typedef UTrieEnumValue UTrieValueMapFn;
typedef UTrieEnumRange UTrieRangeFn;

U_CAPI int32_t U_EXPORT2 utrie_defaultGetFoldingOffset(uint32_t data);

/* Fills trie from a serialized image (aliased, not copied); returns the bytes used, or -1. */
U_CAPI int32_t U_EXPORT2 utrie_unserialize(UTrie *trie, const void *data, int32_t length,
                                           UErrorCode *pErrorCode);
/* Builds a minimal trie in the caller's buffer; returns the bytes needed. */
U_CAPI int32_t U_EXPORT2 utrie_unserializeDummy(UTrie *trie, void *data, int32_t length,
                                                uint32_t initialValue, uint32_t leadUnitValue,
                                                UBool make16BitTrie, UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 utrie_enum(const UTrie *trie, UTrieEnumValue *enumValue,
                                 UTrieEnumRange *enumRange, const void *context);

U_CAPI UNewTrie *U_EXPORT2 utrie_open(UNewTrie *fillIn, uint32_t *aliasData, int32_t maxDataLength,
                                      uint32_t initialValue, uint32_t leadUnitValue,
                                      UBool latin1Linear);
U_CAPI UNewTrie *U_EXPORT2 utrie_clone(UNewTrie *fillIn, const UNewTrie *other, uint32_t *aliasData,
                                       int32_t aliasDataCapacity);
U_CAPI void U_EXPORT2 utrie_close(UNewTrie *trie);
U_CAPI uint32_t *U_EXPORT2 utrie_getData(UNewTrie *trie, int32_t *pLength);
U_CAPI UBool U_EXPORT2 utrie_set32(UNewTrie *trie, UChar32 c, uint32_t value);
U_CAPI uint32_t U_EXPORT2 utrie_get32(UNewTrie *trie, UChar32 c, UBool *pInBlockZero);
U_CAPI UBool U_EXPORT2 utrie_setRange32(UNewTrie *trie, UChar32 start, UChar32 limit, uint32_t value,
                                        UBool overwrite);
U_CAPI int32_t U_EXPORT2 utrie_serialize(UNewTrie *trie, void *data, int32_t capacity,
                                         UNewTrieGetFoldedValue *getFoldedValue, UBool reduceTo16Bits,
                                         UErrorCode *pErrorCode);

/* ---- Lookups in an unserialized trie ----------------------------------- */

#define _UTRIE_GET_RAW(trie, data, offset, c16) \
    (trie)->data[((int32_t)((trie)->index[(offset) + ((c16) >> UTRIE_SHIFT)]) << UTRIE_INDEX_SHIFT) + \
                 ((c16) & UTRIE_MASK)]

/* A folding offset is used only if its whole block lies inside the index. */
#define _UTRIE_FOLDING_OFFSET_IS_VALID(trie, offset) \
    ((offset) > 0 && (offset) <= (trie)->indexLength - UTRIE_SURROGATE_BLOCK_COUNT)

#define _UTRIE_GET_FROM_PAIR(trie, data, c, c2, result, resultType) \
    do { \
        int32_t __offset; \
        (result) = _UTRIE_GET_RAW(trie, data, 0, c); \
        __offset = (trie)->getFoldingOffset(result); \
        if (_UTRIE_FOLDING_OFFSET_IS_VALID(trie, __offset)) { \
            (result) = _UTRIE_GET_RAW(trie, data, __offset, (c2) & 0x3ff); \
        } else { \
            (result) = (resultType)((trie)->initialValue); \
        } \
    } while (0)

#define _UTRIE_GET_FROM_BMP(trie, data, c16) \
    _UTRIE_GET_RAW(trie, data, ((c16) & 0xfc00) == 0xd800 ? UTRIE_LEAD_INDEX_DISP : 0, c16)

#define _UTRIE_GET(trie, data, c32, result, resultType) \
    do { \
        if ((uint32_t)(c32) <= 0xffff) { \
            (result) = _UTRIE_GET_FROM_BMP(trie, data, c32); \
        } else if ((uint32_t)(c32) <= 0x10ffff) { \
            UChar __lead = (UChar)(((c32) >> 10) + 0xd7c0); \
            _UTRIE_GET_FROM_PAIR(trie, data, __lead, c32, result, resultType); \
        } else { \
            (result) = (resultType)((trie)->initialValue); \
        } \
    } while (0)

/* Code unit (a lead surrogate reads its code unit value). */
#define UTRIE_GET16_FROM_LEAD(trie, c16) _UTRIE_GET_RAW(trie, index, 0, c16)
#define UTRIE_GET32_FROM_LEAD(trie, c16) _UTRIE_GET_RAW(trie, data32, 0, c16)
/* BMP code point (a lead surrogate reads its code point value). */
#define UTRIE_GET16_FROM_BMP(trie, c16) _UTRIE_GET_FROM_BMP(trie, index, c16)
#define UTRIE_GET32_FROM_BMP(trie, c16) _UTRIE_GET_FROM_BMP(trie, data32, c16)
#define UTRIE_GET16(trie, c32, result) _UTRIE_GET(trie, index, c32, result, uint16_t)
#define UTRIE_GET32(trie, c32, result) _UTRIE_GET(trie, data32, c32, result, uint32_t)
#define UTRIE_GET16_FROM_PAIR(trie, c, c2, result) _UTRIE_GET_FROM_PAIR(trie, index, c, c2, result, uint16_t)
#define UTRIE_GET32_FROM_PAIR(trie, c, c2, result) _UTRIE_GET_FROM_PAIR(trie, data32, c, c2, result, uint32_t)

#ifdef __cplusplus

/* Function forms of the 16-bit lookups. */
static inline uint16_t utrie_get16(const UTrie *trie, UChar32 c) {
    uint16_t result;
    UTRIE_GET16(trie, c, result);
    return result;
}
static inline uint16_t utrie_get16FromLead(const UTrie *trie, UChar lead) {
    return UTRIE_GET16_FROM_LEAD(trie, lead);
}
static inline uint16_t utrie_get16FromPair(const UTrie *trie, UChar lead, UChar trail) {
    uint16_t result;
    UTRIE_GET16_FROM_PAIR(trie, lead, trail, result);
    return result;
}

#endif /* __cplusplus */

#endif
