// Status code names, ErrorCode and the parse-error context rule.
#include <gtest/gtest.h>

#include <string>

#include "foundation/parseerror.h"
#include "vok/errorcode.h"

namespace {

// Pairs a number with the string u_errorName must return for it. The code is a plain int32_t so
// that the table can hold values for which there is no enumerator.
struct NamedCode {
    int32_t code;
    const char *name;
};

// The first and last value of every band, and the values just outside.
const NamedCode kBandEdges[] = {
    {-129, "[BOGUS UErrorCode]"},
    {-128, "U_USING_FALLBACK_WARNING"},
    {-120, "U_PLUGIN_CHANGED_LEVEL_WARNING"},
    {-119, "[BOGUS UErrorCode]"},
    {-1, "[BOGUS UErrorCode]"},
    {0, "U_ZERO_ERROR"},
    {15, "U_BUFFER_OVERFLOW_ERROR"},
    {30, "U_NO_WRITE_PERMISSION"},
    {31, "[BOGUS UErrorCode]"},
    {65535, "[BOGUS UErrorCode]"},
    {65536, "U_BAD_VARIABLE_DEFINITION"},
    {65538, "U_MALFORMED_SET"},
    {65561, "U_INVALID_PROPERTY_PATTERN"},
    {65567, "U_ILLEGAL_CHARACTER"},
    {65570, "U_INVALID_FUNCTION"},
    {65571, "[BOGUS UErrorCode]"},
    {65791, "[BOGUS UErrorCode]"},
    {65792, "U_UNEXPECTED_TOKEN"},
    {65799, "U_PATTERN_SYNTAX_ERROR"},
    {65804, "U_ARGUMENT_TYPE_MISMATCH"},
    {65809, "U_FORMAT_INEXACT_ERROR"},
    {65810, "[BOGUS UErrorCode]"},
    {66047, "[BOGUS UErrorCode]"},
    {66048, "U_BRK_INTERNAL_ERROR"},
    {66061, "U_BRK_MALFORMED_RULE_TAG"},
    {66062, "[BOGUS UErrorCode]"},
    {66303, "[BOGUS UErrorCode]"},
    {66304, "U_REGEX_INTERNAL_ERROR"},
    {66323, "U_REGEX_STOPPED_BY_CALLER"},
    {66324, "[BOGUS UErrorCode]"},
    {66559, "[BOGUS UErrorCode]"},
    {66560, "U_STRINGPREP_PROHIBITED_ERROR"},
    {66568, "U_IDNA_DOMAIN_NAME_TOO_LONG_ERROR"},
    {66569, "[BOGUS UErrorCode]"},
    {66815, "[BOGUS UErrorCode]"},
    {66816, "U_PLUGIN_TOO_HIGH"},
    {66817, "U_PLUGIN_DIDNT_SET_LEVEL"},
    {66818, "[BOGUS UErrorCode]"},
    {INT32_MIN, "[BOGUS UErrorCode]"},
    {INT32_MAX, "[BOGUS UErrorCode]"},
};

TEST(ErrorName, EveryBandEdge) {
    for (const NamedCode &c : kBandEdges) {
        // Many rows share the bogus name, so the string alone would not identify a failing row;
        // the message adds the number.
        EXPECT_STREQ(u_errorName((UErrorCode)c.code), c.name) << "code " << c.code;
    }
}

TEST(ErrorName, LimitsMatchTheBands) {
    // A limit is one past the last code of its band, so it equals the first bogus value after that
    // band in kBandEdges: 30 is the last standard error and 31 the limit. A code added at the end
    // of a band moves both the limit and the table rows.
    EXPECT_EQ(U_ERROR_WARNING_LIMIT, -119);
    EXPECT_EQ(U_STANDARD_ERROR_LIMIT, 31);
    EXPECT_EQ(U_PARSE_ERROR_LIMIT, 65571);
    EXPECT_EQ(U_FMT_PARSE_ERROR_LIMIT, 65810);
    EXPECT_EQ(U_BRK_ERROR_LIMIT, 66062);
    EXPECT_EQ(U_REGEX_ERROR_LIMIT, 66324);
    EXPECT_EQ(U_IDNA_ERROR_LIMIT, 66569);
    EXPECT_EQ(U_PLUGIN_ERROR_LIMIT, 66818);
}

TEST(ErrorName, WarningsAreSuccess) {
    EXPECT_TRUE(U_SUCCESS(U_USING_DEFAULT_WARNING));
    EXPECT_TRUE(U_SUCCESS(U_ZERO_ERROR));
    EXPECT_TRUE(U_FAILURE(U_ILLEGAL_ARGUMENT_ERROR));
    EXPECT_FALSE(U_FAILURE(U_STRING_NOT_TERMINATED_WARNING));
}

// Counts calls of the failure hook, which lets the test see whether assertSuccess reported
// anything.
class RecordingErrorCode : public vok::ErrorCode {
public:
    // Mutable because reportFailure is const and still has to increment it.
    mutable int failures = 0;

protected:
    void reportFailure() const override { ++failures; }
};

TEST(ErrorCodeClass, ResetAssertAndName) {
    RecordingErrorCode code;
    EXPECT_EQ(code.get(), U_ZERO_ERROR);
    code.assertSuccess();
    EXPECT_EQ(code.failures, 0);

    // A warning counts as success, so assertSuccess must not reach the hook.
    code.set(U_USING_FALLBACK_WARNING);
    code.assertSuccess();
    EXPECT_EQ(code.failures, 0);

    code.set(U_MEMORY_ALLOCATION_ERROR);
    EXPECT_STREQ(code.errorName(), "U_MEMORY_ALLOCATION_ERROR");
    code.assertSuccess();
    EXPECT_EQ(code.failures, 1);
    // reset returns the old code and clears it in one step, so the cleared state has to be checked
    // by a separate get.
    EXPECT_EQ(code.reset(), U_MEMORY_ALLOCATION_ERROR);
    EXPECT_EQ(code.get(), U_ZERO_ERROR);
}

// Reads up to the first NUL, so it relies on uprv_setParseError terminating both context arrays.
std::u16string context(const UChar *units) { return std::u16string(units); }

TEST(ParseErrorContext, WindowsOfFifteenUnits) {
    std::u16string text;
    // The letters repeat only after 26 units, more than a window's 15, so a window shifted by one
    // unit cannot match by accident.
    for (int i = 0; i < 40; ++i) text += (char16_t)(u'A' + i % 26);
    UParseError pe;

    // Only three units precede index 3, so the text before is cut to units 0 to 2, while the text
    // after gets its full 15, units 3 to 17.
    uprv_setParseError(text.data(), 40, 3, FALSE, &pe);
    EXPECT_EQ(pe.errorOffset, 3);
    EXPECT_EQ(pe.lineNumber, 0);
    EXPECT_EQ(context(pe.contextBefore), text.substr(0, 3));
    EXPECT_EQ(context(pe.contextAfter), text.substr(3, 15));

    // Here the other side is short: 38 - 15 = 23 starts the text before, and only units 38 and 39
    // are left after.
    uprv_setParseError(text.data(), 40, 38, FALSE, &pe);
    EXPECT_EQ(context(pe.contextBefore), text.substr(23, 15));
    EXPECT_EQ(context(pe.contextAfter), text.substr(38, 2));

    uprv_setParseError(text.data(), 40, 40, FALSE, &pe);
    EXPECT_EQ(context(pe.contextAfter), u"");

    uprv_setParseError(text.data(), 40, 3, FALSE, nullptr);  // nothing to write
}

TEST(ParseErrorContext, KeepingSurrogatePairsWhole) {
    // Around index 17 a pair straddles each edge of the 15-unit windows.
    std::u16string text = u"a" + std::u16string(u"\U0001F600") + u"bcdefghijklmnopq" +
                          u"rstuvwxyzABC" + u"\U0001F600" + u"EF";
    // The first pair sits at 1 and 2, the second at 31 and 32. Windows of 15 units around 17 cover
    // 2 to 16 and 17 to 31, so one starts on a trail surrogate and the other ends on a lead.
    int32_t index = 17;
    UParseError pe;
    uprv_setParseError(text.data(), (int32_t)text.size(), index, FALSE, &pe);
    EXPECT_EQ(context(pe.contextBefore).size(), 15u);  // begins on the trail surrogate
    // With TRUE both windows give up the half pair and shrink to 14 units: 3 to 16 and 17 to 30.
    uprv_setParseError(text.data(), (int32_t)text.size(), index, TRUE, &pe);
    EXPECT_EQ(context(pe.contextBefore), text.substr(3, 14));
    EXPECT_EQ(context(pe.contextAfter), text.substr(17, 14));  // stops before the lead
    uprv_clearParseError(&pe);
    EXPECT_EQ(pe.errorOffset, 0);
    EXPECT_EQ(pe.contextBefore[0], 0);
}

}  // namespace
