// uprv_sortArray against std::sort and std::stable_sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

#include "alloc_hooks.h"
#include "containers/uarrsort.h"

namespace {

// An item with a sort key and its original position, to see stability.
struct Item {
    int32_t key;
    // Index in the input. Comparing it after sorting shows whether items with equal keys kept
    // their order.
    int32_t position;
};

// Passes the addresses of the two keys on to the ready-made comparator. The position takes no
// part, so items with equal keys really count as equal.
int32_t U_CALLCONV compareKeys(const void *, const void *left, const void *right) {
    return uprv_int32Comparator(nullptr, &((const Item *)left)->key, &((const Item *)right)->key);
}

// Large items take the allocated scratch path (over 200 bytes).
struct BigItem {
    int32_t key;
    // Together with the key this makes 304 bytes, well over the 200-byte limit for scratch space
    // without allocation.
    char padding[300];
};

int32_t U_CALLCONV compareBig(const void *, const void *left, const void *right) {
    return uprv_int32Comparator(nullptr, &((const BigItem *)left)->key,
                                &((const BigItem *)right)->key);
}

// Makes n items numbered in input order. Three quarters of the draws or so take a key from
// distinctKeys multiples of 7919, so a count smaller than n brings repeated keys, without which
// stability could not be observed.
std::vector<Item> randomItems(int n, int distinctKeys, std::mt19937 &random) {
    const int32_t extremes[] = {INT32_MIN, INT32_MAX, 0, -1, 1, INT32_MIN + 1};
    std::vector<Item> items;
    for (int i = 0; i < n; ++i) {
        uint32_t r = random();
        int32_t key = (r % 4 == 0) ? extremes[r % 6] : (int32_t)(random() % distinctKeys) * 7919;
        items.push_back({key, i});
    }
    return items;
}

// Looks at keys only. Were position included, std::stable_sort would no longer show what a stable
// order of equal keys is.
bool byKey(const Item &a, const Item &b) { return a.key < b.key; }

TEST(SortArray, AgreesWithTheStandardSortsAtEightNineAndThousand) {
    std::mt19937 random(42);
    // 8 is the last size handled by insertion sort and 9 the first beyond it, so both sides of the
    // switch are covered.
    for (int n : {2, 8, 9, 10, 1000}) {
        for (UBool stable : {FALSE, TRUE}) {
            // Eight items draw on 8 / 3 + 2 = 4 ordinary keys and a thousand on 335, so keys
            // repeat in small and large inputs.
            std::vector<Item> items = randomItems(n, n / 3 + 2, random);
            std::vector<Item> expected = items;
            // The stable result serves both runs: its keys are right for any correct sort, and its
            // positions are compared where stability is promised.
            std::stable_sort(expected.begin(), expected.end(), byKey);
            UErrorCode status = U_ZERO_ERROR;
            uprv_sortArray(items.data(), n, sizeof(Item), compareKeys, nullptr, stable, &status);
            ASSERT_TRUE(U_SUCCESS(status));
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(expected[i].key, items[i].key) << "n=" << n << " i=" << i;
                // Insertion sort keeps equal keys in order: stable requests and n < 9.
                if (stable || n < 9) {
                    ASSERT_EQ(expected[i].position, items[i].position) << "n=" << n;
                }
            }
        }
    }
}

TEST(SortArray, SortsSortedReversedAndConstantInputs) {
    for (int n : {9, 100, 1001}) {
        std::vector<int32_t> up(n), down(n), same(n, 5);
        for (int i = 0; i < n; ++i) {
            // Gives 0..n-1 ascending, n..1 descending and n fives: inputs with strong order or no
            // differences at all.
            up[i] = i;
            down[i] = n - i;
        }
        for (std::vector<int32_t> *v : {&up, &down, &same}) {
            std::vector<int32_t> expected = *v;
            std::sort(expected.begin(), expected.end());
            UErrorCode status = U_ZERO_ERROR;
            uprv_sortArray(v->data(), n, 4, uprv_int32Comparator, nullptr, FALSE, &status);
            ASSERT_TRUE(U_SUCCESS(status));
            // Equal plain integers cannot be told apart, so comparing whole vectors is valid
            // although the sort was not asked to be stable.
            ASSERT_EQ(expected, *v);
        }
    }
}

