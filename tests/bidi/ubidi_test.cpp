// Paragraph, line, run and map behaviour of the bidi object, reordering
// modes and options, and reordered writing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vok/ubidi.h"
#include "vok/uclean.h"

namespace {

using U16 = std::u16string;

// Owns one bidi object for a scope. The destructor also runs when an ASSERT macro returns early
// from a test, so nothing leaks then. Do not copy a holder: both copies would close the same
// object.
struct BiDiHolder {
    UBiDi *bidi;
    BiDiHolder() : bidi(ubidi_open()) {}
    ~BiDiHolder() { ubidi_close(bidi); }
};

// Writes the object's text in visual order and returns it as a string. The buffer holds 200 units,
// so test texts must stay below that, inserted marks included.
U16 writeReordered(UBiDi *bidi, uint16_t options) {
    UErrorCode errorCode = U_ZERO_ERROR;
    UChar buffer[200];
    int32_t length = ubidi_writeReordered(bidi, buffer, 200, options, &errorCode);
    EXPECT_TRUE(U_SUCCESS(errorCode)) << u_errorName(errorCode);
    // On overflow the returned length is the size needed, which can exceed the buffer, so a failed
    // call yields an empty string instead.
    return U16(buffer, U_SUCCESS(errorCode) ? length : 0);
}

// Copies the levels to ints so that they compare and print as numbers. The count is the processed
// length, not the text length, because streaming may leave a tail of the text without levels.
std::vector<int> levelsOf(UBiDi *bidi) {
    UErrorCode errorCode = U_ZERO_ERROR;
    const UBiDiLevel *levels = ubidi_getLevels(bidi, &errorCode);
    EXPECT_TRUE(U_SUCCESS(errorCode));
    return std::vector<int>(levels, levels + ubidi_getProcessedLength(bidi));
}

// The two default values take the level from the first strong character and fall back to their own
// direction when there is none: "123" gives 0 with the LTR default and 1 with the RTL default. An
// explicit level such as 1 is kept whatever the text holds.
TEST(UBiDiParagraph, LevelFromTextOrDefault) {
    struct Case {
        U16 text;
        UBiDiLevel requested;
        UBiDiLevel expected;
    } cases[] = {
        {u"abc\u05d0", UBIDI_DEFAULT_LTR, 0}, {u"\u05d0abc", UBIDI_DEFAULT_LTR, 1},
        {u"123", UBIDI_DEFAULT_LTR, 0},       {u"123", UBIDI_DEFAULT_RTL, 1},
        {u"", UBIDI_DEFAULT_RTL, 1},          {u"abc", 1, 1},
    };
    BiDiHolder h;
    for (const Case &c : cases) {
        UErrorCode errorCode = U_ZERO_ERROR;
        ubidi_setPara(h.bidi, c.text.data(), (int32_t)c.text.size(), c.requested, nullptr, &errorCode);
        ASSERT_TRUE(U_SUCCESS(errorCode));
        EXPECT_EQ(ubidi_getParaLevel(h.bidi), c.expected) << (int)c.requested;
    }
    /* An RTL paragraph of Latin letters keeps its level; the letters go up. */
    UErrorCode errorCode = U_ZERO_ERROR;
    // Left-to-right letters need an even level, so inside a level 1 paragraph they rise to 2.
    ubidi_setPara(h.bidi, u"abc", 3, 1, nullptr, &errorCode);
    EXPECT_EQ(levelsOf(h.bidi), (std::vector<int>{2, 2, 2}));
    // The digits are not strong, so the Hebrew letter after them decides. A length of -1 means the
    // text ends at its NUL.
    EXPECT_EQ(ubidi_getBaseDirection(u"123\u05d0a", -1), UBIDI_RTL);
    EXPECT_EQ(ubidi_getBaseDirection(u"123", -1), UBIDI_NEUTRAL);
    EXPECT_EQ(ubidi_getBaseDirection(nullptr, 3), UBIDI_NEUTRAL);
}

TEST(UBiDiParagraph, SeparatorsSplitParagraphs) {
    /* CR LF counts once; a final separator starts no paragraph. */
    const U16 text = u"abc\r\n\u05d0\u05d1\n12\n";
    BiDiHolder h;
    UErrorCode errorCode = U_ZERO_ERROR;
    ubidi_setPara(h.bidi, text.data(), (int32_t)text.size(), UBIDI_DEFAULT_LTR, nullptr, &errorCode);
    ASSERT_TRUE(U_SUCCESS(errorCode));
    ASSERT_EQ(ubidi_countParagraphs(h.bidi), 3);
    // The text has 11 units: "abc" with CR LF fills 0 to 4, two Hebrew letters with LF fill 5 to
    // 7, and "12" with LF fills 8 to 10. Limits are exclusive. The default level is worked out for
    // each paragraph separately, so the digits fall back to 0 after an RTL paragraph.
    const int32_t expectedLimits[] = {5, 8, 11};
    const UBiDiLevel expectedLevels[] = {0, 1, 0};
    for (int32_t i = 0; i < 3; ++i) {
        int32_t start, limit;
        UBiDiLevel level;
        ubidi_getParagraphByIndex(h.bidi, i, &start, &limit, &level, &errorCode);
        EXPECT_EQ(limit, expectedLimits[i]);
        EXPECT_EQ(level, expectedLevels[i]);
    }
    // Position 6 is the second Hebrew letter, which lies in paragraph 1. Outputs the caller does
    // not want may be null.
    EXPECT_EQ(ubidi_getParagraph(h.bidi, 6, nullptr, nullptr, nullptr, &errorCode), 1);
    // Valid indexes are 0 to 2, so 3 is the first one refused.
    ubidi_getParagraphByIndex(h.bidi, 3, nullptr, nullptr, nullptr, &errorCode);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);

