/**
 * @file
 * vok: the Unicode Bidirectional Algorithm on UTF-16 paragraphs and lines:
 * embedding levels, directional runs, visual order and index maps, variant
 * reordering modes, and writing the text in visual order.
 * This header compiles as C99 and as C++.
 */
#ifndef VOK_UBIDI_H
#define VOK_UBIDI_H

#include "vok/uchar.h"
#include "vok/utypes.h"

/** An embedding level: 0..UBIDI_MAX_EXPLICIT_LEVEL, optionally with the override bit. */
typedef uint8_t UBiDiLevel;

/** Paragraph levels that ask for the level to be taken from the text. */
/** Paragraph level: from the first strong character, left to right when there is none. */
#define UBIDI_DEFAULT_LTR 0xfe
/** Paragraph level: from the first strong character, right to left when there is none. */
#define UBIDI_DEFAULT_RTL 0xff
/** The highest explicit embedding level. */
#define UBIDI_MAX_EXPLICIT_LEVEL 61
/** The bit of a caller-given embedding level that marks a directional override. */
#define UBIDI_LEVEL_OVERRIDE 0x80
/** Index maps use this for a unit without a counterpart. */
#define UBIDI_MAP_NOWHERE (-1)

/** The direction of a text, a line or a run. */
typedef enum UBiDiDirection {
    UBIDI_LTR = 0,
    UBIDI_RTL = 1,
    UBIDI_MIXED = 2,
    UBIDI_NEUTRAL = 3
} UBiDiDirection;

/** Variants of the reordering algorithm (ubidi_setReorderingMode). */
typedef enum UBiDiReorderingMode {
    UBIDI_REORDER_DEFAULT = 0,
    UBIDI_REORDER_NUMBERS_SPECIAL = 1,
    UBIDI_REORDER_GROUP_NUMBERS_WITH_R = 2,
    UBIDI_REORDER_RUNS_ONLY = 3,
    UBIDI_REORDER_INVERSE_NUMBERS_AS_L = 4,
    UBIDI_REORDER_INVERSE_LIKE_DIRECT = 5,
    UBIDI_REORDER_INVERSE_FOR_NUMBERS_SPECIAL = 6,
    UBIDI_REORDER_COUNT = 7
} UBiDiReorderingMode;

/** Option bits of ubidi_setReorderingOptions. */
typedef enum UBiDiReorderingOption {
    UBIDI_OPTION_DEFAULT = 0,
    UBIDI_OPTION_INSERT_MARKS = 1,
    UBIDI_OPTION_REMOVE_CONTROLS = 2,
    UBIDI_OPTION_STREAMING = 4
} UBiDiReorderingOption;

/** Options of ubidi_writeReordered and ubidi_writeReverse. */
/** Keeps combining marks after their base characters in right-to-left runs. */
#define UBIDI_KEEP_BASE_COMBINING 1
/** Replaces characters of right-to-left runs that have a mirror image (u_charMirror) by it. */
#define UBIDI_DO_MIRRORING 2
/** Inserts LRM where needed so that numbers keep their order when the visual text is read again (inverse BiDi). */
#define UBIDI_INSERT_LRM_FOR_NUMERIC 4
/** Leaves out U+200C..U+200F (ZWNJ, ZWJ, LRM, RLM) and U+202A..U+202E (embeddings, overrides, PDF). */
#define UBIDI_REMOVE_BIDI_CONTROLS 8
/** Writes the result in reverse order (right-to-left display order). */
#define UBIDI_OUTPUT_REVERSE 16

/** One paragraph or one line of it, with its resolved levels and runs. */
typedef struct UBidiObject UBidiObject;
typedef UBidiObject UBiDi;

/** Answers the directional class of c, or U_CHAR_DIRECTION_COUNT for the default. */
typedef UCharDirection UBiDiClassCallback(const void *context, UChar32 c);

