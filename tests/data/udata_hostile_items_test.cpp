// Truncated and corrupt names and normalization items, as individual files
// in the data directory and as the last entry of a package file opened by
// path: every load fails cleanly or gives a usable item, and nothing reads
// outside the file. A loaded or rejected item is kept for the rest of the
// process, so each load runs in a child process; a crash or a hang there is
// the failure.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "data_test_util.h"
#include "vok/uchar.h"
#include "vok/uclean.h"
#include "vok/unorm2.h"

namespace {

enum Outcome { kLoaded = 0, kRejected = 1, kCrashed = 2 };

// Runs `load` in a child process with VOK_DATA set to `dataDirectory`.
Outcome inChild(const std::string &dataDirectory, bool (*load)(const char *), const char *arg) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        alarm(30);  // a hang becomes a crash
        setenv("VOK_DATA", dataDirectory.c_str(), 1);
        u_cleanup();  // the data directory is read again on first use
        _exit(load(arg) ? kLoaded : kRejected);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return kCrashed;
    int code = WEXITSTATUS(status);
    return code == kLoaded || code == kRejected ? (Outcome)code : kCrashed;
}

UBool U_CALLCONV countName(void *context, UChar32, UCharNameSelector, const char *, int32_t) {
    ++*(int32_t *)context;
    return TRUE;
}

// Reads names from the names item of the data directory.
bool useNames(const char *) {
    char name[100];
    UErrorCode status = U_ZERO_ERROR;
    u_charName(0x41, U_NAME_MODERN, name, sizeof(name), &status);
    if (U_FAILURE(status)) return false;
    bool ok = strcmp(name, "LATIN CAPITAL LETTER A") == 0;
    ok &= u_charFromName(U_NAME_MODERN, "GREEK SMALL LETTER ALPHA", &status) == 0x3B1;
    int32_t count = 0;
    u_enumCharNames(0, 0x30000, countName, &count, U_NAME_EXTENDED, &status);
    return ok && U_SUCCESS(status) && count > 0;
}

// Normalizes with the NFC item of the package `path`, or of the data directory for null.
bool useNfc(const char *path) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2 *nfc = unorm2_getInstance(path, "nfc", UNORM2_COMPOSE, &status);
    if (U_FAILURE(status)) return false;
    static const UChar kText[] = {0x41, 0x30A, 0x1100, 0x1161, 0x11A8, 0xD55C, 0x323, 0x307, 0x1E0B, 0};
    UChar out[32];
    int32_t length = unorm2_normalize(nfc, kText, -1, out, 32, &status);
    static const UChar kExpected[] = {0xC5, 0xAC01, 0xD55C, 0x323, 0x307, 0x1E0B};
    return U_SUCCESS(status) && length == 6 && memcmp(out, kExpected, sizeof(kExpected)) == 0;
}

// Lengths to cut an item of `size` bytes at: every length up to past the
// header and the first table, around each power of two, around each
// internal boundary, and every length in the last bytes.
std::vector<size_t> cutLengths(size_t size, const std::vector<size_t> &boundaries) {
    std::set<size_t> cuts;
    for (size_t n = 0; n < 160; ++n) cuts.insert(n);
    for (size_t p = 256; p < size; p *= 2) {
        for (size_t d = 0; d < 3; ++d) cuts.insert(p - 1 + d);
    }
    for (size_t b : boundaries) {
        for (size_t d = 0; d < 9; ++d) cuts.insert(b + d - 4);
    }
    for (size_t d = 1; d <= 16; ++d) cuts.insert(size - d);
    std::vector<size_t> result;
    for (size_t n : cuts) {
        if (n < size) result.push_back(n);
    }
    return result;
}

struct Item {
    const char *label;
    std::string file;   // the built item
    const char *entry;  // its name in the data directory
    bool (*use)(const char *);
    // Offsets of its 32-bit section offsets, counted from the payload.
    std::vector<size_t> offsetFields;
};

std::vector<Item> items() {
    return {
        {"names", VOK_NAMES_ITEM, "unames.vok", useNames, {0, 4, 8, 12}},
        {"nfc", VOK_NFC_ITEM, "nfc.nrm", useNfc, {0, 4, 8, 28}},  // the trie, extra data and total size
    };
}

size_t headerSize(const std::vector<uint8_t> &b) { return b[0] | (b[1] << 8); }

std::vector<size_t> sectionBoundaries(const Item &item, const std::vector<uint8_t> &bytes) {
    std::vector<size_t> boundaries;
    size_t header = headerSize(bytes);
    for (size_t field : item.offsetFields) boundaries.push_back(header + get32(bytes, header + field));
    return boundaries;
}

// Corruptions that move one section offset out of the item.
std::vector<std::vector<uint8_t>> offsetsMovedOut(const Item &item, const std::vector<uint8_t> &bytes) {
    std::vector<std::vector<uint8_t>> result;
    size_t header = headerSize(bytes);
    const uint32_t payload = (uint32_t)(bytes.size() - header);
    for (size_t field : item.offsetFields) {
        for (uint32_t value : {payload + 4, payload + 0x10000, 0x7ffffff0u, 0xfffffffcu}) {
            std::vector<uint8_t> bad = bytes;
            put32(bad, header + field, value);
            result.push_back(bad);
        }
    }
    return result;
}

