// Paragraphs per second for resolving embedding levels and the visual map of
// real mixed paragraphs (Hebrew and Arabic locale strings with English ones
// and numbers, 40 to 400 units; bench_corpus.h), side by side with fribidi
// (types, levels and reorder_line, without bracket types) when it is
// installed. Prints fribidi's time over ours after the run (with
// --benchmark_repetitions=3 or more, the fastest run of each).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_corpus.h"
#include "bench_report.h"
#include "vok/ubidi.h"
#include "vok/utf16.h"
#include "vok/utf8.h"

#ifdef VOK_BENCH_HAVE_FRIBIDI
#include <fribidi.h>
#endif

namespace {

/* With repetitions the fastest run counts: on a busy machine the others
   measure the neighbours too. */
double fastest(const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); }

/* The mixed paragraphs the build writes from the locale data (bidi.txt: one
   paragraph of Hebrew or Arabic with English strings and numbers a line). */
const std::vector<std::u16string> &paragraphs() {
    static const std::vector<std::u16string> texts = [] {
        std::vector<std::u16string> all;
        const std::string file = vokbench::readCorpusFile("bidi");
        size_t start = 0;
        while (start < file.size()) {
            size_t end = file.find('\n', start);
            if (end == std::string::npos) end = file.size();
            std::u16string text;
            int32_t i = (int32_t)start;
            while (i < (int32_t)end) {
                UChar32 c;
                U8_NEXT(file.data(), i, (int32_t)end, c);
                if (c < 0) c = 0xfffd;
                if (c > 0xffff) {
                    text += (char16_t)U16_LEAD(c);
                    text += (char16_t)U16_TRAIL(c);
                } else {
                    text += (char16_t)c;
                }
            }
            if (!text.empty()) all.push_back(std::move(text));
            start = end + 1;
        }
        return all;
    }();
    return texts;
}

void BM_VokLevelsAndReorder(benchmark::State &state) {
    const auto &texts = paragraphs();
    UErrorCode errorCode = U_ZERO_ERROR;
    UBiDi *bidi = ubidi_open();
    std::vector<int32_t> map(1024);
    for (auto _ : state) {
        for (const std::u16string &text : texts) {
            ubidi_setPara(bidi, text.data(), (int32_t)text.size(), UBIDI_DEFAULT_LTR, nullptr, &errorCode);
            ubidi_getVisualMap(bidi, map.data(), &errorCode);
            benchmark::DoNotOptimize(map.data());
        }
    }
    if (U_FAILURE(errorCode)) state.SkipWithError(u_errorName(errorCode));
    state.SetItemsProcessed(state.iterations() * (int64_t)texts.size());
    ubidi_close(bidi);
}
BENCHMARK(BM_VokLevelsAndReorder)->ComputeStatistics("min", fastest);

void BM_VokLevelsAndWriteReordered(benchmark::State &state) {
    const auto &texts = paragraphs();
    UErrorCode errorCode = U_ZERO_ERROR;
    UBiDi *bidi = ubidi_open();
    std::vector<UChar> out(1024);
    for (auto _ : state) {
        for (const std::u16string &text : texts) {
            ubidi_setPara(bidi, text.data(), (int32_t)text.size(), UBIDI_DEFAULT_LTR, nullptr, &errorCode);
            ubidi_writeReordered(bidi, out.data(), (int32_t)out.size(), UBIDI_DO_MIRRORING, &errorCode);
            benchmark::DoNotOptimize(out.data());
        }
    }
    if (U_FAILURE(errorCode)) state.SkipWithError(u_errorName(errorCode));
    state.SetItemsProcessed(state.iterations() * (int64_t)texts.size());
    ubidi_close(bidi);
}
BENCHMARK(BM_VokLevelsAndWriteReordered)->ComputeStatistics("min", fastest);

#ifdef VOK_BENCH_HAVE_FRIBIDI
void BM_FribidiLevelsAndReorder(benchmark::State &state) {
    std::vector<std::vector<FriBidiChar>> texts;
    for (const std::u16string &text : paragraphs()) {
        std::vector<FriBidiChar> codePoints;
        for (int32_t i = 0; i < (int32_t)text.size();) {
            UChar32 c;
            U16_NEXT(text.data(), i, (int32_t)text.size(), c);
            codePoints.push_back((FriBidiChar)c);
        }
        texts.push_back(std::move(codePoints));
    }
    std::vector<FriBidiCharType> types(1024);
    std::vector<FriBidiLevel> levels(1024);
    std::vector<FriBidiStrIndex> map(1024);
    bool ok = true;
    for (auto _ : state) {
        for (const std::vector<FriBidiChar> &text : texts) {
            const FriBidiStrIndex length = (FriBidiStrIndex)text.size();
            FriBidiParType baseDir = FRIBIDI_PAR_ON;
            fribidi_get_bidi_types(text.data(), length, types.data());
            /* no bracket types: the text has no paired brackets */
            ok &= fribidi_get_par_embedding_levels_ex(types.data(), nullptr, length, &baseDir, levels.data()) != 0;
            for (FriBidiStrIndex i = 0; i < length; ++i) map[i] = i;
            ok &= fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), length, 0, baseDir, levels.data(),
                                       nullptr, map.data()) != 0;
            benchmark::DoNotOptimize(map.data());
        }
    }
    if (!ok) state.SkipWithError("fribidi failed");
    state.SetItemsProcessed(state.iterations() * (int64_t)texts.size());
}
BENCHMARK(BM_FribidiLevelsAndReorder)->ComputeStatistics("min", fastest);
#endif

void printRatios(const vokbench::Times &times) {
    std::printf("\n%zu paragraphs\n", paragraphs().size());
    const double ours = vokbench::timeOf(times, "BM_VokLevelsAndReorder");
    const double theirs = vokbench::timeOf(times, "BM_FribidiLevelsAndReorder");
    if (theirs == 0) {
        std::printf("fribidi is not installed: no peer\n");
    } else if (ours > 0) {
        std::printf("fribidi time / vok time (levels and visual map): %.2f\n", theirs / ours);
    }
}

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    vokbench::TimesReporter reporter(printRatios, "min");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