/** A new BiDi object whose arrays grow as needed; null when out of memory. Close it with ubidi_close. */
U_CAPI UBiDi *U_EXPORT2 ubidi_open(void);
/** A new BiDi object with room reserved; U_ILLEGAL_ARGUMENT_ERROR for a negative size. */
/** maxLength > 0 preallocates the per-unit arrays and maxRunCount > 0 the runs;
   neither then grows. 0 lets them grow on demand. */
U_CAPI UBiDi *U_EXPORT2 ubidi_openSized(int32_t maxLength, int32_t maxRunCount, UErrorCode *pErrorCode);
/** Releases a paragraph or line object; close the lines of a paragraph before it. Null is ignored. */
U_CAPI void U_EXPORT2 ubidi_close(UBiDi *pBiDi);

/**
 * Inverse BiDi: treats the text as visual and computes levels that turn it
 * into logical order. The same as reordering mode
 * UBIDI_REORDER_INVERSE_NUMBERS_AS_L (or UBIDI_REORDER_DEFAULT when off).
 */
U_CAPI void U_EXPORT2 ubidi_setInverse(UBiDi *pBiDi, UBool isInverse);
/** Whether inverse BiDi is on (reordering mode UBIDI_REORDER_INVERSE_NUMBERS_AS_L). */
U_CAPI UBool U_EXPORT2 ubidi_isInverse(UBiDi *pBiDi);
/** With TRUE, paragraph separators get level 0, so successive paragraphs progress from left to right in visual order. */
U_CAPI void U_EXPORT2 ubidi_orderParagraphsLTR(UBiDi *pBiDi, UBool orderParagraphsLTR);
/** Whether ubidi_orderParagraphsLTR is on. */
U_CAPI UBool U_EXPORT2 ubidi_isOrderParagraphsLTR(UBiDi *pBiDi);
/** Selects a reordering variant for the next ubidi_setPara; an unknown mode is ignored. */
U_CAPI void U_EXPORT2 ubidi_setReorderingMode(UBiDi *pBiDi, UBiDiReorderingMode reorderingMode);
/** The reordering mode (UBIDI_REORDER_DEFAULT for a null object). */
U_CAPI UBiDiReorderingMode U_EXPORT2 ubidi_getReorderingMode(UBiDi *pBiDi);
/** Sets UBiDiReorderingOption bits for the next ubidi_setPara; UBIDI_OPTION_REMOVE_CONTROLS cancels UBIDI_OPTION_INSERT_MARKS. */
U_CAPI void U_EXPORT2 ubidi_setReorderingOptions(UBiDi *pBiDi, uint32_t reorderingOptions);
/** The reordering options (0 for a null object). */
U_CAPI uint32_t U_EXPORT2 ubidi_getReorderingOptions(UBiDi *pBiDi);

/** Text before and after the paragraph that takes part in resolving it; the
   texts are not copied and must stay valid while the object uses them. */
U_CAPI void U_EXPORT2 ubidi_setContext(UBiDi *pBiDi, const UChar *prologue, int32_t proLength,
                                       const UChar *epilogue, int32_t epiLength,
                                       UErrorCode *pErrorCode);

/**
 * Installs a callback that overrides the Bidi_Class of characters (it
 * returns U_CHAR_DIRECTION_COUNT to keep the default), returning the
 * previous one in oldFn and oldContext when they are not null.
 */
U_CAPI void U_EXPORT2 ubidi_setClassCallback(UBiDi *pBiDi, UBiDiClassCallback *newFn,
                                             const void *newContext, UBiDiClassCallback **oldFn,
                                             const void **oldContext, UErrorCode *pErrorCode);
/** The installed class callback and its context (null arguments are skipped). */
U_CAPI void U_EXPORT2 ubidi_getClassCallback(UBiDi *pBiDi, UBiDiClassCallback **fn,
                                             const void **context);
/** The Bidi_Class of c as the object resolves it: the callback's answer, else the default class. */
U_CAPI UCharDirection U_EXPORT2 ubidi_getCustomizedClass(UBiDi *pBiDi, UChar32 c);