    /* A line may not cross a paragraph boundary. */
    BiDiHolder line;
    errorCode = U_ZERO_ERROR;
    // Units 2 to 6 begin in the first paragraph and end in the second.
    ubidi_setLine(h.bidi, 2, 7, line.bidi, &errorCode);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);
    errorCode = U_ZERO_ERROR;
    // The same kind of call works when the range is exactly the second paragraph. Its LF has the
    // paragraph level 1 as well, so it is written first, at the left edge.
    ubidi_setLine(h.bidi, 5, 8, line.bidi, &errorCode);
    ASSERT_TRUE(U_SUCCESS(errorCode));
    EXPECT_EQ(ubidi_getDirection(line.bidi), UBIDI_RTL);
    EXPECT_EQ(writeReordered(line.bidi, 0), U16(u"\n\u05d1\u05d0"));
}

TEST(UBiDiParagraph, EmbeddingOverflowIsAbsorbed) {
    /* Classes through the callback: 'e' LRE, 'p' PDF, anything else L. */
    BiDiHolder h;
    UErrorCode errorCode = U_ZERO_ERROR;
    // Mapping plain letters to embedding classes keeps the test text easy to build and count. The
    // callback has to be installed before ubidi_setPara, which is where the classes are used.
    ubidi_setClassCallback(
        h.bidi,
        [](const void *, UChar32 c) {
            return c == 'e' ? U_LEFT_TO_RIGHT_EMBEDDING : c == 'p' ? U_POP_DIRECTIONAL_FORMAT : U_LEFT_TO_RIGHT;
        },
        nullptr, nullptr, nullptr, &errorCode);
    // "a" is at index 62, the first 31 PDFs fill 63 to 93, "b" is at 94, the next 31 fill 95 to
    // 125, and "c" is at 126.
    const U16 text = U16(62, u'e') + u"a" + U16(31, u'p') + u"b" + U16(31, u'p') + u"c";
    ubidi_setPara(h.bidi, text.data(), (int32_t)text.size(), 0, nullptr, &errorCode);
    ASSERT_TRUE(U_SUCCESS(errorCode));
    /* 30 embeddings fit (2, 4 .. 60) and 32 overflow. The first 31 PDFs
       undo overflows only, so "b" stays at 60; the next one undoes the last
       overflow and 30 pops bring "c" back to 0. */
    EXPECT_EQ(ubidi_getLevelAt(h.bidi, 62), 60);
    // One overflow is still open here: 32 were counted and 31 have been undone. Popping a real
    // level too early would show up as 58 or less.
    EXPECT_EQ(ubidi_getLevelAt(h.bidi, 62 + 1 + 31), 60);
    EXPECT_EQ(ubidi_getLevelAt(h.bidi, (int32_t)text.size() - 1), 0);
}

TEST(UBiDiParagraph, CallerLevelsAreChecked) {
    BiDiHolder h;
    // The 0 in the middle lies below the paragraph level 1, which makes the whole array invalid.
    UBiDiLevel levels[] = {1, 0, 2};
    UErrorCode errorCode = U_ZERO_ERROR;
    ubidi_setPara(h.bidi, u"abc", 3, 1, levels, &errorCode);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);
    errorCode = U_ZERO_ERROR;
    // After the failed call the object holds no paragraph, so asking for levels is an error of
    // state, not of arguments.
    ubidi_getLevels(h.bidi, &errorCode);
    EXPECT_EQ(errorCode, U_INVALID_STATE_ERROR);

    // Level 2 is even, so the middle letters still run left to right and the written text does not
    // change.
    UBiDiLevel good[] = {0, 2, 2, 0};
    errorCode = U_ZERO_ERROR;
    ubidi_setPara(h.bidi, u"abcd", 4, 0, good, &errorCode);
    ASSERT_TRUE(U_SUCCESS(errorCode));
    EXPECT_EQ(levelsOf(h.bidi), (std::vector<int>{0, 2, 2, 0}));
    EXPECT_EQ(writeReordered(h.bidi, 0), U16(u"abcd"));
}

// The error code is reset before each call because these functions do nothing when they are handed
// a code that already reports a failure; a stale code would let the next check pass for the wrong
// reason.
TEST(UBiDiParagraph, BadArguments) {
    BiDiHolder h;
    UErrorCode errorCode = U_ZERO_ERROR;
    ubidi_setPara(h.bidi, nullptr, 3, 0, nullptr, &errorCode);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);
    errorCode = U_ZERO_ERROR;
    ubidi_setPara(h.bidi, u"a", -2, 0, nullptr, &errorCode);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);
    errorCode = U_ZERO_ERROR;
    // 62 is above the highest paragraph level accepted and is not one of the two default-level
    // values.
    ubidi_setPara(h.bidi, u"a", 1, 62, nullptr, &errorCode);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);
    errorCode = U_ZERO_ERROR;
    ubidi_setContext(h.bidi, nullptr, 2, nullptr, 0, &errorCode);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);
    errorCode = U_ZERO_ERROR;
    // None of the calls above set a paragraph successfully, so there are no runs to count.
    EXPECT_EQ(ubidi_countRuns(h.bidi, &errorCode), -1);
    EXPECT_EQ(errorCode, U_INVALID_STATE_ERROR);
    errorCode = U_ZERO_ERROR;
    EXPECT_EQ(ubidi_openSized(-1, 0, &errorCode), nullptr);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);
}

// What a C caller may pass where an enumeration is declared: any int. The
// value is made as C would make it, without C++'s enumeration-range checks.
template <typename Enum>
__attribute__((no_sanitize("undefined"))) Enum enumFromC(int32_t value) {
    Enum e;
    // Copies the bytes instead of casting, as a C++ cast of an out-of-range value could be
    // undefined. It reads sizeof(e) bytes from a four-byte integer, so the enumeration must not be
    // larger than that.
    memcpy(&e, &value, sizeof(e));
    return e;
}

