// Spans of sets without strings, frozen (BMPSet tables) and unfrozen, in
// UTF-16 and UTF-8, forward and backward, against an exhaustive reference
// that decodes the text itself.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "span_reference.h"
#include "vok/uniset.h"

// Walks decoded text units and asks contains() about them, then expects span, spanBack and their
// UTF-8 forms to return the same offsets. This model relies on contains() being right, so a
// separate test compares frozen sets and their clones with the unfrozen list over the whole code
// point range. The last tests use offsets worked out by hand for ill-formed UTF-8, empty texts and
// texts measured up to their NUL. Random sets and texts come from generators with fixed seeds, and
// the traces name the failing round.
U_NAMESPACE_USE
using namespace span_reference;

namespace {

// Returns where the first unit with the other membership starts, or length if there is none.
// Offsets count code units of whichever encoding the units came from, so the same walk serves
// UTF-16 and UTF-8. With a-z, "ab1c" and wanted true, the '1' starts at 2, so the result is 2.
int32_t referenceSpan(const UnicodeSet &set, const std::vector<Unit> &units, int32_t length,
                      bool wanted) {
    for (const Unit &u : units) {
        if ((bool)set.contains(u.c) != wanted) return u.start;
    }
    return length;
}

// Returns the limit of the last unit with the other membership, which is where the matching tail
// begins. With a-z, "ab1c" and wanted true, the '1' ends at 3, so the result is 3. A text that
// matches throughout gives 0, so no length is needed.
int32_t referenceSpanBack(const UnicodeSet &set, const std::vector<Unit> &units, bool wanted) {
    for (auto it = units.rbegin(); it != units.rend(); ++it) {
        if ((bool)set.contains(it->c) != wanted) return it->limit;
    }
    return 0;
}

/* Characters the random texts and sets are drawn from: every UTF-8 length,
   surrogates, U+FFFD, and the edges of the BMPSet blocks. */
const UChar32 kAlphabet[] = {0x00,   0x41,   0x7f,   0x80,   0xe9,    0x7ff,   0x800,
                             0x4e00, 0x4e3f, 0x4e40, 0xd7ff, 0xd800,  0xdbff,  0xdc00,
                             0xdfff, 0xe000, 0xfffd, 0xffff, 0x10000, 0x1f600, 0x10ffff};
// Neighbouring entries can join up: E4 B8 followed by 80 is the well-formed U+4E00. The expected
// spans are therefore computed from the finished string, not from the pieces picked.
const char *const kIllFormed[] = {"\x80", "\xbf", "\xc0\x80", "\xc1\xbf", "\xe0\x80\x80",
                                  "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xf8", "\xff",
                                  "\xe4\xb8", "\xf0\x9f\x98", "\xc3"};

// Makes zero to eight additions, so the empty set occurs too. A range from 0x4e00 ends at 0x4e70:
// it fills the block 0x4e00 to 0x4e3f and covers part of the next one.
UnicodeSet randomSet(std::mt19937 &rng) {
    UnicodeSet set;
    std::uniform_int_distribution<size_t> pick(0, U_ARRAY_LENGTH(kAlphabet) - 1);
    const int n = std::uniform_int_distribution<int>(0, 8)(rng);
    for (int i = 0; i < n; ++i) {
        const UChar32 c = kAlphabet[pick(rng)];
        // Sometimes a range, so that 64-blocks become wholly contained or mixed.
        set.add(c, c + std::uniform_int_distribution<int>(0, 1)(rng) * 0x70);
    }
    return set;
}

TEST(UnicodeSetSpan, AgreesWithReferenceForEveryConditionDirectionAndEncoding) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<size_t> pick(0, U_ARRAY_LENGTH(kAlphabet) - 1);
    std::uniform_int_distribution<size_t> pickBad(0, U_ARRAY_LENGTH(kIllFormed) - 1);
    for (int round = 0; round < 400; ++round) {
        UnicodeSet thawed = randomSet(rng);
        // freeze() changes the set in place, so a copy is frozen and the original stays available
        // with the same contents.
        UnicodeSet frozen(thawed);
        frozen.freeze();
        std::u16string s16;
        std::string s8;
        const int n = std::uniform_int_distribution<int>(0, 12)(rng);
        for (int i = 0; i < n; ++i) {
            const UChar32 c = kAlphabet[pick(rng)];
            appendUTF16(s16, c);
            // The two texts may differ: an ill-formed sequence replaces the character in s8 but
            // not in s16, and surrogates are left out of s8. This is why u16 and u8 are decoded
            // separately.
            if (std::uniform_int_distribution<int>(0, 5)(rng) == 0) {
                s8 += kIllFormed[pickBad(rng)];
            } else if (c < 0xd800 || c > 0xdfff) {
                appendUTF8(s8, c);
            }
        }
        const std::vector<Unit> u16 = decodeUTF16(s16);
        const std::vector<Unit> u8 = decodeUTF8(s8);
        const int32_t len16 = (int32_t)s16.size(), len8 = (int32_t)s8.size();
        for (const UnicodeSet *set : {&thawed, &frozen}) {
            for (USetSpanCondition cond :
                 {USET_SPAN_NOT_CONTAINED, USET_SPAN_CONTAINED, USET_SPAN_SIMPLE}) {
                // Without strings in the set, CONTAINED and SIMPLE must stop at the same place, so
                // both share one expectation.
                const bool wanted = cond != USET_SPAN_NOT_CONTAINED;
                SCOPED_TRACE(testing::Message() << "round " << round << " frozen "
                                                << set->isFrozen() << " condition " << cond);
                EXPECT_EQ(set->span(s16.data(), len16, cond), referenceSpan(*set, u16, len16, wanted));
                EXPECT_EQ(set->spanBack(s16.data(), len16, cond), referenceSpanBack(*set, u16, wanted));
                EXPECT_EQ(set->spanUTF8(s8.data(), len8, cond), referenceSpan(*set, u8, len8, wanted));
                EXPECT_EQ(set->spanBackUTF8(s8.data(), len8, cond), referenceSpanBack(*set, u8, wanted));
            }
        }
    }
}

