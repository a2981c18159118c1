/**
 * @file
 * vok: process-wide initialization, cleanup and the allocation, mutex and
 * atomic hooks an application may install before the library's first allocation.
 */
#ifndef VOK_UCLEAN_H
#define VOK_UCLEAN_H

#include "vok/utypes.h"

/** Optional: loads plug-ins, then checks that the data package is reachable. */
U_CAPI void U_EXPORT2 u_init(UErrorCode *status);

/** Releases every cache and hook and returns the library to its load-time state. */
U_CAPI void U_EXPORT2 u_cleanup(void);

/** Allocation hook: size bytes, or null on failure. */
typedef void *U_CALLCONV UMemAllocFn(const void *context, size_t size);
/** Reallocation hook, as realloc. */
typedef void *U_CALLCONV UMemReallocFn(const void *context, void *mem, size_t size);
/** Release hook, as free. */
typedef void U_CALLCONV UMemFreeFn(const void *context, void *mem);

/** All three hooks together; refused once anything has been allocated. */
U_CAPI void U_EXPORT2 u_setMemoryFunctions(const void *context, UMemAllocFn *a,
                                           UMemReallocFn *r, UMemFreeFn *f,
                                           UErrorCode *status);

/** The application's own mutex object, created by its init hook. */
typedef void *UMTX;

/** Creates a mutex object and stores it in *mutex. */
typedef void U_CALLCONV UMtxInitFn(const void *context, UMTX *mutex, UErrorCode *status);
/** Destroys, locks or unlocks the mutex object in *mutex. */
typedef void U_CALLCONV UMtxFn(const void *context, UMTX *mutex);

/**
 * Installs the application's mutex functions, which then serve every mutex
 * of the library. All four are required (else U_ILLEGAL_ARGUMENT_ERROR);
 * U_INVALID_STATE_ERROR once the library has allocated memory.
 */
U_CAPI void U_EXPORT2 u_setMutexFunctions(const void *context, UMtxInitFn *init,
                                          UMtxFn *destroy, UMtxFn *lock, UMtxFn *unlock,
                                          UErrorCode *status);

/** Atomically increments or decrements *p and returns the new value. */
typedef int32_t U_CALLCONV UMtxAtomicFn(const void *context, int32_t *p);

/**
 * Installs the application's atomic increment and decrement (each returns
 * the new value) for the library's reference counts. Both are required
 * (else U_ILLEGAL_ARGUMENT_ERROR); U_INVALID_STATE_ERROR once the library has
 * allocated memory.
 */
U_CAPI void U_EXPORT2 u_setAtomicIncDecFunctions(const void *context, UMtxAtomicFn *inc,
                                                 UMtxAtomicFn *dec, UErrorCode *status);

#endif
