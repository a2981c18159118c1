// RuleBasedBreakIterator over small hand-built rule data: navigation in every
// direction and through each random-access strategy, look-ahead, rule status,
// text setters, copies and buffer clones, validation of corrupt data, and the
// byte-order round trip of a "brk" item.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vok/rbbi.h"
#include "vok/schriter.h"
#include "vok/ubrk.h"
#include "vok/unistr.h"
#include "vok/utext.h"
#include "breaks/rbbidata.h"
#include "data/udatamem.h"
#include "data/udataswp.h"
#include "tries/utrie.h"

// Turns hand-written state tables into the binary block that the iterator reads, then compares the
// boundaries it reports with literal lists. A RuleData goes through build(), which lays out
// header, tables, trie, source and status values, and open() constructs an iterator over those
// bytes while keeping them alive beside it. Navigation tests collect positions with
// forwardBoundaries() and backwardBoundaries(), so both directions can be held against one
// ascending list. The validation and byte-order tests start from the same good block, change a
// single field and expect a particular error. Text set from a string must outlive its use, because
// the iterator reads the characters in place.
U_NAMESPACE_USE

namespace {

// ---- A builder of compiled rule data --------------------------------------------

struct Row {
    // accepting is 0 where no match ends, -1 for a plain match end, and a positive number where
    // the look-ahead of that number is completed. A non-zero lookAhead with accepting 0 marks the
    // '/' position to remember. tagIdx points at the count of a group in RuleData::status, not at
    // a group number.
    int16_t accepting, lookAhead, tagIdx;
    // May be shorter than the category count: tableBytes() fills the rest with 0, the stop state,
    // so {} means that no character continues the match.
    std::vector<uint16_t> next;  // one per category
};

// A state's number is its index in rows and next entries refer to it, so inserting or removing a
// row means renumbering the transitions.
struct Table {
    uint32_t flags = 0;
    std::vector<Row> rows;  // row 0 is the stop state, row 1 the start state
};

// The limit is exclusive: {'a', 'b', 3} covers only 'a'. Ranges are applied in order and a later
// one overwrites an earlier one.
struct CategoryRange {
    UChar32 start, limit;
    uint16_t value;
};

struct RuleData {
    uint32_t catCount = 0;
    // Becomes the trie's initial value, so a code point outside the listed ranges gets this
    // category rather than 0.
    uint16_t defaultCategory = 0;
    std::vector<CategoryRange> categories;
    Table forward, reverse, safeForward, safeReverse;  // empty rows: absent
    // A sequence of groups, each a count followed by that many values. In {1, 0, 1, 200, 2, 5, 7}
    // the groups begin at indexes 0, 2 and 4, which are the only usable tagIdx values.
    std::vector<int32_t> status;
    std::u16string source;
};

// Callback for utrie_serialize(), asked about the block of code points that starts at start. The
// initial value is read at U+10FFFF, so no fixture may give that code point a category of its own.
uint32_t U_CALLCONV foldedValue(UNewTrie *trie, UChar32 start, int32_t offset) {
    // A lead surrogate whose block has values other than the initial one points to it.
    uint32_t initial = utrie_get32(trie, 0x110000 - 1, nullptr);
    // One lead surrogate covers 0x400 code points, hence the size of the scan. The letters from
    // U+10400 on all lie under the single lead U+D801.
    for (UChar32 c = start; c < start + 0x400; ++c) {
        UBool inBlockZero;
        uint32_t v = utrie_get32(trie, c, &inBlockZero);
        if (inBlockZero) {
            // A block still shared as block zero holds only initial values and can be skipped
            // whole; the loop's own ++c supplies the last step.
            c += UTRIE_DATA_BLOCK_LENGTH - 1;
        } else if (v != initial) {
            // Bit 15 keeps the result distinct from the 0 returned for a lead without data,
            // whatever the offset is.
            return (uint32_t)offset | 0x8000;
        }
    }
    return 0;
}

// Pads the whole vector, not just the new bytes, to a multiple of 4. The next section therefore
// starts on a 32-bit boundary, provided the vector was aligned to begin with.
void appendBytes(std::vector<uint8_t> &out, const void *p, size_t n) {
    const uint8_t *b = (const uint8_t *)p;
    out.insert(out.end(), b, b + n);
    while (out.size() % 4 != 0) out.push_back(0);
}

// Serialises a table as four 32-bit header words followed by fixed-length rows. With 8 categories
// a row takes 8 + 2 * 8 = 24 bytes, so the five-row word table takes 16 + 5 * 24 = 136 bytes.
std::vector<uint8_t> tableBytes(const Table &t, uint32_t catCount) {
    std::vector<uint8_t> out;
    // An absent table has to yield no bytes at all, not a header with zero rows, since build()
    // records offset 0 and length 0 for an empty section.
    if (t.rows.empty()) return out;
    uint32_t rowLen = 8 + 2 * catCount;
    uint32_t header[4] = {(uint32_t)t.rows.size(), rowLen, t.flags, 0};
    appendBytes(out, header, sizeof(header));
    for (const Row &r : t.rows) {
        // The fourth value is a zero filler that brings the fixed part of the row to 8 bytes,
        // matching the 8 in rowLen.
        std::vector<int16_t> row = {r.accepting, r.lookAhead, r.tagIdx, 0};
        for (uint32_t c = 0; c < catCount; ++c) row.push_back((int16_t)(c < r.next.size() ? r.next[c] : 0));
        // Rows are appended without padding because the reader steps by rowLen; padding a row here
        // would shift the ones after it. Only the end of the table is padded.
        out.insert(out.end(), (const uint8_t *)row.data(), (const uint8_t *)(row.data() + row.size()));
    }
    while (out.size() % 4 != 0) out.push_back(0);
    return out;
}

// Builds the map from code point to category and serialises it with 16-bit values. The ranges are
// set in list order with overwriting on, which a fixture can use to carve a character out of an
// earlier range.
std::vector<uint8_t> trieBytes(const RuleData &d) {
    UNewTrie *trie = utrie_open(nullptr, nullptr, 50000, d.defaultCategory, 0, true);
    for (const CategoryRange &r : d.categories) utrie_setRange32(trie, r.start, r.limit, r.value, true);
    UErrorCode status = U_ZERO_ERROR;
    // This call has no destination and only measures. It reports the lack of room through status,
    // which is why status is reset before the real call; otherwise the second call would see a
    // failure and write nothing.
    int32_t length = utrie_serialize(trie, nullptr, 0, foldedValue, true, &status);
    status = U_ZERO_ERROR;
    std::vector<uint8_t> out((size_t)length);
    utrie_serialize(trie, out.data(), length, foldedValue, true, &status);
    utrie_close(trie);
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(U_SUCCESS(status));
    while (out.size() % 4 != 0) out.push_back(0);
    return out;
}

// The compiled block, in 32-bit units so that it is aligned.
std::vector<uint32_t> build(const RuleData &d) {
    // The order of the sections must match the order of the offset and length pairs in
    // RBBIDataHeader: forward, reverse, safe forward, safe reverse, trie, source, status.
    std::vector<uint8_t> sections[7] = {
        tableBytes(d.forward, d.catCount),     tableBytes(d.reverse, d.catCount),
        tableBytes(d.safeForward, d.catCount), tableBytes(d.safeReverse, d.catCount),
        trieBytes(d),                          {},
        {}};
    std::u16string src = d.source;
    // The rule source is stored with its terminating NUL, so its recorded length includes it: the
    // 12 characters of the word rules become 13 units, or 26 bytes.
    src.push_back(0);
    sections[5].assign((const uint8_t *)src.data(), (const uint8_t *)(src.data() + src.size()));
    sections[6].assign((const uint8_t *)d.status.data(), (const uint8_t *)(d.status.data() + d.status.size()));

    RBBIDataHeader h;
    // Header fields that are not assigned below stay zero, so equal input gives an equal block.
    memset(&h, 0, sizeof(h));
    h.fMagic = RBBI_DATA_MAGIC;
    h.fFormatVersion[0] = RBBI_DATA_FORMAT_VERSION;
    h.fCatCount = d.catCount;
    // Treats the header's offset and length fields from fFTable on as one array of 14 words. This
    // relies on them being consecutive and in section order.
    uint32_t *pairs = &h.fFTable;
    uint32_t offset = sizeof(h);
    std::vector<uint8_t> body;
    for (int i = 0; i < 7; ++i) {
        size_t length = sections[i].size();
        pairs[2 * i] = length != 0 ? offset : 0;
        // The length is recorded without padding while the next offset is taken from the padded
        // body. A 26-byte source is listed as 26 bytes, but the status table begins 28 bytes after
        // it.
        pairs[2 * i + 1] = (uint32_t)length;
        appendBytes(body, sections[i].data(), length);
        offset = (uint32_t)(sizeof(h) + body.size());
    }
    // The total covers the header and the padded body, and is the number that the constructor and
    // the swapper check against the bytes they are given.
    h.fLength = offset;
    std::vector<uint32_t> out((offset + 3) / 4);
    memcpy(out.data(), &h, sizeof(h));
    memcpy((uint8_t *)out.data() + sizeof(h), body.data(), body.size());
    return out;
}

// ---- Fixtures ---------------------------------------------------------------------

// Categories: 3 letters (a-z, U+10400..U+1044F), 4 space, 5 anything else,
// 6 '#' (its boundary carries two status values), 7 'z' (no rule matches it).
// Words are runs of letters; every other character stands alone.
enum { kLetter = 3, kSpace = 4, kOther = 5, kHash = 6, kStuck = 7, kCats = 8 };

// The two flags decide which safe tables are present, and so which strategy the iterator has for
// random access. The boundaries must not depend on them.
RuleData wordData(bool safeForward, bool safeReverse) {
    RuleData d;
    d.catCount = kCats;
    d.defaultCategory = kOther;
    // The first range includes only 'a' to 'y', as its limit is exclusive; 'z' gets its own
    // category from the last entry.
    d.categories = {{'a', 'z', kLetter}, {0x10400, 0x10450, kLetter}, {' ', ' ' + 1, kSpace},
                    {'#', '#' + 1, kHash}, {'z', 'z' + 1, kStuck}};
    // Status groups: 0 -> {0}, 2 -> {200}, 4 -> {5, 7}.
    d.status = {1, 0, 1, 200, 2, 5, 7};
    // For "ab " the machine goes 1 -> 2 -> 2, and the space then leads to 0. The last accepting
    // state was 2, so the boundary is after "ab" with tag index 2, whose group is {200}.
    Table t;
    t.rows = {
        {0, 0, 0, {}},                                  // 0 stop
        {0, 0, 0, {0, 0, 0, 2, 3, 3, 4, 0}},            // 1 start ('z' stops at once)
        {-1, 0, 2, {0, 0, 0, 2, 0, 0, 0, 0}},           // 2 in a word
        {-1, 0, 0, {}},                                 // 3 after a space or other
        {-1, 0, 4, {}},                                 // 4 after '#'
    };
    d.forward = t;
    d.reverse = t;  // the language is its own mirror image
    // The same table can serve as a safe table because the word rules need no context beyond the
    // current run.
    if (safeForward) d.safeForward = t;
    if (safeReverse) d.safeReverse = t;
    d.source = u"$letter+; .;";
    return d;
}

// Categories 3 'a', 4 'b', 5 other. Rule "a / b" (boundary after an 'a' that
// a 'b' follows); a completed look-ahead continues into "bb", which the
// state machine would accept as a longer match without the hard-break flag.
RuleData lookAheadData(bool hardBreak) {
    // With "abb" the states are 1, 2, 3, 4. State 2 remembers position 1 and state 3 completes the
    // look-ahead: with the flag the result is 1, without it the machine reaches state 4 and the
    // result is 3.
    RuleData d;
    d.catCount = 6;
    d.defaultCategory = 5;
    d.categories = {{'a', 'b', 3}, {'b', 'c', 4}};
    d.status = {1, 0};
    d.forward.flags = hardBreak ? RBBI_LOOKAHEAD_HARD_BREAK : 0;
    d.forward.rows = {
        {0, 0, 0, {}},
        {0, 0, 0, {0, 0, 0, 2, 4, 4}},   // 1 start
        {0, 1, 0, {0, 0, 0, 0, 3, 0}},   // 2 after 'a': the '/' of rule 1
        {1, 1, 0, {0, 0, 0, 0, 4, 0}},   // 3 rule 1 complete; "b" goes on
        {-1, 0, 0, {}},                  // 4 a plain boundary
    };
    // Backwards every character is its own match. The tests for this data only move forward, so
    // the reverse table has no look-ahead counterpart.
    d.reverse.rows = {{0, 0, 0, {}}, {0, 0, 0, {0, 0, 0, 2, 2, 2}}, {-1, 0, 0, {}}};
    return d;
}

// An iterator over compiled bytes, with the bytes it reads in place.
struct OwnedIterator {
    // Declared before bi, so it is destroyed after it: the iterator holds a pointer into this
    // storage.
    std::vector<uint32_t> block;
    std::unique_ptr<RuleBasedBreakIterator> bi;
    RuleBasedBreakIterator *operator->() const { return bi.get(); }
    RuleBasedBreakIterator &operator*() const { return *bi; }
};

OwnedIterator open(std::vector<uint32_t> block, UErrorCode &status) {
    // The block is moved into its final owner before its address is taken. Moving the struct later
    // keeps that address valid, as a moved vector hands over its buffer.
    OwnedIterator o{std::move(block), nullptr};
    // The length passed is the full size of the vector in bytes. Failures are left in status for
    // the caller, and the iterator object exists even then.
    o.bi.reset(new RuleBasedBreakIterator((const uint8_t *)o.block.data(), (uint32_t)(o.block.size() * 4),
                                          status));
    return o;
}

// Starts from first(), so the result holds 0 even for empty text, and DONE itself is not included.
std::vector<int32_t> forwardBoundaries(BreakIterator &bi) {
    std::vector<int32_t> out = {bi.first()};
    for (int32_t p = bi.next(); p != BreakIterator::DONE; p = bi.next()) out.push_back(p);
    return out;
}

// Collects from the end and then reverses, so that the result can be compared directly with that
// of forwardBoundaries().
std::vector<int32_t> backwardBoundaries(BreakIterator &bi) {
    std::vector<int32_t> out = {bi.last()};
    for (int32_t p = bi.previous(); p != BreakIterator::DONE; p = bi.previous()) out.push_back(p);
    std::reverse(out.begin(), out.end());
    return out;
}

// ---- Navigation ------------------------------------------------------------------

struct Variant {
    const char *name;
    bool safeForward, safeReverse;
};

// The rows cover each combination of the two safe tables, since following(), preceding() and
// isBoundary() may take a different route for each.
const Variant kVariants[] = {
    {"reverse rules only", false, false},
    {"safe forward", true, false},
    {"safe reverse", false, true},
    {"both safe tables", true, true},
};

TEST(RuleBasedBreakIterator, BoundariesAgreeInEveryDirectionAndStrategy) {
    // "ab", " ", "c<U+10400>d", ",", "<U+1F600>", "e": a letter pair inside a
    // word, and an other character that is a pair on its own.
    const UnicodeString text(u"ab c\U00010400d,\U0001F600e");
    // In UTF-16 units: "ab" is 0-2, the space 2-3, the word with its surrogate pair 3-7, the comma
    // 7-8, the emoji 8-10 and "e" 10-11.
    const std::vector<int32_t> expected = {0, 2, 3, 7, 8, 10, 11};
    const int32_t length = text.length();
    for (const Variant &v : kVariants) {
        SCOPED_TRACE(v.name);
        UErrorCode status = U_ZERO_ERROR;
        auto bi = open(build(wordData(v.safeForward, v.safeReverse)), status);
        ASSERT_EQ(status, U_ZERO_ERROR);
        bi->setText(text);
        EXPECT_EQ(forwardBoundaries(*bi), expected);
        EXPECT_EQ(backwardBoundaries(*bi), expected);
        // Runs two past each end, and through offsets 5 and 9, which fall between the halves of
        // surrogate pairs. At 5 the answers are following 7 and preceding 3; at 9 they are 10 and
        // 8.
        for (int32_t i = -2; i <= length + 2; ++i) {
            SCOPED_TRACE(i);
            auto after = std::upper_bound(expected.begin(), expected.end(), i);
            // following() is strict: at a boundary it gives the next one, so offset 3 yields 7.
            // Negative offsets yield 0, and offsets at or past the end yield DONE.
            int32_t wantFollowing = i < 0 ? 0 : (after == expected.end() ? -1 : *after);
            auto before = std::lower_bound(expected.begin(), expected.end(), i);
            // preceding() is strict too: offset 7 yields 3, and offset 0 yields DONE. Past the end
            // it yields the text length.
            int32_t wantPreceding = i > length ? length : (before == expected.begin() ? -1 : *(before - 1));
            // Overrides the -1 computed above: a negative offset is treated as the start of the
            // text and not as DONE, unlike offset 0.
            if (i < 0) wantPreceding = 0;
            EXPECT_EQ(bi->following(i), wantFollowing);
            // The position is compared only after a successful move; what current() gives after
            // DONE is not pinned down here.
            if (wantFollowing != -1) {
                EXPECT_EQ(bi->current(), wantFollowing);
            }
            EXPECT_EQ(bi->preceding(i), wantPreceding);
            if (wantPreceding != -1) {
                EXPECT_EQ(bi->current(), wantPreceding);
            }
            bool boundary = std::binary_search(expected.begin(), expected.end(), i);
            EXPECT_EQ((bool)bi->isBoundary(i), boundary);
        }
        // Stepping with next(n) both ways.
        bi->first();
        // From 0 three steps pass 2 and 3 and stop at 7; two steps back pass 3 and stop at 2. A
        // count beyond the remaining boundaries gives DONE.
        EXPECT_EQ(bi->next(3), 7);
        EXPECT_EQ(bi->next(-2), 2);
        EXPECT_EQ(bi->next(100), -1);
    }
}

// On empty text first() and last() both give 0 and moves from there are DONE, yet 0 still counts
// as a boundary.
TEST(RuleBasedBreakIterator, EmptyTextAndTheEnds) {
    UErrorCode status = U_ZERO_ERROR;
    auto bi = open(build(wordData(true, true)), status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    const UnicodeString text1;  // the iterator reads it in place
    bi->setText(text1);
    EXPECT_EQ(bi->first(), 0);
    EXPECT_EQ(bi->next(), -1);
    EXPECT_EQ(bi->last(), 0);
    EXPECT_EQ(bi->previous(), -1);
    EXPECT_EQ(bi->following(0), -1);
    EXPECT_EQ(bi->preceding(0), -1);
    EXPECT_TRUE(bi->isBoundary(0));

    const UnicodeString text2(u"ab cd");  // the iterator reads it in place
    bi->setText(text2);
    EXPECT_EQ(bi->following(5), -1);
    EXPECT_EQ(bi->preceding(0), -1);
    // An offset outside the text is clamped to the nearer end, and that end is itself the answer,
    // whereas offsets exactly at the ends give DONE.
    EXPECT_EQ(bi->following(-5), 0);
    EXPECT_EQ(bi->preceding(99), 5);
    EXPECT_FALSE(bi->isBoundary(-1));
    EXPECT_FALSE(bi->isBoundary(6));
    // A query outside the text answers false but still places the iterator: after isBoundary(6)
    // the position is the end, 5.
    EXPECT_EQ(bi->current(), 5);
}

// A default-constructed iterator must be usable, not just destructible: it accepts text and
// answers status and rule queries with empty results.
TEST(RuleBasedBreakIterator, WithoutRulesEveryMoveIsDone) {
    RuleBasedBreakIterator bi;
    const UnicodeString text3(u"abc");  // the iterator reads it in place
    bi.setText(text3);
    EXPECT_EQ(bi.first(), 0);
    EXPECT_EQ(bi.next(), -1);
    EXPECT_EQ(bi.previous(), -1);
    EXPECT_EQ(bi.getRuleStatus(), 0);
    EXPECT_TRUE(bi.getRules().isEmpty());
    // Starts at a non-zero value so that the check below shows getBinaryRules() really writes the
    // length.
    uint32_t length = 99;
    EXPECT_EQ(bi.getBinaryRules(length), nullptr);
    EXPECT_EQ(length, 0u);
}

// The start row sends 'z' to state 0 without an accepting state, so no match has any length. The
// iterator must still move on, or next() would return the same position forever.
TEST(RuleBasedBreakIterator, UnmatchedCharacterStillAdvancesByACodePoint) {
    UErrorCode status = U_ZERO_ERROR;
    auto bi = open(build(wordData(false, true)), status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // 'z' stops the forward table at once; U+1F600 in the middle is ordinary.
    const UnicodeString text4(u"zz\U0001F600z");  // the iterator reads it in place
    bi->setText(text4);
    // Each 'z' moves by one unit but U+1F600 by two, which is why 3, the middle of the pair, is
    // absent.
    EXPECT_EQ(forwardBoundaries(*bi), (std::vector<int32_t>{0, 1, 2, 4, 5}));
    EXPECT_EQ(backwardBoundaries(*bi), (std::vector<int32_t>{0, 1, 2, 4, 5}));
}

// In the "ab" cases the second boundary comes from a fresh start at 'b', which goes straight to
// state 4. In "aa" the second 'a' stops state 2 before it accepts, so the step of one character is
// the fallback for no match.
TEST(RuleBasedBreakIterator, LookAheadHardBreakReturnsAtTheSlash) {
    struct Case {
        bool hardBreak;
        const char16_t *text;
        std::vector<int32_t> boundaries;
    } cases[] = {
        {true, u"ab", {0, 1, 2}},       // "a / b" completes: boundary after 'a'
        {true, u"abb", {0, 1, 2, 3}},   // ...at once, the longer "abb" is not tried
        {false, u"abb", {0, 3}},        // without the flag the machine goes on past it
        {false, u"ab", {0, 1, 2}},      // the completed look-ahead stands when nothing follows
        {true, u"aa", {0, 1, 2}},       // an unfinished look-ahead is no boundary
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (const char *)(c.hardBreak ? "hard " : "soft ")
                                        << UnicodeString(c.text).length());
        UErrorCode status = U_ZERO_ERROR;
        auto bi = open(build(lookAheadData(c.hardBreak)), status);
        ASSERT_EQ(status, U_ZERO_ERROR);
        const UnicodeString text5(c.text);
        bi->setText(text5);
        EXPECT_EQ(forwardBoundaries(*bi), c.boundaries);
    }
}

// Only bounds are checked, as disagreeing tables define no single right answer. Trusting the
// backward result alone could return a position on the wrong side, or one equal to the offset.
TEST(RuleBasedBreakIterator, RandomAccessStaysOnTheRightSideWhenTheDirectionsDisagree) {
    // Forward every character stands alone; backward letters run together.
    // Rules like that (a mistake, or fuzzed data) must still give following()
    // a boundary after the offset and preceding() one before it.
    RuleData d = wordData(true, false);
    // Each used category leads to state 2, which accepts and has no successors, so a forward match
    // is one character. d.reverse keeps the word table, where "abcd" is a single run.
    d.forward.rows = {{0, 0, 0, {}}, {0, 0, 0, {0, 0, 0, 2, 2, 2, 2, 2}}, {-1, 0, 0, {}}};
    d.safeForward = d.forward;
    UErrorCode status = U_ZERO_ERROR;
    auto bi = open(build(d), status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    const UnicodeString text(u"abcd");
    bi->setText(text);
    for (int32_t i = 0; i < 4; ++i) {
        int32_t f = bi->following(i);
        EXPECT_GT(f, i);
        EXPECT_LE(f, 4);
        // Offsets 1 to 4 are tried here, so that a boundary before the offset exists in each case.
        int32_t p = bi->preceding(i + 1);
        EXPECT_LT(p, i + 1);
        EXPECT_GE(p, 0);
    }
}

// ---- Rule status -------------------------------------------------------------------

TEST(RuleBasedBreakIterator, RuleStatusForwardBackwardAndVectors) {
    for (const Variant &v : kVariants) {
        SCOPED_TRACE(v.name);
        UErrorCode status = U_ZERO_ERROR;
        auto bi = open(build(wordData(v.safeForward, v.safeReverse)), status);
        ASSERT_EQ(status, U_ZERO_ERROR);
        const UnicodeString text6(u"ab #cd");  // the iterator reads it in place
        bi->setText(text6);
        // Boundaries 2 (word), 3 (space), 4 ('#': {5, 7}), 6 (word).
        struct Step {
            int32_t pos, status;
            std::vector<int32_t> vec;
        } steps[] = {{0, 0, {0}}, {2, 200, {200}}, {3, 0, {0}}, {4, 7, {5, 7}}, {6, 200, {200}}};
        // The forward pass starts at the first step without calling next(), which is why position
        // 0 is exempt from that assertion below.
        bi->first();
        for (const Step &s : steps) {
            if (s.pos != 0) {
                ASSERT_EQ(bi->next(), s.pos);
            }
            EXPECT_EQ(bi->getRuleStatus(), s.status) << s.pos;
        }
        // Backwards the status is computed when asked for and matches.
        bi->last();
        EXPECT_EQ(bi->getRuleStatus(), 200);
        for (int i = 3; i >= 0; --i) {
            ASSERT_EQ(bi->previous(), steps[i].pos);
            EXPECT_EQ(bi->getRuleStatus(), steps[i].status) << steps[i].pos;
            int32_t vec[4] = {-1, -1, -1, -1};
            UErrorCode vs = U_ZERO_ERROR;
            int32_t n = bi->getRuleStatusVec(vec, 4, vs);
            EXPECT_EQ(vs, U_ZERO_ERROR);
            EXPECT_EQ(std::vector<int32_t>(vec, vec + n), steps[i].vec);
            // Asking for the status after a backward move must not disturb the position, whatever
            // work it takes to find the value.
            EXPECT_EQ(bi->current(), steps[i].pos);
        }
        // Random access leaves a valid status too.
        EXPECT_EQ(bi->following(3), 4);
        EXPECT_EQ(bi->getRuleStatus(), 7);
        EXPECT_EQ(bi->preceding(6), 4);
        EXPECT_EQ(bi->getRuleStatus(), 7);
    }
}

// The return value is the number of values in the group, not the number stored, so a caller can
// measure with a null array and retry. What fits is stored even on overflow.
TEST(RuleBasedBreakIterator, RuleStatusVecCapacity) {
    UErrorCode status = U_ZERO_ERROR;
    auto bi = open(build(wordData(true, true)), status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    const UnicodeString text7(u"#");  // the iterator reads it in place
    bi->setText(text7);
    ASSERT_EQ(bi->next(), 1);
    UErrorCode vs = U_ZERO_ERROR;
    EXPECT_EQ(bi->getRuleStatusVec(nullptr, 0, vs), 2);
    EXPECT_EQ(vs, U_BUFFER_OVERFLOW_ERROR);
    int32_t one[1] = {-1};
    vs = U_ZERO_ERROR;
    EXPECT_EQ(bi->getRuleStatusVec(one, 1, vs), 2);
    EXPECT_EQ(vs, U_BUFFER_OVERFLOW_ERROR);
    EXPECT_EQ(one[0], 5);
    // A status that already holds a failure on entry makes the call return 0 without doing its
    // work.
    vs = U_ILLEGAL_ARGUMENT_ERROR;
    EXPECT_EQ(bi->getRuleStatusVec(one, 1, vs), 0);
}

// ---- Text ---------------------------------------------------------------------------

TEST(RuleBasedBreakIterator, TextSetters) {
    UErrorCode status = U_ZERO_ERROR;
    auto bi = open(build(wordData(true, true)), status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    const std::vector<int32_t> words = {0, 2, 3, 5};

    UnicodeString s(u"ab cd");
    bi->setText(s);
    EXPECT_EQ(forwardBoundaries(*bi), words);
    UnicodeString seen;
    bi->getText().getText(seen);
    EXPECT_EQ(seen, s);

    // Replaces the string set earlier; each setter below must drop the previous text and restart
    // from the new one.
    UText *ut = utext_openUChars(nullptr, u"ab cd", 5, &status);
    bi->setText(ut, status);
    utext_close(ut);  // the iterator keeps its own record over the same characters
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(forwardBoundaries(*bi), words);
    UText *copy = bi->getUText(nullptr, status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(utext_nativeLength(copy), 5);
    utext_close(copy);

    // adoptText() takes ownership, so the character iterator is allocated with new and not deleted
    // here.
    bi->adoptText(new StringCharacterIterator(UnicodeString(u"ab cd")));
    EXPECT_EQ(forwardBoundaries(*bi), words);
    // An iterator whose range does not start at 0 gives an empty text.
    bi->adoptText(new StringCharacterIterator(UnicodeString(u"ab cd"), 1, 5, 1));
    EXPECT_EQ(forwardBoundaries(*bi), (std::vector<int32_t>{0}));
    // Adopting null leaves the iterator with an empty text, where last() is 0.
    bi->adoptText(nullptr);
    EXPECT_EQ(bi->last(), 0);

    // UTF-8 text: native indexes are bytes (U+00E9 is 2 bytes, "other").
    UText *u8 = utext_openUTF8(nullptr, "ab \xc3\xa9 cd", -1, &status);
    bi->setText(u8, status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(forwardBoundaries(*bi), (std::vector<int32_t>{0, 2, 3, 5, 6, 8}));
    EXPECT_EQ(backwardBoundaries(*bi), (std::vector<int32_t>{0, 2, 3, 5, 6, 8}));
    // Byte 4 is the second byte of U+00E9, so it lies inside a character and can't be a boundary.
    EXPECT_FALSE(bi->isBoundary(4));
    utext_close(u8);
}

// ---- Copies ---------------------------------------------------------------------------

TEST(RuleBasedBreakIterator, CopiesShareRulesAndKeepTheirPosition) {
    UErrorCode status = U_ZERO_ERROR;
    std::vector<uint32_t> block = build(wordData(true, true));
    auto bi = open(block, status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    UnicodeString text(u"ab cd ef");
    bi->setText(text);
    // Moves the original to 5, away from the start, so that the copy's position shows whether it
    // was carried over.
    bi->following(3);

    std::unique_ptr<RuleBasedBreakIterator> copy(bi->clone());
    EXPECT_TRUE(*copy == *bi);
    EXPECT_EQ(copy->current(), 5);
    EXPECT_EQ(copy->next(), 6);
    EXPECT_EQ(bi->current(), 5);  // independent positions
    EXPECT_EQ(copy->getRules(), UnicodeString(u"$letter+; .;"));
    EXPECT_EQ(copy->hashCode(), bi->hashCode());

    // The same rules from another block compare equal; other text does not.
    std::vector<uint32_t> block2 = block;
    auto other = open(block2, status);
    other->setText(text);
    // Equality covers rules, text and position: other is still at 0 while bi is at 5, and moving
    // it to 5 makes them equal.
    EXPECT_FALSE(*other == *bi);  // the same text at another position
    other->following(3);
    EXPECT_TRUE(*other == *bi);
    const UnicodeString text8(u"xy");  // the iterator reads it in place
    other->setText(text8);
    EXPECT_FALSE(*other == *bi);
    RuleBasedBreakIterator empty;
    EXPECT_FALSE(empty == *bi);

    // An adopted character iterator is copied: the copy outlives the original.
    bi->adoptText(new StringCharacterIterator(UnicodeString(u"ab cd")));
    RuleBasedBreakIterator assigned;
    assigned = *bi;
    // Destroys only the iterator. bi.block stays alive, and it has to, because assigned goes on
    // reading its rules from there.
    bi.bi.reset();
    EXPECT_EQ(forwardBoundaries(assigned), (std::vector<int32_t>{0, 2, 3, 5}));

    uint32_t length = 0;
    const uint8_t *bytes = assigned.getBinaryRules(length);
    // The address is that of the first block, which shows that assignment shares the rule bytes
    // and does not copy them.
    EXPECT_EQ(bytes, (const uint8_t *)bi.block.data());
    EXPECT_EQ(length, block.size() * 4);
}

TEST(RuleBasedBreakIterator, BufferCloneSizesAndPlacement) {
    UErrorCode status = U_ZERO_ERROR;
    auto bi = open(build(wordData(true, true)), status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    UnicodeString text(u"ab cd");
    bi->setText(text);

    int32_t needed = 0;
    // A size of 0 is a request for the size needed: nothing is cloned and needed is overwritten.
    // The extra 7 bytes are the most that aligning to 8 can cost.
    EXPECT_EQ(bi->createBufferClone(nullptr, needed, status), nullptr);
    EXPECT_EQ(needed, (int32_t)sizeof(RuleBasedBreakIterator) + 7);
    EXPECT_LE(needed, U_BRK_SAFECLONE_BUFFERSIZE);

    // The 16 spare bytes leave room for the misaligned starts used below. Static storage also
    // means the bytes can still be inspected once a clone is closed.
    alignas(8) static char buffer[U_BRK_SAFECLONE_BUFFERSIZE + 16];
    const int32_t exact = (int32_t)sizeof(RuleBasedBreakIterator);
    struct Case {
        int32_t misalign, size;
        bool inPlace;
    } cases[] = {
        {0, needed, true}, {3, needed, true}, {7, needed, true},  // the reported size fits anywhere
        {0, exact, true},                                         // the bare size when aligned
        {1, exact, false},                                        // ...but not after aligning up
        {0, exact - 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.misalign << " " << c.size);
        UErrorCode cs = U_ZERO_ERROR;
        // The size is passed by reference and may be changed, so a local copy is handed over, and
        // c.size stays usable in the range check.
        int32_t size = c.size;
        char *where = buffer + c.misalign;
        BreakIterator *clone = bi->createBufferClone(where, size, cs);
        ASSERT_NE(clone, nullptr);
        bool inside = (char *)clone >= where && (char *)clone + sizeof(RuleBasedBreakIterator) <= where + c.size;
        EXPECT_EQ(inside, c.inPlace);
        EXPECT_EQ((uintptr_t)clone % 8, 0u);
        EXPECT_EQ(cs, c.inPlace ? U_ZERO_ERROR : U_SAFECLONE_ALLOCATED_WARNING);
        EXPECT_EQ((bool)clone->isBufferClone(), c.inPlace);
        EXPECT_EQ(forwardBoundaries(*clone), (std::vector<int32_t>{0, 2, 3, 5}));
        // One call closes both kinds: a heap clone is freed, while a buffer clone is only
        // destroyed, since its memory belongs to the caller.
        ubrk_close((UBreakIterator *)clone);
        if (c.inPlace) {
            uint32_t mark;
            // A closed buffer clone has its first four bytes overwritten with a marker. This is
            // checked only in place, because a heap clone's memory is gone by now.
            memcpy(&mark, clone, 4);
            EXPECT_EQ(mark, 0xdeadbeefu);
        }
    }
}

// ---- Validation ------------------------------------------------------------------------

RBBIDataHeader *headerOf(std::vector<uint32_t> &b) { return (RBBIDataHeader *)b.data(); }
// Section offsets in the header count bytes from the start of the block, header included, so they
// are added to the block's own address.
RBBIStateTable *tableAt(std::vector<uint32_t> &b, uint32_t offset) {
    return (RBBIStateTable *)((char *)b.data() + offset);
}
// The rows are found through the table's own row length, so a mutation has to locate its row
// before it changes that field.
RBBIStateTableRow *rowOf(std::vector<uint32_t> &b, uint32_t offset, int row) {
    return const_cast<RBBIStateTableRow *>(rbbiRow(tableAt(b, offset), row));
}
uint16_t *nextStates(std::vector<uint32_t> &b, uint32_t offset, int row) {
    return const_cast<uint16_t *>(rbbiNextStates(rowOf(b, offset, row)));
}

TEST(RuleBasedBreakIterator, CorruptDataIsRejected) {
    using Mutation = std::function<void(std::vector<uint32_t> &)>;
    // Tables have states 0 to 4, so next state 5 is the first bad one. The status table has 7
    // entries, so tag index 7 is just outside it, and 5 is inside the group that starts at 4.
    // Raising that group's count to 3 would need an entry 7.
    struct Case {
        const char *what;
        Mutation mutate;
    } cases[] = {
        {"magic", [](auto &b) { headerOf(b)->fMagic = 0xb1a1; }},
        {"format version", [](auto &b) { headerOf(b)->fFormatVersion[0] = 2; }},
        {"total length below the header", [](auto &b) { headerOf(b)->fLength = 64; }},
        {"category count against the row length", [](auto &b) { headerOf(b)->fCatCount = kCats + 1; }},
        {"forward table outside the data",
         [](auto &b) { headerOf(b)->fFTable = headerOf(b)->fLength - 8; }},
        {"reverse table length past the end", [](auto &b) { headerOf(b)->fRTableLen += 0x100000; }},
        {"misaligned trie", [](auto &b) { headerOf(b)->fTrie += 2; }},
        {"status table inside the header", [](auto &b) { headerOf(b)->fStatusTable = 8; }},
        {"no forward table", [](auto &b) { headerOf(b)->fFTableLen = 0; }},
        {"no status table", [](auto &b) { headerOf(b)->fStatusTableLen = 0; }},
        {"more states than rows", [](auto &b) { tableAt(b, headerOf(b)->fFTable)->fNumStates = 50; }},
        {"row length", [](auto &b) { tableAt(b, headerOf(b)->fSRTable)->fRowLen += 2; }},
        {"next state out of range",
         [](auto &b) { nextStates(b, headerOf(b)->fRTable, 1)[kLetter] = 5; }},
        {"next state in a safe table",
         [](auto &b) { nextStates(b, headerOf(b)->fSFTable, 2)[0] = 0xffff; }},
        {"tag index past the status table", [](auto &b) { rowOf(b, headerOf(b)->fFTable, 2)->fTagIdx = 7; }},
        {"tag index inside a group", [](auto &b) { rowOf(b, headerOf(b)->fFTable, 2)->fTagIdx = 5; }},
        {"negative tag index", [](auto &b) { rowOf(b, headerOf(b)->fFTable, 3)->fTagIdx = -1; }},
        {"status group running past the table",
         [](auto &b) { ((int32_t *)((char *)b.data() + headerOf(b)->fStatusTable))[4] = 3; }},
        {"trie signature", [](auto &b) { *(uint32_t *)((char *)b.data() + headerOf(b)->fTrie) = 0; }},
    };
    // The unchanged block is opened first, so that a rejection below can be put down to the
    // mutation and not to the builder.
    const std::vector<uint32_t> good = build(wordData(true, true));
    {
        UErrorCode status = U_ZERO_ERROR;
        open(good, status);
        ASSERT_EQ(status, U_ZERO_ERROR);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, so mutations don't add up.
        std::vector<uint32_t> bad = good;
        c.mutate(bad);
        UErrorCode status = U_ZERO_ERROR;
        auto bi = open(bad, status);
        EXPECT_EQ(status, U_INVALID_FORMAT_ERROR);
        const UnicodeString text9(u"ab cd");  // the iterator reads it in place
        bi->setText(text9);
        // The rejected constructor still leaves a usable object that behaves like an iterator
        // without rules.
        EXPECT_EQ(bi->next(), -1);  // no rules were taken
    }

    // Trie values: a category past the count is corrupt; the dictionary flag is not.
    struct TrieCase {
        uint16_t value;
        UErrorCode expected;
    } trieCases[] = {{kCats, U_INVALID_FORMAT_ERROR},
                     {0x8000 | kOther, U_INVALID_FORMAT_ERROR},
                     {RBBI_DICTIONARY_FLAG | kOther, U_ZERO_ERROR}};
    for (const TrieCase &c : trieCases) {
        SCOPED_TRACE(c.value);
        RuleData d = wordData(true, true);
        // Adds one supplementary code point with the value under test. The valid categories are 0
        // to 7, so kCats is the first one past the count.
        d.categories.push_back({0x10000, 0x10001, c.value});
        UErrorCode status = U_ZERO_ERROR;
        open(build(d), status);
        EXPECT_EQ(status, c.expected);
    }

    // The byte constructor's own length checks.
    UErrorCode status = U_ZERO_ERROR;
    // 95 bytes can't hold the header, and the cut block below is 4 bytes shorter than its own
    // fLength. Both are reported as a bad argument, not as bad data.
    RuleBasedBreakIterator tooShort((const uint8_t *)good.data(), 95, status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    RuleBasedBreakIterator cut((const uint8_t *)good.data(), (uint32_t)(good.size() * 4 - 4), status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
}

// ---- Byte order -------------------------------------------------------------------------

// A "brk" item: a standard data header, then the rule data.
std::vector<uint32_t> brkItem(const std::vector<uint32_t> &rules) {
    struct {
        MappedData mapped;
        UDataInfo info;
        uint8_t pad[8];
    } header;
    memset(&header, 0, sizeof(header));
    // The size is relied on elsewhere: the rule data starts at 32-bit word 8 of an item, or byte
    // 32, and the swap test indexes from there.
    static_assert(sizeof(header) == 32, "a 32-byte data header");
    header.mapped.headerSize = sizeof(header);
    header.mapped.magic1 = 0xda;
    header.mapped.magic2 = 0x27;
    header.info.size = sizeof(UDataInfo);
    // The header describes the byte order and character set of this machine, which must agree with
    // the input side of the swapper that reads it.
    header.info.isBigEndian = U_IS_BIG_ENDIAN;
    header.info.charsetFamily = U_CHARSET_FAMILY;
    header.info.sizeofUChar = 2;
    memcpy(header.info.dataFormat, "Brk ", 4);
    header.info.formatVersion[0] = 3;
    std::vector<uint32_t> item(sizeof(header) / 4 + rules.size());
    memcpy(item.data(), &header, sizeof(header));
    memcpy(item.data() + sizeof(header) / 4, rules.data(), rules.size() * 4);
    return item;
}

TEST(UbrkSwap, RoundTripThroughTheOtherByteOrder) {
    const std::vector<uint32_t> item = brkItem(build(wordData(true, true)));
    const int32_t length = (int32_t)(item.size() * 4);
    UErrorCode status = U_ZERO_ERROR;
    UDataSwapper *toOther = udata_openSwapper(U_IS_BIG_ENDIAN, U_CHARSET_FAMILY, !U_IS_BIG_ENDIAN,
                                              U_CHARSET_FAMILY, &status);
    UDataSwapper *back = udata_openSwapper(!U_IS_BIG_ENDIAN, U_CHARSET_FAMILY, U_IS_BIG_ENDIAN,
                                           U_CHARSET_FAMILY, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);

    // A length of -1 only measures: the total size is returned and the output may be null.
    EXPECT_EQ(ubrk_swap(toOther, item.data(), -1, nullptr, &status), length);
    std::vector<uint32_t> other(item.size()), again(item.size());
    EXPECT_EQ(ubrk_swap(toOther, item.data(), length, other.data(), &status), length);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // Skips the 32-byte data header, 8 words, to reach the swapped rule header.
    const RBBIDataHeader *swapped = (const RBBIDataHeader *)(other.data() + 8);
    EXPECT_EQ(swapped->fMagic, __builtin_bswap32(RBBI_DATA_MAGIC));
    EXPECT_EQ(swapped->fFormatVersion[0], RBBI_DATA_FORMAT_VERSION);  // bytes keep their order
    EXPECT_NE(other, item);

    EXPECT_EQ(ubrk_swap(back, other.data(), length, again.data(), &status), length);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(again, item);

    // In place, too.
    std::vector<uint32_t> inPlace = item;
    // Input and output are the same array, so the swapper must read the offsets and lengths it
    // needs before it overwrites them.
    ubrk_swap(toOther, inPlace.data(), length, inPlace.data(), &status);
    EXPECT_EQ(inPlace, other);
    ubrk_swap(back, inPlace.data(), length, inPlace.data(), &status);
    EXPECT_EQ(inPlace, item);
    ASSERT_EQ(status, U_ZERO_ERROR);

    // Indexes into b count words of the whole item, so b[8] is fMagic, b[10] fLength, b[12] the
    // forward table's offset and b[14] the reverse table's. Byte 36 is the first version byte, and
    // byte 12 is where the data format begins.
    struct Case {
        const char *what;
        std::function<void(std::vector<uint32_t> &)> mutate;
        int32_t length;
        UErrorCode expected;
    } cases[] = {
        {"data format", [](auto &b) { memcpy((char *)b.data() + 12, "Brx ", 4); }, length, U_UNSUPPORTED_ERROR},
        {"rule data magic", [](auto &b) { b[8] = 0xb1a1; }, length, U_UNSUPPORTED_ERROR},
        {"rule data version", [](auto &b) { ((uint8_t *)b.data())[36] = 1; }, length, U_UNSUPPORTED_ERROR},
        {"total length", [](auto &b) { b[10] = 95; }, length, U_UNSUPPORTED_ERROR},
        {"too few bytes", [](auto &) {}, length - 4, U_INDEX_OUTOFBOUNDS_ERROR},
        {"section past the end", [](auto &b) { b[8 + 4] = 0x7ffffff0; }, length, U_UNSUPPORTED_ERROR},
        {"overlapping sections", [](auto &b) { b[8 + 6] = b[8 + 4]; }, length, U_UNSUPPORTED_ERROR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> bad = item;
        c.mutate(bad);
        std::vector<uint32_t> out(bad.size());
        UErrorCode cs = U_ZERO_ERROR;
        // A failed swap returns 0, so the result can't be taken for a valid length.
        EXPECT_EQ(ubrk_swap(toOther, bad.data(), c.length, out.data(), &cs), 0);
        EXPECT_EQ(cs, c.expected);
    }
    UErrorCode cs = U_ZERO_ERROR;
    ubrk_swap(nullptr, item.data(), length, other.data(), &cs);
    EXPECT_EQ(cs, U_ILLEGAL_ARGUMENT_ERROR);
    // The status is reset first, because the failure left by the null swapper would otherwise hide
    // whether the null output is detected by itself.
    cs = U_ZERO_ERROR;
    ubrk_swap(toOther, item.data(), length, nullptr, &cs);
    EXPECT_EQ(cs, U_ILLEGAL_ARGUMENT_ERROR);

    udata_closeSwapper(toOther);
    udata_closeSwapper(back);
}

}  // namespace
