// Data items as the library finds them on disk: package images in memory,
// and a scratch data directory holding individual items and package files,
// so that harnesses reach the loaders through file mapping, where the only
// bound of an item is the size of its file.
#ifndef VOK_FUZZ_DATA_FILES_H
#define VOK_FUZZ_DATA_FILES_H

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "data/udataswp.h"
#include "fuzz_check.h"
#include "vok/putil.h"
#include "vok/uclean.h"

struct PackageEntry {
    std::string name;  // with the package name, e.g. "pkg/a.tst"; entries sorted by name
    std::vector<uint8_t> item;
};

inline void putLE32(std::vector<uint8_t> &b, size_t offset, uint32_t x) { memcpy(b.data() + offset, &x, 4); }

// A "CmnD" package image: the table of contents, the names, then each item 16-byte aligned.
inline std::vector<uint8_t> buildPackage(const std::vector<PackageEntry> &entries) {
    std::vector<uint8_t> p(32, 0);
    const uint8_t info[20] = {20, 0, 0, 0, 0, 0, 2, 0, 'C', 'm', 'n', 'D', 1, 0, 0, 0, 6, 0, 0, 0};
    p[0] = 32;
    p[2] = 0xda;
    p[3] = 0x27;
    memcpy(&p[4], info, sizeof(info));
    const size_t toc = p.size();
    const uint32_t count = (uint32_t)entries.size();
    p.resize(toc + 4 + 8 * (size_t)count);
    putLE32(p, toc, count);
    for (uint32_t i = 0; i < count; ++i) {
        putLE32(p, toc + 4 + 8 * i, (uint32_t)(p.size() - toc));
        const std::string &name = entries[i].name;
        p.insert(p.end(), name.c_str(), name.c_str() + name.size() + 1);
    }
    for (uint32_t i = 0; i < count; ++i) {
        p.resize((p.size() + 15) & ~(size_t)15, 0);
        putLE32(p, toc + 8 + 8 * i, (uint32_t)(p.size() - toc));
        p.insert(p.end(), entries[i].item.begin(), entries[i].item.end());
    }
    return p;
}

// The body of an item as its loader reads it: the bytes after the data
// header when they begin with one (seeds are whole items), or all of them,
// copied to 4-byte aligned memory.
struct ItemBody {
    ItemBody(const uint8_t *data, size_t size) {
        if (size >= 4 && data[2] == 0xda && data[3] == 0x27) headerSize = (size_t)(data[0] | (data[1] << 8));
        if (headerSize > size) headerSize = 0;
        aligned.resize((size - headerSize + 3) / 4 + 1);
        if (size > headerSize) memcpy(aligned.data(), data + headerSize, size - headerSize);
        length = (int32_t)(size - headerSize);
    }

    size_t headerSize = 0;          // 0 without a data header
    std::vector<uint32_t> aligned;  // the body
    int32_t length = 0;             // its bytes
};

// Swaps a whole item (header and body) from little- to big-endian with its
// swap function and checks that the swapper claims no more than the item.
inline void checkSwapStaysInItem(UDataSwapFn *swap, const uint8_t *data, size_t size) {
    UErrorCode status = U_ZERO_ERROR;
    UDataSwapper *ds = udata_openSwapper(FALSE, U_ASCII_FAMILY, TRUE, U_ASCII_FAMILY, &status);
    std::vector<uint32_t> whole((size + 3) / 4 + 1), out(whole.size());
    memcpy(whole.data(), data, size);
    int32_t n = swap(ds, whole.data(), (int32_t)size, out.data(), &status);
    require(U_FAILURE(status) || n <= (int32_t)size);
    udata_closeSwapper(ds);
}

// A data directory of its own for the process, removed at exit.
class FuzzDataDirectory {
public:
    static FuzzDataDirectory &get() {
        static FuzzDataDirectory directory;
        return directory;
    }

    // Writes `bytes` as the individual item <dir>/vokdt48l/<entry>.
    void writeItem(const char *entry, const uint8_t *bytes, size_t size) {
        write(itemDir + "/" + entry, bytes, size);
    }

    // Writes a package file <dir>/<name>.dat and returns the path that opens it.
    std::string writePackage(const char *name, const std::vector<uint8_t> &image) {
        write(path + "/" + name + ".dat", image.data(), image.size());
        return path + "/" + name;
    }

    // Empties the library's caches of loaded items and packages, and points
    // it at this directory.
    void reset() {
        u_cleanup();
        u_setDataDirectory(path.c_str());
    }

private:
    FuzzDataDirectory() {
        const char *tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/vokfuzzXXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        if (mkdtemp(buffer.data()) == nullptr) abort();
        path = buffer.data();
        itemDir = path + "/vokdt48l";
        if (mkdir(itemDir.c_str(), 0700) != 0) abort();
    }
    ~FuzzDataDirectory() {
        for (const std::string &file : written) unlink(file.c_str());
        rmdir(itemDir.c_str());
        rmdir(path.c_str());
    }

    void write(const std::string &file, const uint8_t *bytes, size_t size) {
        FILE *f = fopen(file.c_str(), "wb");
        if (f == nullptr || (size > 0 && fwrite(bytes, 1, size, f) != size) || fclose(f) != 0) abort();
        for (const std::string &known : written) {
            if (known == file) return;
        }
        written.push_back(file);
    }

    std::string path, itemDir;
    std::vector<std::string> written;
};

#endif
