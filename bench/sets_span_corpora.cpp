// Spans of a frozen [:Alphabetic:] over the text corpora, UTF-16 and UTF-8,
// side by side with a plain bitset of the same code points and with
// libunistring's property test (loaded at run time when it is installed).
// Each spans the whole text in alternating contained and not-contained runs;
// the ratios at the end divide the peer's time by ours (run with
// --benchmark_repetitions=3 or more on a busy machine: the fastest run counts).
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_corpus.h"
#include "bench_report.h"
#include "vok/uniset.h"
#include "vok/unistr.h"
#include "vok/ustring.h"
#include "vok/utf16.h"
#include "vok/utf8.h"

// Counts the alternating alphabetic and other runs of each corpus with a frozen set, a bitset and,
// if it loads, libunistring, and times each of them. peerRuns is the single way into the three:
// main calls it once per peer to compare run counts, and spanBenchmark calls it in the timed loop.
// The bitset is filled from the same set that vok spans with, so these two test the same code
// points. main and printRatios must spell the benchmark names alike, since the ratios are found by
// name. Corpora, set, bitset and library pointer are statics built on first use.
U_NAMESPACE_USE

namespace {

struct Corpus {
    std::string name;
    std::string utf8;
    std::u16string utf16;
};

const std::vector<Corpus> &corpora() {
    static const std::vector<Corpus> all = [] {
        std::vector<Corpus> list;
        for (const vokbench::TextCorpus &text : vokbench::textCorpora()) {
            // One UTF-16 unit per UTF-8 byte is always enough room: one byte gives one unit, and a
            // sequence of 4 bytes gives two. The resize below drops the unused tail.
            std::u16string utf16(text.utf8.size(), u'\0');
            int32_t length = 0;
            UErrorCode status = U_ZERO_ERROR;
            u_strFromUTF8(&utf16[0], (int32_t)utf16.size(), &length, text.utf8.data(),
                          (int32_t)text.utf8.size(), &status);
            utf16.resize((size_t)length);
            list.push_back({text.name, text.utf8, std::move(utf16)});
        }
        return list;
    }();
    return all;
}

const UnicodeSet &alphabetic() {
    // Held by a pointer that is not deleted, so the set has no destructor to run at exit. It is
    // frozen before anyone else can see it.
    static const UnicodeSet *set = [] {
        UErrorCode status = U_ZERO_ERROR;
        UnicodeSet *s = new UnicodeSet(UnicodeString(u"[:Alphabetic:]"), status);
        s->freeze();
        return s;
    }();
    return *set;
}

/* The same code points, one bit each. */
const std::vector<uint64_t> &bitset() {
    static const std::vector<uint64_t> bits = [] {
        // 0x110000 / 64 = 17408 words, 136 KiB, one bit for each code point up to 0x10ffff.
        std::vector<uint64_t> b(0x110000 / 64);
        const UnicodeSet &set = alphabetic();
        for (int32_t r = 0; r < set.getRangeCount(); ++r) {
            // Range ends are inclusive, hence the <=.
            for (UChar32 c = set.getRangeStart(r); c <= set.getRangeEnd(r); ++c) {
                // The upper bits of c pick the word and the low six the bit: 0x41 is 65, so word
                // 1, bit 1.
                b[(size_t)c >> 6] |= (uint64_t)1 << (c & 63);
            }
        }
        return b;
    }();
    return bits;
}

// A function without parameters that returns a pointer to a test on uint32_t, or null when the
// library or the symbol is missing.
bool (*unistringIsAlphabetic())(uint32_t) {
    static bool (*fn)(uint32_t) = [] {
        void *library = dlopen("libunistring.so.2", RTLD_NOW | RTLD_LOCAL);
        return library == nullptr ? nullptr
                                  : (bool (*)(uint32_t))dlsym(library, "uc_is_property_alphabetic");
    }();
    return fn;
}

/* Alternating spans over the whole text by a per-code-point test; returns the run count. */
template <typename Test>
int32_t runsUTF8(const std::string &text, Test test) {
    const uint8_t *s = (const uint8_t *)text.data();
    const int32_t length = (int32_t)text.size();
    int32_t i = 0, runs = 0;
    bool wanted = true;
    while (i < length) {
        // i takes the value of next only after a code point has passed, so on a break it still
        // points at the one that ended the run, and the next run tests it again. For "ab1" the
        // first run stops with i = 2 and the second ends at 3: 2 runs. A text that starts with a
        // digit counts an empty first run, as the span versions do, so "1a" gives 3.
        for (int32_t next = i; i < length; i = next) {
            UChar32 c;
            U8_NEXT(s, next, length, c);
            // U8_NEXT gives a negative value for ill-formed bytes. Testing U+FFFD in its place
            // keeps inBitset from using a negative index.
            if (test(c < 0 ? 0xfffd : c) != wanted) break;
        }
        wanted = !wanted;
        ++runs;
    }
    return runs;
}

template <typename Test>
int32_t runsUTF16(const std::u16string &text, Test test) {
    const UChar *s = text.data();
    const int32_t length = (int32_t)text.size();
    int32_t i = 0, runs = 0;
    bool wanted = true;
    while (i < length) {
        for (int32_t next = i; i < length; i = next) {
            UChar32 c;
            // An unpaired surrogate comes back as its own code point, so unlike the UTF-8 loop
            // this one has no negative value to replace.
            U16_NEXT(s, next, length, c);
            if (test(c) != wanted) break;
        }
        wanted = !wanted;
        ++runs;
    }
    return runs;
}

int32_t vokRunsUTF8(const std::string &text) {
    const UnicodeSet &set = alphabetic();  // once, as the peers look up their tables once
    const char *s = text.data();
    const int32_t length = (int32_t)text.size();
    int32_t i = 0, runs = 0;
    USetSpanCondition condition = USET_SPAN_CONTAINED;
    while (i < length) {
        // May add 0 when the text at i does not meet the condition. The flipped condition then
        // accepts that code point, so the loop still advances, and the empty run is counted just
        // as in runsUTF8.
        i += set.spanUTF8(s + i, length - i, condition);
        condition = condition == USET_SPAN_CONTAINED ? USET_SPAN_NOT_CONTAINED : USET_SPAN_CONTAINED;
        ++runs;
    }
    return runs;
}

int32_t vokRunsUTF16(const std::u16string &text) {
    const UnicodeSet &set = alphabetic();
    const UChar *s = text.data();
    const int32_t length = (int32_t)text.size();
    int32_t i = 0, runs = 0;
    USetSpanCondition condition = USET_SPAN_CONTAINED;
    while (i < length) {
        i += set.span(s + i, length - i, condition);
        condition = condition == USET_SPAN_CONTAINED ? USET_SPAN_NOT_CONTAINED : USET_SPAN_CONTAINED;
        ++runs;
    }
    return runs;
}

// Needs c from 0 to 0x10ffff; the highest index is then 17407, the last word.
bool inBitset(UChar32 c) {
    return (bitset()[(size_t)c >> 6] >> (c & 63)) & 1;
}

int32_t peerRuns(const Corpus &corpus, bool utf8, const std::string &peer) {
    if (peer == "vok") return utf8 ? vokRunsUTF8(corpus.utf8) : vokRunsUTF16(corpus.utf16);
    if (peer == "bitset") {
        return utf8 ? runsUTF8(corpus.utf8, inBitset) : runsUTF16(corpus.utf16, inBitset);
    }
    // Any name other than "vok" and "bitset" ends up here, and the pointer is called without a
    // test, so callers must pass "unistring" only when it is not null.
    bool (*isAlphabetic)(uint32_t) = unistringIsAlphabetic();
    // Captures the pointer itself, so the static is not consulted again for each code point.
    auto test = [isAlphabetic](UChar32 c) { return isAlphabetic((uint32_t)c); };
    return utf8 ? runsUTF8(corpus.utf8, test) : runsUTF16(corpus.utf16, test);
}

void spanBenchmark(benchmark::State &state, const Corpus *corpus, bool utf8, std::string peer) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(peerRuns(*corpus, utf8, peer));
    }
    // The UTF-8 size counts for both forms, so the byte rates of UTF16 and UTF8 on one corpus
    // refer to the same amount of text.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)corpus->utf8.size());
}

