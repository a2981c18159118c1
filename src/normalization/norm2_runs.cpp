// Skipping blocks of code units that lie in a normalization loop's known
// ranges: the widest vectors the processor has, chosen once (AVX2, else
// SSE2, else none: the loop goes on one unit at a time).
// VOK_FORCE_NORM_BLOCKS=sse2 or none narrows the choice, so that each kind
// can be tested on any machine.
#include "normalization/norm2_runs.h"

#include <stdlib.h>
#include <string.h>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VOK_NORM2_RUNS_SSE2 1
#else
#define VOK_NORM2_RUNS_SSE2 0
#endif

#if VOK_NORM2_RUNS_SSE2 && defined(__GNUC__)
#include <immintrin.h>
#define VOK_NORM2_RUNS_AVX2 1
#else
#define VOK_NORM2_RUNS_AVX2 0
#endif

U_NAMESPACE_BEGIN

namespace {

#if VOK_NORM2_RUNS_SSE2
// Whether the 16 units at p all lie in range 0: a saturating subtraction of
// its last unit leaves 0 exactly in those.
inline UBool isLowBlock(const UChar *p, __m128i last) {
    const __m128i a = _mm_loadu_si128((const __m128i *)p);
    const __m128i b = _mm_loadu_si128((const __m128i *)(p + 8));
    const __m128i over = _mm_or_si128(_mm_subs_epu16(a, last), _mm_subs_epu16(b, last));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(over, _mm_setzero_si128())) == 0xffff;
}

// The same for the three ranges: a unit u lies in [lo, lo + length) when
// length - (u - lo) saturates above 0.
struct RangeVectors {
    explicit RangeVectors(const Norm2UnitRanges &r)
        : length0(_mm_set1_epi16((short)r.length[0])),
          lo1(_mm_set1_epi16((short)r.lo[1])),
          length1(_mm_set1_epi16((short)r.length[1])),
          lo2(_mm_set1_epi16((short)r.lo[2])),
          length2(_mm_set1_epi16((short)r.length[2])) {}
    __m128i in(__m128i a) const {
        return _mm_or_si128(_mm_subs_epu16(length0, a),
                            _mm_or_si128(_mm_subs_epu16(length1, _mm_sub_epi16(a, lo1)),
                                         _mm_subs_epu16(length2, _mm_sub_epi16(a, lo2))));
    }
    UBool isInBlock(const UChar *p) const {
        const __m128i zero = _mm_setzero_si128();
        const __m128i outside =
            _mm_or_si128(_mm_cmpeq_epi16(in(_mm_loadu_si128((const __m128i *)p)), zero),
                         _mm_cmpeq_epi16(in(_mm_loadu_si128((const __m128i *)(p + 8))), zero));
        return _mm_movemask_epi8(outside) == 0;
    }
    __m128i length0, lo1, length1, lo2, length2;
};
#endif

typedef const UChar *SkipFn(const UChar *src, const UChar *limit, const Norm2UnitRanges &r);

struct SkipKind {
    SkipFn *low, *ranges;
};

const UChar *skipNone(const UChar *src, const UChar *, const Norm2UnitRanges &) { return src; }

#if VOK_NORM2_RUNS_SSE2
const UChar *skipLowSse2(const UChar *src, const UChar *limit, const Norm2UnitRanges &r) {
    if (r.length[0] == 0) return src;
    const __m128i last = _mm_set1_epi16((short)(r.length[0] - 1));
    while (limit - src >= 16 && isLowBlock(src, last)) src += 16;
    return src;
}

// Mostly low text is passed at the cost of range 0 alone.
const UChar *skipRangesSse2(const UChar *src, const UChar *limit, const Norm2UnitRanges &r) {
    const RangeVectors vectors(r);
    const __m128i last = _mm_set1_epi16((short)(r.length[0] - 1));
    while (limit - src >= 16 && r.mayHoldBlock(src) &&
           ((r.length[0] != 0 && isLowBlock(src, last)) || vectors.isInBlock(src))) {
        src += 16;
    }
    return src;
}
#endif

#if VOK_NORM2_RUNS_AVX2
// Whether the 64 units at p all lie in range 0 (last: its last unit), as in
// isLowBlock.
__attribute__((target("avx2"))) inline bool isLowBlockAvx2(const UChar *p, __m256i last) {
    const __m256i a = _mm256_loadu_si256((const __m256i *)p);
    const __m256i b = _mm256_loadu_si256((const __m256i *)(p + 16));
    const __m256i c = _mm256_loadu_si256((const __m256i *)(p + 32));
    const __m256i d = _mm256_loadu_si256((const __m256i *)(p + 48));
    const __m256i over =
        _mm256_or_si256(_mm256_or_si256(_mm256_subs_epu16(a, last), _mm256_subs_epu16(b, last)),
                        _mm256_or_si256(_mm256_subs_epu16(c, last), _mm256_subs_epu16(d, last)));
    return _mm256_testz_si256(over, over) != 0;
}

