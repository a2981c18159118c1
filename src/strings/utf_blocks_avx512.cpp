// Block conversion between UTF-8 and UTF-16 with 64-byte AVX-512 vectors
// (this file is compiled for AVX-512 BW, VBMI and VBMI2 with BMI2;
// utf_blocks.cpp calls it only where the processor has them all). The halves
// of a block widen in text order, and the compress instructions pack the
// kept units or bytes, so no shuffle tables are needed.
#include "strings/utf_blocks_impl.h"

#if defined(__AVX512BW__) && defined(__AVX512VBMI__) && defined(__AVX512VBMI2__) && defined(__BMI2__)
// GCC 12's AVX-512 headers fill unused operands with self-initialized
// values, which -W(maybe-)uninitialized reports wherever they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

U_NAMESPACE_BEGIN

namespace {

using Vec = __m512i;
constexpr int32_t kBlockBytes = 64;
constexpr int32_t kBlockUnits = 32;

inline Vec loadVec(const void *p) { return _mm512_loadu_si512(p); }
inline void storeVec(void *p, Vec v) { _mm512_storeu_si512(p, v); }
inline Vec zeroVec() { return _mm512_setzero_si512(); }
inline Vec bytes8(uint8_t b) { return _mm512_set1_epi8((char)b); }
inline Vec units16(uint16_t u) { return _mm512_set1_epi16((short)u); }
inline Vec andVec(Vec a, Vec b) { return _mm512_and_si512(a, b); }
inline Vec orVec(Vec a, Vec b) { return _mm512_or_si512(a, b); }
inline Vec xorVec(Vec a, Vec b) { return _mm512_xor_si512(a, b); }
inline Vec andNotVec(Vec mask, Vec v) { return _mm512_andnot_si512(mask, v); }
inline Vec less8(Vec v, int8_t c) { return _mm512_movm_epi8(_mm512_cmplt_epi8_mask(v, _mm512_set1_epi8(c))); }
inline Vec greater8(Vec v, int8_t c) { return _mm512_movm_epi8(_mm512_cmpgt_epi8_mask(v, _mm512_set1_epi8(c))); }
inline Vec equal8(Vec a, Vec b) { return _mm512_movm_epi8(_mm512_cmpeq_epi8_mask(a, b)); }
inline Vec equal16(Vec a, Vec b) { return _mm512_movm_epi16(_mm512_cmpeq_epi16_mask(a, b)); }
inline Vec saturatingSub8(Vec a, Vec b) { return _mm512_subs_epu8(a, b); }
inline Vec saturatingSub16(Vec a, Vec b) { return _mm512_subs_epu16(a, b); }
inline Vec add16(Vec a, Vec b) { return _mm512_add_epi16(a, b); }
template <int k> inline Vec shiftLeft16(Vec v) { return _mm512_slli_epi16(v, k); }
template <int k> inline Vec shiftRight16(Vec v) { return _mm512_srli_epi16(v, k); }
inline Vec widenLow(Vec v) { return _mm512_cvtepu8_epi16(_mm512_castsi512_si256(v)); }
inline Vec widenHigh(Vec v) { return _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(v, 1)); }
inline Vec doubleLow(Vec m) { return _mm512_cvtepi8_epi16(_mm512_castsi512_si256(m)); }
inline Vec doubleHigh(Vec m) { return _mm512_cvtepi8_epi16(_mm512_extracti64x4_epi64(m, 1)); }

// Permutation indexes, built at compile time.
struct InterleaveIndex {  // units 0-15 (or 16-31) of a and b paired into 32-bit lanes
    alignas(64) uint16_t index[32];
    constexpr explicit InterleaveIndex(int first) : index() {
        for (int j = 0; j < 16; ++j) {
            index[2 * j] = (uint16_t)(first + j);
            index[2 * j + 1] = (uint16_t)(32 + first + j);
        }
    }
};
constexpr InterleaveIndex kInterleaveLow(0), kInterleaveHigh(16);

template <int k>
struct PreviousIndex {  // byte i takes byte i + 64 - k of previous:v
    alignas(64) uint8_t index[64];
    constexpr PreviousIndex() : index() {
        for (int i = 0; i < 64; ++i) {
            index[i] = (uint8_t)(i + 64 - k);
        }
    }
};
template <int k> constexpr PreviousIndex<k> kPreviousIndex{};

