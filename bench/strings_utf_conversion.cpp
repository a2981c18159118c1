// UTF-8 <-> UTF-16 conversion speed on the text corpora (bench_corpus.h):
// u_strFromUTF8 and u_strToUTF8 against simdutf (its validating
// conversions, with the kernel it chooses for this processor; when the build
// has it), glibc iconv and libunistring (loaded at run time when it is
// installed), and a memcpy of the output size; preflighting followed by the
// conversion against the conversion alone; and whole texts converted in calls
// of about 1 KiB. Prints the ratios after the run (run with
// --benchmark_repetitions=3 or more on a busy machine: the fastest run
// counts), and names missing peers.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_corpus.h"
#include "bench_report.h"
#include "vok/utf.h"
#include "vok/ustring.h"

#ifdef VOK_BENCH_HAVE_SIMDUTF
#include "simdutf.h"
#endif

namespace {

// One text in both encodings, with the places to cut it for the chunk benchmarks. Each cut list
// starts at 0 for a text that isn't empty and ends with the full size, so neighbouring entries k
// and k + 1 bound one piece.
struct Corpus {
    std::string name;
    std::string utf8;
    std::vector<UChar> utf16;
    // Calls of about 1 KiB: pieces of the text cut at character boundaries.
    std::vector<size_t> utf8Cuts, utf16Cuts;
};

// Prepares the texts once, outside the timed loops, and keeps them for the whole run: add() hands
// out pointers to the elements, so the vector must not grow or move later.
std::vector<Corpus> &corpora() {
    static std::vector<Corpus> all = [] {
        // Each corpus, and all of them in one text: converting the same
        // megabyte again and again lets the processor learn its branches,
        // which ten megabytes of every script do not allow.
        std::vector<vokbench::TextCorpus> texts = vokbench::textCorpora();
        if (!texts.empty()) {
            vokbench::TextCorpus all{"all", ""};
            // The joined text has to be complete before it is pushed, since push_back may move the
            // elements this loop refers to. Its total size must still fit an int32_t, because the
            // conversion calls take lengths of that type.
            for (const vokbench::TextCorpus &text : texts) all.utf8 += text.utf8;
            texts.push_back(std::move(all));
        }
        std::vector<Corpus> list;
        for (const vokbench::TextCorpus &text : texts) {
            Corpus c{text.name, text.utf8, {}, {}, {}};
            UErrorCode status = U_ZERO_ERROR;
            int32_t length = 0;
            // A null destination of capacity 0 asks only for the length, which then sizes utf16
            // exactly.
            u_strFromUTF8(nullptr, 0, &length, c.utf8.data(), (int32_t)c.utf8.size(), &status);
            c.utf16.resize((size_t)length);
            // The length call had no room to write and may leave an overflow in status, so it is
            // cleared before the real conversion.
            status = U_ZERO_ERROR;
            u_strFromUTF8(c.utf16.data(), length, &length, c.utf8.data(), (int32_t)c.utf8.size(),
                          &status);
            // Steps 1024 bytes, then moves past continuation bytes (10xxxxxx) so that no character
            // is split. If byte 1024 is the second of a 3-byte character, the cut lands on 1026. A
            // text of 2000 ASCII bytes gives 0, 1024, 2000.
            for (size_t i = 0; i < c.utf8.size();) {
                c.utf8Cuts.push_back(i);
                i += 1024;
                while (i < c.utf8.size() && ((uint8_t)c.utf8[i] & 0xc0) == 0x80) ++i;
            }
            // Closes the last piece. The loop pushes only positions below the size, so this entry
            // is never a duplicate, even when a step lands exactly on the end.
            c.utf8Cuts.push_back(c.utf8.size());
            for (size_t i = 0; i < c.utf16.size();) {
                c.utf16Cuts.push_back(i);
                // 512 units are 1024 bytes of UTF-16. The number of characters in a piece
                // therefore differs from that of a UTF-8 piece, and the two lists needn't have
                // equal lengths.
                i += 512;
                // One step is enough here, because a surrogate pair has a single trail unit.
                if (i < c.utf16.size() && U16_IS_TRAIL(c.utf16[i])) ++i;
            }
            c.utf16Cuts.push_back(c.utf16.size());
            list.push_back(std::move(c));
        }
        return list;
    }();
    return all;
}

// Both directions and all peers count the UTF-8 size, whichever side is the input. Rates for the
// same corpus can thus be compared across every benchmark in the table.
void finish(benchmark::State &state, const Corpus *c) {
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)c->utf8.size());
}

