// Bundles built at test time: long alias chains, whole-bundle alias cycles,
// a pool that does not match; catalogs, the data version, and cleanup.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "bundle_test_util.h"
#include "resources/ures_cache.h"
#include "resources/uresimp.h"
#include "vok/ucat.h"
#include "vok/uclean.h"
#include "vok/putil.h"
#include "vok/udataver.h"
#include "vok/uloc.h"
#include "vok/ustring.h"

using bundletest::compile;
using bundletest::TempDir;

namespace {

/* root with a0 -> a1 -> ... -> a<n-1> -> "end" as nested aliases. */
std::string aliasChain(int n) {
    std::string source = "root {\n";
    for (int i = 0; i < n; ++i) {
        source += "  a" + std::to_string(i) + " alias(\"root/a" + std::to_string(i + 1) + "\")\n";
    }
    source += "  a" + std::to_string(n) + " \"end\"\n}\n";
    return source;
}

TEST(BundleAliases, DepthLimit) {
    TempDir dir;
    dir.write("root.res", compile(aliasChain(300)));
    struct Case {
        const char *key;
        UErrorCode expected;
    } cases[] = {
        {"a299", U_ZERO_ERROR},  // one alias
        {"a44", U_ZERO_ERROR},   // 256 aliases, the last one at depth 255
        {"a43", U_TOO_MANY_ALIASES_ERROR},  // the 257th would be at depth 256
        {"a0", U_TOO_MANY_ALIASES_ERROR},
    };
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *root = ures_open(dir.path().c_str(), "root", &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    for (const Case &c : cases) {
        status = U_ZERO_ERROR;
        int32_t len = 0;
        const UChar *s = ures_getStringByKey(root, c.key, &len, &status);
        EXPECT_EQ(c.expected, status) << c.key;
        if (U_SUCCESS(c.expected)) {
            EXPECT_EQ(0, u_strcmp(s, u"end")) << c.key;
        }
    }
    ures_close(root);
}

TEST(BundleAliases, WholeBundleAliasCycle) {
    TempDir dir;
    dir.write("root.res", compile("root { k \"root\" }"));
    dir.write("xa.res", compile("xa { %%ALIAS \"xb\" k \"xa\" }"));
    dir.write("xb.res", compile("xb { %%ALIAS \"xa\" k \"xb\" }"));
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *b = ures_open(dir.path().c_str(), "xa", &status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    // The redirect that would lead back is ignored: the bundle opened first
    // keeps its own data, and the other one redirects to it.
    EXPECT_STREQ("xa", ures_getName(b));
    ures_close(b);
    b = ures_open(dir.path().c_str(), "xb", &status);
    EXPECT_STREQ("xa", ures_getName(b));
    ures_close(b);
}

TEST(BundlePool, MismatchedPoolIsAFormatError) {
    genrb::Bundle a = genrb::parseBundle("root { k \"v\" }", "a");
    genrb::Bundle other = genrb::parseBundle("root { k \"v\" other \"w\" }", "b");
    genrb::Pool poolA = genrb::makePool({a});
    genrb::Pool poolB = genrb::makePool({other});
    TempDir dir;
    dir.write("pool.res", genrb::writePoolBundle(poolB));
    dir.write("root.res", genrb::writeBundle(a, genrb::Format::V2_0, &poolA));
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *b = ures_openDirect(dir.path().c_str(), "root", &status);
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, status);
    EXPECT_EQ(nullptr, b);
    // With the matching pool the same bundle reads.
    TempDir good;
    good.write("pool.res", genrb::writePoolBundle(poolA));
    good.write("root.res", genrb::writeBundle(a, genrb::Format::V2_0, &poolA));
    status = U_ZERO_ERROR;
    b = ures_openDirect(good.path().c_str(), "root", &status);
    int32_t len = 0;
    EXPECT_EQ(0, u_strcmp(u"v", ures_getStringByKey(b, "k", &len, &status)));
    ures_close(b);
}

TEST(BundleChains, WithoutRoot) {
    TempDir dir;
    dir.write("de.res", compile("de { k \"de\" }"));
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("en_US", &status);
    UResourceBundle *b = ures_open(dir.path().c_str(), "de_AT", &status);
    EXPECT_EQ(U_USING_FALLBACK_WARNING, status);
    EXPECT_STREQ("de", ures_getName(b));
    int32_t len = 0;
    ures_getStringByKey(b, "nothing", &len, &status);
    EXPECT_EQ(U_MISSING_RESOURCE_ERROR, status);
    ures_close(b);
    // Neither the locale, nor the default locale, nor root.
    status = U_ZERO_ERROR;
    b = ures_open(dir.path().c_str(), "xx", &status);
    EXPECT_EQ(U_MISSING_RESOURCE_ERROR, status);
    EXPECT_EQ(nullptr, b);
}

TEST(BundleChains, UserOverrideGoesFirst) {
    // A bundle of the user package "usrdt48l" on the data path stands in
    // front of the built-in bundle of the same name.
    u_cleanup();
    TempDir dir;
    std::string usr = dir.path() + "/usrdt48l";
    ASSERT_EQ(0, mkdir(usr.c_str(), 0700));
    std::vector<uint8_t> item = compile("vokver { DataVersion \"9.1\" }");
    FILE *f = fopen((usr + "/vokver.res").c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fwrite(item.data(), 1, item.size(), f);
    fclose(f);
    u_setDataDirectory(dir.path().c_str());
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *b = ures_open(nullptr, "vokver", &status);
    int32_t len = 0;
    EXPECT_EQ(0, u_strcmp(u"9.1", ures_getStringByKey(b, "DataVersion", &len, &status)));
    ures_close(b);
    unlink((usr + "/vokver.res").c_str());
    rmdir(usr.c_str());
    u_cleanup();
    u_setDataDirectory("");
}

TEST(BundleData, Catalogs) {
    std::string path = bundletest::fixture("v2");
    UErrorCode status = U_ZERO_ERROR;
    u_nl_catd cat = u_catopen(path.c_str(), "de", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    int32_t len = -1;
    const UChar *s = u_catgets(cat, 1, 1, u"default", &len, &status);
    EXPECT_EQ(0, u_strcmp(u"one-one", s));
    EXPECT_EQ(7, len);
    s = u_catgets(cat, 1, 2, u"default", &len, &status);
    EXPECT_EQ(U_MISSING_RESOURCE_ERROR, status);
    EXPECT_EQ(0, u_strcmp(u"default", s));
    EXPECT_EQ(7, len);
    // A failure already held, and a null default: length 0.
    len = -1;
    EXPECT_EQ(nullptr, u_catgets(cat, 1, 1, nullptr, &len, &status));
    EXPECT_EQ(0, len);
    EXPECT_EQ(U_MISSING_RESOURCE_ERROR, status);
    u_catclose(cat);
}

TEST(BundleData, DataVersion) {
    UVersionInfo version = {9, 9, 9, 9};
    UErrorCode status = U_ZERO_ERROR;
    u_getDataVersion(version, &status);
    ASSERT_EQ(U_ZERO_ERROR, status) << u_errorName(status);
    EXPECT_EQ(4, version[0]);
    EXPECT_EQ(8, version[1]);
    u_getDataVersion(nullptr, &status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    UBool modified = TRUE;
    UVersionInfo fill = {0, 0, 0, 0};
    EXPECT_FALSE(u_isDataOlder(fill, &modified, &status));
    EXPECT_FALSE(modified);
    EXPECT_EQ(0, memcmp(fill, version, 4));
    status = U_ILLEGAL_ARGUMENT_ERROR;
    EXPECT_TRUE(u_isDataOlder(fill, &modified, &status));
}

TEST(BundleData, CleanupEmptiesTheCacheAndLoadsAgain) {
    std::string path = bundletest::fixture("v2");
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *b = ures_open(path.c_str(), "de_AT", &status);
    ures_close(b);
    u_cleanup();
    b = ures_open(path.c_str(), "de_AT", &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    int32_t len = 0;
    EXPECT_EQ(0, u_strcmp(u"nur de", ures_getStringByKey(b, "deOnly", &len, &status)));
    ures_close(b);
    u_cleanup();
}

TEST(BundleCache, NamesThatDoNotExistDoNotGrowItWithoutBound) {
    // Each missing name makes an entry without data (so that asking again is
    // cheap); opening ever new names frees the unused ones past a limit,
    // while bundles still open stay.
    std::string path = bundletest::fixture("v2");
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *kept = ures_open(path.c_str(), "de_AT", &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    for (int i = 0; i < 20000; ++i) {
        const std::string name = "q" + std::to_string(i);
        status = U_ZERO_ERROR;
        ures_close(ures_open(path.c_str(), name.c_str(), &status));
    }
    EXPECT_LE(ures_countCachedEntries(), 8192 + 8);
    int32_t len = 0;
    status = U_ZERO_ERROR;
    EXPECT_EQ(0, u_strcmp(u"nur de", ures_getStringByKey(kept, "deOnly", &len, &status)));
    ures_close(kept);
}

}  // namespace
