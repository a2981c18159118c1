// Normalizer objects and the C interfaces: decomposition, composition and FCD
// on characteristic inputs, argument and overlap errors, buffer overflow, the
// shared instances, filtering, comparison and the canonical closure data.
#include <gtest/gtest.h>

#include <vector>

#include "data/udataswp.h"
#include "normalization/norm2_swap.h"
#include "normalization/norm2allmodes.h"
#include "normalization/normprops.h"
#include "vok/normalizer2.h"
#include "vok/unorm.h"
#include "vok/unorm2.h"

// Runs small literal inputs through the normalization functions and compares text, lengths,
// positions and status codes with values written into the tests. Two helpers carry the plain
// cases: one fetches a shared instance by data item name and mode, the other normalizes into a
// local buffer and returns a string. The later tests go below that interface to the implementation
// object, its canonical closure sets and its FCD trie. The last group copies the data item into
// writable memory, changes a few bytes and checks what the loader or the swapper says about the
// copy.
U_NAMESPACE_USE

namespace {

// Gives back a shared instance, so callers must not close it. A failure is recorded as a test
// failure here and the pointer is still returned.
const UNormalizer2 *get(const char *name, UNormalization2Mode mode) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2 *n = unorm2_getInstance(nullptr, name, mode, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return n;
}

// The string is built from the returned length, so the expected output has to fit in the 64 units
// of dest.
std::u16string normalize(const UNormalizer2 *n, const std::u16string &s) {
    UChar dest[64];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = unorm2_normalize(n, s.data(), (int32_t)s.size(), dest, 64, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return std::u16string(dest, dest + length);
}

TEST(Normalizer, CharacteristicCases) {
    // Some rows traced: U+AC01 is offset 1 from U+AC00, that is leading consonant 0, vowel 0,
    // trailing consonant 1, hence U+1100 U+1161 U+11A8. In A U+0301 U+0323 the marks have classes
    // 230 and 220, so they swap first; A then takes U+0323 to become U+1EA0, and U+0301 stays
    // because no composite of the two exists. With nfkc_cf, A folds to a, U+00DF and U+1E9E each
    // to ss, and U+00AD disappears, giving assss. The last row composes two supplementary
    // characters.
    const struct {
        const char *name;
        UNormalization2Mode mode;
        std::u16string in, out;
    } kCases[] = {
        {"nfc", UNORM2_DECOMPOSE, u"\u00C5\u0301", u"A\u030A\u0301"},
        {"nfc", UNORM2_DECOMPOSE, u"a\u0301\u0323", u"a\u0323\u0301"},  // reordered 220 before 230
        {"nfc", UNORM2_DECOMPOSE, u"a\u0301\u0300", u"a\u0301\u0300"},  // equal classes keep order
        {"nfc", UNORM2_DECOMPOSE, u"\uAC01", u"\u1100\u1161\u11A8"},
        {"nfc", UNORM2_DECOMPOSE, u"\uAC00", u"\u1100\u1161"},
        {"nfc", UNORM2_COMPOSE, u"A\u0301", u"\u00C1"},
        {"nfc", UNORM2_COMPOSE, u"A\u0323\u0301", u"\u1EA0\u0301"},
        {"nfc", UNORM2_COMPOSE_CONTIGUOUS, u"A\u0323\u0301", u"\u1EA0\u0301"},
        {"nfc", UNORM2_COMPOSE, u"A\u0301\u0323", u"\u1EA0\u0301"},
        {"nfc", UNORM2_COMPOSE, u"\u1100\u1161\u11A8", u"\uAC01"},
        {"nfc", UNORM2_COMPOSE, u"\uAC00\u11A8", u"\uAC01"},
        {"nfc", UNORM2_COMPOSE, u"\u1100\u1161x", u"\uAC00x"},
        {"nfc", UNORM2_COMPOSE, u"\u1100\u11A8", u"\u1100\u11A8"},  // L then T does not compose
        {"nfc", UNORM2_COMPOSE, u"\u212B", u"\u00C5"},              // singleton
        {"nfc", UNORM2_COMPOSE, u"\u0958", u"\u0915\u093C"},        // composition exclusion
        {"nfc", UNORM2_FCD, u"\u0301\u0323", u"\u0323\u0301"},
        {"nfkc", UNORM2_COMPOSE, u"\uFB01\u2075", u"fi5"},
        {"nfkc", UNORM2_COMPOSE, u"\u3131\u314F", u"\uAC00"},       // compatibility Jamo
        {"nfkc", UNORM2_DECOMPOSE, u"\uFDFA", std::u16string(u"\u0635\u0644\u0649 \u0627\u0644\u0644\u0647 \u0639\u0644\u064A\u0647 \u0648\u0633\u0644\u0645")},
        {"nfkc_cf", UNORM2_COMPOSE, u"A\u00DF\u00AD\u1E9E", u"assss"},
        {"nfc", UNORM2_COMPOSE, u"\U0001109A\U00011099\U000110BA", u"\U0001109A\U0001109A"},
    };
    for (const auto &t : kCases) {
        EXPECT_EQ(normalize(get(t.name, t.mode), t.in), t.out) << t.name << " mode " << t.mode;
    }
}

TEST(Normalizer, QuickChecksStopAtTheFirstProblem) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2 *fcd = get("nfc", UNORM2_FCD);
    // Class 230 before 220 is out of order, and the fault involves the first mark too, so the good
    // span is empty. In the opposite order the span covers both units.
    EXPECT_EQ(unorm2_spanQuickCheckYes(fcd, u"\u0301\u0323", 2, &status), 0);
    EXPECT_EQ(unorm2_spanQuickCheckYes(fcd, u"\u0323\u0301", 2, &status), 2);
    const UNormalizer2 *nfd = get("nfc", UNORM2_DECOMPOSE);
    // The letters a and b pass, then U+00C5 has a decomposition, so the span ends at index 2.
    EXPECT_EQ(unorm2_spanQuickCheckYes(nfd, u"ab\u00C5", 3, &status), 2);
    EXPECT_EQ(unorm2_quickCheck(nfd, u"A\u030A", 2, &status), UNORM_YES);
    const UNormalizer2 *nfc = get("nfc", UNORM2_COMPOSE);
    // U+0301 may combine with what stands before it, so the quick check can only say maybe. The
    // full check settles it: A and U+0301 compose to U+00C1, so the text is not normalized.
    EXPECT_EQ(unorm2_quickCheck(nfc, u"A\u0301", 2, &status), UNORM_MAYBE);
    EXPECT_FALSE(unorm2_isNormalized(nfc, u"A\u0301", 2, &status));
    EXPECT_EQ(unorm2_quickCheck(nfc, u"\u212B", 1, &status), UNORM_NO);
    EXPECT_TRUE(U_SUCCESS(status));
}

TEST(Normalizer, SharedInstances) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2 *fcc = unorm2_getInstance(nullptr, "nfc", UNORM2_COMPOSE_CONTIGUOUS, &status);
    // Pointer equality is the point here: asking twice for the same name and mode gives one
    // object, and another mode of the same item gives a different one.
    EXPECT_EQ(fcc, unorm2_getInstance(nullptr, "nfc", UNORM2_COMPOSE_CONTIGUOUS, &status));
    EXPECT_NE(fcc, unorm2_getInstance(nullptr, "nfc", UNORM2_COMPOSE, &status));
    EXPECT_TRUE(U_SUCCESS(status));
    // An unknown mode is an error, not a null result with success.
    for (int32_t mode : {4, -1, 1000}) {
        // The preceding round leaves an error in status, so it must be reset for the next code to
        // be a result of this call.
        status = U_ZERO_ERROR;
        EXPECT_EQ(unorm2_getInstance(nullptr, "nfc", (UNormalization2Mode)mode, &status), nullptr);
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR) << mode;
    }
    status = U_ZERO_ERROR;
    EXPECT_EQ(unorm2_getInstance(nullptr, "", UNORM2_COMPOSE, &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_EQ(unorm2_getInstance(nullptr, "no_such_item", UNORM2_COMPOSE, &status), nullptr);
    // For an item that cannot be found, the test asks for some failure and does not fix the code.
    EXPECT_TRUE(U_FAILURE(status));
}

TEST(Normalizer, ArgumentAndOverlapErrors) {
    const UNormalizer2 *nfc = get("nfc", UNORM2_COMPOSE);
    UChar buffer[16] = u"A\u0301bc";
    // A lambda without captures converts to a plain function pointer, so what a row needs must
    // come in through the parameters.
    struct Call {
        const char *what;
        int32_t (*run)(const UNormalizer2 *, UChar *, UErrorCode *);
    };
    // Overlap is judged by ranges of the one buffer. In the second row the source is units 0 to 3
    // and the destination units 2 to 9. In the append row the first text has only 2 units, but its
    // capacity of 16 also covers units 4 and 5, where the second text lies; the capacity counts,
    // not the length.
    const Call kIllegal[] = {
        {"src == dest", [](const UNormalizer2 *n, UChar *b, UErrorCode *s) { return unorm2_normalize(n, b, 2, b, 16, s); }},
        {"dest overlaps src", [](const UNormalizer2 *n, UChar *b, UErrorCode *s) { return unorm2_normalize(n, b, 4, b + 2, 8, s); }},
        {"src inside dest", [](const UNormalizer2 *n, UChar *b, UErrorCode *s) { return unorm2_normalize(n, b + 4, 2, b, 8, s); }},
        {"length < -1", [](const UNormalizer2 *n, UChar *b, UErrorCode *s) { return unorm2_normalize(n, b, -2, b + 8, 8, s); }},
        {"null dest with capacity", [](const UNormalizer2 *n, UChar *b, UErrorCode *s) { return unorm2_normalize(n, b, 2, nullptr, 8, s); }},
        {"second inside first's capacity", [](const UNormalizer2 *n, UChar *b, UErrorCode *s) { return unorm2_append(n, b, 2, 16, b + 4, 2, s); }},
        {"first == second", [](const UNormalizer2 *n, UChar *b, UErrorCode *s) { return unorm2_normalizeSecondAndAppend(n, b, 2, 16, b, 2, s); }},
        {"first length over capacity", [](const UNormalizer2 *n, UChar *b, UErrorCode *s) { return unorm2_append(n, b, 9, 8, u"x", 1, s); }},
        {"concatenate into right", [](const UNormalizer2 *, UChar *b, UErrorCode *s) { return unorm_concatenate(u"a", 1, b + 2, 2, b, 16, UNORM_NFC, 0, s); }},
    };
    for (const Call &call : kIllegal) {
        UErrorCode status = U_ZERO_ERROR;
        call.run(nfc, buffer, &status);
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR) << call.what;
    }
    // The refused calls must leave the text alone. Had the first row gone ahead in place, unit 0
    // would now be U+00C1.
    EXPECT_EQ(buffer[0], u'A');
    EXPECT_EQ(buffer[1], u'\u0301');
}

