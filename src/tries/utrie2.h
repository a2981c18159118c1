// UTrie2: a code point trie with 16- or 32-bit values, built by a mutable
// builder and read through a compact, position-independent frozen image.
#ifndef VOK_TRIES_UTRIE2_H
#define VOK_TRIES_UTRIE2_H

#include "vok/utypes.h"

typedef struct UDataSwapper UDataSwapper;
struct UTrie;

/* Width of the values of a frozen trie. */
typedef enum UTrie2ValueWidth {
    UTRIE2_16_VALUE_BITS = 0,
    UTRIE2_32_VALUE_BITS = 1,
    UTRIE2_COUNT_VALUE_BITS = 2
} UTrie2ValueWidth;

/* Layout constants shared by the builder, the reader and the swapper. */
enum {
    UTRIE2_SHIFT_1 = 11,
    UTRIE2_SHIFT_2 = 5,
    UTRIE2_SHIFT_1_2 = UTRIE2_SHIFT_1 - UTRIE2_SHIFT_2,
    UTRIE2_OMITTED_BMP_INDEX_1_LENGTH = 0x10000 >> UTRIE2_SHIFT_1,
    UTRIE2_CP_PER_INDEX_1_ENTRY = 1 << UTRIE2_SHIFT_1,
    UTRIE2_INDEX_2_BLOCK_LENGTH = 1 << UTRIE2_SHIFT_1_2,
    UTRIE2_INDEX_2_MASK = UTRIE2_INDEX_2_BLOCK_LENGTH - 1,
    UTRIE2_DATA_BLOCK_LENGTH = 1 << UTRIE2_SHIFT_2,
    UTRIE2_DATA_MASK = UTRIE2_DATA_BLOCK_LENGTH - 1,
    UTRIE2_INDEX_SHIFT = 2,
    UTRIE2_DATA_GRANULARITY = 1 << UTRIE2_INDEX_SHIFT,
    UTRIE2_INDEX_2_OFFSET = 0,
    UTRIE2_LSCP_INDEX_2_OFFSET = 0x10000 >> UTRIE2_SHIFT_2,
    UTRIE2_LSCP_INDEX_2_LENGTH = 0x400 >> UTRIE2_SHIFT_2,
    UTRIE2_INDEX_2_BMP_LENGTH = UTRIE2_LSCP_INDEX_2_OFFSET + UTRIE2_LSCP_INDEX_2_LENGTH,
    UTRIE2_UTF8_2B_INDEX_2_OFFSET = UTRIE2_INDEX_2_BMP_LENGTH,
    UTRIE2_UTF8_2B_INDEX_2_LENGTH = 0x800 >> 6,
    UTRIE2_INDEX_1_OFFSET = UTRIE2_UTF8_2B_INDEX_2_OFFSET + UTRIE2_UTF8_2B_INDEX_2_LENGTH,
    UTRIE2_MAX_INDEX_1_LENGTH = 0x100000 >> UTRIE2_SHIFT_1,
    UTRIE2_BAD_UTF8_DATA_OFFSET = 0x80,
    UTRIE2_DATA_START_OFFSET = 0xc0,
    UTRIE2_MAX_INDEX_LENGTH = 0xffff,
    UTRIE2_MAX_DATA_LENGTH = 0xffff << UTRIE2_INDEX_SHIFT,
    /* The lead-surrogate code point entries sit 320 entries after the code unit entries. */
    UTRIE2_LSCP_INDEX_2_DISPLACEMENT = UTRIE2_LSCP_INDEX_2_OFFSET - (0xd800 >> UTRIE2_SHIFT_2)
};

#define UTRIE2_SIG 0x54726932
#define UTRIE2_OPTIONS_VALUE_BITS_MASK 0xf

/* Header of a frozen image; followed by the index and data arrays. */
typedef struct UTrie2Header {
    uint32_t signature;
    uint16_t options;
    uint16_t indexLength;
    uint16_t shiftedDataLength;
    uint16_t index2NullOffset;
    uint16_t dataNullOffset;
    uint16_t shiftedHighStart;
} UTrie2Header;

typedef struct UNewTrie2 UNewTrie2;

