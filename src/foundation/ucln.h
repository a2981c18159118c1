// The cleanup registry: each module that builds global state stores its
// cleanup function in its own slot; u_cleanup runs them all.
#ifndef VOK_FOUNDATION_UCLN_H
#define VOK_FOUNDATION_UCLN_H

#include "vok/utypes.h"

typedef UBool U_CALLCONV cleanupFunc(void);

/* Slots of this library's modules, in the order u_cleanup runs them. */
typedef enum ECleanupCommonType {
    UCLN_COMMON_START = -1,
    UCLN_COMMON_USPREP,
    UCLN_COMMON_BREAKITERATOR,
    UCLN_COMMON_BREAKITERATOR_DICT,
    UCLN_COMMON_SERVICE,
    UCLN_COMMON_URES,
    UCLN_COMMON_LOCALE,
    UCLN_COMMON_LOCALE_AVAILABLE,
    UCLN_COMMON_ULOC,
    UCLN_COMMON_NORMALIZER2,
    UCLN_COMMON_USET,
    UCLN_COMMON_UNAMES,
    UCLN_COMMON_UNUSED_11,
    UCLN_COMMON_UCNV,
    UCLN_COMMON_UCNV_IO,
    UCLN_COMMON_UDATA,
    UCLN_COMMON_PUTIL,
    UCLN_COMMON_COUNT
} ECleanupCommonType;

/* Slots of the library layers built on this one; UCLN_COMMON names this layer. */
typedef enum ECleanupLibraryType {
    UCLN_START = -1,
    UCLN_UPLUG,
    UCLN_CUSTOM,
    UCLN_CTESTFW,
    UCLN_TOOLUTIL,
    UCLN_LAYOUTEX,
    UCLN_LAYOUT,
    UCLN_IO,
    UCLN_I18N,
    UCLN_COMMON
} ECleanupLibraryType;

/* Out-of-range slots and types are ignored. */
U_CAPI void U_EXPORT2 ucln_common_registerCleanup(ECleanupCommonType type, cleanupFunc *func);
U_CAPI void U_EXPORT2 ucln_registerCleanup(ECleanupLibraryType type, cleanupFunc *func);
/* Runs and clears one layer slot; UCLN_COMMON runs the whole u_cleanup. */
U_CAPI void U_EXPORT2 ucln_cleanupOne(ECleanupLibraryType type);
/* Runs and clears the layer slots, then every common slot. */
U_CAPI UBool U_EXPORT2 ucln_lib_cleanup(void);

#endif
