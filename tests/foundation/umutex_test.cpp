// Mutexes exclude by default, hooks are called in the documented pattern,
// and singletons are created once when raced. Run under the tsan preset too.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/cmemory.h"
#include "foundation/singleton.h"
#include "foundation/umutex.h"
#include "vok/uclean.h"

namespace {

// Races this many threads through the default mutex, the atomic counters and the singletons, then
// replaces the locking and counting with recording hooks. runThreads starts the threads and joins
// them, so the checks after it read settled values. Hooks are accepted only while the library has
// no memory in use, which is why the hook tests begin with u_cleanup and call it again to return
// to the defaults. The logs and creation counts are globals that are never reset, so the exact
// counts expected here assume that nothing earlier in the process has changed them.
const int kThreads = 8;

template <typename Body>
void runThreads(Body body) {
    std::vector<std::thread> threads;
    // A thread gets its own copy of the body, but what a lambda captured by reference is still the
    // test's local. The join below must therefore come before returning.
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(body, t);
    for (std::thread &thread : threads) thread.join();
}

TEST(DefaultMutex, ExcludesWithoutHooks) {
    // A null slot is a valid start: the first lock creates the mutex behind it.
    static UMTX counterMutex = nullptr;
    // A plain (non-atomic) counter: only the mutex keeps updates from being lost.
    static int64_t counter = 0;
    const int kIncrements = 20000;
    runThreads([&](int) {
        for (int i = 0; i < kIncrements; ++i) {
            umtx_lock(&counterMutex);
            int64_t seen = counter;
            // Yielding between the read and the write invites another thread in at the point where
            // a missing lock would lose an update. With i & 63 this happens on one round in 64, or
            // 313 times per thread.
            if ((i & 63) == 0) std::this_thread::yield();
            counter = seen + 1;
            umtx_unlock(&counterMutex);
        }
    });
    EXPECT_EQ(counter, (int64_t)kThreads * kIncrements);
    // Destroying is allowed only now that the threads are joined; it also sets the slot back to
    // null.
    umtx_destroy(&counterMutex);
    EXPECT_EQ(counterMutex, nullptr);
}

TEST(DefaultMutex, GlobalMutexExcludesAndNests) {
    static int64_t counter = 0;
    runThreads([](int) {
        for (int i = 0; i < 10000; ++i) {
            vok::Mutex outer;  // the global mutex
            // A mutex that does not allow re-entry would make the thread wait for itself here.
            vok::Mutex inner;  // taken again by the same thread
            ++counter;
        }
    });
    EXPECT_EQ(counter, (int64_t)kThreads * 10000);
}

TEST(DefaultMutex, AtomicCountersLoseNothing) {
    static int32_t count = 0;
    runThreads([](int) {
        for (int i = 0; i < 10000; ++i) {
            umtx_atomic_inc(&count);
            umtx_atomic_inc(&count);
            // Two steps up and one down add 1 per round, so the total is 8 * 10000 = 80000.
            umtx_atomic_dec(&count);
        }
    });
    EXPECT_EQ(count, kThreads * 10000);
}

struct Created {
    int id;
};
std::atomic<int> gCreations{0};

void *createObject(const void *context, UErrorCode &) {
    EXPECT_EQ(context, &gCreations);
    int id = ++gCreations;
    // The pause between counting and returning widens the window in which other threads also find
    // no instance and create their own.
    std::this_thread::yield();
    return new Created{id};
}

TEST(Singletons, RacedSimpleSingletonIsPublishedOnce) {
    STATIC_SIMPLE_SINGLETON(singleton);
    std::atomic<int> duplicates{0};
    // A thread writes only its own element, so the vector needs no lock.
    std::vector<void *> seen(kThreads);
    runThreads([&](int t) {
        UErrorCode status = U_ZERO_ERROR;
        void *duplicate = nullptr;
        seen[t] = singleton.getInstance(createObject, &gCreations, duplicate, status);
        EXPECT_EQ(status, U_ZERO_ERROR);
        // A thread that loses the race gets its own object back and must delete it. If three
        // threads create one, a single object is published and two return here, and 2 + 1 matches
        // the three creations.
        if (duplicate != nullptr) {
            EXPECT_NE(duplicate, seen[t]);
            delete (Created *)duplicate;
            ++duplicates;
        }
    });
    for (void *instance : seen) EXPECT_EQ(instance, seen[0]);
    // Every creation but the published one came back as a duplicate.
    EXPECT_EQ(duplicates + 1, gCreations.load());
    delete (Created *)seen[0];
}

TEST(Singletons, TriStateSingletonRemembersFailure) {
    STATIC_TRI_STATE_SINGLETON(singleton);
    // Static, so that the lambda captures nothing and can convert to a plain function pointer.
    static int calls = 0;
    auto failing = [](const void *, UErrorCode &status) -> void * {
        ++calls;
        status = U_MISSING_RESOURCE_ERROR;
        return nullptr;
    };
    for (int i = 0; i < 3; ++i) {
        // Status starts clean on each round, so the error seen on the second and third must come
        // from the singleton's memory and not from the creator, which ran once.
        UErrorCode status = U_ZERO_ERROR;
        void *duplicate = nullptr;
        EXPECT_EQ(singleton.getInstance(failing, nullptr, duplicate, status), nullptr);
        EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    }
    EXPECT_EQ(calls, 1);

    // Forgets the stored failure; without this the creator below would not be called.
    singleton.reset();
    UErrorCode status = U_ZERO_ERROR;
    void *duplicate = nullptr;
    auto *made = (Created *)singleton.getInstance(createObject, &gCreations, duplicate, status);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(duplicate, nullptr);
    delete made;
}

TEST(Singletons, SimpleSingletonRetriesAfterFailure) {
    STATIC_SIMPLE_SINGLETON(singleton);
    static int calls = 0;
    auto failing = [](const void *, UErrorCode &status) -> void * {
        ++calls;
        status = U_FILE_ACCESS_ERROR;
        return nullptr;
    };
    // Nothing is remembered about a failure here, so the creator runs again on the second round.
    for (int i = 0; i < 2; ++i) {
        UErrorCode status = U_ZERO_ERROR;
        void *duplicate = nullptr;
        EXPECT_EQ(singleton.getInstance(failing, nullptr, duplicate, status), nullptr);
        EXPECT_EQ(status, U_FILE_ACCESS_ERROR);
    }
    EXPECT_EQ(calls, 2);
    // A status that has already failed returns null before the creator is reached, so the count
    // stays at 2.
    UErrorCode failed = U_PARSE_ERROR;
    void *duplicate = nullptr;
    EXPECT_EQ(singleton.getInstance(failing, nullptr, duplicate, failed), nullptr);
    EXPECT_EQ(calls, 2);
}

// Mutex hooks that record their calls and lock a real mutex per slot.
struct HookLog {
    int inits = 0, destroys = 0, locks = 0, unlocks = 0;
};
HookLog gLog;
// Only the address is used, to check that the context reaches the hook unchanged.
int gContext;

// The mutex must be recursive, because the global mutex may be locked again by the thread that
// holds it.
void hookInit(const void *context, UMTX *mutex, UErrorCode *) {
    EXPECT_EQ(context, &gContext);
    ++gLog.inits;
    *mutex = new std::recursive_mutex;
}
void hookDestroy(const void *, UMTX *mutex) {
    ++gLog.destroys;
    delete (std::recursive_mutex *)*mutex;
}
void hookLock(const void *, UMTX *mutex) {
    ++gLog.locks;
    ((std::recursive_mutex *)*mutex)->lock();
}
void hookUnlock(const void *, UMTX *mutex) {
    ++gLog.unlocks;
    ((std::recursive_mutex *)*mutex)->unlock();
}

TEST(MutexHooks, CallPatternAndCleanup) {
    // Releases what earlier tests allocated; otherwise installing hooks would be refused.
    u_cleanup();
    UErrorCode status = U_ZERO_ERROR;
    // One missing hook rejects the whole set, so locking can never be half replaced.
    u_setMutexFunctions(&gContext, hookInit, hookDestroy, hookLock, nullptr, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);

    status = U_ZERO_ERROR;
    u_setMutexFunctions(&gContext, hookInit, hookDestroy, hookLock, hookUnlock, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(gLog.inits, 1);  // the global mutex, created through the new hook

    static UMTX moduleMutex = nullptr;
    umtx_lock(&moduleMutex);
    EXPECT_EQ(gLog.inits, 2);  // first use creates the module mutex
    umtx_unlock(&moduleMutex);
    umtx_lock(&moduleMutex);
    umtx_unlock(&moduleMutex);
    EXPECT_EQ(gLog.inits, 2);
    // A lower bound, because the library may take the global mutex for its own work while it
    // creates the module mutex.
    EXPECT_GE(gLog.locks, 2);
    EXPECT_EQ(gLog.locks, gLog.unlocks);

    // A copy of the slot does not own the record: destroying it does nothing.
    UMTX copy = moduleMutex;
    umtx_destroy(&copy);
    EXPECT_EQ(gLog.destroys, 0);
    EXPECT_NE(moduleMutex, nullptr);

    // Hooks are refused once memory is in use (the module record was allocated).
    status = U_ZERO_ERROR;
    u_setMutexFunctions(&gContext, hookInit, hookDestroy, hookLock, hookUnlock, &status);
    EXPECT_EQ(status, U_INVALID_STATE_ERROR);

    // Cleanup also destroys module mutexes nobody destroyed by hand, and clears their slots so
    // that the next lock would create them anew.
    u_cleanup();
    EXPECT_EQ(gLog.destroys, 2);  // the module mutex and the global one
    EXPECT_EQ(moduleMutex, nullptr);

    // Back to the default mutex: usable, and no hook is called any more.
    int locksBefore = gLog.locks;
    umtx_lock(nullptr);
    umtx_unlock(nullptr);
    EXPECT_EQ(gLog.locks, locksBefore);
}

// A step of ten tells the hook from the built-in step of one: the value goes from 1 to 11, back to
// 1, and after cleanup to 2.
int32_t hookIncrement(const void *, int32_t *p) { return *p += 10; }
int32_t hookDecrement(const void *, int32_t *p) { return *p -= 10; }

TEST(AtomicHooks, InstalledBeforeFirstAllocation) {
    u_cleanup();
    UErrorCode status = U_ZERO_ERROR;
    u_setAtomicIncDecFunctions(nullptr, hookIncrement, nullptr, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    u_setAtomicIncDecFunctions(nullptr, hookIncrement, hookDecrement, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    int32_t value = 1;
    EXPECT_EQ(umtx_atomic_inc(&value), 11);
    EXPECT_EQ(umtx_atomic_dec(&value), 1);
    u_cleanup();
    EXPECT_EQ(umtx_atomic_inc(&value), 2);

    // A single byte is enough to count as memory in use, and the hooks are then refused.
    void *p = uprv_malloc(1);
    status = U_ZERO_ERROR;
    u_setAtomicIncDecFunctions(nullptr, hookIncrement, hookDecrement, &status);
    EXPECT_EQ(status, U_INVALID_STATE_ERROR);
    uprv_free(p);
}

}  // namespace
