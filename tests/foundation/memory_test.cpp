// The allocator, its hooks, and the rule that hooks are refused once anything
// has been allocated (until u_cleanup).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "foundation/cmemory.h"
#include "vok/uclean.h"

namespace {

// Tallies of the hook calls. The address of the global instance is also the context pointer, so
// each hook can check that the library passes the context through unchanged.
struct CountingAllocator {
    int allocs = 0;
    int reallocs = 0;
    int frees = 0;
};

CountingAllocator gCounts;

void *countingAlloc(const void *context, size_t size) {
    EXPECT_EQ(context, &gCounts);
    ++gCounts.allocs;
    return std::malloc(size);
}

void *countingRealloc(const void *context, void *p, size_t size) {
    EXPECT_EQ(context, &gCounts);
    ++gCounts.reallocs;
    return std::realloc(p, size);
}

void countingFree(const void *context, void *p) {
    EXPECT_EQ(context, &gCounts);
    ++gCounts.frees;
    std::free(p);
}

// Plays the part of exhausted memory.
void *failingAlloc(const void *, size_t) { return nullptr; }

UErrorCode installCountingHooks() {
    UErrorCode status = U_ZERO_ERROR;
    u_setMemoryFunctions(&gCounts, countingAlloc, countingRealloc, countingFree, &status);
    return status;
}

class MemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Earlier tests may have allocated, and hooks are refused until u_cleanup clears that
        // state.
        u_cleanup();
        gCounts = CountingAllocator();
    }
    void TearDown() override { u_cleanup(); }
};

TEST_F(MemoryTest, ZeroSizeRequestsNeverReachTheSystem) {
    void *zero = uprv_malloc(0);
    // A request for zero bytes returns a shared address instead of a block, so the in-use flag
    // stays clear. That is why the hooks can still be installed below, after this call.
    EXPECT_EQ(zero, uprv_zeroMem());
    EXPECT_FALSE(cmemory_inUse());
    uprv_free(zero);  // ignored

    ASSERT_EQ(installCountingHooks(), U_ZERO_ERROR);
    void *ten = uprv_realloc(zero, 10);  // behaves as uprv_malloc(10)
    ASSERT_NE(ten, nullptr);
    EXPECT_NE(ten, uprv_zeroMem());
    EXPECT_EQ(gCounts.allocs, 1);
    EXPECT_TRUE(cmemory_inUse());
    std::memset(ten, 0x5a, 10);

    void *bigger = uprv_realloc(ten, 100);
    ASSERT_NE(bigger, nullptr);
    EXPECT_EQ(gCounts.reallocs, 1);
    // Byte 9 is the last of the old block; finding the pattern there shows that its content was
    // kept.
    EXPECT_EQ(((unsigned char *)bigger)[9], 0x5a);

    EXPECT_EQ(uprv_realloc(bigger, 0), uprv_zeroMem());  // frees the block
    EXPECT_EQ(gCounts.frees, 1);
    uprv_free(nullptr);  // handed to the free hook like any pointer
    EXPECT_EQ(gCounts.frees, 2);
}