void fromUtf8Vok(benchmark::State &state, const Corpus *c) {
    // Allocated once before the loop, so allocation isn't timed. The one extra unit leaves room
    // for a terminating NUL.
    std::vector<UChar> out(c->utf16.size() + 1);
    for (auto _ : state) {
        // Status starts fresh on each pass, so that nothing left by one call can affect the next.
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        u_strFromUTF8(out.data(), (int32_t)out.size(), &length, c->utf8.data(),
                      (int32_t)c->utf8.size(), &status);
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, c);
}

void toUtf8Vok(benchmark::State &state, const Corpus *c) {
    // The output size is known from the corpus, so this measures the conversion with no length
    // pass; toUtf8PreflightVok adds that pass.
    std::vector<char> out(c->utf8.size() + 1);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        u_strToUTF8(out.data(), (int32_t)out.size(), &length, c->utf16.data(),
                    (int32_t)c->utf16.size(), &status);
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, c);
}

// The usual two calls: the length into an empty buffer, then the conversion.
void fromUtf8PreflightVok(benchmark::State &state, const Corpus *c) {
    // The buffer is made in advance although the length is computed on each pass: the benchmark is
    // to show the cost of the extra pass, not that of an allocation.
    std::vector<UChar> out(c->utf16.size() + 1);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        u_strFromUTF8(nullptr, 0, &length, c->utf8.data(), (int32_t)c->utf8.size(), &status);
        // Without this reset the second call would start with whatever the length call reported.
        status = U_ZERO_ERROR;
        // Uses the length just found, plus one for the terminator, as a real caller would. It
        // equals the buffer size as long as both calls agree on the length.
        u_strFromUTF8(out.data(), length + 1, &length, c->utf8.data(), (int32_t)c->utf8.size(),
                      &status);
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, c);
}

void toUtf8PreflightVok(benchmark::State &state, const Corpus *c) {
    std::vector<char> out(c->utf8.size() + 1);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        u_strToUTF8(nullptr, 0, &length, c->utf16.data(), (int32_t)c->utf16.size(), &status);
        status = U_ZERO_ERROR;
        u_strToUTF8(out.data(), length + 1, &length, c->utf16.data(), (int32_t)c->utf16.size(),
                    &status);
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, c);
}

// The length pass alone: what preflighting adds to a conversion.
void fromUtf8LengthVok(benchmark::State &state, const Corpus *c) {
    // Nothing is written, so the length itself is the result that must be kept alive for the
    // optimizer.
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        u_strFromUTF8(nullptr, 0, &length, c->utf8.data(), (int32_t)c->utf8.size(), &status);
        benchmark::DoNotOptimize(length);
    }
    finish(state, c);
}

void toUtf8LengthVok(benchmark::State &state, const Corpus *c) {
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        u_strToUTF8(nullptr, 0, &length, c->utf16.data(), (int32_t)c->utf16.size(), &status);
        benchmark::DoNotOptimize(length);
    }
    finish(state, c);
}

void fromUtf8ChunksVok(benchmark::State &state, const Corpus *c) {
    std::vector<UChar> out(c->utf16.size() + 1);
    for (auto _ : state) {
        // d runs through one output buffer, so the pieces land one after another as in a single
        // conversion.
        UChar *d = out.data();
        // Stops one short of the last cut, since each piece needs a start and an end. With cuts 0,
        // 1024, 2000 it makes two calls, of 1024 and 976 bytes.
        for (size_t k = 0; k + 1 < c->utf8Cuts.size(); ++k) {
            UErrorCode status = U_ZERO_ERROR;
            int32_t length = 0;
            const size_t n = c->utf8Cuts[k + 1] - c->utf8Cuts[k];
            // The capacity is what remains after d, not the whole buffer. A terminator written
            // after one piece is overwritten by the next piece, and the spare unit at the end
            // takes the last one.
            u_strFromUTF8(d, (int32_t)(out.data() + out.size() - d), &length,
                          c->utf8.data() + c->utf8Cuts[k], (int32_t)n, &status);
            d += length;
        }
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, c);
}