/* Frozen lookups and spans read bit tables built from the list; at every
   code point they must say what the list says, for sets whose boundaries fall inside
   64-code-point blocks and 4096-code-point chunks of every plane, and for a
   frozen clone (which copies the tables). */
TEST(UnicodeSetSpan, FrozenMembershipMatchesTheListAtEveryCodePoint) {
    std::mt19937 rng(11);
    for (int round = 0; round < 12; ++round) {
        UnicodeSet thawed;
        const int n = std::uniform_int_distribution<int>(1, 300)(rng);
        for (int i = 0; i < n; ++i) {
            const UChar32 start = std::uniform_int_distribution<UChar32>(0, 0x10ffff)(rng);
            // About a quarter of the ranges may reach 9001 code points and so cross several 4096
            // chunks. The others have at most 71 and mostly end inside a block or just past it.
            const UChar32 span = std::uniform_int_distribution<int>(0, 3)(rng) == 0
                                     ? std::uniform_int_distribution<UChar32>(0, 9000)(rng)
                                     : std::uniform_int_distribution<UChar32>(0, 70)(rng);
            thawed.add(start, start + span > 0x10ffff ? 0x10ffff : start + span);
        }
        if (round == 0) thawed.add(0xfff, 0x1000).add(0x10ffff);  // chunk edges and the last code point
        UnicodeSet frozen(thawed);
        frozen.freeze();
        UnicodeSet *clone = frozen.clone();
        // An unfrozen clone would answer from the list, and the comparisons below would say
        // nothing about copied tables.
        ASSERT_TRUE(clone->isFrozen());
        int mismatches = 0;
        // Stops after about five mismatches, since one wrong table entry could otherwise flood the
        // output with failures.
        for (UChar32 c = 0; c <= 0x10ffff && mismatches < 5; ++c) {
            const bool expected = thawed.contains(c);
            if ((bool)frozen.contains(c) != expected || (bool)clone->contains(c) != expected) {
                ADD_FAILURE() << "round " << round << " U+" << std::hex << c;
                ++mismatches;
            }
            // The spans read their own tables for the BMP: one character each.
            if (c <= 0xffff && (c < 0xd800 || c > 0xdfff)) {
                const UChar unit = (UChar)c;
                std::string utf8;
                appendUTF8(utf8, c);
                // A span counts code units, so a contained U+00E9 must give 1 in UTF-16 and 2 in
                // UTF-8. The lengths are passed explicitly because c starts at 0, which a
                // NUL-terminated text could not hold.
                const int32_t spanned16 = expected ? 1 : 0, spanned8 = expected ? (int32_t)utf8.size() : 0;
                if (frozen.span(&unit, 1, USET_SPAN_CONTAINED) != spanned16 ||
                    clone->span(&unit, 1, USET_SPAN_CONTAINED) != spanned16 ||
                    frozen.spanUTF8(utf8.data(), (int32_t)utf8.size(), USET_SPAN_CONTAINED) != spanned8 ||
                    clone->spanUTF8(utf8.data(), (int32_t)utf8.size(), USET_SPAN_CONTAINED) != spanned8) {
                    ADD_FAILURE() << "span, round " << round << " U+" << std::hex << c;
                    ++mismatches;
                }
            }
        }
        delete clone;
    }
}

