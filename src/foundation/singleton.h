// Objects created once and published under the global mutex.
#ifndef VOK_FOUNDATION_SINGLETON_H
#define VOK_FOUNDATION_SINGLETON_H

#include "vok/utypes.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/* Creates the object, or returns null with a failure in status. */
typedef void *SingletonInstantiator(const void *context, UErrorCode &status);

/*
 * The instance is created outside any lock; when another thread published
 * first, the new object comes back through `duplicate` for the caller to
 * delete. A failed creation is retried on the next call.
 */
struct U_COMMON_API SimpleSingleton {
    void *fInstance;

    void *getInstance(SingletonInstantiator *instantiator, const void *context,
                      void *&duplicate, UErrorCode &status);
    void reset() { __atomic_store_n(&fInstance, nullptr, __ATOMIC_RELEASE); }
};

/*
 * Like SimpleSingleton, but a failed creation is remembered and answered
 * without trying again, until reset().
 */
struct U_COMMON_API TriStateSingleton {
    void *fInstance;
    UErrorCode fErrorCode;

    void *getInstance(SingletonInstantiator *instantiator, const void *context,
                      void *&duplicate, UErrorCode &status);
    void reset();
};

#define STATIC_SIMPLE_SINGLETON(name) static ::vok_48_48_qmx::SimpleSingleton name = {nullptr}
#define STATIC_TRI_STATE_SINGLETON(name) \
    static ::vok_48_48_qmx::TriStateSingleton name = {nullptr, U_ZERO_ERROR}

U_NAMESPACE_END

#endif /* __cplusplus */

#endif
