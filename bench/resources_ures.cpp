// Bundle speed: opening a locale whose bundles are cached and reading a
// string through its fallback chain, and the cold open of a deep chain
// (every bundle loaded from its file). The bundles are written at start-up
// into a temporary directory with the bundle compiler's writer.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bundle.h"
#include "resources/uresimp.h"
#include "vok/uclean.h"

namespace {

const char *const kChain[] = {"root", "aa", "aa_Bbbb", "aa_Bbbb_CC", "aa_Bbbb_CC_VARIANT"};

/* A bundle with 200 keys of its own, so that lookups search real tables. */
std::string source(const std::string &name) {
    std::string text = name + " {\n  only_" + name + " \"" + name + "\"\n";
    for (int i = 0; i < 200; ++i) {
        text += "  key" + std::to_string(i) + "_" + name + " \"value " + std::to_string(i) + "\"\n";
    }
    return text + "}\n";
}

std::string gDir;

void removeBundles() {
    for (const char *name : kChain) unlink((gDir + "/" + name + ".res").c_str());
    rmdir(gDir.c_str());
}

const std::string &bundleDir() {
    static const std::string dir = [] {
        char templ[] = "/tmp/vok_bench_bundles_XXXXXX";
        std::string path = mkdtemp(templ);
        gDir = path;
        atexit(removeBundles);
        for (const char *name : kChain) {
            std::vector<uint8_t> bytes = genrb::writeBundle(genrb::parseBundle(source(name), name),
                                                            genrb::Format::V2_0, nullptr);
            FILE *f = fopen((path + "/" + name + ".res").c_str(), "wb");
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        return path;
    }();
    return dir;
}

void BM_OpenCachedAndGetString(benchmark::State &state) {
    const char *path = bundleDir().c_str();
    UErrorCode status = U_ZERO_ERROR;
    ures_close(ures_open(path, "aa_Bbbb_CC_VARIANT", &status));  // load the chain once
    for (auto _ : state) {
        status = U_ZERO_ERROR;
        UResourceBundle *b = ures_open(path, "aa_Bbbb_CC_VARIANT", &status);
        int32_t len = 0;
        benchmark::DoNotOptimize(ures_getStringByKey(b, "only_root", &len, &status));
        ures_close(b);
    }
    if (U_FAILURE(status)) state.SkipWithError(u_errorName(status));
}
BENCHMARK(BM_OpenCachedAndGetString);

void BM_GetStringByKeyCached(benchmark::State &state) {
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *b = ures_open(bundleDir().c_str(), "aa_Bbbb_CC_VARIANT", &status);
    const char *keys[] = {"key17_aa_Bbbb_CC_VARIANT", "key150_aa", "only_root"};
    int i = 0;
    for (auto _ : state) {
        int32_t len = 0;
        benchmark::DoNotOptimize(ures_getStringByKey(b, keys[i++ % 3], &len, &status));
    }
    if (U_FAILURE(status)) state.SkipWithError(u_errorName(status));
    ures_close(b);
}
BENCHMARK(BM_GetStringByKeyCached);

void BM_ColdOpenDeepChain(benchmark::State &state) {
    const char *path = bundleDir().c_str();
    UErrorCode status = U_ZERO_ERROR;
    for (auto _ : state) {
        state.PauseTiming();
        u_cleanup();  // empties the bundle cache and unmaps the files
        state.ResumeTiming();
        status = U_ZERO_ERROR;
        UResourceBundle *b = ures_open(path, "aa_Bbbb_CC_VARIANT", &status);
        int32_t len = 0;
        benchmark::DoNotOptimize(ures_getStringByKey(b, "only_root", &len, &status));
        ures_close(b);
    }
    if (U_FAILURE(status)) state.SkipWithError(u_errorName(status));
}
BENCHMARK(BM_ColdOpenDeepChain);

}  // namespace

BENCHMARK_MAIN();
