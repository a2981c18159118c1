// UVector32 and UVector64: growable arrays of 32-bit and 64-bit integers with
// an optional maximum capacity. Both share the IntVector template.
#ifndef VOK_CONTAINERS_UVECTORN_H
#define VOK_CONTAINERS_UVECTORN_H

#include "vok/uobject.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

template <typename T, int32_t kMaxCapacity>
class U_COMMON_API IntVector : public UObject {
public:
    virtual ~IntVector();
    IntVector(const IntVector &) = delete;
    IntVector &operator=(const IntVector &) = delete;

    /* Same size and values as other. */
    void assign(const IntVector &other, UErrorCode &ec);
    UBool operator==(const IntVector &other) const { return equals(other); }
    UBool operator!=(const IntVector &other) const { return !equals(other); }
    UBool equals(const IntVector &other) const;

    void addElement(T elem, UErrorCode &status) {
        if (ensureCapacity(count + 1, status)) {
            elements[count++] = elem;
        }
    }
    /* Index outside 0..count: ignored. */
    void insertElementAt(T elem, int32_t index, UErrorCode &status);
    /* Index outside 0..count-1: ignored. */
    void setElementAt(T elem, int32_t index) {
        if (0 <= index && index < count) {
            elements[index] = elem;
        }
    }
    T elementAti(int32_t index) const {
        return (0 <= index && index < count) ? elements[index] : 0;
    }
    T lastElementi() const { return elementAti(count - 1); }

    int32_t indexOf(T elem, int32_t startIndex = 0) const;
    UBool contains(T elem) const { return indexOf(elem) >= 0; }
    UBool containsAll(const IntVector &other) const;
    UBool containsNone(const IntVector &other) const;
    /* Removes the first equal element for each element of other. */
    UBool removeAll(const IntVector &other);
    /* Removes every element not in other. */
    UBool retainAll(const IntVector &other);

    void removeElementAt(int32_t index);
    void removeAllElements() { count = 0; }
    int32_t size() const { return count; }
    UBool isEmpty() const { return count == 0; }

    UBool ensureCapacity(int32_t minimumCapacity, UErrorCode &status) {
        if (minimumCapacity >= 0 && capacity >= minimumCapacity) {
            return TRUE;
        }
        return expandCapacity(minimumCapacity, status);
    }
    /* Negative sizes are ignored; growth fills with 0. */
    void setSize(int32_t newSize);

    /* 0 or a negative limit: unlimited. Shrinks the array to a smaller limit. */
    void setMaxCapacity(int32_t limit);

    /* Direct access for callers that fill many slots at once. */
    T *getBuffer() const { return elements; }
    /* Appends size slots and returns them; null on failure. */
    T *reserveBlock(int32_t size, UErrorCode &status);

    /* Stack use. */
    UBool empty() const { return count == 0; }
    T peeki() const { return lastElementi(); }
    T push(T i, UErrorCode &status) {
        addElement(i, status);
        return i;
    }
    T popi() {
        T result = 0;
        if (count > 0) {
            result = elements[--count];
        }
        return result;
    }

protected:
    IntVector(int32_t initialCapacity, UErrorCode &status);

    int32_t count;
    int32_t capacity;
    int32_t maxCapacity; // 0: unlimited
    T *elements;

private:
    UBool expandCapacity(int32_t minimumCapacity, UErrorCode &status);
};

extern template class IntVector<int32_t, 536870911>;
extern template class IntVector<int64_t, 268435455>;

class U_COMMON_API UVector32 : public IntVector<int32_t, 536870911> {
public:
    explicit UVector32(UErrorCode &status);
    UVector32(int32_t initialCapacity, UErrorCode &status);
    virtual ~UVector32();
    /* Inserts after all elements less than or equal to elem. */
    void sortedInsert(int32_t elem, UErrorCode &ec);
    UOBJECT_DECLARE_RTTI()
};

class U_COMMON_API UVector64 : public IntVector<int64_t, 268435455> {
public:
    explicit UVector64(UErrorCode &status);
    UVector64(int32_t initialCapacity, UErrorCode &status);
    virtual ~UVector64();
    UOBJECT_DECLARE_RTTI()
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
