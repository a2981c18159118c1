// BMPSet: bit tables over a frozen set's inversion list that answer BMP
// membership in one or two table reads and span UTF-8 mostly without decoding.
#ifndef VOK_SETS_BMPSET_H
#define VOK_SETS_BMPSET_H

#include "vok/uobject.h"
#include "vok/uset.h"

U_NAMESPACE_BEGIN

class BMPSet : public UMemory {
public:
    /* Reads parentList (of parentListLength entries, sentinel included),
       which must outlive this object. */
    BMPSet(const int32_t *parentList, int32_t parentListLength);
    /* The same tables over another copy of the same list. */
    BMPSet(const BMPSet &otherBMPSet, const int32_t *newParentList, int32_t newParentListLength);
    virtual ~BMPSet();
    BMPSet &operator=(const BMPSet &) = delete;

    virtual UBool contains(UChar32 c) const;

    /* UTF-16 spans over s..limit (s < limit); span returns the stop pointer,
       spanBack the start of the spanned suffix. */
    const UChar *span(const UChar *s, const UChar *limit, USetSpanCondition spanCondition) const;
    const UChar *spanBack(const UChar *s, const UChar *limit,
                          USetSpanCondition spanCondition) const;
    /* UTF-8 spans over length > 0 bytes; spanBackUTF8 returns the length of
       the unspanned prefix. */
    const uint8_t *spanUTF8(const uint8_t *s, int32_t length,
                            USetSpanCondition spanCondition) const;
    int32_t spanBackUTF8(const uint8_t *s, int32_t length, USetSpanCondition spanCondition) const;

private:
    void initBits();
    void overrideIllFormed();
    /* Index of the first boundary greater than c, searched within list[lo..hi]. */
    int32_t findCodePoint(UChar32 c, int32_t lo, int32_t hi) const;
    UBool containsSlow(UChar32 c, int32_t lo, int32_t hi) const {
        return (findCodePoint(c, lo, hi) & 1) != 0;
    }
    /* Membership of U+0800..U+FFFF from the block bits, searching mixed blocks. */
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
    /* list4kStarts[i]: where c = i << 12 falls in the list (i = 1..16);
       [0] for U+0800, [17] the index of the sentinel. */
    int32_t list4kStarts[18];
    const int32_t *list;
    int32_t listLength;
};

U_NAMESPACE_END

#endif
