/*
 * Low-level access to the core property tables, shared by the property
 * code and by sets of code points built from properties.
 */
#ifndef VOK_UPROPS_H
#define VOK_UPROPS_H

#include "vok/utypes.h"
#include "vok/uchar.h"
#include "vok/uset.h"

/* Fields of the properties vectors (u_getUnicodeProperties columns 0..2). */
enum {
    UPROPS_AGE_SHIFT = 24,
    UPROPS_SCRIPT_X_MASK = 0x00c000ff,
    UPROPS_SCRIPT_X_WITH_COMMON = 0x400000,
    UPROPS_SCRIPT_X_WITH_INHERITED = 0x800000,
    UPROPS_SCRIPT_X_WITH_OTHER = 0xc00000,
    UPROPS_SCRIPT_MASK = 0xff,
    UPROPS_EA_MASK = 0x000e0000,
    UPROPS_EA_SHIFT = 17,
    UPROPS_BLOCK_MASK = 0x0001ff00,
    UPROPS_BLOCK_SHIFT = 8,
    UPROPS_LB_MASK = 0x03f00000,
    UPROPS_LB_SHIFT = 20,
    UPROPS_SB_MASK = 0x000f8000,
    UPROPS_SB_SHIFT = 15,
    UPROPS_WB_MASK = 0x00007c00,
    UPROPS_WB_SHIFT = 10,
    UPROPS_GCB_MASK = 0x000003e0,
    UPROPS_GCB_SHIFT = 5,
    UPROPS_DT_MASK = 0x0000001f
};

/* Which data a property comes from; sets keep one starts set per source. */
typedef enum UPropertySource {
    UPROPS_SRC_NONE,
    UPROPS_SRC_CHAR,
    UPROPS_SRC_PROPSVEC,
    UPROPS_SRC_NAMES,
    UPROPS_SRC_CASE,
    UPROPS_SRC_BIDI,
    UPROPS_SRC_CHAR_AND_PROPSVEC,
    UPROPS_SRC_CASE_AND_NORM,
    UPROPS_SRC_NFC,
    UPROPS_SRC_NFKC,
    UPROPS_SRC_NFKC_CF,
    UPROPS_SRC_NFC_CANON_ITER,
    UPROPS_SRC_COUNT
} UPropertySource;

/* Column -1: the main trie value; 0..2: properties vector word; else 0. */
U_CAPI uint32_t U_EXPORT2 u_getUnicodeProperties(UChar32 c, int32_t column);

/* Largest value of each field of vector word 0 or 2; 0 for other columns. */
U_CAPI int32_t U_EXPORT2 uprv_getMaxValues(int32_t column);

U_CAPI UPropertySource U_EXPORT2 uprops_getSource(UProperty which);

/* The tables are compiled in: true unless *pErrorCode is already a failure. */
U_CAPI UBool U_EXPORT2 uprv_haveProperties(UErrorCode *pErrorCode);

/* Add the start of every range of equal values of the main trie (plus the
 * starts of the ranges of the predicates computed in code), respectively of
 * the properties vectors. */
U_CAPI void U_EXPORT2 uchar_addPropertyStarts(const USetAdder *sa, UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 upropsvec_addPropertyStarts(const USetAdder *sa, UErrorCode *pErrorCode);

/* POSIX-style predicates used by the generic property API. */
U_CAPI UBool U_EXPORT2 u_isalnumPOSIX(UChar32 c);
U_CAPI UBool U_EXPORT2 u_isgraphPOSIX(UChar32 c);
U_CAPI UBool U_EXPORT2 u_isprintPOSIX(UChar32 c);

#endif
