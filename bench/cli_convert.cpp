// The command-line converter against glibc's iconv(1) on the same
// multi-megabyte Shift_JIS file: wall time per run (which includes polling the
// child's memory every half millisecond), the peak memory of each process, and
// whether both wrote the same bytes. iconv(1) reads its whole input first; the
// vok tool streams it through fixed buffers.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_corpus.h"

extern char **environ;

namespace {

// Code points where the C library's Shift_JIS and the Windows form that
// "shift_jis" names disagree (yen and backslash, overline and tilde, the
// wave dash and its neighbours): left out of the text so that both programs
// read the same characters.
bool readDifferently(uint32_t c) {
    switch (c) {
    case 0x5c: case 0x7e: case 0xa2: case 0xa3: case 0xa5: case 0xac:
    case 0x2016: case 0x203e: case 0x2212: case 0x301c:
        return true;
    default:
        return false;
    }
}

std::string withoutDisagreements(const std::string &utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char b = (unsigned char)utf8[i];
        const size_t n = b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
        uint32_t c = n == 1 ? b : (b & (0x7f >> n));
        for (size_t k = 1; k < n && i + k < utf8.size(); ++k) {
            c = (c << 6) | ((unsigned char)utf8[i + k] & 0x3f);
        }
        if (!readDifferently(c)) {
            out.append(utf8, i, n);
        }
        i += n;
    }
    return out;
}

// The corpus text that Shift_JIS can hold, in Shift_JIS, repeated to at
// least 16 MB; written once to a temporary file. Empty when the corpora or
// iconv are missing.
const std::string &inputFile() {
    static const std::string path = []() -> std::string {
        std::string utf8;
        for (const char *name : {"cjk", "english", "cyrillic", "greek"}) {
            utf8 += vokbench::readCorpusFile(name);
        }
        utf8 = withoutDisagreements(utf8);
        iconv_t cd = iconv_open("SHIFT_JIS", "UTF-8");
        if (cd == (iconv_t)-1 || utf8.empty()) {
            return std::string();
        }
        std::vector<char> out(utf8.size() * 2 + 16);
        char *src = &utf8[0];
        size_t srcLeft = utf8.size();
        char *dst = out.data();
        size_t dstLeft = out.size();
        while (srcLeft > 0) {
            if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == (size_t)-1) {
                do {  // skip the character that has no Shift_JIS form
                    ++src;
                    --srcLeft;
                } while (srcLeft > 0 && ((unsigned char)*src & 0xc0) == 0x80);
            }
        }
        iconv_close(cd);
        const std::string once(out.data(), (size_t)(dst - out.data()));
        std::string file = std::string(P_tmpdir) + "/vok_bench_sjis_" + std::to_string(getpid()) + ".txt";
        std::ofstream stream(file, std::ios::binary);
        for (size_t written = 0; written < (16u << 20); written += once.size()) {
            stream << once;
        }
        return stream ? file : std::string();
    }();
    return path;
}

struct RunResult {
    bool ok = false;
    double seconds = 0;
    long maxRssKiB = 0;
};

// Runs argv with stdin from input and stdout to output.
RunResult run(const std::vector<std::string> &args, const std::string &input, const std::string &output) {
    RunResult result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char *> argv;
    for (const std::string &a : args) {
        argv.push_back(const_cast<char *>(a.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        // The child's own peak, sampled from its process status while it
        // runs: the rusage of a spawned child also counts this process's
        // memory from before the exec.
        const std::string status = "/proc/" + std::to_string(pid) + "/status";
        for (;;) {
            std::ifstream in(status);
            for (std::string line; std::getline(in, line);) {
                if (line.compare(0, 6, "VmHWM:") == 0) {
                    const long kib = std::atol(line.c_str() + 6);
                    result.maxRssKiB = kib > result.maxRssKiB ? kib : result.maxRssKiB;
                }
            }
            int exitStatus = 0;
            const pid_t done = waitpid(pid, &exitStatus, WNOHANG);
            if (done == pid || done < 0) {
                result.ok = done == pid && WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0;
                break;
            }
            usleep(500);
        }
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

std::string fileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string outputFile(const char *who) {
    return std::string(P_tmpdir) + "/vok_bench_" + who + "_" + std::to_string(getpid()) + ".out";
}

void convertWith(benchmark::State &state, const char *who, const std::vector<std::string> &args) {
    const std::string &input = inputFile();
    if (input.empty()) {
        state.SkipWithError("no Shift_JIS input: the corpora or iconv are missing");
        return;
    }
    const std::string output = outputFile(who);
    RunResult last;
    for (auto _ : state) {
        last = run(args, input, output);
        if (!last.ok) {
            state.SkipWithError((std::string(args[0]) + " failed or is missing").c_str());
            break;
        }
        state.SetIterationTime(last.seconds);
    }
    struct stat info;
    const int64_t inputBytes = stat(input.c_str(), &info) == 0 ? (int64_t)info.st_size : 0;
    state.SetBytesProcessed((int64_t)state.iterations() * inputBytes);
    state.counters["peakRSS_KiB"] = (double)last.maxRssKiB;
    // Both programs' outputs are kept; the second one run compares them.
    const std::string other = outputFile(std::string(who) == "vok" ? "iconv" : "vok");
    std::ifstream probe(other);
    if (probe) {
        state.counters["same_output"] = fileBytes(output) == fileBytes(other) ? 1 : 0;
    }
}

void BM_Iconv(benchmark::State &state) {
    convertWith(state, "iconv", {"iconv", "-f", "SHIFT_JIS", "-t", "UTF-8"});
}

void BM_VokConvert(benchmark::State &state) {
    convertWith(state, "vok", {VOK_TOOL_PATH, "convert", "-f", "shift_jis", "-t", "utf-8"});
}

BENCHMARK(BM_Iconv)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_VokConvert)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The temporary files.
    if (!inputFile().empty()) {
        std::remove(inputFile().c_str());
    }
    std::remove(outputFile("vok").c_str());
    std::remove(outputFile("iconv").c_str());
    return 0;
}