__attribute__((target("avx2"))) const UChar *skipLowAvx2(const UChar *src, const UChar *limit,
                                                          const Norm2UnitRanges &r) {
    if (r.length[0] == 0) return src;
    // Short runs end within the first blocks of 16.
    const UChar *wide = limit - src > 64 ? src + 64 : limit;
    src = skipLowSse2(src, wide, r);
    if (src != wide) return src;
    const __m256i last = _mm256_set1_epi16((short)(r.length[0] - 1));
    while (limit - src >= 64 && isLowBlockAvx2(src, last)) src += 64;
    // The rest, and the block of 64 that stopped, 16 units at a time.
    return skipLowSse2(src, limit, r);
}

// Whether each of the 16 units at p lies outside all three ranges (all ones)
// or in one of them (0), as in RangeVectors.
__attribute__((target("avx2"))) inline __m256i outsideRangesAvx2(const UChar *p, __m256i length0,
                                                                 __m256i lo1, __m256i length1,
                                                                 __m256i lo2, __m256i length2) {
    const __m256i a = _mm256_loadu_si256((const __m256i *)p);
    const __m256i in = _mm256_or_si256(
        _mm256_subs_epu16(length0, a),
        _mm256_or_si256(_mm256_subs_epu16(length1, _mm256_sub_epi16(a, lo1)),
                        _mm256_subs_epu16(length2, _mm256_sub_epi16(a, lo2))));
    return _mm256_cmpeq_epi16(in, _mm256_setzero_si256());
}

__attribute__((target("avx2"))) const UChar *skipRangesAvx2(const UChar *src, const UChar *limit,
                                                             const Norm2UnitRanges &r) {
    // Short runs end within the first blocks of 16.
    const UChar *wide = limit - src > 64 ? src + 64 : limit;
    src = skipRangesSse2(src, wide, r);
    if (src != wide) return src;
    const __m256i length0 = _mm256_set1_epi16((short)r.length[0]);
    const __m256i lo1 = _mm256_set1_epi16((short)r.lo[1]), length1 = _mm256_set1_epi16((short)r.length[1]);
    const __m256i lo2 = _mm256_set1_epi16((short)r.lo[2]), length2 = _mm256_set1_epi16((short)r.length[2]);
    const __m256i last = _mm256_set1_epi16((short)(r.length[0] - 1));
    while (limit - src >= 64) {
        // Mostly text of range 0 with a few units of the others (such as
        // punctuation in English) is passed at the cost of range 0 alone.
        if (r.length[0] == 0 || !isLowBlockAvx2(src, last)) {
            const __m256i outside = _mm256_or_si256(
                _mm256_or_si256(outsideRangesAvx2(src, length0, lo1, length1, lo2, length2),
                                outsideRangesAvx2(src + 16, length0, lo1, length1, lo2, length2)),
                _mm256_or_si256(outsideRangesAvx2(src + 32, length0, lo1, length1, lo2, length2),
                                outsideRangesAvx2(src + 48, length0, lo1, length1, lo2, length2)));
            if (!_mm256_testz_si256(outside, outside)) break;
        }
        src += 64;
    }
    return skipRangesSse2(src, limit, r);
}
#endif

SkipKind chooseSkipKind() {
    struct Kind {
        const char *name;
        bool supported;
        SkipKind fns;
    };
#if VOK_NORM2_RUNS_AVX2
    __builtin_cpu_init();
    const Kind kinds[] = {
        {"avx2", __builtin_cpu_supports("avx2") != 0, {skipLowAvx2, skipRangesAvx2}},
        {"sse2", true, {skipLowSse2, skipRangesSse2}},
        {"none", true, {skipNone, skipNone}},
    };
#elif VOK_NORM2_RUNS_SSE2
    const Kind kinds[] = {{"sse2", true, {skipLowSse2, skipRangesSse2}},
                          {"none", true, {skipNone, skipNone}}};
#else
    const Kind kinds[] = {{"none", true, {skipNone, skipNone}}};
#endif
    const size_t count = sizeof(kinds) / sizeof(kinds[0]);
    const char *forced = getenv("VOK_FORCE_NORM_BLOCKS");
    size_t widest = 0;
    for (size_t i = 0; forced != nullptr && i < count; ++i) {
        if (strcmp(forced, kinds[i].name) == 0) widest = i;
    }
    for (size_t i = widest; i < count; ++i) {
        if (kinds[i].supported) return kinds[i].fns;
    }
    return kinds[count - 1].fns;
}

const SkipKind &skipKind() {
    static const SkipKind kind = chooseSkipKind();
    return kind;
}

}  // namespace

const UChar *norm2_skipLowBlocks(const UChar *src, const UChar *limit, const Norm2UnitRanges &r) {
    return skipKind().low(src, limit, r);
}

const UChar *norm2_skipRangeBlocks(const UChar *src, const UChar *limit, const Norm2UnitRanges &r) {
    return skipKind().ranges(src, limit, r);
}

U_NAMESPACE_END
