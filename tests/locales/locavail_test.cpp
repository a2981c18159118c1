// The installed locales: the list, the Locale objects made from it, and
// language tags of every installed ID.
#include <gtest/gtest.h>
#include <dirent.h>
#include <string.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "vok/locid.h"
#include "vok/uclean.h"
#include "vok/uloc.h"

// Checks the installed locale list against the CLDR directory, against the array of Locale
// objects, and through language tags and back. installed() copies the IDs by count and index, and
// the ordering and tag tests work on that copy. The object test goes on to u_cleanup() and expects
// the list to be built again, while the last test has several threads ask for it at once.
U_NAMESPACE_USE

namespace {

// The locales of CLDR's common/main (root left out); empty without them.
std::set<std::string> cldrLocales() {
    std::set<std::string> names;
    std::string dir = std::string(VOK_PUBLISHED_DATA_DIR) + "/cldr-22.1/common/main";
    DIR *d = opendir(dir.c_str());
    if (d == nullptr) return names;
    while (dirent *e = readdir(d)) {
        std::string name = e->d_name;
        // The size test keeps the subtraction from wrapping on short entries such as "." and drops
        // a bare ".xml"; "de_AT.xml" gives "de_AT".
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0 && name != "root.xml") {
            names.insert(name.substr(0, name.size() - 4));
        }
    }
    closedir(d);
    return names;
}

std::vector<std::string> installed() {
    std::vector<std::string> ids;
    for (int32_t i = 0; i < uloc_countAvailable(); ++i) ids.push_back(uloc_getAvailable(i));
    return ids;
}

TEST(AvailableLocales, EveryCldrLocaleIsInstalledInOrder) {
    std::vector<std::string> ids = installed();
    ASSERT_GT(ids.size(), 100u);
    // Strictly less, so a duplicate ID fails as well as a wrong order.
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_LT(ids[i - 1], ids[i]);
    EXPECT_EQ(nullptr, uloc_getAvailable((int32_t)ids.size()));
    EXPECT_EQ(nullptr, uloc_getAvailable(-1));
    std::set<std::string> cldr = cldrLocales();
    // The skip comes late so that order and bounds are checked even without the CLDR files.
    if (cldr.empty()) GTEST_SKIP() << "no CLDR 22.1 under VOK_PUBLISHED_DATA_DIR";
    EXPECT_EQ(cldr, std::set<std::string>(ids.begin(), ids.end()));
}

TEST(AvailableLocales, LocaleObjectsMatchTheIDsAndSurviveCleanup) {
    int32_t count = -1;
    const Locale *locales = Locale::getAvailableLocales(count);
    ASSERT_NE(nullptr, locales);
    ASSERT_EQ(uloc_countAvailable(), count);
    for (int32_t i = 0; i < count; ++i) EXPECT_STREQ(uloc_getAvailable(i), locales[i].getName());
    int32_t again = 0;
    // A repeated call must return the same array, not build another.
    EXPECT_EQ(locales, Locale::getAvailableLocales(again));
    EXPECT_EQ(count, again);

    // The array behind locales must not be used from here on; only count and the newly fetched
    // array are.
    u_cleanup();
    EXPECT_EQ(count, uloc_countAvailable());
    const Locale *rebuilt = Locale::getAvailableLocales(again);
    ASSERT_NE(nullptr, rebuilt);
    EXPECT_EQ(count, again);
    EXPECT_STREQ(uloc_getAvailable(count - 1), rebuilt[count - 1].getName());
}

// Every installed ID written as a language tag reads back as the same ID,
// whose tag is the same tag.
TEST(AvailableLocales, LanguageTagsOfEveryInstalledIdRoundTrip) {
    for (const std::string &id : installed()) {
        char tag[ULOC_FULLNAME_CAPACITY], back[ULOC_FULLNAME_CAPACITY], tag2[ULOC_FULLNAME_CAPACITY];
        UErrorCode status = U_ZERO_ERROR;
        // The three calls share one status: a failure makes the later ones return at once, so the
        // first error is what the assertion reports. TRUE asks for strict conversion, where a
        // field that cannot be written is an error instead of being dropped.
        uloc_toLanguageTag(id.c_str(), tag, sizeof(tag), TRUE, &status);
        int32_t parsed = 0;
        uloc_forLanguageTag(tag, back, sizeof(back), &parsed, &status);
        uloc_toLanguageTag(back, tag2, sizeof(tag2), TRUE, &status);
        ASSERT_EQ(U_ZERO_ERROR, status) << id;
        // The parser reports how much it accepted, so this shows that no trailing subtag was
        // ignored.
        EXPECT_EQ((int32_t)strlen(tag), parsed) << id;
        EXPECT_EQ(id, back) << tag;
        EXPECT_STREQ(tag, tag2) << id;
    }
}

// A separate suite name lets a filter run this test alone in a fresh process, where the calls
// really are the first.
TEST(AvailableLocalesThreads, FirstUseFromManyThreadsPublishesOneList) {
    std::vector<const Locale *> seen(8);
    std::vector<int32_t> counts(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // Each thread writes only its own elements, and they are read after the joins, so no lock
        // is needed. The index is captured by value because the loop goes on changing it.
        threads.emplace_back([&, t] {
            counts[(size_t)t] = uloc_countAvailable();
            int32_t n = 0;
            seen[(size_t)t] = Locale::getAvailableLocales(n);
        });
    }
    for (std::thread &thread : threads) thread.join();
    for (int t = 0; t < 8; ++t) {
        EXPECT_EQ(seen[0], seen[(size_t)t]);
        EXPECT_EQ(counts[0], counts[(size_t)t]);
    }
    EXPECT_NE(nullptr, seen[0]);
}

}  // namespace
