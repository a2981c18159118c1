// Property and script numbers a C caller passes out of range are answered
// as unknown: no property, no value, no name, no script of a character.
#include <gtest/gtest.h>

#include "vok/uchar.h"
#include "vok/uscript.h"

namespace {

TEST(PropertyEnumArguments, UnknownPropertiesHaveNoValues) {
    for (int32_t which : {-1, -1000, (int32_t)UCHAR_BINARY_LIMIT, (int32_t)UCHAR_INT_LIMIT, 0x6000, 0x7fff}) {
        const UProperty p = (UProperty)which;
        EXPECT_FALSE(u_hasBinaryProperty(0x41, p)) << which;
        EXPECT_EQ(u_getIntPropertyValue(0x41, p), 0) << which;
        EXPECT_EQ(u_getIntPropertyMaxValue(p), -1) << which;
        EXPECT_EQ(u_getPropertyValueEnum(p, "Y"), UCHAR_INVALID_CODE) << which;
        EXPECT_EQ(u_getPropertyName(p, U_SHORT_PROPERTY_NAME), nullptr) << which;
    }
    // In range, the same calls answer.
    EXPECT_TRUE(u_hasBinaryProperty(0x41, UCHAR_ALPHABETIC));
    EXPECT_EQ(u_getIntPropertyValue(0x41, UCHAR_GENERAL_CATEGORY), U_UPPERCASE_LETTER);
}

TEST(PropertyEnumArguments, UnknownScriptsHaveNoNames) {
    for (int32_t code : {-1, (int32_t)USCRIPT_CODE_LIMIT, 200}) {
        EXPECT_EQ(uscript_getName((UScriptCode)code), nullptr) << code;
        EXPECT_EQ(uscript_getShortName((UScriptCode)code), nullptr) << code;
        // U+0640 has script extensions, U+0041 none: neither has an unknown script.
        EXPECT_FALSE(uscript_hasScript(0x0640, (UScriptCode)code)) << code;
        EXPECT_FALSE(uscript_hasScript(0x0041, (UScriptCode)code)) << code;
    }
    EXPECT_STREQ(uscript_getShortName(USCRIPT_LATIN), "Latn");
}

}  // namespace
