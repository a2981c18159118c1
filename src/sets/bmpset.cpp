// BMPSet: the frozen-set lookup tables and the spans that use them.
#include "sets/bmpset.h"

#include "foundation/cmemory.h"
#include "sets/invlist.h"
#include "vok/utf16.h"
#include "vok/utf8.h"

U_NAMESPACE_BEGIN

namespace {

/* Sets the table7FF bits of start..limit-1 (all within 0x80..0x7FF). */
void set32x64Bits(uint32_t table[64], int32_t start, int32_t limit) {
    for (int32_t c = start; c < limit; ++c) {
        table[c & 0x3f] |= (uint32_t)1 << (c >> 6);
    }
}

void markBlockMixed(uint32_t bits[64], int32_t block) {
    bits[block & 0x3f] |= (uint32_t)0x10001 << (block >> 6);
}

}  // namespace

BMPSet::BMPSet(const int32_t *parentList, int32_t parentListLength)
    : list(parentList), listLength(parentListLength) {
    uprv_memset(asciiBytes, 0, sizeof(asciiBytes));
    uprv_memset(table7FF, 0, sizeof(table7FF));
    uprv_memset(bmpBlockBits, 0, sizeof(bmpBlockBits));
    // Each search starts where the previous one ended.
    list4kStarts[0] = findCodePoint(0x800, 0, listLength - 1);
    for (int32_t i = 1; i <= 16; ++i) {
        list4kStarts[i] = findCodePoint(i << 12, list4kStarts[i - 1], listLength - 1);
    }
    list4kStarts[17] = listLength - 1;
    initBits();
    overrideIllFormed();
}

BMPSet::BMPSet(const BMPSet &other, const int32_t *newParentList, int32_t newParentListLength)
    : UMemory(), list(newParentList), listLength(newParentListLength) {
    uprv_memcpy(asciiBytes, other.asciiBytes, sizeof(asciiBytes));
    uprv_memcpy(table7FF, other.table7FF, sizeof(table7FF));
    uprv_memcpy(bmpBlockBits, other.bmpBlockBits, sizeof(bmpBlockBits));
    uprv_memcpy(list4kStarts, other.list4kStarts, sizeof(list4kStarts));
}

BMPSet::~BMPSet() {}

void BMPSet::initBits() {
    for (int32_t i = 0; i + 1 < listLength; i += 2) {
        const int32_t start = list[i];
        const int32_t limit = list[i + 1];
        for (int32_t c = start; c < limit && c < 0x80; ++c) {
            asciiBytes[c] = 1;
        }
        const int32_t start7FF = start < 0x80 ? 0x80 : start;
        const int32_t limit7FF = limit > 0x800 ? 0x800 : limit;
        if (start7FF < limit7FF) {
            set32x64Bits(table7FF, start7FF, limit7FF);
        }
        const int32_t startBlock = start < 0x800 ? 0x800 : start;
        const int32_t limitBlock = limit > 0x10000 ? 0x10000 : limit;
        if (startBlock >= limitBlock) {
            continue;
        }
        // A range edge inside a 64-block makes the block mixed; blocks that lie
        // wholly inside the range are marked contained.
        int32_t firstWhole = startBlock >> 6;
        const int32_t lastWholeLimit = limitBlock >> 6;
        if ((startBlock & 0x3f) != 0) {
            markBlockMixed(bmpBlockBits, firstWhole++);
        }
        if ((limitBlock & 0x3f) != 0) {
            markBlockMixed(bmpBlockBits, lastWholeLimit);
        }
        for (int32_t block = firstWhole; block < lastWholeLimit; ++block) {
            bmpBlockBits[block & 0x3f] |= (uint32_t)1 << (block >> 6);
        }
    }
}

/*
 * Ill-formed UTF-8 takes the membership of U+FFFD: stray trail bytes, the
 * over-long lead bytes C0 and C1, E0 with an over-long second byte, and ED
 * followed by A0..BF (encoded surrogates), which then never count as mixed.
 */
void BMPSet::overrideIllFormed() {
    const UBool fffd = containsSlow(0xfffd, list4kStarts[15], list4kStarts[16]);
    if (fffd) {
        for (int32_t b = 0x80; b < 0xc0; ++b) {
            asciiBytes[b] = 1;
        }
        for (int32_t i = 0; i < 64; ++i) {
            table7FF[i] |= 3;
        }
        for (int32_t i = 0; i < 32; ++i) {
            bmpBlockBits[i] |= 1;
        }
    }
    const uint32_t surrogateBits = ((uint32_t)1 << 0xd) | ((uint32_t)1 << (0xd + 16));
    for (int32_t i = 32; i < 64; ++i) {
        bmpBlockBits[i] &= ~surrogateBits;
        if (fffd) {
            bmpBlockBits[i] |= (uint32_t)1 << 0xd;
        }
    }
}

int32_t BMPSet::findCodePoint(UChar32 c, int32_t lo, int32_t hi) const {
    if (c < list[lo]) {
        return lo;
    }
    if (lo >= hi || c >= list[hi - 1]) {
        return hi;
    }
    return invlistSearch(list, lo, hi, c);
}

UBool BMPSet::containsBlock(UChar32 c) const {
    const int32_t lead = c >> 12;
    const uint32_t twoBits = (bmpBlockBits[(c >> 6) & 0x3f] >> lead) & 0x10001;
    if (twoBits <= 1) {
        return (UBool)twoBits;
    }
    return containsSlow(c, list4kStarts[lead], list4kStarts[lead + 1]);
}

