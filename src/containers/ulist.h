// UList: a small doubly linked list of byte strings, with an iteration
// cursor, that other layers wrap into a UEnumeration.
#ifndef VOK_CONTAINERS_ULIST_H
#define VOK_CONTAINERS_ULIST_H

#include "vok/uenum.h"

typedef struct UList UList;

U_CAPI UList *U_EXPORT2 ulist_createEmptyList(UErrorCode *status);
/* Nothing for a null list or data. With forceDelete the list frees data
   with uprv_free when it is deleted. */
U_CAPI void U_EXPORT2 ulist_addItemEndList(UList *list, const void *data, UBool forceDelete,
                                           UErrorCode *status);
U_CAPI void U_EXPORT2 ulist_addItemBeginList(UList *list, const void *data, UBool forceDelete,
                                             UErrorCode *status);
/* Whether some item, as a NUL-terminated string, is exactly the length bytes of data. */
U_CAPI UBool U_EXPORT2 ulist_containsString(const UList *list, const char *data,
                                            int32_t length);
/* The current item, moving the cursor on; null at the end. */
U_CAPI void *U_EXPORT2 ulist_getNext(UList *list);
/* -1 for a null list. */
U_CAPI int32_t U_EXPORT2 ulist_getListSize(const UList *list);
U_CAPI void U_EXPORT2 ulist_resetList(UList *list);
U_CAPI void U_EXPORT2 ulist_deleteList(UList *list);

/* UEnumeration functions over a list held as the enumeration's context. */
U_CAPI void U_EXPORT2 ulist_close_keyword_values_iterator(UEnumeration *en);
U_CAPI int32_t U_EXPORT2 ulist_count_keyword_values(UEnumeration *en, UErrorCode *status);
/* The next item as a NUL-terminated string, with its length. */
U_CAPI const char *U_EXPORT2 ulist_next_keyword_value(UEnumeration *en, int32_t *resultLength,
                                                      UErrorCode *status);
U_CAPI void U_EXPORT2 ulist_reset_keyword_values_iterator(UEnumeration *en,
                                                          UErrorCode *status);
U_CAPI UList *U_EXPORT2 ulist_getListFromEnum(UEnumeration *en);

#endif