void printRatios(const vokbench::Times &times) {
    std::printf("\nratios (peer time / vok time; above 1 means vok is faster):\n");
    if (unistringIsAlphabetic() == nullptr) std::printf("libunistring is not installed: no unistring peer\n");
    for (const char *form : {"UTF16", "UTF8"}) {
        for (const Corpus &corpus : corpora()) {
            const std::string tail = std::string(form) + "/" + corpus.name;
            const double ours = vokbench::timeOf(times, "Span/vok/" + tail);
            // No time for ours means nothing to divide by, so the line is skipped before its label
            // is printed.
            if (ours == 0) continue;
            std::printf("%-5s %-14s", form, corpus.name.c_str());
            for (const char *peer : {"bitset", "unistring"}) {
                const double theirs = vokbench::timeOf(times, std::string("Span/") + peer + "/" + tail);
                if (theirs > 0) std::printf("  %s %.2f", peer, theirs / ours);
            }
            std::printf("\n");
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (corpora().empty()) std::fprintf(stderr, "no text corpora: nothing to measure\n");
    std::vector<std::string> peers = {"vok", "bitset"};
    if (unistringIsAlphabetic() != nullptr) peers.push_back("unistring");
    for (const Corpus &corpus : corpora()) {
        for (bool utf8 : {false, true}) {
            // Every peer must find the same runs, or the comparison means nothing.
            const int32_t expected = peerRuns(corpus, utf8, "bitset");
            for (const std::string &peer : peers) {
                // Compares the number of runs, not their positions. A mismatch is reported on
                // stderr and the benchmark is still registered.
                if (peerRuns(corpus, utf8, peer) != expected) {
                    std::fprintf(stderr, "%s finds other runs than the bitset in %s\n", peer.c_str(),
                                 corpus.name.c_str());
                }
                const std::string name =
                    "Span/" + peer + "/" + (utf8 ? "UTF8/" : "UTF16/") + corpus.name;
                benchmark::RegisterBenchmark(name.c_str(), spanBenchmark, &corpus, utf8, peer)
                    ->ComputeStatistics("min", [](const std::vector<double> &v) {
                        return *std::min_element(v.begin(), v.end());
                    });
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    vokbench::TimesReporter reporter(printRatios, "min");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
