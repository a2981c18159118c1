// UnicodeString extraction, and conversion to and from UTF-8, UTF-32 and
// invariant characters.
#include <string.h>

#include "vok/unistr.h"
#include "vok/ustring.h"

#include "foundation/cmemory.h"

// Copies text out of a UnicodeString as UTF-16 units, invariant characters, UTF-8 or UTF-32, and
// builds strings from UTF-8 and UTF-32. Extraction with start and len pins both to the string
// first and reports the needed length where it returns one. The builders open the string's buffer,
// convert straight into it and must release it before they can mark the string bogus or try again.
// Ill-formed input is replaced by U+FFFD in the UTF conversions rather than rejected.
U_NAMESPACE_BEGIN

void UnicodeString::extract(int32_t start, int32_t len, UChar *dst, int32_t dstStart) const {
    pinIndices(start, len);
    if (dst != nullptr && len > 0) {
        // memmove, because dst may point into this string's own array. No NUL is added.
        uprv_memmove(dst + dstStart, getArrayStart() + start, (size_t)len * sizeof(UChar));
    }
}

// Replaces the whole former content of target rather than appending to it.
void UnicodeString::extract(int32_t start, int32_t len, UnicodeString &target) const {
    target.replace(0, target.length(), *this, start, len);
}

// Returns the string's length on every path, errors included, so a caller can size a buffer from a
// first call with capacity 0.
int32_t UnicodeString::extract(UChar *dest, int32_t destCapacity, UErrorCode &errorCode) const {
    const int32_t len = length();
    if (U_FAILURE(errorCode)) {
        return len;
    }
    if (isBogus() || destCapacity < 0 || (dest == nullptr && destCapacity > 0)) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return len;
    }
    const UChar *array = getArrayStart();
    // Copies the whole string or nothing. A caller that already passes the string's own array
    // needs no copy.
    if (len > 0 && len <= destCapacity && array != dest) {
        uprv_memcpy(dest, array, (size_t)len * sizeof(UChar));
    }
    // For a string of 5 units, capacity 6 gets a NUL, capacity 5 gets the text with a warning, and
    // capacity 4 gets just the overflow error.
    if (len < destCapacity) {
        dest[len] = 0;
        // A leftover warning from an earlier call would be untrue now that the NUL is written;
        // other warnings stay.
        if (errorCode == U_STRING_NOT_TERMINATED_WARNING) {
            errorCode = U_ZERO_ERROR;
        }
    } else if (len == destCapacity) {
        errorCode = U_STRING_NOT_TERMINATED_WARNING;
    } else {
        errorCode = U_BUFFER_OVERFLOW_ERROR;
    }
    return len;
}

int32_t UnicodeString::extract(int32_t start, int32_t len, char *target, int32_t targetCapacity,
                               EInvariant) const {
    pinIndices(start, len);
    // All or nothing, unlike the extraction with code page "", which copies the part that fits.
    // Compare the returned len with targetCapacity to tell whether anything was written.
    if (target != nullptr && targetCapacity >= len) {
        u_UCharsToChars(getArrayStart() + start, target, len);
        if (len < targetCapacity) {
            target[len] = 0;
        }
    }
    return len;
}

int32_t UnicodeString::toUTF8(int32_t start, int32_t len, char *target, int32_t capacity) const {
    pinIndices(start, len);
    int32_t length8 = 0;
    UErrorCode errorCode = U_ZERO_ERROR;
    u_strToUTF8WithSub(target, capacity, &length8, getArrayStart() + start, len, 0xfffd, nullptr,
                       &errorCode);
    // On overflow this is the full length needed. The error code itself is dropped, so a result
    // above capacity is the caller's sign of a cut text.
    return length8;
}

int32_t UnicodeString::toUTF32(UChar32 *utf32, int32_t capacity, UErrorCode &errorCode) const {
    int32_t length32 = 0;
    if (U_SUCCESS(errorCode)) {
        u_strToUTF32WithSub(utf32, capacity, &length32, getArrayStart(), length(), 0xfffd, nullptr,
                            &errorCode);
    }
    return length32;
}

