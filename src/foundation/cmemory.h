// The library allocator (with application hooks) and MaybeStackArray.
#ifndef VOK_FOUNDATION_CMEMORY_H
#define VOK_FOUNDATION_CMEMORY_H

#include <string.h>

#include "vok/uobject.h"

#define uprv_memcpy(dst, src, size) memcpy(dst, src, size)
#define uprv_memmove(dst, src, size) memmove(dst, src, size)
#define uprv_memset(buffer, mark, size) memset(buffer, mark, size)
#define uprv_memcmp(buffer1, buffer2, size) memcmp(buffer1, buffer2, size)

/* Every allocation of the library goes through these three. Size 0 yields a
   shared constant block that is never handed to the system. */
U_CAPI void *U_EXPORT2 uprv_malloc(size_t size);
U_CAPI void *U_EXPORT2 uprv_realloc(void *mem, size_t size);
U_CAPI void U_EXPORT2 uprv_free(void *mem);

/* True once anything of non-zero size has been allocated (until cleanup). */
U_CAPI UBool U_EXPORT2 cmemory_inUse(void);
/* Clears the hooks, their context and the in-use flag. */
U_CAPI UBool U_EXPORT2 cmemory_cleanup(void);

/* The answer to zero-size requests. */
U_CAPI const void *U_EXPORT2 uprv_zeroMem(void);

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/*
 * A buffer of T with stackCapacity elements inline that moves to the heap
 * when it has to grow. Holds plain values only (copied with memcpy).
 */
template <typename T, int32_t stackCapacity>
class MaybeStackArray {
public:
    MaybeStackArray() : ptr(stackArray), capacity(stackCapacity), needToRelease(false) {}
    ~MaybeStackArray() { releaseArray(); }
    MaybeStackArray(const MaybeStackArray &) = delete;
    MaybeStackArray &operator=(const MaybeStackArray &) = delete;

    int32_t getCapacity() const { return capacity; }
    T *getAlias() const { return ptr; }
    T *getArrayLimit() const { return ptr + capacity; }
    operator T *() const { return ptr; }
    UBool isHeap() const { return needToRelease; }

    /* Uses caller memory, which is not freed; ignored for null or capacity <= 0. */
    void aliasInstead(T *otherArray, int32_t otherCapacity) {
        if (otherArray != nullptr && otherCapacity > 0) {
            releaseArray();
            ptr = otherArray;
            capacity = otherCapacity;
            needToRelease = false;
        }
    }

    /* Allocates newCapacity elements and keeps the first lengthToCopy of them.
       Returns null, changing nothing, for newCapacity <= 0 or on failure. */
    T *resize(int32_t newCapacity, int32_t lengthToCopy = 0) {
        if (newCapacity <= 0 || (size_t)newCapacity > SIZE_MAX / sizeof(T)) {
            return nullptr;
        }
        T *p = (T *)uprv_malloc((size_t)newCapacity * sizeof(T));
        if (p == nullptr) {
            return nullptr;
        }
        if (lengthToCopy > 0) {
            if (lengthToCopy > capacity) lengthToCopy = capacity;
            if (lengthToCopy > newCapacity) lengthToCopy = newCapacity;
            memcpy(p, ptr, (size_t)lengthToCopy * sizeof(T));
        }
        releaseArray();
        ptr = p;
        capacity = newCapacity;
        needToRelease = true;
        return p;
    }

    /* Hands the heap buffer to the caller (or a heap copy of the inline one) and
       returns to the inline buffer. Null when length < 1 or allocation fails. */
    T *orphanOrClone(int32_t length, int32_t &resultCapacity) {
        T *p;
        if (needToRelease) {
            p = ptr;
        } else if (length <= 0) {
            return nullptr;
        } else {
            if (length > capacity) length = capacity;
            p = (T *)uprv_malloc((size_t)length * sizeof(T));
            if (p == nullptr) {
                return nullptr;
            }
            memcpy(p, ptr, (size_t)length * sizeof(T));
        }
        resultCapacity = length;
        ptr = stackArray;
        capacity = stackCapacity;
        needToRelease = false;
        return p;
    }

private:
    T *ptr;
    int32_t capacity;
    UBool needToRelease;
    T stackArray[stackCapacity];

    void releaseArray() {
        if (needToRelease) {
            uprv_free(ptr);
        }
    }
};

/* Owns one object allocated with new; deletes it unless orphaned. */
template <typename T>
class LocalPointer {
public:
    explicit LocalPointer(T *p = nullptr) : ptr(p) {}
    ~LocalPointer() { delete ptr; }
    LocalPointer(const LocalPointer &) = delete;
    LocalPointer &operator=(const LocalPointer &) = delete;
    T *getAlias() const { return ptr; }
    T *operator->() const { return ptr; }
    T &operator*() const { return *ptr; }
    UBool isNull() const { return ptr == nullptr; }
    T *orphan() {
        T *p = ptr;
        ptr = nullptr;
        return p;
    }
    void adoptInstead(T *p) {
        delete ptr;
        ptr = p;
    }

private:
    T *ptr;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
