// uprv_sortArray: sorts an array of fixed-size items with a caller comparator,
// by insertion sort (stable) or quicksort.
#ifndef VOK_CONTAINERS_UARRSORT_H
#define VOK_CONTAINERS_UARRSORT_H

#include "vok/utypes.h"

/* Returns negative, 0 or positive as left sorts before, with or after right. */
typedef int32_t U_CALLCONV UComparator(const void *context, const void *left,
                                       const void *right);

/* Stable requests and arrays of fewer than 9 items use insertion sort, which
   keeps equal items in order; larger unstable sorts use quicksort. */
U_CAPI void U_EXPORT2 uprv_sortArray(void *array, int32_t length, int32_t itemSize,
                                     UComparator *cmp, const void *context, UBool sortStable,
                                     UErrorCode *pErrorCode);

/* Comparators for arrays of uint16_t, int32_t and uint32_t; each returns -1, 0 or 1
   or a difference that cannot overflow. */
U_CAPI int32_t U_EXPORT2 uprv_uint16Comparator(const void *context, const void *left,
                                               const void *right);
U_CAPI int32_t U_EXPORT2 uprv_int32Comparator(const void *context, const void *left,
                                              const void *right);
U_CAPI int32_t U_EXPORT2 uprv_uint32Comparator(const void *context, const void *left,
                                               const void *right);

#endif
