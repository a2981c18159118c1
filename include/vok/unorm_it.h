/**
 * @file
 * vok: a UCharIterator that delivers the normalized text of another
 * UCharIterator, buffering a window of normalized units.
 */
#ifndef VOK_UNORM_IT_H
#define VOK_UNORM_IT_H

#include "vok/uiter.h"
#include "vok/unorm.h"

/** The state of a normalizing iterator. */
struct UNormIterator;
typedef struct UNormIterator UNormIterator;

/** Caller memory of this size (8-byte aligned or not) always holds the state. */
#define UNORM_ITER_SIZE 1024

/**
 * Creates a normalizing iterator in stackMem when it is large enough, else on
 * the heap. Returns null on failure.
 */
U_CAPI UNormIterator *U_EXPORT2 unorm_openIter(void *stackMem, int32_t stackMemSize,
                                               UErrorCode *pErrorCode);
/** Releases a normalizing iterator from unorm_openIter (its heap memory, if any). */
U_CAPI void U_EXPORT2 unorm_closeIter(UNormIterator *uni);

/**
 * Sets the wrapped iterator (which must support getState/setState and outlive
 * the normalizing one) and the mode; returns the normalizing UCharIterator.
 */
U_CAPI UCharIterator *U_EXPORT2 unorm_setIter(UNormIterator *uni, UCharIterator *iter,
                                              UNormalizationMode mode, UErrorCode *pErrorCode);

#endif
