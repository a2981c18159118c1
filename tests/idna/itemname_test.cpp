// The guard for caller-given data item and bundle names.
#include <gtest/gtest.h>

#include <string>

#include "data/itemname.h"

namespace {

// Accepted names leave status untouched at U_ZERO_ERROR. The last name has exactly
// UPRV_ITEM_NAME_MAX_LENGTH characters; the next test tries one more, so the two together fix
// where the limit lies.
TEST(ItemName, AcceptsPlainNames) {
    for (const char *name : {"rfc3491", "nfkc_cf", "a", "x-y.z", "de_CH", "A1"}) {
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_TRUE(uprv_checkItemName(name, &status)) << name;
        EXPECT_EQ(status, U_ZERO_ERROR) << name;
    }
    std::string longest(UPRV_ITEM_NAME_MAX_LENGTH, 'n');
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_TRUE(uprv_checkItemName(longest.c_str(), &status));
}

TEST(ItemName, RefusesNamesThatCouldLeaveTheirPlace) {
    std::string overlong(UPRV_ITEM_NAME_MAX_LENGTH + 1, 'n');
    // The array stores the pointer from overlong.c_str(), so overlong has to be built first and
    // stay unchanged while the loop runs.
    const char *kBad[] = {nullptr, "", "../etc/passwd", "sub/item", "sub\\item", ".hidden", "..",
                          "caf\xC3\xA9", "a@b", "tab\there", overlong.c_str()};
    for (const char *name : kBad) {
        // A fresh status for every name is needed: an error left in it makes the call return false
        // whatever the name is.
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_FALSE(uprv_checkItemName(name, &status)) << (name ? name : "(null)");
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR) << (name ? name : "(null)");
    }
    // An earlier failure is kept, and the name is not accepted.
    UErrorCode status = U_MEMORY_ALLOCATION_ERROR;
    EXPECT_FALSE(uprv_checkItemName("fine", &status));
    EXPECT_EQ(status, U_MEMORY_ALLOCATION_ERROR);
}

}  // namespace
