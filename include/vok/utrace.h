/**
 * @file
 * vok: tracing hooks. An application installs entry, exit and data callbacks
 * and a level; traced code tests the level and reports through these calls.
 */
#ifndef VOK_UTRACE_H
#define VOK_UTRACE_H

#include <stdarg.h>
#include "vok/utypes.h"

/** Trace levels: a callback sees what is traced at or below the current level. */
typedef enum UTraceLevel {
    UTRACE_OFF = -1,
    UTRACE_ERROR = 0,
    UTRACE_WARNING = 3,
    UTRACE_OPEN_CLOSE = 5,
    UTRACE_INFO = 7,
    UTRACE_VERBOSE = 9
} UTraceLevel;

/** Numbers of the traced functions, in groups with their own start and limit. */
typedef enum UTraceFunctionNumber {
    UTRACE_FUNCTION_START = 0,
    UTRACE_U_INIT = UTRACE_FUNCTION_START,
    UTRACE_U_CLEANUP,
    UTRACE_FUNCTION_LIMIT,

    UTRACE_CONVERSION_START = 0x1000,
    UTRACE_UCNV_OPEN = UTRACE_CONVERSION_START,
    UTRACE_UCNV_OPEN_PACKAGE,
    UTRACE_UCNV_OPEN_ALGORITHMIC,
    UTRACE_UCNV_CLONE,
    UTRACE_UCNV_CLOSE,
    UTRACE_UCNV_FLUSH_CACHE,
    UTRACE_UCNV_LOAD,
    UTRACE_UCNV_UNLOAD,
    UTRACE_CONVERSION_LIMIT,

    UTRACE_COLLATION_START = 0x2000,
    UTRACE_UCOL_OPEN = UTRACE_COLLATION_START,
    UTRACE_UCOL_CLOSE,
    UTRACE_UCOL_STRCOLL,
    UTRACE_UCOL_GET_SORTKEY,
    UTRACE_UCOL_GETLOCALE,
    UTRACE_UCOL_NEXTSORTKEYPART,
    UTRACE_UCOL_STRCOLLITER,
    UTRACE_UCOL_OPEN_FROM_SHORT_STRING,
    UTRACE_COLLATION_LIMIT
} UTraceFunctionNumber;

/** Value types of utrace_exit(). */
enum {
    UTRACE_EXITV_NONE = 0,
    UTRACE_EXITV_I32 = 1,
    UTRACE_EXITV_PTR = 2,
    UTRACE_EXITV_BOOL = 3,
    UTRACE_EXITV_MASK = 0xf,
    UTRACE_EXITV_STATUS = 0x10
};

/** Called on entry into a traced function. */
typedef void U_CALLCONV UTraceEntry(const void *context, int32_t fnNumber);
/** Called on exit from a traced function; fmt describes the values in args. */
typedef void U_CALLCONV UTraceExit(const void *context, int32_t fnNumber, const char *fmt,
                                   va_list args);
/** Called with trace data of a level; fmt is a trace format (see utrace_vformat). */
typedef void U_CALLCONV UTraceData(const void *context, int32_t fnNumber, int32_t level,
                                   const char *fmt, va_list args);

/** Current level: -1 off, 0 to 9 increasingly verbose. */
U_CAPI int32_t utrace_level;

/**
 * Installs the trace callbacks (any may be null) and the context passed to
 * them; replaces earlier ones. Tracing happens only at a level above UTRACE_OFF.
 */
U_CAPI void U_EXPORT2 utrace_setFunctions(const void *context, UTraceEntry *e, UTraceExit *x,
                                          UTraceData *d);
/** The installed callbacks and context; null arguments are skipped. */
U_CAPI void U_EXPORT2 utrace_getFunctions(const void **context, UTraceEntry **e,
                                          UTraceExit **x, UTraceData **d);
/** Sets the trace level, pinned to UTRACE_OFF..UTRACE_VERBOSE. */
U_CAPI void U_EXPORT2 utrace_setLevel(int32_t traceLevel);
/** The trace level. */
U_CAPI int32_t U_EXPORT2 utrace_getLevel(void);

/** Reports entry into traced function fnNumber to the entry callback, if any. */
U_CAPI void U_EXPORT2 utrace_entry(int32_t fnNumber);
/**
 * Reports the exit from fnNumber to the exit callback, with a format chosen
 * by returnType (a UTRACE_EXITV_ value, optionally | UTRACE_EXITV_STATUS)
 * and the returned value and status as the variable arguments.
 */
U_CAPI void U_EXPORT2 utrace_exit(int32_t fnNumber, int32_t returnType, ...);
/** Passes a trace format and its arguments at level to the data callback, if any. */
U_CAPI void U_EXPORT2 utrace_data(int32_t fnNumber, int32_t level, const char *fmt, ...);

/** Renders a trace format; returns the size needed including the NUL. */
U_CAPI int32_t U_EXPORT2 utrace_vformat(char *outBuf, int32_t capacity, int32_t indent,
                                        const char *fmt, va_list args);
/** utrace_vformat with variable arguments. */
U_CAPI int32_t U_EXPORT2 utrace_format(char *outBuf, int32_t capacity, int32_t indent,
                                       const char *fmt, ...);

/** The name of a traced function number, or a placeholder name for an unknown number. */
U_CAPI const char *U_EXPORT2 utrace_functionName(int32_t fnNumber);

#endif
