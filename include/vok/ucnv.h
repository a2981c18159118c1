/**
 * @file
 * vok: charset converters. A converter turns bytes of one charset into
 * UTF-16 and back, streaming (ucnv_toUnicode, ucnv_fromUnicode) or in one
 * shot (ucnv_toUChars, ucnv_fromUChars, ucnv_convert), and converts between
 * two charsets through a UTF-16 pivot (ucnv_convertEx). Input it cannot
 * convert goes to the converter's callbacks (vok/ucnv_err.h); by default
 * they substitute. This header compiles as C99 and as C++.
 */
#ifndef VOK_UCNV_H
#define VOK_UCNV_H

#include "vok/ucnv_err.h"
#include "vok/uenum.h"
#include "vok/uset.h"
#include "vok/utypes.h"

/** Bytes of one character at most, in any charset. */
#define UCNV_MAX_CHAR_LEN 8
/** Longest converter name, the terminating NUL included. */
#define UCNV_MAX_CONVERTER_NAME_LENGTH 60
/** Size of a converter clone's stack buffer that needs no heap. */
#define U_CNV_SAFECLONE_BUFFERSIZE 1024

/** The charset families. */
typedef enum UConverterKind {
    UCNV_UNSUPPORTED = -1,
    UCNV_SBCS = 0,
    UCNV_DBCS = 1,
    UCNV_MBCS = 2,
    UCNV_LATIN_1 = 3,
    UCNV_UTF8 = 4,
    UCNV_UTF16_BE = 5,
    UCNV_UTF16_LE = 6,
    UCNV_UTF32_BE = 7,
    UCNV_UTF32_LE = 8,
    UCNV_EBCDIC_STATEFUL = 9,
    UCNV_ISO_2022 = 10,
    UCNV_LMBCS_1 = 11,
    UCNV_LMBCS_2 = 12,
    UCNV_LMBCS_3 = 13,
    UCNV_LMBCS_4 = 14,
    UCNV_LMBCS_5 = 15,
    UCNV_LMBCS_6 = 16,
    UCNV_LMBCS_8 = 17,
    UCNV_LMBCS_11 = 18,
    UCNV_LMBCS_16 = 19,
    UCNV_LMBCS_17 = 20,
    UCNV_LMBCS_18 = 21,
    UCNV_LMBCS_19 = 22,
    UCNV_HZ = 23,
    UCNV_SCSU = 24,
    UCNV_ISCII = 25,
    UCNV_US_ASCII = 26,
    UCNV_UTF7 = 27,
    UCNV_BOCU1 = 28,
    UCNV_UTF16 = 29,
    UCNV_UTF32 = 30,
    UCNV_CESU8 = 31,
    UCNV_IMAP_MAILBOX = 32,
    UCNV_COMPOUND_TEXT = 33,
    UCNV_NUMBER_OF_SUPPORTED_CONVERTER_TYPES = 34
} UConverterKind;

/** Platforms of code page numbers. */
typedef enum UConverterPlatform {
    UCNV_UNKNOWN = -1,
    UCNV_QTV = 0
} UConverterPlatform;

/** Which code points ucnv_getUnicodeSet reports. */
typedef enum UConverterUnicodeSet {
    /** Those with round-trip mappings. */
    UCNV_ROUNDTRIP_SET = 0,
    /** Those with round-trip or fallback mappings. */
    UCNV_ROUNDTRIP_AND_FALLBACK_SET = 1,
    UCNV_SET_COUNT
} UConverterUnicodeSet;

/** Opening and closing. A null name opens the default converter. Names may
   carry options after the charset name: ",locale=xx", ",version=n",
   ",swaplfnl". */
U_CAPI UConverter *U_EXPORT2 ucnv_open(const char *converterName, UErrorCode *err);
/** A name of 60 or more units is an illegal argument. */
U_CAPI UConverter *U_EXPORT2 ucnv_openU(const UChar *name, UErrorCode *err);
/** Opens "qtv-<codepage>" for UCNV_QTV, else "<codepage>". */
U_CAPI UConverter *U_EXPORT2 ucnv_openCCSID(int32_t codepage, UConverterPlatform platform,
                                            UErrorCode *err);
/** Null is ignored. Callbacks are told (UCNV_REASON_CLOSE). */
U_CAPI void U_EXPORT2 ucnv_close(UConverter *converter);
/**
 * An independent copy. *pBufferSize <= 0 asks for the size a copy needs
 * (stored there; null returned). A stackBuffer that is null or too small is
 * replaced by heap memory (U_SAFECLONE_ALLOCATED_WARNING).
 */
