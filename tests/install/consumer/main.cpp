// Normalizes a character and looks up its name: both read the data library,
// so this fails if the library finds no data or only an empty package.
#include <cstdio>

#include "vok/uchar.h"
#include "vok/unistr.h"
#include "vok/unorm2.h"

int main() {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2 *nfd = unorm2_getInstance(nullptr, "nfc", UNORM2_DECOMPOSE, &status);
    UChar source[] = {0xc5};
    UChar result[8];
    int32_t length = unorm2_normalize(nfd, source, 1, result, 8, &status);
    char name[80];
    u_charName(0xc5, U_NAME_MODERN, name, (int32_t)sizeof name, &status);
    if (U_FAILURE(status)) {
        std::printf("failed: %s\n", u_errorName(status));
        return 1;
    }
    vok::UnicodeString text(result, length);
    std::printf("NFD of U+00C5:");
    for (int32_t i = 0; i < text.length(); ++i) {
        std::printf(" U+%04X", (unsigned)text.charAt(i));
    }
    std::printf("\nU+00C5 is %s\n", name);
    return 0;
}
