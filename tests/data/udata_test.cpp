// Opening data items from the built-in package, registered packages,
// package files and individual files, in every file access mode.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "data/udatamem.h"
#include "data_test_util.h"
#include "vok/putil.h"
#include "vok/uclean.h"
#include "vok/udata.h"

namespace {

const std::string kFixtures = VOK_DATA_FIXTURES;
const std::string kDataDir = kFixtures + "/datadir";
const std::string kPackageDir = kFixtures + "/packages";

struct OpenCase {
    UDataFileAccess access;
    std::string dataPath;
    std::string path;  // "-" for a null path
    const char *type;
    const char *name;
    const char *payload;  // null: expect failure
    UErrorCode error;
};

std::string describe(const OpenCase &c) {
    return "access " + std::to_string(c.access) + ", data path '" + c.dataPath + "', path '" +
           c.path + "', " + c.name + "." + c.type;
}

TEST(DataOpen, FindsItemsWhereTheAccessModeSays) {
    const std::string both = kDataDir + ":" + kPackageDir;
    const OpenCase cases[] = {
        // The built-in image from the data library, in every mode.
        {UDATA_FILES_FIRST, "", "-", "tst", "pkgtest", "vokdt48l package test item", U_ZERO_ERROR},
        {UDATA_NO_FILES, kDataDir, "-", "tst", "pkgtest", "vokdt48l package test item", U_ZERO_ERROR},
        {UDATA_ONLY_PACKAGES, kDataDir, "VOKDATA", "tst", "pkgtest", "vokdt48l package test item", U_ZERO_ERROR},
        // The package file vokdt48l.dat on the data path serves the built-in data.
        {UDATA_FILES_FIRST, kDataDir, "-", "tst", "filepkg", "package file entry", U_ZERO_ERROR},
        {UDATA_ONLY_PACKAGES, kDataDir, "-", "tst", "filepkg", "package file entry", U_ZERO_ERROR},
        {UDATA_NO_FILES, kDataDir, "-", "tst", "filepkg", nullptr, U_FILE_ACCESS_ERROR},
        {UDATA_FILES_FIRST, "", "-", "tst", "filepkg", nullptr, U_FILE_ACCESS_ERROR},
        // An item that is both an individual file and a package entry.
        {UDATA_FILES_FIRST, kDataDir, "vokdt48l-brkitr", "tst", "word", "file word", U_ZERO_ERROR},
        {UDATA_PACKAGES_FIRST, kDataDir, "vokdt48l-brkitr", "tst", "word", "package word", U_ZERO_ERROR},
        {UDATA_ONLY_PACKAGES, kDataDir, "VOKDATA-brkitr", "tst", "word", "package word", U_ZERO_ERROR},
        {UDATA_NO_FILES, kDataDir, "vokdt48l-brkitr", "tst", "word", nullptr, U_FILE_ACCESS_ERROR},
        // A segment naming the package directory is not doubled.
        {UDATA_FILES_FIRST, kDataDir + "/vokdt48l", "vokdt48l-brkitr", "tst", "word", "file word", U_ZERO_ERROR},
        // A package file named by an absolute path.
        {UDATA_FILES_FIRST, "", kPackageDir + "/mypkg", "tst", "alpha", "mypkg alpha", U_ZERO_ERROR},
        {UDATA_NO_FILES, "", kPackageDir + "/mypkg", "tst", "beta", "mypkg beta", U_ZERO_ERROR},
        {UDATA_FILES_FIRST, "", kPackageDir + "/mypkg", "tst", "missing", nullptr, U_FILE_ACCESS_ERROR},
        {UDATA_FILES_FIRST, "", kPackageDir + "/nopkg", "tst", "alpha", nullptr, U_FILE_ACCESS_ERROR},
        // A package and tree found on the data path.
        {UDATA_FILES_FIRST, both, "mypkg-tree", "tst", "gamma", "mypkg tree gamma", U_ZERO_ERROR},
        {UDATA_FILES_FIRST, both, "mypkg", "tst", "alpha", "mypkg alpha", U_ZERO_ERROR},
        // A data path segment that names the package file itself.
        {UDATA_FILES_FIRST, kDataDir + "/vokdt48l.dat", "-", "tst", "filepkg", "package file entry", U_ZERO_ERROR},
        {UDATA_FILES_FIRST, kPackageDir + "/mypkg.dat", "mypkg", "tst", "beta", "mypkg beta", U_ZERO_ERROR},
        // A bare "vokdt48l" is an ordinary package name: the file vokdt48l.dat.
        {UDATA_FILES_FIRST, kDataDir, "vokdt48l", "tst", "filepkg", "package file entry", U_ZERO_ERROR},
        {UDATA_FILES_FIRST, kDataDir, "vokdt48l", "tst", "pkgtest", nullptr, U_FILE_ACCESS_ERROR},
    };
    for (const OpenCase &c : cases) {
        SCOPED_TRACE(describe(c));
        u_cleanup();
        u_setDataDirectory(c.dataPath.c_str());
        UErrorCode status = U_ZERO_ERROR;
        udata_setFileAccess(c.access, &status);
        UDataMemory *item = udata_open(c.path == "-" ? nullptr : c.path.c_str(), c.type, c.name, &status);
        if (c.payload != nullptr) {
            ASSERT_EQ(U_ZERO_ERROR, status) << u_errorName(status);
            ASSERT_NE(nullptr, item);
            EXPECT_STREQ(c.payload, (const char *)udata_getMemory(item));
        } else {
            EXPECT_EQ(c.error, status) << u_errorName(status);
            EXPECT_EQ(nullptr, item);
        }
        udata_close(item);
    }
    u_cleanup();
}

UBool acceptFormat(void *context, const char *, const char *, const UDataInfo *info) {
    return memcmp(info->dataFormat, context, 4) == 0;
}

TEST(DataOpen, AcceptanceCallbackDecides) {
    u_setDataDirectory(kDataDir.c_str());
    const std::string mypkg = kPackageDir + "/mypkg";
    UErrorCode status = U_ZERO_ERROR;
    char tstd[] = "TstD", oth1[] = "Oth1";
    UDataMemory *item = udata_openChoice(mypkg.c_str(), "tst", "other", acceptFormat, oth1, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    udata_close(item);

    // Rejection is a format error, not "not found".
    status = U_ZERO_ERROR;
    EXPECT_EQ(nullptr, udata_openChoice(mypkg.c_str(), "tst", "other", acceptFormat, tstd, &status));
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, status);
    // A rejected individual file ends the search with the same error.
    status = U_ZERO_ERROR;
    EXPECT_EQ(nullptr, udata_openChoice("vokdt48l-brkitr", "tst", "word", acceptFormat, oth1, &status));
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, status);

