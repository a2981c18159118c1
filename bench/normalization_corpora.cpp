// NFC on the text corpora, already in NFC: normalizing against copying the
// same bytes (memcpy), and the checks (unorm2_isNormalized, unorm2_quickCheck)
// against normalizing. "ascii" is the English corpus with its non-ASCII
// characters left out. The ratios at the end: normalize time / memcpy time
// (small is good) and normalize time / check time (large is good).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_corpus.h"
#include "bench_report.h"
#include "vok/unorm2.h"
#include "vok/ustring.h"

namespace {

// A text already normalized to NFC, in UTF-16. Benchmarks receive pointers to these, so they must
// stay in place until the run is over.
struct Corpus {
    std::string name;
    std::u16string nfc;
};

// The lookup happens on the first call only, so calling this inside the timed loops costs little.
// The instance is shared and belongs to the library: it must not be closed.
const UNormalizer2 *nfc() {
    UErrorCode status = U_ZERO_ERROR;
    static const UNormalizer2 *instance = unorm2_getInstance(nullptr, "nfc", UNORM2_COMPOSE, &status);
    return instance;
}

// Returns an empty string if either step fails. The status is passed from the conversion into the
// normalization, so a failure in the first carries through to the end.
std::u16string toNFC(const std::string &utf8) {
    std::u16string utf16(utf8.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(&utf16[0], (int32_t)utf16.size(), &length, utf8.data(), (int32_t)utf8.size(),
                  &status);
    // NFC makes UTF-16 text at most three times as long. The size here is still the UTF-8 byte
    // count, which is never below the unit count: two bytes for U+00E9 give room for 6 units, of
    // which one is used.
    std::u16string normalized(utf16.size() * 3, u'\0');
    length = unorm2_normalize(nfc(), utf16.data(), length, &normalized[0],
                              (int32_t)normalized.size(), &status);
    normalized.resize(U_SUCCESS(status) ? (size_t)length : 0);
    return normalized;
}

const std::vector<Corpus> &corpora() {
    static const std::vector<Corpus> all = [] {
        std::vector<Corpus> list;
        for (const vokbench::TextCorpus &text : vokbench::textCorpora()) {
            if (text.name == "english") {
                std::string ascii;
                for (char b : text.utf8) {
                    // All bytes of a non-ASCII character are 0x80 or above, so it disappears
                    // whole: "café" leaves "caf". Without the cast a signed char would hold the
                    // byte 0xC3 as -61 and pass the test.
                    if ((unsigned char)b < 0x80) ascii += b;
                }
                list.push_back({"ascii", toNFC(ascii)});
            }
            // The English text also goes in unfiltered, right after its ASCII variant.
            list.push_back({text.name, toNFC(text.utf8)});
        }
        return list;
    }();
    return all;
}

void normalizeNFC(benchmark::State &state, const Corpus *corpus) {
    // Normalizing NFC text leaves its length unchanged, so the input size plus a little slack is
    // enough.
    std::vector<UChar> dest(corpus->nfc.size() + 16);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        benchmark::DoNotOptimize(unorm2_normalize(nfc(), corpus->nfc.data(), (int32_t)corpus->nfc.size(),
                                                  dest.data(), (int32_t)dest.size(), &status));
    }
    // Two bytes per UTF-16 unit, computed the same way in all four benchmarks so that their rates
    // compare.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)corpus->nfc.size() * 2);
}

void copyBytes(benchmark::State &state, const Corpus *corpus) {
    std::vector<UChar> dest(corpus->nfc.size() + 16);
    for (auto _ : state) {
        std::memcpy(dest.data(), corpus->nfc.data(), corpus->nfc.size() * 2);
        benchmark::DoNotOptimize(dest.data());
        // Makes the compiler assume that the copied bytes are read. Without it the memcpy could be
        // dropped or moved out of the loop, and the baseline would be too fast.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)corpus->nfc.size() * 2);
}

// The text is in NFC, so the check finds no reason to stop early and has to go through all of it.
void isNormalized(benchmark::State &state, const Corpus *corpus) {
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        benchmark::DoNotOptimize(
            unorm2_isNormalized(nfc(), corpus->nfc.data(), (int32_t)corpus->nfc.size(), &status));
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)corpus->nfc.size() * 2);
}

// Unlike isNormalized, the quick check may answer "maybe" for characters that can combine with the
// one before, instead of settling the question.
void quickCheck(benchmark::State &state, const Corpus *corpus) {
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        benchmark::DoNotOptimize(
            unorm2_quickCheck(nfc(), corpus->nfc.data(), (int32_t)corpus->nfc.size(), &status));
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)corpus->nfc.size() * 2);
}

void printRatios(const vokbench::Times &times) {
    std::printf("\nNFC time / memcpy time, NFC time / isNormalized time, NFC time / quickCheck time:\n");
    for (const Corpus &corpus : corpora()) {
        const double normalize = vokbench::timeOf(times, "NFC/normalize/" + corpus.name);
        const double copy = vokbench::timeOf(times, "NFC/memcpy/" + corpus.name);
        const double is = vokbench::timeOf(times, "NFC/isNormalized/" + corpus.name);
        const double quick = vokbench::timeOf(times, "NFC/quickCheck/" + corpus.name);
        // A row needs all four times, so a corpus that was only partly run, for example under a
        // benchmark filter, is left out. Times of 20 for normalize, 10 for memcpy and 5 for a
        // check print 2.00 and 4.00.
        if (normalize > 0 && copy > 0 && is > 0 && quick > 0) {
            std::printf("%-14s memcpy %.2f  isNormalized %.2f  quickCheck %.2f\n",
                        corpus.name.c_str(), normalize / copy, normalize / is, normalize / quick);
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (corpora().empty()) std::fprintf(stderr, "no text corpora: nothing to measure\n");
    for (const Corpus &corpus : corpora()) {
        // These four prefixes are the keys printRatios looks up, so both places have to change
        // together.
        benchmark::RegisterBenchmark(("NFC/normalize/" + corpus.name).c_str(), normalizeNFC, &corpus);
        benchmark::RegisterBenchmark(("NFC/memcpy/" + corpus.name).c_str(), copyBytes, &corpus);
        benchmark::RegisterBenchmark(("NFC/isNormalized/" + corpus.name).c_str(), isNormalized, &corpus);
        benchmark::RegisterBenchmark(("NFC/quickCheck/" + corpus.name).c_str(), quickCheck, &corpus);
    }
    benchmark::Initialize(&argc, argv);
    vokbench::TimesReporter reporter(printRatios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
