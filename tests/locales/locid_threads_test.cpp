// The default locale and the predefined locales raced from many threads.
// Run it under the tsan preset too: publication must be free of data races.
#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "vok/locid.h"

namespace {

using vok::Locale;

const int kThreads = 16;

const char *const kIDs[] = {"en_US", "de_DE@collation=phonebook", "fr_CA", "ja_JP", "sr_Latn_RS",
                            "zh_Hant_TW", "es__TRADITIONAL", "pt_BR"};
const int kIDCount = (int)(sizeof(kIDs) / sizeof(kIDs[0]));

template <typename Body>
void runThreads(Body body) {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(body, t);
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
}

TEST(DefaultLocaleThreads, FirstUseFromManyThreadsPublishesOneDefault) {
    std::vector<const Locale *> seen(kThreads);
    runThreads([&](int t) { seen[(size_t)t] = &Locale::getDefault(); });
    for (const Locale *locale : seen) {
        EXPECT_EQ(locale, seen[0]);
    }
}

TEST(DefaultLocaleThreads, SettingAndReadingRaceFree) {
    std::set<std::string> allowed(kIDs, kIDs + kIDCount);
    std::atomic<int> bad(0);
    runThreads([&](int t) {
        for (int i = 0; i < 200; ++i) {
            const char *id = kIDs[(t + i) % kIDCount];
            UErrorCode status = U_ZERO_ERROR;
            if ((i & 1) == 0) {
                uloc_setDefault(id, &status);
            } else {
                Locale::setDefault(Locale::createFromName(id), status);
            }
            if (U_FAILURE(status)) {
                ++bad;
            }
            // Whatever the default is now, it is one of the IDs set and stays
            // readable: its base name and variant were built before it was shared.
            const Locale &current = Locale::getDefault();
            if (allowed.count(current.getName()) == 0 || strlen(current.getBaseName()) == 0 ||
                current.getVariant() == nullptr || allowed.count(uloc_getDefault()) == 0) {
                ++bad;
            }
            Locale copy;  // a copy of the default
            if (allowed.count(copy.getName()) == 0) {
                ++bad;
            }
        }
    });
    EXPECT_EQ(bad.load(), 0);
}

// Readers that only read: nothing orders them among themselves, so any lazy
// write to the shared default (its base name) would be a race.
TEST(DefaultLocaleThreads, ReadersOfANewDefaultOnlyRead) {
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("sr_Latn_RS_REVISED@currency=USD", &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    std::atomic<int> bad(0);
    runThreads([&](int) {
        const Locale &current = Locale::getDefault();
        if (strcmp(current.getBaseName(), "sr_Latn_RS_REVISED") != 0 ||
            strcmp(current.getVariant(), "REVISED") != 0) {
            ++bad;
        }
    });
    EXPECT_EQ(bad.load(), 0);
}

TEST(DefaultLocaleThreads, PredefinedLocalesAreBuiltOnce) {
    std::vector<const Locale *> seen(kThreads);
    std::atomic<int> bad(0);
    runThreads([&](int t) {
        seen[(size_t)t] = &Locale::getGermany();
        if (strcmp(Locale::getCanadaFrench().getVariant(), "") != 0 ||
            strcmp(Locale::getTaiwan().getBaseName(), "zh_TW") != 0) {
            ++bad;
        }
    });
    for (const Locale *locale : seen) {
        EXPECT_EQ(locale, seen[0]);
    }
    EXPECT_STREQ(seen[0]->getName(), "de_DE");
    EXPECT_EQ(bad.load(), 0);
}

}  // namespace
