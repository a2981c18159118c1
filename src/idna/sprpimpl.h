// StringPrep profile data ("spp" items): layout, trie values and the profile record.
#ifndef VOK_IDNA_SPRPIMPL_H
#define VOK_IDNA_SPRPIMPL_H

#include "data/udataswp.h"
#include "properties/ubidi_props.h"
#include "tries/utrie.h"
#include "vok/udata.h"
#include "vok/usprep.h"

/* Identity of the items: "SPRP", format version 3 with the trie's shifts. */
#define SPRP_DATA_FORMAT_0 0x53
#define SPRP_DATA_FORMAT_1 0x50
#define SPRP_DATA_FORMAT_2 0x52
#define SPRP_DATA_FORMAT_3 0x50
#define SPRP_FORMAT_VERSION_0 3

enum {
    SPRP_INDEX_TRIE_SIZE = 0,
    SPRP_INDEX_MAPPING_DATA_SIZE = 1,
    SPRP_NORM_CORRECTNS_LAST_UNI_VERSION = 2,
    SPRP_ONE_UCHAR_MAPPING_INDEX_START = 3,
    SPRP_TWO_UCHARS_MAPPING_INDEX_START = 4,
    SPRP_THREE_UCHARS_MAPPING_INDEX_START = 5,
    SPRP_FOUR_UCHARS_MAPPING_INDEX_START = 6,
    SPRP_OPTIONS = 7,
    SPRP_INDEX_TOP = 16
};

/* Bytes of the indexes in front of the trie. */
#define SPRP_INDEXES_SIZE (SPRP_INDEX_TOP * 4)

/* Options (index 7). */
#define SPRP_NORMALIZATION_ON 0x0001
#define SPRP_CHECK_BIDI_ON 0x0002

/* Trie values: the fixed types at and above the threshold, below it a mapping. */
enum {
    SPRP_TYPE_THRESHOLD = 0xfff0,
    SPRP_UNASSIGNED_VALUE = 0xfff0,
    SPRP_MAP_DELTA_ZERO_VALUE = 0xfff1,
    SPRP_PROHIBITED_VALUE = 0xfff2,
    SPRP_DELETE_VALUE = 0xfff3,
    SPRP_TYPE_LIMIT = 0xfff4,
    /* A mapping value whose value >> 2 is this means "deleted". */
    SPRP_DELETE_INDEX = 0x3fbf,
    SPRP_MAX_INDEX_VALUE = 0x3fbf,
    SPRP_PROHIBITED_BIT = 0x1,
    SPRP_INDEX_BIT = 0x2
};

/* What one trie value does with its code point in the mapping step. */
typedef enum UStringPrepType {
    USPREP_UNASSIGNED = 0,
    USPREP_MAP = 1,
    USPREP_PROHIBITED = 2,
    USPREP_DELETE = 3,
    USPREP_NONE = 4
} UStringPrepType;

struct UStringPrepProfile {
    int32_t indexes[SPRP_INDEX_TOP];
    UTrie sprepTrie;
    const uint16_t *mappingData;
    UDataMemory *sprepData;
    const UBiDiProps *bdp;
    int32_t refCount;
    UBool doNFKC;
    UBool checkBiDi;
    UBool isDataLoaded;
};

/*
 * Decodes a trie value: the type, and for USPREP_MAP either the index into the
 * mapping data (isIndex) or the delta to subtract from the code point.
 * Prohibited mappings report USPREP_MAP or USPREP_DELETE; the caller tests
 * SPRP_PROHIBITED_BIT itself where it matters.
 */
static inline UStringPrepType usprep_decodeValue(uint16_t trieWord, int32_t *value, UBool *isIndex) {
    *value = 0;
    *isIndex = FALSE;
    if (trieWord == 0) return USPREP_NONE;
    if (trieWord >= SPRP_TYPE_THRESHOLD) {
        switch (trieWord) {
        case SPRP_UNASSIGNED_VALUE: return USPREP_UNASSIGNED;
        case SPRP_MAP_DELTA_ZERO_VALUE: return USPREP_MAP;
        case SPRP_PROHIBITED_VALUE: return USPREP_PROHIBITED;
        case SPRP_DELETE_VALUE: return USPREP_DELETE;
        default: return USPREP_NONE;
        }
    }
    if ((trieWord >> 2) == SPRP_DELETE_INDEX) return USPREP_DELETE;
    if (trieWord & SPRP_INDEX_BIT) {
        *isIndex = TRUE;
        *value = trieWord >> 2;
    } else {
        *value = ((int16_t)trieWord) >> 2;
    }
    return USPREP_MAP;
}

/*
 * Number of units of the index mapping at index, with *unitsStart set to its
 * first unit. The indexes tell the one-, two- and three-unit sections;
 * elsewhere the unit at index holds the length.
 */
static inline int32_t usprep_mappingLength(const int32_t *indexes, const uint16_t *mappingData,
                                           int32_t index, int32_t *unitsStart) {
    *unitsStart = index;
    if (index >= indexes[SPRP_ONE_UCHAR_MAPPING_INDEX_START] &&
        index < indexes[SPRP_TWO_UCHARS_MAPPING_INDEX_START]) return 1;
    if (index >= indexes[SPRP_TWO_UCHARS_MAPPING_INDEX_START] &&
        index < indexes[SPRP_THREE_UCHARS_MAPPING_INDEX_START]) return 2;
    if (index >= indexes[SPRP_THREE_UCHARS_MAPPING_INDEX_START] &&
        index < indexes[SPRP_FOUR_UCHARS_MAPPING_INDEX_START]) return 3;
    *unitsStart = index + 1;
    return mappingData[index];
}

/*
 * Checks the indexes, every trie value and every mapping against the data
 * (mappingLength units of mapping data): each mapping with its length must
 * lie inside it. A profile that fails is not in the profile format.
 */
U_CAPI UBool U_EXPORT2 usprep_validate(const int32_t *indexes, const UTrie *trie,
                                       const uint16_t *mappingData, int32_t mappingLength);

/*
 * Fills a profile from the payload of an "spp" item (after its data header),
 * of length bytes or -1 when the size is unknown, checking every size and
 * mapping; a corrupt payload is U_INVALID_FORMAT_ERROR. The profile keeps
 * pointers into the payload.
 */
U_CAPI void U_EXPORT2 usprep_initProfile(UStringPrepProfile *profile, const void *payload, int32_t length,
                                          const uint8_t dataVersion[4], UErrorCode *status);

/* Folding of the profile trie: a lead surrogate's value is its block's offset. */
U_CAPI int32_t U_EXPORT2 usprep_getFoldingOffset(uint32_t data);

/* Byte-order swapping of "spp" items (length -1 only measures). */
U_CAPI int32_t U_EXPORT2 usprep_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                     void *outData, UErrorCode *pErrorCode);

/* Records an error at position of text in parseError (null: nothing). */
U_CAPI void U_EXPORT2 uprv_syntaxError(const UChar *rules, int32_t pos, int32_t rulesLen,
                                       UParseError *parseError);

#endif
