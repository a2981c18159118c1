// One-time creation with double-checked publication under the global mutex.

#include "foundation/singleton.h"

#include "foundation/umutex.h"

U_NAMESPACE_BEGIN

namespace {

// Creates the object outside any lock, then under the global mutex publishes
// it unless creation failed or another thread was first; an object that is
// not published goes back through `duplicate`. `onPublish` and
// `onNotPublished` run under the lock. Returns the published instance.
template <typename OnPublish, typename OnNotPublished>
void *createAndPublish(void *&instance, SingletonInstantiator *instantiator,
                       const void *context, void *&duplicate, UErrorCode &status,
                       OnPublish onPublish, OnNotPublished onNotPublished) {
    void *created = instantiator(context, status);
    Mutex lock;
    void *published = instance;
    if (published == nullptr && U_SUCCESS(status)) {
        onPublish();
        umtx_storeRelease(instance, created);
        return created;
    }
    duplicate = created;
    onNotPublished(published);
    return published;
}

}  // namespace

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
    return createAndPublish(fInstance, instantiator, context, duplicate, status, [] {},
                            [](void *) {});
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
    return createAndPublish(
        fInstance, instantiator, context, duplicate, status,
        // The caller's status may be a warning; it is remembered with the instance.
        [&] { __atomic_store_n(&fErrorCode, status, __ATOMIC_RELEASE); },
        [&](void *published) {
            if (published == nullptr && U_SUCCESS(fErrorCode)) {
                __atomic_store_n(&fErrorCode, status, __ATOMIC_RELEASE);
            }
        });
}

void TriStateSingleton::reset() {
    Mutex lock;
    umtx_storeRelease(fInstance, (void *)nullptr);
    __atomic_store_n(&fErrorCode, U_ZERO_ERROR, __ATOMIC_RELEASE);
}

U_NAMESPACE_END