TEST_F(MemoryTest, HooksRefusedAfterFirstAllocationAndAcceptedAfterCleanup) {
    void *p = uprv_malloc(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(installCountingHooks(), U_INVALID_STATE_ERROR);
    uprv_free(p);
    EXPECT_EQ(installCountingHooks(), U_INVALID_STATE_ERROR);  // the flag stays set

    u_cleanup();
    EXPECT_EQ(installCountingHooks(), U_ZERO_ERROR);
    void *q = uprv_malloc(8);
    uprv_free(q);
    EXPECT_EQ(gCounts.allocs, 1);
    EXPECT_EQ(gCounts.frees, 1);
}

TEST_F(MemoryTest, HookArgumentsAreChecked) {
    UErrorCode status = U_ZERO_ERROR;
    // Leaving out just one of the three functions is enough for a refusal.
    u_setMemoryFunctions(nullptr, countingAlloc, nullptr, countingFree, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);

    status = U_PARSE_ERROR;  // a failure on entry changes nothing
    u_setMemoryFunctions(&gCounts, countingAlloc, countingRealloc, countingFree, &status);
    EXPECT_EQ(status, U_PARSE_ERROR);
    // Goes through the default allocator; a count above 0 would mean that the refused hooks had
    // been installed after all.
    void *p = uprv_malloc(4);
    uprv_free(p);
    EXPECT_EQ(gCounts.allocs, 0);

    u_setMemoryFunctions(&gCounts, countingAlloc, countingRealloc, countingFree, nullptr);
}

TEST_F(MemoryTest, FailingHookYieldsNull) {
    UErrorCode status = U_ZERO_ERROR;
    // A null context is allowed. The counting hooks would fail their context check with it, but
    // the uprv_malloc call below reaches only failingAlloc.
    u_setMemoryFunctions(nullptr, failingAlloc, countingRealloc, countingFree, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(uprv_malloc(16), nullptr);
}

// Deriving from UMemory gives the class its own operator new and delete, which is how plain new
// expressions reach the installed hooks.
class Widget : public vok::UMemory {
public:
    int value[4] = {1, 2, 3, 4};
};

TEST_F(MemoryTest, LibraryObjectsUseTheHooks) {
    ASSERT_EQ(installCountingHooks(), U_ZERO_ERROR);
    Widget *w = new Widget;
    // An array is one allocation whatever its length, so the total is 2, not 4.
    Widget *array = new Widget[3];
    EXPECT_EQ(gCounts.allocs, 2);
    delete w;
    delete[] array;
    EXPECT_EQ(gCounts.frees, 2);
    Widget *none = nullptr;
    // Unlike uprv_free(nullptr), deleting a null pointer must not reach the free hook.
    delete none;
    EXPECT_EQ(gCounts.frees, 2);
}

TEST_F(MemoryTest, MaybeStackArrayMovesToTheHeapOnlyWhenItGrows) {
    vok::MaybeStackArray<char, 40> array;
    EXPECT_FALSE(array.isHeap());
    std::memcpy(array.getAlias(), "inline", 7);
    // The second argument is how many elements to carry over: six letters and the NUL.
    ASSERT_NE(array.resize(100, 7), nullptr);
    EXPECT_TRUE(array.isHeap());
    EXPECT_STREQ(array.getAlias(), "inline");
    EXPECT_EQ(array.resize(0), nullptr);  // refused, buffer kept
    EXPECT_EQ(array.getCapacity(), 100);

    int32_t capacity = 0;
    // A heap block is handed over as it is, and the array falls back to its 40 inline elements.
    // The caller now owns the block and must free it with uprv_free.
    char *orphan = array.orphanOrClone(7, capacity);
    EXPECT_STREQ(orphan, "inline");
    EXPECT_FALSE(array.isHeap());
    EXPECT_EQ(array.getCapacity(), 40);
    uprv_free(orphan);

    std::memcpy(array.getAlias(), "abc", 4);
    // The inline buffer cannot be given away, so this time the caller gets a heap copy of four
    // elements, and capacity reports that size.
    char *clone = array.orphanOrClone(4, capacity);
    EXPECT_EQ(capacity, 4);
    EXPECT_STREQ(clone, "abc");
    uprv_free(clone);
    EXPECT_EQ(array.orphanOrClone(0, capacity), nullptr);

    char caller[8];
    // The array now uses the caller's buffer directly instead of copying from it, so that buffer
    // must stay valid while the array refers to it.
    array.aliasInstead(caller, 8);
    EXPECT_EQ(array.getAlias(), caller);
    array.aliasInstead(nullptr, 8);  // ignored
    EXPECT_EQ(array.getAlias(), caller);
}

}  // namespace
