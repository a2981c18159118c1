// UHashMap: an open-addressing hash table (double hashing over a ladder of
// prime sizes) whose keys and values are pointer-or-integer tokens. With
// deleters set, the table owns its keys and values, including those handed
// to a put that fails.
#ifndef VOK_CONTAINERS_UHASH_H
#define VOK_CONTAINERS_UHASH_H

#include "vok/utypes.h"

/* A pointer or a 32-bit integer. Integer tokens are built with the pointer
   view cleared first, so that whole tokens compare equal when the integers do. */
typedef union UHashTok {
    void *pointer;
    int32_t integer;
} UHashTok;

/* One slot. A negative hash code marks an empty or deleted slot. */
typedef struct UHashSlot {
    int32_t hashcode;
    UHashTok value;
    UHashTok key;
} UHashSlot;

typedef int32_t U_CALLCONV UHashFunction(const UHashTok key);
typedef UBool U_CALLCONV UKeyComparator(const UHashTok key1, const UHashTok key2);
typedef UBool U_CALLCONV UValueComparator(const UHashTok val1, const UHashTok val2);
/* Frees one owned object. */
typedef void U_CALLCONV UObjectDeleter(void *obj);

typedef enum UHashResizePolicy {
    U_GROW,            /* grow when more than half full, never shrink (the default) */
    U_GROW_AND_SHRINK, /* also shrink when under a tenth full */
    U_FIXED            /* never resize */
} UHashResizePolicy;

typedef struct UHashMap {
    UHashSlot *elements;
    UHashFunction *keyHasher;
    UKeyComparator *keyComparator;
    UValueComparator *valueComparator;
    UObjectDeleter *keyDeleter;
    UObjectDeleter *valueDeleter;
    int32_t count;
    int32_t length;
    int32_t highWaterMark;
    int32_t lowWaterMark;
    float highWaterRatio;
    float lowWaterRatio;
    int8_t primeIndex;
    UBool allocated;
} UHashMap;

/* Creation and destruction. */
U_CAPI UHashMap *U_EXPORT2 uhash_open(UHashFunction *keyHash, UKeyComparator *keyComp,
                                      UValueComparator *valueComp, UErrorCode *status);
/* The smallest prime size that is at least size (capped at the largest one). */
U_CAPI UHashMap *U_EXPORT2 uhash_openSize(UHashFunction *keyHash, UKeyComparator *keyComp,
                                          UValueComparator *valueComp, int32_t size,
                                          UErrorCode *status);
/* Initializes a caller-owned record; uhash_close then frees only the slots. */
U_CAPI UHashMap *U_EXPORT2 uhash_init(UHashMap *hash, UHashFunction *keyHash,
                                      UKeyComparator *keyComp, UValueComparator *valueComp,
                                      UErrorCode *status);
U_CAPI void U_EXPORT2 uhash_close(UHashMap *hash);

/* Each setter returns the previous function. */
U_CAPI UHashFunction *U_EXPORT2 uhash_setKeyHasher(UHashMap *hash, UHashFunction *fn);
U_CAPI UKeyComparator *U_EXPORT2 uhash_setKeyComparator(UHashMap *hash, UKeyComparator *fn);
U_CAPI UValueComparator *U_EXPORT2 uhash_setValueComparator(UHashMap *hash,
                                                            UValueComparator *fn);
U_CAPI UObjectDeleter *U_EXPORT2 uhash_setKeyDeleter(UHashMap *hash, UObjectDeleter *fn);
U_CAPI UObjectDeleter *U_EXPORT2 uhash_setValueDeleter(UHashMap *hash, UObjectDeleter *fn);
U_CAPI void U_EXPORT2 uhash_setResizePolicy(UHashMap *hash, enum UHashResizePolicy policy);

U_CAPI int32_t U_EXPORT2 uhash_count(const UHashMap *hash);

/* Lookup: i before the verb marks an integer key, i after it an integer value. */
U_CAPI void *U_EXPORT2 uhash_get(const UHashMap *hash, const void *key);
U_CAPI void *U_EXPORT2 uhash_iget(const UHashMap *hash, int32_t key);
U_CAPI int32_t U_EXPORT2 uhash_geti(const UHashMap *hash, const void *key);
U_CAPI int32_t U_EXPORT2 uhash_igeti(const UHashMap *hash, int32_t key);
/* The occupied slot of the key, or null. */
U_CAPI const UHashSlot *U_EXPORT2 uhash_find(const UHashMap *hash, const void *key);