void toUtf8ChunksVok(benchmark::State &state, const Corpus *c) {
    std::vector<char> out(c->utf8.size() + 1);
    for (auto _ : state) {
        char *d = out.data();
        for (size_t k = 0; k + 1 < c->utf16Cuts.size(); ++k) {
            UErrorCode status = U_ZERO_ERROR;
            int32_t length = 0;
            // Length in UTF-16 units, not bytes; utf16Cuts counts units as well.
            const size_t n = c->utf16Cuts[k + 1] - c->utf16Cuts[k];
            u_strToUTF8(d, (int32_t)(out.data() + out.size() - d), &length,
                        c->utf16.data() + c->utf16Cuts[k], (int32_t)n, &status);
            d += length;
        }
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, c);
}

#ifdef VOK_BENCH_HAVE_SIMDUTF
void fromUtf8Simdutf(benchmark::State &state, const Corpus *c) {
    std::vector<char16_t> out(c->utf16.size() + 1);
    for (auto _ : state) {
        // The call takes no capacity, so the buffer must already hold the whole result; its size
        // comes from our own conversion of the same text.
        benchmark::DoNotOptimize(simdutf::convert_utf8_to_utf16le(c->utf8.data(), c->utf8.size(), out.data()));
    }
    finish(state, c);
}

void toUtf8Simdutf(benchmark::State &state, const Corpus *c) {
    std::vector<char> out(c->utf8.size() + 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(simdutf::convert_utf16le_to_utf8((const char16_t *)c->utf16.data(),
                                                                  c->utf16.size(), out.data()));
    }
    finish(state, c);
}

void fromUtf8ChunksSimdutf(benchmark::State &state, const Corpus *c) {
    std::vector<char16_t> out(c->utf16.size() + 1);
    for (auto _ : state) {
        char16_t *d = out.data();
        for (size_t k = 0; k + 1 < c->utf8Cuts.size(); ++k) {
            // The return value is the number of units written, which is how far d moves. It is 0
            // for a piece that isn't valid, so cuts inside a character would lose output here.
            d += simdutf::convert_utf8_to_utf16le(c->utf8.data() + c->utf8Cuts[k],
                                                  c->utf8Cuts[k + 1] - c->utf8Cuts[k], d);
        }
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, c);
}

void toUtf8ChunksSimdutf(benchmark::State &state, const Corpus *c) {
    std::vector<char> out(c->utf8.size() + 1);
    for (auto _ : state) {
        char *d = out.data();
        for (size_t k = 0; k + 1 < c->utf16Cuts.size(); ++k) {
            // The cast comes before the addition, so the cut is counted in 16-bit units.
            d += simdutf::convert_utf16le_to_utf8((const char16_t *)c->utf16.data() + c->utf16Cuts[k],
                                                  c->utf16Cuts[k + 1] - c->utf16Cuts[k], d);
        }
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, c);
}
#endif

// Shared by both directions. inBytes and outBytes are in bytes, so callers double the unit count
// for the UTF-16 side; c is used only for the byte count in finish().
void iconvRun(benchmark::State &state, const char *to, const char *from, const void *in,
              size_t inBytes, size_t outBytes, const Corpus *c) {
    // Opened once for all passes, so that the lookup of the converter stays out of the timed loop.
    iconv_t cd = iconv_open(to, from);
    std::vector<char> out(outBytes + 16);
    for (auto _ : state) {
        // iconv moves both pointers and lowers both counters as it works, so all four are set anew
        // on each pass; otherwise the second pass would find no input left. The cast only suits
        // iconv's parameter type.
        char *src = (char *)in;
        size_t srcLeft = inBytes;
        char *dst = out.data();
        size_t dstLeft = out.size();
        iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        benchmark::DoNotOptimize(out.data());
    }
    iconv_close(cd);
    finish(state, c);
}

