// Character property lookups per second: u_charType, u_isalpha, u_tolower,
// u_foldCase and u_getIntPropertyValue over code points in order, in the
// text order of the mixed corpus and at random, against libunistring (loaded
// at run time when it is installed) and the C library's wide-character
// functions (C.UTF-8 locale) on the same code points. Prints each peer's
// time over ours after the run.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <clocale>
#include <cstdio>
#include <cwctype>
#include <random>
#include <string>
#include <vector>

#include "bench_corpus.h"
#include "bench_report.h"
#include "vok/uchar.h"
#include "vok/utf8.h"

namespace {

// Times character property functions from three implementations over the same lists of code points
// and compares them by benchmark name. main registers one benchmark for each pairing of a
// lookups() row with a sequence, and printRatios rebuilds the same function/peer/sequence names to
// find the times, so both must build names alike. The rows, the sequences and the loaded library
// are function-local statics, built on first use and unchanged afterwards, which keeps the
// Sequence pointers handed to the benchmarks valid. A row's body is called once per benchmark run,
// and the loop over code points sits inside run.
struct Sequence {
    const char *name;
    std::vector<UChar32> codePoints;
};

std::vector<Sequence> &sequences() {
    static std::vector<Sequence> all = [] {
        std::vector<Sequence> list;
        Sequence inOrder{"in_order", {}};
        // Planes 0 to 2, surrogates and unassigned code points included: 196608 lookups per pass.
        for (UChar32 c = 0; c < 0x30000; ++c) inOrder.codePoints.push_back(c);
        list.push_back(std::move(inOrder));
        const std::string text = vokbench::readCorpusFile("mixed");
        // Without corpus text the text_order sequence is left out. Both main and printRatios walk
        // whatever list results, so neither needs a special case.
        if (!text.empty()) {
            Sequence textOrder{"text_order", {}};
            int32_t i = 0;
            const int32_t length = (int32_t)text.size();
            // Stops at the end of the text or after 262144 code points. U8_NEXT moves i forward on
            // ill-formed bytes too and then sets c negative; those are dropped, so the peers see
            // real code points only.
            while (i < length && textOrder.codePoints.size() < (1u << 18)) {
                UChar32 c;
                U8_NEXT(text.data(), i, length, c);
                if (c >= 0) textOrder.codePoints.push_back(c);
            }
            list.push_back(std::move(textOrder));
        }
        // A mix of ASCII, other BMP and supplementary code points.
        Sequence random{"random", std::vector<UChar32>(1 << 16)};
        // The fixed seed gives the same code points in each run, so times can be compared between
        // runs.
        std::mt19937 generator(7);
        for (UChar32 &c : random.codePoints) {
            // The low two bits pick the range and the upper 24 bits the value, so the cast to
            // UChar32 cannot turn negative. With r = 0x01234500 the result is 0x12345 % 0x80 =
            // 0x45; ending in 01 it is 0x2345, and ending in 03 it stays 0x12345. About a quarter
            // is ASCII, half is below 0x10000 and a quarter comes from the whole range.
            const uint32_t r = generator();
            c = (r & 3) == 0   ? UChar32(r >> 8) % 0x80
                : (r & 3) == 3 ? UChar32(r >> 8) % 0x110000
                               : UChar32(r >> 8) % 0x10000;
        }
        list.push_back(std::move(random));
        return list;
    }();
    return all;
}

// libunistring's per-code-point functions, when the library can be loaded.
struct UcGeneralCategory {
    uint32_t bitmask : 31;
    unsigned int generic : 1;
    const void *lookup;
};

// The pointers stay null when the library or a symbol is not found. The handle is not closed, so
// pointers that were found stay usable until the process ends.
struct Unistring {
    UcGeneralCategory (*generalCategory)(uint32_t) = nullptr;
    bool (*isAlpha)(uint32_t) = nullptr;
    uint32_t (*toLower)(uint32_t) = nullptr;
    Unistring() {
        void *library = dlopen("libunistring.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr) {
            generalCategory = (decltype(generalCategory))dlsym(library, "uc_general_category");
            isAlpha = (decltype(isAlpha))dlsym(library, "uc_is_alpha");
            toLower = (decltype(toLower))dlsym(library, "uc_tolower");
        }
    }
    // All or nothing: one missing symbol turns the peer off for all three functions, and so the
    // lookup bodies can call the pointers without a test.
    bool available() const { return generalCategory != nullptr && isAlpha != nullptr && toLower != nullptr; }
};

const Unistring &unistring() {
    static const Unistring instance;
    return instance;
}

// Adding up the results and handing the sum to DoNotOptimize keeps the compiler from dropping the
// calls. The sum is unsigned, so it may wrap without undefined behaviour.
template <typename Fn>
void run(benchmark::State &state, const Sequence *sequence, Fn fn) {
    for (auto _ : state) {
        uint32_t sum = 0;
        for (UChar32 c : sequence->codePoints) sum += (uint32_t)fn(c);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(sequence->codePoints.size()));
}

// function and peer become the first two parts of the benchmark name. The peer "vok" marks the row
// that the others are divided by.
struct Lookup {
    const char *function;
    const char *peer;
    void (*body)(benchmark::State &, const Sequence *);
};

const std::vector<Lookup> &lookups() {
    // A peer row gets a ratio only if a "vok" row has the same function string. foldCase, script
    // and lineBreak have no peer row, so they are timed but print no ratio.
    static const std::vector<Lookup> all = {
        {"charType", "vok", [](benchmark::State &s, const Sequence *q) { run(s, q, u_charType); }},
        {"charType", "unistring",
         [](benchmark::State &s, const Sequence *q) {
             // A category mask, not the number u_charType returns. The sums of the two therefore
             // differ, which does no harm because they are not compared.
             run(s, q, [](UChar32 c) { return unistring().generalCategory((uint32_t)c).bitmask; });
         }},
        {"isalpha", "vok", [](benchmark::State &s, const Sequence *q) { run(s, q, u_isalpha); }},
        {"isalpha", "unistring",
         [](benchmark::State &s, const Sequence *q) {
             run(s, q, [](UChar32 c) { return unistring().isAlpha((uint32_t)c); });
         }},
        {"isalpha", "libc",
         [](benchmark::State &s, const Sequence *q) {
             run(s, q, [](UChar32 c) { return std::iswalpha(wint_t(c)) != 0; });
         }},
        {"tolower", "vok", [](benchmark::State &s, const Sequence *q) { run(s, q, u_tolower); }},
        {"tolower", "unistring",
         [](benchmark::State &s, const Sequence *q) {
             run(s, q, [](UChar32 c) { return unistring().toLower((uint32_t)c); });
         }},
        {"tolower", "libc",
         [](benchmark::State &s, const Sequence *q) {
             run(s, q, [](UChar32 c) { return std::towlower(wint_t(c)); });
         }},
        {"foldCase", "vok",
         [](benchmark::State &s, const Sequence *q) {
             run(s, q, [](UChar32 c) { return u_foldCase(c, U_FOLD_CASE_DEFAULT); });
         }},
        {"script", "vok",
         [](benchmark::State &s, const Sequence *q) {
             run(s, q, [](UChar32 c) { return u_getIntPropertyValue(c, UCHAR_SCRIPT); });
         }},
        {"lineBreak", "vok",
         [](benchmark::State &s, const Sequence *q) {
             run(s, q, [](UChar32 c) { return u_getIntPropertyValue(c, UCHAR_LINE_BREAK); });
         }},
    };
    return all;
}

void printRatios(const vokbench::Times &times) {
    std::printf("\nratios (peer time / vok time; above 1 means vok is faster):\n");
    if (!unistring().available()) std::printf("libunistring is not installed: no unistring peer\n");
    for (const Lookup &lookup : lookups()) {
        if (std::string(lookup.peer) == "vok") continue;
        for (const Sequence &sequence : sequences()) {
            const std::string tail = std::string("/") + sequence.name;
            const double ours = vokbench::timeOf(times, std::string(lookup.function) + "/vok" + tail);
            const double theirs = vokbench::timeOf(times, std::string(lookup.function) + "/" + lookup.peer + tail);
            // Both times must be positive, which also rules out a division by zero. With 2 for
            // ours and 5 for theirs the line shows 2.50.
            if (ours > 0 && theirs > 0) {
                std::printf("%-9s %-10s %-9s %.2f\n", lookup.function, sequence.name, lookup.peer,
                            theirs / ours);
            }
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    // Must come before the libc peers run: a C program starts in the "C" locale, and iswalpha and
    // towlower follow LC_CTYPE.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    for (const Lookup &lookup : lookups()) {
        // Unregistered rows cannot run, so no body calls a null pointer. The first test of
        // available() also loads the library here, outside the timed loops.
        if (std::string(lookup.peer) == "unistring" && !unistring().available()) continue;
        for (const Sequence &sequence : sequences()) {
            const std::string name =
                std::string(lookup.function) + "/" + lookup.peer + "/" + sequence.name;
            benchmark::RegisterBenchmark(name.c_str(), lookup.body, &sequence);
        }
    }
    benchmark::Initialize(&argc, argv);
    vokbench::TimesReporter reporter(printRatios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
