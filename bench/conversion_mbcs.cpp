// Table charset speed against glibc iconv on the same bytes: decoding
// (ucnv_toUChars), encoding (ucnv_fromUChars) and encoding from UTF-8
// (ucnv_convertEx) of windows-1252,
// Windows-31J (Shift_JIS), GB18030 and EUC-KR text of at least 1 MiB. The
// text is a corpus (bench_corpus.h) reduced to the characters the charset
// converts both ways, repeated to the size.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_corpus.h"
#include "bench_report.h"
#include "conversion/ucnvmbcs.h"
#include "vok/ucnv.h"
#include "vok/utf16.h"

namespace {

struct Charset {
    const char *name;    // ours
    const char *iconv;   // glibc's
    const char *corpus;  // where the text comes from
};

// data() finds its slot from an element's address in this array, so a Charset must be passed on by
// pointer or reference to its element, never as a copy.
const Charset kCharsets[] = {{"windows-1252", "CP1252", "french_german"},
                             {"Windows-31J", "WINDOWS-31J", "cjk"},
                             {"GB18030", "GB18030", "cjk"},
                             {"EUC-KR", "EUC-KR", "cjk"}};

// The same characters in three encodings: UTF-16 units, bytes of the charset and UTF-8. Each
// benchmark reads one of them and can size its output from another.
struct Data {
    std::vector<UChar> text;
    std::string bytes;
    std::string utf8;  // the text
};

// Never returns null: a charset that can't be opened ends the program. The caller closes the
// converter.
UConverter *openOrDie(const char *name) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_MBCSOpenItem(nullptr, name, &status);
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "cannot open %s: %s\n", name, u_errorName(status));
        std::exit(1);
    }
    // With the stop callback a character the charset lacks gives an error instead of a substitute;
    // data() relies on this to tell which characters to keep.
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return cnv;
}

// The corpus' characters that the charset converts, repeated to 1 MiB of bytes.
const Data &data(const Charset &cs) {
    // One slot for each charset, filled on first use. The vector is never resized, so the
    // references handed out stay valid.
    static std::vector<Data> all(sizeof(kCharsets) / sizeof(kCharsets[0]));
    // The distance from the start of the array is the slot: GB18030 gets 2.
    Data &d = all[&cs - kCharsets];
    if (!d.bytes.empty()) return d;
    std::string utf8;
    for (const vokbench::TextCorpus &t : vokbench::textCorpora()) {
        if (t.name == cs.corpus) utf8 = t.utf8;
    }
    if (utf8.empty()) {
        std::fprintf(stderr, "no corpus %s\n", cs.corpus);
        std::exit(1);
    }
    UErrorCode status = U_ZERO_ERROR;
    UConverter *utf8cnv = ucnv_open("UTF-8", &status);
    std::vector<UChar> all16(utf8.size() + 1);
    int32_t n = ucnv_toUChars(utf8cnv, all16.data(), (int32_t)all16.size(), utf8.data(),
                              (int32_t)utf8.size(), &status);
    ucnv_close(utf8cnv);
    UConverter *cnv = openOrDie(cs.name);
    std::vector<UChar> kept;
    // What is known of each UTF-16 unit: -1 not tried, 0 not convertible, 1 convertible. Each
    // distinct character is thus tried once, however often it occurs.
    std::vector<signed char> ok(0x10000, -1);
    for (int32_t i = 0; i < n; ++i) {
        UChar c = all16[i];
        // Both halves of a pair are dropped, so each unit left is a whole character, which can be
        // tried alone and takes at most three bytes in UTF-8.
        if (U16_IS_SURROGATE(c)) continue;
        if (ok[c] < 0) {
            char out[8];
            status = U_ZERO_ERROR;
            ucnv_fromUChars(cnv, out, 8, &c, 1, &status);
            ok[c] = U_SUCCESS(status);
        }
        if (ok[c]) kept.push_back(c);
    }
    // Both forms must reach 1 MiB. At one byte a character, as in windows-1252, 524288 units are
    // enough for the UTF-16 text but the bytes need 1048576. The whole text is encoded anew after
    // each addition.
    while (d.text.size() * 2 < (1u << 20) || d.bytes.size() < (1u << 20)) {
        d.text.insert(d.text.end(), kept.begin(), kept.end());
        status = U_ZERO_ERROR;
        // With no room this only returns the length needed and leaves an overflow error in status,
        // hence the reset before the real conversion.
        int32_t length = ucnv_fromUChars(cnv, nullptr, 0, d.text.data(), (int32_t)d.text.size(), &status);
        d.bytes.assign((size_t)length, 0);
        status = U_ZERO_ERROR;
        ucnv_fromUChars(cnv, &d.bytes[0], length, d.text.data(), (int32_t)d.text.size(), &status);
    }
    ucnv_close(cnv);
    utf8cnv = ucnv_open("UTF-8", &status);
    // Three bytes a unit is the most that text without surrogates can need; the resize then cuts
    // the string to the length written.
    d.utf8.assign(d.text.size() * 3, 0);
    d.utf8.resize((size_t)ucnv_fromUChars(utf8cnv, &d.utf8[0], (int32_t)d.utf8.size(),
                                          d.text.data(), (int32_t)d.text.size(), &status));
    ucnv_close(utf8cnv);
    return d;
}

