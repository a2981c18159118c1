// UVector and UStack.
#include "containers/uvector.h"

#include "foundation/cmemory.h"

// Keeps a contiguous array of tokens, each read as a pointer or as an integer, with a stack view
// on top. Plain, indexed and sorted additions all end in insertToken, which gets room from
// ensureCapacity and shifts the tail; lookups and the set-like operations go through indexOfToken;
// single removals close the gap in orphanElementAt. A deleter makes the vector the owner of its
// pointers, except that orphaning or popping one hands it to the caller. Slots do not record which
// kind of value they hold, so callers must read back the kind they stored.
U_NAMESPACE_BEGIN

namespace {

const int32_t DEFAULT_CAPACITY = 8;
// The largest count whose byte size fits in 31 bits at 8 bytes per slot.
const int32_t MAX_CAPACITY = 268435455;

UHashTok pointerTok(void *p) {
    UHashTok t;
    t.pointer = p;
    return t;
}

UHashTok integerTok(int32_t i) {
    UHashTok t;
    t.pointer = nullptr; // keeps whole-token comparisons meaningful
    t.integer = i;
    return t;
}

// Compares whole tokens through the pointer field, which works for integers because integerTok
// clears the bytes the integer does not cover.
bool sameToken(UHashTok a, UHashTok b) { return a.pointer == b.pointer; }

// Adapters between the array sort's item pointers and token comparators.
int32_t U_CALLCONV sortComparator(const void *context, const void *left, const void *right) {
    // context is the address of the comparator pointer handed over by sort, hence the extra
    // dereference.
    USortComparator *compare = *(USortComparator *const *)context;
    return compare(*(const UHashTok *)left, *(const UHashTok *)right);
}

int32_t U_CALLCONV sortiComparator(const void * /*context*/, const void *left,
                                   const void *right) {
    int32_t a = ((const UHashTok *)left)->integer;
    int32_t b = ((const UHashTok *)right)->integer;
    // Comparing instead of subtracting avoids overflow: INT32_MIN minus 1 does not fit in 32 bits.
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(UVector)

UVector::UVector(UErrorCode &status)
    : count(0), capacity(0), elements(nullptr), deleter(nullptr), comparer(nullptr) {
    init(DEFAULT_CAPACITY, status);
}

UVector::UVector(int32_t initialCapacity, UErrorCode &status)
    : count(0), capacity(0), elements(nullptr), deleter(nullptr), comparer(nullptr) {
    init(initialCapacity, status);
}

UVector::UVector(UObjectDeleter *d, UElementsAreEqual *c, UErrorCode &status)
    : count(0), capacity(0), elements(nullptr), deleter(d), comparer(c) {
    init(DEFAULT_CAPACITY, status);
}

UVector::UVector(UObjectDeleter *d, UElementsAreEqual *c, int32_t initialCapacity,
                 UErrorCode &status)
    : count(0), capacity(0), elements(nullptr), deleter(d), comparer(c) {
    init(initialCapacity, status);
}

void UVector::init(int32_t initialCapacity, UErrorCode &status) {
    if (U_FAILURE(status)) {
        return;
    }
    // An initial capacity out of range is replaced, not reported, so 0 or -5 gives 8 slots.
    if (initialCapacity < 1 || initialCapacity > MAX_CAPACITY) {
        initialCapacity = DEFAULT_CAPACITY;
    }
    elements = (UHashTok *)uprv_malloc(sizeof(UHashTok) * (size_t)initialCapacity);
    if (elements == nullptr) {
        // capacity stays 0 beside the null array, so no slot counts as available.
        status = U_MEMORY_ALLOCATION_ERROR;
    } else {
        capacity = initialCapacity;
    }
}

UVector::~UVector() {
    // The elements must go before the array, because the deleter's arguments are read out of it.
    removeAllElements();
    uprv_free(elements);
}

void UVector::assign(const UVector &other, UTokenAssigner *assign, UErrorCode &ec) {
    if (ensureCapacity(other.count, ec)) {
        // setSize deletes surplus elements or adds null slots, so that afterwards each index of
        // other has a slot here.
        setSize(other.count, ec);
        if (U_SUCCESS(ec)) {
            for (int32_t i = 0; i < other.count; ++i) {
                // The old object has to be deleted before assign overwrites the slot, or its
                // pointer would be lost.
                if (elements[i].pointer != nullptr && deleter != nullptr) {
                    deleter(elements[i].pointer);
                }
                assign(&elements[i], &other.elements[i]);
            }
        }
    }
}

UBool UVector::operator==(const UVector &other) const { return equals(other); }

UBool UVector::equals(const UVector &other) const {
    if (count != other.count) {
        return FALSE;
    }
    for (int32_t i = 0; i < count; ++i) {
        // The comparer of this vector decides and that of other is not consulted, so swapping the
        // operands can matter when the two differ.
        bool same = comparer != nullptr ? comparer(elements[i], other.elements[i])
                                        : sameToken(elements[i], other.elements[i]);
        if (!same) {
            return FALSE;
        }
    }
    return TRUE;
}

void UVector::addElement(void *obj, UErrorCode &status) {
    insertToken(pointerTok(obj), count, status);
}

void UVector::addElement(int32_t elem, UErrorCode &status) {
    insertToken(integerTok(elem), count, status);
}

void UVector::insertElementAt(void *obj, int32_t index, UErrorCode &status) {
    insertToken(pointerTok(obj), index, status);
}

void UVector::insertElementAt(int32_t elem, int32_t index, UErrorCode &status) {
    insertToken(integerTok(elem), index, status);
}

void UVector::insertToken(UHashTok tok, int32_t index, UErrorCode &status) {
    // An index equal to count appends. A bad index leaves status unchanged, so status alone does
    // not show that the element was stored; whenever nothing is stored, the caller still owns the
    // object.
    if (0 <= index && index <= count && ensureCapacity(count + 1, status)) {
        // The ranges overlap, so this must be a memmove. Inserting at index 1 of 4 elements moves
        // 3 tokens from slots 1..3 to 2..4.
        uprv_memmove(elements + index + 1, elements + index,
                     sizeof(UHashTok) * (size_t)(count - index));
        elements[index] = tok;
        ++count;
    }
}

void UVector::setElementAt(void *obj, int32_t index) { setToken(pointerTok(obj), index); }

void UVector::setElementAt(int32_t elem, int32_t index) { setToken(integerTok(elem), index); }

void UVector::setToken(UHashTok tok, int32_t index) {
    if (0 <= index && index < count) {
        // The old slot is judged by its pointer field even when an integer is stored. A nonzero
        // integer looks like a non-null pointer there, so a vector of integers must not have a
        // deleter.
        void *old = elements[index].pointer;
        // Storing the element that is already there must not free it.
        if (deleter != nullptr && old != nullptr && old != tok.pointer) {
            deleter(old);
        }
        elements[index] = tok;
    }
}

void *UVector::elementAt(int32_t index) const {
    return (0 <= index && index < count) ? elements[index].pointer : nullptr;
}

int32_t UVector::elementAti(int32_t index) const {
    // An index out of range gives the same 0 as a stored zero; check size() where the difference
    // matters.
    return (0 <= index && index < count) ? elements[index].integer : 0;
}

int32_t UVector::indexOfToken(UHashTok key, int32_t startIndex, bool integerOnly) const {
    // A negative start is taken as 0, and a start at or past count finds nothing.
    for (int32_t i = startIndex < 0 ? 0 : startIndex; i < count; ++i) {
        bool same;
        if (comparer != nullptr) {
            same = comparer(key, elements[i]);
        } else if (integerOnly) {
            same = key.integer == elements[i].integer;
        } else {
            same = sameToken(key, elements[i]);
        }
        if (same) {
            return i;
        }
    }
    return -1;
}

int32_t UVector::indexOf(void *obj, int32_t startIndex) const {
    return indexOfToken(pointerTok(obj), startIndex, false);
}

int32_t UVector::indexOf(int32_t obj, int32_t startIndex) const {
    return indexOfToken(integerTok(obj), startIndex, true);
}

UBool UVector::containsAll(const UVector &other) const {
    // With an empty other the loop does not run and the answer is TRUE; the same holds for
    // containsNone.
    for (int32_t i = 0; i < other.count; ++i) {
        if (indexOfToken(other.elements[i], 0, false) < 0) {
            return FALSE;
        }
    }
    return TRUE;
}

UBool UVector::containsNone(const UVector &other) const {
    for (int32_t i = 0; i < other.count; ++i) {
        if (indexOfToken(other.elements[i], 0, false) >= 0) {
            return FALSE;
        }
    }
    return TRUE;
}

UBool UVector::removeAll(const UVector &other) {
    UBool changed = FALSE;
    for (int32_t i = 0; i < other.count; ++i) {
        // Each element of other takes out just the first match, so removing {5} from {5, 7, 5}
        // leaves {7, 5}.
        int32_t j = indexOfToken(other.elements[i], 0, false);
        if (j >= 0) {
            removeElementAt(j);
            changed = TRUE;
        }
    }
    return changed;
}

UBool UVector::retainAll(const UVector &other) {
    UBool changed = FALSE;
    // Going backwards, a removal shifts only elements that were already checked, so none is
    // skipped.
    for (int32_t j = count - 1; j >= 0; --j) {
        if (other.indexOfToken(elements[j], 0, false) < 0) {
            removeElementAt(j);
            changed = TRUE;
        }
    }
    return changed;
}

void *UVector::orphanElementAt(int32_t index) {
    if (index < 0 || index >= count) {
        return nullptr;
    }
    void *e = elements[index].pointer;
    // Removing index 1 of 4 elements moves 2 tokens down; removing the last one moves nothing.
    uprv_memmove(elements + index, elements + index + 1,
                 sizeof(UHashTok) * (size_t)(count - index - 1));
    --count;
    return e;
}

void UVector::removeElementAt(int32_t index) {
    // The element leaves the array before the deleter runs, so the vector no longer holds the
    // pointer being deleted. An index out of range comes back as null and deletes nothing.
    void *e = orphanElementAt(index);
    if (e != nullptr && deleter != nullptr) {
        deleter(e);
    }
}

UBool UVector::removeElement(void *obj) {
    int32_t i = indexOf(obj);
    if (i >= 0) {
        removeElementAt(i);
        return TRUE;
    }
    return FALSE;
}

void UVector::removeAllElements() {
    if (deleter != nullptr) {
        for (int32_t i = 0; i < count; ++i) {
            if (elements[i].pointer != nullptr) {
                deleter(elements[i].pointer);
            }
        }
    }
    // The array and its capacity are kept, so the vector can be refilled without a new allocation.
    count = 0;
}

UBool UVector::ensureCapacity(int32_t minimumCapacity, UErrorCode &status) {
    if (minimumCapacity < 0) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return FALSE;
    }
    if (capacity >= minimumCapacity) {
        return TRUE;
    }
    // Keeps the doubling below from overflowing.
    if (capacity > INT32_MAX / 2) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return FALSE;
    }
    int32_t newCap = capacity * 2;
    // From a capacity of 8, a request for 9 gives 16 and a request for 40 gives 40. Doubling keeps
    // the number of reallocations low over a run of appends.
    if (newCap < minimumCapacity) {
        newCap = minimumCapacity;
    }
    if (newCap > MAX_CAPACITY) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return FALSE;
    }
    // The result goes into a temporary because a failed realloc leaves the old block allocated,
    // and elements must go on pointing at it.
    UHashTok *newElems = (UHashTok *)uprv_realloc(elements, sizeof(UHashTok) * (size_t)newCap);
    if (newElems == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return FALSE;
    }
    elements = newElems;
    capacity = newCap;
    return TRUE;
}