/**
 * Resolves the levels of text[0..length) (length -1: NUL-terminated), one or
 * more paragraphs, at paraLevel (0..UBIDI_MAX_EXPLICIT_LEVEL, or
 * UBIDI_DEFAULT_LTR/RTL to take it from the first strong character of each
 * paragraph). embeddingLevels, when not null, gives a level per unit
 * (UBIDI_LEVEL_OVERRIDE for an override) and may be changed.
 * U_ILLEGAL_ARGUMENT_ERROR for a null text, a length below -1 or a bad level.
 */
/** Resolves one or more paragraphs. The text (and caller levels) are not
   copied and must stay valid while the object and its lines use them. */
U_CAPI void U_EXPORT2 ubidi_setPara(UBiDi *pBiDi, const UChar *text, int32_t length,
                                    UBiDiLevel paraLevel, UBiDiLevel *embeddingLevels,
                                    UErrorCode *pErrorCode);
/**
 * Makes pLineBiDi the line [start, limit) of one paragraph of pParaBiDi,
 * resolving its trailing white space. pLineBiDi shares the paragraph's
 * arrays and text: the paragraph must outlive it and not change.
 * U_INVALID_STATE_ERROR when pParaBiDi holds no paragraph;
 * U_ILLEGAL_ARGUMENT_ERROR for an empty range, one outside the text or one
 * that crosses a paragraph boundary.
 */
/** Makes pLineBiDi the line [start, limit) of one paragraph of pParaBiDi. */
U_CAPI void U_EXPORT2 ubidi_setLine(const UBiDi *pParaBiDi, int32_t start, int32_t limit,
                                    UBiDi *pLineBiDi, UErrorCode *pErrorCode);

/** UBIDI_LTR, UBIDI_RTL, or UBIDI_MIXED when the text has both directions. */
U_CAPI UBiDiDirection U_EXPORT2 ubidi_getDirection(const UBiDi *pBiDi);
/** The direction of the first strong character of text (length -1: NUL-terminated); UBIDI_NEUTRAL when there is none. */
U_CAPI UBiDiDirection U_EXPORT2 ubidi_getBaseDirection(const UChar *text, int32_t length);
/** The text given to ubidi_setPara (for a line, its first unit); null without one. */
U_CAPI const UChar *U_EXPORT2 ubidi_getText(const UBiDi *pBiDi);
/** The length of the text given to ubidi_setPara or ubidi_setLine. */
U_CAPI int32_t U_EXPORT2 ubidi_getLength(const UBiDi *pBiDi);
/** The number of units whose levels were resolved (the length of the levels array). */
U_CAPI int32_t U_EXPORT2 ubidi_getProcessedLength(const UBiDi *pBiDi);
/** The length of the visual result: inserted marks added, removed controls taken away. */
U_CAPI int32_t U_EXPORT2 ubidi_getResultLength(const UBiDi *pBiDi);
/** The paragraph level (of the first paragraph); 0 without text. */
U_CAPI UBiDiLevel U_EXPORT2 ubidi_getParaLevel(const UBiDi *pBiDi);
/** The number of paragraphs (separated by B characters such as LF and CR LF). */
U_CAPI int32_t U_EXPORT2 ubidi_countParagraphs(UBiDi *pBiDi);
/**
 * The paragraph that contains charIndex: its start, limit and level (each
 * pointer may be null). Returns its index, or -1 on failure
 * (U_ILLEGAL_ARGUMENT_ERROR for an index outside the text).
 */
U_CAPI int32_t U_EXPORT2 ubidi_getParagraph(const UBiDi *pBiDi, int32_t charIndex,
                                            int32_t *pParaStart, int32_t *pParaLimit,
                                            UBiDiLevel *pParaLevel, UErrorCode *pErrorCode);
/** Paragraph paraIndex: its start, limit and level (each pointer may be null); U_ILLEGAL_ARGUMENT_ERROR for a bad index. */
U_CAPI void U_EXPORT2 ubidi_getParagraphByIndex(const UBiDi *pBiDi, int32_t paraIndex,
                                                int32_t *pParaStart, int32_t *pParaLimit,
                                                UBiDiLevel *pParaLevel, UErrorCode *pErrorCode);