U_CAPI UConverter *U_EXPORT2 ucnv_safeClone(const UConverter *cnv, void *stackBuffer,
                                            int32_t *pBufferSize, UErrorCode *status);

/** Substitution: bytes (length between the charset's minimum and maximum bytes
   per character) or a UTF-16 string converted once through the charset. */
U_CAPI void U_EXPORT2 ucnv_getSubstChars(const UConverter *converter, char *subChars, int8_t *len,
                                         UErrorCode *err);
/** Sets the substitution bytes. */
U_CAPI void U_EXPORT2 ucnv_setSubstChars(UConverter *converter, const char *subChars, int8_t len,
                                         UErrorCode *err);
/** Sets the substitution to a UTF-16 string, converted once through the charset. */
U_CAPI void U_EXPORT2 ucnv_setSubstString(UConverter *cnv, const UChar *s, int32_t length,
                                          UErrorCode *err);

/** The input of the last error; *len holds the capacity on input. */
U_CAPI void U_EXPORT2 ucnv_getInvalidChars(const UConverter *converter, char *errBytes, int8_t *len,
                                           UErrorCode *err);
/** The UTF-16 input of the last from-Unicode error; *len holds the capacity on input. */
U_CAPI void U_EXPORT2 ucnv_getInvalidUChars(const UConverter *converter, UChar *errUChars,
                                            int8_t *len, UErrorCode *err);

/** Forget all state of both or one direction (callbacks are told). */
U_CAPI void U_EXPORT2 ucnv_reset(UConverter *converter);
/** Forgets the to-Unicode state. */
U_CAPI void U_EXPORT2 ucnv_resetToUnicode(UConverter *converter);
/** Forgets the from-Unicode state. */
U_CAPI void U_EXPORT2 ucnv_resetFromUnicode(UConverter *converter);

/** Queries. */
U_CAPI int8_t U_EXPORT2 ucnv_getMaxCharSize(const UConverter *converter);
/** The fewest bytes a character of the charset takes. */
U_CAPI int8_t U_EXPORT2 ucnv_getMinCharSize(const UConverter *converter);
/** The canonical name, with options where the charset has them. */
U_CAPI const char *U_EXPORT2 ucnv_getName(const UConverter *converter, UErrorCode *err);
/**
 * The converter's display name in displayLocale (null: the default locale)
 * from the locale data, or its name when the data has none, under the
 * fill-in convention; returns its length.
 */
U_CAPI int32_t U_EXPORT2 ucnv_getDisplayName(const UConverter *converter, const char *displayLocale,
                                             UChar *displayName, int32_t displayNameCapacity,
                                             UErrorCode *err);
/** The IBM coded character set ID of the charset, or -1 with an error when it has none. */
U_CAPI int32_t U_EXPORT2 ucnv_getCCSID(const UConverter *converter, UErrorCode *err);
/** The platform of the charset (UCNV_IBM for every charset here). */
U_CAPI UConverterPlatform U_EXPORT2 ucnv_getPlatform(const UConverter *converter,
                                                     UErrorCode *err);
/** The kind of the charset (UCNV_SBCS, UCNV_MBCS, UCNV_UTF8, ...). */
U_CAPI UConverterKind U_EXPORT2 ucnv_getType(const UConverter *converter);
/** Whether every character takes the same number of bytes. */
U_CAPI UBool U_EXPORT2 ucnv_isFixedWidth(UConverter *cnv, UErrorCode *status);
/** Marks each byte that can begin a multi-byte character. */
U_CAPI void U_EXPORT2 ucnv_getStarters(const UConverter *converter, UBool starters[256],
                                       UErrorCode *err);
/** Replaces setFillIn's contents by the code points the converter can convert. */
U_CAPI void U_EXPORT2 ucnv_getUnicodeSet(const UConverter *cnv, USet *setFillIn,
                                         UConverterUnicodeSet whichSet, UErrorCode *pErrorCode);

/** Callbacks. Either old pointer may be null. */
U_CAPI void U_EXPORT2 ucnv_getToUCallBack(const UConverter *converter,
                                          UConverterToUCallback *action, const void **context);
