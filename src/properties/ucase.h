/*
 * Case properties of code points and the single-code-point case operations:
 * simple and full (context-sensitive) mappings, case folding, case closure
 * and the case-related binary properties, from compiled-in tables.
 */
#ifndef VOK_UCASE_H
#define VOK_UCASE_H

#include "vok/utypes.h"
#include "vok/uchar.h"
#include "vok/uset.h"

/* The compiled-in case properties; its layout is private to ucase.cpp. */
typedef struct UCaseProps UCaseProps;

/* Case types (bits 1..0 of the trie word). */
enum {
    UCASE_NONE = 0,
    UCASE_LOWER = 1,
    UCASE_UPPER = 2,
    UCASE_TITLE = 3
};

/* Dot types (combining-class classes used by the special casing rules). */
enum {
    UCASE_NO_DOT = 0,
    UCASE_SOFT_DOTTED = 1,
    UCASE_ABOVE = 2,
    UCASE_OTHER_ACCENT = 3
};

/* Case locales: 0 means not yet determined (see ucase_getCaseLocale). */
enum {
    UCASE_LOC_UNKNOWN = 0,
    UCASE_LOC_ROOT = 1,
    UCASE_LOC_TURKISH = 2,
    UCASE_LOC_LITHUANIAN = 3,
    UCASE_LOC_DUTCH = 4
};

/* The longest string a full mapping returns. */
#define UCASE_MAX_STRING_LENGTH 0x1f

/*
 * Iterates over the text around the character being mapped: dir 1 starts
 * forward after it, -1 starts backward before it, 0 continues; returns a
 * negative value at the end.
 */
typedef UChar32 U_CALLCONV UCaseContextFn(void *context, int8_t dir);

U_CAPI const UCaseProps *U_EXPORT2 ucase_getSingleton(void);

U_CAPI int32_t U_EXPORT2 ucase_getType(const UCaseProps *csp, UChar32 c);
/* Case type, plus 4 when c is case-ignorable. */
U_CAPI int32_t U_EXPORT2 ucase_getTypeOrIgnorable(const UCaseProps *csp, UChar32 c);
U_CAPI UBool U_EXPORT2 ucase_isSoftDotted(const UCaseProps *csp, UChar32 c);
U_CAPI UBool U_EXPORT2 ucase_isCaseSensitive(const UCaseProps *csp, UChar32 c);

U_CAPI UChar32 U_EXPORT2 ucase_tolower(const UCaseProps *csp, UChar32 c);
U_CAPI UChar32 U_EXPORT2 ucase_toupper(const UCaseProps *csp, UChar32 c);
U_CAPI UChar32 U_EXPORT2 ucase_totitle(const UCaseProps *csp, UChar32 c);
U_CAPI UChar32 U_EXPORT2 ucase_fold(const UCaseProps *csp, UChar32 c, uint32_t options);

/*
 * Full mappings. The result is ~c when c maps to itself, a code point above
 * UCASE_MAX_STRING_LENGTH for a single-code-point result, or the length
 * 0..UCASE_MAX_STRING_LENGTH of a string stored through pString (0: c is
 * removed). locCache caches the case locale of locale between calls.
 */
U_CAPI int32_t U_EXPORT2 ucase_toFullLower(const UCaseProps *csp, UChar32 c, UCaseContextFn *iter,
                                           void *context, const UChar **pString,
                                           const char *locale, int32_t *locCache);
U_CAPI int32_t U_EXPORT2 ucase_toFullUpper(const UCaseProps *csp, UChar32 c, UCaseContextFn *iter,
                                           void *context, const UChar **pString,
                                           const char *locale, int32_t *locCache);
U_CAPI int32_t U_EXPORT2 ucase_toFullTitle(const UCaseProps *csp, UChar32 c, UCaseContextFn *iter,
                                           void *context, const UChar **pString,
                                           const char *locale, int32_t *locCache);
U_CAPI int32_t U_EXPORT2 ucase_toFullFolding(const UCaseProps *csp, UChar32 c,
                                             const UChar **pString, uint32_t options);

/*
 * The mappings that ucase_mapSimpleRun applies. The _ROOT forms may also be
 * used when the locale's rules for I, i and J are the root ones (lower and
 * upper case outside Turkic and Lithuanian, folding without the Turkic
 * option): they map those letters by their case bit too.
 */
typedef enum UCaseSimpleMapping {
    UCASE_SIMPLE_LOWER,
    UCASE_SIMPLE_UPPER,
    UCASE_SIMPLE_FOLD,
    UCASE_SIMPLE_LOWER_ROOT,
    UCASE_SIMPLE_UPPER_ROOT,
    UCASE_SIMPLE_FOLD_ROOT
} UCaseSimpleMapping;

/*
 * The start of a string case mapping that needs no context: maps src unit by
 * unit into dest (when dest is not null) while each unit is a BMP code point
 * whose full mapping is its simple one for any locale and option, and
 * returns how many units were mapped; the caller maps the unit after them
 * with the full mapping. Such units map to exactly one unit.
 */
U_CAPI int32_t U_EXPORT2 ucase_mapSimpleRun(const UCaseProps *csp, UCaseSimpleMapping mapping,
                                            const UChar *src, int32_t length, UChar *dest);

U_CAPI int32_t U_EXPORT2 ucase_getCaseLocale(const char *locale, int32_t *locCache);

/* Adds the start of every range of equal case properties. */
U_CAPI void U_EXPORT2 ucase_addPropertyStarts(const UCaseProps *csp, const USetAdder *sa, UErrorCode *pErrorCode);

/* Adds what is case-equivalent to c (simple mappings, full folding string,
 * closure); the Turkic I characters are handled explicitly. */
U_CAPI void U_EXPORT2 ucase_addCaseClosure(const UCaseProps *csp, UChar32 c, const USetAdder *sa);

/* Adds the code points whose full case folding is the string s, with their
 * closures; returns whether s is such a folding. */
U_CAPI UBool U_EXPORT2 ucase_addStringCaseClosure(const UCaseProps *csp, const UChar *s, int32_t length,
                                                   const USetAdder *sa);

/* The case binary properties with the root locale and no context. */
U_CAPI UBool U_EXPORT2 ucase_hasBinaryProperty(UChar32 c, UProperty which);

#endif
