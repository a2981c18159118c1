// Helpers shared by the parsers of locale IDs.
#ifndef VOK_LOCALES_ULOCPARSE_H
#define VOK_LOCALES_ULOCPARSE_H

#include "locales/ulocimp.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/* Fields are separated by '_' or '-'. */
inline bool uloc_isSeparator(char c) { return c == '_' || c == '-'; }
/* The fields end at the code set ('.'), the keywords ('@') or the end. */
inline bool uloc_isTerminator(char c) { return c == 0 || c == '.' || c == '@'; }

/* ASCII case mapping; other bytes are unchanged. */
inline char uloc_asciiLower(char c) { return ('A' <= c && c <= 'Z') ? (char)(c + ('a' - 'A')) : c; }
inline char uloc_asciiUpper(char c) { return ('a' <= c && c <= 'z') ? (char)(c - ('a' - 'A')) : c; }

/* Writes c at index i when it is below the capacity; the caller counts i. */
inline void uloc_putChar(char *buffer, int32_t capacity, int32_t i, char c) {
    if (i < capacity) {
        buffer[i] = c;
    }
}

/* The part of a buffer at offset that can still be written, or null. */
inline char *uloc_tail(char *buffer, int32_t capacity, int32_t offset) {
    return offset < capacity ? buffer + offset : nullptr;
}
inline int32_t uloc_room(int32_t capacity, int32_t offset) {
    return offset < capacity ? capacity - offset : 0;
}

/* A negative capacity, or a null buffer with room, is U_ILLEGAL_ARGUMENT_ERROR. */
bool uloc_isBadBuffer(const char *buffer, int32_t capacity, UErrorCode *status);

/*
 * The ID to parse: the default locale's for null; otherwise, when the text
 * looks like a language tag (no '@' and a subtag of one letter), its
 * conversion into tagBuffer (ULOC_ID_BUFFER_SIZE bytes) if that succeeds.
 */
const char *uloc_resolveID(const char *localeID, char *tagBuffer, UErrorCode *status);

/* The length of the shortest subtag that a separator follows ("en-u-co" gives 1);
   the whole length when there is none. */
int32_t uloc_shortestSubtagLength(const char *localeID);

/* Canonicalizes a keyword name (ASCII lower case) into a buffer of
   ULOC_KEYWORD_NAME_MAX + 1 bytes; longer names are U_INTERNAL_PROGRAM_ERROR,
   null or empty ones U_ILLEGAL_ARGUMENT_ERROR. Returns the length. */
int32_t uloc_canonicalKeywordName(const char *name, char *buffer, UErrorCode *status);

/*
 * The keyword parser behind locale_getKeywords, with one more keyword to
 * merge in (addKeyword and addValue, or null): it is added unless the list
 * already names it.
 */
int32_t uloc_parseKeywords(const char *text, char prev, char *keywords, int32_t keywordCapacity,
                           char *values, int32_t valuesCapacity, int32_t *valLen, bool valuesToo,
                           const char *addKeyword, const char *addValue, UErrorCode *status);

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
