// The entry cache under concurrent use: threads open and close bundles whose
// chains overlap (de_AT, de, en_US, en, root ...), read through them, and
// take copies, while the cache links and counts the shared entries.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "bundle_test_util.h"
#include "resources/uresimp.h"
#include "vok/ustring.h"

namespace {

TEST(BundleThreads, OverlappingChains) {
    const char *locales[] = {"de_AT", "de", "de_CH", "en_US", "en", "en_GB", "sr_Latn_RS",
                             "iw_IL", "xx", "root"};
    const std::string sets[] = {bundletest::fixture("v2"), bundletest::fixture("v1"),
                                bundletest::fixture("pooled")};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                const std::string &path = sets[(t + i) % 3];
                UErrorCode status = U_ZERO_ERROR;
                UResourceBundle *b = ures_open(path.c_str(), locales[(t * 7 + i) % 10], &status);
                if (U_FAILURE(status)) {
                    ++failures;
                    continue;
                }
                int32_t len = 0;
                const UChar *s = ures_getStringByKey(b, "greeting", &len, &status);
                if (s == nullptr || len == 0) ++failures;
                UResourceBundle *copy = ures_copyResb(nullptr, b, &status);
                status = U_ZERO_ERROR;
                UResourceBundle *item = ures_getByKey(copy, "calendar", nullptr, &status);
                ures_close(item);
                ures_close(b);
                ures_close(copy);
            }
        });
    }
    for (std::thread &thread : threads) thread.join();
    EXPECT_EQ(0, failures.load());
}

}  // namespace
