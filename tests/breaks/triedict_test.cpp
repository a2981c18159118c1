// The word dictionaries: lookups of the ternary tree and of its compact form,
// word enumeration, the limits of the compact format, rejection of corrupt
// data, byte-order conversion, and the built Thai and Khmer dictionaries
// against the published word lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "breaks/triedict.h"
#include "data/udataswp.h"
#include "vok/strenum.h"
#include "vok/udata.h"
#include "vok/unistr.h"
#include "vok/ustrtrns.h"
#include "vok/utext.h"

using namespace vok_48_48_qmx;

namespace {

// std::unique drops only neighbouring duplicates, so the sort has to come first. The order is by
// UTF-16 code unit, which is also the order in which the tests expect the dictionaries to list
// their words, so a result can be compared directly with wordsOf().
std::vector<std::u16string> sortedUnique(std::vector<std::u16string> words) {
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

// The length is passed explicitly so that a word with embedded NULs, such as the four-unit
// "n\0\0n" in kWords, is not cut at the first NUL. u16() does the same on the way back.
UnicodeString us(const std::u16string &s) { return UnicodeString(s.data(), (int32_t)s.size()); }

std::u16string u16(const UnicodeString &s) { return std::u16string(s.getBuffer(), (size_t)s.length()); }

// A balanced ternary tree of the words (sorted and deduplicated first).
std::unique_ptr<MutableTrieDictionary> makeMutable(const std::vector<std::u16string> &words,
                                                   UErrorCode &status) {
    // fromSortedWords() gets a plain array of UnicodeString, so the words are converted into one
    // contiguous vector, which stays alive until the call returns.
    std::vector<UnicodeString> sorted;
    for (const std::u16string &w : sortedUnique(words)) sorted.push_back(us(w));
    return std::unique_ptr<MutableTrieDictionary>(
        MutableTrieDictionary::fromSortedWords(sorted.data(), (int32_t)sorted.size(), status));
}

// Builds the tree first and then packs it. The result is null whenever status is a failure, so
// callers must check status before using it. The tree is destroyed on return, so the compact
// dictionary has to stand on its own afterwards.
std::unique_ptr<CompactTrieDictionary> makeCompact(const std::vector<std::u16string> &words,
                                                   UErrorCode &status) {
    std::unique_ptr<MutableTrieDictionary> m = makeMutable(words, status);
    if (U_FAILURE(status)) return nullptr;
    std::unique_ptr<CompactTrieDictionary> c(new CompactTrieDictionary(*m, status));
    return U_SUCCESS(status) ? std::move(c) : nullptr;
}

// Lists the words through the enumeration in the order it delivers them, without sorting, so that
// comparing with a sorted list also checks the order. A null enumeration gives an empty list, and
// the count it reports must equal the number of words it delivered.
std::vector<std::u16string> wordsOf(const TrieWordDictionary &dict) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<StringEnumeration> e(dict.openWords(status));
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    std::vector<std::u16string> words;
    if (!e) return words;
    for (const UnicodeString *w; (w = e->snext(status)) != nullptr;) words.push_back(u16(*w));
    EXPECT_EQ(e->count(status), (int32_t)words.size());
    return words;
}

// The outcome of one matches() call. consumed is how far the text could be followed through the
// dictionary, which may be further than the last word: "xyzz" gives lengths 1 and 3 but consumed
// 4.
struct Match {
    int32_t consumed;
    std::vector<int32_t> lengths;
    int64_t index;  // where the text is left
};

// Runs matches() from the start of the text. limit must not exceed 20, the size of the lengths
// array. The UText reads the characters of text in place, so text has to live until utext_close().
Match match(const TrieWordDictionary &dict, const std::u16string &text, int32_t maxChars, int limit = 20) {
    UErrorCode status = U_ZERO_ERROR;
    UText *ut = utext_openUChars(nullptr, text.data(), (int64_t)text.size(), &status);
    int32_t lengths[20];
    // An impossible count, so matches() has to set it in every case, even when nothing matches:
    // the next lines use it as the end of the lengths array.
    int count = -1;
    Match m;
    m.consumed = dict.matches(ut, maxChars, lengths, count, limit);
    m.lengths.assign(lengths, lengths + count);
    // The position must be read before the UText is closed.
    m.index = utext_getNativeIndex(ut);
    utext_close(ut);
    return m;
}

// The list is not sorted; the helpers sort it. It mixes words that are prefixes of others ("a",
// "ab", "abc", "abcdef"), a branch after a shared prefix ("abc", "abd"), gaps between words ("x",
// then "xyz") and characters outside Latin.
const std::vector<std::u16string> kWords = {u"a", u"ab", u"abc", u"abcdef", u"b", u"ba", u"bad",
                                            u"x", u"xyz", u"xyzzy", u"q\u0e01\u0e02", u"abd",
                                            std::u16string(u"n\0\0n", 4)};  // NUL is a code unit like any other

TEST(TrieDictionary, MutableAndCompactAgreeOnPrefixMatches) {
    UErrorCode status = U_ZERO_ERROR;
    // One status runs through both builds. A failure in the first makes makeCompact() return null
    // with the failure still set, so the single check below covers both pointers.
    std::unique_ptr<MutableTrieDictionary> m = makeMutable(kWords, status);
    std::unique_ptr<CompactTrieDictionary> c = makeCompact(kWords, status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    struct Case {
        std::u16string text;
        // Upper bound on the characters looked at, separate from limit, which bounds only how many
        // lengths are reported.
        int32_t maxChars;
        int limit;
        std::vector<int32_t> lengths;
        int32_t consumed;
    };
    // With "abcdefgh" and 8 characters, the walk reaches "abcdef" and stops at "g": lengths 1, 2,
    // 3, 6 and consumed 6. Lowering limit to 2 shortens the list but not the walk, so consumed
    // stays 6. Lowering maxChars to 4 ends the walk after "abcd", which is no word, so consumed is
    // 4 while the last length is 3.
    const Case cases[] = {
        {u"abcdefgh", 8, 20, {1, 2, 3, 6}, 6},
        {u"abcdefgh", 4, 20, {1, 2, 3}, 4},   // stops inside a vertical run
        {u"abcdefgh", 2, 20, {1, 2}, 2},
        {u"abcdefgh", 8, 2, {1, 2}, 6},       // at most limit lengths
        {u"abce", 4, 20, {1, 2, 3}, 3},       // a mismatch after a word
        {u"abd!", 4, 20, {1, 2, 3}, 3},
        {u"xyzz", 4, 20, {1, 3}, 4},          // a prefix of a word that is no word
        {u"bad", 3, 20, {1, 2, 3}, 3},
        {u"q\u0e01\u0e02", 3, 20, {3}, 3},
        {u"zzz", 3, 20, {}, 0},
        {u"", 0, 20, {}, 0},
    };
    for (const Case &k : cases) {
        for (const TrieWordDictionary *dict : {(const TrieWordDictionary *)m.get(), (const TrieWordDictionary *)c.get()}) {
            Match got = match(*dict, k.text, k.maxChars, k.limit);
            EXPECT_EQ(got.lengths, k.lengths) << "text " << UnicodeString(k.text.data()).length();
            EXPECT_EQ(got.consumed, k.consumed);
            EXPECT_EQ(got.index, got.consumed);  // the text is left after the characters consumed
        }
    }
}

TEST(TrieDictionary, WordsRoundTripThroughBothFormsAndBack) {
    UErrorCode status = U_ZERO_ERROR;
    std::vector<std::u16string> input = kWords;
    input.push_back(u"ab");  // duplicates are one word
    std::unique_ptr<MutableTrieDictionary> m = makeMutable(input, status);
    std::unique_ptr<CompactTrieDictionary> c = makeCompact(input, status);
    ASSERT_TRUE(U_SUCCESS(status));
    std::vector<std::u16string> expected = sortedUnique(kWords);
    EXPECT_EQ(wordsOf(*m), expected);
    EXPECT_EQ(wordsOf(*c), expected);
    // cloneMutable() returns a raw pointer that the caller owns.
    std::unique_ptr<MutableTrieDictionary> back(c->cloneMutable(status));
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(wordsOf(*back), expected);
    // Compacting the clone gives the same bytes.
    CompactTrieDictionary again(*back, status);
    ASSERT_TRUE(U_SUCCESS(status));
    // The sizes must be equal before memcmp() runs, since it reads dataSize() bytes from both
    // buffers; the ASSERT ends the test otherwise.
    ASSERT_EQ(again.dataSize(), c->dataSize());
    EXPECT_EQ(memcmp(again.data(), c->data(), c->dataSize()), 0);
}

TEST(TrieDictionary, WordsAddedInAnyOrderAreFound) {
    UErrorCode status = U_ZERO_ERROR;
    // Starts from an empty tree and grows it with addWord(), unlike makeMutable(), which builds a
    // balanced tree from a sorted array. The length -1 means that the word ends at its NUL.
    MutableTrieDictionary m(status);
    // Sorted insertion makes long low/high chains; a prefix after its word,
    // a word after its prefix, an empty word (ignored).
    for (const char16_t *w : {u"a", u"b", u"c", u"d", u"abc", u"ab", u"dcba", u"dc", u""}) m.addWord(w, -1, status);
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(wordsOf(m), (std::vector<std::u16string>{u"a", u"ab", u"abc", u"b", u"c", u"d", u"dc", u"dcba"}));
    CompactTrieDictionary c(m, status);
    ASSERT_TRUE(U_SUCCESS(status));
    // "d", "dc" and "dcba" are words and "dcb" is not, hence 1, 2 and 4.
    EXPECT_EQ(match(c, u"dcba", 4).lengths, (std::vector<int32_t>{1, 2, 4}));
    // Words are BMP code units; a surrogate is refused.
    m.addWord(u"a\U00010000", -1, status);
    // U+10000 takes two surrogates in UTF-16. This check comes last because it leaves status
    // failed.
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
}

// A tree without words is valid input: it packs without an error, lists nothing, and a match stops
// before the first character.
TEST(TrieDictionary, EmptyDictionaryCompacts) {
    UErrorCode status = U_ZERO_ERROR;
    MutableTrieDictionary m(status);
    CompactTrieDictionary c(m, status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    EXPECT_TRUE(wordsOf(c).empty());
    EXPECT_EQ(match(c, u"abc", 3).consumed, 0);
}

// The count field has 12 bits: runs of 4096 and more characters are split
// into chained vertical nodes, and a level of 4096 or more characters is
// refused.
TEST(TrieDictionary, CountsNeverWrap) {
    UErrorCode status = U_ZERO_ERROR;
    // The lengths sit around 4095, the largest value 12 bits can hold. Two words end just at and
    // just past it, and the last one leaves the long word after 8190 = 2 * 4095 characters, where
    // "x" replaces a Thai letter.
    std::u16string longWord;
    for (int i = 0; i < 9000; ++i) longWord += (char16_t)(0x0e01 + i % 40);
    std::vector<std::u16string> words = {longWord, longWord.substr(0, 4095), longWord.substr(0, 4096),
                                         longWord.substr(0, 8190) + u"x"};
    std::unique_ptr<CompactTrieDictionary> c = makeCompact(words, status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    EXPECT_EQ(wordsOf(*c), sortedUnique(words));
    Match got = match(*c, longWord, (int32_t)longWord.size());
    // The word ending in "x" is not reported: the text has a Thai letter at that position, so the
    // walk follows the other branch to the end of the 9000 characters.
    EXPECT_EQ(got.lengths, (std::vector<int32_t>{4095, 4096, 9000}));

    for (int width : {4095, 4096}) {
        std::vector<std::u16string> level;
        // One-character words all branch at the root, so width is the number of entries in a
        // single horizontal node. For 4095 the last character is 0x4e00 + 4094 = 0x5dfe, the one
        // looked up below.
        for (int i = 0; i < width; ++i) level.push_back(std::u16string(1, (char16_t)(0x4e00 + i)));
        status = U_ZERO_ERROR;
        std::unique_ptr<CompactTrieDictionary> wide = makeCompact(level, status);
        if (width == 4095) {
            ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
            EXPECT_EQ(match(*wide, u"\u5dfe", 1).lengths, (std::vector<int32_t>{1}));  // the last entry
        } else {
            EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
        }
    }
}

// Node numbers are 16 bits: 65535 nodes fit, 65536 do not. Each word here
// is a distinct two-character tail after a two-character head, so nothing
// merges: nodes 0 and 1, the root, one node per head and one per word.
TEST(TrieDictionary, NodeLimitIs65535) {
    auto words = [](int n) {
        std::vector<std::u16string> w;
        for (int i = 0; i < n; ++i) {
            // Both the head and the tail encode i, which keeps the tails distinct. Word 5 is 3400
            // 4e05 5000 6005 and word 261 is 3401 4e05 5001 6005: the same second character, but a
            // different tail.
            w.push_back({(char16_t)(0x3400 + i / 256), (char16_t)(0x4e00 + i % 256), (char16_t)(0x5000 + i / 256),
                         (char16_t)(0x6000 + i % 256)});
        }
        return w;
    };
    UErrorCode status = U_ZERO_ERROR;
    // The first character changes every 256 words, so 65277 words have 255 different ones (65276 /
    // 256 = 254, counted from 0). One word more adds no new first character, just one node, which
    // makes 65536.
    std::unique_ptr<CompactTrieDictionary> fits = makeCompact(words(65277), status);  // 3 + 255 + 65277 nodes
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    // The 16-bit unit 4, at byte 8 of the body, holds the node count.
    EXPECT_EQ(((const uint16_t *)fits->data())[4], 65535);
    status = U_ZERO_ERROR;
    makeCompact(words(65278), status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
}

// A copy of a compact body to corrupt.
std::vector<uint32_t> bodyOf(const CompactTrieDictionary &c) {
    // The size is rounded up to whole 32-bit units, 10 bytes becoming 3 units, so that the copy is
    // aligned for the 32-bit fields in it. Bytes past dataSize() stay zero.
    std::vector<uint32_t> body((c.dataSize() + 3) / 4);
    memcpy(body.data(), c.data(), c.dataSize());
    return body;
}

TEST(TrieDictionary, CorruptBodiesAreRejected) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<CompactTrieDictionary> c = makeCompact(kWords, status);
    ASSERT_TRUE(U_SUCCESS(status));
    const int32_t size = (int32_t)c->dataSize();
    const uint16_t nodes = ((const uint16_t *)c->data())[4];
    // The body starts with 12 bytes: total size (32 bits), magic (32 bits), node count (16 bits)
    // and root number (16 bits). A table with one 32-bit offset per node follows, so the nodes
    // themselves begin at 12 + 4 * nodes.
    const uint32_t nodeStart = 12 + 4 * nodes;
    auto u16at = [](std::vector<uint32_t> &b, uint32_t byteOffset) { return (uint16_t *)((uint8_t *)b.data() + byteOffset); };
    auto u32at = [](std::vector<uint32_t> &b, uint32_t byteOffset) { return (uint32_t *)((uint8_t *)b.data() + byteOffset); };
    // Turns a node number into its byte offset from the start of the body.
    auto offsetOf = [&](std::vector<uint32_t> &b, int node) { return *u32at(b, 12 + 4 * node); };
    // The root is node 2, a horizontal node ("a", "b", "q", "x").
    struct Case {
        const char *what;
        std::function<void(std::vector<uint32_t> &)> corrupt;
        // The byte length given to the constructor, separate from the total size stored in the
        // body, so that the two can disagree.
        int32_t length;
        UErrorCode expected;
    };
    // A horizontal node is a 16-bit header, with the count in the low 12 bits, followed by pairs
    // of character and target node. In the root, +2 is the first character, +4 its target and +6
    // the second character; writing "A" there puts it below the "a" before it and breaks the
    // ascending order. Byte 12 + 8 is the table entry of node 2.
    const Case cases[] = {
        {"wrong magic", [&](auto &b) { b[1] = 0x44696302; }, size, U_ILLEGAL_ARGUMENT_ERROR},
        {"cut short", [](auto &) {}, size - 2, U_INVALID_FORMAT_ERROR},
        {"too short for a header", [](auto &) {}, 6, U_INVALID_FORMAT_ERROR},
        {"size below the node table", [&](auto &b) { b[0] = nodeStart - 4; }, size, U_INVALID_FORMAT_ERROR},
        {"node count 1", [&](auto &b) { *u16at(b, 8) = 1; }, size, U_INVALID_FORMAT_ERROR},
        {"root 0", [&](auto &b) { *u16at(b, 10) = 0; }, size, U_INVALID_FORMAT_ERROR},
        {"root past the nodes", [&](auto &b) { *u16at(b, 10) = nodes; }, size, U_INVALID_FORMAT_ERROR},
        {"offset into the table", [&](auto &b) { *u32at(b, 12 + 8) = 12; }, size, U_INVALID_FORMAT_ERROR},
        {"offset past the end", [&](auto &b) { *u32at(b, 12 + 8) = (uint32_t)size; }, size, U_INVALID_FORMAT_ERROR},
        {"odd offset", [&](auto &b) { *u32at(b, 12 + 8) += 1; }, size, U_INVALID_FORMAT_ERROR},
        {"count past the end", [&](auto &b) { *u16at(b, offsetOf(b, 2)) |= 0x0fff; }, size, U_INVALID_FORMAT_ERROR},
        {"reserved flag", [&](auto &b) { *u16at(b, offsetOf(b, 2)) |= 0x4000; }, size, U_INVALID_FORMAT_ERROR},
        {"target 0", [&](auto &b) { *u16at(b, offsetOf(b, 2) + 4) = 0; }, size, U_INVALID_FORMAT_ERROR},
        {"target past the nodes", [&](auto &b) { *u16at(b, offsetOf(b, 2) + 4) = nodes; }, size, U_INVALID_FORMAT_ERROR},
        {"unsorted entries", [&](auto &b) { *u16at(b, offsetOf(b, 2) + 6) = 'A'; }, size, U_INVALID_FORMAT_ERROR},
        {"a loop back to the root", [&](auto &b) { *u16at(b, offsetOf(b, 2) + 4) = 2; }, size, U_INVALID_FORMAT_ERROR},
        {"paths that end in no word", [&](auto &b) { *u16at(b, offsetOf(b, 1)) = 0; }, size, U_INVALID_FORMAT_ERROR},
    };
    for (const Case &k : cases) {
        // A fresh copy for each case keeps one corruption from hiding or causing another. It is
        // declared before the dictionary that reads it and so outlives it.
        std::vector<uint32_t> b = bodyOf(*c);
        k.corrupt(b);
        status = U_ZERO_ERROR;
        CompactTrieDictionary d(b.data(), k.length, status);
        EXPECT_EQ(status, k.expected) << k.what << ": " << u_errorName(status);
        EXPECT_EQ(d.data(), nullptr) << k.what;
        EXPECT_EQ(match(d, u"abc", 3).consumed, 0) << k.what;  // no data, no match
    }
    // The same copy without a change must load, which shows that the failures above come from the
    // corruption and not from copying the body.
    std::vector<uint32_t> b = bodyOf(*c);
    status = U_ZERO_ERROR;
    CompactTrieDictionary intact(b.data(), size, status);
    EXPECT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(wordsOf(intact), sortedUnique(kWords));
}

// A whole ".ctd" item in memory: a 32-byte data header and the body.
std::vector<uint32_t> itemOf(const CompactTrieDictionary &c, char formatLast = 'c', uint8_t version = 1) {
    // Eight 32-bit units make the 32 header bytes; the body follows, rounded up to a whole unit.
    // formatLast and version let a test build an item that the swapper has to refuse.
    std::vector<uint32_t> item(8 + (c.dataSize() + 3) / 4);
    uint8_t *p = (uint8_t *)item.data();
    // The header is written byte by byte: its size as a little-endian 16-bit value, the two magic
    // bytes, then the 20-byte UDataInfo at byte 4. The rest, up to byte 32, stays zero. The body
    // is copied in the machine's own order, so the item is consistent on a little-endian machine.
    p[0] = 32;
    p[2] = 0xda;
    p[3] = 0x27;
    const uint8_t info[20] = {20, 0, 0, 0, 0 /* little-endian */, 0 /* ASCII */, 2, 0, 'T', 'r', 'D', (uint8_t)formatLast,
                              version, 0, 0, 0, 1, 0, 0, 0};
    memcpy(p + 4, info, sizeof(info));
    memcpy(p + 32, c.data(), c.dataSize());
    return item;
}

TEST(TrieDictionary, SwapRoundTripsAndChecksTheItem) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<CompactTrieDictionary> c = makeCompact(kWords, status);
    ASSERT_TRUE(U_SUCCESS(status));
    std::vector<uint32_t> item = itemOf(*c);
    const int32_t length = 32 + (int32_t)c->dataSize();
    // The arguments are input order and charset, then output order and charset. The two swappers
    // are each other's inverse, so running one after the other has to restore the item.
    UDataSwapper *toBig = udata_openSwapper(FALSE, U_ASCII_FAMILY, TRUE, U_ASCII_FAMILY, &status);
    UDataSwapper *toLittle = udata_openSwapper(TRUE, U_ASCII_FAMILY, FALSE, U_ASCII_FAMILY, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    // Length -1 asks just for the size of the item, and no output buffer is needed.
    EXPECT_EQ(triedict_swap(toBig, item.data(), -1, nullptr, &status), length);
    // The vectors are sized in whole 32-bit units and may be slightly longer than the item, so the
    // comparisons below use length.
    std::vector<uint32_t> big(item.size()), back(item.size());
    EXPECT_EQ(triedict_swap(toBig, item.data(), length, big.data(), &status), length);
    EXPECT_NE(memcmp(big.data(), item.data(), (size_t)length), 0);
    EXPECT_EQ(((uint8_t *)big.data())[32 + 4], 0x44);  // the magic, big-endian
    EXPECT_EQ(triedict_swap(toLittle, big.data(), length, back.data(), &status), length);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    EXPECT_EQ(memcmp(back.data(), item.data(), (size_t)length), 0);
    // In place.
    EXPECT_EQ(triedict_swap(toBig, back.data(), length, back.data(), &status), length);
    EXPECT_EQ(memcmp(back.data(), big.data(), (size_t)length), 0);

    struct Case {
        const char *what;
        std::vector<uint32_t> in;
        int32_t length;
        UErrorCode expected;
    };
    // Unit 8 of the item is the first unit of the body, its total size, and unit 9 is the magic.
    // The 16-bit unit 16 + 4 is the node count; with 0xffff the table alone would need 12 + 4 *
    // 65535 = 262152 bytes, far more than the size stored in the body.
    std::vector<uint32_t> badMagic = item, tinySize = item, hugeTable = item;
    badMagic[8 + 1] ^= 1;
    tinySize[8] = 15;
    ((uint16_t *)hugeTable.data())[16 + 4] = 0xffff;
    const Case cases[] = {
        {"other format", itemOf(*c, 'x'), length, U_UNSUPPORTED_ERROR},
        {"other version", itemOf(*c, 'c', 2), length, U_UNSUPPORTED_ERROR},
        {"bad magic", badMagic, length, U_UNSUPPORTED_ERROR},
        {"total size 15", tinySize, length, U_UNSUPPORTED_ERROR},
        {"node table past the size", hugeTable, length, U_UNSUPPORTED_ERROR},
        {"too few bytes", item, length - 2, U_INDEX_OUTOFBOUNDS_ERROR},
        {"length below -1", item, -2, U_ILLEGAL_ARGUMENT_ERROR},
    };
    for (const Case &k : cases) {
        status = U_ZERO_ERROR;
        std::vector<uint32_t> out(k.in.size());
        triedict_swap(toBig, k.in.data(), k.length, out.data(), &status);
        EXPECT_EQ(status, k.expected) << k.what;
    }
    // With a real length an output buffer is required; a null one is accepted just for the size
    // query with -1.
    status = U_ZERO_ERROR;
    triedict_swap(toBig, item.data(), length, nullptr, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    udata_closeSwapper(toBig);
    udata_closeSwapper(toLittle);
}

// The built dictionaries hold exactly the published words (Thai: all the
// tdict lists; Khmer: the lines of Khmer letters only), and matching each
// word finds each of its prefixes that is a word.
void checkBuiltDictionary(const char *item, const std::vector<std::string> &files, bool khmerOnly) {
    // The set removes words that occur in several lists and keeps them in code unit order, so it
    // can be compared with the enumeration as it stands.
    std::set<std::u16string> words;
    for (const std::string &file : files) {
        std::ifstream in(file);
        // GTEST_SKIP() returns from this function alone. The tests call it as their last
        // statement, so nothing runs after a skip.
        if (!in) GTEST_SKIP() << "published word list not found: " << file;
        for (std::string line; std::getline(in, line);) {
            // The carriage return is trimmed as well, so lists with CRLF line ends give the same
            // words. In a blank line both searches find nothing, and it is skipped before a and b
            // are used.
            size_t a = line.find_first_not_of(" \t\r"), b = line.find_last_not_of(" \t\r");
            if (a == std::string::npos) continue;
            UnicodeString w = UnicodeString::fromUTF8(line.substr(a, b + 1 - a).c_str(), (int32_t)(b + 1 - a));
            bool keep = true;
            // One character outside U+1780 to U+17FF drops the whole line. Without khmerOnly the
            // loop does not run and the line is kept.
            for (int32_t i = 0; khmerOnly && i < w.length(); ++i) keep &= w.charAt(i) >= 0x1780 && w.charAt(i) <= 0x17ff;
            if (keep) words.insert(u16(w));
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    // triedict_isAcceptable() is passed as the callback that decides from the header whether the
    // item may be opened.
    UDataMemory *data = udata_openChoice(U_VOK_DATA_NAME "-brkitr", "ctd", item, triedict_isAcceptable, nullptr, &status);
    ASSERT_TRUE(U_SUCCESS(status)) << item << ": " << u_errorName(status);
    CompactTrieDictionary dict(data, status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    std::vector<std::u16string> expected(words.begin(), words.end());
    ASSERT_EQ(wordsOf(dict), expected);
    for (const std::u16string &w : expected) {
        std::vector<int32_t> prefixes;
        // The expected lengths come from looking up every prefix in the set, independently of the
        // dictionary. If "ab" and "abcd" are words, "abcd" expects 2 and 4. match() stores at most
        // 20 lengths, so a word with more prefixes than that in the list would fail here.
        for (size_t k = 1; k <= w.size(); ++k) {
            if (words.count(w.substr(0, k))) prefixes.push_back((int32_t)k);
        }
        // The extra Thai letter lies beyond maxChars. Even if the word plus this letter is a word
        // too, the match has to stop at the end of w.
        Match got = match(dict, w + u"\u0e01", (int32_t)w.size());
        ASSERT_EQ(got.lengths, prefixes);
        ASSERT_EQ(got.consumed, (int32_t)w.size());
    }
}

TEST(TrieDictionary, BuiltThaiDictionaryHoldsThePublishedWords) {
    static const char *kLists[] = {"city", "collection", "common", "country", "currency", "district", "geo", "history",
                                   "ict", "lang-ethnic", "proper", "science", "slang", "spell", "std-compound", "std"};
    std::vector<std::string> files;
    // Each short name stands for one file, so "city" is read from tdict-city.txt.
    for (const char *name : kLists) files.push_back(std::string(VOK_PUBLISHED_DATA_DIR) + "/dict/thai/tdict-" + name + ".txt");
    checkBuiltDictionary("thaidict", files, false);
}

TEST(TrieDictionary, BuiltKhmerDictionaryHoldsThePublishedWords) {
    checkBuiltDictionary("khmerdict", {std::string(VOK_PUBLISHED_DATA_DIR) + "/dict/khmer/khmer-words.txt"}, true);
}

TEST(TrieDictionary, AcceptanceTestChecksFormatVersionAndByteOrder) {
    UDataInfo info = {};
    // The bytes follow the layout of UDataInfo: size, byte order, charset family, size of a UChar,
    // then the four format letters, the format version and the data version.
    const uint8_t good[20] = {20, 0, 0, 0, 0, 0, 2, 0, 'T', 'r', 'D', 'c', 1, 0, 0, 0, 1, 0, 0, 0};
    memcpy(&info, good, sizeof(good));
    EXPECT_TRUE(triedict_isAcceptable(nullptr, "ctd", "x", &info));
    // One field is changed at a time and restored before the next check, so each refusal has a
    // single cause.
    info.formatVersion[0] = 2;
    EXPECT_FALSE(triedict_isAcceptable(nullptr, "ctd", "x", &info));
    info.formatVersion[0] = 1;
    // The format letters are compared by case: "TrDC" is a different format from "TrDc".
    info.dataFormat[3] = 'C';
    EXPECT_FALSE(triedict_isAcceptable(nullptr, "ctd", "x", &info));
    info.dataFormat[3] = 'c';
    // Data in the other byte order is refused here and has to go through triedict_swap() first;
    // the accepted header above is the little-endian one.
    info.isBigEndian = 1;
    EXPECT_FALSE(triedict_isAcceptable(nullptr, "ctd", "x", &info));
}

}  // namespace
