/**
 * @file
 * vok: a case mapper object carrying a locale and options across calls,
 * and case mapping of UTF-8 strings through it.
 */
#ifndef VOK_UCASEMAP_H
#define VOK_UCASEMAP_H

#include "vok/utypes.h"

/** A case mapper: locale, its cached case rules, options and a word iterator. One thread at a time. */
typedef struct UCaseMapper UCaseMapper;

#ifndef UBRK_TYPEDEF_UBREAK_ITERATOR
#define UBRK_TYPEDEF_UBREAK_ITERATOR
/** An opaque break iterator (vok/ubrk.h). */
typedef struct UBreakIterator UBreakIterator;
#endif

/** Titlecasing option: the rest of each word is copied, not lowercased. */
#define U_TITLECASE_NO_LOWERCASE 0x100
/**
 * Titlecasing option: the first code point of each word is titlecased even
 * when it is uncased, instead of the first cased one.
 */
#define U_TITLECASE_NO_BREAK_ADJUSTMENT 0x200

/**
 * Opens a case mapper for locale (see ucasemap_setLocale) with options
 * (a folding option for ucasemap_utf8FoldCase). Returns NULL on failure.
 */
U_CAPI UCaseMapper *U_EXPORT2 ucasemap_open(const char *locale, uint32_t options, UErrorCode *pErrorCode);
/** Frees the mapper; NULL is ignored. */
U_CAPI void U_EXPORT2 ucasemap_close(UCaseMapper *csm);
/** The mapper's locale ID. */
U_CAPI const char *U_EXPORT2 ucasemap_getLocale(const UCaseMapper *csm);
/** The mapper's options. */
U_CAPI uint32_t U_EXPORT2 ucasemap_getOptions(const UCaseMapper *csm);
/**
 * Sets the canonical name of locale (NULL: the default locale); a name that
 * does not fit in 32 bytes is replaced by its language code, and
 * U_BUFFER_OVERFLOW_ERROR is set when even that does not fit. On failure the
 * locale becomes empty.
 */
U_CAPI void U_EXPORT2 ucasemap_setLocale(UCaseMapper *csm, const char *locale, UErrorCode *pErrorCode);
/** Replaces the mapper's options. */
U_CAPI void U_EXPORT2 ucasemap_setOptions(UCaseMapper *csm, uint32_t options, UErrorCode *pErrorCode);
/** The mapper's word iterator for titlecasing, or NULL before the first titlecasing. */
U_CAPI const UBreakIterator *U_EXPORT2 ucasemap_getBreakIterator(const UCaseMapper *csm);
/** Closes the mapper's word iterator and adopts iterBreak (NULL: opened again when needed). */
U_CAPI void U_EXPORT2 ucasemap_setBreakIterator(UCaseMapper *csm, UBreakIterator *iterBreak,
                                                UErrorCode *pErrorCode);

/**
 * Lowercases the UTF-8 string src (srcLength -1: NUL-terminated) into dest
 * under the fill-in convention, with the mapper's locale. Ill-formed
 * sequences are copied unchanged; overlapping dest and src give
 * U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI int32_t U_EXPORT2 ucasemap_utf8ToLower(const UCaseMapper *csm, char *dest, int32_t destCapacity,
                                              const char *src, int32_t srcLength, UErrorCode *pErrorCode);
/** Uppercases UTF-8, as ucasemap_utf8ToLower. */
U_CAPI int32_t U_EXPORT2 ucasemap_utf8ToUpper(const UCaseMapper *csm, char *dest, int32_t destCapacity,
                                              const char *src, int32_t srcLength, UErrorCode *pErrorCode);
/**
 * Titlecases UTF-8 word by word with the mapper's word iterator (opened for
 * the mapper's locale on first use) and title options, as ucasemap_utf8ToLower.
 */
U_CAPI int32_t U_EXPORT2 ucasemap_utf8ToTitle(UCaseMapper *csm, char *dest, int32_t destCapacity,
                                              const char *src, int32_t srcLength, UErrorCode *pErrorCode);
/**
 * Titlecases UTF-16 with the mapper's locale, title options and word
 * iterator, under the fill-in convention (see u_strToTitle).
 */
U_CAPI int32_t U_EXPORT2 ucasemap_toTitle(UCaseMapper *csm, UChar *dest, int32_t destCapacity,
                                          const UChar *src, int32_t srcLength, UErrorCode *pErrorCode);
/** Case-folds UTF-8 with the mapper's folding option, as ucasemap_utf8ToLower. */
U_CAPI int32_t U_EXPORT2 ucasemap_utf8FoldCase(const UCaseMapper *csm, char *dest, int32_t destCapacity,
                                               const char *src, int32_t srcLength, UErrorCode *pErrorCode);

#endif
