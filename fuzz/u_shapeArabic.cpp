// Shapes arbitrary UTF-16 with arbitrary options: every accepted call must
// stay within its buffers, a buffer of the preflighted size must take the
// result, and a too small one must report an overflow.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <memory>
#include <vector>

#include "fuzz_check.h"
#include "vok/ushape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4 || size > 8192) {
        return 0;
    }
    uint32_t options;
    memcpy(&options, data, 4);
    const int32_t length = (int32_t)((size - 4) / 2);
    // Exactly sized copies, so that any read or write past them is caught.
    std::unique_ptr<UChar[]> source(new UChar[(size_t)length + 1]);
    if (length > 0) {
        memcpy(source.get(), data + 4, (size_t)length * sizeof(UChar));
    }

    UErrorCode status = U_ZERO_ERROR;
    const int32_t needed = u_shapeArabic(source.get(), length, nullptr, 0, options, &status);
    if (status == U_ILLEGAL_ARGUMENT_ERROR || status == U_UNSUPPORTED_ERROR) {
        return 0;  // options it does not take
    }
    require(needed >= 0);
    const bool preflighted = status == U_BUFFER_OVERFLOW_ERROR || (needed == 0 && U_SUCCESS(status));
    if (!preflighted) {
        return 0;  // a failure that preflighting reports, such as no room for lam-alef
    }
    // The size preflighting gives may be larger than the result (removed
    // tashkeel, U+FFFF and U+FFFE go unnoticed there), never smaller.
    std::unique_ptr<UChar[]> dest(new UChar[(size_t)needed + 1]);
    status = U_ZERO_ERROR;
    const int32_t filled = u_shapeArabic(source.get(), length, dest.get(), needed + 1, options, &status);
    if (U_FAILURE(status)) {
        return 0;  // such as no space for a lam-alef or a seen tail
    }
    require(0 <= filled && filled <= needed);
    if (needed > 0) {
        std::unique_ptr<UChar[]> exact(new UChar[(size_t)needed]);
        status = U_ZERO_ERROR;
        require(u_shapeArabic(source.get(), length, exact.get(), needed, options, &status) == filled &&
                U_SUCCESS(status));
    }
    if (filled > 0) {
        std::unique_ptr<UChar[]> small(new UChar[(size_t)filled - 1 + 1]);
        status = U_ZERO_ERROR;
        const int32_t reported = u_shapeArabic(source.get(), length, small.get(), filled - 1, options, &status);
        require(status == U_BUFFER_OVERFLOW_ERROR && reported >= filled);
    }
    return 0;
}
