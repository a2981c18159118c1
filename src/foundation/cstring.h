// Byte-string helpers: ASCII case, comparison, duplication and integer formatting.
#ifndef VOK_FOUNDATION_CSTRING_H
#define VOK_FOUNDATION_CSTRING_H

#include <stdlib.h>
#include <string.h>

#include "vok/utypes.h"

#define uprv_strcpy(dst, src) strcpy(dst, src)
#define uprv_strncpy(dst, src, size) strncpy(dst, src, size)
#define uprv_strlen(str) ((int32_t)strlen(str))
#define uprv_strcmp(s1, s2) strcmp(s1, s2)
#define uprv_strcat(dst, src) strcat(dst, src)
#define uprv_strncmp(s1, s2, n) strncmp(s1, s2, n)
#define uprv_strchr(s, c) strchr(s, c)
#define uprv_strrchr(s, c) strrchr(s, c)
#define uprv_strstr(s, c) strstr(s, c)

/* Room for the longest result of the integer formatters: 64 binary digits,
   a sign and the NUL. */
#define T_CSTRING_INTEGER_BUFFER_SIZE 66

U_CAPI char U_EXPORT2 uprv_toupper(char c);
U_CAPI char U_EXPORT2 uprv_asciitolower(char c);
U_CAPI char U_EXPORT2 uprv_ebcdictolower(char c);

U_CAPI char *U_EXPORT2 T_CString_toLowerCase(char *str);
U_CAPI char *U_EXPORT2 T_CString_toUpperCase(char *str);

/* ASCII case-insensitive comparison of unsigned bytes; null sorts first. */
U_CAPI int U_EXPORT2 T_CString_stricmp(const char *str1, const char *str2);
U_CAPI int U_EXPORT2 T_CString_strnicmp(const char *str1, const char *str2, uint32_t n);

/* Copies with the library allocator; null on failure. */
U_CAPI char *U_EXPORT2 uprv_strdup(const char *src);
U_CAPI char *U_EXPORT2 uprv_strndup(const char *src, int32_t n);

U_CAPI int32_t U_EXPORT2 T_CString_stringToInteger(const char *integerString, int32_t radix);

/*
 * Digits of the value in radix 2..36 (uppercase letters), signed only in
 * radix 10. The buffer must hold T_CSTRING_INTEGER_BUFFER_SIZE bytes. Returns
 * the length written; an unsupported radix writes an empty string.
 */
U_CAPI int32_t U_EXPORT2 T_CString_integerToString(char *buffer, int32_t n, int32_t radix);
U_CAPI int32_t U_EXPORT2 T_CString_int64ToString(char *buffer, int64_t n, uint32_t radix);

/* The unsigned value as UTF-16 digits, left-padded with "0" to minWidth. */
U_CAPI int32_t U_EXPORT2 uprv_itou(UChar *buffer, int32_t capacity, uint32_t i, uint32_t radix,
                                   int32_t minWidth);

#endif