inline Vec interleaveLow16(Vec a, Vec b) {
    return _mm512_permutex2var_epi16(a, _mm512_load_si512(kInterleaveLow.index), b);
}
inline Vec interleaveHigh16(Vec a, Vec b) {
    return _mm512_permutex2var_epi16(a, _mm512_load_si512(kInterleaveHigh.index), b);
}
inline uint64_t byteMask(Vec v) { return _mm512_movepi8_mask(v); }
inline uint64_t unitMask(Vec v) { return _mm512_movepi16_mask(v); }
template <int k> inline Vec shiftInPrevious(Vec v, Vec previous) {
    return _mm512_permutex2var_epi8(previous, _mm512_load_si512(kPreviousIndex<k>.index), v);
}
inline Vec lookup16(Vec table, Vec v) { return _mm512_shuffle_epi8(table, v); }
inline Vec table16(const uint8_t (&bytes)[16]) {
    return _mm512_broadcast_i32x4(_mm_loadu_si128((const __m128i *)bytes));
}
inline bool anyBits(Vec v) { return _mm512_test_epi64_mask(v, v) != 0; }
inline uint64_t above16(Vec v, uint16_t limit) { return _mm512_cmpgt_epu16_mask(v, units16(limit)); }
inline uint64_t surrogates16(Vec v) {
    return _mm512_cmplt_epu16_mask(_mm512_sub_epi16(v, units16(0xd800)), units16(0x800));
}
inline uint64_t trailBytes8(Vec v) { return _mm512_cmplt_epi8_mask(v, _mm512_set1_epi8((char)0xc0)); }
inline uint64_t fourByteLeads8(Vec v) { return _mm512_cmpge_epu8_mask(v, bytes8(0xf0)); }
inline int popcount(uint64_t mask) { return (int)_mm_popcnt_u64(mask); }

inline bool widenAscii(const uint8_t *&s, UChar *&d) {
    const Vec bytes = loadVec(s);
    if (_mm512_movepi8_mask(bytes) != 0) {
        return false;
    }
    storeVec(d, widenLow(bytes));
    storeVec(d + 32, widenHigh(bytes));
    s += 64;
    d += 64;
    return true;
}

inline bool narrowAscii(const UChar *&s, const UChar *limit, uint8_t *&d, const uint8_t *destLimit) {
    const UChar *start = s;
    while (limit - s >= 64 && destLimit - d >= 64) {
        const Vec low = loadVec(s);
        const Vec high = loadVec(s + 32);
        if (_mm512_test_epi16_mask(orVec(low, high), units16(0xff80)) != 0) {
            break;
        }
        _mm256_storeu_si256((__m256i *)d, _mm512_cvtepi16_epi8(low));
        _mm256_storeu_si256((__m256i *)(d + 32), _mm512_cvtepi16_epi8(high));
        s += 64;
        d += 64;
    }
    return s != start;
}

inline UChar *storeUnits(UChar *d, Vec low, Vec high, uint64_t keep) {
    const uint32_t lowKeep = (uint32_t)keep, highKeep = (uint32_t)(keep >> 32);
    storeVec(d, _mm512_maskz_compress_epi16(lowKeep, low));
    d += popcount(lowKeep);
    storeVec(d, _mm512_maskz_compress_epi16(highKeep, high));
    return d + popcount(highKeep);
}

// The bytes to keep of 16 units in 32-bit lanes: the first always, the
// second and third where the unit has them.
// The bytes to keep of 16 units in 32-bit lanes: the first of each unit
// in lanes, the second and third where the unit has them.
inline uint64_t keptBytes(uint64_t lanes, uint64_t multi, uint64_t three) {
    return _pdep_u64(lanes, 0x1111111111111111ull) | _pdep_u64(multi, 0x2222222222222222ull) |
           _pdep_u64(three, 0x4444444444444444ull);
}

// storeBytes and storeLanes for the units in lanes only (multi and three within them).
inline uint8_t *storeBytesOf(uint8_t *d, Vec low, Vec high, uint64_t lanes, uint64_t multi, uint64_t three) {
    const uint64_t lowKeep = keptBytes(lanes & 0xffff, multi & 0xffff, three & 0xffff);
    const uint64_t highKeep = keptBytes((lanes >> 16) & 0xffff, multi >> 16, three >> 16);
    storeVec(d, _mm512_maskz_compress_epi8(lowKeep, low));
    d += popcount(lowKeep);
    storeVec(d, _mm512_maskz_compress_epi8(highKeep, high));
    return d + popcount(highKeep);
}

inline uint8_t *storeLanesOf(uint8_t *d, Vec v, uint64_t lanes, uint64_t multi) {
    const uint64_t keep = _pdep_u64(lanes, 0x5555555555555555ull) | _pdep_u64(multi, 0xaaaaaaaaaaaaaaaaull);
    storeVec(d, _mm512_maskz_compress_epi8(keep, v));
    return d + popcount(keep);
}

inline uint8_t *storeBytes(uint8_t *d, Vec low, Vec high, uint64_t multi, uint64_t three) {
    return storeBytesOf(d, low, high, 0xffffffff, multi, three);
}