UBool BMPSet::contains(UChar32 c) const {
    if ((uint32_t)c <= 0x7f) {
        return asciiBytes[c];
    }
    if ((uint32_t)c <= 0x7ff) {
        return (table7FF[c & 0x3f] & ((uint32_t)1 << (c >> 6))) != 0;
    }
    if ((uint32_t)c < 0xd800 || (c >= 0xe000 && c <= 0xffff)) {
        return containsBlock(c);
    }
    if ((uint32_t)c <= 0x10ffff) {
        // Surrogate code points and supplementary code points.
        return containsSlow(c, list4kStarts[0xd], list4kStarts[17]);
    }
    return false;
}

const UChar *BMPSet::span(const UChar *s, const UChar *limit,
                          USetSpanCondition spanCondition) const {
    const UBool wanted = spanCondition != USET_SPAN_NOT_CONTAINED;
    while (s < limit) {
        const UChar c = *s;
        UBool in;
        int32_t units = 1;
        if (c <= 0x7ff || !U16_IS_SURROGATE(c)) {
            in = c <= 0x7ff ? contains(c) : containsBlock(c);
        } else if (U16_IS_SURROGATE_LEAD(c) && s + 1 < limit && U16_IS_TRAIL(s[1])) {
            in = containsSlow(U16_GET_SUPPLEMENTARY(c, s[1]), list4kStarts[0x10],
                              list4kStarts[0x11]);
            units = 2;
        } else {
            in = containsSlow(c, list4kStarts[0xd], list4kStarts[0xe]);
        }
        if (in != wanted) {
            break;
        }
        s += units;
    }
    return s;
}

const UChar *BMPSet::spanBack(const UChar *s, const UChar *limit,
                              USetSpanCondition spanCondition) const {
    const UBool wanted = spanCondition != USET_SPAN_NOT_CONTAINED;
    while (s < limit) {
        const UChar c = limit[-1];
        UBool in;
        int32_t units = 1;
        if (c <= 0x7ff || !U16_IS_SURROGATE(c)) {
            in = c <= 0x7ff ? contains(c) : containsBlock(c);
        } else if (U16_IS_SURROGATE_TRAIL(c) && s + 1 < limit && U16_IS_LEAD(limit[-2])) {
            in = containsSlow(U16_GET_SUPPLEMENTARY(limit[-2], c), list4kStarts[0x10],
                              list4kStarts[0x11]);
            units = 2;
        } else {
            in = containsSlow(c, list4kStarts[0xd], list4kStarts[0xe]);
        }
        if (in != wanted) {
            break;
        }
        limit -= units;
    }
    return limit;
}

const uint8_t *BMPSet::spanUTF8(const uint8_t *s, int32_t length,
                                USetSpanCondition spanCondition) const {
    const UBool wanted = spanCondition != USET_SPAN_NOT_CONTAINED;
    const uint8_t *const limit = s + length;
    while (s < limit && *s < 0x80 && asciiBytes[*s] == wanted) {
        ++s;
    }
    // Every multi-byte form is checked for room before it is read, so a
    // sequence cut off by the end of the text falls to the ill-formed case:
    // each of its bytes takes the membership of U+FFFD.
    while (s < limit) {
        const uint8_t b = *s;
        UBool in;
        int32_t bytes = 1;
        uint8_t t1, t2, t3;
        if (b < 0xc0) {
            in = asciiBytes[b];
        } else if (b < 0xe0 && limit - s >= 2 && (t1 = (uint8_t)(s[1] - 0x80)) <= 0x3f) {
            in = (table7FF[t1] & ((uint32_t)1 << (b & 0x1f))) != 0;
            bytes = 2;
        } else if (b < 0xf0 && limit - s >= 3 && (t1 = (uint8_t)(s[1] - 0x80)) <= 0x3f &&
                   (t2 = (uint8_t)(s[2] - 0x80)) <= 0x3f) {
            const int32_t lead = b & 0xf;
            const uint32_t twoBits = (bmpBlockBits[t1] >> lead) & 0x10001;
            in = twoBits <= 1 ? (UBool)twoBits
                              : containsSlow((lead << 12) | (t1 << 6) | t2, list4kStarts[lead],
                                             list4kStarts[lead + 1]);
            bytes = 3;
        } else if (b < 0xf8 && limit - s >= 4 && (t1 = (uint8_t)(s[1] - 0x80)) <= 0x3f &&
                   (t2 = (uint8_t)(s[2] - 0x80)) <= 0x3f &&
                   (t3 = (uint8_t)(s[3] - 0x80)) <= 0x3f) {
            const UChar32 c = ((UChar32)(b & 7) << 18) | (t1 << 12) | (t2 << 6) | t3;
            in = (uint32_t)(c - 0x10000) <= 0xfffff
                     ? containsSlow(c, list4kStarts[0x10], list4kStarts[0x11])
                     : containsFFFD();
            bytes = 4;
        } else {
            in = containsFFFD();
        }
        if (in != wanted) {
            return s;
        }
        s += bytes;
    }
    return s;
}

int32_t BMPSet::spanBackUTF8(const uint8_t *s, int32_t length,
                             USetSpanCondition spanCondition) const {
    const UBool wanted = spanCondition != USET_SPAN_NOT_CONTAINED;
    int32_t i = length;
    while (i > 0) {
        const int32_t end = i;
        const uint8_t b = s[i - 1];
        UBool in;
        if (b < 0x80) {
            in = asciiBytes[b];
            --i;
        } else {
            UChar32 c;
            U8_PREV(s, 0, i, c);
            in = c < 0 ? containsFFFD() : contains(c);
        }
        if (in != wanted) {
            return end;
        }
    }
    return 0;
}

U_NAMESPACE_END
