// Block conversion between UTF-8 and UTF-16 with 16-byte SSSE3 vectors
// (this file is compiled for SSSE3; utf_blocks.cpp calls it only where the
// processor has it).
#include "strings/utf_blocks_impl.h"

#if defined(__SSSE3__)
#include <tmmintrin.h>

// Moves text between UTF-8 and UTF-16 sixteen bytes at a time. The small inline helpers wrap
// single vector instructions or build bit masks and compacting stores from them, with bit i of a
// mask standing for byte or unit i. They are declared ahead of the block routines included at the
// end of the anonymous namespace, and the exported functions forward to those routines. Source and
// destination pointers are passed by reference, so progress reaches the caller through them.
U_NAMESPACE_BEGIN

namespace {

using Vec = __m128i;
constexpr int32_t kBlockBytes = 16;
constexpr int32_t kBlockUnits = 8;

inline Vec loadVec(const void *p) { return _mm_loadu_si128((const __m128i *)p); }
inline void storeVec(void *p, Vec v) { _mm_storeu_si128((__m128i *)p, v); }
inline Vec zeroVec() { return _mm_setzero_si128(); }
inline Vec bytes8(uint8_t b) { return _mm_set1_epi8((char)b); }
inline Vec units16(uint16_t u) { return _mm_set1_epi16((short)u); }
inline Vec andVec(Vec a, Vec b) { return _mm_and_si128(a, b); }
inline Vec orVec(Vec a, Vec b) { return _mm_or_si128(a, b); }
inline Vec xorVec(Vec a, Vec b) { return _mm_xor_si128(a, b); }
// The first operand is the one complemented: bits set in mask are cleared from v.
inline Vec andNotVec(Vec mask, Vec v) { return _mm_andnot_si128(mask, v); }
// The comparison is signed, so bytes 0x80 to 0xff count as negative and sort below ASCII.
inline Vec less8(Vec v, int8_t c) { return _mm_cmplt_epi8(v, _mm_set1_epi8(c)); }
inline Vec greater8(Vec v, int8_t c) { return _mm_cmpgt_epi8(v, _mm_set1_epi8(c)); }
inline Vec equal8(Vec a, Vec b) { return _mm_cmpeq_epi8(a, b); }
inline Vec equal16(Vec a, Vec b) { return _mm_cmpeq_epi16(a, b); }
// Unsigned subtraction that stops at zero, so a result byte is zero exactly where a <= b.
inline Vec saturatingSub8(Vec a, Vec b) { return _mm_subs_epu8(a, b); }
inline Vec saturatingSub16(Vec a, Vec b) { return _mm_subs_epu16(a, b); }
inline Vec add16(Vec a, Vec b) { return _mm_add_epi16(a, b); }
template <int k> inline Vec shiftLeft16(Vec v) { return _mm_slli_epi16(v, k); }
template <int k> inline Vec shiftRight16(Vec v) { return _mm_srli_epi16(v, k); }
inline Vec widenLow(Vec v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline Vec widenHigh(Vec v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
// Pairing each mask byte with itself turns 0xff into 0xffff, which makes a byte mask usable on
// widened units.
inline Vec doubleLow(Vec m) { return _mm_unpacklo_epi8(m, m); }
inline Vec doubleHigh(Vec m) { return _mm_unpackhi_epi8(m, m); }
inline Vec interleaveLow16(Vec a, Vec b) { return _mm_unpacklo_epi16(a, b); }
inline Vec interleaveHigh16(Vec a, Vec b) { return _mm_unpackhi_epi16(a, b); }
inline uint64_t byteMask(Vec v) { return (uint32_t)_mm_movemask_epi8(v); }
// Signed packing keeps 0xffff (-1) as 0xff and 0 as 0, giving one bit per unit; the zero upper
// half leaves bits 8 to 15 clear.
inline uint32_t unitMask(Vec v) {
    return (uint32_t)_mm_movemask_epi8(_mm_packs_epi16(v, _mm_setzero_si128()));
}
// Yields the last k bytes of previous followed by the first 16 - k bytes of v. With k = 1, that is
// byte 15 of previous, then bytes 0 to 14 of v.
template <int k> inline Vec shiftInPrevious(Vec v, Vec previous) {
    return _mm_alignr_epi8(v, previous, 16 - k);
}
// The low four bits of each byte in v select a table entry, but a byte with its top bit set yields
// 0.
inline Vec lookup16(Vec table, Vec v) { return _mm_shuffle_epi8(table, v); }
inline Vec table16(const uint8_t (&bytes)[16]) { return loadVec(bytes); }
inline bool anyBits(Vec v) { return _mm_movemask_epi8(_mm_cmpeq_epi8(v, zeroVec())) != 0xffff; }
// A unit at or below limit saturates to zero, so the complement marks the larger ones: with limit
// 0x7f, 0x80 leaves 1 and is marked. The final mask drops the upper bits that the complement sets.
inline uint64_t above16(Vec v, uint16_t limit) {
    return ~unitMask(equal16(saturatingSub16(v, units16(limit)), zeroVec())) & 0xff;
}
inline uint64_t surrogates16(Vec v) { return unitMask(equal16(andVec(v, units16(0xf800)), units16(0xd800))); }
// As signed bytes, 0x80 to 0xbf are -128 to -65, the only values below 0xc0 (-64).
inline uint64_t trailBytes8(Vec v) { return (uint32_t)_mm_movemask_epi8(less8(v, (int8_t)0xc0)); }
// The unsigned maximum equals v only where v >= 0xf0, so 0xf8 to 0xff are marked too.
inline uint64_t fourByteLeads8(Vec v) {
    return (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, bytes8(0xf0)), v));
}
inline int popcount(uint64_t mask) { return __builtin_popcountll(mask); }

// Checks no limits: the caller must guarantee 16 readable bytes and room for 16 units. On false
// neither pointer has moved.
inline bool widenAscii(const uint8_t *&s, UChar *&d) {
    const Vec bytes = loadVec(s);
    if (_mm_movemask_epi8(bytes) != 0) {
        return false;
    }
    storeVec(d, widenLow(bytes));
    storeVec(d + 8, widenHigh(bytes));
    s += 16;
    d += 16;
    return true;
}

inline bool narrowAscii(const UChar *&s, const UChar *limit, uint8_t *&d, const uint8_t *destLimit) {
    const UChar *start = s;
    while (limit - s >= 16 && destLimit - d >= 16) {
        const Vec low = loadVec(s);
        const Vec high = loadVec(s + 8);
        // Bits from 0x80 upwards in either vector survive the OR, so one test covers all 16 units.
        if (_mm_movemask_epi8(equal16(andVec(orVec(low, high), units16(0xff80)), zeroVec())) != 0xffff) {
            break;
        }
        storeVec(d, _mm_packus_epi16(low, high));
        s += 16;
        d += 16;
    }
    return s != start;
}

// Writes a full 16 bytes but advances only by the table's length, counted in elements of T. The
// destination needs room for the whole vector; the next store overwrites the surplus.
template <typename T>
inline T *storeCompacted(T *d, Vec v, uint32_t key, const ShuffleTable &table) {
    storeVec(d, _mm_shuffle_epi8(v, loadVec(table.shuffle[key])));
    return d + table.length[key];
}

inline UChar *storeUnits(UChar *d, Vec low, Vec high, uint64_t keep) {
    d = storeCompacted(d, low, keep & 0xff, kLaneCompaction);
    return storeCompacted(d, high, (keep >> 8) & 0xff, kLaneCompaction);
}

// The low eight key bits compact the first vector and the next eight the second, which starts
// where the first one's useful bytes end.
inline uint8_t *storeBytes(uint8_t *d, Vec low, Vec high, uint64_t multi, uint64_t three) {
    const uint32_t keys = threeByteKeys((uint32_t)multi, (uint32_t)three);
    d = storeCompacted(d, low, keys & 0xff, kThreeByteCompaction);
    return storeCompacted(d, high, (keys >> 8) & 0xff, kThreeByteCompaction);
}

inline uint8_t *storeLanes(uint8_t *d, Vec v, uint64_t multi) {
    return storeCompacted(d, v, multi & 0xff, kTwoByteCompaction);
}

#include "strings/utf_blocks_simd.h"

}  // namespace

void utf8BlocksSsse3(const uint8_t *&s, const uint8_t *limit, UChar *&d, const UChar *destLimit) {
    utf8Blocks(s, limit, d, destLimit);
}

void utf16BlocksSsse3(const UChar *&s, const UChar *limit, uint8_t *&d, const uint8_t *destLimit) {
    utf16Blocks(s, limit, d, destLimit);
}

int64_t utf8LengthSsse3(const uint8_t *&s, const uint8_t *limit) { return utf8BlocksLength(s, limit); }

int64_t utf16LengthSsse3(const UChar *&s, const UChar *limit) { return utf16BlocksLength(s, limit); }

U_NAMESPACE_END

#endif
