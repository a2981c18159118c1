/*
 * Grows a UTF-16 buffer at least twofold so that repeated appends stay cheap, and keeps the old
 * contents and capacity when an allocation fails.
 */
#include "normalization/normstring.h"

#include <string.h>

#include "foundation/cmemory.h"

U_NAMESPACE_BEGIN

NormString::~NormString() { uprv_free(buffer); }

UBool NormString::reserve(int32_t minCapacity, UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return false;
    if (minCapacity <= cap) return true;
    // Above 0x3fffffff doubling would overflow int32_t, so the capacity jumps to the maximum. With
    // cap 256, a request for 257 units gives 512.
    int32_t newCapacity = cap > 0x3fffffff ? 0x7fffffff : 2 * cap;
    if (newCapacity < minCapacity) newCapacity = minCapacity;
    if (newCapacity < 256) newCapacity = 256;
    UChar *p = (UChar *)uprv_realloc(buffer, (size_t)newCapacity * sizeof(UChar));
    if (p == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return false;
    }
    buffer = p;
    cap = newCapacity;
    return true;
}

UBool NormString::setTo(const UChar *s, int32_t length, UErrorCode &errorCode) {
    len = 0;
    return append(s, length, errorCode);
}

UBool NormString::append(const UChar *s, int32_t length, UErrorCode &errorCode) {
    // Subtracting instead of adding keeps the check itself from overflowing.
    if (length > 0x7fffffff - len) {
        errorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return false;
    }
    if (!reserve(len + length, errorCode)) return false;
    if (length > 0) memmove(buffer + len, s, (size_t)length * sizeof(UChar));
    len += length;
    return true;
}

UBool NormString::equals(const UChar *s, int32_t length) const {
    return length == len && (len == 0 || memcmp(buffer, s, (size_t)len * sizeof(UChar)) == 0);
}

U_NAMESPACE_END
