// Block conversion between UTF-8 and UTF-16: the shuffle tables and the
// choice, once, of the widest vectors the processor has (AVX-512, AVX2, else
// SSSE3; with SSE2 alone, or on other processors with 64-bit words, only
// ASCII blocks are taken; the callers convert the rest character by
// character). What the wide blocks leave near either end goes through
// 16-byte blocks, so that little is left to the callers.
// VOK_FORCE_UTF_BLOCKS=avx512, avx2, ssse3, sse2, words or none narrows the
// choice, so that each kind can be tested on any machine that has it.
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
            const int count = 1 + ((key >> lane) & 1) + ((key >> (lane + 4)) & 1);
            for (int k = 0; k < count; ++k) {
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

// Any processor: runs of 8 ASCII bytes or units, tested a 64-bit word at a time.
void utf8BlocksWords(const uint8_t *&s, const uint8_t *limit, UChar *&d, const UChar *destLimit) {
    while (limit - s >= 8 && destLimit - d >= 8) {
        uint64_t bytes;
        memcpy(&bytes, s, 8);
        if ((bytes & 0x8080808080808080ull) != 0) {
            break;
        }
        for (int i = 0; i < 8; ++i) {
            d[i] = s[i];
        }
        s += 8;
        d += 8;
    }
}

void utf16BlocksWords(const UChar *&s, const UChar *limit, uint8_t *&d, const uint8_t *destLimit) {
    while (limit - s >= 8 && destLimit - d >= 8) {
        uint64_t units[2];
        memcpy(units, s, 16);
        if (((units[0] | units[1]) & 0xff80ff80ff80ff80ull) != 0) {
            break;
        }
        for (int i = 0; i < 8; ++i) {
            d[i] = (uint8_t)s[i];
        }
        s += 8;
        d += 8;
    }
}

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

int64_t utf8LengthNone(const uint8_t *&, const uint8_t *) { return 0; }

int64_t utf16LengthNone(const UChar *&, const UChar *) { return 0; }

struct BlockConverters {
    Utf8BlocksFn fromUtf8;
    Utf16BlocksFn toUtf8;
    Utf8LengthFn utf8Length;
    Utf16LengthFn utf16Length;
    // A kind with 16-byte blocks for what the wide blocks leave near the
    // ends, and the source length of a wide block; null and 0 without one.
    const BlockConverters *narrow;
    int32_t wideBytes;
};

// The kinds from the widest down: the first the processor has, at most the
// one VOK_FORCE_UTF_BLOCKS names (an unknown name is ignored).
BlockConverters chooseBlockConverters() {
    struct Kind {
        const char *name;
        bool supported;
        BlockConverters converters;
    };
#if VOK_UTF_BLOCKS_SIMD
    __builtin_cpu_init();
    const bool ssse3 = __builtin_cpu_supports("ssse3") != 0;
    static const BlockConverters ssse3Blocks = {utf8BlocksSsse3, utf16BlocksSsse3, utf8LengthSsse3,
                                          utf16LengthSsse3, nullptr, 0};
    const Kind kinds[] = {
        {"avx512",
         __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") &&
             __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2") &&
             __builtin_cpu_supports("popcnt"),
         {utf8BlocksAvx512, utf16BlocksAvx512, utf8LengthAvx512, utf16LengthAvx512, &ssse3Blocks, 64}},
        {"avx2", __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"),
         {utf8BlocksAvx2, utf16BlocksAvx2, utf8LengthAvx2, utf16LengthAvx2, &ssse3Blocks, 32}},
        {"ssse3", ssse3, ssse3Blocks},
        {"sse2", true, {utf8BlocksSse2, utf16BlocksSse2, utf8LengthNone, utf16LengthNone, nullptr, 0}},
        {"words", true, {utf8BlocksWords, utf16BlocksWords, utf8LengthNone, utf16LengthNone, nullptr, 0}},
        {"none", true, {utf8BlocksNone, utf16BlocksNone, utf8LengthNone, utf16LengthNone, nullptr, 0}},
    };
#else
    const Kind kinds[] = {
        {"words", true, {utf8BlocksWords, utf16BlocksWords, utf8LengthNone, utf16LengthNone, nullptr, 0}},
        {"none", true, {utf8BlocksNone, utf16BlocksNone, utf8LengthNone, utf16LengthNone, nullptr, 0}},
    };
#endif
    const size_t count = sizeof(kinds) / sizeof(kinds[0]);
    const char *forced = getenv("VOK_FORCE_UTF_BLOCKS");
    size_t widest = 0;
    for (size_t i = 0; forced != nullptr && i < count; ++i) {
        if (strcmp(forced, kinds[i].name) == 0) {
            widest = i;
        }
    }
    for (size_t i = widest; i < count; ++i) {
        if (kinds[i].supported) {
            return kinds[i].converters;
        }
    }
    return kinds[count - 1].converters;
}

const BlockConverters &blockConverters() {
    static const BlockConverters converters = chooseBlockConverters();
    return converters;
}

}  // namespace

void utf8BlocksToUtf16(const uint8_t *&s, const uint8_t *limit, UChar *&d, const UChar *destLimit) {
    const BlockConverters &kind = blockConverters();
    kind.fromUtf8(s, limit, d, destLimit);
    // Stopped within two wide blocks of an end: on with narrow ones.
    if (kind.narrow != nullptr && (limit - s < 2 * kind.wideBytes || destLimit - d < 2 * kind.wideBytes)) {
        kind.narrow->fromUtf8(s, limit, d, destLimit);
    }
}

void utf16BlocksToUtf8(const UChar *&s, const UChar *limit, uint8_t *&d, const uint8_t *destLimit) {
    const BlockConverters &kind = blockConverters();
    kind.toUtf8(s, limit, d, destLimit);
    if (kind.narrow != nullptr && (limit - s < kind.wideBytes || destLimit - d < 4 * kind.wideBytes)) {
        kind.narrow->toUtf8(s, limit, d, destLimit);
    }
}

int64_t utf8BlocksLength(const uint8_t *&s, const uint8_t *limit) {
    const BlockConverters &kind = blockConverters();
    int64_t length = kind.utf8Length(s, limit);
    if (kind.narrow != nullptr && limit - s < 2 * kind.wideBytes) {
        length += kind.narrow->utf8Length(s, limit);
    }
    return length;
}

int64_t utf16BlocksLength(const UChar *&s, const UChar *limit) {
    const BlockConverters &kind = blockConverters();
    int64_t length = kind.utf16Length(s, limit);
    if (kind.narrow != nullptr && limit - s < kind.wideBytes) {
        length += kind.narrow->utf16Length(s, limit);
    }
    return length;
}

U_NAMESPACE_END