void fromUtf8Iconv(benchmark::State &state, const Corpus *c) {
    // The explicit LE name makes iconv write no byte order mark, so the output is exactly two
    // bytes per unit, like that of the other peers.
    iconvRun(state, "UTF-16LE", "UTF-8", c->utf8.data(), c->utf8.size(), c->utf16.size() * 2, c);
}

void toUtf8Iconv(benchmark::State &state, const Corpus *c) {
    iconvRun(state, "UTF-8", "UTF-16LE", c->utf16.data(), c->utf16.size() * 2, c->utf8.size(), c);
}

// A copy of the output's size: the speed of memory.
void fromUtf8Memcpy(benchmark::State &state, const Corpus *c) {
    // Holds exactly the text, with no spare unit, because the copy writes no terminator. It copies
    // the finished UTF-16, the output of this direction, and so gives a bound that a converter can
    // hardly beat.
    std::vector<UChar> out(c->utf16.size());
    for (auto _ : state) {
        memcpy(out.data(), c->utf16.data(), out.size() * sizeof(UChar));
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, c);
}

void toUtf8Memcpy(benchmark::State &state, const Corpus *c) {
    std::vector<char> out(c->utf8.size());
    for (auto _ : state) {
        memcpy(out.data(), c->utf8.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, c);
}

// libunistring's converters, when the library can be loaded.
struct Unistring {
    uint16_t *(*u8ToU16)(const uint8_t *, size_t, uint16_t *, size_t *) = nullptr;
    uint8_t *(*u16ToU8)(const uint16_t *, size_t, uint8_t *, size_t *) = nullptr;
    // Leaves both pointers null when the library can't be loaded, and a single one null when its
    // symbol is absent. The handle stays open so that the functions remain mapped.
    Unistring() {
        // RTLD_NOW resolves the library's symbols at load time, so no lazy binding falls into a
        // measurement.
        void *library = dlopen("libunistring.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr) {
            u8ToU16 = (decltype(u8ToU16))dlsym(library, "u8_to_u16");
            u16ToU8 = (decltype(u16ToU8))dlsym(library, "u16_to_u8");
        }
    }
    // Callers must check this before using either pointer; main registers the unistring benchmarks
    // only when it holds.
    bool available() const { return u8ToU16 != nullptr && u16ToU8 != nullptr; }
};

const Unistring &unistring() {
    static const Unistring instance;
    return instance;
}

void fromUtf8Unistring(benchmark::State &state, const Corpus *c) {
    std::vector<uint16_t> out(c->utf16.size() + 1);
    for (auto _ : state) {
        // Capacity going in, units written coming out, so it is restored on each pass. As the
        // buffer is large enough, the function writes there and allocates no result.
        size_t length = out.size();
        unistring().u8ToU16((const uint8_t *)c->utf8.data(), c->utf8.size(), out.data(), &length);
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, c);
}

void toUtf8Unistring(benchmark::State &state, const Corpus *c) {
    std::vector<uint8_t> out(c->utf8.size() + 1);
    for (auto _ : state) {
        size_t length = out.size();
        unistring().u16ToU8((const uint16_t *)c->utf16.data(), c->utf16.size(), out.data(),
                            &length);
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, c);
}

// Collects the times of every run, then prints each peer's time over ours.
void printRatios(const vokbench::Times &times) {
    // Builds the key in the form add() registers, such as "FromUTF8/vok/all"; a change to one must
    // be made in the other.
    auto time = [&](const std::string &direction, const std::string &who, const std::string &corpus) {
        return vokbench::timeOf(times, direction + "/" + who + "/" + corpus);
    };
#ifdef VOK_BENCH_HAVE_SIMDUTF
    const std::string kernel(simdutf::get_active_implementation()->name());
    std::printf("\nsimdutf kernel: %s\n", kernel.c_str());
#else
    std::printf("\nsimdutf was not built (no bench/simdutf among the published inputs): no simdutf peer\n");
#endif
    if (!unistring().available()) std::printf("libunistring is not installed: no unistring peer\n");
    if (corpora().empty()) std::printf("no text corpora: nothing was measured\n");
    std::printf("ratios (peer time / vok time; above 1 means vok is faster); preflight: (preflight + "
                "conversion) / conversion; length: the length pass alone / conversion; chunks: simdutf / vok in calls of 1 KiB\n");
    for (const char *direction : {"FromUTF8", "ToUTF8"}) {
        for (const Corpus &c : corpora()) {
            const double ours = time(direction, "vok", c.name);
            // A time of 0 stands for a benchmark that has no result, for instance one excluded by
            // a filter. Skipping the row also protects the divisions below.
            if (ours == 0) continue;
            // Bytes per nanosecond are the same number as GB/s: 1,000,000 bytes in 500,000 ns
            // print as 2.00.
            std::printf("%-9s %-14s %6.2f GB/s", direction, c.name.c_str(), c.utf8.size() / ours);
            for (const char *peer : {"simdutf", "iconv", "unistring", "memcpy"}) {
                const double theirs = time(direction, peer, c.name);
                // Peers without a time are left out of the row, so a column is known by its
                // printed name, not by its position.
                if (theirs != 0) std::printf("  %s %.2f", peer, theirs / ours);
            }
            const double preflight = time(std::string(direction) + "Preflight", "vok", c.name);
            // 1.30 means that asking for the length first makes the whole job 30 percent longer.
            if (preflight != 0) std::printf("  preflight %.2f", preflight / ours);
            const double length = time(std::string(direction) + "Length", "vok", c.name);
            if (length != 0) std::printf("  length %.2f", length / ours);
            const double chunksOurs = time(std::string(direction) + "Chunks", "vok", c.name);
            const double chunksTheirs = time(std::string(direction) + "Chunks", "simdutf", c.name);
            // Both times come from the chunk runs, so this ratio is independent of ours, the time
            // for whole texts.
            if (chunksOurs != 0 && chunksTheirs != 0) std::printf("  chunks %.2f", chunksTheirs / chunksOurs);
            std::printf("\n");
        }
    }
}

// With repetitions, the fastest run counts: on a busy machine the others
// measure the neighbours too.
void add(const std::string &name, void (*fn)(benchmark::State &, const Corpus *), const Corpus &c) {
    // Stores the address of c, so c must be an element of corpora() and not a temporary.
    benchmark::RegisterBenchmark((name + "/" + c.name).c_str(), fn, &c)
        ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); });
}

}  // namespace

