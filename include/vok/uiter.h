/**
 * @file
 * vok: UCharIterator, a caller-owned record with a table of functions that
 * iterates UTF-16 units of a UTF-16 array, UTF-16BE bytes, UTF-8 bytes, a
 * Replaceable or a CharacterIterator. Units are returned as non-negative
 * values, -1 at either end. Compiles as C99 and as C++.
 */
#ifndef VOK_UITER_H
#define VOK_UITER_H

#include "vok/utypes.h"

typedef struct UCharIterator UCharIterator;

typedef enum UCharIteratorOrigin {
    UITER_START,
    UITER_CURRENT,
    UITER_LIMIT,
    UITER_ZERO,
    UITER_LENGTH
} UCharIteratorOrigin;

/** What getState returns when an iterator has no state. */
#define UITER_NO_STATE ((uint32_t)0xffffffff)

typedef int32_t U_CALLCONV UCharIteratorGetIndex(UCharIterator *iter, UCharIteratorOrigin origin);
typedef int32_t U_CALLCONV UCharIteratorMove(UCharIterator *iter, int32_t delta,
                                             UCharIteratorOrigin origin);
typedef UBool U_CALLCONV UCharIteratorHasNext(UCharIterator *iter);
typedef UBool U_CALLCONV UCharIteratorHasPrevious(UCharIterator *iter);
typedef UChar32 U_CALLCONV UCharIteratorCurrent(UCharIterator *iter);
typedef UChar32 U_CALLCONV UCharIteratorNext(UCharIterator *iter);
typedef UChar32 U_CALLCONV UCharIteratorPrevious(UCharIterator *iter);
typedef int32_t U_CALLCONV UCharIteratorReserved(UCharIterator *iter, int32_t something);
typedef uint32_t U_CALLCONV UCharIteratorGetState(const UCharIterator *iter);
typedef void U_CALLCONV UCharIteratorSetState(UCharIterator *iter, uint32_t state,
                                              UErrorCode *pErrorCode);

struct UCharIterator {
    const void *context;
    /** Length in UTF-16 units; -1 while unknown. */
    int32_t length;
    /** Start of the range (the UTF-8 iterator keeps its byte index here). */
    int32_t start;
    /** Current UTF-16 index (the UTF-8 iterator: -1 while unknown). */
    int32_t index;
    /** Limit of the range (the UTF-8 iterator: the byte length). */
    int32_t limit;
    /** The UTF-8 iterator: the supplementary code point whose trail is pending, else 0. */
    int32_t reservedField;
    UCharIteratorGetIndex *getIndex;
    UCharIteratorMove *move;
    UCharIteratorHasNext *hasNext;
    UCharIteratorHasPrevious *hasPrevious;
    UCharIteratorCurrent *current;
    UCharIteratorNext *next;
    UCharIteratorPrevious *previous;
    UCharIteratorReserved *reservedFn;
    UCharIteratorGetState *getState;
    UCharIteratorSetState *setState;
};

/** Code points from the unit operations: pairs are joined, unpaired surrogates stay themselves. */

/** The code point at the current index (or containing it), without moving; U_SENTINEL at the limit. */
U_CAPI UChar32 U_EXPORT2 uiter_current32(UCharIterator *iter);
/** The code point at the current index, moving past it; U_SENTINEL at the limit. */
U_CAPI UChar32 U_EXPORT2 uiter_next32(UCharIterator *iter);
/** The code point before the current index, moving onto its start; U_SENTINEL at the start. */
U_CAPI UChar32 U_EXPORT2 uiter_previous32(UCharIterator *iter);

/** The iteration state as one value; UITER_NO_STATE when the iterator has none. */
U_CAPI uint32_t U_EXPORT2 uiter_getState(const UCharIterator *iter);
/**
 * Restores a state from uiter_getState. U_ILLEGAL_ARGUMENT_ERROR for a null
 * iterator, U_UNSUPPORTED_ERROR for one without states; the iterator itself
 * reports a state it cannot take.
 */
U_CAPI void U_EXPORT2 uiter_setState(UCharIterator *iter, uint32_t state, UErrorCode *pErrorCode);

/** A length of -1 means NUL-terminated; invalid arguments install an empty iterator. */
U_CAPI void U_EXPORT2 uiter_setString(UCharIterator *iter, const UChar *s, int32_t length);
/** Big-endian UTF-16 bytes; byteLength must be even (or -1 for a terminating zero unit). */
U_CAPI void U_EXPORT2 uiter_setUTF16BE(UCharIterator *iter, const char *s, int32_t byteLength);
/** UTF-16 units decoded from UTF-8; ill-formed sequences read as U+FFFD. */
U_CAPI void U_EXPORT2 uiter_setUTF8(UCharIterator *iter, const char *s, int32_t byteLength);

/**
 * Compares the texts of two iterators from their starts, in code unit or
 * code point order; 0 when either is null or both are the same iterator.
 */
U_CAPI int32_t U_EXPORT2 u_strCompareIter(UCharIterator *iter1, UCharIterator *iter2,
                                          UBool codePointOrder);

#ifdef __cplusplus

U_NAMESPACE_BEGIN
class CharacterIterator;
class Replaceable;
U_NAMESPACE_END

/** Iterates over a CharacterIterator, which must outlive the iterator. */
U_CAPI void U_EXPORT2 uiter_setCharacterIterator(UCharIterator *iter,
                                                 U_NAMESPACE_QUALIFIER CharacterIterator *charIter);
/** Iterates over a Replaceable, which must outlive the iterator. */
U_CAPI void U_EXPORT2 uiter_setReplaceable(UCharIterator *iter,
                                           const U_NAMESPACE_QUALIFIER Replaceable *rep);

#endif

#endif