// The callers pass the size in the charset's bytes for each direction, even from UTF-8, so that
// all the rates share one measure.
void finish(benchmark::State &state, size_t bytes) {
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
}

void decodeOurs(benchmark::State &state, const Charset *cs) {
    const Data &d = data(*cs);
    UConverter *cnv = openOrDie(cs->name);
    // Room for the text the bytes were made from and 16 units more.
    std::vector<UChar> out(d.text.size() + 16);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUChars(cnv, out.data(), (int32_t)out.size(), d.bytes.data(), (int32_t)d.bytes.size(), &status);
        benchmark::DoNotOptimize(out.data());
    }
    ucnv_close(cnv);
    finish(state, d.bytes.size());
}

void encodeOurs(benchmark::State &state, const Charset *cs) {
    const Data &d = data(*cs);
    UConverter *cnv = openOrDie(cs->name);
    std::vector<char> out(d.bytes.size() + 16);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        // The stop callback isn't reached here, since data() kept only characters that this
        // charset converts.
        ucnv_fromUChars(cnv, out.data(), (int32_t)out.size(), d.text.data(), (int32_t)d.text.size(), &status);
        benchmark::DoNotOptimize(out.data());
    }
    ucnv_close(cnv);
    finish(state, d.bytes.size());
}

// UTF-8 into the charset with ucnv_convertEx (the direct path where the
// charset has one).
void fromUTF8Ours(benchmark::State &state, const Charset *cs) {
    const Data &d = data(*cs);
    UConverter *cnv = openOrDie(cs->name);
    UErrorCode status = U_ZERO_ERROR;
    UConverter *utf8 = ucnv_open("UTF-8", &status);
    std::vector<char> out(d.bytes.size() + 16);
    for (auto _ : state) {
        status = U_ZERO_ERROR;
        // The call moves both pointers on, so they are set back to the start in each pass.
        char *target = out.data();
        const char *source = d.utf8.data();
        // With the four pivot pointers null the function uses a buffer of its own, which requires
        // the input to be complete in one call. So reset and flush are both TRUE, and no pass
        // leaves state for the next.
        ucnv_convertEx(cnv, utf8, &target, out.data() + out.size(), &source,
                       source + d.utf8.size(), nullptr, nullptr, nullptr, nullptr, TRUE, TRUE,
                       &status);
        benchmark::DoNotOptimize(out.data());
    }
    ucnv_close(utf8);
    ucnv_close(cnv);
    finish(state, d.bytes.size());
}

