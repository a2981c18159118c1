// Code points of character names: u_charFromName per kind of name (stored
// current names, Unicode 1.0 names, aliases, algorithmic CJK and Hangul
// names, synthetic extended names) against libunistring's
// unicode_name_character (loaded at run time when it is installed), over the
// same names. Prints microseconds per lookup and the ratios after the run.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "vok/uchar.h"

namespace {

// Times the way from a character name back to its code point, with names that vok itself lists.
// nameSets() enumerates and samples the names once, main registers a vok benchmark per set and a
// libunistring one where that peer can answer, and NameReporter keeps the times by benchmark name
// until Finalize prints them side by side. The sets live in a static vector that does not change
// after it is built, so the benchmarks can hold pointers into it. The names built in main and in
// Finalize must match, or a set is missing from the final table.
struct NameSet {
    const char *kind;
    UCharNameSelector choice;
    UChar32 start, limit;
    std::vector<std::string> names;
};

// Every n-th name of a choice in [start, limit), at most about 4096 of them.
std::vector<std::string> collectNames(UCharNameSelector choice, UChar32 start, UChar32 limit) {
    std::vector<std::string> all;
    UErrorCode status = U_ZERO_ERROR;
    // The lambda captures nothing, so it converts to the plain callback type; the vector travels
    // through the context pointer instead. Returning true asks for the next name.
    u_enumCharNames(
        start, limit,
        [](void *context, UChar32, UCharNameSelector, const char *name, int32_t length) -> UBool {
            static_cast<std::vector<std::string> *>(context)->emplace_back(name, (size_t)length);
            return true;
        },
        &all, choice, &status);
    std::vector<std::string> sample;
    // Adding 1 keeps the step above zero, without which the loop would not end, and holds the
    // sample to 4096 names. For 10000 names the step is 3 and 3334 are kept; for 4095 it is 1 and
    // all are kept; for 4096 it is already 2 and 2048 are kept.
    const size_t step = all.size() / 4096 + 1;
    for (size_t i = 0; i < all.size(); i += step) {
        sample.push_back(all[i]);
    }
    return sample;
}

std::vector<NameSet> &nameSets() {
    static std::vector<NameSet> sets = [] {
        // The limits are exclusive, so cjk ends at 0x9fcb and hangul at 0xd7a3. Those two use the
        // same choice as current, narrowed to one range each, and extended covers the 2048
        // surrogate code points.
        std::vector<NameSet> list = {
            {"current", U_NAME_MODERN, 0, 0x110000, {}},
            {"unicode1", U_NAME_UNICODE_1, 0, 0x110000, {}},
            {"alias", U_NAME_ALIAS, 0, 0x110000, {}},
            {"cjk", U_NAME_MODERN, 0x4e00, 0x9fcc, {}},
            {"hangul", U_NAME_MODERN, 0xac00, 0xd7a4, {}},
            {"extended", U_NAME_EXTENDED, 0xd800, 0xe000, {}},
        };
        for (NameSet &set : list) {
            set.names = collectNames(set.choice, set.start, set.limit);
        }
        return list;
    }();
    return sets;
}

void lookupVok(benchmark::State &state, const NameSet *set) {
    for (auto _ : state) {
        // 64 bits because 4096 code points near 0x10ffff add up to about 4.56 billion, more than
        // 32 bits hold.
        int64_t sum = 0;
        for (const std::string &name : set->names) {
            // Reset for each name: by the convention of this API a function given a failed status
            // returns at once, so one failure would make the later lookups look fast.
            UErrorCode status = U_ZERO_ERROR;
            sum += u_charFromName(set->choice, name.c_str(), &status);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)set->names.size());
}

// libunistring's name lookup, when the library can be loaded.
using UnicodeNameCharacter = uint32_t (*)(const char *);

// Null when the library or the symbol is missing. The static remembers the outcome, so loading is
// tried once.
UnicodeNameCharacter unistringLookup() {
    static const UnicodeNameCharacter fn = [] {
        void *library = dlopen("libunistring.so.2", RTLD_NOW | RTLD_LOCAL);
        return library != nullptr ? (UnicodeNameCharacter)dlsym(library, "unicode_name_character")
                                  : nullptr;
    }();
    return fn;
}

// Calls the pointer without a test, so it may be registered only when unistringLookup() is not
// null, as main does. Fetching the pointer before the loop keeps that step out of the timing.
void lookupUnistring(benchmark::State &state, const NameSet *set) {
    const UnicodeNameCharacter lookup = unistringLookup();
    for (auto _ : state) {
        int64_t sum = 0;
        for (const std::string &name : set->names) {
            sum += lookup(name.c_str());
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)set->names.size());
}

class NameReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            // Takes single runs and the median, and skips other aggregates such as mean and
            // stddev. They share one run_name, so with repetitions the median, reported after the
            // single runs, overwrites their value.
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
                const auto items = run.counters.find("items_per_second");
                if (items != run.counters.end() && items->second.value > 0) {
                    // Turns a rate into a time per name: 2000000 items per second become 0.5
                    // microseconds.
                    fMicroseconds[run.run_name.str()] = 1e6 / items->second.value;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nmicroseconds per lookup (unistring time / vok time; above 1 means vok is faster):\n");
        if (unistringLookup() == nullptr) {
            std::printf("libunistring is not installed: no peer\n");
        }
        for (const NameSet &set : nameSets()) {
            // Absent when the benchmark did not run, for example because a filter left it out; the
            // set then prints no line.
            const auto ours = fMicroseconds.find(std::string("CharFromName/vok/") + set.kind);
            if (ours == fMicroseconds.end()) {
                continue;
            }
            std::printf("%-9s %zu names  vok %.3f us", set.kind, set.names.size(), ours->second);
            const auto theirs = fMicroseconds.find(std::string("CharFromName/unistring/") + set.kind);
            if (theirs != fMicroseconds.end()) {
                std::printf("  unistring %.3f us  ratio %.2f", theirs->second,
                            theirs->second / ours->second);
            }
            std::printf("\n");
        }
    }

private:
    std::map<std::string, double> fMicroseconds;
};

}  // namespace

int main(int argc, char **argv) {
    for (const NameSet &set : nameSets()) {
        benchmark::RegisterBenchmark((std::string("CharFromName/vok/") + set.kind).c_str(), lookupVok,
                                     &set);
        // libunistring knows current names, CJK and Hangul only.
        if (unistringLookup() != nullptr && set.choice == U_NAME_MODERN) {
            benchmark::RegisterBenchmark((std::string("CharFromName/unistring/") + set.kind).c_str(),
                                         lookupUnistring, &set);
        }
    }
    benchmark::Initialize(&argc, argv);
    NameReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
