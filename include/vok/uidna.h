/**
 * vok: internationalized domain names. The IDNA2003 functions (Nameprep and
 * Punycode per label, the first error as the status) and the C interface of
 * the UTS #46 processor (errors as bits in a UIDNAInfo).
 */
#ifndef VOK_UIDNA_H
#define VOK_UIDNA_H

#include "vok/parseerr.h"
#include "vok/utypes.h"

/** Options. IDNA2003 reads the first two; UTS #46 all but ALLOW_UNASSIGNED. */
#define UIDNA_DEFAULT 0
#define UIDNA_OPT_DEFAULT UIDNA_DEFAULT
#define UIDNA_ALLOW_UNASSIGNED 0x1
#define UIDNA_OPT_ALLOW_UNASSIGNED UIDNA_ALLOW_UNASSIGNED
#define UIDNA_USE_STD3_RULES 0x2
#define UIDNA_OPT_STD3_RULES UIDNA_USE_STD3_RULES
#define UIDNA_CHECK_BIDI 0x4
#define UIDNA_OPT_CHECK_BIDI UIDNA_CHECK_BIDI
#define UIDNA_CHECK_CONTEXTJ 0x8
#define UIDNA_OPT_CHECK_CONTEXTJ UIDNA_CHECK_CONTEXTJ
#define UIDNA_NONTRANSITIONAL_TO_ASCII 0x10
#define UIDNA_OPT_NONTRANSITIONAL_TO_ASCII UIDNA_NONTRANSITIONAL_TO_ASCII
#define UIDNA_NONTRANSITIONAL_TO_UNICODE 0x20
#define UIDNA_OPT_NONTRANSITIONAL_TO_UNICODE UIDNA_NONTRANSITIONAL_TO_UNICODE

/** UTS #46 error bits. */
#define UIDNA_ERROR_EMPTY_LABEL 0x1
#define UIDNA_ERR_EMPTY_LABEL UIDNA_ERROR_EMPTY_LABEL
#define UIDNA_ERROR_LABEL_TOO_LONG 0x2
#define UIDNA_ERR_LABEL_TOO_LONG UIDNA_ERROR_LABEL_TOO_LONG
#define UIDNA_ERROR_DOMAIN_NAME_TOO_LONG 0x4
#define UIDNA_ERR_DOMAIN_NAME_TOO_LONG UIDNA_ERROR_DOMAIN_NAME_TOO_LONG
#define UIDNA_ERROR_LEADING_HYPHEN 0x8
#define UIDNA_ERR_LEADING_HYPHEN UIDNA_ERROR_LEADING_HYPHEN
#define UIDNA_ERROR_TRAILING_HYPHEN 0x10
#define UIDNA_ERR_TRAILING_HYPHEN UIDNA_ERROR_TRAILING_HYPHEN
#define UIDNA_ERROR_HYPHEN_3_4 0x20
#define UIDNA_ERR_HYPHEN_3_4 UIDNA_ERROR_HYPHEN_3_4
#define UIDNA_ERROR_LEADING_COMBINING_MARK 0x40
#define UIDNA_ERR_LEADING_COMBINING_MARK UIDNA_ERROR_LEADING_COMBINING_MARK
#define UIDNA_ERROR_DISALLOWED 0x80
#define UIDNA_ERR_DISALLOWED UIDNA_ERROR_DISALLOWED
#define UIDNA_ERROR_PUNYCODE 0x100
#define UIDNA_ERR_PUNYCODE UIDNA_ERROR_PUNYCODE
#define UIDNA_ERROR_LABEL_HAS_DOT 0x200
#define UIDNA_ERR_LABEL_HAS_DOT UIDNA_ERROR_LABEL_HAS_DOT
#define UIDNA_ERROR_INVALID_ACE_LABEL 0x400
#define UIDNA_ERR_INVALID_ACE_LABEL UIDNA_ERROR_INVALID_ACE_LABEL
#define UIDNA_ERROR_BIDI 0x800
#define UIDNA_ERR_BIDI UIDNA_ERROR_BIDI
#define UIDNA_ERROR_CONTEXTJ 0x1000
#define UIDNA_ERR_CONTEXTJ UIDNA_ERROR_CONTEXTJ

/* ---- IDNA2003 ---------------------------------------------------------- */

/** One label to its ASCII form (Nameprep, then "xn--" and Punycode if needed). */
U_CAPI int32_t U_EXPORT2 uidna_toASCII(const UChar *src, int32_t srcLength, UChar *dest,
                                       int32_t destCapacity, int32_t options,
                                       UParseError *parseError, UErrorCode *status);
/** One label to its Unicode form; never fails: an invalid label comes back as given. */
U_CAPI int32_t U_EXPORT2 uidna_toUnicode(const UChar *src, int32_t srcLength, UChar *dest,
                                         int32_t destCapacity, int32_t options,
                                         UParseError *parseError, UErrorCode *status);
