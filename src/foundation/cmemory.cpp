// The library allocator: every allocation passes here, and an application may
// redirect it once, before the first allocation of a non-zero size.

#include "foundation/cmemory.h"

#include <atomic>
#include <stdlib.h>

#include "vok/uclean.h"

namespace {

// Zero-size requests are answered with this block, so they never fail and
// never reach the system allocator.
const int32_t zeroMem[] = {0, 0, 0, 0, 0, 0};

// Either all three functions are set or none is, since u_setMemoryFunctions refuses a null one. A
// block is thus freed by the same family that allocated it.
struct MemoryHooks {
    const void *context;
    UMemAllocFn *alloc;
    UMemReallocFn *realloc;
    UMemFreeFn *free;
};

// Written only while nothing is allocated (u_setMemoryFunctions refuses
// otherwise), read by every allocation afterwards.
MemoryHooks gHooks = {nullptr, nullptr, nullptr, nullptr};
// Set before the first allocation is attempted and not reset when blocks are freed; only
// cmemory_cleanup clears it.
std::atomic<bool> gHeapInUse{false};

inline bool isZeroMem(const void *p) { return p == (const void *)zeroMem; }

}  // namespace

U_CAPI const void *U_EXPORT2 uprv_zeroMem(void) { return zeroMem; }

// The zero-size block is constant although the cast hides it, so callers must not write through
// that pointer.
U_CAPI void *U_EXPORT2 uprv_malloc(size_t size) {
    if (size == 0) {
        return (void *)zeroMem;
    }
    gHeapInUse.store(true, std::memory_order_relaxed);
    if (gHooks.alloc != nullptr) {
        return gHooks.alloc(gHooks.context, size);
    }
    return malloc(size);
}

U_CAPI void *U_EXPORT2 uprv_realloc(void *buffer, size_t size) {
    // The shared block is not a heap block and must not reach realloc; it holds nothing to
    // preserve, so a plain allocation does.
    if (isZeroMem(buffer)) {
        return uprv_malloc(size);
    }
    // Handled here because the result of realloc with size 0 depends on the implementation.
    if (size == 0) {
        uprv_free(buffer);
        return (void *)zeroMem;
    }
    gHeapInUse.store(true, std::memory_order_relaxed);
    if (gHooks.realloc != nullptr) {
        return gHooks.realloc(gHooks.context, buffer, size);
    }
    return realloc(buffer, size);
}

// Null is not filtered out: it goes on to the hook, or to free, which ignores it.
U_CAPI void U_EXPORT2 uprv_free(void *buffer) {
    if (isZeroMem(buffer)) {
        return;
    }
    if (gHooks.free != nullptr) {
        gHooks.free(gHooks.context, buffer);
    } else {
        free(buffer);
    }
}

U_CAPI void U_EXPORT2 u_setMemoryFunctions(const void *context, UMemAllocFn *a,
                                           UMemReallocFn *r, UMemFreeFn *f,
                                           UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return;
    }
    if (a == nullptr || r == nullptr || f == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // Switching now could hand a block from the system allocator to the application's free
    // function.
    if (gHeapInUse.load(std::memory_order_relaxed)) {
        *status = U_INVALID_STATE_ERROR;
        return;
    }
    gHooks = {context, a, r, f};
}

U_CAPI UBool U_EXPORT2 cmemory_inUse(void) { return gHeapInUse.load(std::memory_order_relaxed); }

// Blocks from application hooks must be freed before this call, since afterwards uprv_free passes
// them to the system. It also allows u_setMemoryFunctions to succeed again.
U_CAPI UBool U_EXPORT2 cmemory_cleanup(void) {
    gHooks = {nullptr, nullptr, nullptr, nullptr};
    gHeapInUse.store(false, std::memory_order_relaxed);
    return TRUE;
}

U_NAMESPACE_BEGIN

void *UMemory::operator new(size_t size) noexcept { return uprv_malloc(size); }
// Being noexcept, a failed allocation makes the new expression yield null without running
// constructors, so callers must test the result.
void *UMemory::operator new[](size_t size) noexcept { return uprv_malloc(size); }

// The test keeps null from reaching an application's free hook, as uprv_free would pass it on.
void UMemory::operator delete(void *p) noexcept {
    if (p != nullptr) {
        uprv_free(p);
    }
}

void UMemory::operator delete[](void *p) noexcept {
    if (p != nullptr) {
        uprv_free(p);
    }
}

UObject::~UObject() {}

U_NAMESPACE_END
