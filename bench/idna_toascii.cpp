// Domain names per second converted to their ASCII form, side by side with
// the peers when they are installed: UTS #46 (nontransitional, BiDi and
// CONTEXTJ checks) against libidn2's idn2_to_ascii_8z, and IDNA2003 against
// libidn's idna_to_ascii_8z, all from UTF-8 input. The corpus is a fixed mix
// of real-looking names: mostly ASCII ones in mixed case, a third with a
// label in another script. Prints the peers' time over ours after the run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_report.h"
#include "vok/uidna.h"
#include "vok/ustring.h"

#ifdef VOK_BENCH_HAVE_LIBIDN2
#include <idn2.h>
#endif
#ifdef VOK_BENCH_HAVE_LIBIDN
#include "idna/libidn_peer.h"
#endif

namespace {

// Builds the 2000 names once. The seed is fixed, so repeated runs of one build measure the same
// list and their times can be compared.
const std::vector<std::string> &names() {
    static const std::vector<std::string> corpus = [] {
        const char *hosts[] = {"www", "mail", "shop", "news", "blog", "cdn", "api", "login", "static", "docs",
                               "WWW", "Mail", "m", "img1", "s3-eu-west-1", "forum"};
        const char *words[] = {"example", "wikipedia", "openstreetmap", "debian", "kernel", "python",
                               "Example", "OpenSource", "my-company", "weather24", "travel-guide", "news-today"};
        const char *idn[] = {"münchen", "bücher", "café", "zürich", "ñandú", "straße", "例え", "日本語",
                             "пример", "испытание", "παράδειγμα", "مثال", "उदाहरण", "테스트", "ελλάδα",
                             "českárepublika", "Köln", "ÅLAND", "中国", "россия"};
        const char *tlds[] = {"com", "org", "net", "de", "jp", "ru", "fr", "cn", "co.uk", "io", "COM", "рф"};
        std::mt19937 rng(46);
        // Taking the array by reference keeps its type, so sizeof gives the number of entries, 16
        // for hosts. Passed as a pointer, the division would give a wrong count.
        auto pick = [&](const auto &list) { return std::string(list[rng() % (sizeof(list) / sizeof(list[0]))]); };
        std::vector<std::string> all;
        for (int i = 0; i < 2000; ++i) {
            std::string name = (rng() % 2 ? pick(hosts) + "." : std::string()) +
                               (rng() % 3 == 0 ? pick(idn) : pick(words)) + "." + pick(tlds);
            all.push_back(name);
        }
        return all;
    }();
    return corpus;
}

// The UIDNA object is opened once outside the loop, so only the conversions are timed. All names
// are written into the same buffer.
void BM_VokUTS46ToASCII(benchmark::State &state) {
    const auto &corpus = names();
    UErrorCode errorCode = U_ZERO_ERROR;
    // Nontransitional processing keeps the sharp s of "straße" and encodes it, where transitional
    // processing would map it to "ss".
    UIDNA *idna = uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ,
                                  &errorCode);
    char out[512];
    for (auto _ : state) {
        for (const std::string &name : corpus) {
            // ICU's convention puts problems with a name itself into info, which needs
            // initializing before it is passed. errorCode is for failures of the call, such as a
            // buffer that is too short.
            UIDNAInfo info = UIDNA_INFO_INITIALIZER;
            uidna_nameToASCII_UTF8(idna, name.data(), (int32_t)name.size(), out, sizeof(out), &info, &errorCode);
            benchmark::DoNotOptimize(out);
        }
    }
    // errorCode is shared by all calls, so the first failure sticks, later calls return at once,
    // and the row is reported as an error instead of a time.
    if (U_FAILURE(errorCode)) state.SkipWithError(u_errorName(errorCode));
    state.SetItemsProcessed(state.iterations() * (int64_t)corpus.size());
    uidna_close(idna);
}
BENCHMARK(BM_VokUTS46ToASCII);

