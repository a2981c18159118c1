// UTF-8 <-> UTF-16 conversion speed: u_strFromUTF8 and u_strToUTF8 against
// glibc iconv (and libunistring when its shared library is installed, loaded
// at run time) on the same texts, plus a plain memcpy of the output size for
// ASCII. Prints the ratios after the run.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "vok/utf.h"
#include "vok/ustring.h"

namespace {

struct Corpus {
    const char *name;
    std::string utf8;
    std::vector<UChar> utf16;
};

// About 64 KiB of text per corpus, made of words from the given code point
// ranges separated by spaces (and, for the Latin text, mostly ASCII letters).
std::string makeText(const std::vector<std::pair<UChar32, UChar32>> &ranges, int asciiPercent) {
    std::string out;
    uint32_t seed = 1;
    auto next = [&seed](uint32_t n) { return seed = seed * 1664525u + 1013904223u, (seed >> 8) % n; };
    while (out.size() < 64 * 1024) {
        const int wordLength = 2 + (int)next(8);
        for (int k = 0; k < wordLength; ++k) {
            UChar32 c;
            if ((int)next(100) < asciiPercent) {
                c = 'a' + (UChar32)next(26);
            } else {
                const auto &range = ranges[next((uint32_t)ranges.size())];
                c = range.first + (UChar32)next((uint32_t)(range.second - range.first + 1));
            }
            char buffer[4];
            int32_t i = 0;
            U8_APPEND_UNSAFE(buffer, i, c);
            out.append(buffer, (size_t)i);
        }
        out += ' ';
    }
    return out;
}

std::vector<Corpus> &corpora() {
    static std::vector<Corpus> all = [] {
        std::vector<Corpus> list = {
            {"ascii", makeText({{'a', 'z'}}, 100), {}},
            {"latin", makeText({{0xe0, 0xff}, {0x100, 0x17f}}, 85), {}},
            {"cyrillic", makeText({{0x430, 0x44f}, {0x410, 0x42f}}, 0), {}},
            {"cjk", makeText({{0x4e00, 0x9fa5}}, 0), {}},
            {"emoji", makeText({{0x1f300, 0x1f64f}, {0x1f900, 0x1f9ff}}, 10), {}},
        };
        for (Corpus &c : list) {
            UErrorCode status = U_ZERO_ERROR;
            int32_t length = 0;
            u_strFromUTF8(nullptr, 0, &length, c.utf8.data(), (int32_t)c.utf8.size(), &status);
            c.utf16.resize((size_t)length);
            status = U_ZERO_ERROR;
            u_strFromUTF8(c.utf16.data(), length, &length, c.utf8.data(), (int32_t)c.utf8.size(),
                          &status);
        }
        return list;
    }();
    return all;
}

void fromUtf8Vok(benchmark::State &state, const Corpus *c) {
    std::vector<UChar> out(c->utf16.size() + 1);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        u_strFromUTF8(out.data(), (int32_t)out.size(), &length, c->utf8.data(),
                      (int32_t)c->utf8.size(), &status);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)c->utf8.size());
}

void toUtf8Vok(benchmark::State &state, const Corpus *c) {
    std::vector<char> out(c->utf8.size() + 1);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        u_strToUTF8(out.data(), (int32_t)out.size(), &length, c->utf16.data(),
                    (int32_t)c->utf16.size(), &status);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)c->utf8.size());
}

void iconvRun(benchmark::State &state, const char *to, const char *from, const void *in,
              size_t inBytes, size_t outBytes, size_t utf8Bytes) {
    iconv_t cd = iconv_open(to, from);
    std::vector<char> out(outBytes + 16);
    for (auto _ : state) {
        char *src = (char *)in;
        size_t srcLeft = inBytes;
        char *dst = out.data();
        size_t dstLeft = out.size();
        iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        benchmark::DoNotOptimize(out.data());
    }
    iconv_close(cd);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)utf8Bytes);
}

void fromUtf8Iconv(benchmark::State &state, const Corpus *c) {
    iconvRun(state, "UTF-16LE", "UTF-8", c->utf8.data(), c->utf8.size(), c->utf16.size() * 2,
             c->utf8.size());
}

void toUtf8Iconv(benchmark::State &state, const Corpus *c) {
    iconvRun(state, "UTF-8", "UTF-16LE", c->utf16.data(), c->utf16.size() * 2, c->utf8.size(),
             c->utf8.size());
}

