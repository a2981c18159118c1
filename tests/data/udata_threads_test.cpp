// Concurrent first use of the package slots, the package cache and the
// platform caches.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "foundation/putilimp.h"
#include "vok/putil.h"
#include "vok/uclean.h"
#include "vok/udata.h"

namespace {

// Starts eight threads that open the same two items and ask for the default locale ID at once,
// then joins them and compares what each one stored.
TEST(DataThreads, FirstOpensRaceSafely) {
    const std::string packages = std::string(VOK_DATA_FIXTURES) + "/packages";
    u_setDataDirectory(packages.c_str());
    constexpr int kThreads = 8;
    // Sized before the threads start, so the storage never moves; thread 3 writes only elements 6
    // and 7, and no lock is needed.
    std::vector<std::string> payloads(2 * kThreads);
    std::vector<const char *> localeIDs(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            UErrorCode status = U_ZERO_ERROR;
            UDataMemory *builtin = udata_open(nullptr, "tst", "pkgtest", &status);
            UDataMemory *file = udata_open("mypkg", "tst", "beta", &status);
            if (U_SUCCESS(status)) {
                // Copied into a string now, because the item is closed before the main thread
                // compares.
                payloads[2 * t] = (const char *)udata_getMemory(builtin);
                payloads[2 * t + 1] = (const char *)udata_getMemory(file);
            }
            udata_close(builtin);
            udata_close(file);
            localeIDs[t] = uprv_getDefaultLocaleID();
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ("vokdt48l package test item", payloads[2 * t]);
        EXPECT_EQ("mypkg beta", payloads[2 * t + 1]);
        // These are pointers, so equality means the same address, not just equal text.
        EXPECT_EQ(localeIDs[0], localeIDs[t]);  // one published copy for everybody
    }
    u_cleanup();
}

}  // namespace