inline uint8_t *storeLanes(uint8_t *d, Vec v, uint64_t multi) { return storeLanesOf(d, v, 0xffffffff, multi); }

#include "strings/utf_blocks_simd.h"

// The 32 units of half h (0 or 1) of a block: each position's unit from its
// byte and the one to three after it (ASCII, the character at a lead of two
// or three bytes, the surrogates of a four-byte form at its lead and the
// position after it); trail positions are dropped by the caller.
__attribute__((always_inline)) inline Vec decodeHalf(const Vec (&bytes)[3], int h, __mmask32 lead2, __mmask32 lead3, __mmask32 lead4,
                      __mmask32 afterLead4) {
    auto half = [h](Vec v) {
        return _mm512_cvtepu8_epi16(h == 0 ? _mm512_castsi512_si256(v) : _mm512_extracti64x4_epi64(v, 1));
    };
    const Vec low6 = units16(0x3f);
    const Vec b0 = half(bytes[0]), b1 = half(bytes[1]), b2 = half(bytes[2]);
    const Vec trail1 = andVec(b1, low6), trail2 = andVec(b2, low6);
    const Vec two = orVec(shiftLeft16<6>(andVec(b0, units16(0x1f))), trail1);
    // Shifting by 12 within 16 bits keeps only the lead's low four bits.
    const Vec three = orVec(orVec(shiftLeft16<12>(b0), shiftLeft16<6>(trail1)), trail2);
    Vec units = _mm512_mask_blend_epi16(lead3, _mm512_mask_blend_epi16(lead2, b0, two), three);
    if ((lead4 | afterLead4) != 0) {
        // The lead surrogate: D7C0 plus the code point's bits 20..10. One
        // position on, where b1 and b2 are the form's third and fourth bytes,
        // the trail surrogate: DC00, the third byte's low four bits, the fourth byte.
        const Vec top = orVec(orVec(shiftLeft16<8>(andVec(b0, units16(7))), shiftLeft16<2>(trail1)),
                              shiftRight16<4>(trail2));
        units = _mm512_mask_blend_epi16(lead4, units, add16(top, units16(0xd7c0)));
        units = _mm512_mask_blend_epi16(afterLead4, units,
                                        orVec(orVec(shiftLeft16<6>(andVec(b1, units16(0xf))), trail2),
                                              units16(0xdc00)));
    }
    return units;
}

// The largest bytes of a block that leave no character unfinished.
struct LastComplete {
    alignas(64) uint8_t bytes[64];
    constexpr LastComplete() : bytes() {
        for (int i = 0; i < 64; ++i) {
            bytes[i] = i == 61 ? 0xef : i == 62 ? 0xdf : i == 63 ? 0xbf : 0xff;
        }
    }
};
constexpr LastComplete kLastComplete{};

// The lookup validation of utf8Errors with its third- and fourth-byte part
// in bit masks: a trail byte must follow a trail byte exactly where the
// second or third byte before is a lead of three or four bytes.
class Utf8Validator {
public:
    Utf8Validator() = default;
    // Goes on after the block previous, taken by another validation.
    explicit Utf8Validator(Vec previous)
        : fPrevious(previous),
          fCarried((_mm512_cmpge_epu8_mask(previous, bytes8(0xe0)) >> 62) |
                   (_mm512_cmpge_epu8_mask(previous, bytes8(0xf0)) >> 61)) {}

    // Whether the next block is well formed so far (a character it leaves
    // unfinished is checked with the block after it); from3 and lead4 mark
    // its bytes E0..FF and F0..FF.
    bool take(Vec bytes, uint64_t from3, uint64_t lead4) {
        const Vec prev1 = _mm512_permutex2var_epi8(fPrevious, fShiftIndex, bytes);
        const Vec special =
            andVec(andVec(lookup16(fPreviousHigh, andVec(shiftRight16<4>(prev1), fLow4)),
                          lookup16(fPreviousLow, andVec(prev1, fLow4))),
                   lookup16(fCurrentHigh, andVec(shiftRight16<4>(bytes), fLow4)));
        const uint64_t otherErrors = _mm512_test_epi8_mask(special, fLow7);
        const uint64_t twoTrails = _mm512_test_epi8_mask(special, fHigh1);
        const uint64_t mustTrail = (from3 << 2) | (lead4 << 3) | fCarried;
        fPrevious = bytes;
        fCarried = (from3 >> 62) | (lead4 >> 61);
        return (otherErrors | (twoTrails ^ mustTrail)) == 0;
    }

    // Whether the last block taken leaves a character unfinished (a lead in
    // its last byte, of three or four bytes in the one before, of four in
    // the third last).
    bool leftUnfinished() const {
        return _mm512_cmpgt_epu8_mask(fPrevious, _mm512_load_si512(kLastComplete.bytes)) != 0;
    }

