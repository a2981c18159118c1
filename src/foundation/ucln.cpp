// The cleanup registry.

#include "foundation/ucln.h"

#include <atomic>

#include "vok/uclean.h"

namespace {

// Keeps one atomic function pointer per module and per library layer, filled by registration and
// emptied by cleanup. A later registration for the same slot replaces the earlier one.
std::atomic<cleanupFunc *> gCommonCleanupFunctions[UCLN_COMMON_COUNT];
std::atomic<cleanupFunc *> gLibCleanupFunctions[UCLN_COMMON];

// The exchange empties the slot before the call, so concurrent cleanups cannot both run one
// registration, and a function may register again.
void runAndClear(std::atomic<cleanupFunc *> &slot) {
    cleanupFunc *func = slot.exchange(nullptr, std::memory_order_acq_rel);
    if (func != nullptr) {
        func();
    }
}

}  // namespace

U_CAPI void U_EXPORT2 ucln_common_registerCleanup(ECleanupCommonType type, cleanupFunc *func) {
    if (UCLN_COMMON_START < type && type < UCLN_COMMON_COUNT) {
        gCommonCleanupFunctions[type].store(func, std::memory_order_release);
    }
}

U_CAPI void U_EXPORT2 ucln_registerCleanup(ECleanupLibraryType type, cleanupFunc *func) {
    // UCLN_COMMON is excluded because it equals the array's length; that layer is cleaned through
    // u_cleanup.
    if (UCLN_START < type && type < UCLN_COMMON) {
        gLibCleanupFunctions[type].store(func, std::memory_order_release);
    }
}

U_CAPI void U_EXPORT2 ucln_cleanupOne(ECleanupLibraryType type) {
    if (type == UCLN_COMMON) {
        u_cleanup();
    } else if (UCLN_START < type && type < UCLN_COMMON) {
        runAndClear(gLibCleanupFunctions[type]);
    }
}

U_CAPI UBool U_EXPORT2 ucln_lib_cleanup(void) {
    // Layers go first because they are built on the common modules.
    for (auto &slot : gLibCleanupFunctions) {
        runAndClear(slot);
    }
    for (auto &slot : gCommonCleanupFunctions) {
        runAndClear(slot);
    }
    return TRUE;
}
