// The shared default converter, and the plain UTF-16 string copies to and
// from the default code page.
#include "vok/ucnv.h"
#include "vok/ustring.h"

#include "foundation/umutex.h"
#include "strings/ustr_cnv.h"

namespace {

UConverter *gDefaultConverter = nullptr;

// The conversions below stop at the source's NUL, so a capacity this large
// only says "no limit" without letting target + capacity overflow.
constexpr int32_t kUnlimited = 0x0FFFFFFF;

UConverter *takeCachedConverter() {
    U_NAMESPACE_QUALIFIER Mutex lock;
    UConverter *converter = gDefaultConverter;
    gDefaultConverter = nullptr;
    return converter;
}

// Source units before the NUL, at most n.
int32_t unitsBeforeNul(const UChar *s, int32_t n) {
    int32_t i = 0;
    while (i < n && s[i] != 0) {
        ++i;
    }
    return i;
}

int32_t bytesBeforeNul(const char *s, int32_t n) {
    int32_t i = 0;
    while (i < n && s[i] != 0) {
        ++i;
    }
    return i;
}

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
    UChar *target = dst;
    const char *source = src;
    ucnv_toUnicode(converter, &target, dst + n, &source, src + bytesBeforeNul(src, n), nullptr,
                   TRUE, &status);
    ucnv_reset(converter);
    u_releaseDefaultConverter(converter);
    if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR) {
        *dst = 0;
    } else if (target < dst + n) {
        *target = 0;
    }
    return dst;
}

U_CAPI UChar *U_EXPORT2 u_uastrcpy(UChar *dst, const char *src) {
    if (dst == nullptr) {
        return dst;
    }
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = u_getDefaultConverter(&status);
    if (converter == nullptr || src == nullptr) {
        *dst = 0;
    } else {
        ucnv_toUChars(converter, dst, kUnlimited, src, -1, &status);
        if (U_FAILURE(status)) {
            *dst = 0;
        }
    }
    u_releaseDefaultConverter(converter);
    return dst;
}

U_CAPI char *U_EXPORT2 u_austrncpy(char *dst, const UChar *src, int32_t n) {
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
    char *target = dst;
    const UChar *source = src;
    ucnv_fromUnicode(converter, &target, dst + n, &source, src + unitsBeforeNul(src, n), nullptr,
                     TRUE, &status);
    ucnv_reset(converter);
    u_releaseDefaultConverter(converter);
    if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR) {
        *dst = 0;
    } else if (target < dst + n) {
        *target = 0;
    }
    return dst;
}

U_CAPI char *U_EXPORT2 u_austrcpy(char *dst, const UChar *src) {
    if (dst == nullptr) {
        return dst;
    }
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = u_getDefaultConverter(&status);
    if (converter == nullptr || src == nullptr) {
        *dst = 0;
    } else {
        const int32_t length = ucnv_fromUChars(converter, dst, kUnlimited, src, -1, &status);
        dst[U_SUCCESS(status) ? length : 0] = 0;
    }
    u_releaseDefaultConverter(converter);
    return dst;
}
