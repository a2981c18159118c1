// Character properties answered from the normalization data, for the generic
// property API (u_hasBinaryProperty, u_getIntPropertyValue) and property sets.
#ifndef VOK_NORMALIZATION_NORMPROPS_H
#define VOK_NORMALIZATION_NORMPROPS_H

#include "vok/uchar.h"
#include "vok/unorm.h"
#include "vok/uset.h"

/* (Lead_Canonical_Combining_Class << 8) | Trail_Canonical_Combining_Class; 0 without data. */
U_CAPI uint16_t U_EXPORT2 unorm_getFCD16(UChar32 c);

/*
 * The index array of the NFC data's FCD trie (16-bit values, indexed like any
 * UTrie2) and its highStart; null with the status set when it cannot be had.
 */
U_CAPI const uint16_t *U_EXPORT2 unorm_getFCDTrieIndex(UChar32 *pFCDHighStart,
                                                       UErrorCode *pErrorCode);

/* NFD_Inert, NFKD_Inert, NFC_Inert, NFKC_Inert for mode UNORM_NFD..UNORM_NFKC. */
U_CAPI UBool U_EXPORT2 unorm_isInertInMode(UChar32 c, UNormalizationMode mode);

/* Full_Composition_Exclusion. */
U_CAPI UBool U_EXPORT2 unorm_isFullCompositionExclusion(UChar32 c);

/* Segment_Starter: c starts a canonical segment (from the NFC closure data). */
U_CAPI UBool U_EXPORT2 unorm_isCanonSegmentStarter(UChar32 c);

/* Changes_When_NFKC_Casefolded. */
U_CAPI UBool U_EXPORT2 unorm_changesWhenNFKCCasefolded(UChar32 c);

/*
 * Adds the starts of the ranges of equal normalization data for a property
 * source: 8 NFC, 9 NFKC, 10 NFKC_Casefold, 11 the NFC canonical closure data.
 */
U_CAPI void U_EXPORT2 unorm_addPropertyStarts(const USetAdder *sa, int32_t source,
                                              UErrorCode *pErrorCode);

#endif
