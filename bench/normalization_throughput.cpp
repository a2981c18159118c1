// NFC, NFD and NFKC throughput and the is-normalized check on Latin, mixed and
// CJK text, side by side with utf8proc and libunistring when they are present.
// Each benchmark reports the input's UTF-16 size as bytes processed, so the
// rates compare directly.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "vok/unorm2.h"
#include "vok/ustring.h"

#ifdef VOK_BENCH_HAVE_UTF8PROC
#include <utf8proc.h>
#endif
#ifdef VOK_BENCH_HAVE_UNISTRING
#include <uninorm.h>
#endif

namespace {

// Precomposed letters only, so NFC leaves this text as it is while NFD has to split the accented
// ones.
const char16_t *kLatin =
    u"Le c\u0153ur d\u00E9\u00E7u mais l'\u00E2me plut\u00F4t na\u00EFve, Lou\u00FFs r\u00EAva de "
    u"crapa\u00FCter en cano\u00EB au del\u00E0 des \u00EEles, pr\u00E8s du m\u00E4lstr\u00F6m. "
    u"Zw\u00F6lf Boxk\u00E4mpfer jagen Viktor quer \u00FCber den gro\u00DFen Sylter Deich. ";
// Gives each form something to do: the letters followed by U+0301, U+0300 and U+0302 compose under
// NFC, six units becoming three, the Hangul syllables decompose under NFD, and U+FB01 and U+2460
// change only under NFKC.
const char16_t *kMixed =
    u"\u039E\u03B5\u03C3\u03BA\u03B5\u03C0\u03AC\u03B6\u03C9 \u03C4\u1F74\u03BD \u03C8\u03C5"
    u"\u03C7\u03BF\u03C6\u03B8\u03CC\u03C1\u03B1. \u0421\u044A\u0435\u0448\u044C \u0436\u0435 "
    u"\u0435\u0449\u0451 \u044D\u0442\u0438\u0445. Ti\u1EBFng Vi\u1EC7t c\u00F3 d\u1EA5u. "
    u"\uD55C\uAD6D\uC5B4 \uD14C\uC2A4\uD2B8 a\u0301e\u0300o\u0302 \uFB01 \u2460 ";
// Already NFC as well. Under NFD only a few kana with a voicing mark, such as U+3067 and U+30D9,
// are split.
const char16_t *kCjk =
    u"\u4E2D\u6587\u6587\u672C\u7684\u6B63\u898F\u5316\u6027\u80FD\u6E2C\u8A66\u3002\u65E5\u672C"
    u"\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\u3082\u542B\u307F\u307E\u3059\u3002\u3053\u308C\u306F"
    u"\u30D9\u30F3\u30C1\u30DE\u30FC\u30AF\u3067\u3059\u3002";

// Repeats the sample until there are at least 65536 units. Whole copies are added, so no character
// is cut and the result can run over by less than one sample. An empty sample would loop forever.
std::u16string corpus(const char16_t *unit) {
    std::u16string s;
    while (s.size() < 64 * 1024) s += unit;
    return s;
}

// The index is the benchmark argument, 0 to 2, and is not checked. The order here, in kCorpusNames
// and in the DenseRange calls has to match. All three texts are built on the first call, which the
// benchmarks make before their timed loops.
const std::u16string &text(int which) {
    static const std::u16string corpora[] = {corpus(kLatin), corpus(kMixed), corpus(kCjk)};
    return corpora[which];
}

const char *kCorpusNames[] = {"Latin", "Mixed", "CJK"};

const UNormalizer2 *instance(const char *name, UNormalization2Mode mode) {
    UErrorCode status = U_ZERO_ERROR;
    return unorm2_getInstance(nullptr, name, mode, &status);
}

std::string toUtf8(const std::u16string &s) {
    // One unit needs at most three bytes, as a surrogate pair takes four for its two units. The
    // extra byte is for the NUL: 65536 units reserve 196609 bytes.
    std::string out(s.size() * 3 + 1, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(&out[0], (int32_t)out.size(), &length, s.data(), (int32_t)s.size(), &status);
    out.resize((size_t)length);
    return out;
}

void runVok(benchmark::State &state, const char *item, UNormalization2Mode mode) {
    const std::u16string &s = text((int)state.range(0));
    const UNormalizer2 *n = instance(item, mode);
    // Canonical decomposition makes UTF-16 text at most four times as long, and the compatibility
    // characters in the samples expand by less than that.
    std::vector<UChar> dest(s.size() * 4);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        benchmark::DoNotOptimize(unorm2_normalize(n, s.data(), (int32_t)s.size(), dest.data(),
                                                  (int32_t)dest.size(), &status));
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)s.size() * 2);
    state.SetLabel(kCorpusNames[state.range(0)]);
}

