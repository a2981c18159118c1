// The converter registry: shared table data counted in the cache, flushing,
// packages and load tests without the cache, the list of available
// converters, the default converter name, and a record that finds its
// static name already cached.
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_io.h"
#include "vok/putil.h"
#include "vok/ucnv.h"
#include "vok/udata.h"

namespace {

UConverter *openOrFail(const char *name) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(name, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << name << ": " << u_errorName(status);
    return U_SUCCESS(status) ? cnv : nullptr;
}

TEST(ConverterRegistry, TablesAreSharedCountedAndFlushed) {
    ucnv_flushCache();
    UConverter *a = openOrFail("KOI8-R");
    UConverter *b = openOrFail("cskoi8r");
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    const UConverterShared *shared = a->sharedData;
    EXPECT_EQ(shared, b->sharedData);
    EXPECT_TRUE(shared->sharedDataCached);
    EXPECT_EQ(2u, shared->referenceCounter);

    ucnv_close(a);
    // In use: nothing of it is flushed.
    EXPECT_EQ(0, ucnv_flushCache());
    EXPECT_EQ(1u, shared->referenceCounter);
    ucnv_close(b);
    EXPECT_EQ(0u, shared->referenceCounter);  // stays cached, unused
    EXPECT_EQ(1, ucnv_flushCache());
    EXPECT_EQ(0, ucnv_flushCache());

    // Built-in charsets are never counted or cached.
    UConverter *utf8 = openOrFail("UTF8");
    ASSERT_NE(nullptr, utf8);
    EXPECT_EQ(UCNV_STATIC_REFCOUNT, utf8->sharedData->referenceCounter);
    ucnv_close(utf8);
    EXPECT_EQ(0, ucnv_flushCache());
}

TEST(ConverterRegistry, ExtensionTablesReleaseTheirBase) {
    ucnv_flushCache();
    UConverter *bestfit = openOrFail("windows-1252-bestfit");
    ASSERT_NE(nullptr, bestfit);
    UConverter *plain = openOrFail("windows-1252");
    ASSERT_NE(nullptr, plain);
    ucnv_close(bestfit);
    ucnv_close(plain);
    EXPECT_EQ(2, ucnv_flushCache());
}

TEST(ConverterRegistry, LoadTestsAndPackagesBypassTheCache) {
    ucnv_flushCache();
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_TRUE(ucnv_canCreateConverter("big5", &status));
    EXPECT_EQ(0, ucnv_flushCache());  // the test load was not cached
    EXPECT_FALSE(ucnv_canCreateConverter("no-such-charset", &status));
    EXPECT_EQ(U_FILE_ACCESS_ERROR, status);

    status = U_ZERO_ERROR;
    status = U_ZERO_ERROR;
    EXPECT_EQ(nullptr, ucnv_openPackage("no-such-package", "IBM037", &status));
    EXPECT_TRUE(U_FAILURE(status));
    EXPECT_EQ(0, ucnv_flushCache());
}

// A data item whose static name differs from the name it was opened by: when
// that static name is cached already, the cached record stays and the new one
// lives uncached until its converter closes.
TEST(ConverterRegistry, AStaticNameCachedAlreadyIsNotReplaced) {
    ucnv_flushCache();
    UErrorCode status = U_ZERO_ERROR;
    // The built item, beside this test's build directory.
    char exe[4096];
    ssize_t exeLength = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    ASSERT_GT(exeLength, 0);
    exe[exeLength] = 0;
    std::string built = std::string(exe, strrchr(exe, '/')) + "/../../data/cnv/windows-1252.cnv";
    FILE *in = fopen(built.c_str(), "rb");
    if (in == nullptr) {
        GTEST_SKIP() << "no built table at " << built;
    }
    std::vector<char> bytes(1 << 16);
    bytes.resize(fread(bytes.data(), 1, bytes.size(), in));
    fclose(in);
    char dir[] = "/tmp/vok_registry_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    std::string subdir = std::string(dir) + "/" U_VOK_DATA_NAME;
    ASSERT_EQ(0, mkdir(subdir.c_str(), 0700));
    std::string file = subdir + "/copy-of-1252.cnv";
    FILE *f = fopen(file.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    std::string oldDirectory = u_getDataDirectory();
    u_setDataDirectory(dir);

    UConverter *cached = openOrFail("windows-1252");
    UConverter *copy = openOrFail("copy-of-1252");
    if (cached != nullptr && copy != nullptr) {
        EXPECT_NE(cached->sharedData, copy->sharedData);
        EXPECT_FALSE(copy->sharedData->sharedDataCached);
        EXPECT_STREQ("windows-1252", ucnv_getName(copy, &status));
        // The second open by the other name loads again; the cached one is untouched.
        UConverter *again = openOrFail("copy-of-1252");
        EXPECT_NE(copy->sharedData, again->sharedData);
        ucnv_close(again);
        EXPECT_EQ(1u, cached->sharedData->referenceCounter);
    }
    // From a package: never cached.
    status = U_ZERO_ERROR;
    UConverter *packaged = ucnv_openPackage(subdir.c_str(), "copy-of-1252", &status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    EXPECT_FALSE(packaged->sharedData->sharedDataCached);
    EXPECT_EQ(1u, packaged->sharedData->referenceCounter);
    ucnv_close(packaged);
    ucnv_close(copy);
    ucnv_close(cached);
    EXPECT_EQ(1, ucnv_flushCache());
    u_setDataDirectory(oldDirectory.c_str());
    unlink(file.c_str());
    rmdir(subdir.c_str());
    rmdir(dir);
}

TEST(ConverterRegistry, ThreadsShareOneCountedRecord) {
    ucnv_flushCache();
    UConverter *held = openOrFail("GBK");
    ASSERT_NE(nullptr, held);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i) {
                UErrorCode status = U_ZERO_ERROR;
                ucnv_close(ucnv_open(i % 2 == 0 ? "gbk" : "CP936", &status));
            }
        });
    }
    for (std::thread &t : threads) {
        t.join();
    }
    EXPECT_EQ(1u, held->sharedData->referenceCounter);
    ucnv_close(held);
    EXPECT_EQ(1, ucnv_flushCache());
}

