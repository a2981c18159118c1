/**
 * @file
 * vok: normalization keyed by the older mode numbers, with the Unicode 3.2
 * option, canonical-equivalence comparison and segment-wise normalization of
 * character iterators.
 */
#ifndef VOK_UNORM_H
#define VOK_UNORM_H

#include "vok/utypes.h"
#include "vok/unorm2.h"
#include "vok/uiter.h"

/** The older normalization modes. */
typedef enum UNormalizationMode {
    UNORM_NONE = 1,
    UNORM_NFD = 2,
    UNORM_NFKD = 3,
    UNORM_NFC = 4,
    UNORM_DEFAULT = UNORM_NFC,
    UNORM_NFKC = 5,
    UNORM_FCD = 6,
    UNORM_MODE_COUNT
} UNormalizationMode;

/** Option bit: normalize as Unicode 3.2 did (characters assigned later pass unchanged). */
#define UNORM_UNICODE_3_2 0x20

/** Options of unorm_compare. */
#define UNORM_INPUT_IS_FCD 0x20000
#define U_COMPARE_IGNORE_CASE 0x10000
#define UNORM_COMPARE_IGNORE_CASE U_COMPARE_IGNORE_CASE
#define U_COMPARE_CODE_POINT_ORDER 0x8000
#define UNORM_COMPARE_CODE_POINT_ORDER U_COMPARE_CODE_POINT_ORDER
#define UNORM_COMPARE_NORM_OPTIONS_SHIFT 20

/**
 * Normalizes source (length -1: NUL-terminated) to mode into result under
 * the fill-in convention; options may hold UNORM_UNICODE_3_2. UNORM_NONE
 * (and an unknown mode) copies the text.
 */
U_CAPI int32_t U_EXPORT2 unorm_normalize(const UChar *source, int32_t sourceLength,
                                         UNormalizationMode mode, int32_t options, UChar *result,
                                         int32_t resultLength, UErrorCode *status);
/** Quick check of source for mode: UNORM_YES, UNORM_NO, or UNORM_MAYBE when only normalizing tells. */
U_CAPI UNormalizationCheckResult U_EXPORT2 unorm_quickCheck(const UChar *source,
                                                            int32_t sourceLength,
                                                            UNormalizationMode mode,
                                                            UErrorCode *status);
/** unorm_quickCheck with options (UNORM_UNICODE_3_2). */
U_CAPI UNormalizationCheckResult U_EXPORT2 unorm_quickCheckWithOptions(
    const UChar *src, int32_t srcLength, UNormalizationMode mode, int32_t options,
    UErrorCode *pErrorCode);
/** Whether src is normalized to mode (decides the MAYBE cases). */
U_CAPI UBool U_EXPORT2 unorm_isNormalized(const UChar *src, int32_t srcLength,
                                          UNormalizationMode mode, UErrorCode *pErrorCode);
/** unorm_isNormalized with options (UNORM_UNICODE_3_2). */
U_CAPI UBool U_EXPORT2 unorm_isNormalizedWithOptions(const UChar *src, int32_t srcLength,
                                                     UNormalizationMode mode, int32_t options,
                                                     UErrorCode *pErrorCode);
/** Concatenates two normalized strings into dest, normalizing their junction. */
U_CAPI int32_t U_EXPORT2 unorm_concatenate(const UChar *left, int32_t leftLength,
                                           const UChar *right, int32_t rightLength, UChar *dest,
                                           int32_t destCapacity, UNormalizationMode mode,
                                           int32_t options, UErrorCode *pErrorCode);
/** Quick-check value of one code point for NFD, NFKD, NFC or NFKC. */
U_CAPI UNormalizationCheckResult U_EXPORT2 unorm_getQuickCheck(UChar32 c, UNormalizationMode mode);

/**
 * Compares two strings for canonical equivalence (optionally ignoring case):
 * negative, 0 or positive.
 */
U_CAPI int32_t U_EXPORT2 unorm_compare(const UChar *s1, int32_t length1, const UChar *s2,
                                       int32_t length2, uint32_t options, UErrorCode *pErrorCode);

/**
 * Normalizes the next (previous) segment of the text behind src into dest and
 * leaves src at the segment's other end; returns the length. With doNormalize
 * false the segment is copied as it is.
 */
U_CAPI int32_t U_EXPORT2 unorm_next(UCharIterator *src, UChar *dest, int32_t destCapacity,
                                    UNormalizationMode mode, int32_t options, UBool doNormalize,
                                    UBool *pNeededToNormalize, UErrorCode *pErrorCode);
/** As unorm_next, for the segment before the iterator's index. */
U_CAPI int32_t U_EXPORT2 unorm_previous(UCharIterator *src, UChar *dest, int32_t destCapacity,
                                        UNormalizationMode mode, int32_t options,
                                        UBool doNormalize, UBool *pNeededToNormalize,
                                        UErrorCode *pErrorCode);

#endif