TEST(SortArray, ReadyMadeComparatorsDoNotOverflow) {
    int32_t min = INT32_MIN, max = INT32_MAX;
    // INT32_MIN minus INT32_MAX does not fit 32 bits, so a comparator that subtracted would
    // overflow here. The result must come from comparing.
    EXPECT_EQ(-1, uprv_int32Comparator(nullptr, &min, &max));
    EXPECT_EQ(1, uprv_int32Comparator(nullptr, &max, &min));
    EXPECT_EQ(0, uprv_int32Comparator(nullptr, &min, &min));
    uint32_t big = 0xFFFFFFFFu, small = 1;
    EXPECT_EQ(1, uprv_uint32Comparator(nullptr, &big, &small));
    EXPECT_EQ(-1, uprv_uint32Comparator(nullptr, &small, &big));
    uint16_t a = 0xFFFF, b = 0;
    // Two 16-bit values differ by at most 65535, which fits int32_t, so this comparator can return
    // the difference itself. Callers should rely on the sign, not on -1 or 1.
    EXPECT_EQ(0xFFFF, uprv_uint16Comparator(nullptr, &a, &b));
    EXPECT_EQ(-0xFFFF, uprv_uint16Comparator(nullptr, &b, &a));

    std::vector<uint32_t> values;
    std::mt19937 random(5);
    for (int i = 0; i < 500; ++i) {
        // Every third value lies in 0xFFFFFFFC..0xFFFFFFFF. Read as signed these would be -4..-1
        // and sort to the front, so a signed comparison would be noticed.
        values.push_back(i % 3 == 0 ? 0xFFFFFFFFu - (uint32_t)(random() % 4) : (uint32_t)random());
    }
    std::vector<uint32_t> expected = values;
    std::sort(expected.begin(), expected.end());
    UErrorCode status = U_ZERO_ERROR;
    uprv_sortArray(values.data(), (int32_t)values.size(), 4, uprv_uint32Comparator, nullptr,
                   FALSE, &status);
    EXPECT_EQ(expected, values);
}

TEST(SortArray, LargeItemsUseAnAllocatedScratchBuffer) {
    ASSERT_TRUE(alloc_hooks::install());
    std::vector<BigItem> items(50);
    for (int i = 0; i < 50; ++i) {
        // 37 and 50 have no common factor, so the keys are 0..49 in mixed order: 0, 37, 24, 11 and
        // so on. After sorting, item i must therefore hold key i.
        items[i].key = (i * 37) % 50;
        // The last byte repeats the key, so an item moved just in part would end with a mismatch.
        items[i].padding[299] = (char)items[i].key;
    }
    UErrorCode status = U_ZERO_ERROR;
    // With 0 the very next allocation fails. The vector has its memory already, so the failure
    // hits the scratch buffer.
    alloc_hooks::failAfter(0);
    uprv_sortArray(items.data(), 50, sizeof(BigItem), compareBig, nullptr, FALSE, &status);
    alloc_hooks::stopFailing();
    EXPECT_EQ(U_MEMORY_ALLOCATION_ERROR, status);

    status = U_ZERO_ERROR;
    // The same items are sorted again with allocation working, so the earlier error must not have
    // lost or duplicated any of them.
    uprv_sortArray(items.data(), 50, sizeof(BigItem), compareBig, nullptr, FALSE, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(i, items[i].key);
        EXPECT_EQ((char)i, items[i].padding[299]); // the whole item moved
    }
}

TEST(SortArray, RejectsBadArguments) {
    int32_t data[3] = {3, 2, 1};
    // Bad arguments are a negative length, a null array with items, a zero item size and a missing
    // comparator. Fewer than two items is success, even for a null array of length 0.
    struct Case {
        void *array;
        int32_t length, itemSize;
        UComparator *cmp;
        UErrorCode expected;
    } cases[] = {
        {data, -1, 4, uprv_int32Comparator, U_ILLEGAL_ARGUMENT_ERROR},
        {nullptr, 3, 4, uprv_int32Comparator, U_ILLEGAL_ARGUMENT_ERROR},
        {data, 3, 0, uprv_int32Comparator, U_ILLEGAL_ARGUMENT_ERROR},
        {data, 3, 4, nullptr, U_ILLEGAL_ARGUMENT_ERROR},
        {nullptr, 0, 4, uprv_int32Comparator, U_ZERO_ERROR},
        {data, 1, 4, uprv_int32Comparator, U_ZERO_ERROR},
    };
    for (const Case &c : cases) {
        UErrorCode status = U_ZERO_ERROR;
        uprv_sortArray(c.array, c.length, c.itemSize, c.cmp, nullptr, FALSE, &status);
        EXPECT_EQ(c.expected, status);
    }
    // Rejected calls must leave the data unsorted, and sorting would have put 1 here.
    EXPECT_EQ(3, data[0]);
    // A status that has already failed on entry makes the sort return without touching the data.
    UErrorCode failed = U_INVALID_FORMAT_ERROR;
    uprv_sortArray(data, 3, 4, uprv_int32Comparator, nullptr, FALSE, &failed);
    EXPECT_EQ(3, data[0]);
    uprv_sortArray(data, 3, 4, uprv_int32Comparator, nullptr, FALSE, nullptr); // no crash
}

} // namespace