    // An ASCII block after one that left nothing unfinished: always well formed.
    void takeAscii(Vec bytes) {
        fPrevious = bytes;
        fCarried = 0;
    }

private:
    // The constants, made once for the loop that takes the blocks.
    const Vec fPreviousHigh = table16(kPreviousHigh), fPreviousLow = table16(kPreviousLow),
              fCurrentHigh = table16(kCurrentHigh);
    const Vec fLow4 = bytes8(0x0f), fLow7 = bytes8(0x7f), fHigh1 = bytes8(0x80);
    const Vec fShiftIndex = _mm512_load_si512(kPreviousIndex<1>.index);
    Vec fPrevious = zeroVec();
    uint64_t fCarried = 0;  // trail bytes the last block's leads call for at 0..2
};

// The UTF-16 units of the bytes by their high nibble: one for ASCII and
// leads, none for trail bytes, two for leads of four bytes.
constexpr uint8_t kUnitsByHighNibble[16] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 2};

// Sixteen blocks a chunk for the vector count of utf8Length.
constexpr int32_t kChunkBytes = 16 * kBlockBytes;

// The dwords of the block before (12..15) and of this one (0..11): one
// permutation for the three shifts of utf8Errors.
constexpr int32_t kRotateIndex[16] = {28, 29, 30, 31, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// The units of the chunk at s after the block previous, if it is well
// formed: utf8Errors without a branch, the shifts of the bytes from one
// rotation, each block counted in byte lanes by kUnitsByHighNibble (at most
// 32 a lane); blocks of ASCII after a block that leaves nothing unfinished
// are only stepped over. Sets previous to the chunk's last block.
__attribute__((always_inline)) inline bool countUtf8Chunk(const uint8_t *s, Vec &previous, Vec &sums,
                                                          int64_t &length) {
    const Vec units = table16(kUnitsByHighNibble), low4 = bytes8(0x0f);
    const Vec previousHigh = table16(kPreviousHigh), previousLow = table16(kPreviousLow),
              currentHigh = table16(kCurrentHigh);
    const Vec rotateIndex = _mm512_loadu_si512(kRotateIndex);
    const Vec lastComplete = _mm512_load_si512(kLastComplete.bytes);
    Vec counts = zeroVec(), errors = zeroVec();
    Vec last = previous;
    int64_t ascii = 0;
    for (int i = 0; i < 16; ++i) {
        const Vec bytes = loadVec(s + i * kBlockBytes);
        if (_mm512_movepi8_mask(bytes) == 0 && _mm512_cmpgt_epu8_mask(last, lastComplete) == 0) {
            last = bytes;
            ascii += kBlockBytes;
            continue;
        }
        const Vec rotated = _mm512_permutex2var_epi32(bytes, rotateIndex, last);
        const Vec prev1 = _mm512_alignr_epi8(bytes, rotated, 15);
        const Vec prev2 = _mm512_alignr_epi8(bytes, rotated, 14);
        const Vec prev3 = _mm512_alignr_epi8(bytes, rotated, 13);
        const Vec high = andVec(shiftRight16<4>(bytes), low4);
        const Vec special = _mm512_ternarylogic_epi64(lookup16(previousHigh, andVec(shiftRight16<4>(prev1), low4)),
                                                      lookup16(previousLow, andVec(prev1, low4)),
                                                      lookup16(currentHigh, high), 0x80);
        const Vec mustTrail = orVec(saturatingSub8(prev2, bytes8(0xe0 - 0x80)), saturatingSub8(prev3, bytes8(0xf0 - 0x80)));
        // errors | ((mustTrail & 0x80) ^ special)
        errors = orVec(errors, xorVec(andVec(mustTrail, bytes8(0x80)), special));
        counts = _mm512_add_epi8(counts, lookup16(units, high));
        last = bytes;
    }
    if (anyBits(errors)) {
        return false;
    }
    sums = _mm512_add_epi64(sums, _mm512_sad_epu8(counts, zeroVec()));
    length += ascii;
    previous = last;
    return true;
}

// The units of whole well-formed blocks, as utf8BlocksLength: chunks
// counted in vectors (countUtf8Chunk), then, and from a chunk with an error,
// block by block.
int64_t utf8Length(const uint8_t *&sRef, const uint8_t *limit) {
    const uint8_t *s = sRef;
    int64_t length = 0;
    Vec previous = zeroVec();
    Vec sums = zeroVec();  // of the chunks' counts, in 64-bit lanes
    while (limit - s >= kChunkBytes && countUtf8Chunk(s, previous, sums, length)) {
        s += kChunkBytes;
    }
    length += _mm512_reduce_add_epi64(sums);
    const Vec c0 = bytes8(0xc0), e0 = bytes8(0xe0), f0 = bytes8(0xf0);
    Utf8Validator validator(previous);
    bool unfinished = validator.leftUnfinished();
    while (limit - s >= kBlockBytes) {
        const Vec bytes = loadVec(s);
        if (!unfinished && _mm512_movepi8_mask(bytes) == 0) {
            validator.takeAscii(bytes);
            length += kBlockBytes;
            s += kBlockBytes;
            continue;
        }
        const uint64_t from2 = _mm512_cmpge_epu8_mask(bytes, c0);
        const uint64_t from3 = _mm512_cmpge_epu8_mask(bytes, e0);
        const uint64_t lead4 = _mm512_cmpge_epu8_mask(bytes, f0);
        if (!validator.take(bytes, from3, lead4)) {
            break;
        }
        unfinished = ((from2 >> 63) | (from3 >> 62) | (lead4 >> 61)) != 0;
        // Trail bytes are the bytes 80..BF: at least 80, not C0.
        length += kBlockBytes - popcount(_mm512_movepi8_mask(bytes) & ~from2) + popcount(lead4);
        s += kBlockBytes;
    }
    length -= takeBackUnfinished(sRef, s);
    sRef = s;
    return length;
}

// The bytes of whole blocks whose surrogates are in pairs, as
// utf16BlocksLength, two blocks a step, from a lead surrogate the text
// before left unpaired when carriedLead is 1; four blocks of ASCII at once
// are tried only after a step of ASCII.
int64_t utf16LengthBySteps(const UChar *&sRef, const UChar *limit, uint64_t carriedLead) {
    const UChar *s = sRef;
    int64_t length = 0;
    bool ascii = true;
    while (limit - s >= 2 * kBlockUnits) {
        if (ascii && carriedLead == 0 && limit - s >= 4 * kBlockUnits) {
            const Vec all = orVec(orVec(loadVec(s), loadVec(s + kBlockUnits)),
                                  orVec(loadVec(s + 2 * kBlockUnits), loadVec(s + 3 * kBlockUnits)));
            if (above16(all, 0x7f) == 0) {
                length += 4 * kBlockUnits;
                s += 4 * kBlockUnits;
                continue;
            }
        }
        const Vec first = loadVec(s), second = loadVec(s + kBlockUnits);
        const uint64_t surrogates = surrogates16(first) | (surrogates16(second) << 32);
        if ((surrogates | carriedLead) != 0) {
            const uint64_t lead =
                _mm512_cmpeq_epi16_mask(andVec(first, units16(0xfc00)), units16(0xd800)) |
                ((uint64_t)_mm512_cmpeq_epi16_mask(andVec(second, units16(0xfc00)), units16(0xd800)) << 32);
            if (((lead << 1) | carriedLead) != (surrogates & ~lead)) {
                break;  // the caller takes the blocks one at a time
            }
            carriedLead = lead >> 63;
        }
        // A surrogate counts as a three-byte unit less one: a pair makes four bytes.
        const uint64_t multi = above16(first, 0x7f) | (above16(second, 0x7f) << 32);
        length += 2 * kBlockUnits + popcount(multi) +
                  popcount(above16(first, 0x7ff) | (above16(second, 0x7ff) << 32)) - popcount(surrogates);
        ascii = multi == 0;
        s += 2 * kBlockUnits;
    }
    if (carriedLead != 0) {  // the unpaired lead is the caller's
        length -= 2;
        --s;
    }
    sRef = s;
    return length;
}

// Sixteen blocks a chunk for the vector count of utf16Length.
constexpr int32_t kChunkUnits = 16 * kBlockUnits;

// Counts the bytes beyond one that the units of the chunk at s make, into
// the byte lanes of extra (at most 16 per lane), every surrogate as a
// three-byte unit: each unit >> 7, saturated to a byte and capped at 16,
// looks up 0 (ASCII), 1 (up to U+07FF) or 2. Steps of four blocks of ASCII
// are skipped. Returns whether the chunk has a surrogate.
__attribute__((always_inline)) inline bool countUtf16Chunk(const UChar *s, Vec &extra, Vec table) {
    const Vec cap = bytes8(16), toSurrogates = units16(0x2800);
    Vec low = units16(0xffff);  // the smallest unit + 0x2800: below 0x800 for a surrogate
    for (int i = 0; i < 16; i += 4) {
        const UChar *p = s + i * kBlockUnits;
        const Vec a = loadVec(p), b = loadVec(p + kBlockUnits), c = loadVec(p + 2 * kBlockUnits),
                  d = loadVec(p + 3 * kBlockUnits);
        if (_mm512_test_epi16_mask(orVec(_mm512_ternarylogic_epi32(a, b, c, 0xfe), d), units16(0xff80)) == 0) {
            continue;
        }
        const Vec ab = _mm512_min_epu8(_mm512_packus_epi16(shiftRight16<7>(a), shiftRight16<7>(b)), cap);
        const Vec cd = _mm512_min_epu8(_mm512_packus_epi16(shiftRight16<7>(c), shiftRight16<7>(d)), cap);
        extra = _mm512_add_epi8(extra, _mm512_add_epi8(_mm512_permutexvar_epi8(ab, table),
                                                       _mm512_permutexvar_epi8(cd, table)));
        low = _mm512_min_epu16(low, _mm512_min_epu16(_mm512_min_epu16(add16(a, toSurrogates), add16(b, toSurrogates)),
                                                      _mm512_min_epu16(add16(c, toSurrogates), add16(d, toSurrogates))));
    }
    return _mm512_cmplt_epu16_mask(low, units16(0x800)) != 0;
}

// Whether the surrogates of the chunk at s are in pairs (after a lead the
// text before left unpaired when carriedLead is 1); counts them into
// surrogates and leaves in carriedLead whether the chunk ends with a lead.
inline bool chunkPairsWell(const UChar *s, uint64_t &carriedLead, int64_t &surrogates) {
    for (int i = 0; i < 16; ++i) {
        const Vec units = loadVec(s + i * kBlockUnits);
        const uint64_t all = surrogates16(units);
        if ((all | carriedLead) == 0) {
            continue;
        }
        const uint64_t lead = _mm512_cmpeq_epi16_mask(andVec(units, units16(0xfc00)), units16(0xd800));
        if ((((lead << 1) | carriedLead) & kAllUnits) != (all & ~lead)) {
            return false;
        }
        carriedLead = lead >> (kBlockUnits - 1);
        surrogates += popcount(all);
    }
    return true;
}

// The bytes of whole blocks whose surrogates are in pairs, as
// utf16BlocksLength: chunks counted in vectors (countUtf16Chunk), their pairs
// checked only where they have surrogates; the rest, and a chunk with an
// unpaired surrogate, two blocks a step.
int64_t utf16Length(const UChar *&sRef, const UChar *limit) {
    const UChar *s = sRef;
    int64_t length = 0;
    uint64_t carriedLead = 0;
    alignas(64) static constexpr uint8_t kExtraBytes[64] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2};
    const Vec table = _mm512_load_si512(kExtraBytes);
    Vec sums = zeroVec();  // of the extra bytes, in 64-bit lanes
    while (limit - s >= kChunkUnits) {
        Vec extra = zeroVec();
        const bool surrogates = countUtf16Chunk(s, extra, table);
        int64_t surrogateCount = 0;
        uint64_t lead = carriedLead;
        if ((surrogates || carriedLead != 0) && !chunkPairsWell(s, lead, surrogateCount)) {
            break;
        }
        carriedLead = lead;
        sums = _mm512_add_epi64(sums, _mm512_sad_epu8(extra, zeroVec()));
        length += kChunkUnits - surrogateCount;
        s += kChunkUnits;
    }
    length += _mm512_reduce_add_epi64(sums) + utf16LengthBySteps(s, limit, carriedLead);
    sRef = s;
    return length;
}