UnicodeString &UnicodeString::setToUTF8(const char *utf8, int32_t len) {
    // While a caller holds the buffer open the string must not change, so the request is ignored
    // without an error.
    if (fFlags & kOpenGetBuffer) {
        return *this;
    }
    remove();
    if (utf8 == nullptr) {
        return *this;
    }
    if (len < 0) {
        const size_t n = strlen(utf8);
        len = n > INT32_MAX ? INT32_MAX : (int32_t)n;
    }
    // UTF-16 never needs more units than the UTF-8 text has bytes.
    const int32_t capacity = len < US_STACKBUF_SIZE ? (int32_t)US_STACKBUF_SIZE : len + (len < INT32_MAX);
    // Beyond the stack size, the capacity has one unit more than the byte count, which leaves room
    // for a NUL: 100 bytes of ASCII would need 100 units and ask for 101.
    UChar *buffer = getBuffer(capacity);
    if (buffer == nullptr) {
        setToBogus();
        return *this;
    }
    int32_t length16 = 0;
    UErrorCode errorCode = U_ZERO_ERROR;
    u_strFromUTF8WithSub(buffer, getCapacity(), &length16, utf8, len, 0xfffd, nullptr, &errorCode);
    // Closes the buffer on failure too, with length 0, since setToBogus below must not meet an
    // open buffer.
    releaseBuffer(U_SUCCESS(errorCode) ? length16 : 0);
    if (U_FAILURE(errorCode)) {
        setToBogus();
    }
    return *this;
}

UnicodeString UnicodeString::fromUTF8(const char *utf8, int32_t len) {
    UnicodeString result;
    result.setToUTF8(utf8, len);
    return result;
}

UnicodeString UnicodeString::fromUTF32(const UChar32 *utf32, int32_t len) {
    UnicodeString result;
    // Null gives an empty string, not a bogus one.
    if (utf32 == nullptr) {
        return result;
    }
    if (len < -1) {
        result.setToBogus();  // as the conversion rejects it
        return result;
    }
    if (len < 0) {
        len = 0;
        while (utf32[len] != 0) {
            ++len;
        }
    }
    // Guesses that few code points need a surrogate pair: 160 of them ask for 160 + 10 + 4 = 174
    // units.
    int64_t capacity = len < 16 ? 15 : (int64_t)len + len / 16 + 4;
    for (;;) {
        if (capacity > INT32_MAX - 16) {
            result.setToBogus();
            return result;
        }
        UChar *buffer = result.getBuffer((int32_t)capacity);
        if (buffer == nullptr) {
            result.setToBogus();
            return result;
        }
        int32_t length16 = 0;
        UErrorCode errorCode = U_ZERO_ERROR;
        u_strFromUTF32WithSub(buffer, result.getCapacity(), &length16, utf32, len, 0xfffd, nullptr,
                              &errorCode);
        result.releaseBuffer(U_SUCCESS(errorCode) ? length16 : 0);
        // length16 now holds the exact need, so the second round fits. If all 160 code points are
        // supplementary, it asks for 320 + 1 units.
        if (errorCode == U_BUFFER_OVERFLOW_ERROR) {
            capacity = (int64_t)length16 + 1;
            continue;
        }
        if (U_FAILURE(errorCode)) {
            result.setToBogus();
        }
        return result;
    }
}

UnicodeString UnicodeString::tempSubString(int32_t start, int32_t len) const {
    if (fFlags & (kIsBogus | kOpenGetBuffer)) {
        UnicodeString bogus;
        bogus.setToBogus();
        return bogus;
    }
    pinIndices(start, len);
    // Aliases this string's array instead of copying it, so the result must not outlive this
    // string or a change to it. FALSE says that no NUL need follow the text.
    return UnicodeString(FALSE, getArrayStart() + start, len);
}

U_NAMESPACE_END
