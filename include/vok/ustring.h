/**
 * @file
 * vok: functions on UTF-16 strings (the u_str family) and conversions of
 * invariant characters between bytes and UTF-16.
 */
#ifndef VOK_USTRING_H
#define VOK_USTRING_H

#include "vok/utypes.h"
#include "vok/ustrtrns.h"

/** Each byte becomes the UChar of the same value; callers pass invariant characters. */
U_CAPI void U_EXPORT2 u_charsToUChars(const char *cs, UChar *us, int32_t length);

/** Each invariant code unit becomes its byte; every other unit becomes 0. */
U_CAPI void U_EXPORT2 u_UCharsToChars(const UChar *us, char *cs, int32_t length);

/**
 * String arguments are NUL-terminated (length -1) or have an explicit length
 * (>= 0; may contain NULs). A lead surrogate followed by a trail surrogate is
 * one code point; any other surrogate counts as one code point by itself.
 */

/** Length, copy and concatenation, unit by unit. */
/** The number of units before the terminating NUL. */
U_CAPI int32_t U_EXPORT2 u_strlen(const UChar *s);
/** Copies src with its NUL to dst; returns dst. */
U_CAPI UChar *U_EXPORT2 u_strcpy(UChar *dst, const UChar *src);
/** At most n units, stopping after a copied NUL; neither pads nor terminates. */
U_CAPI UChar *U_EXPORT2 u_strncpy(UChar *dst, const UChar *src, int32_t n);
/** Appends src with its NUL to the NUL-terminated dst; returns dst. */
U_CAPI UChar *U_EXPORT2 u_strcat(UChar *dst, const UChar *src);
/** Appends at most n units of src, then always a NUL. */
U_CAPI UChar *U_EXPORT2 u_strncat(UChar *dst, const UChar *src, int32_t n);
/** Copies count units (count <= 0: none); the ranges must not overlap. Returns dest. */
U_CAPI UChar *U_EXPORT2 u_memcpy(UChar *dest, const UChar *src, int32_t count);
/** Copies count units; the ranges may overlap. Returns dest. */
U_CAPI UChar *U_EXPORT2 u_memmove(UChar *dest, const UChar *src, int32_t count);
/** Fills count units with c. Returns dest. */
U_CAPI UChar *U_EXPORT2 u_memset(UChar *dest, UChar c, int32_t count);

/** Comparison in code unit order: the difference of the first differing units. */
/** Compares two NUL-terminated strings: negative, 0 or positive. */
U_CAPI int32_t U_EXPORT2 u_strcmp(const UChar *s1, const UChar *s2);
/** Compares at most n units, stopping at a NUL. */
U_CAPI int32_t U_EXPORT2 u_strncmp(const UChar *s1, const UChar *s2, int32_t n);
/** Compares count units, NULs included. */
U_CAPI int32_t U_EXPORT2 u_memcmp(const UChar *buf1, const UChar *buf2, int32_t count);
/** The same in code point order (supplementary code points after U+FFFF). */
/** u_strcmp in code point order. */
U_CAPI int32_t U_EXPORT2 u_strcmpCodePointOrder(const UChar *s1, const UChar *s2);
/** u_strncmp in code point order. */
U_CAPI int32_t U_EXPORT2 u_strncmpCodePointOrder(const UChar *s1, const UChar *s2, int32_t n);
/** u_memcmp in code point order. */
U_CAPI int32_t U_EXPORT2 u_memcmpCodePointOrder(const UChar *s1, const UChar *s2,
                                                int32_t count);
/** Either length may be -1; a prefix sorts first. 0 for null strings or lengths < -1. */
U_CAPI int32_t U_EXPORT2 u_strCompare(const UChar *s1, int32_t length1, const UChar *s2,
                                      int32_t length2, UBool codePointOrder);

