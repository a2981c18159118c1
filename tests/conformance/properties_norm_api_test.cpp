// The generic property API answers the normalization-backed properties from
// the normalization data: every code point against the derived UCD files.
#include <gtest/gtest.h>

#include <string>

#include "properties/uprops.h"
#include "properties_ucd_reader.h"
#include "vok/uchar.h"
#include "vok/unorm2.h"

namespace {

// Compares the generic property getters with values expanded from the derived UCD files into one
// entry per code point, then looks at a few properties through hand-picked characters. The
// exhaustive tests build the expected table first and stop at the first mismatch, since ASSERT
// leaves the test and avoids up to 0x110000 reports. The macro has to stand directly in a test
// body, because GTEST_SKIP returns from the function that contains it.
#define SKIP_WITHOUT_UCD() \
    if (!ucdtest::haveUcd()) GTEST_SKIP() << "published UCD 6.0.0 data not found"

TEST(NormalizationPropertyApi, CombiningClassesForEveryCodePoint) {
    SKIP_WITHOUT_UCD();
    // The file's default line names the value (Not_Reordered) instead of giving 0.
    std::vector<std::string> ccc = ucdtest::valuesOf("extracted/DerivedCombiningClass.txt");
    for (UChar32 c = 0; c < ucdtest::kLimit; ++c) {
        // "230" becomes 230, while a value name or an empty entry does not start with a digit and
        // becomes 0.
        int32_t expected = std::isdigit((unsigned char)ccc[c][0]) ? std::stoi(ccc[c]) : 0;
        ASSERT_EQ(u_getIntPropertyValue(c, UCHAR_CANONICAL_COMBINING_CLASS), expected)
            << std::hex << c;
    }
    EXPECT_EQ(u_getIntPropertyMaxValue(UCHAR_CANONICAL_COMBINING_CLASS), 255);
    // Pins the data source as well as the values, so the property must be reported as coming from
    // the NFC data.
    EXPECT_EQ(uprops_getSource(UCHAR_CANONICAL_COMBINING_CLASS), UPROPS_SRC_NFC);
}

TEST(NormalizationPropertyApi, QuickChecksForEveryCodePoint) {
    SKIP_WITHOUT_UCD();
    struct QuickCheck {
        const char *name;
        UProperty property;
        std::vector<int32_t> expected;
    };
    QuickCheck checks[] = {{"NFD_QC", UCHAR_NFD_QUICK_CHECK, {}},
                           {"NFKD_QC", UCHAR_NFKD_QUICK_CHECK, {}},
                           {"NFC_QC", UCHAR_NFC_QUICK_CHECK, {}},
                           {"NFKC_QC", UCHAR_NFKC_QUICK_CHECK, {}}};
    // Code points that the file does not list for a check keep the answer yes; the lines read
    // below only overwrite exceptions.
    for (QuickCheck &check : checks) check.expected.assign(ucdtest::kLimit, UNORM_YES);
    ucdtest::forEachLine("DerivedNormalizationProps.txt", ';', [&](const ucdtest::Line &l) {
        for (QuickCheck &check : checks) {
            // The name is compared before field 1 is read, because lines of binary properties in
            // this file have no second field and at(1) would throw.
            if (l.missing || l.fields.at(0) != check.name) continue;
            int32_t value = l.fields.at(1) == "N" ? UNORM_NO : UNORM_MAYBE;
            for (UChar32 c = l.first; c <= l.last; ++c) check.expected[c] = value;
        }
    });
    for (const QuickCheck &check : checks) {
        for (UChar32 c = 0; c < ucdtest::kLimit; ++c) {
            ASSERT_EQ(u_getIntPropertyValue(c, check.property), check.expected[c])
                << check.name << " " << std::hex << c;
        }
    }
    // The values are no 0, yes 1 and maybe 2. Decomposition checks never answer maybe, so their
    // maximum is 1, while the composing form reaches 2.
    EXPECT_EQ(u_getIntPropertyMaxValue(UCHAR_NFD_QUICK_CHECK), 1);
    EXPECT_EQ(u_getIntPropertyMaxValue(UCHAR_NFKC_QUICK_CHECK), 2);
}

TEST(NormalizationPropertyApi, BinaryPropertiesForEveryCodePoint) {
    SKIP_WITHOUT_UCD();
    struct Binary {
        const char *file;
        const char *name;
        UProperty property;
    };
    const Binary binaries[] = {
        {"DerivedNormalizationProps.txt", "Full_Composition_Exclusion",
         UCHAR_FULL_COMPOSITION_EXCLUSION},
        {"DerivedNormalizationProps.txt", "Changes_When_NFKC_Casefolded",
         UCHAR_CHANGES_WHEN_NFKC_CASEFOLDED},
        {"DerivedCoreProperties.txt", "Changes_When_Casefolded", UCHAR_CHANGES_WHEN_CASEFOLDED},
    };
    for (const Binary &binary : binaries) {
        // The flags come only from explicit lines; @missing defaults are ignored and unlisted code
        // points stay false.
        std::vector<bool> expected = ucdtest::flagsOf(binary.file, binary.name);
        for (UChar32 c = 0; c < ucdtest::kLimit; ++c) {
            ASSERT_EQ((bool)u_hasBinaryProperty(c, binary.property), (bool)expected[c])
                << binary.name << " " << std::hex << c;
        }
    }
}

TEST(NormalizationPropertyApi, InertAndSegmentStarterFollowTheirDefinitions) {
    // A character is NFD-inert when it is its own decomposition with ccc 0
    // and nothing combines with it canonically; spot checks of each kind.
    struct Case {
        UChar32 c;
        UProperty property;
        bool expected;
    };
    // The letter a is NFD-inert but not NFC-inert, because a following U+0301 composes with it to
    // U+00E1. U+00E9 decomposes, U+0301 has a non-zero class, and U+FB01 has a compatibility
    // decomposition.
    const Case cases[] = {
        {u'a', UCHAR_NFD_INERT, true},        {0x00e9, UCHAR_NFD_INERT, false},
        {0x0301, UCHAR_NFD_INERT, false},     {u'a', UCHAR_NFC_INERT, false},
        {0x4e00, UCHAR_NFKC_INERT, true},     {0xfb01, UCHAR_NFKD_INERT, false},
        {u'a', UCHAR_SEGMENT_STARTER, true},  {0x0301, UCHAR_SEGMENT_STARTER, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ((bool)u_hasBinaryProperty(c.c, c.property), c.expected)
            << std::hex << c.c << " property " << std::dec << c.property;
    }
    // The lead class belongs to the first character of the canonical decomposition and the trail
    // class to the last. U+1E0A starts with D, class 0; U+1E0C ends with U+0323, class 220; U+0344
    // starts with U+0308, class 230.
    EXPECT_EQ(u_getIntPropertyValue(0x1e0a, UCHAR_LEAD_CANONICAL_COMBINING_CLASS), 0);
    EXPECT_EQ(u_getIntPropertyValue(0x1e0c, UCHAR_TRAIL_CANONICAL_COMBINING_CLASS), 220);
    EXPECT_EQ(u_getIntPropertyValue(0x0344, UCHAR_LEAD_CANONICAL_COMBINING_CLASS), 230);
}

}  // namespace