struct UTrie2 {
    const uint16_t *index;
    const uint16_t *data16;
    const uint32_t *data32;
    int32_t indexLength, dataLength;
    uint16_t index2NullOffset;
    uint16_t dataNullOffset;
    uint32_t initialValue;
    uint32_t errorValue;
    int32_t highStart;
    int32_t highValueIndex;
    void *memory;
    int32_t length;
    UBool isMemoryOwned;
    UNewTrie2 *newTrie;
};
typedef struct UTrie2 UTrie2;

/* Builder sizes (see utrie2_builder.cpp). */
enum {
    UNEWTRIE2_INDEX_1_LENGTH = 0x110000 >> UTRIE2_SHIFT_1,
    UNEWTRIE2_INDEX_GAP_OFFSET = UTRIE2_INDEX_2_BMP_LENGTH,
    UNEWTRIE2_INDEX_GAP_LENGTH =
        ((UTRIE2_UTF8_2B_INDEX_2_LENGTH + UTRIE2_MAX_INDEX_1_LENGTH) + UTRIE2_INDEX_2_MASK) &
        ~UTRIE2_INDEX_2_MASK,
    UNEWTRIE2_MAX_INDEX_2_LENGTH = (0x110000 >> UTRIE2_SHIFT_2) + UTRIE2_LSCP_INDEX_2_LENGTH +
                                   UNEWTRIE2_INDEX_GAP_LENGTH + UTRIE2_INDEX_2_BLOCK_LENGTH,
    UNEWTRIE2_INDEX_2_NULL_OFFSET = UNEWTRIE2_INDEX_GAP_OFFSET + UNEWTRIE2_INDEX_GAP_LENGTH,
    UNEWTRIE2_INDEX_2_START_OFFSET = UNEWTRIE2_INDEX_2_NULL_OFFSET + UTRIE2_INDEX_2_BLOCK_LENGTH,
    UNEWTRIE2_DATA_NULL_OFFSET = UTRIE2_DATA_START_OFFSET,
    UNEWTRIE2_DATA_START_OFFSET = UNEWTRIE2_DATA_NULL_OFFSET + 0x40,
    /* Blocks below this data index (ASCII, bad UTF-8, null, U+0080..U+07FF) are never shared. */
    UNEWTRIE2_DATA_0800_OFFSET = UNEWTRIE2_DATA_START_OFFSET + 0x780,
    UNEWTRIE2_INITIAL_DATA_LENGTH = 1 << 14,
    UNEWTRIE2_MEDIUM_DATA_LENGTH = 1 << 17,
    UNEWTRIE2_MAX_DATA_LENGTH = 0x110000 + 0x40 + 0x40 + 0x400,
    UNEWTRIE2_DATA_MAP_LENGTH = UNEWTRIE2_MAX_DATA_LENGTH >> UTRIE2_SHIFT_2
};

struct UNewTrie2 {
    int32_t index1[UNEWTRIE2_INDEX_1_LENGTH];
    int32_t index2[UNEWTRIE2_MAX_INDEX_2_LENGTH];
    uint32_t *data;
    uint32_t initialValue, errorValue;
    int32_t index2Length, dataCapacity, dataLength;
    int32_t firstFreeBlock;
    int32_t index2NullOffset, dataNullOffset;
    UChar32 highStart;
    UBool isCompacted;
    int32_t map[UNEWTRIE2_DATA_MAP_LENGTH];
};

/* Maps a raw trie value to the value that enumeration compares and reports. */
typedef uint32_t U_CALLCONV UTrie2EnumValue(const void *context, uint32_t value);
/* Receives one range [start, end] of equal values; returns false to stop. */
typedef UBool U_CALLCONV UTrie2EnumRange(const void *context, UChar32 start, UChar32 end,
                                          uint32_t value);
typedef UTrie2EnumValue UTrie2ValueMapFn;
typedef UTrie2EnumRange UTrie2RangeFn;

/* Frozen images. */
U_CAPI UTrie2 *U_EXPORT2 utrie2_openFromSerialized(UTrie2ValueWidth valueBits, const void *data,
                                                    int32_t length, int32_t *pActualLength,
                                                    UErrorCode *pErrorCode);
U_CAPI UTrie2 *U_EXPORT2 utrie2_openDummy(UTrie2ValueWidth valueBits, uint32_t initialValue,
                                           uint32_t errorValue, UErrorCode *pErrorCode);
