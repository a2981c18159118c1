// Block conversion between UTF-8 and UTF-16 with 32-byte AVX2 vectors (this
// file is compiled for AVX2; utf_blocks.cpp calls it only where the
// processor has it). Unpacking and shuffling work within 16-byte lanes, so
// the low and high halves of a block hold its groups 0 and 2, and 1 and 3;
// storeGroups writes them back in text order.
#include "strings/utf_blocks_impl.h"

#if defined(__AVX2__)
#include <immintrin.h>

// Gives the 32-byte vector operations and the ASCII and table-driven stores that the block code
// included further down is built on, then exports that code through four thin entry points. The
// helpers stand before the include, in the same unnamed namespace, because the included text uses
// them by name. Stores into the destination write full vectors and advance by the useful length,
// so the next store overwrites the filler.
U_NAMESPACE_BEGIN

namespace {

using Vec = __m256i;
// Agrees with the wide block length of 32 given for "avx2" in utf_blocks.cpp, which decides there
// when the 16-byte blocks take over.
constexpr int32_t kBlockBytes = 32;
constexpr int32_t kBlockUnits = 16;

inline Vec loadVec(const void *p) { return _mm256_loadu_si256((const __m256i *)p); }
inline Vec zeroVec() { return _mm256_setzero_si256(); }
inline Vec bytes8(uint8_t b) { return _mm256_set1_epi8((char)b); }
inline Vec units16(uint16_t u) { return _mm256_set1_epi16((short)u); }
inline Vec andVec(Vec a, Vec b) { return _mm256_and_si256(a, b); }
inline Vec orVec(Vec a, Vec b) { return _mm256_or_si256(a, b); }
inline Vec xorVec(Vec a, Vec b) { return _mm256_xor_si256(a, b); }
inline Vec andNotVec(Vec mask, Vec v) { return _mm256_andnot_si256(mask, v); }
// Signed compare with swapped operands, as AVX2 has only greater-than: bytes 80..FF count as
// negative.
inline Vec less8(Vec v, int8_t c) { return _mm256_cmpgt_epi8(_mm256_set1_epi8(c), v); }
inline Vec greater8(Vec v, int8_t c) { return _mm256_cmpgt_epi8(v, _mm256_set1_epi8(c)); }
inline Vec equal8(Vec a, Vec b) { return _mm256_cmpeq_epi8(a, b); }
inline Vec equal16(Vec a, Vec b) { return _mm256_cmpeq_epi16(a, b); }
inline Vec saturatingSub8(Vec a, Vec b) { return _mm256_subs_epu8(a, b); }
inline Vec saturatingSub16(Vec a, Vec b) { return _mm256_subs_epu16(a, b); }
inline Vec add16(Vec a, Vec b) { return _mm256_add_epi16(a, b); }
template <int k> inline Vec shiftLeft16(Vec v) { return _mm256_slli_epi16(v, k); }
template <int k> inline Vec shiftRight16(Vec v) { return _mm256_srli_epi16(v, k); }
inline Vec widenLow(Vec v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
inline Vec widenHigh(Vec v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
// Doubling a byte mask makes a unit mask (FF becomes FFFF) in the same lane order as widenLow, so
// the two line up.
inline Vec doubleLow(Vec m) { return _mm256_unpacklo_epi8(m, m); }
inline Vec doubleHigh(Vec m) { return _mm256_unpackhi_epi8(m, m); }
inline Vec interleaveLow16(Vec a, Vec b) { return _mm256_unpacklo_epi16(a, b); }
inline Vec interleaveHigh16(Vec a, Vec b) { return _mm256_unpackhi_epi16(a, b); }
// The cast to 32 bits first keeps a set top bit from spreading into bits 32-63.
inline uint64_t byteMask(Vec v) { return (uint32_t)_mm256_movemask_epi8(v); }
inline uint32_t unitMask(Vec v) {
    // Packing works per lane: units 0-7 land in bits 0-7, units 8-15 in bits 16-23.
    const uint32_t packed = (uint32_t)_mm256_movemask_epi8(_mm256_packs_epi16(v, _mm256_setzero_si256()));
    // With units 0 and 8 set, packed is 0x10001 and the result 0x101.
    return (packed & 0xff) | ((packed >> 8) & 0xff00);
}
// AVX2 has no unsigned compare: the saturating difference is zero exactly for units up to limit.
// For limit 7F, 7F gives 0 and 80 gives 1. The final mask drops the high bits that the complement
// sets.
inline uint64_t above16(Vec v, uint16_t limit) {
    return ~unitMask(equal16(saturatingSub16(v, units16(limit)), zeroVec())) & 0xffff;
}
inline uint64_t surrogates16(Vec v) { return unitMask(equal16(andVec(v, units16(0xf800)), units16(0xd800))); }
// For k = 1, byte 0 is previous's byte 31 and byte 16 is v's byte 15.
template <int k> inline Vec shiftInPrevious(Vec v, Vec previous) {
    // Below each lane, the lane before it: previous's high lane under v's low one.
    return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(previous, v, 0x21), 16 - k);
}
// The table in both lanes: shuffles look up within each lane.
inline Vec lookup16(Vec table, Vec v) { return _mm256_shuffle_epi8(table, v); }
inline Vec table16(const uint8_t (&bytes)[16]) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128((const __m128i *)bytes));
}
inline bool anyBits(Vec v) { return !_mm256_testz_si256(v, v); }
inline uint64_t above16(Vec v, uint16_t limit);
inline uint64_t surrogates16(Vec v);
// As signed bytes, 80..BF are -128..-65, exactly those below C0 (-64).
inline uint64_t trailBytes8(Vec v) { return (uint32_t)_mm256_movemask_epi8(less8(v, (int8_t)0xc0)); }
// The unsigned maximum with F0 leaves v unchanged exactly for bytes F0..FF.
inline uint64_t fourByteLeads8(Vec v) {
    return (uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(v, bytes8(0xf0)), v));
}
inline int popcount(uint64_t mask) { return (int)_mm_popcnt_u64(mask); }

