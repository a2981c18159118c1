// Mutex records, mutex and atomic hooks.

#include "foundation/umutex.h"

#include <pthread.h>

#include "foundation/cmemory.h"

namespace {

// Maps each mutex slot to a record holding either an application mutex or a recursive pthread
// mutex, and routes atomic counting through optional hooks. Locking loads the record from the slot
// and creates it on first use; a heap record then joins a list guarded by the global mutex, so
// that cleanup can find it. The global mutex has a static record and stays off that list. Hooks
// can be set only while no library memory is in use. Cleanup destroys the records, drops the hooks
// and rebuilds the global mutex with its default lock.
struct MutexRecord {
    UMTX *owner;          // the slot this record serves
    bool heapAllocated;   // freed on destruction
    MutexRecord *next;    // list of live records
    int32_t recursionCount;
    UMTX userMutex;       // the application's mutex, when hooks are installed
    pthread_mutex_t native;  // the default mutex, used when no hooks are installed
};

// The functions receive the address of a record's userMutex, not its value, so init can store the
// application's mutex there for the others to use.
struct MutexHooks {
    const void *context;
    UMtxInitFn *init;
    UMtxFn *destroy;
    UMtxFn *lock;
    UMtxFn *unlock;
};

struct AtomicHooks {
    const void *context;
    UMtxAtomicFn *inc;
    UMtxAtomicFn *dec;
};

// Hooks change only while nothing is allocated (or during u_cleanup), when no
// other thread may use the library.
MutexHooks gMutexHooks = {nullptr, nullptr, nullptr, nullptr, nullptr};
AtomicHooks gAtomicHooks = {nullptr, nullptr, nullptr};

// The global mutex is constant-initialized: its slot points at its static
// record from load time on, so it is usable before anything else has run.
struct GlobalMutex {
    UMTX slot;
    MutexRecord record;
};
GlobalMutex gGlobal = {&gGlobal.record,
                       {&gGlobal.slot, false, nullptr, 0, nullptr,
                        PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP}};
UMTX &globalUMTX = gGlobal.slot;
MutexRecord &globalMutex = gGlobal.record;
// Heap records only, newest first. The global mutex guards changes to the links.
MutexRecord *mutexListHead = nullptr;

inline UMTX *resolve(UMTX *mutex) { return mutex == nullptr ? &globalUMTX : mutex; }

// The acquire load pairs with the exchange in umtx_init: a thread that sees the pointer also sees
// the initialized lock behind it.
inline MutexRecord *loadRecord(UMTX *slot) {
    return (MutexRecord *)__atomic_load_n(slot, __ATOMIC_ACQUIRE);
}

// u_setMutexFunctions accepts the four functions only as a complete set, so testing one of them is
// enough.
bool hooksInstalled() { return gMutexHooks.lock != nullptr; }

void initRecordLock(MutexRecord *record) {
    if (gMutexHooks.init != nullptr) {
        UErrorCode ignored = U_ZERO_ERROR;
        gMutexHooks.init(gMutexHooks.context, &record->userMutex, &ignored);
    } else {
        // Recursive, so a thread that already holds the mutex can lock it again without blocking
        // on itself.
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutex_init(&record->native, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }
}

// Must run under the same hooks that initialized the record, since they decide which of the two
// locks is torn down. The static record's native mutex is not destroyed here; resetGlobalRecord
// assigns it afresh.
void destroyRecordLock(MutexRecord *record) {
    if (gMutexHooks.destroy != nullptr) {
        gMutexHooks.destroy(gMutexHooks.context, &record->userMutex);
    } else if (record->heapAllocated) {
        pthread_mutex_destroy(&record->native);
    }
    record->userMutex = nullptr;
}

void lockRecord(MutexRecord *record) {
    if (hooksInstalled()) {
        gMutexHooks.lock(gMutexHooks.context, &record->userMutex);
    } else {
        pthread_mutex_lock(&record->native);
    }
    __atomic_add_fetch(&record->recursionCount, 1, __ATOMIC_RELAXED);
}

void unlockRecord(MutexRecord *record) {
    __atomic_sub_fetch(&record->recursionCount, 1, __ATOMIC_RELAXED);
    if (hooksInstalled()) {
        gMutexHooks.unlock(gMutexHooks.context, &record->userMutex);
    } else {
        pthread_mutex_unlock(&record->native);
    }
}

void resetGlobalRecord() {
    globalMutex.owner = &globalUMTX;
    globalMutex.heapAllocated = false;
    globalMutex.next = nullptr;
    globalMutex.recursionCount = 0;
    globalMutex.userMutex = nullptr;
    globalMutex.native = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
}

}  // namespace

// Does nothing if the slot already has a record, so repeated calls are harmless. Threads may race
// to create one: each builds its own, and the exchange below lets a single record into the slot.
U_CAPI void U_EXPORT2 umtx_init(UMTX *mutex) {
    UMTX *slot = resolve(mutex);
    if (loadRecord(slot) != nullptr) {
        return;
    }
    MutexRecord *record;
    if (slot == &globalUMTX) {
        resetGlobalRecord();
        record = &globalMutex;
    } else {
        record = (MutexRecord *)uprv_malloc(sizeof(MutexRecord));
        if (record == nullptr) {
            // Without a record the slot stays null and locking it does nothing.
            return;
        }
        record->heapAllocated = true;
    }
    record->owner = slot;
    record->next = nullptr;
    record->recursionCount = 0;
    record->userMutex = nullptr;
    // The lock has to be ready before the exchange, because other threads may use the record as
    // soon as the slot points to it.
    initRecordLock(record);

    UMTX expected = nullptr;
    if (!__atomic_compare_exchange_n(slot, &expected, (UMTX)record, false, __ATOMIC_ACQ_REL,
                                     __ATOMIC_ACQUIRE)) {
        // Another thread created the record first.
        destroyRecordLock(record);
        if (record->heapAllocated) {
            uprv_free(record);
        }
        return;
    }
    // The global mutex is taken only after publication and only for the list insertion. The static
    // record needs no entry, since umtx_cleanup handles it by name.
    if (record != &globalMutex) {
        umtx_lock(nullptr);
        record->next = mutexListHead;
        mutexListHead = record;
        umtx_unlock(nullptr);
    }
}

U_CAPI void U_EXPORT2 umtx_lock(UMTX *mutex) {
    UMTX *slot = resolve(mutex);
    MutexRecord *record = loadRecord(slot);
    if (record == nullptr) {
        // Reload afterwards, because the record in the slot may be one that another thread
        // created.
        umtx_init(slot);
        record = loadRecord(slot);
        if (record == nullptr) {
            return;
        }
    }
    lockRecord(record);
}

// Never creates a record: with an empty slot there is nothing to unlock, which matches a lock call
// that found no memory for one.
U_CAPI void U_EXPORT2 umtx_unlock(UMTX *mutex) {
    MutexRecord *record = loadRecord(resolve(mutex));
    if (record != nullptr) {
        unlockRecord(record);
    }
}

U_CAPI void U_EXPORT2 umtx_destroy(UMTX *mutex) {
    if (mutex == nullptr) {
        return;
    }
    MutexRecord *record = loadRecord(mutex);
    // A slot that merely holds a copy of another slot's pointer is not the owner, and the record
    // must survive for the one that is.
    if (record == nullptr || record->owner != mutex) {
        return;
    }
    if (record != &globalMutex) {
        umtx_lock(nullptr);
        // Walking the links rather than the records lets the head and inner entries be removed in
        // the same way.
        for (MutexRecord **link = &mutexListHead; *link != nullptr; link = &(*link)->next) {
            if (*link == record) {
                *link = record->next;
                break;
            }
        }
        umtx_unlock(nullptr);
    }
    destroyRecordLock(record);
    // The slot is cleared before the record is freed; a later lock on it then builds a new record.
    __atomic_store_n(mutex, nullptr, __ATOMIC_RELEASE);
    if (record->heapAllocated) {
        uprv_free(record);
    }
}

U_CAPI void U_EXPORT2 u_setMutexFunctions(const void *context, UMtxInitFn *init,
                                          UMtxFn *destroy, UMtxFn *lock, UMtxFn *unlock,
                                          UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return;
    }
    if (init == nullptr || destroy == nullptr || lock == nullptr || unlock == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // Memory in use may include records built with the present locks, which the new functions
    // could not operate.
    if (cmemory_inUse()) {
        *status = U_INVALID_STATE_ERROR;
        return;
    }
    // The order matters: the old hooks destroy the global lock they made, then the new ones
    // initialize its replacement.
    umtx_destroy(&globalUMTX);
    gMutexHooks = {context, init, destroy, lock, unlock};
    umtx_init(&globalUMTX);
}

U_CAPI int32_t U_EXPORT2 umtx_atomic_inc(int32_t *p) {
    if (gAtomicHooks.inc != nullptr) {
        return gAtomicHooks.inc(gAtomicHooks.context, p);
    }
    return __atomic_add_fetch(p, 1, __ATOMIC_ACQ_REL);
}

U_CAPI int32_t U_EXPORT2 umtx_atomic_dec(int32_t *p) {
    if (gAtomicHooks.dec != nullptr) {
        return gAtomicHooks.dec(gAtomicHooks.context, p);
    }
    return __atomic_sub_fetch(p, 1, __ATOMIC_ACQ_REL);
}

U_CAPI void U_EXPORT2 u_setAtomicIncDecFunctions(const void *context, UMtxAtomicFn *inc,
                                                 UMtxAtomicFn *dec, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return;
    }
    if (inc == nullptr || dec == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // A counter must not be changed partly by one implementation and partly by another, so the
    // pair is fixed before anything is allocated.
    if (cmemory_inUse()) {
        *status = U_INVALID_STATE_ERROR;
        return;
    }
    gAtomicHooks = {context, inc, dec};
}

U_CAPI UBool U_EXPORT2 umtx_cleanup(void) {
    // A barrier: whoever published last did so under the global mutex.
    umtx_lock(nullptr);
    MutexRecord *record = mutexListHead;
    umtx_unlock(nullptr);
    while (record != nullptr) {
        // Read before the destroy call, which frees the record.
        MutexRecord *next = record->next;
        if (record->owner != &globalUMTX) {
            umtx_destroy(record->owner);
        }
        record = next;
    }
    // The hooks are still needed up to this point to destroy their own locks. Once they are
    // cleared, umtx_init gives the global mutex a native lock again.
    umtx_destroy(&globalUMTX);
    gMutexHooks = {nullptr, nullptr, nullptr, nullptr, nullptr};
    gAtomicHooks = {nullptr, nullptr, nullptr};
    umtx_init(&globalUMTX);
    return TRUE;
}