TEST(Normalizer, OverflowAndPreflight) {
    const UNormalizer2 *nfd = get("nfc", UNORM2_DECOMPOSE);
    UErrorCode status = U_ZERO_ERROR;
    // A null destination is accepted when the capacity is 0, and the needed length comes back:
    // each U+00C5 becomes A U+030A, so 2 units give 4.
    EXPECT_EQ(unorm2_normalize(nfd, u"\u00C5\u00C5", 2, nullptr, 0, &status), 4);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    // A first buffer too small for the result keeps its text, NUL-terminated.
    const UNormalizer2 *nfc = get("nfc", UNORM2_COMPOSE);
    // The filler value in unit 2 shows that a terminator was really written there. The capacity
    // passed below is 3, while ab followed by U+0301, c and d needs 5.
    UChar first[4] = {u'a', u'b', 0x7777, 0x7777};
    status = U_ZERO_ERROR;
    EXPECT_EQ(unorm2_normalizeSecondAndAppend(nfc, first, 2, 3, u"\u0301cd", 3, &status), 5);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    // The explicit length 3 keeps the NUL in the expected string; without it the literal would end
    // after b.
    EXPECT_EQ(std::u16string(first, first + 3), std::u16string(u"ab\0", 3));
    // The junction composes: b + U+0301 is not a composite, a + U+0301 is.
    UChar room[8] = {u'a', 0};
    status = U_ZERO_ERROR;
    // A first length of -1 means NUL-terminated text. The a already in the buffer is replaced by
    // U+00E1 and x follows, so the total length is 2, not 3.
    EXPECT_EQ(unorm2_normalizeSecondAndAppend(nfc, room, -1, 8, u"\u0301x", 2, &status), 2);
    EXPECT_EQ(std::u16string(room), u"\u00E1x");
    UChar decomposition[4];
    status = U_ZERO_ERROR;
    // U+AC00 splits into U+1100 U+1161, so the length is 2. A character without a decomposition
    // gives -1, which is distinct from an empty mapping and is not an error.
    EXPECT_EQ(unorm2_getDecomposition(nfc, 0xAC00, decomposition, 4, &status), 2);
    EXPECT_EQ(unorm2_getDecomposition(nfc, u'A', decomposition, 4, &status), -1);
}

