// Compiled break rules: the layout of the rule data block (the body of a "brk"
// data item, "Brk " format version 3, or an in-memory block) and the shared,
// reference-counted view of one block that the break iterators read.
//
// All integers are little-endian in the stored form; all offsets are byte
// offsets from the start of RBBIDataHeader; all lengths are in bytes.
#ifndef VOK_BREAKS_RBBIDATA_H
#define VOK_BREAKS_RBBIDATA_H

#include "vok/utypes.h"
#include "vok/udata.h"
#include "tries/utrie.h"

#ifdef __cplusplus
#include "vok/unistr.h"
#endif

struct UDataSwapper;

/* Byte-order conversion of a "brk" data item (its data header included). */
U_CAPI int32_t U_EXPORT2 ubrk_swap(const struct UDataSwapper *ds, const void *inData, int32_t length,
                                   void *outData, UErrorCode *pErrorCode);

#ifdef __cplusplus

U_NAMESPACE_BEGIN

enum {
    RBBI_DATA_MAGIC = 0xb1a0,
    RBBI_DATA_FORMAT_VERSION = 3,  // formatVersion[0] of the rule data header
    RBBI_DATA_HEADER_SIZE = 96,
    RBBI_STATE_TABLE_HEADER_SIZE = 16,
    RBBI_STATE_ROW_FIXED_SIZE = 8,  // accepting, lookAhead, tagIdx, reserved

    // RBBIStateTable::fFlags
    RBBI_LOOKAHEAD_HARD_BREAK = 1,  // return as soon as a look-ahead rule completes
    RBBI_BOF_REQUIRED = 2,          // the run starts with the beginning-of-input category

    // Categories the trie never produces.
    RBBI_CATEGORY_EOF = 1,
    RBBI_CATEGORY_BOF = 2,
    // Bit of a trie value: the character belongs to a run for a dictionary engine.
    RBBI_DICTIONARY_FLAG = 0x4000,

    RBBI_STOP_STATE = 0,
    RBBI_START_STATE = 1
};

// Header of the rule data block (96 bytes).
struct RBBIDataHeader {
    uint32_t fMagic;             // RBBI_DATA_MAGIC
    uint8_t fFormatVersion[4];   // byte 0: RBBI_DATA_FORMAT_VERSION
    uint32_t fLength;            // total length of the rule data, this header included
    uint32_t fCatCount;          // number of character categories (state table columns)
    uint32_t fFTable;            // forward state table
    uint32_t fFTableLen;
    uint32_t fRTable;            // reverse state table
    uint32_t fRTableLen;
    uint32_t fSFTable;           // safe forward table
    uint32_t fSFTableLen;
    uint32_t fSRTable;           // safe reverse table
    uint32_t fSRTableLen;
    uint32_t fTrie;              // serialized 16-bit character category trie
    uint32_t fTrieLen;
    uint32_t fRuleSource;        // rule text, NUL-terminated UTF-16
    uint32_t fRuleSourceLen;
    uint32_t fStatusTable;       // rule status groups, int32 values
    uint32_t fStatusTableLen;
    uint32_t fReserved[6];       // 0
};

// One row of a state table: four fixed fields, then one next state per category.
struct RBBIStateTableRow {
    int16_t fAccepting;   // 0 no; -1 a boundary here; n > 0 look-ahead rule n completes
    int16_t fLookAhead;   // n != 0: the '/' position of look-ahead rule n
    int16_t fTagIdx;      // index into the status table of this boundary's group
    int16_t fReserved;
    uint16_t fNextState[2];  // fCatCount entries; the array is declared with 2 so that
                             // sizeof does not give the row length
};

// A state table: a 16-byte header, then fNumStates rows of fRowLen bytes each.
struct RBBIStateTable {
    uint32_t fNumStates;
    uint32_t fRowLen;     // RBBI_STATE_ROW_FIXED_SIZE + 2 * category count
    uint32_t fFlags;      // RBBI_LOOKAHEAD_HARD_BREAK, RBBI_BOF_REQUIRED
    uint32_t fReserved;
    char fTableData[4];   // the rows; fNumStates * fRowLen bytes
};

static_assert(sizeof(RBBIDataHeader) == RBBI_DATA_HEADER_SIZE, "rule data header is 96 bytes");

// Shared view of one compiled rule data block. Construction validates the whole
// block (offsets, lengths, state numbers, tag indexes, status groups, the trie)
// so that the iterators never check again; a corrupt block gives
// U_INVALID_FORMAT_ERROR and leaves the wrapper without data.
class RBBIDataWrapper : public UMemory {
public:
    // From a data item (adopted, closed on the last release); the rule data
    // starts after the item's data header.
    RBBIDataWrapper(UDataMemory *udm, UErrorCode &status);
    // From a block in uprv_malloc'd memory (adopted, freed on the last release).
    RBBIDataWrapper(const RBBIDataHeader *data, UErrorCode &status);
    // From the caller's block of length bytes (not adopted; it must outlive the wrapper).
    RBBIDataWrapper(const RBBIDataHeader *data, int32_t length, UErrorCode &status);

    RBBIDataWrapper *addReference();
    void removeReference();

    UBool operator==(const RBBIDataWrapper &other) const;
    int32_t hashCode() const;
    const UnicodeString &getRuleSourceString() const { return fRuleString; }

    // The trie value of a code point (category, maybe with RBBI_DICTIONARY_FLAG).
    uint16_t getCategory(UChar32 c) const {
        uint16_t v;
        UTRIE_GET16(&fTrie, c, v);
        return v;
    }

    const RBBIDataHeader *fHeader;
    const RBBIStateTable *fForwardTable;
    const RBBIStateTable *fReverseTable;
    const RBBIStateTable *fSafeFwdTable;
    const RBBIStateTable *fSafeRevTable;
    const UChar *fRuleSource;
    const int32_t *fRuleStatusTable;
    int32_t fStatusMaxIdx;  // number of status table entries
    UTrie fTrie;

private:
    int32_t fRefCount;
    UDataMemory *fUDataMem;
    UnicodeString fRuleString;
    UBool fDontFreeData;

    void init(const RBBIDataHeader *data, int32_t length, UErrorCode &status);
    void release();
    ~RBBIDataWrapper();

    RBBIDataWrapper(const RBBIDataWrapper &) = delete;
    RBBIDataWrapper &operator=(const RBBIDataWrapper &) = delete;
};

// The row of a state table for a state.
static inline const RBBIStateTableRow *rbbiRow(const RBBIStateTable *table, uint32_t state) {
    return reinterpret_cast<const RBBIStateTableRow *>(reinterpret_cast<const char *>(table) +
                                                       RBBI_STATE_TABLE_HEADER_SIZE + state * table->fRowLen);
}

// The next states of a row, one per category (the row is longer than the
// declared fNextState array, so the array is reached through its address).
static inline const uint16_t *rbbiNextStates(const RBBIStateTableRow *row) {
    return reinterpret_cast<const uint16_t *>(reinterpret_cast<const char *>(row) + RBBI_STATE_ROW_FIXED_SIZE);
}

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