void fromUtf8Memcpy(benchmark::State &state, const Corpus *c) {
    std::vector<UChar> out(c->utf16.size());
    for (auto _ : state) {
        memcpy(out.data(), c->utf16.data(), out.size() * sizeof(UChar));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)c->utf8.size());
}

void toUtf8Memcpy(benchmark::State &state, const Corpus *c) {
    std::vector<char> out(c->utf8.size());
    for (auto _ : state) {
        memcpy(out.data(), c->utf8.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)c->utf8.size());
}

// libunistring's converters, when the library can be loaded.
struct Unistring {
    uint16_t *(*u8ToU16)(const uint8_t *, size_t, uint16_t *, size_t *) = nullptr;
    uint8_t *(*u16ToU8)(const uint16_t *, size_t, uint8_t *, size_t *) = nullptr;
    Unistring() {
        void *library = dlopen("libunistring.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr) {
            u8ToU16 = (decltype(u8ToU16))dlsym(library, "u8_to_u16");
            u16ToU8 = (decltype(u16ToU8))dlsym(library, "u16_to_u8");
        }
    }
    bool available() const { return u8ToU16 != nullptr && u16ToU8 != nullptr; }
};

const Unistring &unistring() {
    static const Unistring instance;
    return instance;
}

void fromUtf8Unistring(benchmark::State &state, const Corpus *c) {
    std::vector<uint16_t> out(c->utf16.size() + 1);
    for (auto _ : state) {
        size_t length = out.size();
        unistring().u8ToU16((const uint8_t *)c->utf8.data(), c->utf8.size(), out.data(), &length);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)c->utf8.size());
}

void toUtf8Unistring(benchmark::State &state, const Corpus *c) {
    std::vector<uint8_t> out(c->utf8.size() + 1);
    for (auto _ : state) {
        size_t length = out.size();
        unistring().u16ToU8((const uint16_t *)c->utf16.data(), c->utf16.size(), out.data(),
                            &length);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)c->utf8.size());
}

// Collects the times of every run, then prints each peer's time over ours.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        // With repetitions the median (reported after the single runs) wins.
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
                fTimes[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nratios (peer time / vok time; above 1 means vok is faster):\n");
        for (const char *direction : {"FromUTF8", "ToUTF8"}) {
            for (const Corpus &c : corpora()) {
                const std::string key = std::string("/") + c.name;
                const auto ours = fTimes.find(direction + std::string("/vok") + key);
                if (ours == fTimes.end()) {
                    continue;
                }
                std::printf("%-9s %-9s", direction, c.name);
                for (const char *peer : {"iconv", "unistring", "memcpy"}) {
                    const auto theirs = fTimes.find(direction + std::string("/") + peer + key);
                    if (theirs != fTimes.end()) {
                        std::printf("  %s %.2f", peer, theirs->second / ours->second);
                    }
                }
                std::printf("\n");
            }
        }
    }

private:
    std::map<std::string, double> fTimes;
};

}  // namespace

int main(int argc, char **argv) {
    for (const Corpus &c : corpora()) {
        const std::string suffix = std::string("/") + c.name;
        benchmark::RegisterBenchmark(("FromUTF8/vok" + suffix).c_str(), fromUtf8Vok, &c);
        benchmark::RegisterBenchmark(("FromUTF8/iconv" + suffix).c_str(), fromUtf8Iconv, &c);
        benchmark::RegisterBenchmark(("ToUTF8/vok" + suffix).c_str(), toUtf8Vok, &c);
        benchmark::RegisterBenchmark(("ToUTF8/iconv" + suffix).c_str(), toUtf8Iconv, &c);
        if (unistring().available()) {
            benchmark::RegisterBenchmark(("FromUTF8/unistring" + suffix).c_str(), fromUtf8Unistring,
                                         &c);
            benchmark::RegisterBenchmark(("ToUTF8/unistring" + suffix).c_str(), toUtf8Unistring, &c);
        }
        if (std::string(c.name) == "ascii") {
            benchmark::RegisterBenchmark(("FromUTF8/memcpy" + suffix).c_str(), fromUtf8Memcpy, &c);
            benchmark::RegisterBenchmark(("ToUTF8/memcpy" + suffix).c_str(), toUtf8Memcpy, &c);
        }
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
