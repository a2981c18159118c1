// What the two string-trie builders keep alike, whatever their unit: the
// element array, the sort into string order with the duplicate check, and the
// output buffer, which fills from its end because nodes are written last first.
#ifndef VOK_TRIES_STRINGTRIEBUILDER_STORAGE_H
#define VOK_TRIES_STRINGTRIEBUILDER_STORAGE_H

#include "containers/uarrsort.h"
#include "foundation/cmemory.h"

U_NAMESPACE_BEGIN

namespace stringtriebuilder {

constexpr int32_t kInitialElements = 1024;
constexpr int32_t kMaxStringLength = 0xffff;

/*
 * Whether a string of stringLength units may be added, with room made for one
 * more element; refused once the builder holds output (it must be cleared first).
 */
template <typename Element>
bool makeRoomForElement(int32_t outputLength, int32_t stringLength, Element *&elements, int32_t &capacity,
                        int32_t length, UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) {
        return false;
    }
    if (outputLength > 0) {
        errorCode = U_NO_WRITE_PERMISSION;  // already built
        return false;
    }
    if (stringLength > kMaxStringLength) {
        errorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return false;
    }
    if (length == capacity) {
        int32_t newCapacity = capacity == 0 ? kInitialElements : 4 * capacity;
        Element *newElements =
            newCapacity > 0x7fffffff / 16 ? nullptr : (Element *)uprv_malloc((size_t)newCapacity * sizeof(Element));
        if (newElements == nullptr) {
            errorCode = U_MEMORY_ALLOCATION_ERROR;
            return false;
        }
        if (length > 0) {
            uprv_memcpy(newElements, elements, (size_t)length * sizeof(Element));
        }
        uprv_free(elements);
        elements = newElements;
        capacity = newCapacity;
    }
    return true;
}

/* A builder's output fields, seen together. */
template <typename Unit>
struct Output {
    Unit *&units;
    int32_t &capacity;
    int32_t &length;

    /*
     * Before a build: the elements sorted by compareIndexes (which compares
     * two element indexes), without duplicates, and an output buffer of at
     * least stringsLength units. False when there is nothing to lay out:
     * a failure, no elements, or output from an earlier build.
     */
    template <typename Element>
    bool prepare(Element *elements, int32_t elementsLength, UComparator *compareIndexes, const void *context,
                 int32_t stringsLength, UErrorCode &errorCode) {
        if (U_FAILURE(errorCode) || length > 0) {
            return false;  // failed, or already built
        }
        if (elementsLength == 0) {
            errorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return false;
        }
        /* Sort element indexes by string, then reorder the elements. */
        MaybeStackArray<int32_t, 64> order;
        Element *sorted = (Element *)uprv_malloc((size_t)elementsLength * sizeof(Element));
        if (order.resize(elementsLength) == nullptr || sorted == nullptr) {
            uprv_free(sorted);
            errorCode = U_MEMORY_ALLOCATION_ERROR;
            return false;
        }
        for (int32_t i = 0; i < elementsLength; ++i) order[i] = i;
        uprv_sortArray(order.getAlias(), elementsLength, 4, compareIndexes, context, false, &errorCode);
        for (int32_t i = 0; i < elementsLength; ++i) sorted[i] = elements[order[i]];
        uprv_memcpy(elements, sorted, (size_t)elementsLength * sizeof(Element));
        uprv_free(sorted);
        if (U_FAILURE(errorCode)) {
            return false;
        }
        for (int32_t i = 1; i < elementsLength; ++i) {
            const int32_t previous = i - 1;
            if (compareIndexes(context, &previous, &i) == 0) {
                errorCode = U_ILLEGAL_ARGUMENT_ERROR;  // duplicate string
                return false;
            }
        }
        int32_t minCapacity = stringsLength > 1024 ? stringsLength : 1024;
        if (capacity < minCapacity) {
            uprv_free(units);
            units = (Unit *)uprv_malloc((size_t)minCapacity * sizeof(Unit));
            capacity = units == nullptr ? 0 : minCapacity;
        }
        if (units == nullptr) {
            errorCode = U_MEMORY_ALLOCATION_ERROR;
            return false;
        }
        return true;
    }

    /* After the layout: a buffer lost while growing is an allocation failure. */
    void finish(UErrorCode &errorCode) const {
        if (U_SUCCESS(errorCode) && units == nullptr) {
            errorCode = U_MEMORY_ALLOCATION_ERROR;  // the output could not grow
        }
    }

    /* Hands the buffer to trie, which was made to adopt it; the builder keeps no output. */
    template <typename Trie>
    Trie *handOver(Trie *trie, UErrorCode &errorCode) {
        if (trie == nullptr) {
            errorCode = U_MEMORY_ALLOCATION_ERROR;
            return nullptr;
        }
        units = nullptr;  // adopted by the trie
        capacity = 0;
        length = 0;
        return trie;
    }

    const Unit *start() const { return units + (capacity - length); }

    /* Room for newLength units in all; on failure the buffer is gone and every later write fails too. */
    bool ensureCapacity(int32_t newLength) {
        if (units == nullptr) {
            return false;  // a previous growth failed
        }
        if (newLength > capacity) {
            int32_t newCapacity = capacity;
            do {
                if (newCapacity > 0x7fffffff / (2 * (int32_t)sizeof(Unit))) {
                    newCapacity = -1;
                    break;
                }
                newCapacity *= 2;
            } while (newCapacity < newLength);
            Unit *newUnits = newCapacity < 0 ? nullptr : (Unit *)uprv_malloc((size_t)newCapacity * sizeof(Unit));
            if (newUnits == nullptr) {
                uprv_free(units);
                units = nullptr;
                capacity = 0;
                return false;
            }
            uprv_memcpy(newUnits + (newCapacity - length), units + (capacity - length), (size_t)length * sizeof(Unit));
            uprv_free(units);
            units = newUnits;
            capacity = newCapacity;
        }
        return true;
    }

    /* Prepends units; returns the new length. */
    int32_t write(const Unit *s, int32_t n) {
        int32_t newLength = length + n;
        if (ensureCapacity(newLength)) {
            length = newLength;
            uprv_memcpy(units + (capacity - length), s, (size_t)n * sizeof(Unit));
        }
        return length;
    }
    int32_t write(int32_t unit) {
        int32_t newLength = length + 1;
        if (ensureCapacity(newLength)) {
            length = newLength;
            units[capacity - length] = (Unit)unit;
        }
        return length;
    }
};

/* The index after the units that first and last share from index + 1 on. */
template <typename Unit>
int32_t limitOfLinearMatch(const Unit *first, int32_t firstLength, const Unit *last, int32_t lastLength,
                           int32_t index) {
    int32_t minLength = firstLength < lastLength ? firstLength : lastLength;
    while (++index < minLength && first[index] == last[index]) {
    }
    return index;
}

}  // namespace stringtriebuilder

U_NAMESPACE_END

#endif
