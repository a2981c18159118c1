// BMPSet: bit tables over a frozen set's inversion list that answer
// membership in a few table reads and span UTF-8 mostly without decoding.
#ifndef VOK_SETS_BMPSET_H
#define VOK_SETS_BMPSET_H

#include "vok/uobject.h"
#include "vok/uset.h"

U_NAMESPACE_BEGIN

// Final, so that its own calls of contains() are direct and inline.
class BMPSet final : public UMemory {
public:
    /* Reads parentList (of parentListLength entries, sentinel included),
       which must outlive this object. */
    BMPSet(const int32_t *parentList, int32_t parentListLength);
    /* The same tables over another copy of the same list. */
    BMPSet(const BMPSet &otherBMPSet, const int32_t *newParentList, int32_t newParentListLength);
    virtual ~BMPSet();
    BMPSet &operator=(const BMPSet &) = delete;

    /* True when the block tables could not be allocated. */
    UBool isBogus() const { return blockWords == nullptr; }

    virtual UBool contains(UChar32 c) const;

    /* The length of the UTF-16 span at the start of s (length > 0), an
       answer the caller can return as it stands. */
    int32_t span(const UChar *s, int32_t length, USetSpanCondition spanCondition) const;
    /* The start of the spanned suffix of s..limit (s < limit). */
    const UChar *spanBack(const UChar *s, const UChar *limit,
                          USetSpanCondition spanCondition) const;
    /* UTF-8 spans over length > 0 bytes: spanUTF8 returns the length of the
       span, spanBackUTF8 the length of the unspanned prefix. */
    int32_t spanUTF8(const uint8_t *s, int32_t length, USetSpanCondition spanCondition) const;
    int32_t spanBackUTF8(const uint8_t *s, int32_t length, USetSpanCondition spanCondition) const;

private:
    void initBits();
    void overrideIllFormed();
    /* Counts (tables null) or fills the block tables; returns the number of
       64-bit words, the two uniform ones included. */
    int32_t buildBlockTables(uint16_t *index, uint64_t *words, int32_t *indexLength) const;
    UBool allocateBlockTables(int32_t indexLength, int32_t wordCount);
    /* Membership of any code point from the block tables. */
    UBool containsBits(UChar32 c) const {
        const uint16_t row = blockIndex[c >> 12];
        return (UBool)((blockWords[blockIndex[row + ((c >> 6) & 0x3f)]] >> (c & 0x3f)) & 1);
    }
    /* Membership of U+0000..U+07FF. */
    UBool containsBelow800(UChar32 c) const {
        return c <= 0x7f ? asciiBytes[c] : (UBool)((table7FF[c & 0x3f] >> (c >> 6)) & 1);
    }
    /* Membership of U+0800..U+FFFF except the surrogates, in two reads. */
    UBool containsBmp(UChar32 c) const {
        return (UBool)((blockWords[bmpWords[c >> 6]] >> (c & 0x3f)) & 1);
    }
    /* Fills bmpWords from the block tables. */
    void initBmpWords();
    /* Membership of U+0800..U+FFFF: the block bits, and the tables for mixed blocks. */
    UBool containsBlock(UChar32 c) const;
    UBool containsFFFD() const { return asciiBytes[0x80] != 0; }

    /* 0x00..0x7F: membership; 0x80..0xBF (stray UTF-8 trail bytes): that of U+FFFD. */
    UBool asciiBytes[0xc0];
    /* One bit per code point U+0000..U+07FF: bit (c >> 6) of word (c & 0x3F). */
    uint32_t table7FF[64];
    /* Per 64-code-point block of the BMP, word (c >> 6) & 0x3F: bit (c >> 12)
       when the whole block is in the set, bit (c >> 12) + 16 as well when
       the block is mixed. */
    uint32_t bmpBlockBits[64];
    /* Three reads per code point: blockIndex[c >> 12] is the start of that
       4096-code-point chunk's row of 64 word numbers in blockIndex (chunks
       wholly in or out of the set share a row of 1s or 0s), and word
       blockWords[n] holds one bit per code point of a 64-code-point block
       (words 0 and 1 are all 0s and all 1s). Both live in one allocation. */
    uint64_t *blockWords;
    /* The word in blockWords of each 64-code-point block of the BMP, for the
       forward spans; the blocks below U+0800 and those of the surrogates
       (which only ill-formed UTF-8 reaches: over-long and encoded
       surrogate forms) take the word of U+FFFD's membership. */
    uint16_t bmpWords[0x400];
    uint16_t *blockIndex;
    int32_t blockWordCount;
    int32_t blockIndexLength;
    const int32_t *list;
    int32_t listLength;
};

U_NAMESPACE_END

#endif
