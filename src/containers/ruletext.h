// Number, escape, quoting and parsing routines shared by the library's rule
// and pattern languages.
#ifndef VOK_CONTAINERS_RULETEXT_H
#define VOK_CONTAINERS_RULETEXT_H

#include "vok/uset.h"

#ifdef __cplusplus

#include "vok/unistr.h"

U_NAMESPACE_BEGIN

class UnicodeMatcher;

class U_COMMON_API VOK_Utility {
public:
    VOK_Utility() = delete;

    /* Outside printable ASCII (U+0020..U+007E). */
    static UBool isUnprintable(UChar32 c);
    /* For an unprintable c appends \uXXXX or \UXXXXXXXX (uppercase hex) and
       returns true; otherwise appends nothing. */
    static UBool escapeUnprintable(UnicodeString &result, UChar32 c);
    /* Appends n in radix 2..36 with at least minDigits digits (a '-' first
       when negative); any other radix appends '?' only. */
    static UnicodeString &appendNumber(UnicodeString &result, int32_t n, int32_t radix = 10,
                                       int32_t minDigits = 1);

    /*
     * Appends c to rule text with minimal quoting. Characters that need
     * quotes collect in quoteBuf until a literal, an escaped unprintable
     * character or c == -1 (a flush) emits them.
     */
    static void appendToRule(UnicodeString &rule, UChar32 c, UBool isLiteral,
                             UBool escapeUnprintable, UnicodeString &quoteBuf);
    static void appendToRule(UnicodeString &rule, const UnicodeString &text, UBool isLiteral,
                             UBool escapeUnprintable, UnicodeString &quoteBuf);
    /* Appends the matcher's pattern, if there is a matcher. */
    static void appendToRule(UnicodeString &rule, const UnicodeMatcher *matcher,
                             UBool escapeUnprintable, UnicodeString &quoteBuf);

    /* Skips Pattern_White_Space from pos; stores the result when advance. */
    static int32_t skipWhitespace(const UnicodeString &str, int32_t &pos, UBool advance = false);
    /* Skips white space, then consumes ch; on a mismatch pos is unchanged. */
    static UBool parseChar(const UnicodeString &id, int32_t &pos, UChar ch);
    /* Octal after a leading 0, hexadecimal after 0x or 0X, else decimal;
       returns 0 when the value stops growing (overflow). pos advances only
       when something was read. */
    static int32_t parseInteger(const UnicodeString &rule, int32_t &pos, int32_t limit);
    /* Digits of radix from pos; -1 when there are none or the value
       overflows a signed 32-bit integer. */
    static int32_t parseNumber(const UnicodeString &text, int32_t &pos, int8_t radix);
    /*
     * Matches pattern at rule[pos..limit): '~' optional white space, ' ' one
     * white-space character then optional white space, '#' an integer
     * (stored in parsedInts), anything else the lowercased next character.
     * Returns the position after the match, or -1.
     */
    static int32_t parsePattern(const UnicodeString &rule, int32_t pos, int32_t limit,
                                const UnicodeString &pattern, int32_t *parsedInts);
    /* Matches pattern ('~' optional white space) at text[index..limit);
       returns the end of the match or -1. */
    static int32_t parsePattern(const UnicodeString &pattern, const Replaceable &text,
                                int32_t index, int32_t limit);
    /* An identifier start followed by identifier parts, or the empty string. */
    static UnicodeString parseUnicodeIdentifier(const UnicodeString &str, int32_t &pos);
};

U_NAMESPACE_END

#endif /* __cplusplus */

/* A new set of the Pattern_White_Space characters; null and
   U_MEMORY_ALLOCATION_ERROR on failure. */
U_CAPI USet *U_EXPORT2 uprv_openPatternWhiteSpaceSet(UErrorCode *ec);

#endif
