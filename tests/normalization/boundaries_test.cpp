// Boundary properties promise that text on either side never interacts: for
// every code point with a boundary after it (or before it, or inert), normalizing
// it together with neighbours that could combine or reorder equals normalizing
// the parts separately.
#include <gtest/gtest.h>

#include "vok/normalizer2.h"

U_NAMESPACE_USE

namespace {

// Neighbours that combine (marks, Jamo, vowel signs, kana voicing) or reorder.
const UChar32 kNeighbours[] = {0x41, 0x301, 0x323, 0x334, 0x1100, 0x1161, 0x11A8,
                               0xAC00, 0x0B3E, 0x0CD5, 0x3099, 0x110BA, 0x0338};

struct Mode {
    const char *item;
    UNormalization2Mode mode;
};
const Mode kModes[] = {{"nfc", UNORM2_COMPOSE},     {"nfc", UNORM2_DECOMPOSE},
                       {"nfc", UNORM2_FCD},         {"nfc", UNORM2_COMPOSE_CONTIGUOUS},
                       {"nfkc", UNORM2_COMPOSE},    {"nfkc_cf", UNORM2_COMPOSE}};

UnicodeString normalized(const Normalizer2 *n, const UnicodeString &s) {
    UErrorCode status = U_ZERO_ERROR;
    UnicodeString out;
    n->normalize(s, out, status);
    return out;
}

bool isSurrogate(UChar32 c) { return 0xd800 <= c && c <= 0xdfff; }

TEST(NormalizationBoundaries, BoundariesSeparateText) {
    for (const Mode &m : kModes) {
        UErrorCode status = U_ZERO_ERROR;
        const Normalizer2 *n = Normalizer2::getInstance(nullptr, m.item, m.mode, status);
        ASSERT_TRUE(U_SUCCESS(status));
        int failures = 0;
        for (UChar32 c = 0; c <= 0x10ffff && failures < 5; ++c) {
            if (isSurrogate(c) || (c >= 0x3400 && c < 0x4DB6) || (c >= 0x4E00 && c < 0x9FCC) ||
                (c >= 0x20000 && c < 0xE0000) || c >= 0xF0000)
                continue;  // large uniform ranges: their edges suffice
            UnicodeString cs(c), ncs = normalized(n, cs);
            bool after = n->hasBoundaryAfter(c), before = n->hasBoundaryBefore(c), inert = n->isInert(c);
            if (inert && (ncs != cs || !after || !before)) {
                ADD_FAILURE() << m.item << "/" << m.mode << " U+" << std::hex << c << " inert but not plain";
                ++failures;
            }
            for (UChar32 x : kNeighbours) {
                UnicodeString xs(x), nxs = normalized(n, xs);
                if (after && normalized(n, UnicodeString(cs).append(xs)) != UnicodeString(ncs).append(nxs)) {
                    ADD_FAILURE() << m.item << "/" << m.mode << " boundary after U+" << std::hex << c
                                  << " fails before U+" << x;
                    ++failures;
                }
                if (before && normalized(n, UnicodeString(xs).append(cs)) != UnicodeString(nxs).append(ncs)) {
                    ADD_FAILURE() << m.item << "/" << m.mode << " boundary before U+" << std::hex << c
                                  << " fails after U+" << x;
                    ++failures;
                }
            }
        }
        EXPECT_EQ(failures, 0) << m.item << " mode " << m.mode;
    }
}

}  // namespace
