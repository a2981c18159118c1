/*
 * vok: the Unicode Bidirectional Algorithm on UTF-16 paragraphs and lines:
 * embedding levels, directional runs, visual order and index maps, variant
 * reordering modes, and writing the text in visual order.
 * This header compiles as C99 and as C++.
 */
#ifndef VOK_UBIDI_H
#define VOK_UBIDI_H

#include "vok/uchar.h"
#include "vok/utypes.h"

/* An embedding level: 0..UBIDI_MAX_EXPLICIT_LEVEL, optionally with the override bit. */
typedef uint8_t UBiDiLevel;

/* Paragraph levels that ask for the level to be taken from the text. */
#define UBIDI_DEFAULT_LTR 0xfe
#define UBIDI_DEFAULT_RTL 0xff
#define UBIDI_MAX_EXPLICIT_LEVEL 61
#define UBIDI_LEVEL_OVERRIDE 0x80
/* Index maps use this for a unit without a counterpart. */
#define UBIDI_MAP_NOWHERE (-1)

typedef enum UBiDiDirection {
    UBIDI_LTR = 0,
    UBIDI_RTL = 1,
    UBIDI_MIXED = 2,
    UBIDI_NEUTRAL = 3
} UBiDiDirection;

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

typedef enum UBiDiReorderingOption {
    UBIDI_OPTION_DEFAULT = 0,
    UBIDI_OPTION_INSERT_MARKS = 1,
    UBIDI_OPTION_REMOVE_CONTROLS = 2,
    UBIDI_OPTION_STREAMING = 4
} UBiDiReorderingOption;

/* Options of ubidi_writeReordered and ubidi_writeReverse. */
#define UBIDI_KEEP_BASE_COMBINING 1
#define UBIDI_DO_MIRRORING 2
#define UBIDI_INSERT_LRM_FOR_NUMERIC 4
#define UBIDI_REMOVE_BIDI_CONTROLS 8
#define UBIDI_OUTPUT_REVERSE 16

/* One paragraph or one line of it, with its resolved levels and runs. */
typedef struct UBidiObject UBidiObject;
typedef UBidiObject UBiDi;

/* Answers the directional class of c, or U_CHAR_DIRECTION_COUNT for the default. */
typedef UCharDirection UBiDiClassCallback(const void *context, UChar32 c);

U_CAPI UBiDi *U_EXPORT2 ubidi_open(void);
/* maxLength > 0 preallocates the per-unit arrays and maxRunCount > 0 the runs;
   neither then grows. 0 lets them grow on demand. */
