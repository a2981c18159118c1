// UTrie2 speed: lookups per second by code point, over UTF-16 and over UTF-8
// text, and the time to build and freeze a trie the size of a property table.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "tries/utrie2.h"
#include "vok/utf.h"
#include "vok/utf16.h"
#include "vok/utf8.h"

namespace {

/* A property-like trie: thousands of ranges with a few hundred values, dense
   in the BMP, sparse above it. */
UTrie2 *buildPropertyLikeTrie(UTrie2ValueWidth bits, bool freeze) {
    // A fixed seed makes every call build the same trie, so all benchmarks in this file work on
    // equal data. The caller owns the result and closes it.
    std::mt19937 rng(48);
    UErrorCode errorCode = U_ZERO_ERROR;
    // Code points that are never set read as 0, and 0xffff is the value for errors.
    UTrie2 *trie = utrie2_open(0, 0xffff, &errorCode);
    UChar32 c = 0;
    while (c < 0x30000) {
        // Ranges are 1 to 24 code points long below 0x3400 and 1 to 400 from there on, which makes
        // the low part change value far more often.
        UChar32 length = 1 + (UChar32)(rng() % (c < 0x3400 ? 24 : 400));
        // The end is inclusive: c = 0x100 with length 16 gives 0x10f, and the next range starts at
        // 0x110. Ranges therefore neither overlap nor leave gaps.
        UChar32 end = c + length - 1 > 0x10ffff ? 0x10ffff : c + length - 1;
        // About a quarter of the ranges get 0, the others 1 to 600. All of these fit the 16-bit
        // values the trie is frozen with.
        uint32_t value = rng() % 4 == 0 ? 0 : 1 + rng() % 600;
        if (length == 1) {
            utrie2_set32(trie, c, value, &errorCode);
        } else {
            utrie2_setRange32(trie, c, end, value, true, &errorCode);
        }
        c = end + 1;
    }
    // A lone block of 128 code points far above the rest, so the trie also has a long empty
    // stretch to compress.
    utrie2_setRange32(trie, 0xe0000, 0xe007f, 7, true, &errorCode);
    if (freeze) {
        // The lookup macros below need a frozen trie. Only BM_FreezeOnly asks for an unfrozen one,
        // to time this step by itself.
        utrie2_freeze(trie, bits, &errorCode);
    }
    return U_SUCCESS(errorCode) ? trie : nullptr;
}

/* Mostly BMP text with some Latin, some CJK and some supplementary characters. */
std::vector<UChar32> sampleCodePoints() {
    std::mt19937 rng(7);
    std::vector<UChar32> cps;
    for (int i = 0; i < 1 << 16; ++i) {
        // Of eight equally likely cases, one gives printable ASCII, one 0x80 to 0x7ff, one 0x10000
        // to 0x2ffff, and the other five 0x800 to 0xffff. In UTF-8 these take 1, 2, 4 and 3 bytes,
        // so each length occurs.
        switch (rng() % 8) {
        case 0: cps.push_back(0x20 + rng() % 0x5f); break;
        case 1: cps.push_back(0x80 + rng() % 0x780); break;
        case 2: cps.push_back(0x10000 + rng() % 0x20000); break;
        default: {
            UChar32 c = 0x800 + rng() % 0xf800;
            // Surrogates are no characters and can't be encoded in well-formed text, so a CJK
            // ideograph takes their place.
            cps.push_back(U_IS_SURROGATE(c) ? 0x4e00 : c);
        }
        }
    }
    return cps;
}

void BM_CodePointLookup(benchmark::State &state) {
    UTrie2 *trie = buildPropertyLikeTrie(UTRIE2_16_VALUE_BITS, true);
    std::vector<UChar32> cps = sampleCodePoints();
    for (auto _ : state) {
        uint32_t sum = 0;
        // The sum uses every value, so the compiler can't drop the lookups.
        for (UChar32 c : cps) sum += UTRIE2_GET16(trie, c);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)cps.size());
    utrie2_close(trie);
}
BENCHMARK(BM_CodePointLookup);

void BM_Utf16Lookup(benchmark::State &state) {
    UTrie2 *trie = buildPropertyLikeTrie(UTRIE2_16_VALUE_BITS, true);
    std::vector<UChar> text;
    for (UChar32 c : sampleCodePoints()) {
        UChar units[2];
        int32_t n = 0;
        // Writes one or two units and moves n on by as many, so n is then the length to append.
        U16_APPEND_UNSAFE(units, n, c);
        text.insert(text.end(), units, units + n);
    }
    int64_t codePoints = 0;
    for (auto _ : state) {
        uint32_t sum = 0;
        for (const UChar *p = text.data(), *limit = p + text.size(); p < limit;) {
            UChar32 c;
            uint16_t value;
            // Reads one character, moves p past it and sets both c and value; the loop has no step
            // of its own for that reason.
            UTRIE2_U16_NEXT16(trie, p, limit, c, value);
            sum += value;
            ++codePoints;
        }
        benchmark::DoNotOptimize(sum);
    }
    // The counter already runs over all passes, so it isn't multiplied by the iterations as in
    // BM_CodePointLookup.
    state.SetItemsProcessed(codePoints);
    utrie2_close(trie);
}
BENCHMARK(BM_Utf16Lookup);

void BM_Utf8Lookup(benchmark::State &state) {
    UTrie2 *trie = buildPropertyLikeTrie(UTRIE2_16_VALUE_BITS, true);
    std::vector<uint8_t> text;
    for (UChar32 c : sampleCodePoints()) {
        uint8_t bytes[4];
        int32_t n = 0;
        U8_APPEND_UNSAFE(bytes, n, c);
        text.insert(text.end(), bytes, bytes + n);
    }
    int64_t codePoints = 0;
    for (auto _ : state) {
        uint32_t sum = 0;
        for (const uint8_t *p = text.data(), *limit = p + text.size(); p < limit;) {
            uint16_t value;
            // Goes from the bytes to the value without handing back a code point, unlike the
            // UTF-16 macro.
            UTRIE2_U8_NEXT16(trie, p, limit, value);
            sum += value;
            ++codePoints;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(codePoints);
    utrie2_close(trie);
}
BENCHMARK(BM_Utf8Lookup);

void BM_BuildAndFreeze(benchmark::State &state) {
    for (auto _ : state) {
        // The time includes drawing the random ranges and, below, closing the trie.
        UTrie2 *trie = buildPropertyLikeTrie(UTRIE2_16_VALUE_BITS, true);
        benchmark::DoNotOptimize(trie);
        utrie2_close(trie);
    }
}
BENCHMARK(BM_BuildAndFreeze)->Unit(benchmark::kMillisecond);

void BM_FreezeOnly(benchmark::State &state) {
    for (auto _ : state) {
        // Freezing changes the trie for good, so each pass needs a new one; building it is kept
        // out of the time.
        state.PauseTiming();
        UTrie2 *trie = buildPropertyLikeTrie(UTRIE2_16_VALUE_BITS, false);
        state.ResumeTiming();
        UErrorCode errorCode = U_ZERO_ERROR;
        utrie2_freeze(trie, UTRIE2_16_VALUE_BITS, &errorCode);
        benchmark::DoNotOptimize(trie);
        state.PauseTiming();
        utrie2_close(trie);
        // The timer must run again before the loop takes its next step, which the pause at the top
        // then matches.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FreezeOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
