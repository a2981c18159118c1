// Drives a fuzz harness in builds without libFuzzer (the CTest smoke run):
// runs every seed file named on the command line, then a fixed number of
// deterministic mutations of the seeds (byte flips, insertions, deletions,
// truncations, splices), so the same inputs are tried on every run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

// Each seed goes through the harness's entry point as it is loaded, and a copy is kept; the
// mutation loop then copies a random seed, has mutate change it and passes it to the same entry
// point. The entry point's return value is ignored, so a failed check shows only when the harness
// ends the process. One generator, passed by reference, makes all the choices, so adding or
// removing a draw changes the inputs that follow.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

const int kMutationRuns = 4000;

bool readFile(const char *path, std::vector<uint8_t> &bytes) {
    std::FILE *f = std::fopen(path, "rb");
    if (f == nullptr) {
        return false;
    }
    // An int keeps the byte 0xff apart from EOF.
    for (int c; (c = std::fgetc(f)) != EOF;) {
        bytes.push_back((uint8_t)c);
    }
    std::fclose(f);
    return true;
}

// Needs at least one seed, since the splice takes a remainder by seeds.size().
void mutate(std::vector<uint8_t> &input, const std::vector<std::vector<uint8_t>> &seeds,
            std::mt19937 &random) {
    static const uint8_t kInteresting[] = {0x00, 0x01, 0x7f, 0x80, 0xbf, 0xc0, 0xe0, 0xed,
                                           0xef, 0xf0, 0xf4, 0xf8, 0xff, '\\', '[', '{'};
    int steps = 1 + (int)(random() % 4);
    for (int i = 0; i < steps; ++i) {
        // Read again at each step, as the one before may have emptied the input.
        size_t size = input.size();
        switch (random() % 6) {
        case 0:
            if (size > 0) input[random() % size] ^= (uint8_t)(1u << (random() % 8));
            break;
        case 1:
            input.insert(input.begin() + (size ? random() % (size + 1) : 0),
                         kInteresting[random() % sizeof(kInteresting)]);
            break;
        case 2:
            if (size > 0) input.erase(input.begin() + random() % size);
            break;
        case 3:
            if (size > 0) input.resize(random() % size);
            break;
        case 4:
            if (size > 0) input[random() % size] = kInteresting[random() % sizeof(kInteresting)];
            break;
        default: {
            const std::vector<uint8_t> &other = seeds[random() % seeds.size()];
            if (!other.empty()) {
                // The tail from here has at least one byte: of 5 bytes, from = 3 inserts the last
                // 2.
                size_t from = random() % other.size();
                size_t at = size ? random() % (size + 1) : 0;
                input.insert(input.begin() + at, other.begin() + from, other.end());
            }
            break;
        }
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::vector<uint8_t>> seeds;
    for (int i = 1; i < argc; ++i) {
        std::vector<uint8_t> bytes;
        if (!readFile(argv[i], bytes)) {
            std::fprintf(stderr, "cannot open %s\n", argv[i]);
            return 1;
        }
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        seeds.push_back(bytes);
    }
    // Without arguments, mutation starts from one empty input.
    if (seeds.empty()) {
        seeds.emplace_back();
    }
    std::mt19937 random(20261220);
    for (int run = 0; run < kMutationRuns; ++run) {
        std::vector<uint8_t> input = seeds[random() % seeds.size()];
        mutate(input, seeds, random);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    // Leaves out that empty placeholder: without arguments, 1 - 1 reports 0 seeds.
    std::printf("%zu seeds and %d mutations ran clean\n", seeds.size() - (argc > 1 ? 0 : 1),
                kMutationRuns);
    return 0;
}
