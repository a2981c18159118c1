// UVector32 and UVector64 through the shared IntVector template.
#include "containers/uvectorn.h"

#include "foundation/cmemory.h"

// Implements a growable array of plain integers once, as a template, and instantiates it for the
// 32-bit and 64-bit vector classes. Operations that add elements secure room through
// ensureCapacity before they raise count, and lookups scan from the front. Two limits hold growth
// back: the compile-time kMaxCapacity, and an optional run-time maxCapacity where 0 means no
// limit. Growing or shrinking the array may move it, so pointers into it do not outlast such a
// call.
U_NAMESPACE_BEGIN

namespace {
const int32_t DEFAULT_CAPACITY = 8;
}

template <typename T, int32_t kMaxCapacity>
IntVector<T, kMaxCapacity>::IntVector(int32_t initialCapacity, UErrorCode &status)
    : count(0), capacity(0), maxCapacity(0), elements(nullptr) {
    if (U_FAILURE(status)) {
        return;
    }
    // An unusable initial capacity falls back to the default without an error.
    if (initialCapacity < 1 || initialCapacity > kMaxCapacity) {
        initialCapacity = DEFAULT_CAPACITY;
    }
    elements = (T *)uprv_malloc(sizeof(T) * (size_t)initialCapacity);
    if (elements == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
    } else {
        capacity = initialCapacity;
    }
}

template <typename T, int32_t kMaxCapacity>
IntVector<T, kMaxCapacity>::~IntVector() {
    uprv_free(elements);
}

template <typename T, int32_t kMaxCapacity>
void IntVector<T, kMaxCapacity>::assign(const IntVector &other, UErrorCode &ec) {
    if (ensureCapacity(other.count, ec)) {
        // Room was secured just above, which matters because setSize has no status through which
        // to report a failure.
        setSize(other.count);
        for (int32_t i = 0; i < other.count; ++i) {
            elements[i] = other.elements[i];
        }
    }
}

template <typename T, int32_t kMaxCapacity>
UBool IntVector<T, kMaxCapacity>::equals(const IntVector &other) const {
    if (count != other.count) {
        return FALSE;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (elements[i] != other.elements[i]) {
            return FALSE;
        }
    }
    return TRUE;
}

template <typename T, int32_t kMaxCapacity>
void IntVector<T, kMaxCapacity>::insertElementAt(T elem, int32_t index, UErrorCode &status) {
    if (0 <= index && index <= count && ensureCapacity(count + 1, status)) {
        // Moves the tail up one slot; for an append, count - index is 0 and nothing moves.
        uprv_memmove(elements + index + 1, elements + index, sizeof(T) * (size_t)(count - index));
        elements[index] = elem;
        ++count;
    }
}

template <typename T, int32_t kMaxCapacity>
int32_t IntVector<T, kMaxCapacity>::indexOf(T elem, int32_t startIndex) const {
    // A negative start would index before the array, so it is taken as 0.
    for (int32_t i = startIndex < 0 ? 0 : startIndex; i < count; ++i) {
        if (elements[i] == elem) {
            return i;
        }
    }
    return -1;
}

template <typename T, int32_t kMaxCapacity>
UBool IntVector<T, kMaxCapacity>::containsAll(const IntVector &other) const {
    for (int32_t i = 0; i < other.count; ++i) {
        if (indexOf(other.elements[i]) < 0) {
            return FALSE;
        }
    }
    return TRUE;
}

template <typename T, int32_t kMaxCapacity>
UBool IntVector<T, kMaxCapacity>::containsNone(const IntVector &other) const {
    for (int32_t i = 0; i < other.count; ++i) {
        if (indexOf(other.elements[i]) >= 0) {
            return FALSE;
        }
    }
    return TRUE;
}

template <typename T, int32_t kMaxCapacity>
UBool IntVector<T, kMaxCapacity>::removeAll(const IntVector &other) {
    UBool changed = FALSE;
    for (int32_t i = 0; i < other.count; ++i) {
        // Only the first match goes for each element of other: {4, 4, 6} minus {4} leaves {4, 6}.
        int32_t j = indexOf(other.elements[i]);
        if (j >= 0) {
            removeElementAt(j);
            changed = TRUE;
        }
    }
    return changed;
}

template <typename T, int32_t kMaxCapacity>
UBool IntVector<T, kMaxCapacity>::retainAll(const IntVector &other) {
    UBool changed = FALSE;
    // The backward walk keeps the indexes still to be visited unaffected by removals.
    for (int32_t j = count - 1; j >= 0; --j) {
        if (other.indexOf(elements[j]) < 0) {
            removeElementAt(j);
            changed = TRUE;
        }
    }
    return changed;
}

template <typename T, int32_t kMaxCapacity>
void IntVector<T, kMaxCapacity>::removeElementAt(int32_t index) {
    // An index out of range is ignored, with no sign to the caller.
    if (0 <= index && index < count) {
        uprv_memmove(elements + index, elements + index + 1,
                     sizeof(T) * (size_t)(count - index - 1));
        --count;
    }
}