/** The from-Unicode callback and its context. */
U_CAPI void U_EXPORT2 ucnv_getFromUCallBack(const UConverter *converter,
                                            UConverterFromUCallback *action,
                                            const void **context);
/** Sets the to-Unicode callback; the old one is returned when the pointers are not null. */
U_CAPI void U_EXPORT2 ucnv_setToUCallBack(UConverter *converter, UConverterToUCallback newAction,
                                          const void *newContext,
                                          UConverterToUCallback *oldAction,
                                          const void **oldContext, UErrorCode *err);
/** Sets the from-Unicode callback; the old one is returned when the pointers are not null. */
U_CAPI void U_EXPORT2 ucnv_setFromUCallBack(UConverter *converter,
                                            UConverterFromUCallback newAction,
                                            const void *newContext,
                                            UConverterFromUCallback *oldAction,
                                            const void **oldContext, UErrorCode *err);

/** Fallback mappings (table charsets). */
U_CAPI void U_EXPORT2 ucnv_setFallback(UConverter *cnv, UBool usesFallback);
/** Whether fallback mappings are used. */
U_CAPI UBool U_EXPORT2 ucnv_usesFallback(const UConverter *cnv);

/** Units held inside the converter that a later call will still convert. */
U_CAPI int32_t U_EXPORT2 ucnv_toUCountPending(const UConverter *cnv, UErrorCode *status);
/** UTF-16 units held inside the converter that a later from-Unicode call will still convert. */
U_CAPI int32_t U_EXPORT2 ucnv_fromUCountPending(const UConverter *cnv, UErrorCode *status);

/**
 * Streaming conversion. Both pointers are advanced; offsets, when not null,
 * receives for each output unit the index of the input that produced it (-1
 * where unknown). With flush the input ends here; otherwise an incomplete
 * character at the end is held for the next call. Output that does not fit:
 * U_BUFFER_OVERFLOW_ERROR, the rest is held in the converter.
 */
U_CAPI void U_EXPORT2 ucnv_fromUnicode(UConverter *converter, char **target,
                                       const char *targetLimit, const UChar **source,
                                       const UChar *sourceLimit, int32_t *offsets, UBool flush,
                                       UErrorCode *err);
/** Streaming conversion to UTF-16, as ucnv_fromUnicode in the other direction. */
U_CAPI void U_EXPORT2 ucnv_toUnicode(UConverter *converter, UChar **target,
                                     const UChar *targetLimit, const char **source,
                                     const char *sourceLimit, int32_t *offsets, UBool flush,
                                     UErrorCode *err);

/** One code point; 0xFFFF with U_INDEX_OUTOFBOUNDS_ERROR at the end of input. */
U_CAPI UChar32 U_EXPORT2 ucnv_getNextUChar(UConverter *converter, const char **source,
                                           const char *sourceLimit, UErrorCode *err);

/** One-shot conversion of a whole string (length -1: NUL-terminated), with
   pre-flighting; returns the full output length. */
U_CAPI int32_t U_EXPORT2 ucnv_fromUChars(UConverter *cnv, char *dest, int32_t destCapacity,
                                         const UChar *src, int32_t srcLength,
                                         UErrorCode *pErrorCode);
/** One-shot conversion of bytes (length -1: NUL-terminated) to UTF-16; returns the full output length. */
U_CAPI int32_t U_EXPORT2 ucnv_toUChars(UConverter *cnv, UChar *dest, int32_t destCapacity,
                                       const char *src, int32_t srcLength,
                                       UErrorCode *pErrorCode);

/**
 * Charset to charset through a UTF-16 pivot. pivotStart null selects an
 * internal pivot (then flush must be set); otherwise the pivot and its two
 * pointers carry state between calls. reset starts both converters afresh.
 * A null sourceLimit means NUL-terminated source.
 */
U_CAPI void U_EXPORT2 ucnv_convertEx(UConverter *targetCnv, UConverter *sourceCnv, char **target,
                                     const char *targetLimit, const char **source,
                                     const char *sourceLimit, UChar *pivotStart,
                                     UChar **pivotSource, UChar **pivotTarget,
                                     const UChar *pivotLimit, UBool reset, UBool flush,
                                     UErrorCode *pErrorCode);
/** One shot between two named charsets; returns the full output length. */
U_CAPI int32_t U_EXPORT2 ucnv_convert(const char *toConverterName, const char *fromConverterName,
                                      char *target, int32_t targetCapacity, const char *source,
                                      int32_t sourceLength, UErrorCode *pErrorCode);
