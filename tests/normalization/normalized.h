// The normalization of a string, for tests that compare with it.
#ifndef VOK_TESTS_NORMALIZATION_NORMALIZED_H
#define VOK_TESTS_NORMALIZATION_NORMALIZED_H

#include <gtest/gtest.h>

#include "vok/normalizer2.h"

inline U_NAMESPACE_QUALIFIER UnicodeString normalized(const U_NAMESPACE_QUALIFIER Normalizer2 *n2,
                                               const U_NAMESPACE_QUALIFIER UnicodeString &s) {
    UErrorCode status = U_ZERO_ERROR;
    U_NAMESPACE_QUALIFIER UnicodeString result;
    n2->normalize(s, result, status);
    EXPECT_TRUE(U_SUCCESS(status));
    return result;
}

#endif
