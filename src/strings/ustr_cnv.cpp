// The shared default converter, and the plain UTF-16 string copies to and
// from the default code page.
#include "vok/ucnv.h"
#include "vok/ustring.h"

#include "foundation/umutex.h"
#include "strings/ustr_cnv.h"

namespace {

UConverter *gDefaultConverter = nullptr;

UConverter *takeCachedConverter() {
    U_NAMESPACE_QUALIFIER Mutex lock;
    UConverter *converter = gDefaultConverter;
    gDefaultConverter = nullptr;
    return converter;
}

// The direction-independent shape of ucnv_toUnicode and ucnv_fromUnicode.
template <typename Out, typename In>
using Conversion = void U_EXPORT2 (*)(UConverter *, Out **, const Out *, const In **, const In *,
                                      int32_t *, UBool, UErrorCode *);

// Converts at most n units of src (stopping at its NUL) into at most n units
// of dst with the default converter, flushing; NUL-terminates when there is
// room. On a failure other than a full target, dst becomes empty.
template <typename Out, typename In>
Out *convertPrefix(Out *dst, const In *src, int32_t n, Conversion<Out, In> convert) {
    if (dst == nullptr) {
        return dst;
    }
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = u_getDefaultConverter(&status);
    if (converter == nullptr || src == nullptr || n <= 0) {
        if (n > 0) {
            *dst = 0;
        }
        u_releaseDefaultConverter(converter);
        return dst;
    }
    int32_t srcLength = 0;
    while (srcLength < n && src[srcLength] != 0) {
        ++srcLength;
    }
    // A capacity meaning "no limit" must not reach past the address space.
    const uintptr_t room = (UINTPTR_MAX - (uintptr_t)dst) / sizeof(Out);
    Out *const dstLimit = dst + ((uintptr_t)n < room ? (uintptr_t)n : room);
    Out *target = dst;
    const In *source = src;
    convert(converter, &target, dstLimit, &source, src + srcLength, nullptr, TRUE, &status);
    ucnv_reset(converter);
    u_releaseDefaultConverter(converter);
    if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR) {
        *dst = 0;
    } else if (target < dstLimit) {
        *target = 0;
    }
    return dst;
}

// The capacity of the plain copies: they stop at the source's NUL.
constexpr int32_t kUnlimited = 0x0FFFFFFF;

}  // namespace

U_CAPI UConverter *U_EXPORT2 u_getDefaultConverter(UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    UConverter *converter = takeCachedConverter();
    if (converter == nullptr) {
        converter = ucnv_open(nullptr, status);
        if (U_FAILURE(*status)) {
            ucnv_close(converter);
            converter = nullptr;
        }
    }
    return converter;
}

U_CAPI void U_EXPORT2 u_releaseDefaultConverter(UConverter *converter) {
    if (converter == nullptr) {
        return;
    }
    if (gDefaultConverter == nullptr) {
        ucnv_reset(converter);
        U_NAMESPACE_QUALIFIER Mutex lock;
        if (gDefaultConverter == nullptr) {
            gDefaultConverter = converter;
            converter = nullptr;
        }
    }
    ucnv_close(converter);  // the cache was full
}

U_CAPI void U_EXPORT2 u_flushDefaultConverter(void) {
    ucnv_close(takeCachedConverter());
}

U_CAPI UChar *U_EXPORT2 u_uastrncpy(UChar *dst, const char *src, int32_t n) {
    return convertPrefix<UChar, char>(dst, src, n, ucnv_toUnicode);
}

U_CAPI UChar *U_EXPORT2 u_uastrcpy(UChar *dst, const char *src) {
    return convertPrefix<UChar, char>(dst, src, kUnlimited, ucnv_toUnicode);
}

U_CAPI char *U_EXPORT2 u_austrncpy(char *dst, const UChar *src, int32_t n) {
    return convertPrefix<char, UChar>(dst, src, n, ucnv_fromUnicode);
}

U_CAPI char *U_EXPORT2 u_austrcpy(char *dst, const UChar *src) {
    return convertPrefix<char, UChar>(dst, src, kUnlimited, ucnv_fromUnicode);
}