// Registers every corpus with every peer at hand, then runs them. The corpora and libunistring are
// loaded during registration, before the first measurement.
int main(int argc, char **argv) {
    for (const Corpus &c : corpora()) {
        add("FromUTF8/vok", fromUtf8Vok, c);
        add("ToUTF8/vok", toUtf8Vok, c);
        add("FromUTF8Preflight/vok", fromUtf8PreflightVok, c);
        add("ToUTF8Preflight/vok", toUtf8PreflightVok, c);
        add("FromUTF8Length/vok", fromUtf8LengthVok, c);
        add("ToUTF8Length/vok", toUtf8LengthVok, c);
        add("FromUTF8Chunks/vok", fromUtf8ChunksVok, c);
        add("ToUTF8Chunks/vok", toUtf8ChunksVok, c);
#ifdef VOK_BENCH_HAVE_SIMDUTF
        add("FromUTF8/simdutf", fromUtf8Simdutf, c);
        add("ToUTF8/simdutf", toUtf8Simdutf, c);
        add("FromUTF8Chunks/simdutf", fromUtf8ChunksSimdutf, c);
        add("ToUTF8Chunks/simdutf", toUtf8ChunksSimdutf, c);
#endif
        add("FromUTF8/iconv", fromUtf8Iconv, c);
        add("ToUTF8/iconv", toUtf8Iconv, c);
        if (unistring().available()) {
            add("FromUTF8/unistring", fromUtf8Unistring, c);
            add("ToUTF8/unistring", toUtf8Unistring, c);
        }
        add("FromUTF8/memcpy", fromUtf8Memcpy, c);
        add("ToUTF8/memcpy", toUtf8Memcpy, c);
    }
    benchmark::Initialize(&argc, argv);
    // "min" has to be the same name as the statistic that add() defines, as the reporter is told
    // to use it.
    vokbench::TimesReporter reporter(printRatios, "min");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
