// Thai word breaking: the word break iterator (rules and the dictionary
// engine) and the dictionary engine alone on the Thai phrases of the CLDR
// Thai locale, side by side with libthai's th_brk on the same text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "breaks/dictbe.h"
#include "breaks/triedict.h"
#include "vok/brkiter.h"
#include "vok/locid.h"
#include "containers/uvector.h"
#include "vok/udata.h"
#include "vok/unistr.h"
#include "vok/utext.h"

#ifdef VOK_BENCH_HAVE_LIBTHAI
#include <thai/thbrk.h>
#endif

using namespace vok_48_48_qmx;

namespace {

// The loader runs on the first call only, and its result is kept for the whole process. A failed
// load is kept too: each later call returns null, and the message is printed once.
const ThaiBreakEngine *engine() {
    static const ThaiBreakEngine *e = [] {
        UErrorCode status = U_ZERO_ERROR;
        UDataMemory *data = udata_openChoice(U_VOK_DATA_NAME "-brkitr", "ctd", "thaidict", triedict_isAcceptable,
                                             nullptr, &status);
        CompactTrieDictionary *dict = new CompactTrieDictionary(data, status);
        ThaiBreakEngine *engine = new ThaiBreakEngine(dict, status);
        if (U_FAILURE(status)) {
            fprintf(stderr, "no Thai dictionary: %s\n", u_errorName(status));
            return (ThaiBreakEngine *)nullptr;
        }
        return engine;
    }();
    return e;
}

// The Thai strings of CLDR's th.xml, one a line of the text (about 2500
// phrases, 27,000 Thai letters), joined by spaces; the Thai runs are what
// both breakers divide.
const UnicodeString &thaiText() {
    // Built once and shared, so the benchmarks here measure the same units. When the file can't be
    // read, the text is empty, which each benchmark tests for before its loop.
    static const UnicodeString text = [] {
        std::ifstream in(std::string(VOK_PUBLISHED_DATA_DIR) + "/cldr-22.1/common/main/th.xml");
        std::stringstream ss;
        ss << in.rdbuf();
        std::string xml = ss.str();
        UnicodeString all = UnicodeString::fromUTF8(xml.c_str(), (int32_t)xml.size()), out;
        UnicodeString run;
        // Goes one step past the end with c = 0, which is not Thai, so that a run touching the end
        // of the text is still written out.
        for (int32_t i = 0; i <= all.length(); ++i) {
            UChar c = i < all.length() ? all.charAt(i) : 0;
            if (c >= 0x0e01 && c <= 0x0e5b) {
                run.append(c);
            } else {
                // Runs under four units are dropped, and the space keeps neighbouring phrases
                // apart. Runs of 3 and 6 letters with a tag between them leave 6 letters and a
                // space, 7 units.
                if (run.length() >= 4) out.append(run).append((UChar)0x20);
                run.remove();
            }
        }
        return out;
    }();
    return text;
}

void BM_ThaiEngine(benchmark::State &state) {
    const ThaiBreakEngine *e = engine();
    const UnicodeString &text = thaiText();
    if (e == nullptr || text.isEmpty()) {
        state.SkipWithError("no Thai dictionary or no CLDR Thai text");
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText *ut = utext_openConstUnicodeString(nullptr, &text, &status);
    UStack breaks(status);
    int64_t found = 0;
    const int32_t length = text.length();
    for (auto _ : state) {
        breaks.removeAllElements();
        for (int32_t i = 0; i < length;) {
            // The position is set before findBreaks and read back after it, so it carries the
            // progress of the loop.
            utext_setNativeIndex(ut, i);
            if (!e->handles(text.charAt(i), 1)) {
                ++i;
                continue;
            }
            e->findBreaks(ut, i, length, FALSE, 1, breaks);
            // Goes on from where the engine left the text. The loop ends only if this lies beyond
            // the old i.
            i = (int32_t)utext_getNativeIndex(ut);
        }
        found = breaks.size();
    }
    utext_close(ut);
    state.counters["breaks"] = (double)found;
    // Spaces count as items as well, as in the other benchmarks, so the rates compare directly.
    state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(BM_ThaiEngine)->Unit(benchmark::kMicrosecond);

void BM_WordBreakIterator(benchmark::State &state) {
    const UnicodeString &text = thaiText();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<BreakIterator> bi(BreakIterator::createWordInstance(Locale("th"), status));
    if (U_FAILURE(status) || text.isEmpty()) {
        state.SkipWithError("no word break iterator or no CLDR Thai text");
        return;
    }
    // Set once, outside the timing; each pass starts over with first().
    bi->setText(text);
    int64_t found = 0;
    for (auto _ : state) {
        found = 0;
        // The start offset 0 counts as a boundary, as does the end: a text of one word gives 2.
        for (int32_t p = bi->first(); p != BreakIterator::DONE; p = bi->next()) ++found;
    }
    state.counters["breaks"] = (double)found;
    state.SetItemsProcessed(state.iterations() * text.length());
}
BENCHMARK(BM_WordBreakIterator)->Unit(benchmark::kMicrosecond);

#ifdef VOK_BENCH_HAVE_LIBTHAI
void BM_LibThai_th_brk(benchmark::State &state) {
    const UnicodeString &text = thaiText();
    if (text.isEmpty()) {
        state.SkipWithError("no CLDR Thai text");
        return;
    }
    std::vector<thchar_t> tis;
    for (int32_t i = 0; i < text.length(); ++i) {
        UChar c = text.charAt(i);
        // The text holds only spaces and U+0E01 to U+0E5B, so the result fits a byte: U+0E01
        // becomes 0xA1, U+0E5B becomes 0xFB.
        tis.push_back(c == 0x20 ? (thchar_t)' ' : (thchar_t)(c - 0x0e00 + 0xa0));  // TIS-620
    }
    // th_brk_find_breaks gets no text length, as its size argument is the room in pos; this zero
    // ends the text.
    tis.push_back(0);
    ThBrk *brk = th_brk_new(nullptr);
    std::vector<int> pos(tis.size());
    int found = 0;
    for (auto _ : state) {
        found = th_brk_find_breaks(brk, tis.data(), pos.data(), pos.size());
        benchmark::DoNotOptimize(pos.data());
    }
    th_brk_delete(brk);
    state.counters["breaks"] = (double)found;
    state.SetItemsProcessed(state.iterations() * text.length());
}
BENCHMARK(BM_LibThai_th_brk)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