U_CAPI int32_t U_EXPORT2 utrie2_serialize(UTrie2 *trie, void *data, int32_t capacity,
                                          UErrorCode *pErrorCode);
/* Swaps a UTrie2 or a legacy UTrie image, whichever the signature names. */
U_CAPI int32_t U_EXPORT2 utrie2_swapAnyVersion(const UDataSwapper *ds, const void *inData,
                                               int32_t length, void *outData,
                                               UErrorCode *pErrorCode);
U_CAPI int32_t U_EXPORT2 utrie2_getVersion(const void *data, int32_t length, UBool anyEndianOk);
U_CAPI int32_t U_EXPORT2 utrie2_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                     void *outData, UErrorCode *pErrorCode);

/* Lookups on frozen or building tries. */
U_CAPI uint32_t U_EXPORT2 utrie2_get32(const UTrie2 *trie, UChar32 c);
U_CAPI uint32_t U_EXPORT2 utrie2_get32FromLeadSurrogateCodeUnit(const UTrie2 *trie, UChar32 c);

/* Building. */
U_CAPI UTrie2 *U_EXPORT2 utrie2_open(uint32_t initialValue, uint32_t errorValue,
                                      UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 utrie2_set32(UTrie2 *trie, UChar32 c, uint32_t value,
                                   UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 utrie2_set32ForLeadSurrogateCodeUnit(UTrie2 *trie, UChar32 c,
                                                           uint32_t value,
                                                           UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 utrie2_setRange32(UTrie2 *trie, UChar32 start, UChar32 end, uint32_t value,
                                        UBool overwrite, UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 utrie2_freeze(UTrie2 *trie, UTrie2ValueWidth valueBits,
                                    UErrorCode *pErrorCode);
U_CAPI UBool U_EXPORT2 utrie2_isFrozen(const UTrie2 *trie);
U_CAPI UTrie2 *U_EXPORT2 utrie2_clone(const UTrie2 *other, UErrorCode *pErrorCode);
U_CAPI UTrie2 *U_EXPORT2 utrie2_cloneAsThawed(const UTrie2 *other, UErrorCode *pErrorCode);
/* A frozen copy of a legacy trie (32-bit values if it has 32-bit data). */
U_CAPI UTrie2 *U_EXPORT2 utrie2_fromUTrie(const struct UTrie *trie1, uint32_t errorValue,
                                           UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 utrie2_close(UTrie2 *trie);

/* Enumeration of maximal ranges of equal (mapped) values. */
U_CAPI void U_EXPORT2 utrie2_enum(const UTrie2 *trie, UTrie2EnumValue *enumValue,
                                  UTrie2EnumRange *enumRange, const void *context);
U_CAPI void U_EXPORT2 utrie2_enumForLeadSurrogate(const UTrie2 *trie, UChar32 lead,
                                                  UTrie2EnumValue *enumValue,
                                                  UTrie2EnumRange *enumRange,
                                                  const void *context);

/* Out-of-line halves of the UTF-8 lookups. Forward: src points after the lead
   byte c; backward: c is the byte before src. Both return
   (data index << 3) | number of bytes consumed (lead included). */
U_CAPI int32_t U_EXPORT2 utrie2_internalU8NextIndex(const UTrie2 *trie, UChar32 c,
                                                    const uint8_t *src, const uint8_t *limit);
U_CAPI int32_t U_EXPORT2 utrie2_internalU8PrevIndex(const UTrie2 *trie, UChar32 c,
                                                    const uint8_t *start, const uint8_t *src);

/* ---- Fast lookups for frozen tries ------------------------------------- */

#define _UTRIE2_INDEX_RAW(offset, trieIndex, c) \
    (((int32_t)((trieIndex)[(offset) + ((c) >> UTRIE2_SHIFT_2)]) << UTRIE2_INDEX_SHIFT) + \
     ((c) & UTRIE2_DATA_MASK))

#define _UTRIE2_INDEX_FROM_U16_SINGLE_LEAD(trieIndex, c) _UTRIE2_INDEX_RAW(0, trieIndex, c)

#define _UTRIE2_INDEX_FROM_LSCP(trieIndex, c) \
    _UTRIE2_INDEX_RAW(UTRIE2_LSCP_INDEX_2_DISPLACEMENT, trieIndex, c)

#define _UTRIE2_INDEX_FROM_SUPP(trieIndex, c) \
    (((int32_t)((trieIndex)[(trieIndex)[(UTRIE2_INDEX_1_OFFSET - UTRIE2_OMITTED_BMP_INDEX_1_LENGTH) + \
                                        ((c) >> UTRIE2_SHIFT_1)] + \
                            (((c) >> UTRIE2_SHIFT_2) & UTRIE2_INDEX_2_MASK)]) \
      << UTRIE2_INDEX_SHIFT) + \
     ((c) & UTRIE2_DATA_MASK))

/* Data index of a code point; asciiOffset is the data move (indexLength for 16 bits). */
#define _UTRIE2_INDEX_FROM_CP(trie, asciiOffset, c) \
    ((uint32_t)(c) < 0xd800 ? _UTRIE2_INDEX_RAW(0, (trie)->index, c) \
     : (uint32_t)(c) <= 0xffff \
         ? _UTRIE2_INDEX_RAW((c) <= 0xdbff ? UTRIE2_LSCP_INDEX_2_DISPLACEMENT : 0, (trie)->index, c) \
     : (uint32_t)(c) > 0x10ffff ? (asciiOffset) + UTRIE2_BAD_UTF8_DATA_OFFSET \
     : (c) >= (trie)->highStart ? (trie)->highValueIndex \
                                : _UTRIE2_INDEX_FROM_SUPP((trie)->index, c))

#define _UTRIE2_GET(trie, data, asciiOffset, c) (trie)->data[_UTRIE2_INDEX_FROM_CP(trie, asciiOffset, c)]

#define UTRIE2_GET16(trie, c) _UTRIE2_GET((trie), index, (trie)->indexLength, (c))
#define UTRIE2_GET32(trie, c) _UTRIE2_GET((trie), data32, 0, (c))

/* Value of a BMP code unit; a lead surrogate reads its code unit value. */
#define UTRIE2_GET16_FROM_U16_SINGLE_LEAD(trie, c) \
    (trie)->index[_UTRIE2_INDEX_FROM_U16_SINGLE_LEAD((trie)->index, c)]
#define UTRIE2_GET32_FROM_U16_SINGLE_LEAD(trie, c) \
    (trie)->data32[_UTRIE2_INDEX_FROM_U16_SINGLE_LEAD((trie)->index, c)]

/* Value of a supplementary code point below or above highStart. */
#define UTRIE2_GET16_FROM_SUPP(trie, c) \
    (trie)->index[(c) >= (trie)->highStart ? (trie)->highValueIndex \
                                           : _UTRIE2_INDEX_FROM_SUPP((trie)->index, c)]
#define UTRIE2_GET32_FROM_SUPP(trie, c) \
    (trie)->data32[(c) >= (trie)->highStart ? (trie)->highValueIndex \
                                            : _UTRIE2_INDEX_FROM_SUPP((trie)->index, c)]

/* Steps forward over one code point of UTF-16 text [src, limit), storing it in c. */
#define _UTRIE2_U16_NEXT(trie, data, src, limit, c, result) \
    do { \
        (c) = *(src)++; \
        int32_t __index; \
        if ((c) < 0xd800 || (c) > 0xdfff) { \
            __index = _UTRIE2_INDEX_RAW(0, (trie)->index, c); \
        } else if ((c) > 0xdbff || (src) == (limit) || ((*(src)) & 0xfc00) != 0xdc00) { \
            __index = (c) <= 0xdbff ? _UTRIE2_INDEX_FROM_LSCP((trie)->index, c) \
                                    : _UTRIE2_INDEX_RAW(0, (trie)->index, c); \
        } else { \
            (c) = (((UChar32)(c)) << 10) + (UChar32)(*(src)++) - ((0xd800 << 10) + 0xdc00 - 0x10000); \
            __index = (c) >= (trie)->highStart ? (trie)->highValueIndex \
                                               : _UTRIE2_INDEX_FROM_SUPP((trie)->index, c); \
        } \
        (result) = (trie)->data[__index]; \
    } while (0)

/* Steps backward over one code point of UTF-16 text [start, src). */
#define _UTRIE2_U16_PREV(trie, data, start, src, c, result) \
    do { \
        (c) = *--(src); \
        int32_t __index; \
        if ((c) < 0xd800 || (c) > 0xdfff) { \
            __index = _UTRIE2_INDEX_RAW(0, (trie)->index, c); \
        } else if ((c) <= 0xdbff) { \
            __index = _UTRIE2_INDEX_FROM_LSCP((trie)->index, c); \
        } else if ((src) == (start) || ((*((src) - 1)) & 0xfc00) != 0xd800) { \
            __index = _UTRIE2_INDEX_RAW(0, (trie)->index, c); \
        } else { \
            (c) = (((UChar32)(*--(src))) << 10) + (UChar32)(c) - ((0xd800 << 10) + 0xdc00 - 0x10000); \
            __index = (c) >= (trie)->highStart ? (trie)->highValueIndex \
                                               : _UTRIE2_INDEX_FROM_SUPP((trie)->index, c); \
        } \
        (result) = (trie)->data[__index]; \
    } while (0)

#define UTRIE2_U16_NEXT16(trie, src, limit, c, result) \
    _UTRIE2_U16_NEXT(trie, index, src, limit, c, result)
#define UTRIE2_U16_NEXT32(trie, src, limit, c, result) \
    _UTRIE2_U16_NEXT(trie, data32, src, limit, c, result)
#define UTRIE2_U16_PREV16(trie, start, src, c, result) \
    _UTRIE2_U16_PREV(trie, index, start, src, c, result)
#define UTRIE2_U16_PREV32(trie, start, src, c, result) \
    _UTRIE2_U16_PREV(trie, data32, start, src, c, result)

/* Steps forward over one code point of UTF-8 text [src, limit). Ill-formed
   sequences read the error value. */
#define _UTRIE2_U8_NEXT(trie, asciiOffset, data, src, limit, result) \
    do { \
        int32_t __lead = (uint8_t)(*(src)++); \
        int32_t __index; \
        uint8_t __t1, __t2; \
        if (__lead < 0xc0) { \
            __index = (asciiOffset) + __lead; \
        } else if (__lead < 0xe0 && (src) != (limit) && (__t1 = (uint8_t)(*(src) - 0x80)) <= 0x3f) { \
            ++(src); \
            __index = (trie)->index[UTRIE2_UTF8_2B_INDEX_2_OFFSET + (__lead - 0xc0)] + __t1; \
        } else if (__lead < 0xed && (limit) - (src) >= 2 && \
                   (__t1 = (uint8_t)(*(src) - 0x80)) <= 0x3f && (__lead > 0xe0 || __t1 >= 0x20) && \
                   (__t2 = (uint8_t)((src)[1] - 0x80)) <= 0x3f) { \
            (src) += 2; \
            __index = ((int32_t)(trie)->index[((__lead - 0xe0) << (12 - UTRIE2_SHIFT_2)) + \
                                               (__t1 << (6 - UTRIE2_SHIFT_2)) + \
                                               (__t2 >> UTRIE2_SHIFT_2)] \
                       << UTRIE2_INDEX_SHIFT) + \
                      (__t2 & UTRIE2_DATA_MASK); \
        } else { \
            int32_t __packed = utrie2_internalU8NextIndex((trie), __lead, (const uint8_t *)(src), \
                                                          (const uint8_t *)(limit)); \
            (src) += (__packed & 7) - 1; \
            __index = __packed >> 3; \
        } \
        (result) = (trie)->data[__index]; \
    } while (0)

/* Steps backward over one code point of UTF-8 text [start, src). */
#define _UTRIE2_U8_PREV(trie, asciiOffset, data, start, src, result) \
    do { \
        int32_t __b = (uint8_t)(*--(src)); \
        int32_t __index; \
        if (__b < 0x80) { \
            __index = (asciiOffset) + __b; \
        } else { \
            int32_t __packed = utrie2_internalU8PrevIndex((trie), __b, (const uint8_t *)(start), \
                                                          (const uint8_t *)(src) + 1); \
            (src) -= (__packed & 7) - 1; \
            __index = __packed >> 3; \
        } \
        (result) = (trie)->data[__index]; \
    } while (0)

/* In a 16-bit trie the ASCII values start at index[indexLength]. */
#define UTRIE2_U8_NEXT16(trie, src, limit, result) \
    _UTRIE2_U8_NEXT(trie, (trie)->indexLength, index, src, limit, result)
#define UTRIE2_U8_NEXT32(trie, src, limit, result) \
    _UTRIE2_U8_NEXT(trie, 0, data32, src, limit, result)
#define UTRIE2_U8_PREV16(trie, start, src, result) \
    _UTRIE2_U8_PREV(trie, (trie)->indexLength, index, start, src, result)
#define UTRIE2_U8_PREV32(trie, start, src, result) \
    _UTRIE2_U8_PREV(trie, 0, data32, start, src, result)

#ifdef __cplusplus

#include "foundation/singleton.h"
#include "vok/uobject.h"

/* Function forms of the fast lookups (frozen tries only). */
static inline uint16_t utrie2_get16(const UTrie2 *trie, UChar32 c) { return UTRIE2_GET16(trie, c); }
static inline uint32_t utrie2_get32Frozen(const UTrie2 *trie, UChar32 c) { return UTRIE2_GET32(trie, c); }
static inline uint16_t utrie2_get16FromLeadUnit(const UTrie2 *trie, UChar u) {
    return UTRIE2_GET16_FROM_U16_SINGLE_LEAD(trie, u);
}
static inline uint16_t utrie2_next16(const UTrie2 *trie, const UChar *&src, const UChar *limit,
                                     UChar32 &c) {
    uint16_t result;
    UTRIE2_U16_NEXT16(trie, src, limit, c, result);
    return result;
}
static inline uint16_t utrie2_prev16(const UTrie2 *trie, const UChar *start, const UChar *&src,
                                     UChar32 &c) {
    uint16_t result;
    UTRIE2_U16_PREV16(trie, start, src, c, result);
    return result;
}
static inline uint16_t utrie2_u8Next16(const UTrie2 *trie, const uint8_t *&src,
                                       const uint8_t *limit) {
    uint16_t result;
    UTRIE2_U8_NEXT16(trie, src, limit, result);
    return result;
}
static inline uint16_t utrie2_u8Prev16(const UTrie2 *trie, const uint8_t *start,
                                       const uint8_t *&src) {
    uint16_t result;
    UTRIE2_U8_PREV16(trie, start, src, result);
    return result;
}

U_NAMESPACE_BEGIN

/* Steps over UTF-16 text returning 16-bit values; codePoint is -1 at the end. */
class U_COMMON_API UTrie2StringIterator : public UMemory {
public:
    UTrie2StringIterator(const UTrie2 *t, const UChar *p)
        : trie(t), codePointStart(p), codePointLimit(p), codePoint(U_SENTINEL) {}

    const UTrie2 *trie;
    const UChar *codePointStart, *codePointLimit;
    UChar32 codePoint;
};

class U_COMMON_API BackwardUTrie2StringIterator : public UTrie2StringIterator {
public:
    BackwardUTrie2StringIterator(const UTrie2 *t, const UChar *s, const UChar *p)
        : UTrie2StringIterator(t, p), start(s) {}
    uint16_t previous16();

    const UChar *start;
};

class U_COMMON_API ForwardUTrie2StringIterator : public UTrie2StringIterator {
public:
    /* A null limit means the text has no known end: the caller stops. */
    ForwardUTrie2StringIterator(const UTrie2 *t, const UChar *p, const UChar *l)
        : UTrie2StringIterator(t, p), limit(l) {}
    uint16_t next16();

    const UChar *limit;
};

/* Copies a builder with its data; null when allocation fails. */
UNewTrie2 *cloneTrieBuilder(const UNewTrie2 *other);

/* Creates a shared trie once; a trie built by a thread that lost the race is closed. */
class U_COMMON_API UTrie2Singleton {
public:
    UTrie2Singleton(SimpleSingleton &s) : singleton(s) {}
    void deleteInstance() {
        utrie2_close((UTrie2 *)singleton.fInstance);
        singleton.reset();
    }
    UTrie2 *getInstance(SingletonInstantiator *instantiator, const void *context,
                        UErrorCode &errorCode);

private:
    SimpleSingleton &singleton;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