// Passing the odd value on also loads it as an enumeration, so this wrapper needs the sanitizer
// exemption as much as enumFromC does.
__attribute__((no_sanitize("undefined"))) void setModeFromC(UBiDi *bidi, int32_t mode) {
    ubidi_setReorderingMode(bidi, enumFromC<UBiDiReorderingMode>(mode));
}

TEST(UBiDiParagraph, OutOfRangeEnumerationsFromC) {
    BiDiHolder h;
    // Starting from a mode other than the default tells a refused value apart from one that resets
    // the mode: both would look alike if the object were still in the default mode.
    ubidi_setReorderingMode(h.bidi, UBIDI_REORDER_RUNS_ONLY);
    for (int32_t mode : {-1, (int32_t)UBIDI_REORDER_COUNT, 1000, INT32_MIN}) {
        setModeFromC(h.bidi, mode);
        EXPECT_EQ(ubidi_getReorderingMode(h.bidi), UBIDI_REORDER_RUNS_ONLY) << mode;
    }
    /* A class callback answering out of range falls back to the character's own class. */
    UErrorCode errorCode = U_ZERO_ERROR;
    // The callback answers 1000 for "a" and -5 for everything else, so both sides of the valid
    // range are tried.
    ubidi_setClassCallback(
        h.bidi,
        [](const void *, UChar32 c) __attribute__((no_sanitize("undefined"))) {
            return enumFromC<UCharDirection>(c == 'a' ? 1000 : -5);
        },
        nullptr, nullptr, nullptr, &errorCode);
    ASSERT_TRUE(U_SUCCESS(errorCode));
    EXPECT_EQ(ubidi_getCustomizedClass(h.bidi, 'a'), U_LEFT_TO_RIGHT);
    EXPECT_EQ(ubidi_getCustomizedClass(h.bidi, 0x5d0), U_RIGHT_TO_LEFT);
    // Runs-only mode would work on the text differently, so the default mode returns before the
    // levels are compared. The callback is still installed, and the levels 0 and 1 show that its
    // answers are replaced during paragraph analysis too.
    ubidi_setReorderingMode(h.bidi, UBIDI_REORDER_DEFAULT);
    ubidi_setPara(h.bidi, u"a\u05d0", 2, 0, nullptr, &errorCode);
    ASSERT_TRUE(U_SUCCESS(errorCode));
    EXPECT_EQ(levelsOf(h.bidi), (std::vector<int>{0, 1}));
}

// With streaming on, ubidi_setPara may handle just a first part of the text, and
// ubidi_getProcessedLength tells the caller where the rest begins.
TEST(UBiDiParagraph, StreamingStopsAtTheLastSeparator) {
    BiDiHolder h;
    ubidi_setReorderingOptions(h.bidi, UBIDI_OPTION_STREAMING);
    UErrorCode errorCode = U_ZERO_ERROR;
    /* The unfinished Hebrew paragraph waits for more text. */
    const U16 rtlTail = u"abc\n\u05d0\u05d1 .";
    ubidi_setPara(h.bidi, rtlTail.data(), (int32_t)rtlTail.size(), UBIDI_DEFAULT_LTR, nullptr, &errorCode);
    ASSERT_TRUE(U_SUCCESS(errorCode));
    // The first paragraph with its separator is units 0 to 3, so 4 units are done.
    EXPECT_EQ(ubidi_getProcessedLength(h.bidi), 4);
    EXPECT_EQ(ubidi_countParagraphs(h.bidi), 1);
    /* Up to a final L of a left-to-right paragraph nothing can change. */
    const U16 ltrTail = u"abc\nde .";
    ubidi_setPara(h.bidi, ltrTail.data(), (int32_t)ltrTail.size(), 0, nullptr, &errorCode);
    ASSERT_TRUE(U_SUCCESS(errorCode));
    // "de" ends at index 5. The space and full stop after it are held back because their level
    // depends on what follows, so 6 of the 8 units are done, and the second paragraph's limit is 6
    // as well.
    EXPECT_EQ(ubidi_getProcessedLength(h.bidi), 6);
    EXPECT_EQ(ubidi_countParagraphs(h.bidi), 2);
    int32_t limit = 0;
    ubidi_getParagraphByIndex(h.bidi, 1, nullptr, &limit, nullptr, &errorCode);
    EXPECT_EQ(limit, 6);
}

TEST(UBiDiParagraph, ContextDecidesNeutralsAtTheEdges) {
    BiDiHolder h;
    UErrorCode errorCode = U_ZERO_ERROR;
    /* A Hebrew prologue and epilogue stand for strong R before and after
       the text: the leading neutrals are then between two R. */
    const U16 text = u". \u05d0 a .";
    ubidi_setPara(h.bidi, text.data(), (int32_t)text.size(), 0, nullptr, &errorCode);
    // Levels without any context, as a baseline: the leading full stop and space sit between the
    // left-to-right paragraph start and an R, so they take the paragraph level 0.
    const std::vector<int> without = levelsOf(h.bidi);
    // The context applies to the ubidi_setPara call that follows it, so the two must stay in this
    // order.
    ubidi_setContext(h.bidi, u"\u05d1", 1, u"\u05d2", 1, &errorCode);
    ubidi_setPara(h.bidi, text.data(), (int32_t)text.size(), 0, nullptr, &errorCode);
    ASSERT_TRUE(U_SUCCESS(errorCode));
    EXPECT_EQ(without, (std::vector<int>{0, 0, 1, 0, 0, 0, 0}));
    // Units 0 and 1 now lie between two R and rise to 1. The last space and full stop lie between
    // the L of "a" and the R of the epilogue, so they stay at 0.
    EXPECT_EQ(levelsOf(h.bidi), (std::vector<int>{1, 1, 1, 0, 0, 0, 0}));
    /* an epilogue starting with a number after an R run */
    const U16 tail = u"a \u05d0 .";
    // A number counts as R when neutrals are resolved after an R, so the space and full stop at
    // the end join the Hebrew letter at level 1.
    ubidi_setContext(h.bidi, nullptr, 0, u"1", 1, &errorCode);
    ubidi_setPara(h.bidi, tail.data(), (int32_t)tail.size(), 0, nullptr, &errorCode);
    EXPECT_EQ(levelsOf(h.bidi), (std::vector<int>{0, 0, 1, 1, 1}));
}