TEST(UnicodeSetSpan, IllFormedUTF8TakesTheMembershipOfFFFD) {
    struct Case {
        const char *bytes;
        int32_t length;
    } const cases[] = {{"\xc0\x80", 2}, {"\xed\xa0\x80", 3}, {"\xe4", 1}, {"\xf0\x9f\x98", 3}};
    // The two sets are opposites around U+FFFD: one holds nothing else, the other holds everything
    // below it. Whether a span crosses the bad bytes then depends on U+FFFD alone.
    UnicodeSet with(0xfffd, 0xfffd);
    with.freeze();
    UnicodeSet without(0, 0xfffc);
    without.freeze();
    for (const Case &c : cases) {
        EXPECT_EQ(with.spanUTF8(c.bytes, c.length, USET_SPAN_CONTAINED), c.length) << c.bytes;
        EXPECT_EQ(without.spanUTF8(c.bytes, c.length, USET_SPAN_CONTAINED), 0) << c.bytes;
        EXPECT_EQ(without.spanUTF8(c.bytes, c.length, USET_SPAN_NOT_CONTAINED), c.length);
        EXPECT_EQ(with.spanBackUTF8(c.bytes, c.length, USET_SPAN_CONTAINED), 0) << c.bytes;
    }
    // A truncated sequence after spanned ASCII: included only when U+FFFD matches.
    EXPECT_EQ(without.spanUTF8("ab\xe4", 3, USET_SPAN_CONTAINED), 2);
    // Here the same three bytes are spanned to the end: 'a' and 'b' are in the ASCII range and the
    // cut-off byte counts as U+FFFD.
    UnicodeSet asciiAndFFFD(0, 0x7f);
    asciiAndFFFD.add(0xfffd).freeze();
    EXPECT_EQ(asciiAndFFFD.spanUTF8("ab\xe4", 3, USET_SPAN_CONTAINED), 3);
}

TEST(UnicodeSetSpan, EmptyAndNulTerminatedTexts) {
    UnicodeSet set(0x61, 0x7a);
    // The second pass freezes the same set, so the expectations must hold with and without the
    // tables.
    for (int frozen = 0; frozen < 2; ++frozen) {
        if (frozen) set.freeze();
        const char16_t empty16[] = {0};
        EXPECT_EQ(set.span(empty16, 0, USET_SPAN_CONTAINED), 0);
        EXPECT_EQ(set.spanBack(empty16, -1, USET_SPAN_CONTAINED), 0);
        EXPECT_EQ(set.spanUTF8("", -1, USET_SPAN_NOT_CONTAINED), 0);
        // The explicit 0 ends the text for calls with length -1. Forward, "ab" gives 2. Backward,
        // 'c' alone is contained, giving 3. For NOT_CONTAINED backward, 'c' stops the span at
        // once, so the result is the full length 4.
        const char16_t text[] = {u'a', u'b', u'1', u'c', 0};
        EXPECT_EQ(set.span(text, -1, USET_SPAN_CONTAINED), 2);
        EXPECT_EQ(set.spanBack(text, -1, USET_SPAN_CONTAINED), 3);
        EXPECT_EQ(set.spanUTF8("ab1c", -1, USET_SPAN_SIMPLE), 2);
        EXPECT_EQ(set.spanBackUTF8("ab1c", -1, USET_SPAN_NOT_CONTAINED), 4);
        EXPECT_EQ(uset_span(set.toUSet(), text, -1, USET_SPAN_CONTAINED), 2);
    }
}

}  // namespace
