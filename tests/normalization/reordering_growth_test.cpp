// Canonical reordering of long runs of combining marks: the result is the
// stable sort of the marks by class, and the work grows linearly with the run
// (marks arriving in decreasing class used to be inserted one at a time).
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "containers/alloc_hooks.h"
#include "foundation/instruction_count.h"
#include "vok/normalizer2.h"
#include "vok/uchar.h"

U_NAMESPACE_USE

namespace {

// Marks of classes 240 230 220 216 202 10 1, a supplementary one of class 9
// among them, repeated: every repetition arrives below the marks before it.
const UChar32 kDescending[] = {0x345, 0x301, 0x316, 0x31B, 0x327, 0x05B0, 0x11046, 0x334};

UnicodeString markRun(UChar32 starter, int32_t count) {
    UnicodeString s;
    s.append(starter);
    for (int32_t i = 0; i < count; ++i) s.append(kDescending[i % U_ARRAY_LENGTH(kDescending)]);
    return s;
}

UnicodeString normalized(const Normalizer2 *n2, const UnicodeString &text, UErrorCode &status) {
    UnicodeString result;
    n2->normalize(text, result, status);
    return result;
}

// The canonical order: the starter, then the marks stably sorted by class.
UnicodeString canonicalOrder(UChar32 starter, int32_t count) {
    std::vector<UChar32> marks;
    for (int32_t i = 0; i < count; ++i) marks.push_back(kDescending[i % U_ARRAY_LENGTH(kDescending)]);
    std::stable_sort(marks.begin(), marks.end(),
                     [](UChar32 a, UChar32 b) { return u_getCombiningClass(a) < u_getCombiningClass(b); });
    UnicodeString s;
    s.append(starter);
    for (UChar32 c : marks) s.append(c);
    return s;
}

TEST(Reordering, LongRunsAreStablySortedByClass) {
    UErrorCode status = U_ZERO_ERROR;
    const Normalizer2 *nfd = Normalizer2::getInstance(nullptr, "nfc", UNORM2_DECOMPOSE, status);
    const Normalizer2 *nfc = Normalizer2::getInstance(nullptr, "nfc", UNORM2_COMPOSE, status);
    ASSERT_TRUE(U_SUCCESS(status));
    // Around the length where sorting once takes over from insertion, and well past it.
    for (int32_t count : {1, 2, 7, 8, 9, 31, 32, 33, 63, 64, 65, 100, 1000}) {
        const UnicodeString expected = canonicalOrder(0x78, count);
        // Text before and after the run, and a second run after a starter.
        const UnicodeString text = UnicodeString(u"ab") + markRun(0x78, count) + markRun(0x78, count) + u"c";
        const UnicodeString want = UnicodeString(u"ab") + expected + expected + u"c";
        EXPECT_EQ(normalized(nfd, text, status), want) << count;
        EXPECT_EQ(normalized(nfc, text, status), want) << count;
        EXPECT_TRUE(nfd->isNormalized(want, status));
        // A decomposable character in the run: U+0344 is U+0308 U+0301, both of class 230.
        UnicodeString withMapping = markRun(0x78, count).append((UChar32)0x344).append((UChar32)0x316);
        UnicodeString reference = canonicalOrder(0x78, count).append((UChar32)0x308).append((UChar32)0x301).append((UChar32)0x316);
        EXPECT_EQ(normalized(nfd, withMapping, status), normalized(nfd, reference, status)) << count;
        EXPECT_TRUE(U_SUCCESS(status));
    }
    // Appending a long run in pieces gives the same as normalizing it whole.
    UnicodeString first = normalized(nfd, markRun(0x78, 300), status);
    const UnicodeString second = UnicodeString(markRun(0x301, 300), 1);
    UnicodeString whole = markRun(0x78, 300) + second;
    EXPECT_EQ(nfd->normalizeSecondAndAppend(first, second, status), normalized(nfd, whole, status));
    EXPECT_TRUE(U_SUCCESS(status));
}

// Without memory for the sorted copy of a run, the marks are put in order
// in place: each single failed allocation gives the right text or an error.
TEST(Reordering, SweepSingleFailures) {
    ASSERT_TRUE(alloc_hooks::install());
    UErrorCode status = U_ZERO_ERROR;
    const Normalizer2 *nfd = Normalizer2::getInstance(nullptr, "nfc", UNORM2_DECOMPOSE, status);
    ASSERT_TRUE(U_SUCCESS(status));
    const UnicodeString text = markRun(0x78, 300) + u"y" + markRun(0x78, 200);
    const UnicodeString expected = canonicalOrder(0x78, 300) + u"y" + canonicalOrder(0x78, 200);
    long refusals = alloc_hooks::sweepSingleFailures(
        [&] {
            UErrorCode ec = U_ZERO_ERROR;
            UnicodeString result = normalized(nfd, text, ec);
            return std::make_pair(ec, result);
        },
        [&](const std::pair<UErrorCode, UnicodeString> &got, bool) {
            if (U_SUCCESS(got.first)) {
                EXPECT_EQ(got.second, expected);
            } else {
                EXPECT_EQ(got.first, U_MEMORY_ALLOCATION_ERROR);
            }
        });
    EXPECT_GT(refusals, 0);
}

TEST(Reordering, WorkGrowsLinearlyWithTheRun) {
    InstructionCounter counter;
    if (!counter.available()) GTEST_SKIP() << "instruction counting is not available";
    UErrorCode status = U_ZERO_ERROR;
    const Normalizer2 *nfd = Normalizer2::getInstance(nullptr, "nfc", UNORM2_DECOMPOSE, status);
    const Normalizer2 *nfc = Normalizer2::getInstance(nullptr, "nfc", UNORM2_COMPOSE, status);
    ASSERT_TRUE(U_SUCCESS(status));
    for (const Normalizer2 *n2 : {nfd, nfc}) {
        double growth = counter.growthOver16x(2048, [&](int32_t n) {
            UnicodeString text = markRun(0x78, n), result;
            n2->normalize(text, result, status);
        });
        EXPECT_LT(growth, kLinearGrowthBound);
    }
    EXPECT_TRUE(U_SUCCESS(status));
}

}  // namespace