// uidna_IDNToASCII takes UTF-16, so each name is first converted from UTF-8. That step is timed as
// well, because the libidn function it is compared with also starts from UTF-8.
void BM_VokIDNA2003ToASCII(benchmark::State &state) {
    const auto &corpus = names();
    UErrorCode errorCode = U_ZERO_ERROR;
    UChar in[512], out[512];
    int failures = 0;
    for (auto _ : state) {
        for (const std::string &name : corpus) {
            // One status runs through both calls: if the UTF-8 conversion fails, the second call
            // does nothing and the name counts as one failure. The next name starts afresh.
            UErrorCode status = U_ZERO_ERROR;
            int32_t length = 0;
            u_strFromUTF8(in, 512, &length, name.data(), (int32_t)name.size(), &status);
            uidna_IDNToASCII(in, length, out, 512, UIDNA_DEFAULT, nullptr, &status);
            failures += U_FAILURE(status);
            benchmark::DoNotOptimize(out);
        }
    }
    // The total over all passes, not per pass: 3 failing names in 100 iterations show as 300.
    if (failures != 0) state.counters["failures"] = failures;
    if (U_FAILURE(errorCode)) state.SkipWithError(u_errorName(errorCode));
    state.SetItemsProcessed(state.iterations() * (int64_t)corpus.size());
}
BENCHMARK(BM_VokIDNA2003ToASCII);

#ifdef VOK_BENCH_HAVE_LIBIDN2
void BM_Libidn2ToASCII(benchmark::State &state) {
    const auto &corpus = names();
    int failures = 0;
    for (auto _ : state) {
        for (const std::string &name : corpus) {
            // The library allocates the result, so allocating and freeing it are part of the
            // measured time. out starts as null so that the free is harmless if a failed call sets
            // nothing.
            char *out = nullptr;
            failures += idn2_to_ascii_8z(name.c_str(), &out, IDN2_NONTRANSITIONAL) != IDN2_OK;
            benchmark::DoNotOptimize(out);
            idn2_free(out);
        }
    }
    if (failures != 0) state.counters["failures"] = failures;
    state.SetItemsProcessed(state.iterations() * (int64_t)corpus.size());
}
BENCHMARK(BM_Libidn2ToASCII);
#endif

#ifdef VOK_BENCH_HAVE_LIBIDN
void BM_LibidnToASCII(benchmark::State &state) {
    const auto &corpus = names();
    int failures = 0;
    for (auto _ : state) {
        for (const std::string &name : corpus) {
            // The helper returns true on success, hence the negation. It also frees its result, so
            // this row includes allocation too.
            failures += !libidnToASCII(name.c_str());
        }
    }
    if (failures != 0) state.counters["failures"] = failures;
    state.SetItemsProcessed(state.iterations() * (int64_t)corpus.size());
}
BENCHMARK(BM_LibidnToASCII);
#endif

void printRatios(const vokbench::Times &times) {
    std::printf("\n%zu names\n", names().size());
    auto ratio = [&](const char *what, const char *theirs, const char *ours) {
        const double t = vokbench::timeOf(times, theirs), o = vokbench::timeOf(times, ours);
        // Zero stands for a benchmark without a time, and testing both sides avoids dividing by
        // it. Otherwise 2.00 means that the peer took twice as long over the same list.
        if (t == 0 || o == 0) std::printf("%s: peer not installed\n", what);
        else std::printf("%s: %.2f\n", what, t / o);
    };
    ratio("libidn2 idn2_to_ascii_8z / vok UTS #46 nameToASCII_UTF8", "BM_Libidn2ToASCII", "BM_VokUTS46ToASCII");
    ratio("libidn idna_to_ascii_8z / vok IDNA2003 uidna_IDNToASCII", "BM_LibidnToASCII", "BM_VokIDNA2003ToASCII");
}

}  // namespace

int main(int argc, char **argv) {
    // The BENCHMARK lines have registered everything before main starts, so only the flags are
    // left to handle before the run.
    benchmark::Initialize(&argc, argv);
    vokbench::TimesReporter reporter(printRatios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