TEST(ConverterRegistry, AvailableConverters) {
    int32_t count = ucnv_countAvailable();
    UErrorCode status = U_ZERO_ERROR;
    ASSERT_GT(count, 20);
    EXPECT_LE(count, (int32_t)ucnv_io_countKnownConverters(&status));
    bool sawTable = false;
    for (int32_t i = 0; i < count; ++i) {
        const char *name = ucnv_getAvailableName(i);
        ASSERT_NE(nullptr, name);
        EXPECT_TRUE(ucnv_canCreateConverter(name, &status)) << name;
        sawTable = sawTable || strcmp(name, "GB18030") == 0;
    }
    EXPECT_TRUE(sawTable);
    EXPECT_EQ(nullptr, ucnv_getAvailableName(count));
    EXPECT_EQ(nullptr, ucnv_getAvailableName(-1));
    EXPECT_EQ(nullptr, ucnv_bld_getAvailableConverter((uint16_t)count, &status));
    EXPECT_EQ(U_INDEX_OUTOFBOUNDS_ERROR, status);
}

TEST(ConverterRegistry, DefaultNameFromAliases) {
    // Names that C libraries report for their code sets.
    struct Case {
        const char *platformName;
        const char *canonical;
    };
    const Case cases[] = {{"ANSI_X3.4-1968", "US-ASCII"}, {"EUC-JP", "EUC-JP"},
                          {"GB2312", "GBK"},             {"BIG5", "Big5"},
                          {"KOI8-R", "KOI8-R"},          {"UTF-8", "UTF-8"}};
    for (const Case &c : cases) {
        ucnv_setDefaultName(c.platformName);
        EXPECT_STREQ(c.canonical, ucnv_getDefaultName()) << c.platformName;
    }
    ucnv_setDefaultName("no-such-charset");  // changes nothing
    EXPECT_STREQ("UTF-8", ucnv_getDefaultName());
    ucnv_setDefaultName(nullptr);
    EXPECT_NE(nullptr, ucnv_getDefaultName());
}

}  // namespace
