// Byte-string helpers.

#include "foundation/cstring.h"

#include "foundation/cmemory.h"

// Maps case, compares, duplicates and formats byte strings by fixed ASCII rules, so case mapping
// does not depend on the C locale. The whole-string case functions and the caseless comparison go
// through the single-character mappers, which leave other bytes unchanged. The duplicators return
// memory from uprv_malloc that the caller owns. Signed integers of both widths share one digit
// writer, while uprv_itou builds UTF-16 digits by itself.
U_CAPI char U_EXPORT2 uprv_toupper(char c) {
    return ('a' <= c && c <= 'z') ? (char)(c - 'a' + 'A') : c;
}

U_CAPI char U_EXPORT2 uprv_asciitolower(char c) {
    return ('A' <= c && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

U_CAPI char U_EXPORT2 uprv_ebcdictolower(char c) {
    uint8_t b = (uint8_t)c;
    // EBCDIC capitals lie in three separate runs, so a single range test would also catch the
    // bytes in the gaps. Each capital is 0x40 above its small letter: 0xc1 becomes 0x81.
    if ((0xc1 <= b && b <= 0xc9) || (0xd1 <= b && b <= 0xd9) || (0xe2 <= b && b <= 0xe9)) {
        return (char)(b - 0x40);
    }
    return c;
}

U_CAPI char *U_EXPORT2 T_CString_toLowerCase(char *str) {
    for (char *p = str; p != nullptr && *p != 0; ++p) {
        *p = uprv_asciitolower(*p);
    }
    return str;
}

U_CAPI char *U_EXPORT2 T_CString_toUpperCase(char *str) {
    for (char *p = str; p != nullptr && *p != 0; ++p) {
        *p = uprv_toupper(*p);
    }
    return str;
}

namespace {

// With bounded set, n equal bytes end the comparison as a match, so n = 0 matches two non-null
// strings.
int compareCaseless(const char *str1, const char *str2, bool bounded, uint32_t n) {
    if (str1 == nullptr) {
        return str2 == nullptr ? 0 : -1;
    }
    if (str2 == nullptr) {
        return 1;
    }
    for (uint32_t i = 0; !bounded || i < n; ++i) {
        uint8_t c1 = (uint8_t)str1[i];
        uint8_t c2 = (uint8_t)str2[i];
        if (c1 == 0) {
            return c2 == 0 ? 0 : -1;
        }
        if (c2 == 0) {
            return 1;
        }
        int d = (int)(uint8_t)uprv_asciitolower((char)c1) - (int)(uint8_t)uprv_asciitolower((char)c2);
        if (d != 0) {
            return d;
        }
    }
    return 0;
}

}  // namespace

U_CAPI int U_EXPORT2 T_CString_stricmp(const char *str1, const char *str2) {
    return compareCaseless(str1, str2, false, 0);
}

U_CAPI int U_EXPORT2 T_CString_strnicmp(const char *str1, const char *str2, uint32_t n) {
    return compareCaseless(str1, str2, true, n);
}

U_CAPI char *U_EXPORT2 uprv_strdup(const char *src) {
    size_t length = strlen(src) + 1;
    char *dup = (char *)uprv_malloc(length);
    if (dup != nullptr) {
        memcpy(dup, src, length);
    }
    return dup;
}

U_CAPI char *U_EXPORT2 uprv_strndup(const char *src, int32_t n) {
    if (n < 0) {
        return uprv_strdup(src);
    }
    char *dup = (char *)uprv_malloc((size_t)n + 1);
    if (dup != nullptr) {
        // Copies exactly n bytes without looking for a NUL, so src must have n readable bytes.
        memcpy(dup, src, (size_t)n);
        dup[n] = 0;
    }
    return dup;
}

U_CAPI int32_t U_EXPORT2 T_CString_stringToInteger(const char *integerString, int32_t radix) {
    char *end;
    // strtoul accepts a leading minus and wraps, so "-5" comes back as -5 after the cast, while
    // "4294967295" becomes -1. Text without digits gives 0.
    return (int32_t)strtoul(integerString, &end, radix);
}

namespace {

// Writes the digits of `magnitude` (with a leading "-" when `negative`).
int32_t formatUnsigned(char *buffer, uint64_t magnitude, bool negative, uint32_t radix) {
    if (radix < 2 || radix > 36) {
        buffer[0] = 0;
        return 0;
    }
    char digits[T_CSTRING_INTEGER_BUFFER_SIZE];
    int32_t count = 0;
    // Runs at least once so that 0 yields "0".
    do {
        uint32_t digit = (uint32_t)(magnitude % radix);
        digits[count++] = (char)(digit < 10 ? '0' + digit : 'A' + digit - 10);
        magnitude /= radix;
    } while (magnitude != 0);
    int32_t length = 0;
    if (negative) {
        buffer[length++] = '-';
    }
    while (count > 0) {
        buffer[length++] = digits[--count];
    }
    buffer[length] = 0;
    return length;
}

}  // namespace

U_CAPI int32_t U_EXPORT2 T_CString_integerToString(char *buffer, int32_t v, int32_t radix) {
    if (radix == 10 && v < 0) {
        // Widening before negating keeps the magnitude of INT32_MIN representable.
        return formatUnsigned(buffer, (uint64_t)(-(int64_t)v), true, 10);
    }
    // Going through uint32_t prevents sign extension to 64 bits: -1 in radix 16 gives "FFFFFFFF".
    return formatUnsigned(buffer, (uint32_t)v, false, (uint32_t)radix);
}

U_CAPI int32_t U_EXPORT2 T_CString_int64ToString(char *buffer, int64_t v, uint32_t radix) {
    if (radix == 10 && v < 0) {
        // Unsigned subtraction gives the magnitude even of INT64_MIN, which has no positive
        // int64_t counterpart.
        return formatUnsigned(buffer, (uint64_t)0 - (uint64_t)v, true, 10);
    }
    return formatUnsigned(buffer, (uint64_t)v, false, radix);
}

U_CAPI int32_t U_EXPORT2 uprv_itou(UChar *buffer, int32_t capacity, uint32_t i, uint32_t radix,
                                   int32_t minWidth) {
    if (radix < 2 || radix > 36 || capacity < 0) {
        return 0;
    }
    int32_t length = 0;
    while (length < capacity) {
        uint32_t digit = i % radix;
        buffer[length++] = (UChar)(digit < 10 ? u'0' + digit : u'A' + digit - 10);
        i /= radix;
        if (i == 0) {
            break;
        }
    }
    // Padding is appended before the reversal, so it ends up in front: 5 with minWidth 3 goes from
    // "500" to "005".
    while (length < minWidth && length < capacity) {
        buffer[length++] = u'0';
    }
    // A result that fills the buffer gets no NUL, so callers must then rely on the returned
    // length.
    if (length < capacity) {
        buffer[length] = 0;
    }
    // The digits came least significant first.
    for (int32_t j = 0; j < length / 2; ++j) {
        UChar t = buffer[j];
        buffer[j] = buffer[length - 1 - j];
        buffer[length - 1 - j] = t;
    }
    return length;
}