// Obtains the same ordering in several independent ways and requires them to agree: from the
// object's maps, from its levels alone, by inverting one map, position by position, and run by
// run. No expected order is spelled out, so new texts can be added freely.
TEST(UBiDiRuns, RunsMapsAndReorderingAgree) {
    const U16 texts[] = {u"abc \u05d0\u05d1\u05d2 def", u"\u05d0\u05d1 12 \u05d2 xy (z)",
                         u"a\u202b\u05d0 b\u202c c", u"\u0627\u0644 123 \u05d0"};
    BiDiHolder h;
    for (const U16 &text : texts) {
        for (UBiDiLevel paraLevel : {0, 1}) {
            UErrorCode errorCode = U_ZERO_ERROR;
            const int32_t length = (int32_t)text.size();
            ubidi_setPara(h.bidi, text.data(), length, paraLevel, nullptr, &errorCode);
            ASSERT_TRUE(U_SUCCESS(errorCode));
            // No marks are inserted and no controls removed here, so both maps have exactly as
            // many entries as the text.
            std::vector<int32_t> logicalMap(length), visualMap(length), fromLevels(length), inverted(length);
            ubidi_getLogicalMap(h.bidi, logicalMap.data(), &errorCode);
            ubidi_getVisualMap(h.bidi, visualMap.data(), &errorCode);
            ASSERT_TRUE(U_SUCCESS(errorCode));
            const UBiDiLevel *levels = ubidi_getLevels(h.bidi, &errorCode);
            // Rebuilds the logical map from bare levels, without the object's runs, as a
            // cross-check.
            ubidi_reorderLogical(levels, length, fromLevels.data());
            EXPECT_EQ(fromLevels, logicalMap);
            ubidi_reorderVisual(levels, length, fromLevels.data());
            EXPECT_EQ(fromLevels, visualMap);
            // The logical map goes from text index to visual index and the visual map goes back,
            // so inverting one must give the other.
            ubidi_invertMap(logicalMap.data(), inverted.data(), length);
            EXPECT_EQ(inverted, visualMap);
            for (int32_t i = 0; i < length; ++i) {
                EXPECT_EQ(ubidi_getVisualIndex(h.bidi, i, &errorCode), logicalMap[i]);
                EXPECT_EQ(ubidi_getLogicalIndex(h.bidi, i, &errorCode), visualMap[i]);
            }
            /* The visual runs cover the text in visual order. */
            int32_t visual = 0;
            const int32_t runCount = ubidi_countRuns(h.bidi, &errorCode);
            for (int32_t r = 0; r < runCount; ++r) {
                int32_t start, runLength;
                UBiDiDirection dir = ubidi_getVisualRun(h.bidi, r, &start, &runLength);
                for (int32_t k = 0; k < runLength; ++k, ++visual) {
                    // A left-to-right run reads up from its start, a right-to-left run reads down
                    // from its end. In the first text at paragraph level 0 the Hebrew run has
                    // start 4 and length 3, so its visual positions name units 6, 5 and 4.
                    EXPECT_EQ(visualMap[visual], dir == UBIDI_LTR ? start + k : start + runLength - 1 - k);
                }
                int32_t logicalLimit;
                UBiDiLevel level;
                ubidi_getLogicalRun(h.bidi, start, &logicalLimit, &level);
                // The start of a visual run is its lowest text index in both directions, so the
                // logical run found from there must end at the same place.
                EXPECT_EQ(logicalLimit, start + runLength);
                // UBIDI_LTR is 0 and UBIDI_RTL is 1, the same as the lowest bit of an even or odd
                // level.
                EXPECT_EQ(level & 1, (int)dir);
            }
            EXPECT_EQ(visual, length);
        }
    }
}

/* The written text, the maps and the index functions agree: each visual
   position holds the unit its map names, or an inserted mark. */
void expectMapsMatchOutput(UBiDi *bidi, const U16 &text, const std::string &where) {
    // Option 0 matters for the comparison below: with mirroring or control removal at write time,
    // the units written would no longer be those the maps name.
    UErrorCode errorCode = U_ZERO_ERROR;
    const U16 out = writeReordered(bidi, 0);
    // A failure here leaves this helper but not the calling test, which goes on with its next
    // combination.
    ASSERT_EQ((int32_t)out.size(), ubidi_getResultLength(bidi)) << where;
    // The visual map needs one entry for each written unit, which can be more or fewer than the
    // text has. The logical map is indexed by the text.
    std::vector<int32_t> visualMap(out.size() + 1), logicalMap(text.size());
    ubidi_getVisualMap(bidi, visualMap.data(), &errorCode);
    ubidi_getLogicalMap(bidi, logicalMap.data(), &errorCode);
    ASSERT_TRUE(U_SUCCESS(errorCode)) << where;
    for (size_t v = 0; v < out.size(); ++v) {
        const int32_t k = visualMap[v];
        // A negative entry means that no source unit belongs here, so the writer must have put an
        // LRM or RLM in this place.
        if (k < 0) {
            EXPECT_TRUE(out[v] == 0x200e || out[v] == 0x200f) << where;
        } else {
            EXPECT_EQ(out[v], text[k]) << where << " at " << v;
            EXPECT_EQ(logicalMap[k], (int32_t)v) << where;
            EXPECT_EQ(ubidi_getVisualIndex(bidi, k, &errorCode), (int32_t)v) << where;
        }
        EXPECT_EQ(ubidi_getLogicalIndex(bidi, (int32_t)v, &errorCode), k) << where;
    }
}