void UVector::setSize(int32_t newSize, UErrorCode &status) {
    if (newSize < 0) {
        return;
    }
    if (newSize > count) {
        if (!ensureCapacity(newSize, status)) {
            return;
        }
        // The new slots must be set before count covers them, since lookups and the deleter read
        // each slot below count.
        for (int32_t i = count; i < newSize; ++i) {
            elements[i] = pointerTok(nullptr);
        }
        count = newSize;
    } else {
        // Removing from the end means that no remaining token has to be shifted.
        for (int32_t i = count - 1; i >= newSize; --i) {
            removeElementAt(i);
        }
    }
}

void **UVector::toArray(void **result) const {
    // result must have room for size() pointers. The vector keeps its elements, so with a deleter
    // they remain its to delete.
    for (int32_t i = 0; i < count; ++i) {
        result[i] = elements[i].pointer;
    }
    return result;
}

UObjectDeleter *UVector::setDeleter(UObjectDeleter *d) {
    UObjectDeleter *old = deleter;
    // The change also covers elements already stored: they are deleted through d from now on, or
    // not at all when d is null.
    deleter = d;
    return old;
}

UElementsAreEqual *UVector::setComparer(UElementsAreEqual *c) {
    UElementsAreEqual *old = comparer;
    comparer = c;
    return old;
}

