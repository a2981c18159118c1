/**
 * @file
 * vok: normalizer objects (NFC, NFD, NFKC, NFKD, NFKC_Casefold, FCD, FCC and
 * custom data), their C interface and the quick-check results.
 */
#ifndef VOK_UNORM2_H
#define VOK_UNORM2_H

#include "vok/utypes.h"
#include "vok/uset.h"

/** What a normalizer built from one data item does with text. */
typedef enum UNormalization2Mode {
    UNORM2_COMPOSE = 0,            /**< NFC / NFKC style */
    UNORM2_DECOMPOSE = 1,          /**< NFD / NFKD style */
    UNORM2_FCD = 2,                /**< "fast C or D" form */
    UNORM2_COMPOSE_CONTIGUOUS = 3  /**< composition that never skips a combining mark (FCC) */
} UNormalization2Mode;

typedef enum UNormalizationCheckResult {
    UNORM_NO = 0,
    UNORM_YES = 1,
    UNORM_MAYBE = 2
} UNormalizationCheckResult;

/** A normalizer; shared instances must not be closed. */
struct UNormalizer2;
typedef struct UNormalizer2 UNormalizer2;

/**
 * The shared normalizer for a data item ("nfc", "nfkc", "nfkc_cf" or a custom
 * item, from packageName or, when it is null, from the built-in data) and mode.
 */
U_CAPI const UNormalizer2 *U_EXPORT2 unorm2_getInstance(const char *packageName, const char *name,
                                                       UNormalization2Mode mode,
                                                       UErrorCode *pErrorCode);

/**
 * A normalizer that applies norm2 only to the characters in filterSet; both
 * must outlive it. Close it with unorm2_close.
 */
U_CAPI UNormalizer2 *U_EXPORT2 unorm2_openFiltered(const UNormalizer2 *norm2, const USet *filterSet,
                                                  UErrorCode *pErrorCode);
/** Releases a normalizer from unorm2_openFiltered (never a shared instance); null is ignored. */
U_CAPI void U_EXPORT2 unorm2_close(UNormalizer2 *norm2);

/** Normalizes src (length -1: NUL-terminated) into dest under the fill-in convention. */
U_CAPI int32_t U_EXPORT2 unorm2_normalize(const UNormalizer2 *norm2, const UChar *src,
                                          int32_t length, UChar *dest, int32_t capacity,
                                          UErrorCode *pErrorCode);
/**
 * Appends the normalized second string to the normalized first one (in place),
 * processing only their junction; returns the result length. When the result
 * does not fit, first keeps its text. A combining mark appended to a long run
 * of marks at the end of first costs the marks it moves in front of, not the
 * run; the whole run is normalized again only for a mark that may compose
 * with the run's starter, and in FCD for a mark out of order.
 */
U_CAPI int32_t U_EXPORT2 unorm2_normalizeSecondAndAppend(const UNormalizer2 *norm2, UChar *first,
                                                         int32_t firstLength, int32_t firstCapacity,
                                                         const UChar *second, int32_t secondLength,
                                                         UErrorCode *pErrorCode);
/** As unorm2_normalizeSecondAndAppend, with second already normalized. */
U_CAPI int32_t U_EXPORT2 unorm2_append(const UNormalizer2 *norm2, UChar *first, int32_t firstLength,
                                       int32_t firstCapacity, const UChar *second,
                                       int32_t secondLength, UErrorCode *pErrorCode);
/** The decomposition mapping of c written into decomposition; -1 if c has none. */
U_CAPI int32_t U_EXPORT2 unorm2_getDecomposition(const UNormalizer2 *norm2, UChar32 c,
                                                 UChar *decomposition, int32_t capacity,
                                                 UErrorCode *pErrorCode);

/** Whether s (length -1: NUL-terminated) is normalized (decides the cases quick checks leave open). */
U_CAPI UBool U_EXPORT2 unorm2_isNormalized(const UNormalizer2 *norm2, const UChar *s,
                                           int32_t length, UErrorCode *pErrorCode);
/** UNORM_YES or UNORM_NO for s, or UNORM_MAYBE when only normalizing would tell. */
U_CAPI UNormalizationCheckResult U_EXPORT2 unorm2_quickCheck(const UNormalizer2 *norm2,
                                                             const UChar *s, int32_t length,
                                                             UErrorCode *pErrorCode);
/** Length of the prefix of s that is certainly normalized. */
U_CAPI int32_t U_EXPORT2 unorm2_spanQuickCheckYes(const UNormalizer2 *norm2, const UChar *s,
                                                  int32_t length, UErrorCode *pErrorCode);

/** Whether text before c never interacts with c and what follows, so text can be split before c. */
U_CAPI UBool U_EXPORT2 unorm2_hasBoundaryBefore(const UNormalizer2 *norm2, UChar32 c);
/** Whether c never interacts with what follows it, so text can be split after c. */
U_CAPI UBool U_EXPORT2 unorm2_hasBoundaryAfter(const UNormalizer2 *norm2, UChar32 c);
/** Whether c is unchanged by normalization and never interacts with its neighbours. */
U_CAPI UBool U_EXPORT2 unorm2_isInert(const UNormalizer2 *norm2, UChar32 c);

#endif
