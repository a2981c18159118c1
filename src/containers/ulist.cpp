// UList and its enumeration functions.
#include "containers/ulist.h"

#include "containers/uenumimp.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"

// Keeps a doubly linked list of untyped pointers with one built-in cursor, and adapts it to the
// UEnumeration callbacks, which find the list in the enumeration's context. Items can be added at
// either end, but adding never sets the cursor, so ulist_resetList must run before the first
// ulist_getNext. The cursor lives in the list itself, so everyone iterating over the same list
// shares one position. Closing the enumeration also destroys the list and the items it owns.
struct UListNode {
    void *data;
    UListNode *next;
    UListNode *previous;
    UBool forceDelete; // the list frees data
};

struct UList {
    // The node that ulist_getNext will return next; null before the first reset and once the end
    // is passed.
    UListNode *curr;
    UListNode *head;
    UListNode *tail;
    int32_t size;
    int32_t currentIndex;
};

namespace {

enum Where { AT_END, AT_BEGINNING };

void addItem(UList *list, const void *data, UBool forceDelete, Where where,
             UErrorCode *status) {
    // On this return, as on a failed allocation, the list is unchanged and data is not freed, even
    // with forceDelete set.
    if (U_FAILURE(*status) || list == nullptr || data == nullptr) {
        return;
    }
    UListNode *node = (UListNode *)uprv_malloc(sizeof(UListNode));
    if (node == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    node->data = (void *)data;
    node->forceDelete = forceDelete;
    node->next = nullptr;
    node->previous = nullptr;
    if (list->head == nullptr) {
        list->head = list->tail = node;
        list->currentIndex = 0;
    } else if (where == AT_END) {
        node->previous = list->tail;
        list->tail->next = node;
        list->tail = node;
    } else {
        node->next = list->head;
        list->head->previous = node;
        list->head = node;
        // A new head shifts the nodes after it by one. If the cursor is on B in A, B, C at index
        // 1, adding Z in front puts B at index 2.
        ++list->currentIndex;
    }
    ++list->size;
}

} // namespace

U_CAPI UList *U_EXPORT2 ulist_createEmptyList(UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    UList *list = (UList *)uprv_malloc(sizeof(UList));
    if (list == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    list->curr = list->head = list->tail = nullptr;
    list->size = 0;
    list->currentIndex = -1;
    return list;
}

U_CAPI void U_EXPORT2 ulist_addItemEndList(UList *list, const void *data, UBool forceDelete,
                                           UErrorCode *status) {
    addItem(list, data, forceDelete, AT_END, status);
}

U_CAPI void U_EXPORT2 ulist_addItemBeginList(UList *list, const void *data, UBool forceDelete,
                                             UErrorCode *status) {
    addItem(list, data, forceDelete, AT_BEGINNING, status);
}

U_CAPI UBool U_EXPORT2 ulist_containsString(const UList *list, const char *data,
                                            int32_t length) {
    if (list == nullptr || data == nullptr || length < 0) {
        return FALSE;
    }
    for (const UListNode *p = list->head; p != nullptr; p = p->next) {
        const char *item = (const char *)p->data;
        // Comparing lengths first keeps uprv_memcmp within both strings and rejects mere prefixes:
        // "en" does not match "eng" with length 3. The data argument needs no terminator, but
        // stored items do.
        if ((int32_t)uprv_strlen(item) == length && uprv_memcmp(item, data, length) == 0) {
            return TRUE;
        }
    }
    return FALSE;
}

U_CAPI void *U_EXPORT2 ulist_getNext(UList *list) {
    if (list == nullptr || list->curr == nullptr) {
        return nullptr;
    }
    UListNode *node = list->curr;
    // The cursor moves on before the item is returned. Stepping past the tail leaves it null, so
    // later calls return null until a reset.
    list->curr = node->next;
    ++list->currentIndex;
    return node->data;
}

U_CAPI int32_t U_EXPORT2 ulist_getListSize(const UList *list) {
    return list != nullptr ? list->size : -1;
}

U_CAPI void U_EXPORT2 ulist_resetList(UList *list) {
    if (list != nullptr) {
        list->curr = list->head;
        list->currentIndex = 0;
    }
}

U_CAPI void U_EXPORT2 ulist_deleteList(UList *list) {
    if (list == nullptr) {
        return;
    }
    for (UListNode *p = list->head; p != nullptr;) {
        // The link is saved first because the node is freed before the loop advances.
        UListNode *next = p->next;
        if (p->forceDelete) {
            uprv_free(p->data);
        }
        uprv_free(p);
        p = next;
    }
    uprv_free(list);
}

U_CAPI void U_EXPORT2 ulist_close_keyword_values_iterator(UEnumeration *en) {
    if (en != nullptr) {
        // The context must be released before the enumeration that holds it, and the enumeration
        // itself must come from uprv_malloc.
        ulist_deleteList((UList *)en->context);
        uprv_free(en);
    }
}

U_CAPI int32_t U_EXPORT2 ulist_count_keyword_values(UEnumeration *en, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return -1;
    }
    return ulist_getListSize((const UList *)en->context);
}

U_CAPI const char *U_EXPORT2 ulist_next_keyword_value(UEnumeration *en, int32_t *resultLength,
                                                      UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    const char *s = (const char *)ulist_getNext((UList *)en->context);
    // The length is optional, and is set to 0 when the list is exhausted.
    if (resultLength != nullptr) {
        *resultLength = s != nullptr ? uprv_strlen(s) : 0;
    }
    return s;
}

U_CAPI void U_EXPORT2 ulist_reset_keyword_values_iterator(UEnumeration *en,
                                                          UErrorCode *status) {
    if (U_SUCCESS(*status)) {
        ulist_resetList((UList *)en->context);
    }
}

U_CAPI UList *U_EXPORT2 ulist_getListFromEnum(UEnumeration *en) { return (UList *)en->context; }
