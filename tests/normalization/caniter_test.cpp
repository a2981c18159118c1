// CanonicalIterator against a brute-force oracle, plus its edge cases and the
// work cap on hostile input.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "vok/caniter.h"
#include "vok/normalizer2.h"

// Drains iterators over short strings of A, ring, acute and dot below, and compares each result
// set with one built by normalizing every candidate string and grouping by the outcome. allOf()
// does the draining for the set comparisons and counts repeats, which a set alone would hide. The
// remaining tests step next() directly to check the end marker, reset() and error statuses.
U_NAMESPACE_USE

namespace {

std::u16string str(const UnicodeString &s) { return std::u16string(s.getBuffer(), s.getBuffer() + s.length()); }

// Starts at the iterator's current position and leaves it exhausted, so a second pass needs
// reset() first.
std::set<std::u16string> allOf(CanonicalIterator &it, int *duplicates) {
    std::set<std::u16string> out;
    *duplicates = 0;
    for (UnicodeString s = it.next(); !s.isBogus(); s = it.next())
        if (!out.insert(str(s)).second) ++*duplicates;
    return out;
}

TEST(CanonicalIterator, MatchesBruteForceOracle) {
    UErrorCode status = U_ZERO_ERROR;
    const Normalizer2 *nfd = Normalizer2::getInstance(nullptr, "nfc", UNORM2_DECOMPOSE, status);
    ASSERT_TRUE(U_SUCCESS(status));
    // Every character canonically equivalent to a sequence over the base marks.
    const std::vector<UChar32> closure = {0x41, 0x30A, 0x301, 0x341, 0x323, 0xC5, 0x212B, 0xC1, 0x1EA0, 0x1FA};
    const std::vector<UChar32> base = {0x41, 0x30A, 0x301, 0x323};
    std::map<std::u16string, std::set<std::u16string>> byNfd;
    // Seeded with the empty string so that the first round yields the one-character strings.
    std::vector<UnicodeString> strings = {UnicodeString()};
    for (int length = 1; length <= 3; ++length) {
        std::vector<UnicodeString> longer;
        for (const UnicodeString &s : strings) {
            // The list keeps all shorter strings too; extending only the newest length adds 10,
            // 100 and then 1000 strings without repeats.
            if (s.countChar32() != length - 1) continue;
            for (UChar32 c : closure) {
                UnicodeString t(s);
                t.append(c);
                UnicodeString d;
                nfd->normalize(t, d, status);
                // Equivalent spellings share a key: U+212B, U+00C5 and A U+030A all land under A
                // U+030A.
                byNfd[str(d)].insert(str(t));
                longer.push_back(t);
            }
        }
        strings.insert(strings.end(), longer.begin(), longer.end());
    }
    int checked = 0;
    for (const UnicodeString &s : strings) {
        bool overBase = true;
        // All characters here are in the BMP, so each code unit is a whole character. Sources use
        // only fully decomposed characters, hence no equivalent is longer than its source and
        // three characters of candidates suffice.
        for (int32_t i = 0; i < s.length(); ++i) overBase = overBase && std::count(base.begin(), base.end(), s[i]);
        if (!overBase || s.isEmpty()) continue;
        CanonicalIterator it(s, status);
        ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        int duplicates;
        std::set<std::u16string> got = allOf(it, &duplicates);
        EXPECT_EQ(duplicates, 0);
        // Keys are NFD, so the lookup goes through getSource(), not s: A U+030A U+0323 is filed
        // under A U+0323 U+030A.
        EXPECT_EQ(got, byNfd[str(it.getSource())]) << "source of length " << s.length();
        ++checked;
    }
    // Proves that the filter let through every base string of length one to three.
    EXPECT_EQ(checked, 4 + 16 + 64);
}

TEST(CanonicalIterator, RingAndAcute) {
    UErrorCode status = U_ZERO_ERROR;
    CanonicalIterator it(UnicodeString(u"\u00C5\u0301"), status);
    ASSERT_TRUE(U_SUCCESS(status));
    int duplicates;
    std::set<std::u16string> all = allOf(it, &duplicates);
    EXPECT_EQ(duplicates, 0);
    // A subset check: the spellings with U+0341 are left out.
    for (const char16_t *want : {u"A\u030A\u0301", u"\u00C5\u0301", u"\u212B\u0301", u"\u01FA"})
        EXPECT_TRUE(all.count(want)) << "missing an equivalent";
    EXPECT_TRUE(it.next().isBogus());
    it.reset();
    EXPECT_FALSE(it.next().isBogus());
}

TEST(CanonicalIterator, EmptyStringHasOneEquivalent) {
    UErrorCode status = U_ZERO_ERROR;
    CanonicalIterator it(UnicodeString(), status);
    ASSERT_TRUE(U_SUCCESS(status));
    UnicodeString first = it.next();
    EXPECT_FALSE(first.isBogus());
    // An empty result is a real equivalent; only a bogus string marks the end.
    EXPECT_TRUE(first.isEmpty());
    EXPECT_TRUE(it.next().isBogus());
}

// Many marks of different classes would mean factorially many permutations.
TEST(CanonicalIterator, HostileInputFailsInsteadOfRunningAway) {
    // All fifteen marks have distinct nonzero combining classes, so each of the 15! orders, over a
    // trillion, is equivalent.
    UnicodeString s(u"a");
    for (UChar c : {0x0301, 0x0323, 0x0334, 0x0327, 0x0345, 0x05B0, 0x05B1, 0x05B2, 0x05B3, 0x05B4,
                    0x05B5, 0x05B6, 0x05B7, 0x05B8, 0x05B9})
        s.append(c);
    UErrorCode status = U_ZERO_ERROR;
    CanonicalIterator it(s, status);
    EXPECT_EQ(status, U_UNSUPPORTED_ERROR);
    EXPECT_TRUE(it.next().isBogus());
    UnicodeString tooLong(u"a");
    // Marks of one class cannot swap, so this input stresses length, not permutations.
    for (int i = 0; i < 300; ++i) tooLong.append((UChar)0x0301);
    // Cleared because the earlier U_UNSUPPORTED_ERROR would otherwise satisfy the last check by
    // itself.
    status = U_ZERO_ERROR;
    CanonicalIterator it2(tooLong, status);
    EXPECT_TRUE(status == U_BUFFER_OVERFLOW_ERROR || status == U_UNSUPPORTED_ERROR) << u_errorName(status);
}

}  // namespace
