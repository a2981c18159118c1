// Reading serialized sets: a length unit (bit 15: a bmpLength unit follows),
// BMP boundaries one unit each, supplementary boundaries as high/low pairs.
// Every view is validated so that no read leaves the array.
#include "vok/uset.h"

namespace {

void setEmpty(USerializedSet *set, const uint16_t *array) {
    set->array = array;
    set->bmpLength = set->length = 0;
}

/* A view made by a caller may be inconsistent: accept only one whose BMP
   part lies within it and whose supplementary part is whole pairs. */
bool isConsistent(const USerializedSet *set) {
    return set->array != nullptr && 0 <= set->bmpLength && set->bmpLength <= set->length &&
           ((set->length - set->bmpLength) & 1) == 0;
}

/* A supplementary boundary; one past U+10FFFF at most, so that no
   arithmetic on it overflows whatever the array holds. */
UChar32 pairAt(const uint16_t *pairs, int32_t index) {
    const uint32_t boundary = ((uint32_t)pairs[2 * index] << 16) | pairs[2 * index + 1];
    return boundary < 0x110000 ? (UChar32)boundary : 0x110000;
}

/* Smallest i with c < array[i] over n sorted boundaries (n if none); read(i)
   gives boundary i. */
template <typename Read>
int32_t firstGreater(UChar32 c, int32_t n, Read read) {
    int32_t lo = 0;
    int32_t hi = n;
    while (lo < hi) {
        const int32_t mid = (lo + hi) >> 1;
        if (c < read(mid)) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

}  // namespace

U_CAPI UBool U_EXPORT2 uset_getSerializedSet(USerializedSet *fillSet, const uint16_t *src,
                                             int32_t srcLength) {
    if (fillSet == nullptr) {
        return false;
    }
    setEmpty(fillSet, src);
    if (src == nullptr || srcLength <= 0) {
        return false;
    }
    int32_t length = src[0];
    int32_t bmpLength = length;
    int32_t header = 1;
    if ((length & 0x8000) != 0) {
        length &= 0x7fff;
        if (srcLength < 2) {
            return false;
        }
        bmpLength = src[1];
        header = 2;
    }
    if (srcLength < header + length || bmpLength > length ||
        ((length - bmpLength) & 1) != 0) {
        return false;
    }
    fillSet->array = src + header;
    fillSet->bmpLength = bmpLength;
    fillSet->length = length;
    return true;
}

U_CAPI void U_EXPORT2 uset_setSerializedToOne(USerializedSet *fillSet, UChar32 c) {
    if (fillSet == nullptr || (uint32_t)c > 0x10ffff) {
        return;
    }
    uint16_t *a = fillSet->staticArray;
    fillSet->array = a;
    if (c < 0xffff) {
        a[0] = (uint16_t)c;
        a[1] = (uint16_t)(c + 1);
        fillSet->bmpLength = fillSet->length = 2;
    } else if (c == 0xffff) {
        a[0] = 0xffff;
        a[1] = 1;
        a[2] = 0;
        fillSet->bmpLength = 1;
        fillSet->length = 3;
    } else if (c < 0x10ffff) {
        a[0] = (uint16_t)(c >> 16);
        a[1] = (uint16_t)c;
        a[2] = (uint16_t)((c + 1) >> 16);
        a[3] = (uint16_t)(c + 1);
        fillSet->bmpLength = 0;
        fillSet->length = 4;
    } else {
        a[0] = 0x10;
        a[1] = 0xffff;
        fillSet->bmpLength = 0;
        fillSet->length = 2;
    }
}

U_CAPI UBool U_EXPORT2 uset_serializedContains(const USerializedSet *set, UChar32 c) {
    if (set == nullptr || (uint32_t)c > 0x10ffff || !isConsistent(set)) {
        return false;
    }
    const uint16_t *array = set->array;
    const int32_t bmpLength = set->bmpLength;
    int32_t index;
    if (c <= 0xffff) {
        index = firstGreater(c, bmpLength, [array](int32_t i) { return (UChar32)array[i]; });
    } else {
        const uint16_t *pairs = array + bmpLength;
        const int32_t pairCount = (set->length - bmpLength) / 2;
        index = bmpLength +
                firstGreater(c, pairCount, [pairs](int32_t i) { return pairAt(pairs, i); });
    }
    // An odd number of boundaries at or below c means c is inside a range.
    return (index & 1) != 0;
}

U_CAPI int32_t U_EXPORT2 uset_getSerializedRangeCount(const USerializedSet *set) {
    if (set == nullptr || !isConsistent(set)) {
        return 0;
    }
    return (set->bmpLength + (set->length - set->bmpLength) / 2 + 1) / 2;
}

U_CAPI UBool U_EXPORT2 uset_getSerializedRange(const USerializedSet *set, int32_t rangeIndex,
                                               UChar32 *pStart, UChar32 *pEnd) {
    if (set == nullptr || pStart == nullptr || pEnd == nullptr || rangeIndex < 0 ||
        !isConsistent(set)) {
        return false;
    }
    const uint16_t *array = set->array;
    const int32_t bmpLength = set->bmpLength;
    const int32_t pairCount = (set->length - bmpLength) / 2;
    const int32_t boundaryCount = bmpLength + pairCount;
    const int32_t first = 2 * rangeIndex;
    if (first >= boundaryCount) {
        return false;
    }
    auto boundary = [&](int32_t i) {
        return i < bmpLength ? (UChar32)array[i] : pairAt(array + bmpLength, i - bmpLength);
    };
    *pStart = boundary(first);
    *pEnd = first + 1 < boundaryCount ? boundary(first + 1) - 1 : 0x10ffff;
    return true;
}