void UVector::sortedInsert(void *obj, USortComparator *compare, UErrorCode &ec) {
    sortedInsertToken(pointerTok(obj), compare, ec);
}

void UVector::sortedInsert(int32_t obj, USortComparator *compare, UErrorCode &ec) {
    sortedInsertToken(integerTok(obj), compare, ec);
}

// Binary search for the first element that sorts after tok, so that equal
// elements keep their insertion order.
void UVector::sortedInsertToken(UHashTok tok, USortComparator *compare, UErrorCode &ec) {
    // The elements must already be in compare's order. Inserting 3 into {1, 3, 3, 5}: probe 2
    // holds 3, so min becomes 3; probe 3 holds 5, so max becomes 3; the new 3 goes in at index 3,
    // after its equals.
    int32_t min = 0, max = count;
    while (min != max) {
        int32_t probe = (min + max) / 2;
        if (compare(elements[probe], tok) > 0) {
            max = probe;
        } else {
            min = probe + 1;
        }
    }
    insertToken(tok, min, ec);
}

void UVector::sort(USortComparator *compare, UErrorCode &ec) {
    if (U_SUCCESS(ec)) {
        // The address of compare is passed because a function pointer does not portably convert to
        // const void *. The parameter outlives the sort, so the address stays valid throughout.
        uprv_sortArray(elements, count, sizeof(UHashTok), sortComparator, &compare, FALSE, &ec);
    }
}

