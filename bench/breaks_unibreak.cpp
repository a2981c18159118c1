// Line and word breaking of English, mixed European (French and German),
// CJK and Arabic text, side by side with libunibreak when it is installed
// (Debian package libunibreak-dev): both find every boundary of the same
// UTF-16 text. Also following() and preceding() at random offsets of texts
// from 64 KiB to 1 MiB, whose time per call must not grow with the text.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench_corpus.h"
#include "vok/ubrk.h"
#include "vok/ustring.h"

#ifdef VOK_BENCH_HAVE_LIBUNIBREAK
#include <linebreak.h>
#include <wordbreak.h>
#endif

namespace {

struct Utf16Corpus {
    std::string name;
    std::u16string text;
};

// A UTF-8 text never has more UTF-16 units than bytes (three bytes give one unit, four give two),
// so its size plus one for the terminator is always room enough. A failed conversion gives an
// empty string.
std::u16string toUtf16(const std::string &utf8) {
    std::u16string out(utf8.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8((UChar *)&out[0], (int32_t)out.size(), &length, utf8.data(), (int32_t)utf8.size(), &status);
    // Cuts the buffer to the units written: a two-byte letter had room for 3 units and keeps 1.
    out.resize(U_SUCCESS(status) ? (size_t)length : 0);
    return out;
}

// The four scripts of the comparison, as UTF-16.
const std::vector<Utf16Corpus> &corpora() {
    // Filled once and never changed, so the references to its elements that registerAll() captures
    // stay valid while the benchmarks run. Missing corpora are left out, so the first element is
    // English only when that file is there.
    static const std::vector<Utf16Corpus> all = [] {
        std::vector<Utf16Corpus> list;
        for (const char *name : {"english", "french_german", "cjk", "arabic"}) {
            std::string utf8 = vokbench::readCorpusFile(name);
            if (!utf8.empty()) list.push_back({name, toUtf16(utf8)});
        }
        return list;
    }();
    return all;
}

// The iterator comes without text: the caller sets it and must close the iterator. On failure the
// state is already marked as skipped, so a caller that gets null just returns.
UBreakIterator *openIterator(UBreakIteratorType kind, benchmark::State &state) {
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator *bi = ubrk_open(kind, "en", nullptr, 0, &status);
    if (U_FAILURE(status)) {
        state.SkipWithError((std::string("ubrk_open: ") + u_errorName(status)).c_str());
        return nullptr;
    }
    return bi;
}

void vokBoundaries(benchmark::State &state, UBreakIteratorType kind, const Utf16Corpus &corpus) {
    UBreakIterator *bi = openIterator(kind, state);
    if (bi == nullptr) return;
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(bi, (const UChar *)corpus.text.data(), (int32_t)corpus.text.size(), &status);
    int64_t boundaries = 0;
    for (auto _ : state) {
        // The offset 0 from first() is not counted, only what next() returns. This matches
        // libunibreak's flags, which stand for breaks after a unit: "a b" has 3 word boundaries
        // either way.
        ubrk_first(bi);
        int32_t count = 0;
        while (ubrk_next(bi) != UBRK_DONE) ++count;
        boundaries = count;
        benchmark::DoNotOptimize(count);
    }
    state.counters["boundaries"] = (double)boundaries;
    // Two bytes a unit: the rate is in bytes of UTF-16, not of the UTF-8 file.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)corpus.text.size() * 2);
    ubrk_close(bi);
}

#ifdef VOK_BENCH_HAVE_LIBUNIBREAK
void unibreakBoundaries(benchmark::State &state, UBreakIteratorType kind, const Utf16Corpus &corpus) {
    // The benchmark library may call this function several times; the static makes the setup run
    // once, before the timed loop.
    static const bool initialized = [] {
        init_linebreak();
        init_wordbreak();
        return true;
    }();
    (void)initialized;
    // One flag for each UTF-16 unit.
    std::vector<char> brks(corpus.text.size());
    const utf16_t *text = (const utf16_t *)corpus.text.data();
    int64_t boundaries = 0;
    for (auto _ : state) {
        if (kind == UBRK_LINE) {
            set_linebreaks_utf16(text, corpus.text.size(), "en", brks.data());
        } else {
            set_wordbreaks_utf16(text, corpus.text.size(), "en", brks.data());
        }
        benchmark::DoNotOptimize(brks.data());
        benchmark::ClobberMemory();
    }
    // The same count as the iterator's: opportunities (and mandatory breaks).
    char allowed = kind == UBRK_LINE ? LINEBREAK_ALLOWBREAK : WORDBREAK_BREAK;
    // Counts the flags of the last pass, outside the timing. The mandatory value is tested for
    // lines only, since word flags are a separate set of values.
    for (char b : brks) boundaries += b == allowed || (kind == UBRK_LINE && b == LINEBREAK_MUSTBREAK);
    state.counters["boundaries"] = (double)boundaries;
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)corpus.text.size() * 2);
}
#endif