// outBytes sizes the output buffer, while counted is what the rate is based on; they differ when
// decoding, where the output is UTF-16.
void iconvRun(benchmark::State &state, const char *to, const char *from, const std::string &in,
              size_t outBytes, size_t counted) {
    iconv_t cd = iconv_open(to, from);
    if (cd == (iconv_t)-1) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    std::vector<char> out(outBytes + 16);
    for (auto _ : state) {
        char *src = (char *)in.data();
        size_t srcLeft = in.size();
        char *dst = out.data();
        size_t dstLeft = out.size();
        // A call without buffers puts the descriptor back in its initial state, so that each pass
        // starts alike.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        benchmark::DoNotOptimize(out.data());
    }
    iconv_close(cd);
    finish(state, counted);
}

void decodeIconv(benchmark::State &state, const Charset *cs) {
    const Data &d = data(*cs);
    // Naming the byte order keeps iconv from writing a byte order mark, so two bytes a unit are
    // enough.
    iconvRun(state, "UTF-16LE", cs->iconv, d.bytes, d.text.size() * 2, d.bytes.size());
}

void fromUTF8Iconv(benchmark::State &state, const Charset *cs) {
    const Data &d = data(*cs);
    iconvRun(state, cs->iconv, "UTF-8", d.utf8, d.bytes.size(), d.bytes.size());
}

void encodeIconv(benchmark::State &state, const Charset *cs) {
    const Data &d = data(*cs);
    // The units' bytes as they lie in memory, which are UTF-16LE on a little-endian machine. The
    // copy is made before the timing starts.
    std::string units((const char *)d.text.data(), d.text.size() * 2);
    iconvRun(state, cs->iconv, "UTF-16LE", units, d.bytes.size(), d.bytes.size());
}

// Prints, after the table, how many times faster than iconv each
// conversion is (the target is at least 3).
void printRatios(const vokbench::Times &times) {
    std::printf("\nratios (iconv time / vok time)\n");
    for (const auto &entry : times) {
        const std::string &name = entry.first;
        size_t at = name.rfind("/vok");
        // Takes only names that end in /vok: decode/EUC-KR/vok is paired with decode/EUC-KR/iconv.
        if (at == std::string::npos || at + 4 != name.size()) continue;
        const double iconv = vokbench::timeOf(times, name.substr(0, at) + "/iconv");
        // Zero means that the peer did not run, for example because a filter left it out.
        if (iconv == 0) continue;
        // 6 ms against 2 ms gives 3.00 and no mark; 5 ms against 2 ms gives 2.50 and is marked.
        double ratio = iconv / entry.second;
        std::printf("%-24s %6.2f%s\n", name.substr(0, at).c_str(), ratio,
                    ratio < 3 ? "  (below 3)" : "");
    }
}

}  // namespace

int main(int argc, char **argv) {
    // Only registers; data() builds a charset's text when the first of its benchmarks runs. The
    // reference matters, since &cs must point into kCharsets.
    for (const Charset &cs : kCharsets) {
        std::string name = cs.name;
        benchmark::RegisterBenchmark(("decode/" + name + "/vok").c_str(), decodeOurs, &cs);
        benchmark::RegisterBenchmark(("decode/" + name + "/iconv").c_str(), decodeIconv, &cs);
        benchmark::RegisterBenchmark(("encode/" + name + "/vok").c_str(), encodeOurs, &cs);
        benchmark::RegisterBenchmark(("encode/" + name + "/iconv").c_str(), encodeIconv, &cs);
        benchmark::RegisterBenchmark(("fromUTF8/" + name + "/vok").c_str(), fromUTF8Ours, &cs);
        benchmark::RegisterBenchmark(("fromUTF8/" + name + "/iconv").c_str(), fromUTF8Iconv, &cs);
    }
    benchmark::Initialize(&argc, argv);
    // Without a second argument the reporter keeps the median when there are repetitions.
    vokbench::TimesReporter reporter(printRatios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