// Writes the units of a validated block at positions set in `positions`,
// from its bytes and the two after each (all), their masks of bytes 80..FF,
// C0..FF, E0..FF and F0..FF; returns the end.
__attribute__((always_inline)) inline UChar *storeBlock(UChar *d, const Vec (&all)[3], uint64_t from1, uint64_t from2, uint64_t from3,
                         uint64_t lead4, uint64_t positions) {
    const uint64_t lead2 = from2 & ~from3, lead3 = from3 & ~lead4;
    const uint64_t afterLead4 = lead4 << 1;
    // One unit per character start (no byte 80..BF), two for a four-byte form.
    const uint64_t keep = (~(from1 & ~from2) | afterLead4) & positions;
    return storeUnits(d,
                      decodeHalf(all, 0, (__mmask32)lead2, (__mmask32)lead3, (__mmask32)lead4,
                                 (__mmask32)afterLead4),
                      decodeHalf(all, 1, (__mmask32)(lead2 >> 32), (__mmask32)(lead3 >> 32),
                                 (__mmask32)(lead4 >> 32), (__mmask32)(afterLead4 >> 32)),
                      keep);
}

}  // namespace

// Whole blocks of well-formed text, validated by the lookup method
// (utf8Errors), with the masks of the leads straight from the compares. A
// character that starts in a block is written with it, from the up to three
// bytes after the block, before the next block validates those; so where
// the blocks stop (an error, or the end near), the character the last block
// left unfinished is taken back for the caller. A four-byte form in the last
// byte writes its trail surrogate after the block.
void utf8BlocksAvx512(const uint8_t *&sRef, const uint8_t *limit, UChar *&dRef, const UChar *destLimit) {
    const uint8_t *s = sRef;
    UChar *d = dRef;
    Utf8Validator validator;
    bool unfinished = false;  // the last block left a character for the next one
    int asciiBlocks = 1;      // the blocks in a row that were all ASCII
    while (limit - s >= kBlockBytes + 3 && destLimit - d >= kBlockBytes + 1) {
        const Vec bytes = loadVec(s);
        const uint64_t nonAscii = _mm512_movepi8_mask(bytes);
        // ASCII blocks are well formed unless the last one left a character
        // unfinished: widen them while they last.
        if (asciiBlocks >= 1 && nonAscii == 0 && !unfinished) {
            Vec ascii = bytes;
            for (;;) {
                storeVec(d, widenLow(ascii));
                storeVec(d + 32, widenHigh(ascii));
                s += kBlockBytes;
                d += kBlockBytes;
                validator.takeAscii(ascii);
                if (limit - s < kBlockBytes + 3 || destLimit - d < kBlockBytes + 1) {
                    break;
                }
                ascii = loadVec(s);
                if (_mm512_movepi8_mask(ascii) != 0) {
                    break;
                }
            }
            continue;
        }
        const uint64_t from3 = _mm512_cmpge_epu8_mask(bytes, bytes8(0xe0));
        const uint64_t lead4 = _mm512_cmpge_epu8_mask(bytes, bytes8(0xf0));
        if (!validator.take(bytes, from3, lead4)) {
            break;
        }
        asciiBlocks = nonAscii == 0 ? asciiBlocks + 1 : 0;
        const Vec all[3] = {bytes, loadVec(s + 1), loadVec(s + 2)};
        const uint64_t from2 = _mm512_cmpge_epu8_mask(bytes, bytes8(0xc0));
        unfinished = ((from2 >> 63) | (from3 >> 62) | (lead4 >> 61)) != 0;
        d = storeBlock(d, all, nonAscii, from2, from3, lead4, ~uint64_t(0));
        if (lead4 >> 63) {
            *d++ = (UChar)(0xdc00 | ((s[65] & 0xf) << 6) | (s[66] & 0x3f));
        }
        s += kBlockBytes;
    }
    // The character the last block left unfinished was written unvalidated: take it back.
    d -= takeBackUnfinished(sRef, s);
    // Fewer bytes left than a block takes: one more block, read with the
    // bytes past the end as zeros, up to the last character they finish.
    if (limit - s < kBlockBytes + 3 && limit > s && destLimit - d >= kBlockBytes + 1) {
        const uint8_t *end = s + (limit - s < kBlockBytes ? limit - s : kBlockBytes);
        takeBackUnfinished(s, end);
        const int64_t n = end - s;
        if (n > 0) {
            auto first = [n](int64_t skip) { return n > skip ? ~uint64_t(0) >> (64 - (n - skip)) : 0; };
            const Vec all[3] = {_mm512_maskz_loadu_epi8(first(0), s), _mm512_maskz_loadu_epi8(first(1), s + 1),
                                _mm512_maskz_loadu_epi8(first(2), s + 2)};
            const uint64_t from3 = _mm512_cmpge_epu8_mask(all[0], bytes8(0xe0));
            const uint64_t lead4 = _mm512_cmpge_epu8_mask(all[0], bytes8(0xf0));
            Utf8Validator last;
            if (last.take(all[0], from3, lead4)) {
                d = storeBlock(d, all, _mm512_movepi8_mask(all[0]), _mm512_cmpge_epu8_mask(all[0], bytes8(0xc0)),
                               from3, lead4, first(0));
                s = end;
            }
        }
    }
    sRef = s;
    dRef = d;
}