TEST(DataHostileItems, TruncatedAndMovedOutInTheDataDirectory) {
    for (const Item &item : items()) {
        const std::vector<uint8_t> good = readFixture(item.file);
        ASSERT_GT(good.size(), 1024u) << item.file;
        ScratchDirectory dir;
        const std::string itemDir = dir.path() + "/vokdt48l";
        ASSERT_EQ(0, mkdir(itemDir.c_str(), 0700));
        const std::string path = itemDir + "/" + item.entry;

        writeFile(path, good);
        ASSERT_EQ(kLoaded, inChild(dir.path(), item.use, nullptr)) << item.label;
        // An empty file is passed over for the built-in item; any other is the item, and
        // it is corrupt (a rejected file also ends the search).
        for (size_t length : cutLengths(good.size(), sectionBoundaries(item, good))) {
            writeFile(path, std::vector<uint8_t>(good.begin(), good.begin() + length));
            EXPECT_EQ(length == 0 ? kLoaded : kRejected, inChild(dir.path(), item.use, nullptr))
                << item.label << " cut at " << length;
        }
        int n = 0;
        for (const std::vector<uint8_t> &bad : offsetsMovedOut(item, good)) {
            writeFile(path, bad);
            EXPECT_EQ(kRejected, inChild(dir.path(), item.use, nullptr)) << item.label << " corruption " << n++;
        }
    }
}

TEST(DataHostileItems, TruncatedLastEntryOfAPackageFile) {
    // hostile.dat holds alpha.tst and then nfc.nrm, the last entry.
    const std::vector<uint8_t> package = readFixture(std::string(VOK_DATA_FIXTURES) + "/packages/hostile.dat");
    ASSERT_FALSE(package.empty());
    const size_t toc = headerSize(package);
    ASSERT_EQ(2u, get32(package, toc));
    ASSERT_STREQ("hostile/nfc.nrm", (const char *)&package[toc + get32(package, toc + 4 + 8)]);
    const size_t entry = toc + get32(package, toc + 8 + 8);
    const Item nfc = items()[1];
    const std::vector<uint8_t> item(package.begin() + entry, package.end());

    ScratchDirectory dir;
    const std::string file = dir.path() + "/hostile.dat";
    const std::string opened = dir.path() + "/hostile";
    writeFile(file, package);
    ASSERT_EQ(kLoaded, inChild(dir.path(), useNfc, opened.c_str()));
    for (size_t length : cutLengths(item.size(), sectionBoundaries(nfc, item))) {
        writeFile(file, std::vector<uint8_t>(package.begin(), package.begin() + entry + length));
        EXPECT_EQ(kRejected, inChild(dir.path(), useNfc, opened.c_str())) << "cut at " << length;
    }
    int n = 0;
    for (const std::vector<uint8_t> &bad : offsetsMovedOut(nfc, item)) {
        std::vector<uint8_t> patched(package.begin(), package.begin() + entry);
        patched.insert(patched.end(), bad.begin(), bad.end());
        writeFile(file, patched);
        EXPECT_EQ(kRejected, inChild(dir.path(), useNfc, opened.c_str())) << "corruption " << n++;
    }
}

// Loads names from a corrupt item, which fails and is remembered, then
// without it after u_cleanup.
bool loadAgainAfterCleanup(const char *corruptItem) {
    if (useNames(nullptr)) return false;
    unlink(corruptItem);
    u_cleanup();
    return useNames(nullptr);
}

TEST(DataHostileItems, CleanupForgetsAFailedLoad) {
    ScratchDirectory dir;
    const std::string itemDir = dir.path() + "/vokdt48l";
    ASSERT_EQ(0, mkdir(itemDir.c_str(), 0700));
    const std::vector<uint8_t> good = readFixture(VOK_NAMES_ITEM);
    ASSERT_FALSE(good.empty());
    const std::string path = itemDir + "/unames.vok";
    writeFile(path, std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2));
    EXPECT_EQ(kLoaded, inChild(dir.path(), loadAgainAfterCleanup, path.c_str()));
}

TEST(DataHostileItems, NonRegularFilesAreNotOpened) {
    ScratchDirectory dir;
    const std::string itemDir = dir.path() + "/vokdt48l";
    ASSERT_EQ(0, mkdir(itemDir.c_str(), 0700));
    // A FIFO nobody writes to would block an open for reading; a directory cannot be mapped.
    ASSERT_EQ(0, mkfifo((itemDir + "/nfc.nrm").c_str(), 0600));
    ASSERT_EQ(0, mkdir((itemDir + "/unames.vok").c_str(), 0700));
    ASSERT_EQ(0, mkfifo((dir.path() + "/hostile.dat").c_str(), 0600));
    // The built-in items are found instead.
    EXPECT_EQ(kLoaded, inChild(dir.path(), useNfc, nullptr));
    EXPECT_EQ(kLoaded, inChild(dir.path(), useNames, nullptr));
    EXPECT_EQ(kRejected, inChild(dir.path(), useNfc, (dir.path() + "/hostile").c_str()));
}

}  // namespace