/** The level of the unit at charIndex; 0 for an index outside the text. */
U_CAPI UBiDiLevel U_EXPORT2 ubidi_getLevelAt(const UBiDi *pBiDi, int32_t charIndex);
/** The levels of all units (ubidi_getProcessedLength of them), owned by the object; U_ILLEGAL_ARGUMENT_ERROR for an empty text. */
U_CAPI const UBiDiLevel *U_EXPORT2 ubidi_getLevels(UBiDi *pBiDi, UErrorCode *pErrorCode);
/** The run that contains logicalPosition: its limit and level (each pointer may be null). */
U_CAPI void U_EXPORT2 ubidi_getLogicalRun(const UBiDi *pBiDi, int32_t logicalPosition,
                                          int32_t *pLogicalLimit, UBiDiLevel *pLevel);
/** The number of directional runs, computing them on first use; -1 on failure. */
U_CAPI int32_t U_EXPORT2 ubidi_countRuns(UBiDi *pBiDi, UErrorCode *pErrorCode);
/**
 * Run runIndex in visual order: its logical start and length (each pointer
 * may be null) and its direction, UBIDI_LTR or UBIDI_RTL.
 */
U_CAPI UBiDiDirection U_EXPORT2 ubidi_getVisualRun(UBiDi *pBiDi, int32_t runIndex,
                                                   int32_t *pLogicalStart, int32_t *pLength);

/** The visual position of the unit at logicalIndex; UBIDI_MAP_NOWHERE for a removed control. */
U_CAPI int32_t U_EXPORT2 ubidi_getVisualIndex(UBiDi *pBiDi, int32_t logicalIndex,
                                              UErrorCode *pErrorCode);
/** The logical index shown at visualIndex; UBIDI_MAP_NOWHERE for an inserted mark. */
U_CAPI int32_t U_EXPORT2 ubidi_getLogicalIndex(UBiDi *pBiDi, int32_t visualIndex,
                                               UErrorCode *pErrorCode);
/** indexMap holds ubidi_getProcessedLength entries (logical map) or
   ubidi_getResultLength entries (visual map). */
U_CAPI void U_EXPORT2 ubidi_getLogicalMap(UBiDi *pBiDi, int32_t *indexMap, UErrorCode *pErrorCode);
/** indexMap[visual index] = logical index (UBIDI_MAP_NOWHERE for inserted marks). */
U_CAPI void U_EXPORT2 ubidi_getVisualMap(UBiDi *pBiDi, int32_t *indexMap, UErrorCode *pErrorCode);
/**
 * From levels alone (no object): indexMap[logical index] = visual index.
 * Nothing is written for a null argument, length <= 0 or a level above 62.
 */
U_CAPI void U_EXPORT2 ubidi_reorderLogical(const UBiDiLevel *levels, int32_t length, int32_t *indexMap);
/** From levels alone: indexMap[visual index] = logical index (conditions as ubidi_reorderLogical). */
U_CAPI void U_EXPORT2 ubidi_reorderVisual(const UBiDiLevel *levels, int32_t length, int32_t *indexMap);
/**
 * Inverts an index map of length entries: destMap[srcMap[i]] = i, with
 * UBIDI_MAP_NOWHERE where no entry points. destMap needs room for the
 * largest entry + 1.
 */
U_CAPI void U_EXPORT2 ubidi_invertMap(const int32_t *srcMap, int32_t *destMap, int32_t length);

/** Writes the text in visual order with the UBIDI_ write options. */
U_CAPI int32_t U_EXPORT2 ubidi_writeReordered(UBiDi *pBiDi, UChar *dest, int32_t destSize,
                                              uint16_t options, UErrorCode *pErrorCode);
/** Writes src reversed (fill-in convention) with the same options, without any BiDi resolution. */
U_CAPI int32_t U_EXPORT2 ubidi_writeReverse(const UChar *src, int32_t srcLength, UChar *dest,
                                            int32_t destSize, uint16_t options,
                                            UErrorCode *pErrorCode);

#endif
