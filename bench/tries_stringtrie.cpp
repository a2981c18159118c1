// String-trie speed: building a word-list-sized BytesTrie with the fast and
// the small option, and matching every word through the built trie.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "vok/bytestriebuilder.h"

using vok_48_48_qmx::BytesTrie;
using vok_48_48_qmx::BytesTrieBuilder;
using vok_48_48_qmx::StringPiece;

namespace {

/* Word-like strings: a small alphabet, shared prefixes and suffixes. */
const std::vector<std::string> &words() {
    static const std::vector<std::string> list = [] {
        // The fixed seed gives the same words on every run, so results of separate runs can be
        // compared.
        std::mt19937 rng(3);
        static const char *kPrefixes[] = {"", "un", "re", "pre", "dis", "over"};
        static const char *kSuffixes[] = {"", "s", "ed", "ing", "ly", "ness"};
        std::vector<std::string> result;
        for (int i = 0; i < 20000; ++i) {
            std::string stem;
            // Stems have 3 to 8 letters (3 plus 0 to 5) from a to l. The small range makes many
            // stems share their beginnings, and some words can occur twice.
            for (int k = 0, n = 3 + rng() % 6; k < n; ++k) stem.push_back((char)('a' + rng() % 12));
            result.push_back(std::string(kPrefixes[rng() % 6]) + stem + kSuffixes[rng() % 6]);
        }
        return result;
    }();
    return list;
}

/* Each distinct word once (the builder refuses duplicates), sorted. */
const std::vector<std::string> &distinctWords() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> w = words();
        // Sorting has to come first, since std::unique drops only neighbouring duplicates.
        std::sort(w.begin(), w.end());
        w.erase(std::unique(w.begin(), w.end()), w.end());
        return w;
    }();
    return list;
}

/* Few distinct values, as in name tables, so that the small option finds equal subtries. */
void addAll(BytesTrieBuilder &builder, UErrorCode &errorCode) {
    for (const std::string &w : distinctWords()) {
        // The value is the word's length modulo 4, so only 0 to 3 occur: "unable" has 6 letters
        // and gets 2.
        builder.add(StringPiece(w.data(), (int32_t)w.size()), (int32_t)(w.size() % 4), errorCode);
    }
}

void BM_BuildBytesTrie(benchmark::State &state) {
    const UStringTrieBuildOption option = (UStringTrieBuildOption)state.range(0);
    int64_t size = 0;
    for (auto _ : state) {
        UErrorCode errorCode = U_ZERO_ERROR;
        // A new builder on each pass, so that every pass measures the adding of all words as well
        // as the building.
        BytesTrieBuilder builder(errorCode);
        addAll(builder, errorCode);
        size = builder.buildStringPiece(option, errorCode).length();
        benchmark::DoNotOptimize(size);
    }
    // Reports the size of the serialized trie beside the time, which shows what the small option
    // gains for its extra work. The input is the same on every pass, so the last size stands for
    // all.
    state.counters["bytes"] = (double)size;
}
// Each Arg becomes state.range(0), giving one result per build option.
BENCHMARK(BM_BuildBytesTrie)->Arg(USTRINGTRIE_BUILD_FAST)->Arg(USTRINGTRIE_BUILD_SMALL)->Unit(benchmark::kMillisecond);

void BM_MatchWords(benchmark::State &state) {
    const std::vector<std::string> &distinct = distinctWords();
    UErrorCode errorCode = U_ZERO_ERROR;
    BytesTrieBuilder builder(errorCode);
    addAll(builder, errorCode);
    // Built once outside the loop; the unique_ptr deletes the trie when the benchmark ends.
    std::unique_ptr<BytesTrie> trie(builder.build((UStringTrieBuildOption)state.range(0), errorCode));
    for (auto _ : state) {
        int32_t sum = 0;
        for (const std::string &w : distinct) {
            // reset() goes back to the root, without which the next word would continue from where
            // the last one ended. getValue() may be called only after a result that has a value.
            if (USTRINGTRIE_HAS_VALUE(trie->reset().next(w.data(), (int32_t)w.size()))) sum += trie->getValue();
        }
        benchmark::DoNotOptimize(sum);
    }
    // One item is one whole word, not one byte, so the rate is in words per second.
    state.SetItemsProcessed(state.iterations() * (int64_t)distinct.size());
}
BENCHMARK(BM_MatchWords)->Arg(USTRINGTRIE_BUILD_FAST)->Arg(USTRINGTRIE_BUILD_SMALL);

}  // namespace

BENCHMARK_MAIN();
