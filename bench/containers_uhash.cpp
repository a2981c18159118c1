// Hash table and array sort against the standard library on the same inputs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

#include "containers/uarrsort.h"
#include "containers/uhash.h"

namespace {

// The fixed seed gives each benchmark the same keys for the same n. Keys may be negative or
// repeat; a repeated key is stored with the same value again.
std::vector<int32_t> randomKeys(size_t n) {
    std::mt19937 random(1);
    std::vector<int32_t> keys(n);
    for (int32_t &k : keys) {
        k = (int32_t)random();
    }
    return keys;
}

void BM_UHashIntegerPutGet(benchmark::State &state) {
    std::vector<int32_t> keys = randomKeys((size_t)state.range(0));
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        // Opened and closed inside the timed loop, so allocation and growth count, as they do for
        // the map below.
        UHashMap *hash = uhash_open(uhash_hashLong, uhash_compareLong, nullptr, &status);
        for (int32_t k : keys) {
            uhash_iputi(hash, k, k ^ 1, &status);
        }
        int64_t sum = 0;
        for (int32_t k : keys) {
            sum += uhash_igeti(hash, k);
        }
        // Uses the sum, so the compiler can't drop the lookups.
        benchmark::DoNotOptimize(sum);
        uhash_close(hash);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdUnorderedMapPutGet(benchmark::State &state) {
    std::vector<int32_t> keys = randomKeys((size_t)state.range(0));
    for (auto _ : state) {
        std::unordered_map<int32_t, int32_t> map;
        for (int32_t k : keys) {
            map[k] = k ^ 1;
        }
        int64_t sum = 0;
        for (int32_t k : keys) {
            // Needs no test against end(): each key was put in just above.
            sum += map.find(k)->second;
        }
        benchmark::DoNotOptimize(sum);
    }
    // One item is a put and a get together.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SortArray(benchmark::State &state) {
    std::vector<int32_t> keys = randomKeys((size_t)state.range(0));
    for (auto _ : state) {
        // Sorting needs unsorted input in each pass, so the copy is part of the time, here and in
        // BM_StdSort.
        std::vector<int32_t> v = keys;
        UErrorCode status = U_ZERO_ERROR;
        // 4 is the size of an item in bytes. FALSE asks for no stable order, which std::sort
        // doesn't promise either.
        uprv_sortArray(v.data(), (int32_t)v.size(), 4, uprv_int32Comparator, nullptr, FALSE,
                       &status);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdSort(benchmark::State &state) {
    std::vector<int32_t> keys = randomKeys((size_t)state.range(0));
    for (auto _ : state) {
        std::vector<int32_t> v = keys;
        // Compares the integers directly, where uprv_sortArray calls a comparator through a
        // pointer.
        std::sort(v.begin(), v.end());
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_UHashIntegerPutGet)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StdUnorderedMapPutGet)->Arg(1000)->Arg(100000);
BENCHMARK(BM_SortArray)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StdSort)->Arg(1000)->Arg(100000);

BENCHMARK_MAIN();