/** A whole domain name, label by label, separated by U+002E, U+3002, U+FF0E or U+FF61. */
U_CAPI int32_t U_EXPORT2 uidna_IDNToASCII(const UChar *src, int32_t srcLength, UChar *dest,
                                          int32_t destCapacity, int32_t options,
                                          UParseError *parseError, UErrorCode *status);
/** A whole domain name to its Unicode form, label by label. */
U_CAPI int32_t U_EXPORT2 uidna_IDNToUnicode(const UChar *src, int32_t srcLength, UChar *dest,
                                            int32_t destCapacity, int32_t options,
                                            UParseError *parseError, UErrorCode *status);
/** Compares two names by their ASCII forms, ignoring the case of ASCII letters. */
U_CAPI int32_t U_EXPORT2 uidna_compare(const UChar *s1, int32_t length1, const UChar *s2,
                                       int32_t length2, int32_t options, UErrorCode *status);

/* ---- UTS #46 ----------------------------------------------------------- */

struct UIDNA;
typedef struct UIDNA UIDNA;
typedef UIDNA *UIdnaHandle;

/** Results of one UTS #46 call; set size to sizeof(UIDNAInfo) before the call. */
typedef struct UIDNAInfo {
    int16_t size;
    UBool isTransitionalDifferent;
    UBool reservedB3;
    uint32_t errors;
    int32_t reservedI2;
    int32_t reservedI3;
} UIDNAInfo;

#define UIDNA_INFO_INITIALIZER {(int16_t)sizeof(UIDNAInfo), FALSE, FALSE, 0, 0, 0}

/** Opens a UTS #46 processor with UIDNA_ options; NULL on failure. */
U_CAPI UIDNA *U_EXPORT2 uidna_openUTS46(uint32_t options, UErrorCode *pErrorCode);
/** Closes a UTS #46 processor; NULL is ignored. */
U_CAPI void U_EXPORT2 uidna_close(UIDNA *idna);

/** One label to its ASCII form; errors are reported in pInfo->errors. */
U_CAPI int32_t U_EXPORT2 uidna_labelToASCII(const UIDNA *idna, const UChar *label, int32_t length,
                                            UChar *dest, int32_t capacity, UIDNAInfo *pInfo,
                                            UErrorCode *pErrorCode);
/** One label to its Unicode form; errors are reported in pInfo->errors. */
U_CAPI int32_t U_EXPORT2 uidna_labelToUnicode(const UIDNA *idna, const UChar *label,
                                              int32_t length, UChar *dest, int32_t capacity,
                                              UIDNAInfo *pInfo, UErrorCode *pErrorCode);
/** A domain name to its ASCII form; errors are reported in pInfo->errors. */
U_CAPI int32_t U_EXPORT2 uidna_nameToASCII(const UIDNA *idna, const UChar *name, int32_t length,
                                           UChar *dest, int32_t capacity, UIDNAInfo *pInfo,
                                           UErrorCode *pErrorCode);
/** A domain name to its Unicode form; errors are reported in pInfo->errors. */
U_CAPI int32_t U_EXPORT2 uidna_nameToUnicode(const UIDNA *idna, const UChar *name, int32_t length,
                                             UChar *dest, int32_t capacity, UIDNAInfo *pInfo,
                                             UErrorCode *pErrorCode);

/** uidna_labelToASCII for UTF-8. */
U_CAPI int32_t U_EXPORT2 uidna_labelToASCII_UTF8(const UIDNA *idna, const char *label,
                                                 int32_t length, char *dest, int32_t capacity,
                                                 UIDNAInfo *pInfo, UErrorCode *pErrorCode);
/** uidna_labelToUnicode for UTF-8. */
U_CAPI int32_t U_EXPORT2 uidna_labelToUnicodeUTF8(const UIDNA *idna, const char *label,
                                                  int32_t length, char *dest, int32_t capacity,
                                                  UIDNAInfo *pInfo, UErrorCode *pErrorCode);
/** uidna_nameToASCII for UTF-8. */
U_CAPI int32_t U_EXPORT2 uidna_nameToASCII_UTF8(const UIDNA *idna, const char *name,
                                                int32_t length, char *dest, int32_t capacity,
                                                UIDNAInfo *pInfo, UErrorCode *pErrorCode);
/** uidna_nameToUnicode for UTF-8. */
U_CAPI int32_t U_EXPORT2 uidna_nameToUnicodeUTF8(const UIDNA *idna, const char *name,
                                                 int32_t length, char *dest, int32_t capacity,
                                                 UIDNAInfo *pInfo, UErrorCode *pErrorCode);

#endif
