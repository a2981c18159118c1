// The fast loop shared by the normalization passes: skips the code units that
// need no work, looking a code point up in the trie only when its unit lies
// outside the ranges known to need none, and assembling surrogate pairs only
// when a unit is a surrogate. The known ranges are the units below the pass's
// threshold code point and the two ranges of BMP code points without work that
// the loop met last, taken from a table built once per data item and pass: text
// in one or two scripts above the threshold is then passed 16 units at a time
// like text below it.
#ifndef VOK_NORMALIZATION_NORM2_RUNS_H
#define VOK_NORMALIZATION_NORM2_RUNS_H

#include "normalization/normalizer2impl.h"
#include "vok/utf16.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VOK_NORM2_RUNS_SSE2 1
#else
#define VOK_NORM2_RUNS_SSE2 0
#endif

U_NAMESPACE_BEGIN

// Sorted, disjoint ranges of BMP code points, surrogates excepted, that all
// pass one pass's test: range i holds starts[i] .. starts[i] + lengths[i] - 1.
struct Norm2SkipTable {
    int32_t count;
    const uint16_t *starts;
    const uint16_t *lengths;
};

// Ranges of code units [lo[i], lo[i] + length[i]); range 0 starts at 0.
struct Norm2UnitRanges {
    uint16_t lo[3], length[3];
};

// Skip blocks of units that all lie in range 0, or in any of the three
// ranges: 16 at a time, or 64 and 32 with the AVX2 kind chosen at run time.
// They return the first unit of the first block that does not.
const UChar *norm2_skipLowBlocks(const UChar *src, const UChar *limit, const Norm2UnitRanges &r);
const UChar *norm2_skipRangeBlocks(const UChar *src, const UChar *limit, const Norm2UnitRanges &r);

#if VOK_NORM2_RUNS_SSE2
// Whether the 16 units at p all lie in range 0: a saturating subtraction of
// its last unit leaves 0 exactly in those.
inline UBool norm2_isLowBlock(const UChar *p, __m128i last) {
    const __m128i a = _mm_loadu_si128((const __m128i *)p);
    const __m128i b = _mm_loadu_si128((const __m128i *)(p + 8));
    const __m128i over = _mm_or_si128(_mm_subs_epu16(a, last), _mm_subs_epu16(b, last));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(over, _mm_setzero_si128())) == 0xffff;
}

// The same for the three ranges: a unit u lies in [lo, lo + length) when
// length - (u - lo) saturates above 0.
struct Norm2RangeVectors {
    explicit Norm2RangeVectors(const Norm2UnitRanges &r)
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

// The ranges one run of the loop passes without lookups: range 0 holds the
// units below the pass's threshold, ranges 1 and 2 the two ranges of the
// table that the loop met last.
class Norm2SkipRanges {
public:
    Norm2SkipRanges(UChar32 minNoCP, const Norm2SkipTable *skipTable)
        : table(skipTable), minNoCP(minNoCP) {
        // Surrogates never fall into a range: pairs are looked up.
        units.lo[0] = 0;
        units.length[0] = minNoCP <= 0 ? 0 : minNoCP > 0xd800 ? 0xd800 : (uint16_t)minNoCP;
        units.lo[1] = units.lo[2] = units.length[1] = units.length[2] = 0;
    }