U_CAPI UBiDi *U_EXPORT2 ubidi_openSized(int32_t maxLength, int32_t maxRunCount, UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 ubidi_close(UBiDi *pBiDi);

U_CAPI void U_EXPORT2 ubidi_setInverse(UBiDi *pBiDi, UBool isInverse);
U_CAPI UBool U_EXPORT2 ubidi_isInverse(UBiDi *pBiDi);
U_CAPI void U_EXPORT2 ubidi_orderParagraphsLTR(UBiDi *pBiDi, UBool orderParagraphsLTR);
U_CAPI UBool U_EXPORT2 ubidi_isOrderParagraphsLTR(UBiDi *pBiDi);
U_CAPI void U_EXPORT2 ubidi_setReorderingMode(UBiDi *pBiDi, UBiDiReorderingMode reorderingMode);
U_CAPI UBiDiReorderingMode U_EXPORT2 ubidi_getReorderingMode(UBiDi *pBiDi);
U_CAPI void U_EXPORT2 ubidi_setReorderingOptions(UBiDi *pBiDi, uint32_t reorderingOptions);
U_CAPI uint32_t U_EXPORT2 ubidi_getReorderingOptions(UBiDi *pBiDi);

/* Text before and after the paragraph that takes part in resolving it; the
   texts are not copied and must stay valid while the object uses them. */
U_CAPI void U_EXPORT2 ubidi_setContext(UBiDi *pBiDi, const UChar *prologue, int32_t proLength,
                                       const UChar *epilogue, int32_t epiLength,
                                       UErrorCode *pErrorCode);

U_CAPI void U_EXPORT2 ubidi_setClassCallback(UBiDi *pBiDi, UBiDiClassCallback *newFn,
                                             const void *newContext, UBiDiClassCallback **oldFn,
                                             const void **oldContext, UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 ubidi_getClassCallback(UBiDi *pBiDi, UBiDiClassCallback **fn,
                                             const void **context);
U_CAPI UCharDirection U_EXPORT2 ubidi_getCustomizedClass(UBiDi *pBiDi, UChar32 c);

/* Resolves one or more paragraphs. The text (and caller levels) are not
   copied and must stay valid while the object and its lines use them. */
U_CAPI void U_EXPORT2 ubidi_setPara(UBiDi *pBiDi, const UChar *text, int32_t length,
                                    UBiDiLevel paraLevel, UBiDiLevel *embeddingLevels,
                                    UErrorCode *pErrorCode);
/* Makes pLineBiDi the line [start, limit) of one paragraph of pParaBiDi. */
U_CAPI void U_EXPORT2 ubidi_setLine(const UBiDi *pParaBiDi, int32_t start, int32_t limit,
                                    UBiDi *pLineBiDi, UErrorCode *pErrorCode);

U_CAPI UBiDiDirection U_EXPORT2 ubidi_getDirection(const UBiDi *pBiDi);
U_CAPI UBiDiDirection U_EXPORT2 ubidi_getBaseDirection(const UChar *text, int32_t length);
U_CAPI const UChar *U_EXPORT2 ubidi_getText(const UBiDi *pBiDi);
U_CAPI int32_t U_EXPORT2 ubidi_getLength(const UBiDi *pBiDi);
U_CAPI int32_t U_EXPORT2 ubidi_getProcessedLength(const UBiDi *pBiDi);
U_CAPI int32_t U_EXPORT2 ubidi_getResultLength(const UBiDi *pBiDi);
U_CAPI UBiDiLevel U_EXPORT2 ubidi_getParaLevel(const UBiDi *pBiDi);
U_CAPI int32_t U_EXPORT2 ubidi_countParagraphs(UBiDi *pBiDi);
U_CAPI int32_t U_EXPORT2 ubidi_getParagraph(const UBiDi *pBiDi, int32_t charIndex,
                                            int32_t *pParaStart, int32_t *pParaLimit,
                                            UBiDiLevel *pParaLevel, UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 ubidi_getParagraphByIndex(const UBiDi *pBiDi, int32_t paraIndex,
                                                int32_t *pParaStart, int32_t *pParaLimit,
                                                UBiDiLevel *pParaLevel, UErrorCode *pErrorCode);

U_CAPI UBiDiLevel U_EXPORT2 ubidi_getLevelAt(const UBiDi *pBiDi, int32_t charIndex);
U_CAPI const UBiDiLevel *U_EXPORT2 ubidi_getLevels(UBiDi *pBiDi, UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 ubidi_getLogicalRun(const UBiDi *pBiDi, int32_t logicalPosition,
                                          int32_t *pLogicalLimit, UBiDiLevel *pLevel);
U_CAPI int32_t U_EXPORT2 ubidi_countRuns(UBiDi *pBiDi, UErrorCode *pErrorCode);
U_CAPI UBiDiDirection U_EXPORT2 ubidi_getVisualRun(UBiDi *pBiDi, int32_t runIndex,
                                                   int32_t *pLogicalStart, int32_t *pLength);

U_CAPI int32_t U_EXPORT2 ubidi_getVisualIndex(UBiDi *pBiDi, int32_t logicalIndex,
                                              UErrorCode *pErrorCode);
U_CAPI int32_t U_EXPORT2 ubidi_getLogicalIndex(UBiDi *pBiDi, int32_t visualIndex,
                                               UErrorCode *pErrorCode);
/* indexMap holds ubidi_getProcessedLength entries (logical map) or
   ubidi_getResultLength entries (visual map). */
U_CAPI void U_EXPORT2 ubidi_getLogicalMap(UBiDi *pBiDi, int32_t *indexMap, UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 ubidi_getVisualMap(UBiDi *pBiDi, int32_t *indexMap, UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 ubidi_reorderLogical(const UBiDiLevel *levels, int32_t length, int32_t *indexMap);
U_CAPI void U_EXPORT2 ubidi_reorderVisual(const UBiDiLevel *levels, int32_t length, int32_t *indexMap);
U_CAPI void U_EXPORT2 ubidi_invertMap(const int32_t *srcMap, int32_t *destMap, int32_t length);

/* Writes the text in visual order with the UBIDI_ write options. */
U_CAPI int32_t U_EXPORT2 ubidi_writeReordered(UBiDi *pBiDi, UChar *dest, int32_t destSize,
                                              uint16_t options, UErrorCode *pErrorCode);
U_CAPI int32_t U_EXPORT2 ubidi_writeReverse(const UChar *src, int32_t srcLength, UChar *dest,
                                            int32_t destSize, uint16_t options,
                                            UErrorCode *pErrorCode);

#endif
