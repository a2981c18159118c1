/**
 * @file
 * vok: UEnumeration, the iteration record behind every function that returns
 * a list of names. Items come as UTF-16 (uenum_unext) or as NUL-terminated
 * invariant-character strings (uenum_next); the enumeration owns the memory
 * of the item it returns until the next call.
 */
#ifndef VOK_UENUM_H
#define VOK_UENUM_H

#include "vok/utypes.h"

typedef struct UEnumeration UEnumeration;

/** Frees the enumeration; null is ignored. */
U_CAPI void U_EXPORT2 uenum_close(UEnumeration *en);

/** The number of items, or -1 (also for null or a failed status). */
U_CAPI int32_t U_EXPORT2 uenum_count(UEnumeration *en, UErrorCode *status);

/** The next item and its length (resultLength may be null); null at the end. */
U_CAPI const UChar *U_EXPORT2 uenum_unext(UEnumeration *en, int32_t *resultLength,
                                          UErrorCode *status);
/**
 * The next item as a NUL-terminated char string (resultLength may be null);
 * null at the end. U_UNSUPPORTED_ERROR when the enumeration has no char form.
 */
U_CAPI const char *U_EXPORT2 uenum_next(UEnumeration *en, int32_t *resultLength,
                                        UErrorCode *status);

/** Back to the first item. */
U_CAPI void U_EXPORT2 uenum_reset(UEnumeration *en, UErrorCode *status);

/** Enumerates count invariant-character strings of the caller's array, which
   must outlive the enumeration (it is not copied). Negative counts, and a null
   array with a positive count, are U_ILLEGAL_ARGUMENT_ERROR. */
U_CAPI UEnumeration *U_EXPORT2 uenum_openCharStringsEnumeration(const char *const strings[],
                                                                int32_t count,
                                                                UErrorCode *ec);

#ifdef __cplusplus
U_NAMESPACE_BEGIN
class StringEnumeration;
U_NAMESPACE_END
/** Wraps a StringEnumeration, which it adopts in every case (deleted on failure). */
U_CAPI UEnumeration *U_EXPORT2 uenum_openFromStringEnumeration(
    U_NAMESPACE_QUALIFIER StringEnumeration *adopted, UErrorCode *ec);
#endif

#endif