/** Searches. None returns a match that would split a surrogate pair. */
/** The first unit c in a NUL-terminated s (a surrogate c only where it is unpaired); null when there is none. */
U_CAPI UChar *U_EXPORT2 u_strchr(const UChar *s, UChar c);
/** The first unit c in s[0..count); null when there is none. */
U_CAPI UChar *U_EXPORT2 u_memchr(const UChar *s, UChar c, int32_t count);
/** The first code point c in a NUL-terminated s; null when there is none. */
U_CAPI UChar *U_EXPORT2 u_strchr32(const UChar *s, UChar32 c);
/** The first code point c in s[0..count); null when there is none. */
U_CAPI UChar *U_EXPORT2 u_memchr32(const UChar *s, UChar32 c, int32_t count);
/** The last unit c in a NUL-terminated s; null when there is none. */
U_CAPI UChar *U_EXPORT2 u_strrchr(const UChar *s, UChar c);
/** The last unit c in s[0..count); null when there is none. */
U_CAPI UChar *U_EXPORT2 u_memrchr(const UChar *s, UChar c, int32_t count);
/** The last code point c in a NUL-terminated s; null when there is none. */
U_CAPI UChar *U_EXPORT2 u_strrchr32(const UChar *s, UChar32 c);
/** The last code point c in s[0..count); null when there is none. */
U_CAPI UChar *U_EXPORT2 u_memrchr32(const UChar *s, UChar32 c, int32_t count);
/**
 * The first occurrence of sub in s (either length -1: NUL-terminated); s
 * itself for an empty (or null) sub, null when there is none.
 */
U_CAPI UChar *U_EXPORT2 u_strFindFirst(const UChar *s, int32_t length, const UChar *sub,
                                       int32_t subLength);
/** The last occurrence of sub in s, as u_strFindFirst. */
U_CAPI UChar *U_EXPORT2 u_strFindLast(const UChar *s, int32_t length, const UChar *sub,
                                      int32_t subLength);
/** u_strFindFirst of NUL-terminated strings. */
U_CAPI UChar *U_EXPORT2 u_strstr(const UChar *s, const UChar *substring);
/** u_strFindLast of NUL-terminated strings. */
U_CAPI UChar *U_EXPORT2 u_strrstr(const UChar *s, const UChar *substring);

/** Sets of code points given as NUL-terminated strings. */
/** The first code point of string that is in matchSet; null when there is none. */
U_CAPI UChar *U_EXPORT2 u_strpbrk(const UChar *string, const UChar *matchSet);
/** The length of the prefix of string without any code point of matchSet. */
U_CAPI int32_t U_EXPORT2 u_strcspn(const UChar *string, const UChar *matchSet);
/** The length of the prefix of string made only of code points of matchSet. */
U_CAPI int32_t U_EXPORT2 u_strspn(const UChar *string, const UChar *matchSet);
/** Tokenizer with caller-held state; writes a NUL over each delimiter found. */
U_CAPI UChar *U_EXPORT2 u_strtok_r(UChar *src, const UChar *delim, UChar **saveState);

/** Code point counts. */
/** The number of code points in s (length -1: NUL-terminated); 0 for a null s or a length below -1. */
U_CAPI int32_t U_EXPORT2 u_countChar32(const UChar *s, int32_t length);
/** Whether s has more than number code points, reading no further than needed; TRUE for a negative number. */
U_CAPI UBool U_EXPORT2 u_strHasMoreChar32Than(const UChar *s, int32_t length, int32_t number);

/** Reads the character at offset of the caller's text. */
typedef UChar(U_CALLCONV *UNESCAPE_CHAR_AT)(int32_t offset, void *context);

/** Parses one escape sequence starting after its backslash at *offset and
   advances *offset past it; on a malformed sequence returns 0xFFFFFFFF and
   leaves *offset unchanged. */
U_CAPI UChar32 U_EXPORT2 u_unescapeAt(UNESCAPE_CHAR_AT charAt, int32_t *offset, int32_t length,
                                      void *context);
/** Converts invariant characters with backslash escapes to UTF-16 and returns
   the full length; a malformed escape gives the empty string and 0. */
U_CAPI int32_t U_EXPORT2 u_unescape(const char *src, UChar *dest, int32_t destCapacity);

/** Case mapping and caseless comparison with the full (one-to-many,
   context- and language-sensitive) mappings of the case properties. */
#ifndef U_COMPARE_CODE_POINT_ORDER
/** Comparison option: code point order instead of code unit order. */
#define U_COMPARE_CODE_POINT_ORDER 0x8000
#endif
/**
 * Lowercases src (srcLength -1: NUL-terminated) into dest under the fill-in
 * convention. locale NULL is the default locale, "" is root; only the
 * language subtag selects the Turkish/Azeri, Lithuanian or root rules.
 * dest and src may overlap.
 */
U_CAPI int32_t U_EXPORT2 u_strToLower(UChar *dest, int32_t destCapacity, const UChar *src,
                                      int32_t srcLength, const char *locale, UErrorCode *pErrorCode);
/** Uppercases src into dest, as u_strToLower. */
U_CAPI int32_t U_EXPORT2 u_strToUpper(UChar *dest, int32_t destCapacity, const UChar *src,
                                      int32_t srcLength, const char *locale, UErrorCode *pErrorCode);