/** One shot between cnv and a built-in charset given by its kind. */
U_CAPI int32_t U_EXPORT2 ucnv_toAlgorithmic(UConverterKind algorithmicType, UConverter *cnv,
                                            char *target, int32_t targetCapacity,
                                            const char *source, int32_t sourceLength,
                                            UErrorCode *pErrorCode);
/** One shot from a built-in charset given by its kind to cnv's charset. */
U_CAPI int32_t U_EXPORT2 ucnv_fromAlgorithmic(UConverter *cnv, UConverterKind algorithmicType,
                                              char *target, int32_t targetCapacity,
                                              const char *source, int32_t sourceLength,
                                              UErrorCode *pErrorCode);

/** The name of the Unicode charset whose signature starts source (length -1:
   NUL-terminated), or null; *signatureLength gets the signature's bytes. */
U_CAPI const char *U_EXPORT2 ucnv_detectUnicodeSignature(const char *source,
                                                         int32_t sourceLength,
                                                         int32_t *signatureLength,
                                                         UErrorCode *pErrorCode);

/** Charsets that map byte 0x5C to a currency sign instead of the backslash. */
U_CAPI UBool U_EXPORT2 ucnv_isAmbiguous(const UConverter *cnv);
/** Replaces that currency sign by U+005C in source, in place. */
U_CAPI void U_EXPORT2 ucnv_fixFileSeparator(const UConverter *cnv, UChar *source,
                                            int32_t sourceLen);

/** Frees the cached charsets that no converter uses; returns how many. */
U_CAPI int32_t U_EXPORT2 ucnv_flushCache(void);
/** A converter on the charset converterName from the package packageName (a
    package file path or name), not cached. */
U_CAPI UConverter *U_EXPORT2 ucnv_openPackage(const char *packageName, const char *converterName,
                                              UErrorCode *err);
/** How many charsets of the alias table open (their canonical names, in
    alias-table order). */
U_CAPI int32_t U_EXPORT2 ucnv_countAvailable(void);
/** The n-th of them, or null when n is out of range. */
U_CAPI const char *U_EXPORT2 ucnv_getAvailableName(int32_t n);

/** Compares two charset names by their comparison forms (0: the same charset name). */
U_CAPI int U_EXPORT2 ucnv_compareNames(const char *name1, const char *name2);

/** The canonical name of the converter that standard maps alias to, or null. */
U_CAPI const char *U_EXPORT2 ucnv_getCanonicalName(const char *alias, const char *standard,
                                                   UErrorCode *pErrorCode);
/** The name that standard prefers for the converter of name, or null. */
U_CAPI const char *U_EXPORT2 ucnv_getStandardName(const char *name, const char *standard,
                                                  UErrorCode *pErrorCode);
/** The names standard gives the converter of convName (empty when none; null when unknown). */
U_CAPI UEnumeration *U_EXPORT2 ucnv_openStandardNames(const char *convName, const char *standard,
                                                      UErrorCode *pErrorCode);
/** All aliases of the converter of alias. */
U_CAPI uint16_t U_EXPORT2 ucnv_countAliases(const char *alias, UErrorCode *pErrorCode);
/** The n-th alias of the converter of alias, or null. */
U_CAPI const char *U_EXPORT2 ucnv_getAlias(const char *alias, uint16_t n, UErrorCode *pErrorCode);
/** Writes ucnv_countAliases(alias) name pointers to aliases. */
U_CAPI void U_EXPORT2 ucnv_getAliases(const char *alias, const char **aliases,
                                      UErrorCode *pErrorCode);
/** The standards (tags) of the alias table, without the hidden all-aliases tag. */
U_CAPI uint16_t U_EXPORT2 ucnv_countStandards(void);
/** The name of the n-th standard, or null. */
U_CAPI const char *U_EXPORT2 ucnv_getStandard(uint16_t n, UErrorCode *pErrorCode);
/** All canonical converter names. */
U_CAPI UEnumeration *U_EXPORT2 ucnv_openAllNames(UErrorCode *pErrorCode);

/** The default converter's name (opened by a null name). */
U_CAPI const char *U_EXPORT2 ucnv_getDefaultName(void);
/** Null forgets the remembered name; a name that does not open changes nothing. */
U_CAPI void U_EXPORT2 ucnv_setDefaultName(const char *name);

#endif