void BM_VokNFC(benchmark::State &state) { runVok(state, "nfc", UNORM2_COMPOSE); }
// NFD has no data name of its own: "nfc" names the mapping data and the mode selects composing or
// decomposing with it.
void BM_VokNFD(benchmark::State &state) { runVok(state, "nfc", UNORM2_DECOMPOSE); }
void BM_VokNFKC(benchmark::State &state) { runVok(state, "nfkc", UNORM2_COMPOSE); }

// The text normalized first, then checked as a whole.
void BM_VokIsNormalizedNFC(benchmark::State &state) {
    const std::u16string &raw = text((int)state.range(0));
    const UNormalizer2 *n = instance("nfc", UNORM2_COMPOSE);
    // Preparing the normalized text is not timed. Composing does not lengthen these samples, so
    // twice the raw size is ample.
    std::vector<UChar> normalized(raw.size() * 2);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = unorm2_normalize(n, raw.data(), (int32_t)raw.size(), normalized.data(),
                                      (int32_t)normalized.size(), &status);
    for (auto _ : state) {
        benchmark::DoNotOptimize(unorm2_isNormalized(n, normalized.data(), length, &status));
    }
    // Counts the normalized length, which is what the check reads. For the mixed text it is
    // smaller than the raw size.
    state.SetBytesProcessed((int64_t)state.iterations() * length * 2);
    state.SetLabel(kCorpusNames[state.range(0)]);
}

#ifdef VOK_BENCH_HAVE_UTF8PROC
// utf8proc works on NUL-terminated UTF-8, so the text is converted once before the loop. Each call
// returns a new buffer, and its allocation and release are part of the time.
void runUtf8proc(benchmark::State &state, utf8proc_uint8_t *(*fn)(const utf8proc_uint8_t *)) {
    const std::u16string &s = text((int)state.range(0));
    std::string utf8 = toUtf8(s);
    for (auto _ : state) {
        utf8proc_uint8_t *result = fn((const utf8proc_uint8_t *)utf8.c_str());
        benchmark::DoNotOptimize(result);
        free(result);
    }
    // The UTF-16 size is reported although UTF-8 was read, which keeps the rate comparable with
    // the other libraries.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)s.size() * 2);
    state.SetLabel(kCorpusNames[state.range(0)]);
}
void BM_Utf8procNFC(benchmark::State &state) { runUtf8proc(state, utf8proc_NFC); }
void BM_Utf8procNFD(benchmark::State &state) { runUtf8proc(state, utf8proc_NFD); }
void BM_Utf8procNFKC(benchmark::State &state) { runUtf8proc(state, utf8proc_NFKC); }
BENCHMARK(BM_Utf8procNFC)->DenseRange(0, 2);
BENCHMARK(BM_Utf8procNFD)->DenseRange(0, 2);
BENCHMARK(BM_Utf8procNFKC)->DenseRange(0, 2);
#endif

#ifdef VOK_BENCH_HAVE_UNISTRING
void runUnistring(benchmark::State &state, uninorm_t form) {
    const std::u16string &s = text((int)state.range(0));
    std::vector<uint16_t> dest(s.size() * 4);
    for (auto _ : state) {
        // Holds the capacity going in and the result's length coming out, so it must be set again
        // in each pass.
        size_t length = dest.size();
        uint16_t *result = u16_normalize(form, (const uint16_t *)s.data(), s.size(), dest.data(), &length);
        benchmark::DoNotOptimize(result);
        // u16_normalize returns dest if the result fits and a newly allocated buffer otherwise.
        // Only the latter may be freed, since dest belongs to the vector.
        if (result != dest.data()) free(result);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)s.size() * 2);
    state.SetLabel(kCorpusNames[state.range(0)]);
}
void BM_UnistringNFC(benchmark::State &state) { runUnistring(state, UNINORM_NFC); }
void BM_UnistringNFD(benchmark::State &state) { runUnistring(state, UNINORM_NFD); }
void BM_UnistringNFKC(benchmark::State &state) { runUnistring(state, UNINORM_NFKC); }
BENCHMARK(BM_UnistringNFC)->DenseRange(0, 2);
BENCHMARK(BM_UnistringNFD)->DenseRange(0, 2);
BENCHMARK(BM_UnistringNFKC)->DenseRange(0, 2);
#endif

// Runs each benchmark with the arguments 0, 1 and 2, one for each text.
BENCHMARK(BM_VokNFC)->DenseRange(0, 2);
BENCHMARK(BM_VokNFD)->DenseRange(0, 2);
BENCHMARK(BM_VokNFKC)->DenseRange(0, 2);
BENCHMARK(BM_VokIsNormalizedNFC)->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
