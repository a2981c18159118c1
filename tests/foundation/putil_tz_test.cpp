// Host time zone detection under a controlled TZ and a test zoneinfo tree.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/putilimp.h"

namespace {

// Checks how the host's time zone is found: by comparing the bytes of localtime with the files of
// a zone tree, by reading a symbolic link, from TZ, and from the offset and names the C library
// reports. The fixture builds a private directory per test, holding a localtime file and a
// zoneinfo tree that the tests fill before calling search. TZ and the C library's zone state
// belong to the process, so the tests that set TZ unset it at the end, and uprv_tzset must follow
// a change before the offset table is consulted.
class ZoneTree : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so this must be a writable array and
        // not a string literal.
        char pattern[] = "/tmp/voktzXXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        root = pattern;
        // The trailing slash is required, since relative zone names are appended directly.
        zoneinfo = root + "/zoneinfo/";
        mkdir(zoneinfo.c_str(), 0700);
        // 1500 bytes fill two 512-byte blocks and part of a third, so a comparison has to go past
        // the first read.
        paris = bytes(1500, 7);
        write(root + "/localtime", paris);
    }
    void TearDown() override { (void)!system(("rm -rf '" + root + "'").c_str()); }

    static std::string bytes(size_t n, int seed) {
        std::string s(n, 0);
        for (size_t i = 0; i < n; ++i) {
            // The product alone repeats after 256 bytes, which would make the blocks alike. The
            // term i / 300 breaks this: with seed 7, byte 0 is 0 and byte 512 is 3584 + 1, which
            // is 1 in eight bits.
            s[i] = (char)(i * seed + i / 300);
        }
        return s;
    }
    void write(const std::string &path, const std::string &contents) {
        // The path must contain a slash; what precedes the last one is created as the parent
        // directory.
        std::string dir = path.substr(0, path.rfind('/'));
        (void)!system(("mkdir -p '" + dir + "'").c_str());
        FILE *f = fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        fwrite(contents.data(), 1, contents.size(), f);
        fclose(f);
    }
    std::string search() {
        char result[4096];
        if (!uprv_searchZoneFile((root + "/localtime").c_str(), zoneinfo.c_str(), result, sizeof(result))) {
            return "(none)";
        }
        return result;
    }

    std::string root, zoneinfo, paris;
};

TEST_F(ZoneTree, FindsTheFileWithTheSameBytes) {
    write(zoneinfo + "localtime", paris);   // skipped by name
    write(zoneinfo + "posixrules", paris);  // skipped by name
    std::string almost = paris;
    almost[1400] ^= 1;  // differs only in the third 512-byte block
    write(zoneinfo + "Europe/Berlin", almost);
    // Has the whole of localtime as its beginning, so only the length tells it apart.
    write(zoneinfo + "Europe/Longer", paris + "x");
    write(zoneinfo + "Europe/Paris", paris);
    EXPECT_EQ("Europe/Paris", search());
}

TEST_F(ZoneTree, DropsPosixAndRightPrefixes) {
    write(zoneinfo + "posix/Asia/Tokyo", paris);
    EXPECT_EQ("Asia/Tokyo", search());
}

TEST_F(ZoneTree, DoesNotFollowDirectoryLinksAndBoundsDepth) {
    // The .. places this file beside the zoneinfo tree, so that it can be reached only through the
    // link made next.
    write(zoneinfo + "../elsewhere/America/Lima", paris);
    ASSERT_EQ(0, symlink((root + "/elsewhere").c_str(), (zoneinfo + "linked").c_str()));
    // A link to its own directory would make a search that follows links descend without end.
    ASSERT_EQ(0, symlink(".", (zoneinfo + "loop").c_str()));
    std::string deep = zoneinfo;
    // Twenty nested directories lie beyond the depth the search is willing to go, so the matching
    // file below them stays unfound.
    for (int i = 0; i < 20; ++i) {
        deep += "d/";
    }
    write(deep + "Deep/Zone", paris);
    EXPECT_EQ("(none)", search());

    // A symbolic link to a matching file is a file, and is found.
    ASSERT_EQ(0, symlink((root + "/elsewhere/America/Lima").c_str(), (zoneinfo + "Lima").c_str()));
    EXPECT_EQ("Lima", search());
}

