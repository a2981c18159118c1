// Fuzzes the UTF-8 UText: iteration forward, backward and from arbitrary
// positions must stay in bounds and agree with plain decoding.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_check.h"
#include "vok/utext.h"
#include "vok/utf.h"

// Decodes the input once with U8_NEXT into parallel lists of start offsets and code points, which
// are the expected answers for a UText over the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > (1 << 16)) {
        return 0;
    }
    const int32_t length = (int32_t)size;
    std::unique_ptr<char[]> src(new char[size]);
    memcpy(src.get(), data, size);

    std::vector<int32_t> starts;
    std::vector<UChar32> codePoints;
    for (int32_t i = 0; i < length;) {
        starts.push_back(i);
        UChar32 c;
        U8_NEXT(src.get(), i, length, c);
        // An ill-formed sequence decodes to a negative value, while the UText must report U+FFFD
        // for it.
        codePoints.push_back(c < 0 ? 0xfffd : c);
    }

    UErrorCode status = U_ZERO_ERROR;
    UText ut = UTEXT_INITIALIZER;
    utext_openUTF8(&ut, src.get(), length, &status);
    require(U_SUCCESS(status) && utext_nativeLength(&ut) == length);
    for (size_t k = 0; k < codePoints.size(); ++k) {
        require(utext_getNativeIndex(&ut) == starts[k]);
        require(utext_next32(&ut) == codePoints[k]);
    }
    require(utext_next32(&ut) == U_SENTINEL && utext_getNativeIndex(&ut) == length);
    // Starts at the end, where the forward pass stopped. The test comes before the decrement, so k
    // runs from size - 1 down to 0.
    for (size_t k = codePoints.size(); k-- > 0;) {
        require(utext_previous32(&ut) == codePoints[k]);
        require(utext_getNativeIndex(&ut) == starts[k]);
    }
    require(utext_previous32(&ut) == U_SENTINEL);

    // Positions taken from the input itself, including ones inside characters.
    for (size_t k = 0; k + 1 < size && k < 64; k += 2) {
        // The remainder covers 0 to size, the end included: with size 5, bytes 1 and 4 give 260 %
        // 6 = 2. An index inside a character then snaps back to its start.
        const int64_t index = ((data[k] << 8) | data[k + 1]) % (size + 1);
        utext_setNativeIndex(&ut, index);
        const int64_t at = utext_getNativeIndex(&ut);
        require(at <= index && at >= 0 && at <= length);
        const UChar32 c = utext_current32(&ut);
        require(utext_next32(&ut) == c);
        // At the end next32 does not move, so a step back would return the last character instead.
        if (c != U_SENTINEL) {
            require(utext_previous32(&ut) == c);
            require(utext_getNativeIndex(&ut) == at);
        }
    }
    std::vector<UChar> extracted(2 * size + 1);
    status = U_ZERO_ERROR;
    const int32_t n = utext_extract(&ut, 0, length, extracted.data(), (int32_t)extracted.size(), &status);
    require(U_SUCCESS(status) && n <= 2 * length);
    utext_close(&ut);
    return 0;
}
