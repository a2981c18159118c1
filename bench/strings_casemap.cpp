// Full string case mapping (lower, upper, fold) of Latin, Cyrillic, Greek and
// mixed text against libunistring's u16_tolower, u16_toupper and
// u16_casefold (loaded at run time when installed), both writing into a
// preallocated buffer. Prints each peer's time over ours after the run.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_corpus.h"
#include "bench_report.h"
#include "vok/uchar.h"
#include "vok/ustring.h"

namespace {

// One corpus already decoded to UTF-16, so that both peers map exactly the same units and no
// decoding is timed.
struct Text {
    std::string name;
    std::vector<UChar> utf16;
};

// Loads the corpora on the first call and keeps them for the life of the program. The list must
// not change afterwards, because registered benchmarks hold pointers to its elements. A name whose
// file reads as empty is skipped, so the list can be short or empty.
const std::vector<Text> &texts() {
    static const std::vector<Text> all = [] {
        std::vector<Text> list;
        for (const char *name : {"english", "french_german", "cyrillic", "greek", "mixed"}) {
            const std::string utf8 = vokbench::readCorpusFile(name);
            if (utf8.empty()) continue;
            // UTF-8 never yields more UTF-16 units than it has bytes (a 2-byte letter gives 1
            // unit, a 4-byte character 2), so a buffer of that size makes a separate length pass
            // needless.
            Text t{name, std::vector<UChar>(utf8.size())};
            int32_t length = 0;
            UErrorCode errorCode = U_ZERO_ERROR;
            u_strFromUTF8WithSub(t.utf16.data(), (int32_t)t.utf16.size(), &length, utf8.data(),
                                 (int32_t)utf8.size(), 0xfffd, nullptr, &errorCode);
            // Cuts the buffer to the units written: 1000 Cyrillic letters of 2 bytes each reserve
            // 2000 units and keep 1000.
            t.utf16.resize((size_t)length);
            list.push_back(std::move(t));
        }
        return list;
    }();
    return all;
}

// libunistring's mappings share one signature.
typedef uint16_t *UnistringMap(const uint16_t *s, size_t n, const char *language, const void *nf,
                               uint16_t *resultbuf, size_t *lengthp);

struct Unistring {
    UnistringMap *map[3] = {nullptr, nullptr, nullptr};  // lower, upper, fold
    // One missing function counts as no library at all, so callers test this once and may then
    // index map freely.
    bool available() const { return map[0] && map[1] && map[2]; }
};

// The library handle is never closed, which keeps the looked-up pointers valid until the process
// ends.
const Unistring &unistring() {
    static const Unistring u = [] {
        Unistring result;
        if (void *library = dlopen("libunistring.so.2", RTLD_NOW | RTLD_LOCAL)) {
            const char *names[3] = {"u16_tolower", "u16_toupper", "u16_casefold"};
            for (int i = 0; i < 3; ++i) {
                // The names stand in the order of kMappings, so one index selects the same mapping
                // here, in mapOurs and in the printed names.
                result.map[i] = (UnistringMap *)dlsym(library, names[i]);
            }
        }
        return result;
    }();
    return u;
}

const char *const kMappings[3] = {"lower", "upper", "fold"};

int32_t mapOurs(int which, UChar *dest, int32_t capacity, const UChar *src, int32_t length) {
    UErrorCode errorCode = U_ZERO_ERROR;
    switch (which) {
    case 0:
        return u_strToLower(dest, capacity, src, length, "", &errorCode);
    case 1:
        return u_strToUpper(dest, capacity, src, length, "", &errorCode);
    default:
        return u_strFoldCase(dest, capacity, src, length, U_FOLD_CASE_DEFAULT, &errorCode);
    }
}

void runOurs(benchmark::State &state, int which, const Text *text) {
    // Full mappings can lengthen text, up to three units for one in UTF-16, as with some accented
    // Greek letters. 1000 units get room for 3016.
    std::vector<UChar> out(text->utf16.size() * 3 + 16);
    for (auto _ : state) {
        benchmark::DoNotOptimize(mapOurs(which, out.data(), (int32_t)out.size(), text->utf16.data(),
                                         (int32_t)text->utf16.size()));
    }
    // Counts input bytes, two per unit; runUnistring uses the same formula, so the two rates
    // compare directly.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text->utf16.size() * 2);
}

void runUnistring(benchmark::State &state, int which, const Text *text) {
    std::vector<uint16_t> out(text->utf16.size() * 3 + 16);
    for (auto _ : state) {
        // On entry length is the capacity in units and on return the length of the result, so it
        // has to be set again for each call.
        size_t length = out.size();
        benchmark::DoNotOptimize(unistring().map[which]((const uint16_t *)text->utf16.data(),
                                                        text->utf16.size(), "", nullptr, out.data(),
                                                        &length));
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text->utf16.size() * 2);
}

void printRatios(const vokbench::Times &times) {
    std::printf("\nratios (libunistring time / vok time; above 1 means vok is faster):\n");
    if (!unistring().available()) {
        std::printf("libunistring is not installed: no peer\n");
        return;
    }
    for (const char *mapping : kMappings) {
        for (const Text &text : texts()) {
            // The names built here must match those registered in main letter for letter, such as
            // "lower/vok/greek".
            const std::string tail = "/" + text.name;
            const double ours = vokbench::timeOf(times, std::string(mapping) + "/vok" + tail);
            const double theirs = vokbench::timeOf(times, std::string(mapping) + "/unistring" + tail);
            // A pair is printed only when both times are positive, which also rules out a division
            // by zero. 300 against our 100 prints 3.00.
            if (ours > 0 && theirs > 0) {
                std::printf("%-6s %-14s %.2f\n", mapping, text.name.c_str(), theirs / ours);
            }
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (texts().empty()) {
        std::fprintf(stderr, "no corpora: nothing to measure\n");
    }
    for (int which = 0; which < 3; ++which) {
        for (const Text &text : texts()) {
            const std::string tail = "/" + text.name;
            // The Text is passed by address, which stays good because texts() returns a static
            // list.
            benchmark::RegisterBenchmark((std::string(kMappings[which]) + "/vok" + tail).c_str(),
                                         runOurs, which, &text);
            // This check also loads the library before any timing starts, and keeps runUnistring
            // from calling a null pointer.
            if (unistring().available()) {
                benchmark::RegisterBenchmark((std::string(kMappings[which]) + "/unistring" + tail).c_str(),
                                             runUnistring, which, &text);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    vokbench::TimesReporter reporter(printRatios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