/* Store a pair and return the previous value (always null when a value
   deleter is set). A null pointer value removes the key. */
U_CAPI void *U_EXPORT2 uhash_put(UHashMap *hash, void *key, void *value, UErrorCode *status);
U_CAPI void *U_EXPORT2 uhash_iput(UHashMap *hash, int32_t key, void *value,
                                  UErrorCode *status);
U_CAPI int32_t U_EXPORT2 uhash_puti(UHashMap *hash, void *key, int32_t value,
                                    UErrorCode *status);
U_CAPI int32_t U_EXPORT2 uhash_iputi(UHashMap *hash, int32_t key, int32_t value,
                                     UErrorCode *status);

/* Remove a key and return its value (null when a value deleter deleted it). */
U_CAPI void *U_EXPORT2 uhash_remove(UHashMap *hash, const void *key);
U_CAPI void *U_EXPORT2 uhash_iremove(UHashMap *hash, int32_t key);
U_CAPI int32_t U_EXPORT2 uhash_removei(UHashMap *hash, const void *key);
U_CAPI int32_t U_EXPORT2 uhash_iremovei(UHashMap *hash, int32_t key);
U_CAPI void U_EXPORT2 uhash_removeAll(UHashMap *hash);

/* Iteration in slot order: start with *pos = -1; null at the end. */
U_CAPI const UHashSlot *U_EXPORT2 uhash_nextElement(const UHashMap *hash, int32_t *pos);
/* Removes an occupied slot returned by uhash_find or uhash_nextElement; never resizes. */
U_CAPI void *U_EXPORT2 uhash_removeElement(UHashMap *hash, const UHashSlot *e);

/* Same keys with equal values; needs a value comparator (and the same one on both). */
U_CAPI UBool U_EXPORT2 uhash_equals(const UHashMap *hash1, const UHashMap *hash2);

/* Ready-made hash functions. */
U_CAPI int32_t U_EXPORT2 uhash_hashUChars(const UHashTok key);
U_CAPI int32_t U_EXPORT2 uhash_hashUCharsN(const UChar *str, int32_t length);
U_CAPI int32_t U_EXPORT2 uhash_hashChars(const UHashTok key);
U_CAPI int32_t U_EXPORT2 uhash_hashCharsN(const char *str, int32_t length);
U_CAPI int32_t U_EXPORT2 uhash_hashIChars(const UHashTok key);
U_CAPI int32_t U_EXPORT2 uhash_hashLong(const UHashTok key);

/* Ready-made comparators. */
U_CAPI UBool U_EXPORT2 uhash_compareUChars(const UHashTok key1, const UHashTok key2);
U_CAPI UBool U_EXPORT2 uhash_compareChars(const UHashTok key1, const UHashTok key2);
U_CAPI UBool U_EXPORT2 uhash_compareIChars(const UHashTok key1, const UHashTok key2);
U_CAPI UBool U_EXPORT2 uhash_compareLong(const UHashTok key1, const UHashTok key2);

/* Keys that are UnicodeString pointers: the string's hash code (0 for null);
   equality of the units, with null equal only to null and bogus only to bogus. */
U_CAPI int32_t U_EXPORT2 uhash_hashUnicodeString(const UHashTok key);
U_CAPI UBool U_EXPORT2 uhash_compareUnicodeString(const UHashTok key1, const UHashTok key2);
/* The same under full default case folding. */
U_CAPI int32_t U_EXPORT2 uhash_hashCaselessUnicodeString(const UHashTok key);
U_CAPI UBool U_EXPORT2 uhash_compareCaselessUnicodeString(const UHashTok key1,
                                                          const UHashTok key2);

/* Ready-made deleters. */
U_CAPI void U_EXPORT2 uhash_freeBlock(void *obj);
/* Destroys a UnicodeString or any other UObject through its virtual destructor. */
U_CAPI void U_EXPORT2 uhash_deleteUnicodeString(void *obj);
U_CAPI void U_EXPORT2 uhash_deleteUObject(void *obj);
/* For a wrapper allocated with uprv_malloc whose first field is a UHashMap
   pointer: closes that table, then frees the wrapper. */
U_CAPI void U_EXPORT2 uhash_deleteHashtable(void *obj);

#endif