TEST(UBiDiRuns, MapsMatchTheWrittenTextInEveryMode) {
    const U16 texts[] = {u"abc \u05d0\u05d1 123 def", u"\u05d0 1.5 \u0627\u0661\u0662 b \u05d1", u"12 ab \u0628 34",
                         u"a\u202b\u05d0\u200e 1\u202c z", u"\u0627 \u05d0 a 3 4 \u05d1"};
    const uint32_t optionSets[] = {0, UBIDI_OPTION_INSERT_MARKS, UBIDI_OPTION_REMOVE_CONTROLS};
    for (int mode = 0; mode < UBIDI_REORDER_COUNT; ++mode) {
        for (uint32_t options : optionSets) {
            /* In mode 4 the writer adds marks around runs by their classes,
               beyond the insert points that the maps count. */
            if (mode == UBIDI_REORDER_INVERSE_NUMBERS_AS_L && options == UBIDI_OPTION_INSERT_MARKS) continue;
            for (const U16 &text : texts) {
                for (UBiDiLevel level : {0, 1, UBIDI_DEFAULT_RTL}) {
                    const std::string where = "mode " + std::to_string(mode) + " options " +
                                              std::to_string(options) + " level " + std::to_string(level);
                    // New objects for each combination keep modes and options from leaking into
                    // the next one. The line refers to data of the paragraph object, which is
                    // declared first and therefore closed last.
                    BiDiHolder para, line;
                    // The mode and options take effect when the text is analysed, so both are set
                    // before ubidi_setPara.
                    ubidi_setReorderingMode(para.bidi, (UBiDiReorderingMode)mode);
                    ubidi_setReorderingOptions(para.bidi, options);
                    UErrorCode errorCode = U_ZERO_ERROR;
                    ubidi_setPara(para.bidi, text.data(), (int32_t)text.size(), level, nullptr, &errorCode);
                    ASSERT_TRUE(U_SUCCESS(errorCode));
                    expectMapsMatchOutput(para.bidi, text, where);
                    if (mode == UBIDI_REORDER_RUNS_ONLY) continue; /* lines are reordered by levels */
                    // The line leaves out the first and last unit. Its maps count from the start
                    // of the line, which is why the check gets the matching substring and not the
                    // whole text.
                    ubidi_setLine(para.bidi, 1, (int32_t)text.size() - 1, line.bidi, &errorCode);
                    ASSERT_TRUE(U_SUCCESS(errorCode));
                    expectMapsMatchOutput(line.bidi, text.substr(1, text.size() - 2), where + " line");
                }
            }
        }
    }
}

TEST(UBiDiRuns, ReorderOnBareLevels) {
    // The highest level is reversed first: units 4 and 5 swap, then the stretch at level 1 or
    // more, 2 to 6, is reversed as a whole. That gives 6, 4, 5, 3, 2 in the middle of the visual
    // map; the logical map is its inverse.
    const UBiDiLevel levels[] = {0, 0, 1, 1, 2, 2, 1, 0};
    int32_t logical[8], visual[8];
    ubidi_reorderLogical(levels, 8, logical);
    ubidi_reorderVisual(levels, 8, visual);
    EXPECT_EQ(std::vector<int32_t>(logical, logical + 8), (std::vector<int32_t>{0, 1, 6, 5, 3, 4, 2, 7}));
    EXPECT_EQ(std::vector<int32_t>(visual, visual + 8), (std::vector<int32_t>{0, 1, 6, 4, 5, 3, 2, 7}));
    /* a level above 62 leaves the map untouched */
    const UBiDiLevel tooHigh[] = {0, 63};
    // The 7s are markers that a two-entry map could not contain, so any write would show.
    int32_t untouched[2] = {7, 7};
    ubidi_reorderLogical(tooHigh, 2, untouched);
    EXPECT_EQ(untouched[0], 7);
    EXPECT_EQ(untouched[1], 7);
    /* inverting a map with holes */
    const int32_t withHoles[] = {2, -1, 0};
    int32_t inverse[3];
    ubidi_invertMap(withHoles, inverse, 3);
    EXPECT_EQ(std::vector<int32_t>(inverse, inverse + 3), (std::vector<int32_t>{2, -1, 0}));
}

TEST(UBiDiLine, TrailingWhitespaceTakesTheParagraphLevel) {
    const U16 text = u"\u05d0 abc def  \u05d1";
    BiDiHolder para, line;
    UErrorCode errorCode = U_ZERO_ERROR;
    ubidi_setPara(para.bidi, text.data(), (int32_t)text.size(), 1, nullptr, &errorCode);
    // The line stops before the last Hebrew letter at index 11, which leaves the two spaces at 9
    // and 10 as its end. In a right-to-left line the end is on the left, so the written text
    // begins with them.
    ubidi_setLine(para.bidi, 0, 11, line.bidi, &errorCode);
    ASSERT_TRUE(U_SUCCESS(errorCode));
    /* the two spaces at the end of the line are at level 1, not 2 */
    EXPECT_EQ(levelsOf(line.bidi), (std::vector<int>{1, 1, 2, 2, 2, 2, 2, 2, 2, 1, 1}));
    EXPECT_EQ(writeReordered(line.bidi, 0), U16(u"  abc def \u05d0"));
    EXPECT_EQ(ubidi_getLength(line.bidi), 11);
    /* A line whose text is one direction is not mixed. */
    ubidi_setLine(para.bidi, 2, 9, line.bidi, &errorCode);
    ASSERT_TRUE(U_SUCCESS(errorCode));
    EXPECT_EQ(ubidi_getDirection(line.bidi), UBIDI_LTR);
    // The paragraph level was 1, but a line that is purely left-to-right reports an even level,
    // here 2.
    EXPECT_EQ(ubidi_getParaLevel(line.bidi), 2);
}

