// ReorderingBuffer: appends decomposed text and inserts combining marks into
// canonical order as they arrive; long runs of marks out of order are sorted
// once instead.
#include <string.h>

#include "foundation/cmemory.h"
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
    originalLength = length;
    remainingCapacity = str.getCapacity() - length;
    reorderStart = start;
    if (start == limit) {
        lastCC = 0;
    } else {
        setIterator();
        lastCC = previousCC();
        // Nothing moves before a last code point of class 0 or 1. Behind marks of
        // higher classes, how far back reordering reaches is found only when a
        // mark has to move: walking back over a long run of marks here would
        // cost its length on every call that appends to it.
        if (lastCC <= 1) reorderStart = limit;
    }
    return true;
}

UBool ReorderingBuffer::equals(const UChar *s, const UChar *sLimit) {
    settle();
    int32_t length = (int32_t)(limit - start);
    return length == (int32_t)(sLimit - s) &&
           (length == 0 || memcmp(start, s, (size_t)length * sizeof(UChar)) == 0);
}

UBool ReorderingBuffer::appendSlow(UChar32 c, uint8_t cc, UErrorCode &errorCode) {
    if (runUnsorted) {
        if (cc != 0) return appendToUnsortedRun(c, errorCode);
        sortRun();
    }
    int32_t cpLength = U16_LENGTH(c);
    if (remainingCapacity < cpLength && !resize(cpLength, errorCode)) return false;
    if (lastCC > cc && cc != 0) return appendOutOfOrder(c, cc, errorCode);
    writeCodePoint(limit, c);
    limit += cpLength;
    remainingCapacity -= cpLength;
    lastCC = cc;
    if (cc <= 1) reorderStart = limit;
    return true;
}

// A mark that sorts before the last one: inserted where it belongs, or, once
// sorting the run is cheaper than going on inserting, appended unsorted.
UBool ReorderingBuffer::appendOutOfOrder(UChar32 c, uint8_t cc, UErrorCode &errorCode) {
    UChar *runStart = runToSort();
    if (runStart == nullptr) return insert(c, cc, errorCode);
    if (!keepOriginalFrom(runStart, errorCode)) return false;
    reorderStart = runStart;
    runUnsorted = true;
    return appendToUnsortedRun(c, errorCode);
}

UBool ReorderingBuffer::appendSlow(const UChar *s, int32_t length, uint8_t leadCC,
                                   uint8_t trailCC, UErrorCode &errorCode) {
    if (length == 0) return true;
    if (runUnsorted && leadCC == 0) sortRun();
    if (!runUnsorted && (lastCC <= leadCC || leadCC == 0)) {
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
    settle();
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
    settle();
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
    runUnsorted = false;
    reorderStart = limit = start;
    remainingCapacity = str.getCapacity();
    lastCC = 0;
}

UBool ReorderingBuffer::removeSuffix(int32_t suffixLength, UErrorCode &errorCode) {
    settle();
    UChar *newLimit = suffixLength < length() ? limit - suffixLength : start;
    if (!keepOriginalFrom(newLimit, errorCode)) return false;
    remainingCapacity += (int32_t)(limit - newLimit);
    limit = reorderStart = newLimit;
    lastCC = 0;
    return true;
}

UBool ReorderingBuffer::keepOriginalSlow(const UChar *p, UErrorCode &errorCode) {
    int32_t from = (int32_t)(p - start);
    saved->insert(0, start + from, savedFrom - from);
    if (saved->isBogus()) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return false;
    }
    savedFrom = from;
    return true;
}