    status = U_ZERO_ERROR;
    EXPECT_EQ(nullptr, udata_openChoice(nullptr, "tst", "pkgtest", nullptr, nullptr, &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    EXPECT_EQ(nullptr, udata_open(nullptr, "tst", "", &status));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_MEMORY_ALLOCATION_ERROR;
    EXPECT_EQ(nullptr, udata_open(nullptr, "tst", "pkgtest", &status));
    EXPECT_EQ(U_MEMORY_ALLOCATION_ERROR, status);
}

TEST(DataOpen, LengthAndInfo) {
    const std::string mypkg = kPackageDir + "/mypkg";
    UErrorCode status = U_ZERO_ERROR;
    // Entries are sorted: alpha, beta, other, tree/gamma; the last has no known length.
    UDataMemory *alpha = udata_open(mypkg.c_str(), "tst", "alpha", &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    u_setDataDirectory(kPackageDir.c_str());
    UDataMemory *gamma = udata_open("mypkg-tree", "tst", "gamma", &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(-1, udata_getLength(gamma));
    udata_close(gamma);
    int32_t length = udata_getLength(alpha);
    EXPECT_GE(length, (int32_t)strlen("mypkg alpha") + 1);
    EXPECT_LT(length, 64);  // up to the next aligned entry

    UDataInfo info;
    info.size = sizeof(info);
    udata_getInfo(alpha, &info);
    EXPECT_EQ(sizeof(UDataInfo), info.size);
    EXPECT_EQ(0, memcmp(info.dataFormat, "TstD", 4));
    EXPECT_EQ(1, info.formatVersion[0]);
    EXPECT_EQ(6, info.dataVersion[0]);
    info.size = 8;  // an older, shorter record gets only what fits
    udata_getInfo(alpha, &info);
    EXPECT_EQ(8, info.size);
    udata_getInfo(nullptr, &info);
    EXPECT_EQ(0, info.size);
    udata_close(alpha);

    u_setDataDirectory(kDataDir.c_str());
    UDataMemory *file = udata_open("vokdt48l-brkitr", "tst", "word", &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(-1, udata_getLength(file));  // individual files report no length
    udata_close(file);
}

TEST(DataOpen, RegisteredPackages) {
    std::vector<uint8_t> app = readFixture(kPackageDir + "/apppkg.dat");
    ASSERT_FALSE(app.empty());
    UErrorCode status = U_ZERO_ERROR;
    udata_setAppData("apppkg", app.data(), &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    UDataMemory *item = udata_open("apppkg", "tst", "alpha", &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_STREQ("apppkg alpha", (const char *)udata_getMemory(item));
    udata_close(item);
    udata_setAppData("apppkg", app.data(), &status);
    EXPECT_EQ(U_USING_DEFAULT_WARNING, status);

    // A registered package of the built-in data, preceded by an 8-byte
    // alignment value; registering it again adds nothing and warns not.
    std::vector<uint8_t> builtin = readFixture(kDataDir + "/vokdt48l.dat");
    std::vector<uint64_t> aligned(1 + (builtin.size() + 7) / 8);
    aligned[0] = 8;
    memcpy(&aligned[1], builtin.data(), builtin.size());
    status = U_ZERO_ERROR;
    udata_setCommonData(aligned.data(), &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    udata_setCommonData(aligned.data(), &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    UErrorCode accessStatus = U_ZERO_ERROR;
    udata_setFileAccess(UDATA_NO_FILES, &accessStatus);
    item = udata_open(nullptr, "tst", "filepkg", &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_STREQ("package file entry", (const char *)udata_getMemory(item));
    udata_close(item);

    status = U_ZERO_ERROR;
    udata_setCommonData(nullptr, &status);
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, status);
    status = U_ZERO_ERROR;
    const char garbage[64] = "not a package";
    udata_setCommonData(garbage, &status);
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, status);
    udata_setFileAccess(UDATA_FILES_FIRST, &accessStatus);  // u_cleanup keeps the access mode
    u_cleanup();
}

TEST(DataOpen, AllPackageSlotsTaken) {
    // Ten distinct copies fill the slots (the built-in image is not loaded yet).
    std::vector<uint8_t> package = readFixture(kDataDir + "/vokdt48l.dat");
    std::vector<std::vector<uint8_t>> copies(11, package);
    UErrorCode status = U_ZERO_ERROR;
    for (int i = 0; i < 10; ++i) {
        udata_setCommonData(copies[i].data(), &status);
        ASSERT_EQ(U_ZERO_ERROR, status) << i;
    }
    udata_setCommonData(copies[10].data(), &status);
    EXPECT_EQ(U_USING_DEFAULT_WARNING, status);
    u_cleanup();
}

}  // namespace