TEST(UBiDiOptions, RemovedControlsHaveNoVisualPosition) {
    const U16 text = u"a\u200eb\u202b\u05d0\u202c";
    BiDiHolder h;
    ubidi_setReorderingOptions(h.bidi, UBIDI_OPTION_REMOVE_CONTROLS);
    UErrorCode errorCode = U_ZERO_ERROR;
    ubidi_setPara(h.bidi, text.data(), (int32_t)text.size(), 0, nullptr, &errorCode);
    ASSERT_TRUE(U_SUCCESS(errorCode));
    // Of the six units, the LRM at 1, the RLE at 3 and the PDF at 5 are dropped, which leaves "a",
    // "b" and the Hebrew letter.
    EXPECT_EQ(ubidi_getResultLength(h.bidi), 3);
    EXPECT_EQ(ubidi_getVisualIndex(h.bidi, 1, &errorCode), UBIDI_MAP_NOWHERE);
    EXPECT_EQ(ubidi_getVisualIndex(h.bidi, 2, &errorCode), 1);
    EXPECT_EQ(ubidi_getVisualIndex(h.bidi, 4, &errorCode), 2);
    int32_t visualMap[3];
    ubidi_getVisualMap(h.bidi, visualMap, &errorCode);
    // Visual positions count what remains, while the entries still index the original text: hence
    // 0, 2, 4 and not 0, 1, 2.
    EXPECT_EQ(std::vector<int32_t>(visualMap, visualMap + 3), (std::vector<int32_t>{0, 2, 4}));
    for (int32_t v = 0; v < 3; ++v) EXPECT_EQ(ubidi_getLogicalIndex(h.bidi, v, &errorCode), visualMap[v]);
    EXPECT_EQ(writeReordered(h.bidi, 0), U16(u"ab\u05d0"));
    /* Option 8 of the writer does the same without the object option. */
    BiDiHolder plain;
    ubidi_setPara(plain.bidi, text.data(), (int32_t)text.size(), 0, nullptr, &errorCode);
    EXPECT_EQ(writeReordered(plain.bidi, UBIDI_REMOVE_BIDI_CONTROLS), U16(u"ab\u05d0"));
    // Without either option the controls stay in the output, so no unit is lost.
    EXPECT_EQ(writeReordered(plain.bidi, 0).size(), text.size());
}

TEST(UBiDiOptions, InverseWithMarksRoundTrips) {
    /* Visual text -> logical with marks -> visual again gives it back. */
    const U16 samples[] = {u"abc \u05d3\u05d2\u05d1 123", u"\u05d0 12 34 \u05d1", u"a 1.2 \u05d0\u05d1 b",
                           u"\u05d2\u05d1 xyz 9 \u05d0", u"\u0627 1 2 b"};
    for (const U16 &visual : samples) {
        for (UBiDiLevel level : {0, 1}) {
            BiDiHolder inverse, forward;
            // This mode treats the input as visual text and works out the logical order. The marks
            // added by the option carry the direction that plain logical text would lose, for
            // example around digits.
            ubidi_setReorderingMode(inverse.bidi, UBIDI_REORDER_INVERSE_LIKE_DIRECT);
            ubidi_setReorderingOptions(inverse.bidi, UBIDI_OPTION_INSERT_MARKS);
            UErrorCode errorCode = U_ZERO_ERROR;
            ubidi_setPara(inverse.bidi, visual.data(), (int32_t)visual.size(), level, nullptr, &errorCode);
            ASSERT_TRUE(U_SUCCESS(errorCode));
            const U16 logical = writeReordered(inverse.bidi, 0);
            // The result length counts the inserted marks, so it may be larger than the length of
            // the input.
            ASSERT_EQ((int32_t)logical.size(), ubidi_getResultLength(inverse.bidi));
            /* the visual map has a hole exactly where a mark was written */
            std::vector<int32_t> visualMap(logical.size());
            ubidi_getVisualMap(inverse.bidi, visualMap.data(), &errorCode);
            for (size_t v = 0; v < logical.size(); ++v) {
                if (visualMap[v] < 0) {
                    EXPECT_TRUE(logical[v] == 0x200e || logical[v] == 0x200f) << v;
                    EXPECT_EQ(ubidi_getLogicalIndex(inverse.bidi, (int32_t)v, &errorCode), UBIDI_MAP_NOWHERE);
                } else {
                    EXPECT_EQ(logical[v], visual[visualMap[v]]) << v;
                    EXPECT_EQ(ubidi_getVisualIndex(inverse.bidi, visualMap[v], &errorCode), (int32_t)v);
                }
            }
            // The way back uses an object in the default mode and the same paragraph level as the
            // first pass. The marks have done their work once the levels are resolved, so the
            // writer drops them before the comparison.
            ubidi_setPara(forward.bidi, logical.data(), (int32_t)logical.size(), level, nullptr, &errorCode);
            ASSERT_TRUE(U_SUCCESS(errorCode));
            EXPECT_EQ(writeReordered(forward.bidi, UBIDI_REMOVE_BIDI_CONTROLS), visual) << (int)level;
        }
    }
}