// Checks no limits: the caller must have 32 bytes to read and room for 32 units. On false, nothing
// is written or moved.
inline bool widenAscii(const uint8_t *&s, UChar *&d) {
    const Vec bytes = loadVec(s);
    if (_mm256_movemask_epi8(bytes) != 0) {
        return false;
    }
    // This widening crosses lanes in text order, unlike widenLow and widenHigh, so no reordering
    // is needed.
    _mm256_storeu_si256((__m256i *)d, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes)));
    _mm256_storeu_si256((__m256i *)(d + 16), _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)));
    s += 32;
    d += 32;
    return true;
}

inline bool narrowAscii(const UChar *&s, const UChar *limit, uint8_t *&d, const uint8_t *destLimit) {
    const UChar *start = s;
    while (limit - s >= 32 && destLimit - d >= 32) {
        const Vec low = loadVec(s);
        const Vec high = loadVec(s + 16);
        // Past this test no unit exceeds 7F, so the saturating pack changes no value.
        if (!_mm256_testz_si256(orVec(low, high), units16(0xff80))) {
            break;
        }
        // Packing works per lane; the permutation puts the quarters back in order.
        _mm256_storeu_si256((__m256i *)d, _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xd8));
        s += 32;
        d += 32;
    }
    // False means that s and d have not moved, so the caller must take the block another way.
    return s != start;
}

// The shuffles for two lanes, from one table row each.
inline Vec controls(const ShuffleTable &table, uint32_t lowKey, uint32_t highKey) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128((const __m128i *)table.shuffle[lowKey])),
        _mm_loadu_si128((const __m128i *)table.shuffle[highKey]), 1);
}

// Writes 16 bytes whatever the key, so that much room is needed at d. The table's length counts in
// T: units for kLaneCompaction, bytes for the other two tables.
template <typename T>
inline T *storeLane(T *d, __m128i lane, uint32_t key, const ShuffleTable &table) {
    _mm_storeu_si128((__m128i *)d, lane);
    return d + table.length[key];
}

// Each byte of keys selects the row for one group, in text order. The stores must run in that
// order, since each one overwrites the filler of the one before.
template <typename T>
inline T *storeGroups(T *d, Vec low, Vec high, uint32_t keys, const ShuffleTable &table) {
    const uint32_t k0 = keys & 0xff, k1 = (keys >> 8) & 0xff, k2 = (keys >> 16) & 0xff, k3 = keys >> 24;
    const Vec lowBytes = _mm256_shuffle_epi8(low, controls(table, k0, k2));
    const Vec highBytes = _mm256_shuffle_epi8(high, controls(table, k1, k3));
    d = storeLane(d, _mm256_castsi256_si128(lowBytes), k0, table);
    d = storeLane(d, _mm256_castsi256_si128(highBytes), k1, table);
    d = storeLane(d, _mm256_extracti128_si256(lowBytes, 1), k2, table);
    return storeLane(d, _mm256_extracti128_si256(highBytes, 1), k3, table);
}

inline UChar *storeUnits(UChar *d, Vec low, Vec high, uint64_t keep) {
    return storeGroups(d, low, high, (uint32_t)keep, kLaneCompaction);
}

// Each group is four units in 32-bit lanes. A key of 0x13 keeps three bytes of the first unit, two
// of the second and one each of the others: bytes 0, 1, 2, 4, 5, 8 and 12, length 7. At most 12
// bytes a group, the last store ends within 52 bytes of d.
inline uint8_t *storeBytes(uint8_t *d, Vec low, Vec high, uint64_t multi, uint64_t three) {
    return storeGroups(d, low, high, threeByteKeys((uint32_t)multi, (uint32_t)three), kThreeByteCompaction);
}

// For units of at most two bytes; v is already in text order, eight units a lane. Key 0x01 keeps
// both bytes of the first unit and the low byte of the other seven, length 9.
inline uint8_t *storeLanes(uint8_t *d, Vec v, uint64_t multi) {
    const uint32_t k0 = multi & 0xff, k1 = (multi >> 8) & 0xff;
    const Vec bytes = _mm256_shuffle_epi8(v, controls(kTwoByteCompaction, k0, k1));
    d = storeLane(d, _mm256_castsi256_si128(bytes), k0, kTwoByteCompaction);
    return storeLane(d, _mm256_extracti128_si256(bytes, 1), k1, kTwoByteCompaction);
}

#include "strings/utf_blocks_simd.h"

}  // namespace

void utf8BlocksAvx2(const uint8_t *&s, const uint8_t *limit, UChar *&d, const UChar *destLimit) {
    utf8Blocks(s, limit, d, destLimit);
}

void utf16BlocksAvx2(const UChar *&s, const UChar *limit, uint8_t *&d, const uint8_t *destLimit) {
    utf16Blocks(s, limit, d, destLimit);
}

// The caller adds the 16-byte blocks' count when fewer than 64 bytes are left after this.
int64_t utf8LengthAvx2(const uint8_t *&s, const uint8_t *limit) { return utf8BlocksLength(s, limit); }

int64_t utf16LengthAvx2(const UChar *&s, const UChar *limit) { return utf16BlocksLength(s, limit); }

U_NAMESPACE_END

#endif