TEST_F(ZoneTree, MissingLocaltimeOrTreeFindsNothing) {
    unlink((root + "/localtime").c_str());
    EXPECT_EQ("(none)", search());
    char result[16];
    EXPECT_FALSE(uprv_searchZoneFile("/nonexistent", "/nonexistent/", result, sizeof(result)));
}

TEST_F(ZoneTree, LinkIntoTheTree) {
    std::string link = root + "/link";
    char result[4096];
    // -1 means that the path is not a link, and 0 that it is one but yields no ID; otherwise the
    // result is the length of the ID.
    EXPECT_EQ(-1, uprv_zoneIDFromLink((root + "/localtime").c_str(), zoneinfo.c_str(), result, sizeof(result)));
    // The target is never created: only the text of the link matters. The ID has 6 + 7 + 5 = 18
    // characters.
    ASSERT_EQ(0, symlink((zoneinfo + "posix/Europe/Paris").c_str(), link.c_str()));
    EXPECT_EQ(18, uprv_zoneIDFromLink(link.c_str(), zoneinfo.c_str(), result, sizeof(result)));
    EXPECT_STREQ("posix/Europe/Paris", result);  // prefixes stay for link targets
    EXPECT_EQ(0, uprv_zoneIDFromLink(link.c_str(), "/usr/share/zoneinfo/", result, sizeof(result)));
    EXPECT_EQ(0, uprv_zoneIDFromLink(link.c_str(), zoneinfo.c_str(), result, 5));  // no room
}

TEST(TimeZone, ValidOlsonIDs) {
    // Commas and digits mark a POSIX rule rather than an Olson ID, but EST5EDT and PST8PDT are
    // accepted in spite of their digits.
    const struct {
        const char *id;
        bool valid;
    } cases[] = {
        {"America/New_York", true}, {"EST5EDT", true},    {"PST8PDT", true},
        {"CST6CDT5,J129", false},   {"Etc/GMT+5", false}, {"UTC", true},
        {"a,b", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.valid, (bool)uprv_isValidOlsonID(c.id)) << c.id;
    }
}

TEST(TimeZone, FromTZVariable) {
    const struct {
        const char *tz, *expected;
    } cases[] = {
        {"America/New_York", "America/New_York"},
        {"EST5EDT", "EST5EDT"},
        {"posix/Europe/Paris", "Europe/Paris"},
        {"right/Asia/Tokyo", "Asia/Tokyo"},
    };
    for (const auto &c : cases) {
        setenv("TZ", c.tz, 1);
        EXPECT_STREQ(c.expected, uprv_tzname(0)) << c.tz;
    }
    setenv("TZ", "CST6CDT5,J129", 1);  // not an Olson ID: the later rules answer
    EXPECT_STRNE("CST6CDT5,J129", uprv_tzname(0));
    unsetenv("TZ");
}

TEST(TimeZone, OffsetTableMatchesTheCLibraryZone) {
    // POSIX rules need no zone files: offset, daylight months and names are the rule's.
    const struct {
        const char *rule, *expected;
    } cases[] = {
        {"EST5EDT,M3.2.0,M11.1.0", "US/Eastern"},
        {"GMT0BST,M3.5.0/1,M10.5.0", "Europe/London"},
        {"NZST-12NZDT,M9.5.0,M4.1.0/3", "Pacific/Auckland"},
        {"AKST9AKDT,M3.2.0,M11.1.0", "US/Alaska"},
        {"XST3XDT,M3.2.0,M11.1.0", nullptr},
        {"EST5EDT,M10.1.0,M3.1.0", nullptr},  // the right names, daylight time in the south
    };
    for (const auto &c : cases) {
        setenv("TZ", c.rule, 1);
        uprv_tzset();
        const char *id = uprv_zoneIDFromOffsetTable();
        if (c.expected == nullptr) {
            EXPECT_EQ(nullptr, id) << c.rule;
        } else {
            EXPECT_STREQ(c.expected, id) << c.rule;
        }
    }
    // The loop ended on a five-hour zone and uprv_tzset is not called here, so 10800 rather than
    // 18000 shows that uprv_timezone picks up the changed TZ itself.
    setenv("TZ", "XST3XDT,M3.2.0,M11.1.0", 1);
    EXPECT_EQ(3 * 3600, uprv_timezone());
    unsetenv("TZ");
}

}  // namespace
