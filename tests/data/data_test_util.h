// Helpers of the data tests: fixture files and a scratch directory.
#ifndef VOK_TESTS_DATA_TEST_UTIL_H
#define VOK_TESTS_DATA_TEST_UTIL_H

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

// Copies through memcpy because offset need not be 4-byte aligned. The value is in the host's byte
// order, and offset + 4 must not pass the end of b.
inline uint32_t get32(const std::vector<uint8_t> &b, size_t offset) {
    uint32_t x;
    memcpy(&x, b.data() + offset, 4);
    return x;
}

inline void put32(std::vector<uint8_t> &b, size_t offset, uint32_t x) { memcpy(b.data() + offset, &x, 4); }

// A file that cannot be opened gives the same empty vector as an empty file, so callers check the
// size before they index into it.
inline std::vector<uint8_t> readFixture(const std::string &path) {
    std::vector<uint8_t> bytes;
    FILE *file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return bytes;
    }
    // An int, so that a 0xff byte stays distinct from EOF.
    int c;
    while ((c = fgetc(file)) != EOF) {
        bytes.push_back((uint8_t)c);
    }
    fclose(file);
    return bytes;
}

inline void writeFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *file = fopen(path.c_str(), "wb");
    if (file != nullptr) {
        // An empty vector still leaves a zero-length file, since opening with "wb" has already
        // created or truncated it.
        if (!bytes.empty()) {
            fwrite(bytes.data(), 1, bytes.size(), file);
        }
        fclose(file);
    }
}

/* A fresh directory under TMPDIR, removed with its files at the end of the test. */
class ScratchDirectory {
public:
    ScratchDirectory() {
        const char *tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/vokdataXXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        // mkdtemp needs a writable, NUL-terminated buffer, because it replaces the X's in place.
        buffer.push_back(0);
        if (mkdtemp(buffer.data()) != nullptr) {
            path_ = buffer.data();
        }
    }
    ~ScratchDirectory() {
        // path_ stays empty when mkdtemp failed, and then nothing is removed.
        if (!path_.empty()) {
            std::string command = "rm -rf '" + path_ + "'";
            (void)!system(command.c_str());
        }
    }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

#endif