namespace {

// One block of UTF-16 as utf16Blocks takes it, with the unit masks straight
// from the compares and blends instead of selects: the units at positions
// set in lanes (the others are zero), after a lead surrogate the last block
// ended with when carriedLead is 1. Writes them and returns true, or returns
// false without writing for an unpaired surrogate. Sets multi to the units
// of more than one byte.
__attribute__((always_inline)) inline bool encodeBlock(uint8_t *&d, Vec units, uint64_t lanes, uint64_t &carriedLead,
                                                       Vec &lastTop, uint64_t &multi) {
    multi = _mm512_cmpgt_epu16_mask(units, units16(0x7f));
    const __mmask32 aboveTwo = _mm512_cmpgt_epu16_mask(units, units16(0x7ff));
    const Vec lastTrail = orVec(andVec(units, units16(0x3f)), units16(0x80));
    const Vec twoLead = orVec(shiftRight16<6>(units), units16(0xc0));
    // The first two bytes of each unit in its 16-bit lane, the third in lastTrail.
    Vec firstTwo = _mm512_mask_blend_epi16((__mmask32)multi, units, orVec(twoLead, shiftLeft16<8>(lastTrail)));
    if (aboveTwo == 0) {  // no surrogates: a carried lead stays unpaired
        if (carriedLead != 0) {
            return false;
        }
        d = storeLanesOf(d, firstTwo, lanes, multi);
        return true;
    }
    const __mmask32 surrogates = (__mmask32)surrogates16(units);
    const __mmask32 lead = _mm512_cmpeq_epi16_mask(andVec(units, units16(0xfc00)), units16(0xd800));
    const __mmask32 trail = surrogates & ~lead;
    if ((((uint64_t)lead << 1 | carriedLead) & kAllUnits) != trail) {
        return false;
    }
    const __mmask32 three = aboveTwo & ~surrogates;
    const Vec threeLead = orVec(shiftRight16<12>(units), units16(0xe0));
    const Vec middleTrail = orVec(andVec(shiftRight16<6>(units), units16(0x3f)), units16(0x80));
    firstTwo = _mm512_mask_blend_epi16(three, firstTwo, orVec(threeLead, shiftLeft16<8>(middleTrail)));
    if (surrogates != 0) {
        // As in utf16Blocks: the lead writes F0 | bits 20..18 and 80 | bits
        // 17..12, the trail 80 | bits 11..6 and 80 | bits 5..0.
        const Vec top = add16(andVec(units, units16(0x3ff)), units16(0x40));
        const Vec topBefore = shiftInPrevious<2>(top, lastTop);
        const Vec leadBytes = orVec(orVec(shiftRight16<8>(top), andVec(shiftLeft16<6>(top), units16(0x3f00))),
                                    units16(0x80f0));
        const Vec trailBytes =
            orVec(orVec(shiftLeft16<4>(andVec(topBefore, units16(3))), andVec(shiftRight16<6>(units), units16(0xf))),
                  orVec(andVec(shiftLeft16<8>(units), units16(0x3f00)), units16(0x8080)));
        firstTwo = _mm512_mask_blend_epi16(trail, _mm512_mask_blend_epi16(lead, firstTwo, leadBytes), trailBytes);
        lastTop = top;
    }
    d = storeBytesOf(d, interleaveLow16(firstTwo, lastTrail), interleaveHigh16(firstTwo, lastTrail), lanes, multi,
                     three);
    carriedLead = lead >> (kBlockUnits - 1);
    return true;
}

}  // namespace