// Makes the same round trip through the older inverse switch. Here the marks are requested when
// writing, through UBIDI_INSERT_LRM_FOR_NUMERIC, and not through an option of the object.
TEST(UBiDiOptions, InverseNumbersAsLWithMarksRoundTrips) {
    const U16 samples[] = {u"abc \u05d3\u05d2\u05d1 def", u"\u05d0\u05d1 xyz", u"ab 12 \u05d0"};
    for (const U16 &visual : samples) {
        BiDiHolder inverse, forward;
        ubidi_setInverse(inverse.bidi, TRUE);
        EXPECT_TRUE(ubidi_isInverse(inverse.bidi));
        UErrorCode errorCode = U_ZERO_ERROR;
        ubidi_setPara(inverse.bidi, visual.data(), (int32_t)visual.size(), 0, nullptr, &errorCode);
        const U16 logical = writeReordered(inverse.bidi, UBIDI_INSERT_LRM_FOR_NUMERIC);
        ubidi_setPara(forward.bidi, logical.data(), (int32_t)logical.size(), 0, nullptr, &errorCode);
        ASSERT_TRUE(U_SUCCESS(errorCode));
        EXPECT_EQ(writeReordered(forward.bidi, UBIDI_REMOVE_BIDI_CONTROLS), visual);
    }
}

TEST(UBiDiOptions, OrderParagraphsLTRPutsSeparatorsAtZero) {
    const U16 text = u"\u05d0 \u05d1\n\u05d2";
    BiDiHolder h;
    UErrorCode errorCode = U_ZERO_ERROR;
    ubidi_setPara(h.bidi, text.data(), (int32_t)text.size(), 1, nullptr, &errorCode);
    EXPECT_EQ(levelsOf(h.bidi), (std::vector<int>{1, 1, 1, 1, 1}));
    ubidi_orderParagraphsLTR(h.bidi, TRUE);
    EXPECT_TRUE(ubidi_isOrderParagraphsLTR(h.bidi));
    // The switch affects later analysis, not levels already computed, so the text is set again.
    // Only the separator at index 3 changes, from 1 to 0.
    ubidi_setPara(h.bidi, text.data(), (int32_t)text.size(), 1, nullptr, &errorCode);
    ASSERT_TRUE(U_SUCCESS(errorCode));
    EXPECT_EQ(levelsOf(h.bidi), (std::vector<int>{1, 1, 1, 0, 1}));
}

TEST(UBiDiOptions, RunsOnlyKeepsRunContents) {
    BiDiHolder h;
    ubidi_setReorderingMode(h.bidi, UBIDI_REORDER_RUNS_ONLY);
    EXPECT_EQ(ubidi_getReorderingMode(h.bidi), UBIDI_REORDER_RUNS_ONLY);
    const U16 text = u"abc \u05d0\u05d1 123";
    UErrorCode errorCode = U_ZERO_ERROR;
    ubidi_setPara(h.bidi, text.data(), (int32_t)text.size(), 0, nullptr, &errorCode);
    ASSERT_TRUE(U_SUCCESS(errorCode));
    /* The runs change places; within a run nothing moves, and the first
       run of the left-to-right paragraph ends up last. */
    const U16 result = writeReordered(h.bidi, 0);
    EXPECT_EQ(result.size(), text.size());
    // Finding each run as a whole substring shows that its units kept their order; a reversed
    // "abc" or "123" would not be found.
    for (const U16 &run : {U16(u"abc"), U16(u"\u05d0\u05d1"), U16(u"123")}) {
        EXPECT_NE(result.find(run), U16::npos);
    }
    EXPECT_EQ(result.substr(result.size() - 3), U16(u"abc"));
    // Checks that the mode is still in force after analysis and writing, not just after it was
    // set.
    EXPECT_EQ(ubidi_getReorderingMode(h.bidi), UBIDI_REORDER_RUNS_ONLY);
}

// The level is set for each case and the options belong to the single write call. For the
// parentheses at level 1, plain reversal turns the pair outward, giving ")", letter, "(", letter;
// mirroring swaps each for its partner so that the pair encloses the letter again.
TEST(UBiDiWrite, OptionTable) {
    struct Case {
        U16 text;
        UBiDiLevel level;
        uint16_t options;
        U16 expected;
    } cases[] = {
        {u"abc def", 0, 0, u"abc def"},
        {u"\u05d0(\u05d1)", 1, UBIDI_DO_MIRRORING, u"(\u05d1)\u05d0"},
        {u"\u05d0(\u05d1)", 1, 0, u")\u05d1(\u05d0"},
        /* a base and its marks stay base-first in a reversed run */
        {u"\u05d0\u05b8\u05b7\u05d1", 1, UBIDI_KEEP_BASE_COMBINING, u"\u05d1\u05d0\u05b8\u05b7"},
        {u"\u05d0\u05b8\u05b7\u05d1", 1, 0, u"\u05d1\u05b7\u05b8\u05d0"},
        {u"a\u200eb", 0, UBIDI_REMOVE_BIDI_CONTROLS, u"ab"},
        {u"\u05d0\u05d1\u05d2", 1, UBIDI_OUTPUT_REVERSE, u"\u05d0\u05d1\u05d2"},
        {u"ab \u05d0\u05d1", 0, UBIDI_OUTPUT_REVERSE, u"\u05d0\u05d1 ba"},
        /* a supplementary character keeps its two units in order */
        {u"\u05d0\U0001F600\u05d1", 1, 0, u"\u05d1\U0001F600\u05d0"},
    };
    // One object serves all the cases, since ubidi_setPara replaces the text before it.
    BiDiHolder h;
    for (const Case &c : cases) {
        UErrorCode errorCode = U_ZERO_ERROR;
        ubidi_setPara(h.bidi, c.text.data(), (int32_t)c.text.size(), c.level, nullptr, &errorCode);
        ASSERT_TRUE(U_SUCCESS(errorCode));
        EXPECT_EQ(writeReordered(h.bidi, c.options), c.expected) << "options " << c.options;
    }
}

