// The growable arrays behind MessagePattern's parts and numeric values.
#ifndef VOK_MESSAGE_MESSAGEPATTERNLIST_H
#define VOK_MESSAGE_MESSAGEPATTERNLIST_H

#include "foundation/cmemory.h"
#include "vok/messagepattern.h"

U_NAMESPACE_BEGIN

// Room for stackCapacity elements inside the object and a heap buffer when
// more are needed. Holds plain values (copied with memcpy).
template <typename T, int32_t stackCapacity>
class MessagePatternList : public UMemory {
public:
    T *getAlias() const { return a.getAlias(); }
    T &operator[](int32_t i) const { return a.getAlias()[i]; }

    // Makes room for element oldLength: nothing when it fits, otherwise
    // doubles the storage, keeping the oldLength elements.
    UBool ensureCapacityForOneMore(int32_t oldLength, UErrorCode &errorCode) {
        if (U_FAILURE(errorCode)) {
            return FALSE;
        }
        if (oldLength < a.getCapacity()) {
            return TRUE;
        }
        if (oldLength > INT32_MAX / 2 || a.resize(2 * oldLength, oldLength) == nullptr) {
            errorCode = U_MEMORY_ALLOCATION_ERROR;
            return FALSE;
        }
        return TRUE;
    }

    // Replaces the contents with other's first length elements.
    UBool copyFrom(const MessagePatternList &other, int32_t length, UErrorCode &errorCode) {
        if (U_FAILURE(errorCode)) {
            return FALSE;
        }
        if (a.getCapacity() < length && a.resize(length, 0) == nullptr) {
            errorCode = U_MEMORY_ALLOCATION_ERROR;
            return FALSE;
        }
        if (length > 0) {
            uprv_memcpy(a.getAlias(), other.a.getAlias(), (size_t)length * sizeof(T));
        }
        return TRUE;
    }

private:
    MaybeStackArray<T, stackCapacity> a;
};

U_NAMESPACE_END

#endif
