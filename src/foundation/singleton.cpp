// One-time creation with double-checked publication under the global mutex.

#include "foundation/singleton.h"

#include "foundation/umutex.h"

U_NAMESPACE_BEGIN

void *SimpleSingleton::getInstance(SingletonInstantiator *instantiator, const void *context,
                                   void *&duplicate, UErrorCode &status) {
    duplicate = nullptr;
    if (U_FAILURE(status)) {
        return nullptr;
    }
    void *instance = umtx_loadAcquire(fInstance);
    if (instance != nullptr) {
        return instance;
    }
    void *created = instantiator(context, status);
    Mutex lock;
    instance = fInstance;
    if (instance == nullptr && U_SUCCESS(status)) {
        umtx_storeRelease(fInstance, created);
        return created;
    }
    duplicate = created;
    return instance;
}

void *TriStateSingleton::getInstance(SingletonInstantiator *instantiator, const void *context,
                                     void *&duplicate, UErrorCode &status) {
    duplicate = nullptr;
    if (U_FAILURE(status)) {
        return nullptr;
    }
    void *instance = umtx_loadAcquire(fInstance);
    if (instance != nullptr) {
        return instance;
    }
    UErrorCode remembered = __atomic_load_n(&fErrorCode, __ATOMIC_ACQUIRE);
    if (U_FAILURE(remembered)) {
        status = remembered;
        return nullptr;
    }
    void *created = instantiator(context, status);
    Mutex lock;
    instance = fInstance;
    if (instance == nullptr && U_SUCCESS(status)) {
        // The caller's status may be a warning; later callers get it too.
        __atomic_store_n(&fErrorCode, status, __ATOMIC_RELEASE);
        umtx_storeRelease(fInstance, created);
        return created;
    }
    duplicate = created;
    if (instance == nullptr && U_SUCCESS(fErrorCode)) {
        __atomic_store_n(&fErrorCode, status, __ATOMIC_RELEASE);
    }
    return instance;
}

void TriStateSingleton::reset() {
    Mutex lock;
    umtx_storeRelease(fInstance, (void *)nullptr);
    __atomic_store_n(&fErrorCode, U_ZERO_ERROR, __ATOMIC_RELEASE);
}

U_NAMESPACE_END
