// Loads arbitrary bytes as the payload of a "cnv" conversion table (a data
// item's header, when present, is skipped), and, when they are accepted,
// converts bytes and text through every path of the table charset: split
// buffers, fallbacks, the swapped LF/NL variant, the Unicode sets.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "conversion/ucnvmbcs.h"
#include "vok/ucnv.h"
#include "vok/uset.h"

namespace {

void convert(UConverter *cnv, const uint8_t *data, size_t size) {
    UErrorCode status = U_ZERO_ERROR;
    // Up to 2 KiB of bytes and text at once, through the fast loops.
    size_t length = size > 2048 ? 2048 : size;
    std::vector<UChar> all(length + 8);
    ucnv_toUChars(cnv, all.data(), (int32_t)all.size(), (const char *)data, (int32_t)length,
                  &status);
    for (size_t i = 0; i < all.size(); ++i) {
        all[i] = (UChar)(i < length / 2 ? (data[2 * i] | (data[2 * i + 1] << 8)) : i * 97);
    }
    std::vector<char> out(all.size() * 4);
    status = U_ZERO_ERROR;
    ucnv_fromUChars(cnv, out.data(), (int32_t)out.size(), all.data(), (int32_t)all.size(), &status);
    // Bytes in pieces of 3, then text in pieces of 5 with fallbacks on.
    status = U_ZERO_ERROR;
    UChar units[256];
    const char *source = (const char *)data;
    const char *limit = source + (size > 600 ? 600 : size);
    while (source < limit) {
        const char *pieceLimit = limit - source > 3 ? source + 3 : limit;
        UChar *target = units;
        status = U_ZERO_ERROR;
        ucnv_toUnicode(cnv, &target, units + 256, &source, pieceLimit, nullptr,
                       pieceLimit == limit, &status);
        if (U_FAILURE(status)) break;
    }
    ucnv_setFallback(cnv, TRUE);
    UChar text[200];
    for (int i = 0; i < 200; ++i) {
        text[i] = (UChar)(i < (int)size / 2 ? (data[2 * i] | (data[2 * i + 1] << 8)) : i * 331);
    }
    const UChar *s = text;
    char bytes[1024];
    while (s < text + 200) {
        const UChar *pieceLimit = text + 200 - s > 5 ? s + 5 : text + 200;
        char *target = bytes;
        status = U_ZERO_ERROR;
        ucnv_fromUnicode(cnv, &target, bytes + sizeof(bytes), &s, pieceLimit, nullptr,
                         pieceLimit == text + 200, &status);
        if (U_FAILURE(status)) break;
    }
    status = U_ZERO_ERROR;
    USet *set = uset_open(1, 0);
    ucnv_getUnicodeSet(cnv, set, UCNV_ROUNDTRIP_AND_FALLBACK_SET, &status);
    uset_close(set);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Built items start with the standard data header: magic DA 27 after the size word.
    size_t skip = 0;
    if (size >= 4 && data[2] == 0xda && data[3] == 0x27) {
        skip = (size_t)(data[0] | (data[1] << 8));
        if (skip > size) skip = size;
    }
    std::vector<uint32_t> copy((size - skip + 3) / 4 + 1);
    memcpy(copy.data(), data + skip, size - skip);
    for (uint32_t options : {0u, (uint32_t)UCNV_OPTION_SWAP_LFNL}) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter *cnv = ucnv_MBCSOpenMemory((const uint8_t *)copy.data(), (int32_t)(size - skip),
                                              nullptr, options, &status);
        if (U_SUCCESS(status) && cnv != nullptr) {
            convert(cnv, data, size);
        }
        ucnv_close(cnv);
    }
    return 0;
}
