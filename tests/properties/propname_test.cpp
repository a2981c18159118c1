// Property and value name lookups: loose matching, missing names and the
// loose comparison functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "properties/propname.h"
#include "vok/uchar.h"

namespace {

// Each accepted spelling shrinks to the same letters once case, spaces, tabs, hyphens and
// underscores are dropped: " g_C\t" becomes "gc". What remains must match a whole name.
TEST(PropName, LooseLookups) {
    for (const char *name : {"General_Category", "gc", "general category", "GENERALCATEGORY", "General-Category",
                             " g_C\t"}) {
        EXPECT_EQ(u_getPropertyEnum(name), UCHAR_GENERAL_CATEGORY) << name;
    }
    // Neither a prefix nor an extension of a real name matches: "g" is too short for "gc" and
    // "gcx" too long. An empty name finds nothing.
    for (const char *name : {"gcx", "", "General_Categoryx", "g"}) {
        EXPECT_EQ(u_getPropertyEnum(name), UCHAR_INVALID_CODE) << name;
    }
    EXPECT_EQ(u_getPropertyValueEnum(UCHAR_GENERAL_CATEGORY, "Lu"), 1);
    EXPECT_EQ(u_getPropertyValueEnum(UCHAR_GENERAL_CATEGORY, "uppercase letter"), 1);
    EXPECT_EQ(u_getPropertyValueEnum(UCHAR_GENERAL_CATEGORY, "L"), UCHAR_INVALID_CODE);  // a group, not a value
    // The mask property answers with bits, so the group "L" has a value here, the union of its
    // categories' bits, while the plain category property above has no single number for it.
    EXPECT_EQ(u_getPropertyValueEnum(UCHAR_GENERAL_CATEGORY_MASK, "L"), int32_t(U_GC_L_MASK));
    EXPECT_EQ(u_getPropertyValueEnum(UCHAR_ALPHABETIC, "yes"), 1);
    EXPECT_EQ(u_getPropertyValueEnum(UCHAR_ALPHABETIC, "F"), 0);
    // Combining classes are sparse numbers, so the lookup must give the class 230 itself and not a
    // position in a list of names.
    EXPECT_EQ(u_getPropertyValueEnum(UCHAR_CANONICAL_COMBINING_CLASS, "Above"), 230);
    EXPECT_EQ(u_getPropertyValueEnum(UCHAR_LEAD_CANONICAL_COMBINING_CLASS, "Above"), 230);
    EXPECT_EQ(u_getPropertyValueEnum(UCHAR_NFC_QUICK_CHECK, "Maybe"), 2);
    EXPECT_EQ(u_getPropertyValueEnum(UCHAR_NUMERIC_VALUE, "1"), UCHAR_INVALID_CODE);  // no named values
    EXPECT_EQ(u_getPropertyValueEnum(UProperty(0x5000), "Lu"), UCHAR_INVALID_CODE);
    EXPECT_EQ(u_getPropertyValueEnum(UCHAR_GENERAL_CATEGORY, nullptr), UCHAR_INVALID_CODE);
    EXPECT_EQ(u_getPropertyEnum(nullptr), UCHAR_INVALID_CODE);
}

TEST(PropName, NamesAndMissingNames) {
    // A null result means that this kind of name does not exist, so callers must check each
    // choice: here the short name is missing while the long one is there.
    EXPECT_EQ(u_getPropertyName(UCHAR_POSIX_ALNUM, U_SHORT_PROPERTY_NAME), nullptr);
    EXPECT_STREQ(u_getPropertyName(UCHAR_POSIX_ALNUM, U_LONG_PROPERTY_NAME), "alnum");
    // Choices after the long name reach further aliases. This property has one, so choice 2
    // succeeds and choice 3, like the negative one, gives null.
    EXPECT_STREQ(u_getPropertyName(UCHAR_WHITE_SPACE, UPropertyNameChoice(2)), "space");
    EXPECT_EQ(u_getPropertyName(UCHAR_WHITE_SPACE, UPropertyNameChoice(3)), nullptr);
    EXPECT_EQ(u_getPropertyName(UCHAR_WHITE_SPACE, UPropertyNameChoice(-1)), nullptr);
    EXPECT_EQ(u_getPropertyName(UProperty(0x5000), U_SHORT_PROPERTY_NAME), nullptr);
    EXPECT_EQ(u_getPropertyName(UCHAR_BINARY_LIMIT, U_SHORT_PROPERTY_NAME), nullptr);
    EXPECT_STREQ(u_getPropertyName(UCHAR_SCRIPT_EXTENSIONS, U_SHORT_PROPERTY_NAME), "scx");
    EXPECT_STREQ(u_getPropertyValueName(UCHAR_CANONICAL_COMBINING_CLASS, 230, U_LONG_PROPERTY_NAME), "Above");
    // Numbers inside the value range can still lack a name, which is why the round trip below
    // skips null value names.
    EXPECT_EQ(u_getPropertyValueName(UCHAR_CANONICAL_COMBINING_CLASS, 2, U_LONG_PROPERTY_NAME), nullptr);
    EXPECT_EQ(u_getPropertyValueName(UCHAR_CANONICAL_COMBINING_CLASS, 255, U_LONG_PROPERTY_NAME), nullptr);
    EXPECT_STREQ(u_getPropertyValueName(UCHAR_GENERAL_CATEGORY, U_UPPERCASE_LETTER, U_LONG_PROPERTY_NAME),
                 "Uppercase_Letter");
    EXPECT_EQ(u_getPropertyValueName(UCHAR_GENERAL_CATEGORY, U_CHAR_CATEGORY_COUNT, U_LONG_PROPERTY_NAME), nullptr);
    EXPECT_EQ(u_getPropertyValueName(UCHAR_JOINING_GROUP, U_JG_AIN, U_SHORT_PROPERTY_NAME), nullptr);
    EXPECT_STREQ(u_getPropertyValueName(UCHAR_JOINING_GROUP, U_JG_AIN, U_LONG_PROPERTY_NAME), "Ain");
    EXPECT_EQ(u_getPropertyValueName(UCHAR_NAME, 0, U_LONG_PROPERTY_NAME), nullptr);
}

// Every property and every value of an enumerated property that has a name
// finds itself again by that name.
TEST(PropName, NamesRoundTrip) {
    // These are the first numbers of the six property ranges. The inner loop walks up from each
    // until a property has no name, so a gap in a range would end its walk early; the range count
    // in the next test would expose such a gap.
    for (int32_t p : {0, 0x1000, 0x2000, 0x3000, 0x4000, 0x7000}) {
        for (int32_t property = p; u_getPropertyName(UProperty(property), U_LONG_PROPERTY_NAME) != nullptr;
             ++property) {
            const char *name = u_getPropertyName(UProperty(property), U_LONG_PROPERTY_NAME);
            EXPECT_EQ(u_getPropertyEnum(name), property) << name;
            int32_t max = u_getIntPropertyMaxValue(UProperty(property));
            // Only properties below 0x2000 have their values tried one by one; for the others the
            // second condition ends the loop before its first pass.
            for (int32_t value = 0; value <= max && property < 0x2000; ++value) {
                const char *valueName = u_getPropertyValueName(UProperty(property), value, U_LONG_PROPERTY_NAME);
                if (valueName != nullptr) {
                    EXPECT_EQ(u_getPropertyValueEnum(UProperty(property), valueName), value) << name << " " << valueName;
                }
            }
        }
    }
}

// The properties form 6 ranges of numbers; the longest name has 46 characters.
TEST(PropName, RangesAndLongestName) {
    int ranges = 0;
    size_t longest = 0;
    for (int32_t property = 0; property < 0x8000; ++property) {
        const char *name = u_getPropertyName(UProperty(property), U_LONG_PROPERTY_NAME);
        if (name == nullptr) continue;
        // A range begins where a named property follows an unnamed number. Property 0 is compared
        // with -1, which has no name, so it counts as a start as well.
        if (u_getPropertyName(UProperty(property - 1), U_LONG_PROPERTY_NAME) == nullptr) ++ranges;
        // The maximum of -1 skips the value loop for properties from 0x2000 up. Only value names
        // are measured, not the property names.
        int32_t max = property < 0x2000 ? u_getIntPropertyMaxValue(UProperty(property)) : -1;
        for (int32_t value = 0; value <= max; ++value) {
            for (int choice = 0; choice < 4; ++choice) {
                const char *v = u_getPropertyValueName(UProperty(property), value, UPropertyNameChoice(choice));
                if (v != nullptr) longest = std::max(longest, std::strlen(v));
            }
        }
    }
    EXPECT_EQ(ranges, 6);
    EXPECT_EQ(longest, 46u);  // Unified_Canadian_Aboriginal_Syllabics_Extended
}

TEST(PropName, LooseComparison) {
    EXPECT_EQ(uprv_compareASCIIPropertyNames("Line-Break", "line_break"), 0);
    EXPECT_EQ(uprv_compareASCIIPropertyNames(" lb ", "LB"), 0);
    EXPECT_LT(uprv_compareASCIIPropertyNames("abc", "abd"), 0);
    EXPECT_GT(uprv_compareASCIIPropertyNames("abcd", "abc"), 0);
    // With the underscores skipped this compares "ab" with "abc", and the string that ends first
    // is the smaller one.
    EXPECT_LT(uprv_compareASCIIPropertyNames("ab", "a_b_c"), 0);
    // EBCDIC: "Lb" is D3 82, "L-B" is D3 60 C2.
    EXPECT_EQ(uprv_compareEBCDICPropertyNames("\xD3\x82", "\xD3\x60\xC2"), 0);
    EXPECT_NE(uprv_compareEBCDICPropertyNames("\xD3\x82", "\xD3\x83"), 0);
}

}  // namespace
