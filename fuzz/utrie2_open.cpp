// Fuzzes opening a serialized UTrie2 image of either width and reading it
// every way: code point and lead-unit lookups, UTF-16 and UTF-8 steps,
// enumeration, serialization and swapping.
#include <cstring>
#include <vector>

#include "data/udataswp.h"
#include "tries/utrie2.h"

namespace {

// Adds one to the int32_t behind context for each range reported, so context must point to a
// writable counter. Returning true keeps the enumeration going.
UBool U_CALLCONV countRange(const void *context, UChar32, UChar32, uint32_t) {
    ++*(int32_t *)context;
    return true;
}

void readEverything(const UTrie2 *trie) {
    uint32_t sum = 0;
    // A step of 7 shares no factor with power-of-two block sizes, so the lookups fall on varying
    // offsets within blocks.
    for (UChar32 c = 0; c <= 0x110000; c += 7) {
        // data32 is null for 16-bit values; it selects the macro that matches the width, while
        // utrie2_get32 takes either.
        sum += trie->data32 != nullptr ? UTRIE2_GET32(trie, c) : UTRIE2_GET16(trie, c);
        sum += utrie2_get32(trie, c);
    }
    for (UChar32 u = 0xd800; u <= 0xdbff; ++u) sum += utrie2_get32FromLeadSurrogateCodeUnit(trie, u);
    // Two surrogate pairs (U+10000 and U+10FFFF), then a lead followed by a non-trail and a lone
    // trail, so that the unpaired paths run too.
    static const UChar text16[] = {0x41, 0xd800, 0xdc00, 0xdbff, 0xdfff, 0xd800, 0x20ac, 0xdc00, 0xffff};
    for (const UChar *p = text16, *limit = text16 + 9; p < limit;) {
        UChar32 c;
        uint32_t v;
        if (trie->data32 != nullptr) {
            UTRIE2_U16_NEXT32(trie, p, limit, c, v);
        } else {
            UTRIE2_U16_NEXT16(trie, p, limit, c, v);
        }
        sum += v;
    }
    // Well-formed sequences of one to four bytes, then ill-formed ones: an encoded surrogate, an
    // overlong NUL and a truncated sequence above U+10FFFF.
    static const uint8_t text8[] = {0x41, 0xc3, 0xa9, 0xe2, 0x82, 0xac, 0xf0, 0x9f, 0x98, 0x80, 0xed, 0xa0, 0x80, 0xc0, 0x80, 0xf4, 0x90, 0x80};
    if (trie->data32 == nullptr) {
        for (const uint8_t *p = text8, *limit = text8 + sizeof(text8); p < limit;) {
            uint16_t v;
            UTRIE2_U8_NEXT16(trie, p, limit, v);
            sum += v;
        }
        for (const uint8_t *p = text8 + sizeof(text8); p > text8;) {
            uint16_t v;
            UTRIE2_U8_PREV16(trie, text8, p, v);
            sum += v;
        }
    }
    int32_t ranges = 0;
    utrie2_enum(trie, nullptr, countRange, &ranges);
    // Covers the 1024 code points that share this lead unit, U+1F400 to U+1F7FF.
    utrie2_enumForLeadSurrogate(trie, 0xd83d, nullptr, countRange, &ranges);
    (void)sum;
}

}  // namespace

// Opens the same bytes at both widths; a width that is rejected is skipped, and an accepted trie
// is read, serialized, cloned and closed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 0x80000) return 0;
    std::vector<uint32_t> aligned((size + 3) / 4);
    if (size > 0) memcpy(aligned.data(), data, size);
    for (UTrie2ValueWidth bits : {UTRIE2_16_VALUE_BITS, UTRIE2_32_VALUE_BITS}) {
        UErrorCode errorCode = U_ZERO_ERROR;
        int32_t actualLength = 0;
        UTrie2 *trie = utrie2_openFromSerialized(bits, aligned.data(), (int32_t)size, &actualLength, &errorCode);
        if (U_FAILURE(errorCode)) continue;
        readEverything(trie);
        // actualLength is the size of the image itself, rounded up here to whole words: 18 bytes
        // take 5.
        std::vector<uint32_t> copy((actualLength + 3) / 4);
        utrie2_serialize(trie, copy.data(), actualLength, &errorCode);
        UTrie2 *thawed = utrie2_cloneAsThawed(trie, &errorCode);
        utrie2_close(thawed);
        utrie2_close(trie);
    }
    // The swapper checks its input on its own.
    UErrorCode errorCode = U_ZERO_ERROR;
    // The output has the opposite byte order to the platform, so multi-byte fields really are
    // reversed.
    UDataSwapper *ds = udata_openSwapper(U_IS_BIG_ENDIAN, U_CHARSET_FAMILY, !U_IS_BIG_ENDIAN, U_CHARSET_FAMILY, &errorCode);
    if (U_SUCCESS(errorCode)) {
        std::vector<uint32_t> out(aligned.size() + 1);
        utrie2_swapAnyVersion(ds, aligned.data(), (int32_t)size, out.data(), &errorCode);
        udata_closeSwapper(ds);
    }
    return 0;
}
