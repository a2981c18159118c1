// Runs the canonical iterator over arbitrary short UTF-16 text: it must
// either refuse the text or give strings, each canonically equivalent to the
// text (the same NFD).
#include <stddef.h>
#include <stdint.h>

#include "fuzz_check.h"
#include "vok/caniter.h"
#include "vok/normalizer2.h"
#include "vok/unistr.h"

U_NAMESPACE_USE

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 64) {
        return 0;
    }
    UnicodeString text;
    for (size_t i = 0; i + 1 < size; i += 2) {
        text.append((UChar)(data[i] | (data[i + 1] << 8)));
    }
    UErrorCode status = U_ZERO_ERROR;
    const Normalizer2 *nfd = Normalizer2::getInstance(nullptr, "nfc", UNORM2_DECOMPOSE, status);
    require(U_SUCCESS(status));
    UnicodeString expected;
    nfd->normalize(text, expected, status);
    CanonicalIterator iterator(text, status);
    if (U_FAILURE(status)) {
        return 0;  // too many equivalents to list
    }
    // The strings are the product of each segment's equivalents (3^n for n
    // Hangul syllables); the first few thousand are checked.
    int32_t count = 0;
    for (UnicodeString s = iterator.next(); !s.isBogus() && count < 2000; s = iterator.next(), ++count) {
        UnicodeString decomposed;
        nfd->normalize(s, decomposed, status);
        require(U_SUCCESS(status) && decomposed == expected);
    }
    return 0;
}
