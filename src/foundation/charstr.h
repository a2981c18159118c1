// CharString: a growable NUL-terminated byte string with 40 bytes inline.
#ifndef VOK_FOUNDATION_CHARSTR_H
#define VOK_FOUNDATION_CHARSTR_H

#include "foundation/cmemory.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

class UnicodeString;

class U_COMMON_API CharString : public UMemory {
public:
    CharString() : len(0) { buffer[0] = 0; }
    CharString(const char *s, int32_t sLength, UErrorCode &errorCode) : len(0) {
        buffer[0] = 0;
        append(s, sLength, errorCode);
    }
    CharString(const CharString &) = delete;
    CharString &operator=(const CharString &) = delete;

    /* Copies contents and terminator. */
    CharString &copyFrom(const CharString &other, UErrorCode &errorCode);

    UBool isEmpty() const { return len == 0; }
    int32_t length() const { return len; }
    char operator[](int32_t index) const { return buffer[index]; }
    const char *data() const { return buffer.getAlias(); }
    char *data() { return buffer.getAlias(); }
    int32_t capacity() const { return buffer.getCapacity(); }

    CharString &clear() {
        len = 0;
        buffer[0] = 0;
        return *this;
    }
    /* Shortens to newLength (negative means 0); never lengthens. */
    CharString &truncate(int32_t newLength);

    CharString &append(char c, UErrorCode &errorCode);
    CharString &append(const CharString &s, UErrorCode &errorCode) {
        return append(s.data(), s.length(), errorCode);
    }
    /* Length -1 means NUL-terminated. Bytes written into the append buffer
       are committed by appending that buffer itself. */
    CharString &append(const char *s, int32_t sLength, UErrorCode &errorCode);

    /* Converts invariant UTF-16 (other units become NUL bytes) and appends it. */
    CharString &appendInvariantChars(const UChar *s, int32_t sLength, UErrorCode &errorCode);
    CharString &appendInvariantChars(const UnicodeString &s, UErrorCode &errorCode);

    /* The position after the contents with at least minCapacity bytes free
       (one more kept for the NUL); null and resultCapacity 0 on failure. */
    char *getAppendBuffer(int32_t minCapacity, int32_t desiredCapacityHint,
                          int32_t &resultCapacity, UErrorCode &errorCode);

private:
    MaybeStackArray<char, 40> buffer;
    int32_t len;

    UBool ensureCapacity(int32_t capacity, int32_t desiredCapacityHint, UErrorCode &errorCode);
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
