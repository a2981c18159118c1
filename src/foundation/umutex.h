// Mutex slots, atomic counters and atomic publication of lazily built globals.
#ifndef VOK_FOUNDATION_UMUTEX_H
#define VOK_FOUNDATION_UMUTEX_H

#include "vok/uclean.h"

/*
 * A mutex is named by a UMTX slot owned by its module (a static, initially
 * null). The first lock creates the slot's record. A null slot pointer means
 * the global mutex, which is usable before anything else has run and is
 * always the innermost lock.
 *
 * Without mutex hooks every mutex is a real (recursive) mutex; an application
 * that installs hooks before the first allocation supplies its own.
 */
U_CAPI void U_EXPORT2 umtx_init(UMTX *mutex);
U_CAPI void U_EXPORT2 umtx_lock(UMTX *mutex);
U_CAPI void U_EXPORT2 umtx_unlock(UMTX *mutex);
/* Only the slot that owns its record may destroy it. */
U_CAPI void U_EXPORT2 umtx_destroy(UMTX *mutex);
/* Destroys every mutex and clears the mutex and atomic hooks. */
U_CAPI UBool U_EXPORT2 umtx_cleanup(void);

/* Atomic increment and decrement; return the new value. */
U_CAPI int32_t U_EXPORT2 umtx_atomic_inc(int32_t *p);
U_CAPI int32_t U_EXPORT2 umtx_atomic_dec(int32_t *p);

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/*
 * Publication of lazily built globals: test with an acquire load, build
 * outside the lock, then under the lock test again and publish with a
 * release store, so that a reader that sees the pointer sees the object.
 */
template <typename T>
inline T umtx_loadAcquire(const T &variable) {
    return __atomic_load_n(&variable, __ATOMIC_ACQUIRE);
}

template <typename T>
inline void umtx_storeRelease(T &variable, T value) {
    __atomic_store_n(&variable, value, __ATOMIC_RELEASE);
}

/* Holds a mutex for the lifetime of the object. */
class Mutex {
public:
    explicit Mutex(UMTX *mutex = nullptr) : fMutex(mutex) { umtx_lock(fMutex); }
    ~Mutex() { umtx_unlock(fMutex); }
    Mutex(const Mutex &) = delete;
    Mutex &operator=(const Mutex &) = delete;

private:
    UMTX *fMutex;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
