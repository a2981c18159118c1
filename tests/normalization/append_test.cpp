// Appending to normalized text one piece at a time: the result is the
// normalization of the whole text in every mode, a failed or overflowing
// append leaves the first text as it was, and a mark appended behind a long
// run of marks costs only the marks it passes, not the run.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "containers/alloc_hooks.h"
#include "foundation/instruction_count.h"
#include "normalized.h"
#include "vok/normalizer2.h"
#include "vok/unorm2.h"
#include "vok/utf16.h"

U_NAMESPACE_USE

namespace {

struct Mode {
    const char *name;
    const char *item;
    UNormalization2Mode mode;
};

const Mode kModes[] = {
    {"NFC", "nfc", UNORM2_COMPOSE},         {"NFD", "nfc", UNORM2_DECOMPOSE},
    {"FCD", "nfc", UNORM2_FCD},             {"FCC", "nfc", UNORM2_COMPOSE_CONTIGUOUS},
    {"NFKC", "nfkc", UNORM2_COMPOSE},       {"NFKD", "nfkc", UNORM2_DECOMPOSE},
};

const Normalizer2 *instance(const Mode &m) {
    UErrorCode status = U_ZERO_ERROR;
    const Normalizer2 *n2 = Normalizer2::getInstance(nullptr, m.item, m.mode, status);
    EXPECT_TRUE(U_SUCCESS(status)) << m.name;
    return n2;
}

std::u16string str(const UnicodeString &s) { return std::u16string(s.getBuffer(), s.length()); }

// What appending second to the normalized text first gives: first up to its
// last boundary, then the rest normalized with second. For the modes with
// one normalized form of a text that is the normalization of the whole; FCD
// text has more than one form, and the text behind the last boundary stays.
UnicodeString joined(const Normalizer2 *n2, const UnicodeString &first, const UnicodeString &second) {
    int32_t boundary = first.length();
    while (boundary > 0) {
        UChar32 c = first.char32At(boundary - 1);
        boundary -= U16_LENGTH(c);
        if (n2->hasBoundaryBefore(c)) break;
    }
    UnicodeString result(first, 0, boundary);
    return result.append(normalized(n2, UnicodeString(first, boundary) + second));
}

// Pieces appended one call at a time after a starter: marks that arrive in
// decreasing class (each must move in front of earlier ones), marks that
// compose with some starters or are blocked from them, marks of one class,
// decomposable marks and compatibility characters.
const std::vector<std::vector<UChar32>> kPieceLists = {
    {0x345, 0x301, 0x316, 0x31B, 0x327, 0x05B0, 0x11046, 0x334},
    {0x301, 0x302, 0x308, 0x301, 0x323, 0x301},
    {0x327, 0x301, 0x334, 0x316, 0x344, 0x301, 0x340, 0x308},
    {0x1161, 0x11A8, 0x301, 0xFB01, 0x2460, 0x345, 0x1100, 0x1161},
};
const UChar32 kStarters[] = {0x78, 0x61, 0x63, 0x3B1, 0x1100, 0xE1};

TEST(Append, OnePieceAtATimeEqualsNormalizingTheWhole) {
    for (const Mode &m : kModes) {
        const Normalizer2 *n2 = instance(m);
        const UNormalizer2 *c = reinterpret_cast<const UNormalizer2 *>(n2);
        for (const std::vector<UChar32> &pieces : kPieceLists) {
            for (UChar32 starter : kStarters) {
                UnicodeString whole(starter);
                UnicodeString viaAppend = normalized(n2, whole);
                std::vector<UChar> cBuffer(2048);
                UErrorCode extractStatus = U_ZERO_ERROR;
                int32_t cLength = viaAppend.extract(cBuffer.data(), (int32_t)cBuffer.size(), extractStatus);
                for (int32_t i = 0; i < 120; ++i) {
                    UnicodeString piece(pieces[i % pieces.size()]);
                    whole.append(piece);
                    const UnicodeString previous(viaAppend);
                    UErrorCode status = U_ZERO_ERROR;
                    n2->normalizeSecondAndAppend(viaAppend, piece, status);
                    cLength = unorm2_normalizeSecondAndAppend(c, cBuffer.data(), cLength, (int32_t)cBuffer.size(),
                                                              piece.getBuffer(), piece.length(), &status);
                    ASSERT_TRUE(U_SUCCESS(status));
                    const UnicodeString expected =
                        m.mode == UNORM2_FCD ? joined(n2, previous, piece) : normalized(n2, whole);
                    ASSERT_EQ(str(viaAppend), str(expected)) << m.name << " starter " << starter << " step " << i;
                    ASSERT_EQ(std::u16string(cBuffer.data(), cLength), str(expected)) << m.name << " step " << i;
                }
                // unorm2_append of the normalized piece joins the same way.
                UnicodeString first = normalized(n2, whole);
                UnicodeString second = normalized(n2, UnicodeString(pieces[0]));
                UErrorCode status = U_ZERO_ERROR;
                n2->append(first, second, status);
                const UnicodeString expected = joined(n2, normalized(n2, whole), second);
                EXPECT_EQ(str(first), str(expected)) << m.name;
                if (m.mode != UNORM2_FCD) {
                    EXPECT_EQ(str(expected), str(normalized(n2, whole + second))) << m.name;
                }
            }
        }
    }
}

// A sorted run of marks in the caller's buffer, then a mark that belongs in
// the middle of it and decompositions that make the result overflow: the
// buffer gets its text back.
TEST(Append, OverflowPutsBackTheRunThatWasReordered) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2 *nfd = unorm2_getInstance(nullptr, "nfc", UNORM2_DECOMPOSE, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    std::u16string first = u"x";
    for (int i = 0; i < 40; ++i) first += u"\u0316\u0301";
    std::vector<UChar> buffer(first.size() * 2);
    UChar *start = buffer.data();
    int32_t length = unorm2_normalize(nfd, (const UChar *)first.data(), (int32_t)first.size(), start,
                                      (int32_t)buffer.size(), &status);
    ASSERT_TRUE(U_SUCCESS(status));
    const std::u16string before(start, start + length);
    // U+0334 (class 1) goes right after the starter; each U+0344 becomes two marks.
    const UChar second[] = {0x334, 0x344, 0x344, 0x344};
    const int32_t capacity = length + 5;  // room for the call to work in place, not for the result
    int32_t needed = unorm2_normalizeSecondAndAppend(nfd, start, length, capacity, second, 4, &status);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    EXPECT_EQ(needed, length + 7);
    EXPECT_EQ(std::u16string(start, start + length), before);
    EXPECT_EQ(start[length], 0);
}

// Each single failed allocation gives the whole normalized text or an error
// with the first text unchanged. The C call works in the caller's buffer,
// which has room for the call but not for every result: a mark moves to the
// front of the run and decompositions make the result longer.
TEST(Append, SweepSingleFailures) {
    ASSERT_TRUE(alloc_hooks::install());
    for (const Mode &m : kModes) {
        const Normalizer2 *n2 = instance(m);
        UnicodeString first(0x61);
        for (int i = 0; i < 100; ++i) first.append((UChar32)0x301).append((UChar32)0x345).append((UChar32)0x316);
        first = normalized(n2, first);
        const UnicodeString second = UnicodeString(u"\u0334\u0327\u0344\u0344\uFB01b\u0301");
        const UnicodeString expected = joined(n2, first, second);
        long refusals = alloc_hooks::sweepSingleFailures(
            [&] {
                UnicodeString result(first);
                UErrorCode ec = U_ZERO_ERROR;
                if (result.isBogus()) return std::make_pair(U_MEMORY_ALLOCATION_ERROR, first);
                n2->normalizeSecondAndAppend(result, second, ec);
                return std::make_pair(ec, result);
            },
            [&](const std::pair<UErrorCode, UnicodeString> &got, bool) {
                if (U_SUCCESS(got.first)) {
                    EXPECT_EQ(str(got.second), str(expected)) << m.name;
                } else {
                    // A string that could not grow its buffer is bogus; any
                    // other keeps its text.
                    EXPECT_EQ(got.first, U_MEMORY_ALLOCATION_ERROR) << m.name;
                    if (!got.second.isBogus()) {
                        EXPECT_EQ(str(got.second), str(first)) << m.name;
                    }
                }
            });
        EXPECT_GT(refusals, 0) << m.name;
        const int32_t capacity = first.length() + second.length() + 1;
        refusals = alloc_hooks::sweepSingleFailures(
            [&] {
                std::vector<UChar> buffer(first.getBuffer(), first.getBuffer() + first.length());
                buffer.resize((size_t)capacity, 0);
                UErrorCode ec = U_ZERO_ERROR;
                int32_t length = unorm2_normalizeSecondAndAppend(
                    reinterpret_cast<const UNormalizer2 *>(n2), buffer.data(), first.length(), capacity,
                    second.getBuffer(), second.length(), &ec);
                return std::make_tuple(ec, length, buffer);
            },
            [&](const std::tuple<UErrorCode, int32_t, std::vector<UChar>> &got, bool) {
                const std::vector<UChar> &buffer = std::get<2>(got);
                if (U_SUCCESS(std::get<0>(got))) {
                    EXPECT_EQ(std::u16string(buffer.data(), std::get<1>(got)), str(expected)) << m.name;
                    return;
                }
                if (std::get<0>(got) == U_BUFFER_OVERFLOW_ERROR) {
                    EXPECT_EQ(std::get<1>(got), expected.length()) << m.name;
                } else {
                    EXPECT_EQ(std::get<0>(got), U_MEMORY_ALLOCATION_ERROR) << m.name;
                }
                EXPECT_EQ(std::u16string(buffer.data(), first.length()), str(first)) << m.name;
            });
        EXPECT_GT(refusals, 0) << m.name;
    }
}

// Marks appended one call at a time behind a run that grows with them: each
// passes at most one mark, so n and 16n marks cost about 16 times as much.
TEST(Append, WorkPerMarkDoesNotGrowWithTheRun) {
    InstructionCounter counter;
    if (!counter.available()) GTEST_SKIP() << "instruction counting is not available";
    for (const Mode &m : kModes) {
        const UNormalizer2 *n2 = reinterpret_cast<const UNormalizer2 *>(instance(m));
        // In order for FCD, which takes back the text behind its last boundary
        // for a mark out of order; behind one higher mark for the others.
        const bool fcd = m.mode == UNORM2_FCD;
        std::vector<UChar> buffer(16 * 4096 + 8);
        double growth = counter.growthOver16x(1024, [&](int32_t n) {
            UErrorCode status = U_ZERO_ERROR;
            buffer[0] = u'x';
            buffer[1] = 0x345;
            int32_t length = fcd ? 1 : 2;
            for (int32_t i = 0; i < n; ++i) {
                const UChar mark = i % 2 == 0 ? 0x301 : 0x302;
                length = unorm2_normalizeSecondAndAppend(n2, buffer.data(), length, (int32_t)buffer.size(),
                                                         &mark, 1, &status);
            }
            EXPECT_TRUE(U_SUCCESS(status));
            EXPECT_EQ(length, n + (fcd ? 1 : 2));
        });
        EXPECT_LT(growth, kLinearGrowthBound) << m.name;
    }
}

}  // namespace