TEST(UBiDiWrite, FillInConventionAndArguments) {
    BiDiHolder h;
    const U16 text = u"ab \u05d0\u05d1";
    UErrorCode errorCode = U_ZERO_ERROR;
    ubidi_setPara(h.bidi, text.data(), 5, 0, nullptr, &errorCode);
    // With no buffer and capacity 0 the call measures: it returns the 5 units needed and reports
    // an overflow. A caller can then allocate and call again.
    EXPECT_EQ(ubidi_writeReordered(h.bidi, nullptr, 0, 0, &errorCode), 5);
    EXPECT_EQ(errorCode, U_BUFFER_OVERFLOW_ERROR);
    UChar exact[5];
    errorCode = U_ZERO_ERROR;
    EXPECT_EQ(ubidi_writeReordered(h.bidi, exact, 5, 0, &errorCode), 5);
    // Five units fill the buffer exactly and leave no room for the NUL. That is a warning, not a
    // failure, so U_SUCCESS would still hold.
    EXPECT_EQ(errorCode, U_STRING_NOT_TERMINATED_WARNING);
    UChar small[3] = {0, 0, 0};
    errorCode = U_ZERO_ERROR;
    // The return value is the full length needed, not the 3 units that fitted.
    EXPECT_EQ(ubidi_writeReordered(h.bidi, small, 3, 0, &errorCode), 5);
    EXPECT_EQ(errorCode, U_BUFFER_OVERFLOW_ERROR);
    EXPECT_EQ(U16(small, 3), U16(u"ab "));
    /* the destination may not overlap the text */
    errorCode = U_ZERO_ERROR;
    // The destination starts one unit into the source, so writing would overwrite text that is
    // still to be read. The call has to refuse before it writes, as the cast removes the const of
    // a real string.
    ubidi_writeReordered(h.bidi, const_cast<UChar *>(text.data()) + 1, 3, 0, &errorCode);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);

    UChar out[8];
    errorCode = U_ZERO_ERROR;
    // The length is 4 because the supplementary character takes two units, and they stay in order
    // while the characters around it swap. The buffer has room for the NUL, which the next line
    // relies on to find the end.
    EXPECT_EQ(ubidi_writeReverse(u"a\U0001F600b", -1, out, 8, 0, &errorCode), 4);
    EXPECT_EQ(U16(out), U16(u"b\U0001F600a"));
    errorCode = U_ZERO_ERROR;
    // -1 is the one negative length with a meaning; -2 is refused and 0 is returned.
    EXPECT_EQ(ubidi_writeReverse(u"ab", -2, out, 8, 0, &errorCode), 0);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);
}

/* Allocation counting for the preallocation test. */
int gAllocations = 0;
// The hooks pass straight through to the C allocator, so blocks from any of them can be resized or
// freed by the others. The context argument is unused.
void *countingAlloc(const void *, size_t size) {
    ++gAllocations;
    return malloc(size);
}
void *countingRealloc(const void *, void *mem, size_t size) {
    ++gAllocations;
    return realloc(mem, size);
}
void countingFree(const void *, void *mem) { free(mem); }

TEST(UBiDiMemory, PreallocatedObjectsNeverGrow) {
    UErrorCode errorCode = U_ZERO_ERROR;
    // The library accepts new memory functions only before it has allocated anything itself, so
    // this fails when an earlier test in the same process already used it.
    u_setMemoryFunctions(nullptr, countingAlloc, countingRealloc, countingFree, &errorCode);
    if (U_FAILURE(errorCode)) GTEST_SKIP() << "allocation hooks need a process of their own (run this test alone)";
    // Reserves room for 16 units of text and 4 runs. Opening allocates too, so the count to
    // compare with is taken afterwards.
    UBiDi *bidi = ubidi_openSized(16, 4, &errorCode);
    ASSERT_NE(bidi, nullptr);
    const int before = gAllocations;
    const U16 fits = u"ab \u05d0\u05d1 cd";
    ubidi_setPara(bidi, fits.data(), (int32_t)fits.size(), 0, nullptr, &errorCode);
    // Runs are worked out on demand, so counting them and fetching the levels makes the object use
    // its run storage as well. The text has 8 units and 3 runs, within both limits.
    EXPECT_EQ(ubidi_countRuns(bidi, &errorCode), 3);
    ubidi_getLevels(bidi, &errorCode);
    EXPECT_TRUE(U_SUCCESS(errorCode)) << u_errorName(errorCode);
    EXPECT_EQ(gAllocations, before);
    /* too long a text, or too many runs, fails instead of growing */
    const U16 tooLong(17, u'a');
    ubidi_setPara(bidi, tooLong.data(), 17, 0, nullptr, &errorCode);
    EXPECT_EQ(errorCode, U_MEMORY_ALLOCATION_ERROR);
    errorCode = U_ZERO_ERROR;
    // Six units fit the text limit, but each letter changes direction, which makes 6 runs where 4
    // were reserved. The failure therefore appears when the runs are counted.
    const U16 manyRuns = u"a\u05d0b\u05d1c\u05d2";
    ubidi_setPara(bidi, manyRuns.data(), 6, 0, nullptr, &errorCode);
    EXPECT_EQ(ubidi_countRuns(bidi, &errorCode), -1);
    EXPECT_EQ(errorCode, U_MEMORY_ALLOCATION_ERROR);
    // The refused requests must not have reached the allocator either.
    EXPECT_EQ(gAllocations, before);
    ubidi_close(bidi);
}

}  // namespace