uint8_t ReorderingBuffer::ccBefore(uint8_t cc) {
    settle();
    for (int32_t i = (int32_t)(limit - start); i > 0;) {
        UChar32 c;
        U16_PREV(start, 0, i, c);
        uint8_t prevCC = ccOf(c);
        if (prevCC <= cc) return prevCC;
    }
    return 0;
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

// Inserts c after the last code point whose cc is <= cc; the room is there.
UBool ReorderingBuffer::insert(UChar32 c, uint8_t cc, UErrorCode &errorCode) {
    for (setIterator(), skipPrevious(); previousCC() > cc;) {}
    UChar *q = codePointLimit;
    if (!keepOriginalFrom(q, errorCode)) return false;
    int32_t cpLength = U16_LENGTH(c);
    memmove(q + cpLength, q, (size_t)(limit - q) * sizeof(UChar));
    movedUnits += limit - q;
    writeCodePoint(q, c);
    limit += cpLength;
    remainingCapacity -= cpLength;
    if (cc <= 1) reorderStart = q + cpLength;
    return true;
}

uint8_t ReorderingBuffer::ccOf(UChar32 c) const {
    return c < 0x300 ? 0 : Normalizer2Impl::getCCFromYesOrMaybe(impl.getNorm16(c));
}

// Sorting a run costs its length once, inserting each mark the marks it
// passes: the run is sorted once insertions have moved as many units as it
// holds. The run is looked for with doubling bounds, so the walks back cost
// at most twice the units moved. Null while inserting still pays.
UChar *ReorderingBuffer::runToSort() {
    if (movedUnits < nextRunCheck) return nullptr;
    nextRunCheck = 2 * movedUnits;
    const UChar *floor = limit - start > movedUnits ? limit - movedUnits : start;
    // The run starts after the last code point of class 0: a mark never moves
    // before one.
    for (setIterator(); codePointStart > floor;) {
        if (previousCC() == 0) return codePointLimit;
    }
    return nullptr;
}

UBool ReorderingBuffer::appendToUnsortedRun(UChar32 c, UErrorCode &errorCode) {
    int32_t cpLength = U16_LENGTH(c);
    if (remainingCapacity < cpLength && !resize(cpLength, errorCode)) return false;
    writeCodePoint(limit, c);
    limit += cpLength;
    remainingCapacity -= cpLength;
    return true;
}

// A counting sort by class of the run's code points, which keeps marks of
// one class in arrival order: the order insertion one by one gives.
void ReorderingBuffer::sortRun() {
    runUnsorted = false;
    const int32_t length = (int32_t)(limit - reorderStart);
    UChar *sorted = (UChar *)uprv_malloc((size_t)length * sizeof(UChar));
    if (sorted == nullptr) {
        insertInPlace(limit);
    } else {
        int32_t offsets[257] = {};
        UChar32 c;
        for (int32_t i = 0; i < length;) {
            U16_NEXT(reorderStart, i, length, c);
            offsets[ccOf(c) + 1] += U16_LENGTH(c);
        }
        for (int32_t cc = 1; cc <= 256; ++cc) offsets[cc] += offsets[cc - 1];
        const int32_t classOneLimit = offsets[2];
        for (int32_t i = 0; i < length;) {
            int32_t begin = i;
            U16_NEXT(reorderStart, i, length, c);
            int32_t &offset = offsets[ccOf(c)];
            memcpy(sorted + offset, reorderStart + begin, (size_t)(i - begin) * sizeof(UChar));
            offset += i - begin;
        }
        memcpy(reorderStart, sorted, (size_t)length * sizeof(UChar));
        uprv_free(sorted);
        // Nothing moves before a mark of class 1 either.
        reorderStart += classOneLimit;
    }
    UChar32 last;
    int32_t lastIndex = (int32_t)(limit - start);
    U16_PREV(start, 0, lastIndex, last);
    lastCC = ccOf(last);
}

// Without memory for a sorted copy: each code point of the run is moved back
// over the marks of higher classes before it, as insertion would have done.
void ReorderingBuffer::insertInPlace(UChar *runLimit) {
    for (UChar *p = reorderStart; p < runLimit;) {
        UChar32 c;
        int32_t cpLength = 0;
        U16_NEXT(p, cpLength, (int32_t)(runLimit - p), c);
        uint8_t cc = ccOf(c);
        limit = p;
        for (setIterator(); previousCC() > cc;) {}
        UChar *q = codePointLimit;
        memmove(q + cpLength, q, (size_t)(p - q) * sizeof(UChar));
        writeCodePoint(q, c);
        p += cpLength;
        if (cc <= 1) reorderStart = q + cpLength;
    }
    limit = runLimit;
}

U_NAMESPACE_END