    UBool contains(UChar32 unit) const {
        return unit < minNoCP || (uint16_t)(unit - units.lo[1]) < units.length[1] ||
               (uint16_t)(unit - units.lo[2]) < units.length[2];
    }
    // c passed the test: remember its range in place of the older one.
    void learn(UChar32 c) {
        if (table == nullptr || c > 0xffff || U16_IS_SURROGATE(c)) return;
        int32_t start = 0, end = table->count;
        while (start < end) {
            int32_t middle = (start + end) / 2;
            if (c < table->starts[middle]) {
                end = middle;
            } else {
                start = middle + 1;
            }
        }
        // starts[start - 1] <= c < starts[start]; c is in that range as it passed.
        if (start == 0) return;
        units.lo[older] = table->starts[start - 1];
        units.length[older] = table->lengths[start - 1];
        older ^= 3;
    }
    // Skips whole blocks of 16 units that all lie in the ranges. Runs that end
    // within the first blocks are tested here; longer ones go on out of line
    // with the widest vectors.
    const UChar *skipBlocks(const UChar *src, const UChar *limit) const {
        const bool lowOnly = units.length[1] == 0 && units.length[2] == 0;
#if VOK_NORM2_RUNS_SSE2
        if (lowOnly) {
            if (units.length[0] == 0) return src;
            const __m128i last = _mm_set1_epi16((short)(units.length[0] - 1));
            for (int block = 0; block < 4; ++block) {
                if (limit - src < 16 || !norm2_isLowBlock(src, last)) return src;
                src += 16;
            }
        } else {
            const Norm2RangeVectors vectors(units);
            for (int block = 0; block < 4; ++block) {
                if (limit - src < 16 || !vectors.isInBlock(src)) return src;
                src += 16;
            }
        }
#endif
        return lowOnly ? norm2_skipLowBlocks(src, limit, units) : norm2_skipRangeBlocks(src, limit, units);
    }

private:
    const Norm2SkipTable *table;
    const UChar32 minNoCP;
    Norm2UnitRanges units;
    int older = 1;  // 1 or 2
};

// The tests of the passes: the value a pass looks up for a code point and
// whether a code point with that value needs no work.
struct Norm2DecomposeTest {
    static constexpr int pass = Normalizer2Impl::SKIP_DECOMPOSE;
    const Normalizer2Impl &impl;
    uint16_t valueOf(UChar32 c) const { return impl.getNorm16InLoop(c); }
    UBool isSkippable(uint16_t norm16) const { return impl.isMostlyDecompYesAndZeroCC(norm16); }
};
struct Norm2ComposeTest {
    static constexpr int pass = Normalizer2Impl::SKIP_COMPOSE;
    const Normalizer2Impl &impl;
    uint16_t valueOf(UChar32 c) const { return impl.getNorm16InLoop(c); }
    UBool isSkippable(uint16_t norm16) const { return impl.isCompYesAndZeroCC(norm16); }
};
struct Norm2FCDTest {
    static constexpr int pass = Normalizer2Impl::SKIP_FCD;
    const Normalizer2Impl &impl;
    uint16_t valueOf(UChar32 c) const { return impl.getFCD16(c); }
    UBool isSkippable(uint16_t fcd16) const { return fcd16 <= 0xff; }
};

/*
 * Returns the start of the first code point at or after src whose value
 * (test.valueOf(c)) fails test.isSkippable, or limit; sets c and value to that
 * code point's. Units in the known ranges are skipped without a lookup. An
 * unpaired surrogate is looked up as itself.
 */
template <typename Test>
inline const UChar *norm2_skipRun(const UChar *src, const UChar *limit, Norm2SkipRanges &ranges,
                                  UChar32 &c, uint16_t &value, const Test &test) {
    src = ranges.skipBlocks(src, limit);
    for (;;) {
        // c is written only for a unit looked up, so that the ranges stay in registers.
        while (src != limit && ranges.contains(*src)) ++src;
        if (src == limit) break;
        c = *src;
        int32_t length = 1;
        if (U16_IS_LEAD(c) && src + 1 != limit && U16_IS_TRAIL(src[1])) {
            c = U16_GET_SUPPLEMENTARY(c, src[1]);
            length = 2;
        }
        value = test.valueOf(c);
        if (!test.isSkippable(value)) break;
        ranges.learn(c);
        src += length;
        // Back to whole blocks where a run of known units begins.
        if (src != limit && ranges.contains(*src)) src = ranges.skipBlocks(src, limit);
    }
    return src;
}

// One loop's skipping: the pass's test and the ranges the loop has learned.
template <typename Test>
class Norm2Skipper {
public:
    Norm2Skipper(const Normalizer2Impl &impl, UChar32 minNoCP)
        : test{impl}, ranges(minNoCP, impl.getSkipTable(Test::pass)) {}
    // As norm2_skipRun.
    const UChar *skip(const UChar *src, const UChar *limit, UChar32 &c, uint16_t &value) {
        return norm2_skipRun(src, limit, ranges, c, value, test);
    }

private:
    const Test test;
    Norm2SkipRanges ranges;
};

U_NAMESPACE_END

#endif
