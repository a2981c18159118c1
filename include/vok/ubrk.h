/**
 * @file
 * vok: text boundaries from C. A UBreakIterator finds the boundaries between
 * user-perceived characters, words, line-break opportunities, sentences or
 * title-case units of a text, following compiled break rules.
 *
 * Positions are native indexes of the text (UTF-16 units for ubrk_setText).
 * The navigation functions return UBRK_DONE (-1) past either end.
 * Compiles as C99 and as C++.
 */
#ifndef VOK_UBRK_H
#define VOK_UBRK_H

#include "vok/utypes.h"
#include "vok/uloc.h"
#include "vok/utext.h"
#include "vok/parseerr.h"

#ifndef UBRK_TYPEDEF_UBREAK_ITERATOR
#define UBRK_TYPEDEF_UBREAK_ITERATOR
typedef struct UBreakIterator UBreakIterator;
#endif

/** The kinds of break iterators. */
typedef enum UBreakIteratorType {
    UBRK_CHARACTER = 0,
    UBRK_WORD = 1,
    UBRK_LINE = 2,
    UBRK_SENTENCE = 3,
    UBRK_TITLE = 4,
    UBRK_COUNT = 5
} UBreakIteratorType;

/** Returned by the navigation functions when there is no further boundary. */
#define UBRK_DONE ((int32_t)-1)

/**
 * Rule status of word boundaries: each range [X, X_LIMIT) names the kind of
 * word that ends at the boundary.
 */
typedef enum UWordBreak {
    UBRK_WORD_NONE = 0,          /**< spaces, punctuation, no word */
    UBRK_WORD_NONE_LIMIT = 100,
    UBRK_WORD_NUMBER = 100,      /**< a number */
    UBRK_WORD_NUMBER_LIMIT = 200,
    UBRK_WORD_LETTER = 200,      /**< letters, not kana or ideographs */
    UBRK_WORD_LETTER_LIMIT = 300,
    UBRK_WORD_KANA = 300,        /**< kana */
    UBRK_WORD_KANA_LIMIT = 400,
    UBRK_WORD_IDEO = 400,        /**< ideographs */
    UBRK_WORD_IDEO_LIMIT = 500
} UWordBreak;

/** Rule status of line boundaries. */
typedef enum ULineBreakTag {
    UBRK_LINE_SOFT = 0,          /**< a break opportunity */
    UBRK_LINE_SOFT_LIMIT = 100,
    UBRK_LINE_HARD = 100,        /**< a mandatory break */
    UBRK_LINE_HARD_LIMIT = 200
} ULineBreakTag;

/** Rule status of sentence boundaries. */
typedef enum USentenceBreakTag {
    UBRK_SENTENCE_TERM = 0,      /**< after a terminator (. ? !) */
    UBRK_SENTENCE_TERM_LIMIT = 100,
    UBRK_SENTENCE_SEP = 100,     /**< after a separator (paragraph end) */
    UBRK_SENTENCE_SEP_LIMIT = 200
} USentenceBreakTag;

/**
 * A break iterator of a kind for a locale (NULL: the default locale); with
 * non-NULL text (length -1: NUL-terminated) the iterator is set to it.
 * Kinds outside 0..4: U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI UBreakIterator *U_EXPORT2 ubrk_open(UBreakIteratorType type, const char *locale,
                                           const UChar *text, int32_t textLength,
                                           UErrorCode *status);

/** A break iterator from rule text (compiled now); errors in the rules are
   described in parseErr (which may be NULL). */
U_CAPI UBreakIterator *U_EXPORT2 ubrk_openRules(const UChar *rules, int32_t rulesLength,
                                                const UChar *text, int32_t textLength,
                                                UParseError *parseErr, UErrorCode *status);

/**
 * A copy of bi. With *pBufferSize 0 only the size needed for a copy in a
 * buffer is stored there and NULL returned. A copy that does not fit the
 * buffer (or without a buffer) is allocated, with
 * U_SAFECLONE_ALLOCATED_WARNING. A NULL iterator or size pointer is
 * U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI UBreakIterator *U_EXPORT2 ubrk_safeClone(const UBreakIterator *bi, void *stackBuffer,
                                                int32_t *pBufferSize, UErrorCode *status);

/** The buffer size that holds a copy of any break iterator. */
#define U_BRK_SAFECLONE_BUFFERSIZE 640

/** Closes an iterator (also one copied into a caller buffer); NULL is ignored. */
U_CAPI void U_EXPORT2 ubrk_close(UBreakIterator *bi);

/** Sets the text (not copied: it must outlive its use); length -1: NUL-terminated. */
U_CAPI void U_EXPORT2 ubrk_setText(UBreakIterator *bi, const UChar *text, int32_t textLength,
                                   UErrorCode *status);

/** Sets the text from a UText (shallowly cloned: the text itself must outlive its use). */
U_CAPI void U_EXPORT2 ubrk_setUText(UBreakIterator *bi, UText *text, UErrorCode *status);

/** The current boundary. */
U_CAPI int32_t U_EXPORT2 ubrk_current(const UBreakIterator *bi);
/** The boundary after the current one, or UBRK_DONE. */
U_CAPI int32_t U_EXPORT2 ubrk_next(UBreakIterator *bi);
/** The boundary before the current one, or UBRK_DONE. */
U_CAPI int32_t U_EXPORT2 ubrk_previous(UBreakIterator *bi);
/** The start of the text (0). */
U_CAPI int32_t U_EXPORT2 ubrk_first(UBreakIterator *bi);
/** The end of the text. */
U_CAPI int32_t U_EXPORT2 ubrk_last(UBreakIterator *bi);
/** The first boundary after offset, or UBRK_DONE. */
U_CAPI int32_t U_EXPORT2 ubrk_following(UBreakIterator *bi, int32_t offset);
/** The last boundary before offset, or UBRK_DONE. */
U_CAPI int32_t U_EXPORT2 ubrk_preceding(UBreakIterator *bi, int32_t offset);
/** Whether offset is a boundary; the iterator moves to the first boundary at or after it. */
U_CAPI UBool U_EXPORT2 ubrk_isBoundary(UBreakIterator *bi, int32_t offset);

/** The largest status value of the rules that gave the current boundary. */
U_CAPI int32_t U_EXPORT2 ubrk_getRuleStatus(UBreakIterator *bi);
/**
 * All status values of the current boundary: copies at most capacity of them
 * and returns their count (U_BUFFER_OVERFLOW_ERROR when it exceeds capacity).
 */
U_CAPI int32_t U_EXPORT2 ubrk_getRuleStatusVec(UBreakIterator *bi, int32_t *fillInVec,
                                               int32_t capacity, UErrorCode *status);

/** The valid (ULOC_VALID_LOCALE) or actual (ULOC_ACTUAL_LOCALE) locale ID of the iterator's data. */
U_CAPI const char *U_EXPORT2 ubrk_getLocaleByType(const UBreakIterator *bi, ULocDataLocaleType type,
                                                  UErrorCode *status);

/** The number of locales with installed data. */
U_CAPI int32_t U_EXPORT2 ubrk_countAvailable(void);
/** The ID of the index-th installed locale, or NULL. */
U_CAPI const char *U_EXPORT2 ubrk_getAvailable(int32_t index);

#endif