TEST(Normalizer, FilteredByEmptySetChangesNothing) {
    UErrorCode status = U_ZERO_ERROR;
    UnicodeSet empty;
    UNormalizer2 *filtered = unorm2_openFiltered(get("nfc", UNORM2_DECOMPOSE), empty.toUSet(), &status);
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(normalize(filtered, u"\u00C5\uAC00"), u"\u00C5\uAC00");
    // Even a combining mark and a Hangul syllable count as inert here, because the filter keeps
    // the normalizer from touching them.
    for (UChar32 c : {0x41, 0xC5, 0x301, 0xAC00}) EXPECT_TRUE(unorm2_isInert(filtered, c));
    // Unlike the shared instances, a filtered one is opened for the caller, who has to close it.
    unorm2_close(filtered);
    EXPECT_EQ(unorm2_openFiltered(get("nfc", UNORM2_DECOMPOSE), nullptr, &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
}

// The checks of a filtered normalizer look at each span of text in the set
// and pass the rest: here everything but U+0301, which is never composed.
TEST(Normalizer, FilteredChecksSkipTextOutsideTheSet) {
    UErrorCode status = U_ZERO_ERROR;
    UnicodeSet allButAcute(0, 0x10FFFF);
    allButAcute.remove(0x301);
    UNormalizer2 *filtered = unorm2_openFiltered(get("nfc", UNORM2_COMPOSE), allButAcute.toUSet(), &status);
    ASSERT_TRUE(U_SUCCESS(status));
    struct Case {
        const char16_t *text;
        bool isNormalized;
        UNormalizationCheckResult quickCheck;
        int32_t span;
    };
    // In row one U+0301 is outside the set, so the e before it is checked alone and the span is 2.
    // In row two U+0300 could compose with e, so the answer is maybe and the span falls back to 0,
    // before the e. In row four that maybe is followed by U+0958, which is not allowed in composed
    // text: the result hardens to no, yet the span stays 0, where the first doubt arose.
    const Case kCases[] = {
        {u"e\u0301", true, UNORM_YES, 2},
        {u"e\u0300", false, UNORM_MAYBE, 0},
        {u"\u00C5\u0301e\u0300", false, UNORM_MAYBE, 2},
        {u"e\u0300\u0301\u0958", false, UNORM_NO, 0},
        {u"a\u0301\u0958", false, UNORM_NO, 2},
        {u"a\u0301b\u0301", true, UNORM_YES, 4},
    };
    for (const Case &c : kCases) {
        const UChar *text = (const UChar *)c.text;
        EXPECT_EQ((bool)unorm2_isNormalized(filtered, text, -1, &status), c.isNormalized);
        EXPECT_EQ(unorm2_quickCheck(filtered, text, -1, &status), c.quickCheck);
        EXPECT_EQ(unorm2_spanQuickCheckYes(filtered, text, -1, &status), c.span);
    }
    EXPECT_TRUE(U_SUCCESS(status));
    unorm2_close(filtered);
}

TEST(Normalizer, Unicode32OptionLeavesNewerCharactersAlone) {
    // U+FA70 (added in 4.1) decomposes to U+4E26; U+00C5 (1.1) decomposes in both.
    UChar dest[16];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = unorm_normalize(u"\uFA70\u00C5", 2, UNORM_NFD, UNORM_UNICODE_3_2, dest, 16, &status);
    EXPECT_EQ(std::u16string(dest, dest + length), u"\uFA70A\u030A");
    length = unorm_normalize(u"\uFA70\u00C5", 2, UNORM_NFD, 0, dest, 16, &status);
    EXPECT_EQ(std::u16string(dest, dest + length), u"\u4E26A\u030A");
    // Under the 3.2 option U+FA70 is passed over as if it had no mapping, so it checks as
    // normalized. Without the option its mapping to U+4E26 makes the answer no.
    EXPECT_EQ(unorm_quickCheckWithOptions(u"\uFA70", 1, UNORM_NFC, UNORM_UNICODE_3_2, &status), UNORM_YES);
    EXPECT_EQ(unorm_quickCheckWithOptions(u"\uFA70", 1, UNORM_NFC, 0, &status), UNORM_NO);
    EXPECT_TRUE(U_SUCCESS(status));
}

TEST(Normalizer, CompareCanonicalEquivalence) {
    const struct {
        std::u16string a, b;
        uint32_t options;
        // The U+FF61 rows show the two orders. As code units, U+10000 starts with the surrogate
        // 0xD800, which is below 0xFF61, so the first string is greater; by code point 0xFF61 is
        // below 0x10000, so it is less.
        int sign;
    } kCases[] = {
        {u"\u00C5", u"A\u030A", 0, 0},
        {u"\u00C5", u"a\u030A", U_COMPARE_IGNORE_CASE, 0},
        {u"ss", u"\u00DF", U_COMPARE_IGNORE_CASE, 0},
        {u"\u212B", u"\u00E5", U_COMPARE_IGNORE_CASE, 0},
        {u"a\u0301\u0323", u"a\u0323\u0301", 0, 0},
        {u"\uFF61", u"\U00010000", U_COMPARE_CODE_POINT_ORDER, -1},
        {u"\uFF61", u"\U00010000", 0, 1},
        {u"abc", u"abd", 0, -1},
        {u"ab", u"abc", 0, -1},
    };
    for (const auto &t : kCases) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t r = unorm_compare(t.a.data(), (int32_t)t.a.size(), t.b.data(), (int32_t)t.b.size(),
                                  t.options, &status);
        EXPECT_TRUE(U_SUCCESS(status));
        // The size of a nonzero result has no meaning, so it is reduced to -1, 0 or 1 before
        // comparing.
        EXPECT_EQ((r > 0) - (r < 0), t.sign) << "options " << t.options;
    }
}

TEST(Normalizer, ConcatenateJoinsAtTheJunction) {
    UChar dest[8] = {u'A', 0};
    UErrorCode status = U_ZERO_ERROR;
    // The left text and the destination are the same buffer, which is allowed here, whereas a
    // right text inside the destination is refused. A and U+030A become one unit, so the result is
    // shorter than the two inputs together.
    int32_t length = unorm_concatenate(dest, 1, u"\u030A", 1, dest, 8, UNORM_NFC, 0, &status);
    EXPECT_EQ(std::u16string(dest, dest + length), u"\u00C5");
    EXPECT_TRUE(U_SUCCESS(status));
}

TEST(Normalizer, CanonicalClosureData) {
    UErrorCode status = U_ZERO_ERROR;
    const Normalizer2Impl *impl = Normalizer2Factory::getNFCImpl(status);
    // The closure data is built on demand, so this has to succeed before the segment starter and
    // start set queries below.
    ASSERT_TRUE(impl->ensureCanonIterData(status));
    EXPECT_FALSE(impl->isCanonSegmentStarter(0x301));
    EXPECT_TRUE(impl->isCanonSegmentStarter(0x41));
    UnicodeSet set;
    ASSERT_TRUE(impl->getCanonStartSet(0x41, set));
    EXPECT_TRUE(set.contains(0xC5));
    // U+01FA decomposes to U+00C5 and U+0301, and U+00C5 to A and U+030A. Its presence shows that
    // the set follows decompositions through more than one level.
    EXPECT_TRUE(set.contains(0x1FA));
    ASSERT_TRUE(impl->getCanonStartSet(0x1100, set));
    // One leading consonant starts 21 vowels times 28 trailing choices, the empty one included:
    // 588 syllables, U+AC00 to U+AE4B.
    EXPECT_TRUE(set.contains(0xAC00, 0xAC00 + 587));
    EXPECT_FALSE(impl->getCanonStartSet(0x30, set));
}

TEST(Normalizer, FCDTrie) {
    UErrorCode status = U_ZERO_ERROR;
    const Normalizer2Impl *impl = Normalizer2Factory::getNFCImpl(status);
    const UTrie2 *trie = impl->getFCDTrie(status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    for (UChar32 c : {0x41, 0xC5, 0x301, 0x344, 0x1E08, 0xAC00, 0x1D15E, 0x2FA1D})
        EXPECT_EQ(UTRIE2_GET16(trie, c), impl->getFCD16(c)) << std::hex << c;
    // The high byte is the combining class of the first character of the decomposition and the low
    // byte that of the last. U+0344 is U+0308 U+0301, both of class 230, so both bytes are 230.
    EXPECT_EQ(impl->getFCD16(0x344), (230 << 8) | 230);
    EXPECT_EQ(impl->getFCD16(0x1E08), 230);  // C cedilla acute: lccc 0, tccc 230
    // U+1D15E..U+1D1AD carry marks: their lead unit is flagged; U+10400..U+107FF have none.
    EXPECT_EQ(utrie2_get16FromLeadUnit(trie, 0xD834) & 0x100, 0x100);
    // Lead unit 0xD801 stands for the 1024 code points from 0x10000 + 0x400, that is U+10400 to
    // U+107FF.
    EXPECT_EQ(utrie2_get16FromLeadUnit(trie, 0xD801), 0);
    UChar32 highStart = 0;
    // The C accessor must hand out the very array of the trie tested above, not an equal copy.
    EXPECT_EQ(unorm_getFCDTrieIndex(&highStart, &status), trie->index);
    EXPECT_EQ(highStart, trie->highStart);
}

// ---- validation of the data item ---------------------------------------------

class CorruptItem : public ::testing::Test {
protected:
    // Takes a private, writable copy of the nfc item, header and payload together, so that the
    // tests can damage it without touching the loaded data.
    void SetUp() override {
        UErrorCode status = U_ZERO_ERROR;
        UDataMemory *data = udata_open(nullptr, "nrm", "nfc", &status);
        ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        const uint8_t *header = static_cast<const uint8_t *>(udata_getRawMemory(data));
        // The first two bytes hold the header size, low byte first; the payload with its index
        // array starts at that distance.
        headerSize = header[0] | (header[1] << 8);
        const uint8_t *payload = static_cast<const uint8_t *>(udata_getMemory(data));
        int32_t total;
        memcpy(&total, payload + 4 * NORM2_IX_TOTAL_SIZE, 4);
        // Rounds up to whole 8-byte words: 132 bytes, for example, give 139 / 8 = 17 words, or 136
        // bytes. The unused tail is not counted in length.
        item.resize((size_t)(headerSize + total + 7) / 8);
        memcpy(item.data(), header, (size_t)(headerSize + total));
        length = headerSize + total;
        // The header and payload pointers belong to this object, so the copy has to be finished
        // before it is closed.
        udata_close(data);
    }
    // Points into the copy, so a write through it changes what load() sees next.
    int32_t *index(int i) { return reinterpret_cast<int32_t *>(bytes() + headerSize) + i; }
    uint8_t *bytes() { return reinterpret_cast<uint8_t *>(item.data()); }
    // Only the status matters, so an instance is deleted at once; deleting the null pointer of a
    // failed load does nothing.
    UErrorCode load() {
        UErrorCode status = U_ZERO_ERROR;
        delete Norm2AllModes::createInstance(item.data(), length, status);
        return status;
    }
    // Words of 64 bits rather than bytes, so that the copied item is aligned for the wider
    // integers read from it.
    std::vector<uint64_t> item;
    int32_t headerSize = 0, length = 0;
};

// The baseline for the tests below: since the untouched copy loads, a rejection there comes from
// the bytes they changed.
TEST_F(CorruptItem, IntactItemLoads) { EXPECT_EQ(load(), U_ZERO_ERROR); }

TEST_F(CorruptItem, BadIndexesAreRejected) {
    // The deltas are in the unit of each index, bytes for offsets. Taking 12 from the trie offset
    // removes three 4-byte indexes, which leaves fewer than 14 only while the array has at most
    // 16.
    const struct {
        const char *what;
        int i;
        int32_t delta;
    } kCorruptions[] = {
        {"fewer than 14 indexes", NORM2_IX_NORM_TRIE_OFFSET, -12},
        {"trie after the extra data", NORM2_IX_NORM_TRIE_OFFSET, 1 << 20},
        {"extra data before the trie", NORM2_IX_EXTRA_DATA_OFFSET, -(1 << 20)},
        {"extra data past the item", NORM2_IX_RESERVED2_OFFSET, 4},
        {"extra data shorter than the thresholds imply", NORM2_IX_RESERVED2_OFFSET, -2},
        {"total size past the item", NORM2_IX_TOTAL_SIZE, 4},
        {"minNoNo below minYesNo", NORM2_IX_MIN_NO_NO, -0x8000},
        {"limitNoNo above minMaybeYes", NORM2_IX_LIMIT_NO_NO, 0x8000},
        {"minMaybeYes above 0xFE00", NORM2_IX_MIN_MAYBE_YES, 0x8000},
    };
    for (const auto &c : kCorruptions) {
        // The old value is put back after the load, so that a row tests its own corruption and not
        // the sum of those before it.
        int32_t saved = *index(c.i);
        *index(c.i) = saved + c.delta;
        EXPECT_EQ(load(), U_INVALID_FORMAT_ERROR) << c.what;
        *index(c.i) = saved;
    }
}

// The last mapping record, made longer than the data, is caught before any lookup.
TEST_F(CorruptItem, RecordPastTheEndIsRejected) {
    UErrorCode status = U_ZERO_ERROR;
    const Normalizer2Impl *impl = Normalizer2Factory::getNFCImpl(status);
    ASSERT_TRUE(U_SUCCESS(status));
    // The lookup uses the loaded shared instance, while the write below goes to the copy; the
    // position is right because both come from the same nfc item.
    uint16_t norm16 = impl->getNorm16(0x2FA1D);  // the highest one-way mapping
    ASSERT_TRUE(impl->hasMapping(norm16));
    // Finds the byte position of the record. Its norm16 value counts 16-bit units from a point in
    // the extra data that lies after the data for the maybe-yes characters. If the constant is
    // 0xFE00, minMaybeYes 0xFD00 and norm16 0x1000, the record is 0x100 + 0x1000 = 0x1100 units
    // in, or 0x2200 bytes.
    size_t offset = (size_t)headerSize + (size_t)*index(NORM2_IX_EXTRA_DATA_OFFSET) +
                    2 * ((size_t)(NORM2_MIN_NORMAL_MAYBE_YES - *index(NORM2_IX_MIN_MAYBE_YES)) + norm16);
    // Sets the length bits in the low byte of the record's first unit to their maximum, so that
    // this record now claims more units than are left.
    bytes()[offset] |= NORM2_MAPPING_LENGTH_MASK;
    EXPECT_EQ(load(), U_INVALID_FORMAT_ERROR);
}

TEST_F(CorruptItem, WrongIdentityIsRejected) {
    bytes()[12] = 'X';  // data format
    EXPECT_EQ(load(), U_INVALID_FORMAT_ERROR);
}

// Swapping to big-endian and back gives the item unchanged; short input is refused.
TEST_F(CorruptItem, SwapRoundTrip) {
    UErrorCode status = U_ZERO_ERROR;
    // The arguments are the byte order and charset family of the input, then those of the output.
    UDataSwapper *toBig = udata_openSwapper(false, 0, true, 0, &status);
    UDataSwapper *toLittle = udata_openSwapper(true, 0, false, 0, &status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    // Length -1 with no output asks only for the size, which is worked out from the item itself.
    EXPECT_EQ(unorm2_swap(toBig, item.data(), -1, nullptr, &status), length);
    std::vector<uint64_t> big(item.size()), back(item.size());
    EXPECT_EQ(unorm2_swap(toBig, item.data(), length, big.data(), &status), length);
    // Makes sure that bytes really changed; otherwise two plain copies would pass the round trip
    // below.
    EXPECT_NE(memcmp(big.data(), item.data(), (size_t)length), 0);
    EXPECT_EQ(unorm2_swap(toLittle, big.data(), length, back.data(), &status), length);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    EXPECT_EQ(memcmp(back.data(), item.data(), (size_t)length), 0);
    // Four bytes less than the item says it has. This comes last because it leaves an error in
    // status, which the calls above need to be clear.
    unorm2_swap(toBig, item.data(), length - 4, big.data(), &status);
    EXPECT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR);
    udata_closeSwapper(toBig);
    udata_closeSwapper(toLittle);
}

}  // namespace
