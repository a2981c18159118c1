// UHashMap: open addressing with double hashing over a ladder of primes.
#include "containers/uhash.h"

#include "foundation/cmemory.h"
#include "foundation/cstring.h"

namespace {

// Table sizes; each is prime so that every probe step visits every slot.
const int32_t PRIMES[] = {13,        31,        61,        127,       251,       509,
                          1021,      2039,      4093,      8191,      16381,     32749,
                          65521,     131071,    262139,    524287,    1048573,   2097143,
                          4194301,   8388593,   16777213,  33554393,  67108859,  134217689,
                          268435399, 536870909, 1073741789, 2147483647};
const int32_t PRIMES_LENGTH = U_ARRAY_LENGTH(PRIMES);
// Index 3 means 127 slots. Under U_GROW such a table holds 64 entries before the next put enlarges
// it.
const int8_t DEFAULT_PRIME_INDEX = 3;

// (low ratio, high ratio) for each UHashResizePolicy.
const float RESIZE_POLICY_RATIO_TABLE[][2] = {
    {0.0F, 0.5F}, // U_GROW
    {0.1F, 0.5F}, // U_GROW_AND_SHRINK
    {0.0F, 1.0F}, // U_FIXED
};

// Both markers are negative while stored hash codes have the top bit cleared, so the sign alone
// identifies an occupied slot. Deleted has to differ from empty: probing stops at an empty slot
// but goes on past a deleted one, or keys placed beyond a removed entry could no longer be found.
const int32_t HASH_DELETED = (int32_t)0x80000000;
const int32_t HASH_EMPTY = (int32_t)0x80000001;

// Which parts of a put are pointers (and so subject to the deleters).
enum { HINT_KEY_POINTER = 1, HINT_VALUE_POINTER = 2 };

inline bool isOccupied(const UHashSlot *e) { return e->hashcode >= 0; }

inline UHashTok pointerTok(const void *p) {
    UHashTok t;
    t.pointer = const_cast<void *>(p);
    return t;
}

inline UHashTok integerTok(int32_t i) {
    UHashTok t;
    t.pointer = nullptr; // the unused high bytes stay zero
    t.integer = i;
    return t;
}

// (int)(length * ratio) in single precision, kept within [0, length]: at the
// top of the ladder the float product rounds above INT32_MAX.
int32_t waterMark(int32_t length, float ratio) {
    // 127 slots at ratio 0.5 give 63.5, which is cut to 63.
    float mark = (float)length * ratio;
    if (mark >= (float)length) {
        return length;
    }
    return (int32_t)mark;
}

// A fresh slot array of PRIMES[primeIndex] empty slots, or null.
UHashSlot *allocateSlots(int32_t primeIndex, UErrorCode *status) {
    int32_t length = PRIMES[primeIndex];
    UHashSlot *slots = (UHashSlot *)uprv_malloc(sizeof(UHashSlot) * (size_t)length);
    if (slots == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    // The null values matter as much as the markers: getValue reads whatever slot the search ends
    // at, so a missing key yields null or 0.
    for (int32_t i = 0; i < length; ++i) {
        slots[i].hashcode = HASH_EMPTY;
        slots[i].key.pointer = nullptr;
        slots[i].value.pointer = nullptr;
    }
    return slots;
}

// The ratios must be set before this runs, because the marks are computed from them. The previous
// array is not freed here.
void installSlots(UHashMap *hash, UHashSlot *slots, int32_t primeIndex) {
    hash->elements = slots;
    hash->primeIndex = (int8_t)primeIndex;
    hash->length = PRIMES[primeIndex];
    hash->count = 0;
    hash->highWaterMark = waterMark(hash->length, hash->highWaterRatio);
    hash->lowWaterMark = waterMark(hash->length, hash->lowWaterRatio);
}

UHashMap *initTable(UHashMap *hash, UHashFunction *keyHash, UKeyComparator *keyComp,
                    UValueComparator *valueComp, int32_t primeIndex, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    hash->keyHasher = keyHash;
    hash->keyComparator = keyComp;
    hash->valueComparator = valueComp;
    hash->keyDeleter = nullptr;
    hash->valueDeleter = nullptr;
    // openTable sets this to TRUE afterwards. A table in the caller's own memory keeps FALSE, so
    // uhash_close does not free the record.
    hash->allocated = FALSE;
    hash->lowWaterRatio = RESIZE_POLICY_RATIO_TABLE[U_GROW][0];
    hash->highWaterRatio = RESIZE_POLICY_RATIO_TABLE[U_GROW][1];
    // Lets uhash_close handle a record whose slot allocation failed.
    hash->elements = nullptr;
    UHashSlot *slots = allocateSlots(primeIndex, status);
    if (slots == nullptr) {
        return nullptr;
    }
    installSlots(hash, slots, primeIndex);
    return hash;
}

UHashMap *openTable(UHashFunction *keyHash, UKeyComparator *keyComp,
                    UValueComparator *valueComp, int32_t primeIndex, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    UHashMap *hash = (UHashMap *)uprv_malloc(sizeof(UHashMap));
    if (hash == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    if (initTable(hash, keyHash, keyComp, valueComp, primeIndex, status) == nullptr) {
        // A failed initTable leaves no slot array behind, so the record is all there is to free.
        uprv_free(hash);
        return nullptr;
    }
    hash->allocated = TRUE;
    return hash;
}

// The slot of the key if present; else the first deleted slot passed on the
// way, else the empty slot where probing stopped. The table always has a
// non-occupied slot (count < length), and since length is prime every jump
// in [1, length-1] cycles through all slots, so a slot is always found.
UHashSlot *findSlot(const UHashMap *hash, UHashTok key, int32_t hashcode) {
    UHashSlot *elements = hash->elements;
    int32_t length = hash->length;
    // Clearing the top bit keeps the remainders below non-negative and the code distinct from the
    // two markers.
    hashcode &= 0x7FFFFFFF;
    // With 13 slots and hash code 5, start is 9 and jump is 5 % 12 + 1 = 6, so the probe visits 9,
    // 2, 8 and so on.
    int32_t start = (hashcode ^ 0x4000000) % length;
    int32_t index = start;
    int32_t jump = 0;
    int32_t firstDeleted = -1;
    do {
        int32_t slotHash = elements[index].hashcode;
        if (slotHash == hashcode) {
            // Different keys can share a hash code, so the comparator decides; if it says no,
            // probing goes on.
            if (hash->keyComparator(key, elements[index].key)) {
                return &elements[index];
            }
        } else if (slotHash == HASH_EMPTY) {
            break;
        } else if (slotHash == HASH_DELETED && firstDeleted < 0) {
            // Remembered but not returned yet: the key may still be further along, and stopping
            // here would let a put store it twice.
            firstDeleted = index;
        }
        if (jump == 0) {
            jump = (hashcode % (length - 1)) + 1;
        }
        // In the largest table index + jump can exceed INT32_MAX, hence the 64-bit sum.
        index = (int32_t)(((int64_t)index + jump) % length);
    } while (index != start);
    return firstDeleted >= 0 ? &elements[firstDeleted] : &elements[index];
}

// Stores the pair into a slot; deletes the replaced key and value (unless they
// are the ones being stored) and returns the old value, null when deleted.
UHashTok setElement(UHashMap *hash, UHashSlot *e, int32_t hashcode, UHashTok key,
                    UHashTok value) {
    UHashTok oldValue = e->value;
    // The deleters act on the pointer member, so they belong only on tables whose keys or values
    // are pointers; an integer would be handed over as an address.
    if (hash->keyDeleter != nullptr && e->key.pointer != nullptr &&
        e->key.pointer != key.pointer) {
        hash->keyDeleter(e->key.pointer);
    }
    if (hash->valueDeleter != nullptr) {
        if (oldValue.pointer != nullptr && oldValue.pointer != value.pointer) {
            hash->valueDeleter(oldValue.pointer);
        }
        // Cleared so that the caller does not receive a pointer that the table has deleted.
        oldValue.pointer = nullptr;
    }
    e->key = key;
    e->value = value;
    e->hashcode = hashcode;
    return oldValue;
}

UHashTok removeSlot(UHashMap *hash, UHashSlot *e) {
    --hash->count;
    // The slot becomes deleted rather than empty, which keeps probe paths through it intact. The
    // null value makes later lookups that end here report nothing.
    return setElement(hash, e, HASH_DELETED, pointerTok(nullptr), pointerTok(nullptr));
}

// One step up or down the ladder when the count is outside the marks. On
// allocation failure the table stays exactly as it was.
void resize(UHashMap *hash, UErrorCode *status) {
    int32_t newPrimeIndex = hash->primeIndex;
    // In a growing table of 127 slots, a count of 64 passes the mark of 63 and leads to 251 slots
    // with a mark of 125.
    if (hash->count > hash->highWaterMark) {
        if (++newPrimeIndex >= PRIMES_LENGTH) {
            return;
        }
    } else if (hash->count < hash->lowWaterMark) {
        if (--newPrimeIndex < 0) {
            return;
        }
    } else {
        return;
    }
    UHashSlot *newSlots = allocateSlots(newPrimeIndex, status);
    if (newSlots == nullptr) {
        return;
    }
    // installSlots overwrites the array and the length, so both are saved first.
    UHashSlot *oldSlots = hash->elements;
    int32_t oldLength = hash->length;
    installSlots(hash, newSlots, newPrimeIndex);
    for (int32_t i = oldLength - 1; i >= 0; --i) {
        if (isOccupied(&oldSlots[i])) {
            // The stored hash code is reused, so the hasher is not called again. The keys are
            // distinct and the new array starts out empty, so the result is an empty slot. Deleted
            // markers are left behind.
            UHashSlot *e = findSlot(hash, oldSlots[i].key, oldSlots[i].hashcode);
            *e = oldSlots[i];
            ++hash->count;
        }
    }
    // Only the array is freed; the keys and values have moved to the new slots.
    uprv_free(oldSlots);
}

UHashTok removeKey(UHashMap *hash, UHashTok key) {
    UHashTok result = pointerTok(nullptr);
    UHashSlot *e = findSlot(hash, key, hash->keyHasher(key));
    if (isOccupied(e)) {
        result = removeSlot(hash, e);
        // With a low ratio of 0 the mark is 0 and this is never true, so only U_GROW_AND_SHRINK
        // shrinks here. A table that could not shrink still works, which is why the status is
        // dropped.
        if (hash->count < hash->lowWaterMark) {
            UErrorCode ignored = U_ZERO_ERROR;
            resize(hash, &ignored);
        }
    }
    return result;
}

UHashTok putPair(UHashMap *hash, UHashTok key, UHashTok value, int8_t hint,
                 UErrorCode *status) {
    if (U_SUCCESS(*status)) {
        // A null pointer is not stored, since it could not be told from a missing key; putting one
        // removes the key. An integer 0 comes without the hint and is stored normally.
        if ((hint & HINT_VALUE_POINTER) && value.pointer == nullptr) {
            return removeKey(hash, key);
        }
        // Resizing comes before the search because it frees the old array, and a slot pointer
        // found earlier would then dangle. The check also runs when the put only replaces a value.
        if (hash->count > hash->highWaterMark) {
            resize(hash, status);
        }
        if (U_SUCCESS(*status)) {
            int32_t hashcode = hash->keyHasher(key) & 0x7FFFFFFF;
            UHashSlot *e = findSlot(hash, key, hashcode);
            // With 13 slots under U_FIXED the table takes 12 entries. Another new key fails, while
            // replacing the value of an existing key still works because the count does not
            // change.
            if (!isOccupied(e)) {
                // Keep one slot free so that probing always terminates.
                if (hash->count + 1 >= hash->length) {
                    *status = U_MEMORY_ALLOCATION_ERROR;
                } else {
                    ++hash->count;
                }
            }
            if (U_SUCCESS(*status)) {
                return setElement(hash, e, hashcode, key, value);
            }
        }
    }
    // The table owns what it was given, even when it could not be stored.
    if ((hint & HINT_KEY_POINTER) && hash->keyDeleter != nullptr && key.pointer != nullptr) {
        hash->keyDeleter(key.pointer);
    }
    if ((hint & HINT_VALUE_POINTER) && hash->valueDeleter != nullptr &&
        value.pointer != nullptr) {
        hash->valueDeleter(value.pointer);
    }
    return pointerTok(nullptr);
}

UHashTok getValue(const UHashMap *hash, UHashTok key) {
    // No occupancy test is needed, because free slots hold a null value.
    return findSlot(hash, key, hash->keyHasher(key))->value;
}

// The string hash: hash * 37 + unit, sampling about 32 to 63 positions of a
// long string. widen turns a unit into the number that is added.
template <typename Unit, typename Widen>
int32_t hashUnits(const Unit *p, int32_t length, Widen widen) {
    uint32_t hash = 0;
    if (p != nullptr && length > 0) {
        // Strings of fewer than 64 units are hashed whole. A length of 100 gives step 3 and 34
        // samples, so long strings that differ only in skipped units get the same hash and are
        // left to the comparator.
        int32_t step = ((length - 32) / 32) + 1;
        const Unit *limit = p + length;
        while (p < limit) {
            // The string ab gives 97 * 37 + 98 = 3687. The sum is unsigned because it may wrap,
            // which would be undefined for a signed type.
            hash = hash * 37 + (uint32_t)widen(*p);
            // Stops before p would reach or pass the end; a pointer beyond limit must not even be
            // formed.
            if (limit - p <= step) {
                break;
            }
            p += step;
        }
    }
    return (int32_t)hash;
}

int32_t unsignedUnit(UChar u) { return u; }
// Byte 0xE9 adds 233 here.
int32_t unsignedByte(char c) { return (uint8_t)c; }
// Byte 0xE9 adds -23 here, so the signed and unsigned forms are sure to agree only for bytes below
// 0x80.
int32_t signedByte(char c) { return (int8_t)c; }
// Lowercasing before hashing gives keys that differ only in ASCII case the same hash code, as
// uhash_compareIChars needs to find them.
int32_t signedLowercaseByte(char c) { return (int8_t)uprv_asciitolower(c); }

// Same pointer: equal; one null: not equal; else unit by unit up to the NUL.
template <typename Unit, typename Fold>
UBool compareNulTerminated(const Unit *p1, const Unit *p2, Fold fold) {
    if (p1 == p2) {
        return TRUE;
    }
    if (p1 == nullptr || p2 == nullptr) {
        return FALSE;
    }
    // Testing p1 alone for the end is enough: if p2 ends first, its NUL differs from the current
    // unit of p1 and the loop stops.
    while (*p1 != 0 && fold(*p1) == fold(*p2)) {
        ++p1;
        ++p2;
    }
    // Both strings at their NUL means equal. For ab against abc the loop ends with NUL against c,
    // which is not.
    return (UBool)(fold(*p1) == fold(*p2));
}

template <typename Unit>
Unit identity(Unit u) {
    return u;
}

} // namespace

U_CAPI UHashMap *U_EXPORT2 uhash_open(UHashFunction *keyHash, UKeyComparator *keyComp,
                                      UValueComparator *valueComp, UErrorCode *status) {
    return openTable(keyHash, keyComp, valueComp, DEFAULT_PRIME_INDEX, status);
}

U_CAPI UHashMap *U_EXPORT2 uhash_openSize(UHashFunction *keyHash, UKeyComparator *keyComp,
                                          UValueComparator *valueComp, int32_t size,
                                          UErrorCode *status) {
    // Takes the first prime not below size, or the last one in the table. size counts slots, not
    // entries: 100 gives 127 slots, which still grow on the put after the 64th entry.
    int32_t i = 0;
    while (i < PRIMES_LENGTH - 1 && PRIMES[i] < size) {
        ++i;
    }
    return openTable(keyHash, keyComp, valueComp, i, status);
}

U_CAPI UHashMap *U_EXPORT2 uhash_init(UHashMap *hash, UHashFunction *keyHash,
                                      UKeyComparator *keyComp, UValueComparator *valueComp,
                                      UErrorCode *status) {
    // The record is the caller's memory. If status already holds an error, it is left untouched.
    return initTable(hash, keyHash, keyComp, valueComp, DEFAULT_PRIME_INDEX, status);
}

U_CAPI void U_EXPORT2 uhash_close(UHashMap *hash) {
    if (hash == nullptr) {
        return;
    }
    if (hash->elements != nullptr) {
        // Without deleters there is nothing to do for each entry, so the walk over the slots is
        // skipped.
        if (hash->keyDeleter != nullptr || hash->valueDeleter != nullptr) {
            int32_t pos = -1;
            const UHashSlot *e;
            while ((e = uhash_nextElement(hash, &pos)) != nullptr) {
                if (hash->keyDeleter != nullptr && e->key.pointer != nullptr) {
                    hash->keyDeleter(e->key.pointer);
                }
                if (hash->valueDeleter != nullptr && e->value.pointer != nullptr) {
                    hash->valueDeleter(e->value.pointer);
                }
            }
        }
        uprv_free(hash->elements);
        // A second close of a table in the caller's memory then does nothing.
        hash->elements = nullptr;
    }
    if (hash->allocated) {
        uprv_free(hash);
    }
}

U_CAPI UHashFunction *U_EXPORT2 uhash_setKeyHasher(UHashMap *hash, UHashFunction *fn) {
    UHashFunction *result = hash->keyHasher;
    // Stored hash codes are not recomputed, so a new hasher can make existing keys unreachable;
    // change it only while the table is empty.
    hash->keyHasher = fn;
    return result;
}

U_CAPI UKeyComparator *U_EXPORT2 uhash_setKeyComparator(UHashMap *hash, UKeyComparator *fn) {
    UKeyComparator *result = hash->keyComparator;
    // Entries already stored are not compared again, so keys that the new function treats as equal
    // may sit in separate slots.
    hash->keyComparator = fn;
    return result;
}

U_CAPI UValueComparator *U_EXPORT2 uhash_setValueComparator(UHashMap *hash,
                                                            UValueComparator *fn) {
    UValueComparator *result = hash->valueComparator;
    hash->valueComparator = fn;
    return result;
}

U_CAPI UObjectDeleter *U_EXPORT2 uhash_setKeyDeleter(UHashMap *hash, UObjectDeleter *fn) {
    UObjectDeleter *result = hash->keyDeleter;
    // Applies to entries already in the table as well as to later ones, and the previous deleter
    // is returned, not called.
    hash->keyDeleter = fn;
    return result;
}

U_CAPI UObjectDeleter *U_EXPORT2 uhash_setValueDeleter(UHashMap *hash, UObjectDeleter *fn) {
    UObjectDeleter *result = hash->valueDeleter;
    hash->valueDeleter = fn;
    return result;
}

U_CAPI void U_EXPORT2 uhash_setResizePolicy(UHashMap *hash, enum UHashResizePolicy policy) {
    // An unknown policy is ignored, which also keeps the index into the ratio table in range.
    if (policy < U_GROW || policy > U_FIXED) {
        return;
    }
    hash->lowWaterRatio = RESIZE_POLICY_RATIO_TABLE[policy][0];
    hash->highWaterRatio = RESIZE_POLICY_RATIO_TABLE[policy][1];
    hash->lowWaterMark = waterMark(hash->length, hash->lowWaterRatio);
    hash->highWaterMark = waterMark(hash->length, hash->highWaterRatio);
    UErrorCode ignored = U_ZERO_ERROR;
    // Moves at most one step up or down; later puts and removals can take further steps. A failure
    // leaves a working table and is not reported.
    resize(hash, &ignored);
}

U_CAPI int32_t U_EXPORT2 uhash_count(const UHashMap *hash) { return hash->count; }

U_CAPI void *U_EXPORT2 uhash_get(const UHashMap *hash, const void *key) {
    return getValue(hash, pointerTok(key)).pointer;
}

U_CAPI void *U_EXPORT2 uhash_iget(const UHashMap *hash, int32_t key) {
    return getValue(hash, integerTok(key)).pointer;
}

U_CAPI int32_t U_EXPORT2 uhash_geti(const UHashMap *hash, const void *key) {
    // A missing key gives 0, the same as a stored 0; uhash_find can tell the two apart.
    return getValue(hash, pointerTok(key)).integer;
}

U_CAPI int32_t U_EXPORT2 uhash_igeti(const UHashMap *hash, int32_t key) {
    return getValue(hash, integerTok(key)).integer;
}

U_CAPI const UHashSlot *U_EXPORT2 uhash_find(const UHashMap *hash, const void *key) {
    UHashTok k = pointerTok(key);
    const UHashSlot *e = findSlot(hash, k, hash->keyHasher(k));
    // For a missing key findSlot returns a free slot, which must not reach the caller. A slot that
    // is returned stays valid only until the table is resized or closed.
    return isOccupied(e) ? e : nullptr;
}

U_CAPI void *U_EXPORT2 uhash_put(UHashMap *hash, void *key, void *value, UErrorCode *status) {
    return putPair(hash, pointerTok(key), pointerTok(value),
                   HINT_KEY_POINTER | HINT_VALUE_POINTER, status)
        .pointer;
}

U_CAPI void *U_EXPORT2 uhash_iput(UHashMap *hash, int32_t key, void *value,
                                  UErrorCode *status) {
    // The key is an integer, so its hint is left out and a failed put does not pass it to a key
    // deleter.
    return putPair(hash, integerTok(key), pointerTok(value), HINT_VALUE_POINTER, status)
        .pointer;
}

U_CAPI int32_t U_EXPORT2 uhash_puti(UHashMap *hash, void *key, int32_t value,
                                    UErrorCode *status) {
    // Without the value hint a value of 0 is stored instead of removing the key.
    return putPair(hash, pointerTok(key), integerTok(value), HINT_KEY_POINTER, status).integer;
}

U_CAPI int32_t U_EXPORT2 uhash_iputi(UHashMap *hash, int32_t key, int32_t value,
                                     UErrorCode *status) {
    return putPair(hash, integerTok(key), integerTok(value), 0, status).integer;
}

U_CAPI void *U_EXPORT2 uhash_remove(UHashMap *hash, const void *key) {
    // Null means that the key was missing or that a value deleter has already deleted the value.
    return removeKey(hash, pointerTok(key)).pointer;
}

U_CAPI void *U_EXPORT2 uhash_iremove(UHashMap *hash, int32_t key) {
    return removeKey(hash, integerTok(key)).pointer;
}

U_CAPI int32_t U_EXPORT2 uhash_removei(UHashMap *hash, const void *key) {
    return removeKey(hash, pointerTok(key)).integer;
}

U_CAPI int32_t U_EXPORT2 uhash_iremovei(UHashMap *hash, int32_t key) {
    return removeKey(hash, integerTok(key)).integer;
}

U_CAPI void U_EXPORT2 uhash_removeAll(UHashMap *hash) {
    int32_t pos = -1;
    const UHashSlot *e;
    while (hash->count != 0 && (e = uhash_nextElement(hash, &pos)) != nullptr) {
        // This removal does not resize, so the scan position stays valid. The table keeps its
        // length, and the slots are marked deleted.
        uhash_removeElement(hash, e);
    }
}

U_CAPI const UHashSlot *U_EXPORT2 uhash_nextElement(const UHashMap *hash, int32_t *pos) {
    // Callers start with *pos at -1. At the end *pos keeps its last value, so a further call
    // returns null again. The order is that of the slots and can change with a resize.
    for (int32_t i = *pos + 1; i < hash->length; ++i) {
        if (isOccupied(&hash->elements[i])) {
            *pos = i;
            return &hash->elements[i];
        }
    }
    return nullptr;
}

U_CAPI void *U_EXPORT2 uhash_removeElement(UHashMap *hash, const UHashSlot *e) {
    if (e == nullptr || !isOccupied(e)) {
        return nullptr;
    }
    // Unlike uhash_remove this does not shrink the table, so it can be used while iterating with
    // uhash_nextElement.
    return removeSlot(hash, const_cast<UHashSlot *>(e)).pointer;
}

U_CAPI UBool U_EXPORT2 uhash_equals(const UHashMap *hash1, const UHashMap *hash2) {
    if (hash1 == hash2) {
        return TRUE;
    }
    if (hash1 == nullptr || hash2 == nullptr ||
        hash1->keyComparator != hash2->keyComparator ||
        hash1->valueComparator != hash2->valueComparator ||
        hash1->valueComparator == nullptr || hash1->count != hash2->count) {
        return FALSE;
    }
    int32_t pos = -1;
    const UHashSlot *e;
    // With equal counts one direction is enough, since no key of hash2 can be left over. A key
    // missing from hash2 hands the value comparator a null token.
    while ((e = uhash_nextElement(hash1, &pos)) != nullptr) {
        UHashTok other = getValue(hash2, e->key);
        if (!hash1->valueComparator(e->value, other)) {
            return FALSE;
        }
    }
    return TRUE;
}

U_CAPI int32_t U_EXPORT2 uhash_hashUChars(const UHashTok key) {
    const UChar *s = (const UChar *)key.pointer;
    int32_t length = 0;
    // A null key keeps length 0 and hashes to 0.
    while (s != nullptr && s[length] != 0) {
        ++length;
    }
    return hashUnits(s, length, unsignedUnit);
}

U_CAPI int32_t U_EXPORT2 uhash_hashUCharsN(const UChar *str, int32_t length) {
    return hashUnits(str, length, unsignedUnit);
}

U_CAPI int32_t U_EXPORT2 uhash_hashChars(const UHashTok key) {
    const char *s = (const char *)key.pointer;
    return s == nullptr ? 0 : hashUnits(s, uprv_strlen(s), unsignedByte);
}

U_CAPI int32_t U_EXPORT2 uhash_hashCharsN(const char *str, int32_t length) {
    return hashUnits(str, length, signedByte);
}

U_CAPI int32_t U_EXPORT2 uhash_hashIChars(const UHashTok key) {
    const char *s = (const char *)key.pointer;
    return s == nullptr ? 0 : hashUnits(s, uprv_strlen(s), signedLowercaseByte);
}

// The top bit is dropped later, so -1 and 2147483647 share a hash code; uhash_compareLong keeps
// them apart.
U_CAPI int32_t U_EXPORT2 uhash_hashLong(const UHashTok key) { return key.integer; }

U_CAPI UBool U_EXPORT2 uhash_compareUChars(const UHashTok key1, const UHashTok key2) {
    return compareNulTerminated((const UChar *)key1.pointer, (const UChar *)key2.pointer,
                                identity<UChar>);
}

U_CAPI UBool U_EXPORT2 uhash_compareChars(const UHashTok key1, const UHashTok key2) {
    return compareNulTerminated((const char *)key1.pointer, (const char *)key2.pointer,
                                identity<char>);
}

U_CAPI UBool U_EXPORT2 uhash_compareIChars(const UHashTok key1, const UHashTok key2) {
    return compareNulTerminated((const char *)key1.pointer, (const char *)key2.pointer,
                                uprv_asciitolower);
}

U_CAPI UBool U_EXPORT2 uhash_compareLong(const UHashTok key1, const UHashTok key2) {
    return (UBool)(key1.integer == key2.integer);
}

U_CAPI void U_EXPORT2 uhash_freeBlock(void *obj) { uprv_free(obj); }

U_CAPI void U_EXPORT2 uhash_deleteUObject(void *obj) {
    // A void pointer carries no type, so the stored address must be that of the UObject part
    // itself.
    delete (U_NAMESPACE_QUALIFIER UObject *)obj;
}

U_CAPI void U_EXPORT2 uhash_deleteHashtable(void *obj) {
    if (obj != nullptr) {
        // obj must begin with its table pointer. The table is closed first because that pointer is
        // lost once obj is freed, and no destructor of obj runs.
        uhash_close(*(UHashMap **)obj);
        uprv_free(obj);
    }
}
