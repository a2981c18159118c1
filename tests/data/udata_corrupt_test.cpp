// Truncated, garbage and hostile package files and items are rejected
// without reading outside the file.
#include <gtest/gtest.h>

#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "data_test_util.h"
#include "vok/putil.h"
#include "vok/uclean.h"
#include "vok/udata.h"

namespace {

const std::string kPackage = std::string(VOK_DATA_FIXTURES) + "/packages/mypkg.dat";

// The first two bytes hold the header size, low byte first, and the table of contents follows the
// header: bytes 0x20 0x01 give offset 0x120, or 288. The vector must hold at least two bytes.
size_t tocStart(const std::vector<uint8_t> &b) { return b[0] | (b[1] << 8); }

// Writes the bytes as the package file <dir>/<label>/mypkg.dat and opens
// mypkg/<name>.tst from it. The package cache is emptied first: it keeps one
// package per base name.
UErrorCode openFrom(const ScratchDirectory &dir, const std::string &label,
                    const std::vector<uint8_t> &bytes, const char *name, std::string *payload) {
    std::string packageDir = dir.path() + "/" + label;
    // The result is ignored because a label may be used twice: the second call finds the directory
    // there and overwrites the package in it.
    mkdir(packageDir.c_str(), 0700);
    writeFile(packageDir + "/mypkg.dat", bytes);
    u_cleanup();
    UErrorCode status = U_ZERO_ERROR;
    UDataMemory *item = udata_open((packageDir + "/mypkg").c_str(), "tst", name, &status);
    // The payload is read as a NUL-terminated string and copied before the item is closed. When
    // the open fails, *payload keeps its old value.
    if (item != nullptr && payload != nullptr) {
        *payload = (const char *)udata_getMemory(item);
    }
    udata_close(item);
    return status;
}

TEST(DataCorrupt, EveryTruncationOfAPackage) {
    std::vector<uint8_t> package = readFixture(kPackage);
    ASSERT_GT(package.size(), 64u);
    ScratchDirectory dir;
    std::string payload;
    // The uncut package must open first, so that a later rejection can be put down to the cut and
    // not to the fixture.
    ASSERT_EQ(U_ZERO_ERROR, openFrom(dir, "whole", package, "alpha", &payload));
    EXPECT_EQ("mypkg alpha", payload);
    int opened = 0;
    for (size_t length = 0; length < package.size(); ++length) {
        std::vector<uint8_t> truncated(package.begin(), package.begin() + length);
        // Without this, text left from an earlier length could satisfy the comparison below.
        payload.clear();
        UErrorCode status = openFrom(dir, "cut" + std::to_string(length), truncated, "alpha", &payload);
        // Cut inside the header or table: rejected. Cut inside the last entry: earlier entries
        // still open with their own bytes.
        if (U_SUCCESS(status)) {
            EXPECT_EQ("mypkg alpha", payload) << length;
            ++opened;
        } else {
            // Either code counts as a rejection; any other failure code fails the test.
            EXPECT_TRUE(status == U_INVALID_FORMAT_ERROR || status == U_FILE_ACCESS_ERROR)
                << length << " " << u_errorName(status);
        }
    }
    EXPECT_GT(opened, 0);  // cuts inside the last entry keep the first one readable
    // Runs while the scratch directory still exists; dir removes the files only when the test
    // returns.
    u_cleanup();
}

TEST(DataCorrupt, HostileTablesOfContents) {
    const std::vector<uint8_t> good = readFixture(kPackage);
    ASSERT_FALSE(good.empty());
    const size_t toc = tocStart(good);
    const uint32_t count = get32(good, toc);
    // The corruptions below rely on this count, as one of them addresses the last entry by its
    // index, 3.
    ASSERT_EQ(4u, count);
    struct Corruption {
        const char *what;
        void (*apply)(std::vector<uint8_t> &, size_t toc);
    };
    // The table is a 32-bit count followed by 8-byte entries: entry i has its name offset at t + 4
    // + 8 * i and its data offset at t + 8 + 8 * i. This is why size / 8 entries cannot fit: they
    // alone would fill the whole file, leaving no room for the header and the count. A data offset
    // of 4 points at the first entry itself.
    const Corruption corruptions[] = {
        {"huge count", [](std::vector<uint8_t> &b, size_t t) { put32(b, t, 0xffffffffu); }},
        {"count past the file", [](std::vector<uint8_t> &b, size_t t) { put32(b, t, (uint32_t)b.size() / 8); }},
        {"name offset outside", [](std::vector<uint8_t> &b, size_t t) { put32(b, t + 4, 0xffff0000u); }},
        {"name without NUL before the end", [](std::vector<uint8_t> &b, size_t t) {
             b.back() = 'x';
             // Name offsets count from the start of the table, so this one points the last entry's
             // name at the file's final byte, now 'x'. With 1000 bytes and t = 32 it is 967, and a
             // search for the NUL would run off the end.
             put32(b, t + 4 + 8 * 3, (uint32_t)(b.size() - 1 - t));
         }},
        {"data offset outside", [](std::vector<uint8_t> &b, size_t t) { put32(b, t + 8, 0x7fffffffu); }},
        {"data offsets descending", [](std::vector<uint8_t> &b, size_t t) {
             // Both offsets are read before either is written, so entries 0 and 1 truly swap and
             // the first data offset becomes the larger.
             uint32_t first = get32(b, t + 8), second = get32(b, t + 16);
             put32(b, t + 8, second);
             put32(b, t + 16, first);
         }},
        {"data offset inside the table", [](std::vector<uint8_t> &b, size_t t) { put32(b, t + 8, 4); }},
        {"header size past the file", [](std::vector<uint8_t> &b, size_t) { b[0] = 0xf0; b[1] = 0xff; }},
        {"header size below the info", [](std::vector<uint8_t> &b, size_t) { b[0] = 8; b[1] = 0; }},
        {"wrong magic", [](std::vector<uint8_t> &b, size_t) { b[3] = 0x28; }},
        {"big-endian package", [](std::vector<uint8_t> &b, size_t) { b[8] = 1; }},
        {"EBCDIC package", [](std::vector<uint8_t> &b, size_t) { b[9] = 1; }},
        {"unknown format", [](std::vector<uint8_t> &b, size_t) { b[12] = 'X'; }},
        {"format version 2", [](std::vector<uint8_t> &b, size_t) { b[16] = 2; }},
        {"pointer table in a file", [](std::vector<uint8_t> &b, size_t) { memcpy(&b[12], "ToCP", 4); }},
    };
    ScratchDirectory dir;
    int n = 0;
    for (const Corruption &c : corruptions) {
        // Each corruption starts from a new copy, so damage never adds up across cases.
        std::vector<uint8_t> bad = good;
        c.apply(bad, toc);
        // The item asked for is alpha even when the damage is in another entry, such as the
        // unterminated last name, so the package must be refused as a whole.
        EXPECT_EQ(U_INVALID_FORMAT_ERROR, openFrom(dir, "bad" + std::to_string(n++), bad, "alpha", nullptr))
            << c.what;
    }
    u_cleanup();
}

TEST(DataCorrupt, HostileEntryHeaders) {
    std::vector<uint8_t> package = readFixture(kPackage);
    ASSERT_FALSE(package.empty());
    const size_t toc = tocStart(package);
    // Data offsets also count from the start of the table, and alpha is entry 0. The two bytes
    // changed below are its header size, low byte first: 0x00 0x10 reads as 0x1000, or 4096.
    const size_t alpha = toc + get32(package, toc + 8);
    // alpha's header claims more bytes than its entry holds; beta is intact.
    package[alpha] = 0x00;
    package[alpha + 1] = 0x10;
    ScratchDirectory dir;
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, openFrom(dir, "entry", package, "alpha", nullptr));
    std::string payload;
    // The same damaged package is opened again: a bad item header must fail only its own item,
    // unlike a bad table.
    EXPECT_EQ(U_ZERO_ERROR, openFrom(dir, "entry", package, "beta", &payload));
    EXPECT_EQ("mypkg beta", payload);
    u_cleanup();
}