#ifndef UBRK_TYPEDEF_UBREAK_ITERATOR
#define UBRK_TYPEDEF_UBREAK_ITERATOR
/** An opaque break iterator (vok/ubrk.h). */
typedef struct UBreakIterator UBreakIterator;
#endif
/**
 * Titlecases src into dest word by word: in each segment between the
 * boundaries of titleIter (NULL: a word iterator for locale, opened for the
 * call; a given one gets the text and stays open) the first cased code
 * point is titlecased, the uncased ones before it are copied and the rest is
 * lowercased.
 */
U_CAPI int32_t U_EXPORT2 u_strToTitle(UChar *dest, int32_t destCapacity, const UChar *src,
                                      int32_t srcLength, UBreakIterator *titleIter, const char *locale,
                                      UErrorCode *pErrorCode);
/** Case-folds src into dest; options U_FOLD_CASE_DEFAULT or U_FOLD_CASE_EXCLUDE_SPECIAL_I. */
U_CAPI int32_t U_EXPORT2 u_strFoldCase(UChar *dest, int32_t destCapacity, const UChar *src,
                                       int32_t srcLength, uint32_t options, UErrorCode *pErrorCode);
/**
 * Compares the case foldings of s1 and s2 (lengths -1: NUL-terminated);
 * options: a folding option, optionally with U_COMPARE_CODE_POINT_ORDER.
 * NULL strings or lengths below -1 give U_ILLEGAL_ARGUMENT_ERROR and 0.
 */
U_CAPI int32_t U_EXPORT2 u_strCaseCompare(const UChar *s1, int32_t length1, const UChar *s2,
                                          int32_t length2, uint32_t options, UErrorCode *pErrorCode);
/** Caseless comparison of NUL-terminated strings. */
U_CAPI int32_t U_EXPORT2 u_strcasecmp(const UChar *s1, const UChar *s2, uint32_t options);
/** Caseless comparison of at most n units of each string, stopping at a NUL. */
U_CAPI int32_t U_EXPORT2 u_strncasecmp(const UChar *s1, const UChar *s2, int32_t n, uint32_t options);
/** Caseless comparison of exactly length units of each string, NULs included. */
U_CAPI int32_t U_EXPORT2 u_memcasecmp(const UChar *s1, const UChar *s2, int32_t length, uint32_t options);

/** Output termination: a NUL when length < capacity (clearing a not-terminated
   warning), U_STRING_NOT_TERMINATED_WARNING when length == capacity,
   U_BUFFER_OVERFLOW_ERROR when it is larger. Return length. */
/** Terminates a UChar result under the fill-in convention (see above). */
U_CAPI int32_t U_EXPORT2 u_terminateUChars(UChar *dest, int32_t destCapacity, int32_t length,
                                           UErrorCode *pErrorCode);
/** The same for a char result. */
U_CAPI int32_t U_EXPORT2 u_terminateChars(char *dest, int32_t destCapacity, int32_t length,
                                          UErrorCode *pErrorCode);
/** The same for a UChar32 result. */
U_CAPI int32_t U_EXPORT2 u_terminateUChar32s(UChar32 *dest, int32_t destCapacity,
                                             int32_t length, UErrorCode *pErrorCode);
/** The same for a wchar_t result. */
U_CAPI int32_t U_EXPORT2 u_terminateWChars(wchar_t *dest, int32_t destCapacity, int32_t length,
                                           UErrorCode *pErrorCode);

/**
 * Copies between UTF-16 and the default code page (ucnv_getDefaultName),
 * through one converter that these functions share. Each returns dst.
 */
/** Converts the NUL-terminated bytes src into dst (NUL-terminated); on failure dst is empty. */
U_CAPI UChar *U_EXPORT2 u_uastrcpy(UChar *dst, const char *src);
/**
 * Converts at most n bytes of src (stopping at its NUL) into at most n units
 * of dst, NUL-terminated when there is room; on failure dst is empty.
 */
U_CAPI UChar *U_EXPORT2 u_uastrncpy(UChar *dst, const char *src, int32_t n);
/** Converts the NUL-terminated UTF-16 src into dst (NUL-terminated); on failure dst is empty. */
U_CAPI char *U_EXPORT2 u_austrcpy(char *dst, const UChar *src);
/**
 * Converts at most n units of src (stopping at its NUL) into at most n bytes
 * of dst, NUL-terminated when there is room; on failure dst is empty.
 */
U_CAPI char *U_EXPORT2 u_austrncpy(char *dst, const UChar *src, int32_t n);

#endif