// Whole blocks whose surrogates are in pairs, by encodeBlock. A lead
// surrogate in the last unit writes its two bytes, and the next block writes
// the other two with its first unit (or the lead is taken back). The last
// units of a call, fewer than a block, are one more block read with a
// masked load, up to a final lead surrogate.
void utf16BlocksAvx512(const UChar *&sRef, const UChar *limit, uint8_t *&dRef, const uint8_t *destLimit) {
    const UChar *s = sRef;
    uint8_t *d = dRef;
    uint64_t carriedLead = 0;  // 1: the last block ended with a lead surrogate
    Vec lastTop = zeroVec();   // its code point bits 20..10 in the last lane
    int asciiBlocks = 1;
    while (limit - s >= kBlockUnits && destLimit - d >= 4 * kBlockUnits) {
        if (asciiBlocks >= 1 && carriedLead == 0 && narrowAscii(s, limit, d, destLimit)) {
            continue;
        }
        uint64_t multi;
        if (!encodeBlock(d, loadVec(s), kAllUnits, carriedLead, lastTop, multi)) {
            break;
        }
        asciiBlocks = multi == 0 ? asciiBlocks + 1 : 0;
        s += kBlockUnits;
    }
    if (carriedLead != 0) {
        d -= 2;
        --s;
    }
    const int64_t left = limit - s;
    if (left > 0 && left < kBlockUnits && destLimit - d >= 4 * kBlockUnits) {
        const int64_t n = left - ((s[left - 1] & 0xfc00) == 0xd800 ? 1 : 0);  // a lead for the caller
        if (n > 0) {
            const uint64_t lanes = ~uint64_t(0) >> (64 - n);
            uint64_t noLead = 0, multi;
            lastTop = zeroVec();
            if (encodeBlock(d, _mm512_maskz_loadu_epi16((__mmask32)lanes, s), lanes, noLead, lastTop, multi)) {
                s += n;
            }
        }
    }
    sRef = s;
    dRef = d;
}

int64_t utf8LengthAvx512(const uint8_t *&s, const uint8_t *limit) { return utf8Length(s, limit); }

int64_t utf16LengthAvx512(const UChar *&s, const UChar *limit) { return utf16Length(s, limit); }

U_NAMESPACE_END

#endif
