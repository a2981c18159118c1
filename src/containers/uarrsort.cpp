// Array sorting: insertion sort for short or stable sorts, quicksort otherwise.
#include "containers/uarrsort.h"

#include <cstddef>

#include "foundation/cmemory.h"

U_NAMESPACE_USE

namespace {

// Ranges of at most this many items are finished by insertion sort.
const int32_t MIN_QSORT = 9;
// Items up to this size are copied into a buffer on the stack.
const int32_t STACK_ITEM_SIZE = 200;

// Scratch space for two items, aligned for any item type because the
// comparator reads the first copy in place.
class ItemScratch {
public:
    ItemScratch(int32_t itemSize, UErrorCode &status) {
        size_t units = (2 * (size_t)itemSize + sizeof(std::max_align_t) - 1) /
                       sizeof(std::max_align_t);
        if (units > (size_t)buffer.getCapacity() && buffer.resize((int32_t)units) == nullptr) {
            status = U_MEMORY_ALLOCATION_ERROR;
        }
    }
    char *first() const { return (char *)buffer.getAlias(); }

private:
    MaybeStackArray<std::max_align_t,
                    (2 * STACK_ITEM_SIZE + sizeof(std::max_align_t) - 1) /
                        sizeof(std::max_align_t)>
        buffer;
};

struct Sorter {
    char *array;
    int32_t itemSize;
    UComparator *cmp;
    const void *context;
    char *scratch;  // one item, passed to the comparator
    char *scratch2; // a second item, for swaps

    char *item(int32_t i) const { return array + (size_t)i * (size_t)itemSize; }
    int32_t compare(const void *left, const void *right) const {
        return cmp(context, left, right);
    }

    // Moves each item left past every item that compares strictly greater.
    void insertionSort(int32_t start, int32_t limit) const {
        for (int32_t j = start + 1; j < limit; ++j) {
            int32_t i = j;
            if (compare(item(i - 1), item(j)) <= 0) {
                continue;
            }
            uprv_memcpy(scratch, item(j), itemSize);
            while (i > start && compare(item(i - 1), scratch) > 0) {
                --i;
            }
            uprv_memmove(item(i + 1), item(i), (size_t)(j - i) * (size_t)itemSize);
            uprv_memcpy(item(i), scratch, itemSize);
        }
    }

    // Recurses on the smaller part and loops on the larger, so the depth stays
    // logarithmic. The index bounds only matter for inconsistent comparators,
    // which must not make the scans leave the range.
    void quickSort(int32_t start, int32_t limit) const {
        while (limit - start > MIN_QSORT) {
            uprv_memcpy(scratch, item(start + (limit - start) / 2), itemSize);
            int32_t left = start;
            int32_t right = limit - 1;
            while (left <= right) {
                while (left < limit - 1 && compare(item(left), scratch) < 0) {
                    ++left;
                }
                while (right > start && compare(scratch, item(right)) < 0) {
                    --right;
                }
                if (left <= right) {
                    if (left < right) {
                        uprv_memcpy(scratch2, item(left), itemSize);
                        uprv_memcpy(item(left), item(right), itemSize);
                        uprv_memcpy(item(right), scratch2, itemSize);
                    }
                    ++left;
                    --right;
                }
            }
            // Now [start, right] and [left, limit) remain, with right < left.
            if (right + 1 - start < limit - left) {
                quickSort(start, right + 1);
                start = left;
            } else {
                quickSort(left, limit);
                limit = right + 1;
            }
        }
        insertionSort(start, limit);
    }
};

} // namespace

U_CAPI void U_EXPORT2 uprv_sortArray(void *array, int32_t length, int32_t itemSize,
                                     UComparator *cmp, const void *context, UBool sortStable,
                                     UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    if (length < 0 || (array == nullptr && length > 0) || itemSize <= 0 || cmp == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (length <= 1) {
        return;
    }
    ItemScratch scratch(itemSize, *pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        return;
    }
    Sorter sorter{(char *)array, itemSize, cmp, context, scratch.first(),
                  scratch.first() + itemSize};
    if (length < MIN_QSORT || sortStable) {
        sorter.insertionSort(0, length);
    } else {
        sorter.quickSort(0, length);
    }
}

U_CAPI int32_t U_EXPORT2 uprv_uint16Comparator(const void * /*context*/, const void *left,
                                               const void *right) {
    return (int32_t) * (const uint16_t *)left - (int32_t) * (const uint16_t *)right;
}

U_CAPI int32_t U_EXPORT2 uprv_int32Comparator(const void * /*context*/, const void *left,
                                              const void *right) {
    int32_t l = *(const int32_t *)left, r = *(const int32_t *)right;
    return l < r ? -1 : (l > r ? 1 : 0);
}

U_CAPI int32_t U_EXPORT2 uprv_uint32Comparator(const void * /*context*/, const void *left,
                                               const void *right) {
    uint32_t l = *(const uint32_t *)left, r = *(const uint32_t *)right;
    return l < r ? -1 : (l > r ? 1 : 0);
}
