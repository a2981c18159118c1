// Locale services on several threads with the application's own mutexes
// installed: lookups, registrations, enumerations and listeners at once.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vok/servloc.h"
#include "vok/uclean.h"
#include "vok/uloc.h"

// Runs four reader threads and one writer thread against a single service while the library locks
// through callbacks that wrap std::recursive_mutex. The readers look up locale IDs and check the
// value of the object they get, the writer registers and unregisters an en_US object, and a
// listener counts the changes. Results are gathered in atomic counters, which the test reads after
// joining the threads.
U_NAMESPACE_USE

namespace {

std::atomic<int> gLocks{0};

void hookInit(const void *, UMTX *mutex, UErrorCode *) { *mutex = new std::recursive_mutex; }
void hookDestroy(const void *, UMTX *mutex) { delete (std::recursive_mutex *)*mutex; }
void hookLock(const void *, UMTX *mutex) {
    // Counted before the lock is taken, so several threads can be here at once and the counter has
    // to be atomic.
    ++gLocks;
    ((std::recursive_mutex *)*mutex)->lock();
}
void hookUnlock(const void *, UMTX *mutex) { ((std::recursive_mutex *)*mutex)->unlock(); }

class Item : public UObject {
public:
    explicit Item(int v) : value(v) {}
    int value;
    UOBJECT_DECLARE_RTTI()
};
UOBJECT_DEFINE_RTTI_IMPLEMENTATION(Item)

class ItemService : public VOKLocaleService {
public:
    // Lookups hand out a copy made here, so a reader can use and delete its object even after the
    // writer has unregistered the original.
    UObject *cloneInstance(UObject *instance) const override {
        return new Item(((Item *)instance)->value);
    }
};

class Listener : public ServiceListener {
public:
    mutable std::atomic<int> calls{0};
    void serviceChanged(const VOKService &) const override { ++calls; }
};

TEST(ServiceThreads, LookupsAndRegistrationsWithMutexHooks) {
    u_cleanup();
    UErrorCode status = U_ZERO_ERROR;
    u_setMutexFunctions(nullptr, hookInit, hookDestroy, hookLock, hookUnlock, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // With an en default, fr_FR and de would fall back to the en object and yield 1 instead of the
    // root object's 0.
    uloc_setDefault("it", &status);  // outside the chains of en
    {
        ItemService service;
        Listener listener;
        service.addListener(&listener, status);
        service.registerInstance(new Item(1), Locale("en"), status);
        service.registerInstance(new Item(0), Locale(""), status);
        ASSERT_EQ(status, U_ZERO_ERROR);

        const char *const locales[] = {"en_US", "en_GB_X", "fr_FR", "de", "en"};
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            // t is copied because the loop variable changes while the thread runs. It also shifts
            // the first locale: thread 1 begins with en_GB_X, which falls back to en and gives 1.
            threads.emplace_back([&, t] {
                for (int i = 0; i < 300; ++i) {
                    UErrorCode s = U_ZERO_ERROR;
                    const char *id = locales[(i + t) % 5];
                    UObject *o = service.get(Locale(id), s);
                    int expected = id[0] == 'e' ? 1 : 0;
                    // en_US may be the registered object of the writer thread.
                    if (o == nullptr || (((Item *)o)->value != expected && ((Item *)o)->value != 2)) {
                        ++wrong;
                    }
                    delete o;
                    if (i % 50 == 0) {
                        StringEnumeration *e = service.getAvailableLocales();
                        // s is not checked after the loop, so an enumeration that ends early with
                        // an error does not count as wrong.
                        while (e != nullptr && e->snext(s) != nullptr) {
                        }
                        delete e;
                    }
                }
            });
        }
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                UErrorCode s = U_ZERO_ERROR;
                VOKService::URegistryKey key = service.registerInstance(new Item(2), Locale("en_US"), s);
                service.unregister(key, s);
                if (U_FAILURE(s)) ++wrong;
            }
        });
        for (std::thread &t : threads) t.join();
        EXPECT_EQ(wrong.load(), 0);
        // The two registrations above plus 50 rounds of one registration and one removal give 2 +
        // 50 * 2 = 102.
        EXPECT_EQ(listener.calls.load(), 102);
        EXPECT_GT(gLocks.load(), 0);  // the hooks did the locking
        // Being declared later, the listener is destroyed before the service, so the service has
        // to drop its pointer first.
        service.removeListener(&listener, status);
    }
    u_cleanup();
}

}  // namespace
