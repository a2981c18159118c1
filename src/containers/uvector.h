// UVector: a growable array of UHashTok tokens (pointers or 32-bit integers)
// that owns its pointer elements when it has a deleter; UStack adds stack
// operations.
#ifndef VOK_CONTAINERS_UVECTOR_H
#define VOK_CONTAINERS_UVECTOR_H

#include "containers/uarrsort.h"
#include "containers/uhash.h"
#include "vok/uobject.h"

/* Equality of two elements. */
typedef UBool U_CALLCONV UElementsAreEqual(const UHashTok e1, const UHashTok e2);
/* Three-way comparison of two elements for sorting. */
typedef int8_t U_CALLCONV USortComparator(UHashTok tok1, UHashTok tok2);
/* Fills dst from src (typically with a clone of src's object). */
typedef void U_CALLCONV UTokenAssigner(UHashTok *dst, UHashTok *src);

#ifdef __cplusplus

U_NAMESPACE_BEGIN

class U_COMMON_API UVector : public UObject {
public:
    explicit UVector(UErrorCode &status);
    UVector(int32_t initialCapacity, UErrorCode &status);
    UVector(UObjectDeleter *d, UElementsAreEqual *c, UErrorCode &status);
    UVector(UObjectDeleter *d, UElementsAreEqual *c, int32_t initialCapacity,
            UErrorCode &status);
    /* Deletes the elements when there is a deleter. */
    virtual ~UVector();
    UVector(const UVector &) = delete;
    UVector &operator=(const UVector &) = delete;

    /* Same size as other, each slot filled by assign (after deleting what it held). */
    void assign(const UVector &other, UTokenAssigner *assign, UErrorCode &ec);

    /* Equal counts and equal elements, as equals(). */
    UBool operator==(const UVector &other) const;
    UBool operator!=(const UVector &other) const { return !operator==(other); }

    void addElement(void *obj, UErrorCode &status);
    void addElement(int32_t elem, UErrorCode &status);
    /* Index outside 0..count-1: ignored. The old element is deleted unless it is obj. */
    void setElementAt(void *obj, int32_t index);
    void setElementAt(int32_t elem, int32_t index);
    /* Index outside 0..count: ignored, and obj is not adopted. */
    void insertElementAt(void *obj, int32_t index, UErrorCode &status);
    void insertElementAt(int32_t elem, int32_t index, UErrorCode &status);

    void *elementAt(int32_t index) const;
    int32_t elementAti(int32_t index) const;
    void *operator[](int32_t index) const { return elementAt(index); }
    void *firstElement() const { return elementAt(0); }
    void *lastElement() const { return elementAt(count - 1); }
    int32_t lastElementi() const { return elementAti(count - 1); }

    /* With a comparer: comparer(argument, element). Without one the pointer
       form compares pointers and the integer form 32-bit integers. */
    int32_t indexOf(void *obj, int32_t startIndex = 0) const;
    int32_t indexOf(int32_t obj, int32_t startIndex = 0) const;
    UBool contains(void *obj) const { return indexOf(obj) >= 0; }
    UBool contains(int32_t obj) const { return indexOf(obj) >= 0; }

    /* Element-wise lookups by the comparer, or by whole tokens without one. */
    UBool containsAll(const UVector &other) const;
    UBool containsNone(const UVector &other) const;
    UBool removeAll(const UVector &other);
    UBool retainAll(const UVector &other);
    UBool equals(const UVector &other) const;

    /* Removes without deleting; null outside the range. */
    void *orphanElementAt(int32_t index);
    void removeElementAt(int32_t index);
    UBool removeElement(void *obj);
    void removeAllElements();

    int32_t size() const { return count; }
    UBool isEmpty() const { return count == 0; }

    UBool ensureCapacity(int32_t minimumCapacity, UErrorCode &status);
    /* Growth fills with null tokens; shrinking deletes the removed elements. */
    void setSize(int32_t newSize, UErrorCode &status);

    void **toArray(void **result) const;

    UObjectDeleter *setDeleter(UObjectDeleter *d);
    UElementsAreEqual *setComparer(UElementsAreEqual *c);

    /* Inserts after all elements that compare less or equal. */
    void sortedInsert(void *obj, USortComparator *compare, UErrorCode &ec);
    void sortedInsert(int32_t obj, USortComparator *compare, UErrorCode &ec);

    /* Quicksort (not stable) by compare; sorti as 32-bit integers. */
    void sort(USortComparator *compare, UErrorCode &ec);
    void sorti(UErrorCode &ec);
    /* The comparator receives the context and pointers to two UHashTok. */
    void sortWithUComparator(UComparator *compare, const void *context, UErrorCode &ec);

    UOBJECT_DECLARE_RTTI()

private:
    void init(int32_t initialCapacity, UErrorCode &status);
    int32_t indexOfToken(UHashTok key, int32_t startIndex, bool integerOnly) const;
    void sortedInsertToken(UHashTok tok, USortComparator *compare, UErrorCode &ec);
    void insertToken(UHashTok tok, int32_t index, UErrorCode &status);
    void setToken(UHashTok tok, int32_t index);

    int32_t count;
    int32_t capacity;
    UHashTok *elements;
    UObjectDeleter *deleter;
    UElementsAreEqual *comparer;
};

class U_COMMON_API UStack : public UVector {
public:
    explicit UStack(UErrorCode &status);
    UStack(int32_t initialCapacity, UErrorCode &status);
    UStack(UObjectDeleter *d, UElementsAreEqual *c, UErrorCode &status);
    UStack(UObjectDeleter *d, UElementsAreEqual *c, int32_t initialCapacity,
           UErrorCode &status);
    virtual ~UStack();

    UBool empty() const { return isEmpty(); }
    void *peek() const { return lastElement(); }
    int32_t peeki() const { return lastElementi(); }
    /* Remove and return the top without deleting it; null or 0 when empty. */
    void *pop();
    int32_t popi();
    void *push(void *obj, UErrorCode &status) {
        addElement(obj, status);
        return obj;
    }
    int32_t push(int32_t i, UErrorCode &status) {
        addElement(i, status);
        return i;
    }
    /* 1 for the top element, counting down; -1 when absent. */
    int32_t search(void *obj) const;

    UOBJECT_DECLARE_RTTI()
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