template <typename T, int32_t kMaxCapacity>
UBool IntVector<T, kMaxCapacity>::expandCapacity(int32_t minimumCapacity, UErrorCode &status) {
    if (minimumCapacity < 0) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return FALSE;
    }
    if (capacity >= minimumCapacity) {
        return TRUE;
    }
    // Exceeding the run-time limit has its own error code, distinct from the illegal-argument
    // error used for the limits below.
    if (maxCapacity > 0 && minimumCapacity > maxCapacity) {
        status = U_BUFFER_OVERFLOW_ERROR;
        return FALSE;
    }
    if (capacity > INT32_MAX / 2) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return FALSE;
    }
    int32_t newCap = capacity * 2;
    if (newCap < minimumCapacity) {
        newCap = minimumCapacity;
    }
    // Doubling may overshoot the run-time limit even when the request fits: with capacity 8 and
    // limit 10, a request for 9 doubles to 16 and is cut to 10.
    if (maxCapacity > 0 && newCap > maxCapacity) {
        newCap = maxCapacity;
    }
    if (newCap > kMaxCapacity) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return FALSE;
    }
    // elements is replaced only after success, since a failed realloc leaves the old block in
    // place.
    T *newElems = (T *)uprv_realloc(elements, sizeof(T) * (size_t)newCap);
    if (newElems == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return FALSE;
    }
    elements = newElems;
    capacity = newCap;
    return TRUE;
}

template <typename T, int32_t kMaxCapacity>
void IntVector<T, kMaxCapacity>::setSize(int32_t newSize) {
    if (newSize < 0) {
        return;
    }
    if (newSize > count) {
        // The error stays local: if growth fails, the size is unchanged and the caller must
        // compare size to notice.
        UErrorCode ec = U_ZERO_ERROR;
        if (!ensureCapacity(newSize, ec)) {
            return;
        }
        for (int32_t i = count; i < newSize; ++i) {
            elements[i] = 0;
        }
    }
    count = newSize;
}

template <typename T, int32_t kMaxCapacity>
void IntVector<T, kMaxCapacity>::setMaxCapacity(int32_t limit) {
    if (limit < 0) {
        limit = 0;
    }
    // A limit above the compile-time maximum is ignored, and the earlier limit stays in force.
    if (limit > kMaxCapacity) {
        return;
    }
    maxCapacity = limit;
    // No reallocation is needed when the limit is lifted or the array already fits within it.
    if (maxCapacity == 0 || capacity <= maxCapacity) {
        return;
    }
    T *newElems = (T *)uprv_realloc(elements, sizeof(T) * (size_t)maxCapacity);
    if (newElems == nullptr) {
        return; // keep the larger array; nothing is lost
    }
    elements = newElems;
    capacity = maxCapacity;
    // Elements beyond the new capacity are gone: with 6 elements and a limit of 4, the last two
    // are dropped and count becomes 4.
    if (count > capacity) {
        count = capacity;
    }
}

template <typename T, int32_t kMaxCapacity>
T *IntVector<T, kMaxCapacity>::reserveBlock(int32_t size, UErrorCode &status) {
    // Written as a subtraction because count + size could itself overflow.
    if (size < 0 || size > INT32_MAX - count) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    if (!ensureCapacity(count + size, status)) {
        return nullptr;
    }
    // The address is taken after ensureCapacity, which may have moved the array. The block counts
    // as elements at once but is not initialized, so the caller must fill all of it.
    T *block = elements + count;
    count += size;
    return block;
}

// Each maximum keeps the array's byte size within 31 bits: 536870911 * 4 = 2147483644 and
// 268435455 * 8 = 2147483640. The template's members are defined here, so another element type
// needs its own instantiation.
template class IntVector<int32_t, 536870911>;
template class IntVector<int64_t, 268435455>;

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(UVector32)

UVector32::UVector32(UErrorCode &status) : IntVector(DEFAULT_CAPACITY, status) {}
UVector32::UVector32(int32_t initialCapacity, UErrorCode &status)
    : IntVector(initialCapacity, status) {}
UVector32::~UVector32() {}

void UVector32::sortedInsert(int32_t elem, UErrorCode &ec) {
    // Finds the first element greater than elem, so the array must already be ascending. For 4 in
    // {2, 4, 9}, probe 1 holds 4 and min becomes 2; probe 2 holds 9 and max becomes 2; 4 goes in
    // at index 2.
    int32_t min = 0, max = count;
    while (min != max) {
        int32_t probe = (min + max) / 2;
        if (elements[probe] > elem) {
            max = probe;
        } else {
            min = probe + 1;
        }
    }
    insertElementAt(elem, min, ec);
}

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(UVector64)

UVector64::UVector64(UErrorCode &status) : IntVector(DEFAULT_CAPACITY, status) {}
UVector64::UVector64(int32_t initialCapacity, UErrorCode &status)
    : IntVector(initialCapacity, status) {}
UVector64::~UVector64() {}

U_NAMESPACE_END
