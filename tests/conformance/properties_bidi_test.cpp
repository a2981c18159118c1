// BiDi properties of every code point against the UCD 6.0.0 files.
#include <gtest/gtest.h>

#include <cstdio>

#include "properties/ubidi_props.h"
#include "properties_ucd_reader.h"
#include "vok/uchar.h"

namespace {

using ucdtest::kLimit;

// GTEST_SKIP returns from the function it stands in, so the macro belongs directly in a test body,
// ahead of the first read of a UCD file.
#define SKIP_WITHOUT_UCD() \
    if (!ucdtest::haveUcd()) GTEST_SKIP() << "VOK_PUBLISHED_DATA_DIR is empty: the UCD 6.0.0 files are not available"

// Pads to at least four digits: 0x41 gives U+0041 and 0x10FFFF gives U+10FFFF, which fits the
// buffer with room to spare.
std::string hex(int32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", unsigned(c));
    return buffer;
}

TEST(BidiConformance, ClassJoiningTypeAndGroup) {
    SKIP_WITHOUT_UCD();
    ucdtest::ValueNumbers numbers;
    std::vector<std::string> bc = ucdtest::valuesOf("extracted/DerivedBidiClass.txt");
    std::vector<std::string> jt = ucdtest::valuesOf("extracted/DerivedJoiningType.txt");
    std::vector<std::string> jg = ucdtest::valuesOf("extracted/DerivedJoiningGroup.txt");
    const UBiDiProps *bdp = ubidi_getSingleton();
    int mismatches = 0;
    for (int32_t c = 0; c < kLimit && mismatches < 10; ++c) {
        int32_t expectedClass = numbers("bc", bc[c]), expectedType = numbers("jt", jt[c]);
        int32_t expectedGroup = numbers("jg", jg[c]);
        // The same value is read through the direct functions and through the generic integer
        // property, and each route has to agree with the file on its own.
        if (u_charDirection(c) != expectedClass || ubidi_getClass(bdp, c) != expectedClass ||
            u_getIntPropertyValue(c, UCHAR_BIDI_CLASS) != expectedClass ||
            ubidi_getJoiningType(bdp, c) != expectedType ||
            u_getIntPropertyValue(c, UCHAR_JOINING_TYPE) != expectedType ||
            ubidi_getJoiningGroup(bdp, c) != expectedGroup ||
            u_getIntPropertyValue(c, UCHAR_JOINING_GROUP) != expectedGroup) {
            ADD_FAILURE() << hex(c) << ": expected bc=" << bc[c] << " jt=" << jt[c] << " jg=" << jg[c] << ", got "
                          << u_charDirection(c) << " " << ubidi_getJoiningType(bdp, c) << " "
                          << ubidi_getJoiningGroup(bdp, c);
            ++mismatches;
        }
    }
}

TEST(BidiConformance, MirroringAndControls) {
    SKIP_WITHOUT_UCD();
    std::vector<bool> mirrored = ucdtest::flagsOf("extracted/DerivedBinaryProperties.txt", "Bidi_Mirrored");
    std::vector<bool> bidiControl = ucdtest::flagsOf("PropList.txt", "Bidi_Control");
    std::vector<bool> joinControl = ucdtest::flagsOf("PropList.txt", "Join_Control");
    std::vector<int32_t> glyph(kLimit);
    // BidiMirroring.txt lists only characters that have a mirror partner, so the others must start
    // out as their own mirror.
    for (int32_t c = 0; c < kLimit; ++c) glyph[c] = c;
    ucdtest::forEachLine("BidiMirroring.txt", ';', [&](const ucdtest::Line &l) {
        // Field 0 is the first field after the code point. Only l.first is set, so a line counts
        // as a single code point.
        glyph[l.first] = int32_t(std::stol(l.fields.at(0), nullptr, 16));
    });
    const UBiDiProps *bdp = ubidi_getSingleton();
    int mismatches = 0;
    for (int32_t c = 0; c < kLimit && mismatches < 10; ++c) {
        // The bool conversions make any nonzero result equal to true before it is compared with
        // the flag from the file.
        if (bool(u_isMirrored(c)) != mirrored[c] || bool(u_hasBinaryProperty(c, UCHAR_BIDI_MIRRORED)) != mirrored[c] ||
            u_charMirror(c) != glyph[c] || ubidi_getMirror(bdp, c) != glyph[c] ||
            bool(u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL)) != bidiControl[c] ||
            bool(ubidi_isBidiControl(bdp, c)) != bidiControl[c] ||
            bool(u_hasBinaryProperty(c, UCHAR_JOIN_CONTROL)) != joinControl[c] ||
            bool(ubidi_isJoinControl(bdp, c)) != joinControl[c]) {
            ADD_FAILURE() << hex(c) << ": mirroring or control flags differ";
            ++mismatches;
        }
    }
    // Values just outside the code point range, above and below, have to come back unchanged.
    EXPECT_EQ(u_charMirror(0x110000), 0x110000);
    EXPECT_EQ(u_charMirror(-1), -1);
}

}  // namespace