TEST(DataCorrupt, HostileIndividualFiles) {
    ScratchDirectory dir;
    std::string items = dir.path() + "/vokdt48l";
    ASSERT_EQ(0, mkdir(items.c_str(), 0700));
    std::vector<uint8_t> item = readFixture(std::string(VOK_DATA_FIXTURES) + "/items/alpha.tst");
    // Keeps the 10-byte and 28-byte cuts below within the item.
    ASSERT_GT(item.size(), 32u);
    // The zero-length file is expected to fail as an access error, while the cut ones fail as a
    // format error. The whole item shows that the directory and names are right.
    const struct {
        const char *name;
        std::vector<uint8_t> bytes;
        UErrorCode expected;
    } cases[] = {
        {"short", std::vector<uint8_t>(item.begin(), item.begin() + 10), U_INVALID_FORMAT_ERROR},
        {"cut", std::vector<uint8_t>(item.begin(), item.begin() + 28), U_INVALID_FORMAT_ERROR},
        {"empty", std::vector<uint8_t>(), U_FILE_ACCESS_ERROR},
        {"whole", item, U_ZERO_ERROR},
    };
    // Must come before the opens below, which pass a null path and so depend on this directory to
    // find their items.
    u_setDataDirectory(dir.path().c_str());
    for (const auto &c : cases) {
        writeFile(items + "/" + c.name + ".tst", c.bytes);
        UErrorCode status = U_ZERO_ERROR;
        UDataMemory *opened = udata_open(nullptr, "tst", c.name, &status);
        EXPECT_EQ(c.expected, status) << c.name;
        udata_close(opened);
    }
    u_cleanup();
}

}  // namespace
