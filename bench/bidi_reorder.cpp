// Paragraphs per second for resolving embedding levels and reordering a
// line of mixed Hebrew, Arabic and Latin text with numbers and punctuation
// but no paired brackets; side by side with fribidi when it is installed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "vok/ubidi.h"

#ifdef VOK_BENCH_HAVE_FRIBIDI
#include <fribidi.h>
#endif

namespace {

/* Deterministic paragraphs of 60..140 code units built from words. */
std::vector<std::u16string> makeParagraphs(int count, bool rtlFirst) {
    const std::u16string latin[] = {u"the", u"quick", u"brown", u"fox", u"jumps", u"over", u"lazy", u"dog"};
    const std::u16string hebrew[] = {u"\u05e9\u05dc\u05d5\u05dd", u"\u05e2\u05d5\u05dc\u05dd", u"\u05e1\u05e4\u05e8",
                                     u"\u05d1\u05d9\u05ea", u"\u05de\u05d9\u05dd"};
    const std::u16string arabic[] = {u"\u0645\u0631\u062d\u0628\u0627", u"\u0639\u0627\u0644\u0645",
                                     u"\u0643\u062a\u0627\u0628", u"\u0628\u064a\u062a"};
    const std::u16string other[] = {u"2012", u"3.14", u"-42", u"\u0661\u0662\u0663", u",", u".", u":", u"+7%"};
    std::mt19937 random(1234);
    std::vector<std::u16string> paragraphs;
    for (int p = 0; p < count; ++p) {
        std::u16string text;
        const size_t target = 60 + random() % 80;
        int script = rtlFirst ? 1 : 0;
        while (text.size() < target) {
            if (!text.empty()) text += u' ';
            switch (random() % 10 < 6 ? script : 3) {
            case 0: text += latin[random() % 8]; break;
            case 1: text += hebrew[random() % 5]; break;
            case 2: text += arabic[random() % 4]; break;
            default: text += other[random() % 8]; break;
            }
            if (random() % 4 == 0) script = (int)(random() % 3);
        }
        paragraphs.push_back(text);
    }
    return paragraphs;
}

const std::vector<std::u16string> &paragraphs() {
    static const std::vector<std::u16string> texts = [] {
        std::vector<std::u16string> all = makeParagraphs(64, false);
        std::vector<std::u16string> rtl = makeParagraphs(64, true);
        all.insert(all.end(), rtl.begin(), rtl.end());
        return all;
    }();
    return texts;
}

void BM_VokLevelsAndReorder(benchmark::State &state) {
    const auto &texts = paragraphs();
    UErrorCode errorCode = U_ZERO_ERROR;
    UBiDi *bidi = ubidi_open();
    std::vector<int32_t> map(512);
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
BENCHMARK(BM_VokLevelsAndReorder);

void BM_VokLevelsAndWriteReordered(benchmark::State &state) {
    const auto &texts = paragraphs();
    UErrorCode errorCode = U_ZERO_ERROR;
    UBiDi *bidi = ubidi_open();
    std::vector<UChar> out(512);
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
BENCHMARK(BM_VokLevelsAndWriteReordered);

#ifdef VOK_BENCH_HAVE_FRIBIDI
void BM_FribidiLevelsAndReorder(benchmark::State &state) {
    std::vector<std::vector<FriBidiChar>> texts;
    for (const std::u16string &text : paragraphs()) texts.emplace_back(text.begin(), text.end());
    std::vector<FriBidiCharType> types(512);
    std::vector<FriBidiLevel> levels(512);
    std::vector<FriBidiStrIndex> map(512);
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
BENCHMARK(BM_FribidiLevelsAndReorder);
#endif

}  // namespace

BENCHMARK_MAIN();
