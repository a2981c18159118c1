// Block conversion between UTF-8 and UTF-16: the shuffle tables and the
// choice, once, of the widest vectors the processor has (AVX2, else SSSE3;
// with SSE2 alone only ASCII blocks are taken; elsewhere none are, and the
// callers convert character by character). VOK_FORCE_UTF_BLOCKS=avx2, ssse3,
// sse2 or none narrows the choice, so that each kind can be tested anywhere.
#include "strings/utf_blocks.h"

#include <stdlib.h>
#include <string.h>

#include "strings/utf_blocks_impl.h"

#if VOK_UTF_BLOCKS_SIMD
#include <emmintrin.h>
#endif

U_NAMESPACE_BEGIN

namespace {

// Each table row is filled to 16 bytes with 0x80, which clears a byte.
constexpr void finishRow(ShuffleTable &table, int key, int used, int length) {
    table.length[key] = (uint8_t)length;
    for (int i = used; i < 16; ++i) {
        table.shuffle[key][i] = 0x80;
    }
}

constexpr ShuffleTable makeLaneCompaction() {
    ShuffleTable table{};
    for (int key = 0; key < 256; ++key) {
        int out = 0;
        for (int lane = 0; lane < 8; ++lane) {
            if ((key >> lane) & 1) {
                table.shuffle[key][out++] = (uint8_t)(2 * lane);
                table.shuffle[key][out++] = (uint8_t)(2 * lane + 1);
            }
        }
        finishRow(table, key, out, out / 2);
    }
    return table;
}

constexpr ShuffleTable makeTwoByteCompaction() {
    ShuffleTable table{};
    for (int key = 0; key < 256; ++key) {
        int out = 0;
        for (int lane = 0; lane < 8; ++lane) {
            table.shuffle[key][out++] = (uint8_t)(2 * lane);
            if ((key >> lane) & 1) {
                table.shuffle[key][out++] = (uint8_t)(2 * lane + 1);
            }
        }
        finishRow(table, key, out, out);
    }
    return table;
}

constexpr ShuffleTable makeThreeByteCompaction() {
    ShuffleTable table{};
    for (int key = 0; key < 256; ++key) {
        int out = 0;
        for (int lane = 0; lane < 4; ++lane) {
            const int count = ((key >> (2 * lane)) & 3) + 1;  // 4 never occurs
            for (int k = 0; k < count && k < 3; ++k) {
                table.shuffle[key][out++] = (uint8_t)(4 * lane + k);
            }
        }
        finishRow(table, key, out, out);
    }
    return table;
}

}  // namespace

extern const ShuffleTable kLaneCompaction = makeLaneCompaction();
extern const ShuffleTable kTwoByteCompaction = makeTwoByteCompaction();
extern const ShuffleTable kThreeByteCompaction = makeThreeByteCompaction();

namespace {

void utf8BlocksNone(const uint8_t *&, const uint8_t *, UChar *&, const UChar *) {}

void utf16BlocksNone(const UChar *&, const UChar *, uint8_t *&, const uint8_t *) {}

#if VOK_UTF_BLOCKS_SIMD

// SSE2, always there on x86-64: runs of 16 ASCII bytes or 8 ASCII units.
void utf8BlocksSse2(const uint8_t *&s, const uint8_t *limit, UChar *&d, const UChar *destLimit) {
    const __m128i zero = _mm_setzero_si128();
    while (limit - s >= 16 && destLimit - d >= 16) {
        const __m128i bytes = _mm_loadu_si128((const __m128i *)s);
        if (_mm_movemask_epi8(bytes) != 0) {
            break;
        }
        _mm_storeu_si128((__m128i *)d, _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128((__m128i *)(d + 8), _mm_unpackhi_epi8(bytes, zero));
        s += 16;
        d += 16;
    }
}

void utf16BlocksSse2(const UChar *&s, const UChar *limit, uint8_t *&d, const uint8_t *destLimit) {
    const __m128i nonAscii = _mm_set1_epi16((short)0xff80);
    const __m128i zero = _mm_setzero_si128();
    while (limit - s >= 8 && destLimit - d >= 8) {
        const __m128i units = _mm_loadu_si128((const __m128i *)s);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, nonAscii), zero)) != 0xffff) {
            break;
        }
        _mm_storel_epi64((__m128i *)d, _mm_packus_epi16(units, units));
        s += 8;
        d += 8;
    }
}

#endif

struct BlockConverters {
    Utf8BlocksFn fromUtf8;
    Utf16BlocksFn toUtf8;
};

// The kinds from the widest down; each is taken only where the processor has it.
BlockConverters chooseBlockConverters() {
    const char *forced = getenv("VOK_FORCE_UTF_BLOCKS");
    auto allowed = [forced](const char *kind) { return forced == nullptr || strcmp(forced, kind) == 0; };
#if VOK_UTF_BLOCKS_SIMD
    __builtin_cpu_init();
    if (allowed("avx2") && __builtin_cpu_supports("avx2")) {
        return {utf8BlocksAvx2, utf16BlocksAvx2};
    }
    if (allowed("ssse3") && __builtin_cpu_supports("ssse3")) {
        return {utf8BlocksSsse3, utf16BlocksSsse3};
    }
    if (allowed("sse2")) {
        return {utf8BlocksSse2, utf16BlocksSse2};
    }
#else
    (void)allowed;
#endif
    return {utf8BlocksNone, utf16BlocksNone};
}

const BlockConverters &blockConverters() {
    static const BlockConverters converters = chooseBlockConverters();
    return converters;
}

}  // namespace

void utf8BlocksToUtf16(const uint8_t *&s, const uint8_t *limit, UChar *&d, const UChar *destLimit) {
    blockConverters().fromUtf8(s, limit, d, destLimit);
}

void utf16BlocksToUtf8(const UChar *&s, const UChar *limit, uint8_t *&d, const uint8_t *destLimit) {
    blockConverters().toUtf8(s, limit, d, destLimit);
}

U_NAMESPACE_END