void UVector::sorti(UErrorCode &ec) {
    if (U_SUCCESS(ec)) {
        uprv_sortArray(elements, count, sizeof(UHashTok), sortiComparator, nullptr, FALSE, &ec);
    }
}

void UVector::sortWithUComparator(UComparator *compare, const void *context, UErrorCode &ec) {
    if (U_SUCCESS(ec)) {
        // compare gets pointers to the tokens, not the stored pointers, so it must read the
        // token's field itself.
        uprv_sortArray(elements, count, sizeof(UHashTok), compare, context, FALSE, &ec);
    }
}

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(UStack)

UStack::UStack(UErrorCode &status) : UVector(status) {}

UStack::UStack(int32_t initialCapacity, UErrorCode &status) : UVector(initialCapacity, status) {}

UStack::UStack(UObjectDeleter *d, UElementsAreEqual *c, UErrorCode &status)
    : UVector(d, c, status) {}

UStack::UStack(UObjectDeleter *d, UElementsAreEqual *c, int32_t initialCapacity,
               UErrorCode &status)
    : UVector(d, c, initialCapacity, status) {}

UStack::~UStack() {}

// On an empty stack the index is -1, which orphanElementAt answers with null.
void *UStack::pop() { return orphanElementAt(size() - 1); }

int32_t UStack::popi() {
    int32_t n = size() - 1;
    // The value must be read before its slot is removed. When the stack is empty, n is -1, the
    // read gives 0 and the removal does nothing.
    int32_t result = elementAti(n);
    orphanElementAt(n);
    return result;
}

int32_t UStack::search(void *obj) const {
    int32_t i = indexOf(obj);
    // In a stack of A, B, C with C on top, B has index 1 and the result is 3 - 1 = 2.
    return i >= 0 ? size() - i : -1;
}

U_NAMESPACE_END
