// Break iterators on several threads at once: creation from the shared data,
// the process-wide dictionary factories made on first use, and a
// registration published while other threads create iterators.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "vok/brkiter.h"
#include "vok/uclean.h"

U_NAMESPACE_USE

namespace {

// Latin text with a Thai run, so that word and line breaking go through the dictionary engines.
const UChar kText[] = u"The \u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22\u0e07\u0e48\u0e32\u0e22\u0e21\u0e32\u0e01 cats, 42.";

std::vector<int32_t> boundaries(UBreakIteratorType kind, UErrorCode &status) {
    std::unique_ptr<BreakIterator> bi(BreakIterator::createInstance(Locale("th"), kind, status));
    std::vector<int32_t> out;
    if (U_FAILURE(status)) return out;
    UnicodeString text(kText);
    bi->setText(text);
    for (int32_t p = bi->first(); p != BreakIterator::DONE; p = bi->next()) out.push_back(p);
    return out;
}

TEST(BreakIteratorThreads, CreateAndBreakEverywhereAtOnce) {
    // Every thread does every kind, each starting with another one, and all
    // must agree.
    const UBreakIteratorType kinds[] = {UBRK_CHARACTER, UBRK_WORD, UBRK_LINE, UBRK_SENTENCE};
    std::vector<std::vector<int32_t>> results[4];
    for (auto &r : results) r.resize(8);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 4; ++i) {
                int k = (i + t) % 4;
                UErrorCode status = U_ZERO_ERROR;
                results[k][t] = boundaries(kinds[k], status);
                if (U_FAILURE(status)) ++failures;
            }
        });
    }
    for (std::thread &t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_GE(results[k][0].size(), 2u);
        for (int t = 1; t < 8; ++t) EXPECT_EQ(results[k][t], results[k][0]) << k << " " << t;
    }
}

TEST(BreakIteratorThreads, RegistrationWhileOthersCreate) {
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> creators;
    for (int t = 0; t < 4; ++t) {
        creators.emplace_back([&] {
            while (!stop.load()) {
                UErrorCode status = U_ZERO_ERROR;
                std::unique_ptr<BreakIterator> bi(BreakIterator::createWordInstance(Locale("fr"), status));
                if (U_FAILURE(status) || bi == nullptr) ++failures;
            }
        });
    }
    for (int i = 0; i < 20; ++i) {
        UErrorCode status = U_ZERO_ERROR;
        BreakIterator *chars = BreakIterator::createCharacterInstance(Locale("en"), status);
        URegistryKey key = BreakIterator::registerInstance(chars, Locale("fr"), UBRK_WORD, status);
        EXPECT_TRUE(U_SUCCESS(status));
        EXPECT_TRUE(BreakIterator::unregister(key, status));
    }
    stop = true;
    for (std::thread &t : creators) t.join();
    EXPECT_EQ(failures.load(), 0);
    u_cleanup();
}

}  // namespace
