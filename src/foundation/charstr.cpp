// CharString.

#include "foundation/charstr.h"

#include "vok/unistr.h"
#include "vok/ustring.h"

// Grows and edits a byte string while keeping two rules: buffer[len] is NUL, and the capacity is
// at least len + 1. The appending methods ask ensureCapacity for room including the NUL, then
// write the bytes, and only then advance len. Errors travel through errorCode: once it holds a
// failure, further appends do nothing, so calls can be chained and checked once at the end.
// getAppendBuffer lends out the free space, and append commits what was written there.
U_NAMESPACE_BEGIN

CharString &CharString::copyFrom(const CharString &other, UErrorCode &errorCode) {
    if (U_SUCCESS(errorCode) && this != &other && ensureCapacity(other.len + 1, 0, errorCode)) {
        len = other.len;
        memcpy(buffer.getAlias(), other.buffer.getAlias(), (size_t)len + 1);
    }
    return *this;
}

CharString &CharString::truncate(int32_t newLength) {
    if (newLength < 0) {
        newLength = 0;
    }
    if (newLength < len) {
        buffer[newLength] = 0;
        len = newLength;
    }
    return *this;
}

CharString &CharString::append(char c, UErrorCode &errorCode) {
    // Room for the present contents, the new character and the NUL.
    if (ensureCapacity(len + 2, 0, errorCode)) {
        buffer[len++] = c;
        buffer[len] = 0;
    }
    return *this;
}

CharString &CharString::append(const char *s, int32_t sLength, UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) {
        return *this;
    }
    if (sLength < -1 || (s == nullptr && sLength != 0)) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return *this;
    }
    if (sLength < 0) {
        sLength = (int32_t)strlen(s);
    }
    if (sLength <= 0) {
        return *this;
    }
    char *contents = buffer.getAlias();
    // With 5 of 40 bytes used, at most 34 can be committed, since the last one is kept for the
    // NUL. The bytes are already in place, so only len and the terminator change.
    if (s == contents + len) {
        // The caller wrote into the append buffer: commit those bytes.
        if (sLength >= buffer.getCapacity() - len) {
            errorCode = U_INTERNAL_PROGRAM_ERROR;
        } else {
            len += sLength;
            buffer[len] = 0;
        }
        return *this;
    }
    // Growing releases a heap buffer and would leave s dangling, so the bytes are copied out
    // first. If the copy fails, errorCode makes the nested append return at once.
    if (contents <= s && s < contents + len && sLength >= buffer.getCapacity() - len) {
        // Part of our own contents that would move when the buffer grows.
        CharString copy(s, sLength, errorCode);
        return append(copy.data(), copy.length(), errorCode);
    }
    // Written as a subtraction because len + sLength + 1 could itself overflow.
    if (sLength > INT32_MAX - len - 1) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return *this;
    }
    if (ensureCapacity(len + sLength + 1, 0, errorCode)) {
        memcpy(buffer.getAlias() + len, s, (size_t)sLength);
        len += sLength;
        buffer[len] = 0;
    }
    return *this;
}

CharString &CharString::appendInvariantChars(const UChar *s, int32_t sLength,
                                             UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) {
        return *this;
    }
    if (sLength < -1 || (s == nullptr && sLength != 0)) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return *this;
    }
    if (sLength < 0) {
        sLength = 0;
        while (s[sLength] != 0) {
            ++sLength;
        }
    }
    if (sLength > INT32_MAX - len - 1) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return *this;
    }
    if (ensureCapacity(len + sLength + 1, 0, errorCode)) {
        u_UCharsToChars(s, buffer.getAlias() + len, sLength);
        len += sLength;
        buffer[len] = 0;
    }
    return *this;
}

CharString &CharString::appendInvariantChars(const UnicodeString &s, UErrorCode &errorCode) {
    if (U_SUCCESS(errorCode) && s.isBogus()) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return *this;
    }
    return appendInvariantChars(s.getBuffer(), s.length(), errorCode);
}

// Leaves len unchanged: the written bytes count only after append is called with the returned
// pointer. Commit before anything else changes the string, because another append would overwrite
// them or move the buffer.
char *CharString::getAppendBuffer(int32_t minCapacity, int32_t desiredCapacityHint,
                                  int32_t &resultCapacity, UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) {
        resultCapacity = 0;
        return nullptr;
    }
    int32_t appendCapacity = buffer.getCapacity() - len - 1;  // -1 for the NUL
    if (appendCapacity >= minCapacity) {
        resultCapacity = appendCapacity;
        return buffer.getAlias() + len;
    }
    // These bounds keep the additions below within int32_t.
    if (minCapacity < 0 || minCapacity > INT32_MAX - len - 1 ||
        desiredCapacityHint > INT32_MAX - len - 1) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        resultCapacity = 0;
        return nullptr;
    }
    // A hint of 0 leaves the growth step to ensureCapacity.
    int32_t hint = desiredCapacityHint > minCapacity ? len + desiredCapacityHint + 1 : 0;
    if (ensureCapacity(len + minCapacity + 1, hint, errorCode)) {
        resultCapacity = buffer.getCapacity() - len - 1;
        return buffer.getAlias() + len;
    }
    resultCapacity = 0;
    return nullptr;
}

// Makes room for capacity bytes in total, NUL included. On failure the old buffer and its contents
// stay as they were, because resize changes nothing when it returns null.
UBool CharString::ensureCapacity(int32_t capacity, int32_t desiredCapacityHint,
                                 UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) {
        return FALSE;
    }
    if (capacity <= buffer.getCapacity()) {
        return TRUE;
    }
    if (desiredCapacityHint == 0) {
        // Growing by the old capacity on top of the need keeps repeated appends from reallocating
        // each time: needing 41 bytes with 40 present asks for 81.
        int64_t doubled = (int64_t)capacity + buffer.getCapacity();
        desiredCapacityHint = doubled > INT32_MAX ? INT32_MAX : (int32_t)doubled;
    }
    // The generous size is tried first, and if it cannot be had the exact need still may be.
    // Copying len + 1 bytes carries the terminator along.
    if ((desiredCapacityHint <= capacity || buffer.resize(desiredCapacityHint, len + 1) == nullptr) &&
        buffer.resize(capacity, len + 1) == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return FALSE;
    }
    return TRUE;
}

U_NAMESPACE_END
