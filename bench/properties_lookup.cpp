// Character property lookups per second on the same code points: the
// library's general category, enumerated properties and case mapping
// against the C library's wide-character classification (C.UTF-8 locale).
#include <benchmark/benchmark.h>

#include <clocale>
#include <cwctype>
#include <random>
#include <vector>

#include "vok/uchar.h"

namespace {

// A mix of ASCII, other BMP and supplementary code points.
const std::vector<UChar32> &codePoints() {
    static const std::vector<UChar32> cps = [] {
        std::mt19937 random(7);
        std::vector<UChar32> v(1 << 16);
        for (UChar32 &c : v) {
            uint32_t r = random();
            c = (r & 3) == 0 ? UChar32(r >> 8) % 0x80 : (r & 3) == 3 ? UChar32(r >> 8) % 0x110000 : UChar32(r >> 8) % 0x10000;
        }
        return v;
    }();
    return cps;
}

void BM_CharType(benchmark::State &state) {
    for (auto _ : state) {
        int32_t sum = 0;
        for (UChar32 c : codePoints()) sum += u_charType(c);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(codePoints().size()));
}

void BM_IntPropertyValue(benchmark::State &state) {
    UProperty which = UProperty(state.range(0));
    for (auto _ : state) {
        int32_t sum = 0;
        for (UChar32 c : codePoints()) sum += u_getIntPropertyValue(c, which);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(codePoints().size()));
}

void BM_ToLower(benchmark::State &state) {
    for (auto _ : state) {
        int32_t sum = 0;
        for (UChar32 c : codePoints()) sum += u_tolower(c);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(codePoints().size()));
}

void BM_LibcIswalpha(benchmark::State &state) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    for (auto _ : state) {
        int32_t sum = 0;
        for (UChar32 c : codePoints()) sum += std::iswalpha(wint_t(c)) != 0;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(codePoints().size()));
}

void BM_LibcTowlower(benchmark::State &state) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    for (auto _ : state) {
        int32_t sum = 0;
        for (UChar32 c : codePoints()) sum += int32_t(std::towlower(wint_t(c)));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(codePoints().size()));
}

}  // namespace

BENCHMARK(BM_CharType);
BENCHMARK(BM_IntPropertyValue)->Arg(UCHAR_LINE_BREAK)->Arg(UCHAR_SCRIPT)->Arg(UCHAR_BIDI_CLASS)->Arg(UCHAR_ALPHABETIC);
BENCHMARK(BM_ToLower);
BENCHMARK(BM_LibcIswalpha);
BENCHMARK(BM_LibcTowlower);

BENCHMARK_MAIN();