// following() and preceding() at random offsets: the time per call stays the
// same whether the text is 64 KiB or 1 MiB.
void randomAccess(benchmark::State &state, UBreakIteratorType kind, bool forward) {
    const std::vector<Utf16Corpus> &all = corpora();
    if (all.empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    std::u16string text;
    // The argument is in bytes, so 65536 gives 32768 units. The first corpus is repeated until it
    // is long enough, then cut to exactly that size.
    const size_t units = (size_t)state.range(0) / 2;
    while (text.size() < units) text += all[0].text;
    text.resize(units);
    UBreakIterator *bi = openIterator(kind, state);
    if (bi == nullptr) return;
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(bi, (const UChar *)text.data(), (int32_t)text.size(), &status);
    // The fixed seed gives the same offsets in each run and for both directions at a given size.
    // They are drawn in advance to keep the generator out of the timing, and may include the end
    // of the text.
    std::mt19937 random(42);
    std::uniform_int_distribution<int32_t> offset(0, (int32_t)text.size());
    std::vector<int32_t> offsets(4096);
    for (int32_t &o : offsets) o = offset(random);
    size_t i = 0;
    for (auto _ : state) {
        // 4096 is a power of two, so the mask wraps the index: call 4096 takes offset 0 again.
        int32_t o = offsets[i++ & 4095];
        benchmark::DoNotOptimize(forward ? ubrk_following(bi, o) : ubrk_preceding(bi, o));
    }
    ubrk_close(bi);
}

// Registers at run time because the names depend on which corpora were found. The two libraries'
// benchmarks share a suffix, such as line/cjk, so that they can be matched.
void registerAll() {
    for (UBreakIteratorType kind : {UBRK_LINE, UBRK_WORD}) {
        const char *kindName = kind == UBRK_LINE ? "line" : "word";
        for (const Utf16Corpus &corpus : corpora()) {
            std::string suffix = std::string(kindName) + "/" + corpus.name;
            // The corpus is captured by reference, which is sound because it is an element of the
            // static list and not a copy local to the loop.
            benchmark::RegisterBenchmark(("vok/" + suffix).c_str(), [kind, &corpus](benchmark::State &s) {
                vokBoundaries(s, kind, corpus);
            })->Unit(benchmark::kMillisecond);
#ifdef VOK_BENCH_HAVE_LIBUNIBREAK
            benchmark::RegisterBenchmark(("libunibreak/" + suffix).c_str(), [kind, &corpus](benchmark::State &s) {
                unibreakBoundaries(s, kind, corpus);
            })->Unit(benchmark::kMillisecond);
#endif
        }
        for (bool forward : {true, false}) {
            std::string name = std::string("vok/") + kindName + (forward ? "/following" : "/preceding");
            // The sizes are 65536, 262144 and 1048576 bytes.
            benchmark::RegisterBenchmark(name.c_str(), [kind, forward](benchmark::State &s) {
                randomAccess(s, kind, forward);
            })->RangeMultiplier(4)->Range(64 << 10, 1 << 20);
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    // Must come before the run, which sees only what is registered by then.
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
