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

// The skip loop is inlined into each pass's loop, which keeps its state in registers.
#if defined(__GNUC__)
#define VOK_NORM2_RUNS_INLINE inline __attribute__((always_inline))
#else
#define VOK_NORM2_RUNS_INLINE inline
#endif

U_NAMESPACE_BEGIN

// Sorted, disjoint ranges of BMP code points, surrogates excepted, that all
// pass one pass's test: range i holds starts[i] .. starts[i] + lengths[i] - 1.
// Only ranges of at least kMinLength code points are listed: shorter ones
// would be learned and forgotten again all the time (as in decomposed kana,
// where every other letter decomposes). byBlock[b] is the first range that
// ends after the start of the block of 256 code points b.
struct Norm2SkipTable {
    static constexpr int32_t kMinLength = 16;
    int32_t count;
    const uint16_t *starts;
    const uint16_t *lengths;
    uint16_t byBlock[256];
};

// Ranges of code units [lo[i], lo[i] + length[i]); range 0 starts at 0.
struct Norm2UnitRanges {
    uint16_t lo[3], length[3];
    UBool contains(UChar u) const {
        return u < length[0] || (uint16_t)(u - lo[1]) < length[1] || (uint16_t)(u - lo[2]) < length[2];
    }
    // Whether a block of 16 units at p is worth a vector test: blocks that
    // change scripts within them are left to the unit loop at the cost of
    // two units tested.
    UBool mayHoldBlock(const UChar *p) const { return contains(p[15]) && contains(p[7]); }
};

// Skip blocks of units that all lie in range 0, or in any of the three
// ranges: 16 at a time, or 64 with the AVX2 kind chosen at run time. They
// return the first unit of the first block that does not.
const UChar *norm2_skipLowBlocks(const UChar *src, const UChar *limit, const Norm2UnitRanges &r);
const UChar *norm2_skipRangeBlocks(const UChar *src, const UChar *limit, const Norm2UnitRanges &r);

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

    // The test of a unit against the ranges, as a copy that the unit loop
    // keeps in registers.
    struct Known {
        UChar32 minNoCP;
        uint16_t lo1, length1, lo2, length2;
        UBool contains(UChar32 unit) const {
            return unit < minNoCP || (uint16_t)(unit - lo1) < length1 || (uint16_t)(unit - lo2) < length2;
        }
    };
    Known known() const { return {minNoCP, units.lo[1], units.length[1], units.lo[2], units.length[2]}; }
    // c passed the test outside the ranges: now and then, remember c's range
    // in place of the older one. Text that changes scripts all the time, or
    // stays outside the table's ranges, would otherwise pay for looking for
    // ranges it leaves at once or that are not there: the wait between two
    // looks doubles, up to 64 code points, while they find nothing.
    // Returns whether the ranges changed.
    UBool passedUnknown(UChar32 c) {
        if (++unknown < wait) return false;
        unknown = 0;
        if (table == nullptr || c > 0xffff) return false;
        // A block of 256 code points holds at most 16 ranges and one from before.
        for (int32_t i = table->byBlock[c >> 8]; i < table->count && table->starts[i] <= c; ++i) {
            if (c - table->starts[i] < table->lengths[i]) {
                units.lo[older] = table->starts[i];
                units.length[older] = table->lengths[i];
                older ^= 3;
                wait = 4;
                return true;
            }
        }
        if (wait < 64) wait *= 2;
        return false;
    }
    // Skips whole blocks of units that all lie in the ranges: 16 at a time,
    // or 64 with the AVX2 kind chosen at run time, after the first blocks of 16.
    const UChar *skipBlocks(const UChar *src, const UChar *limit) const {
        return units.length[1] == 0 && units.length[2] == 0 ? norm2_skipLowBlocks(src, limit, units)
                                                            : norm2_skipRangeBlocks(src, limit, units);
    }

private:
    const Norm2SkipTable *table;
    const UChar32 minNoCP;
    Norm2UnitRanges units;
    int older = 1;  // 1 or 2
    int unknown = 0, wait = 4;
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
VOK_NORM2_RUNS_INLINE const UChar *norm2_skipRun(const UChar *src, const UChar *limit, Norm2SkipRanges &ranges,
                                  UChar32 &c, uint16_t &value, const Test &test) {
    Norm2SkipRanges::Known known = ranges.known();
    for (;;) {
        // Back to whole blocks after 16 known units in a row: runs that end
        // sooner (between lookups in text that changes scripts often) do not
        // pay for block tests that fail.
        const UChar *tryAt = limit - src > 16 ? src + 16 : limit;
        while (src != tryAt && known.contains(*src)) ++src;
        if (src == limit) break;
        if (src == tryAt) {
            src = ranges.skipBlocks(src, limit);
            continue;
        }
        c = *src;
        int32_t length = 1;
        if (U16_IS_LEAD(c) && src + 1 != limit && U16_IS_TRAIL(src[1])) {
            c = U16_GET_SUPPLEMENTARY(c, src[1]);
            length = 2;
        }
        value = test.valueOf(c);
        if (!test.isSkippable(value)) break;
        if (ranges.passedUnknown(c)) known = ranges.known();
        src += length;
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
    VOK_NORM2_RUNS_INLINE const UChar *skip(const UChar *src, const UChar *limit, UChar32 &c,
                                            uint16_t &value) {
        return norm2_skipRun(src, limit, ranges, c, value, test);
    }

private:
    const Test test;
    Norm2SkipRanges ranges;
};

U_NAMESPACE_END

#endif
