// ReorderingBuffer: appends decomposed text and inserts combining marks into
// canonical order as they arrive.
#include <string.h>

#include "normalization/normalizer2impl.h"

U_NAMESPACE_BEGIN

UBool ReorderingBuffer::init(int32_t destCapacity, UErrorCode &errorCode) {
    int32_t length = str.length();
    start = str.getBuffer(destCapacity > length ? destCapacity : length);
    if (start == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return false;
    }
    limit = start + length;
    remainingCapacity = str.getCapacity() - length;
    reorderStart = start;
    if (start == limit) {
        lastCC = 0;
    } else {
        setIterator();
        lastCC = previousCC();
        // reorderStart goes after the last code point with cc <= 1, if there is one.
        if (lastCC > 1) {
            while (previousCC() > 1) {}
        }
        reorderStart = codePointLimit;
    }
    return true;
}

UBool ReorderingBuffer::equals(const UChar *s, const UChar *sLimit) const {
    int32_t length = (int32_t)(limit - start);
    return length == (int32_t)(sLimit - s) &&
           (length == 0 || memcmp(start, s, (size_t)length * sizeof(UChar)) == 0);
}

UBool ReorderingBuffer::appendSlow(UChar32 c, uint8_t cc, UErrorCode &errorCode) {
    if (c > 0xffff) return appendSupplementary(c, cc, errorCode);
    if (remainingCapacity == 0 && !resize(1, errorCode)) return false;
    if (lastCC <= cc || cc == 0) {
        *limit++ = (UChar)c;
        lastCC = cc;
        if (cc <= 1) reorderStart = limit;
    } else {
        insert(c, cc);
    }
    --remainingCapacity;
    return true;
}

UBool ReorderingBuffer::appendSupplementary(UChar32 c, uint8_t cc, UErrorCode &errorCode) {
    if (remainingCapacity < 2 && !resize(2, errorCode)) return false;
    if (lastCC <= cc || cc == 0) {
        limit[0] = U16_LEAD(c);
        limit[1] = U16_TRAIL(c);
        limit += 2;
        lastCC = cc;
        if (cc <= 1) reorderStart = limit;
    } else {
        insert(c, cc);
    }
    remainingCapacity -= 2;
    return true;
}

UBool ReorderingBuffer::appendSlow(const UChar *s, int32_t length, uint8_t leadCC,
                                   uint8_t trailCC, UErrorCode &errorCode) {
    if (length == 0) return true;
    if (lastCC <= leadCC || leadCC == 0) {
        if (remainingCapacity < length && !resize(length, errorCode)) return false;
        appendInOrder(s, length, leadCC, trailCC);
        return true;
    }
    // The string is decomposed: each of its code points has its yes/maybe ccc,
    // except that the first has leadCC and the last trailCC.
    int32_t i = 0;
    UChar32 c;
    U16_NEXT(s, i, length, c);
    if (!append(c, leadCC, errorCode)) return false;
    while (i < length) {
        U16_NEXT(s, i, length, c);
        uint8_t cc = i < length ? Normalizer2Impl::getCCFromYesOrMaybe(impl.getNorm16(c)) : trailCC;
        if (!append(c, cc, errorCode)) return false;
    }
    return true;
}

UBool ReorderingBuffer::appendZeroCC(UChar32 c, UErrorCode &errorCode) {
    int32_t cpLength = U16_LENGTH(c);
    if (remainingCapacity < cpLength && !resize(cpLength, errorCode)) return false;
    writeCodePoint(limit, c);
    limit += cpLength;
    remainingCapacity -= cpLength;
    lastCC = 0;
    reorderStart = limit;
    return true;
}

UBool ReorderingBuffer::appendZeroCCSlow(const UChar *s, const UChar *sLimit,
                                         UErrorCode &errorCode) {
    if (s == sLimit) return true;
    int32_t length = (int32_t)(sLimit - s);
    if (remainingCapacity < length && !resize(length, errorCode)) return false;
    memcpy(limit, s, (size_t)length * sizeof(UChar));
    limit += length;
    remainingCapacity -= length;
    lastCC = 0;
    reorderStart = limit;
    return true;
}

void ReorderingBuffer::remove() {
    reorderStart = limit = start;
    remainingCapacity = str.getCapacity();
    lastCC = 0;
}

void ReorderingBuffer::removeSuffix(int32_t suffixLength) {
    if (suffixLength < length()) {
        limit -= suffixLength;
        remainingCapacity += suffixLength;
    } else {
        limit = start;
        remainingCapacity = str.getCapacity();
    }
    lastCC = 0;
    reorderStart = limit;
}

UBool ReorderingBuffer::resize(int32_t appendLength, UErrorCode &errorCode) {
    int32_t reorderStartIndex = (int32_t)(reorderStart - start);
    int32_t length = (int32_t)(limit - start);
    if (appendLength > 0x7fffffff - length) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return false;
    }
    str.releaseBuffer(length);
    int32_t newCapacity = length + appendLength;
    int32_t doubleCapacity = str.getCapacity() > 0x3fffffff ? 0x7fffffff : 2 * str.getCapacity();
    if (newCapacity < doubleCapacity) newCapacity = doubleCapacity;
    if (newCapacity < 256) newCapacity = 256;
    start = str.getBuffer(newCapacity);
    if (start == nullptr) {
        limit = reorderStart = nullptr;
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return false;
    }
    reorderStart = start + reorderStartIndex;
    limit = start + length;
    remainingCapacity = str.getCapacity() - length;
    return true;
}

void ReorderingBuffer::skipPrevious() {
    codePointLimit = codePointStart;
    UChar c = *--codePointStart;
    if (U16_IS_TRAIL(c) && start < codePointStart && U16_IS_LEAD(*(codePointStart - 1)))
        --codePointStart;
}

uint8_t ReorderingBuffer::previousCC() {
    codePointLimit = codePointStart;
    if (reorderStart >= codePointStart) return 0;
    UChar32 c = *--codePointStart;
    if (c < 0x300) return 0;
    if (U16_IS_TRAIL(c) && start < codePointStart && U16_IS_LEAD(*(codePointStart - 1))) {
        --codePointStart;
        c = U16_GET_SUPPLEMENTARY(*codePointStart, c);
    }
    return Normalizer2Impl::getCCFromYesOrMaybe(impl.getNorm16(c));
}

// Inserts c after the last code point whose cc is <= cc.
void ReorderingBuffer::insert(UChar32 c, uint8_t cc) {
    for (setIterator(), skipPrevious(); previousCC() > cc;) {}
    UChar *q = limit;
    UChar *r = limit += U16_LENGTH(c);
    do {
        *--r = *--q;
    } while (codePointLimit != q);
    writeCodePoint(q, c);
    if (cc <= 1) reorderStart = r;
}

U_NAMESPACE_END
