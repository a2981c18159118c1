// CanonicalIterator under allocation failure: every single failed allocation
// while the equivalents are computed gives all of them or
// U_MEMORY_ALLOCATION_ERROR, never fewer strings with success.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "containers/alloc_hooks.h"
#include "vok/caniter.h"

U_NAMESPACE_USE

namespace {

struct Equivalents {
    UErrorCode status = U_ZERO_ERROR;
    std::set<std::u16string> strings;
};

Equivalents equivalentsOf(const UnicodeString &text) {
    Equivalents result;
    CanonicalIterator it(text, result.status);
    if (U_SUCCESS(result.status)) {
        for (UnicodeString s = it.next(); !s.isBogus(); s = it.next()) {
            result.strings.insert(std::u16string(s.getBuffer(), s.getBuffer() + s.length()));
        }
    }
    return result;
}

TEST(CanonicalIteratorAllocation, SweepSingleFailures) {
    ASSERT_TRUE(alloc_hooks::install());
    // Two segments, one with a composite whose decomposition has a set-aside mark.
    const UnicodeString text(u"\u1EA0\u0306x\u00C5\u0301");
    const Equivalents expected = equivalentsOf(text);  // also loads the data
    ASSERT_EQ(expected.status, U_ZERO_ERROR);
    // U+1EA0 U+0306 has 5 forms; A ring acute 7 (three rings times two acutes, and U+01FA).
    ASSERT_EQ(expected.strings.size(), 5u * 7u);
    long refusals = alloc_hooks::sweepSingleFailures(
        [&] { return equivalentsOf(text); },
        [&](const Equivalents &got, bool refused) {
            if (U_SUCCESS(got.status)) {
                EXPECT_EQ(got.strings, expected.strings) << "refused " << refused;
            } else {
                EXPECT_EQ(got.status, U_MEMORY_ALLOCATION_ERROR);
                EXPECT_TRUE(refused);
            }
        });
    EXPECT_GT(refusals, 0);
}

}  // namespace
