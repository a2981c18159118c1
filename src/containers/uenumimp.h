// The UEnumeration record, for implementations of enumerations. Fill the
// function slots (any may be null: the plain functions then report
// U_UNSUPPORTED_ERROR) and allocate the record with uprv_malloc.
#ifndef VOK_CONTAINERS_UENUMIMP_H
#define VOK_CONTAINERS_UENUMIMP_H

#include "vok/uenum.h"

/* Frees the implementation's context and the record itself. */
typedef void U_CALLCONV UEnumClose(UEnumeration *en);
typedef int32_t U_CALLCONV UEnumCount(UEnumeration *en, UErrorCode *status);
typedef const UChar *U_CALLCONV UEnumUNext(UEnumeration *en, int32_t *resultLength,
                                           UErrorCode *status);
typedef const char *U_CALLCONV UEnumNext(UEnumeration *en, int32_t *resultLength,
                                         UErrorCode *status);
typedef void U_CALLCONV UEnumReset(UEnumeration *en, UErrorCode *status);

struct UEnumeration {
    /* Buffer of the default conversions below; null until first needed, and
       freed by uenum_close. */
    void *baseContext;
    /* The implementation's own data. */
    void *context;
    UEnumClose *close;
    UEnumCount *count;
    UEnumUNext *uNext;
    UEnumNext *next;
    UEnumReset *reset;
};

/* uNext for implementations that produce only invariant byte strings. */
U_CAPI const UChar *U_EXPORT2 uenum_unextDefault(UEnumeration *en, int32_t *resultLength,
                                                 UErrorCode *status);
/* next for implementations that produce only UTF-16. */
U_CAPI const char *U_EXPORT2 uenum_nextDefault(UEnumeration *en, int32_t *resultLength,
                                               UErrorCode *status);

#endif
