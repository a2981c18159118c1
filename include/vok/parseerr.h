/**
 * @file
 * vok: where a rule or pattern parser found a syntax error.
 */
#ifndef VOK_PARSEERR_H
#define VOK_PARSEERR_H

#include "vok/utypes.h"

/** Room for 15 units of context and the terminating NUL. */
enum { U_PARSE_CONTEXT_LEN = 16 };

typedef struct UParseError {
    /** Line of the error in line-oriented rules; 0 where lines are not counted. */
    int32_t lineNumber;
    /** Column within the line for line-oriented rules, else index into the input. */
    int32_t errorOffset;
    /** Up to 15 units before the error position, NUL-terminated. */
    UChar contextBefore[U_PARSE_CONTEXT_LEN];
    /** Up to 15 units from the error position on, NUL-terminated. */
    UChar contextAfter[U_PARSE_CONTEXT_LEN];
} UParseError;

#endif
