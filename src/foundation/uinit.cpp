// u_init and u_cleanup.

#include "vok/uclean.h"
#include "vok/uplugin.h"

#include "conversion/ucnv_io.h"
#include "foundation/cmemory.h"
#include "foundation/ucln.h"
#include "foundation/umutex.h"
#include "foundation/utracimp.h"

namespace {

UMTX gVOKInitMutex = nullptr;
UBool gVOKInitialized = FALSE;

// The start-up steps that belong to later layers. Each is called from u_init
// and is the single place where that layer hooks in.

// Loads the plug-ins named in the configuration file (once until u_cleanup).
void initPlugins(UErrorCode &status) { uplug_init(&status); }

// Tests that the data package is reachable by loading the converter alias
// table; its error (such as U_FILE_ACCESS_ERROR) is u_init's.
void loadConverterAliasData(UErrorCode &status) { ucnv_io_countKnownConverters(&status); }

}  // namespace

U_CAPI void U_EXPORT2 u_init(UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return;
    }
    initPlugins(*status);
    umtx_lock(&gVOKInitMutex);
    if (!gVOKInitialized && U_SUCCESS(*status)) {
        loadConverterAliasData(*status);
        gVOKInitialized = TRUE;
    }
    umtx_unlock(&gVOKInitMutex);
}

U_CAPI void U_EXPORT2 u_cleanup(void) {
    // A barrier: everything published before this call is visible.
    umtx_lock(nullptr);
    umtx_unlock(nullptr);

    ucln_lib_cleanup();
    umtx_destroy(&gVOKInitMutex);
    umtx_cleanup();
    cmemory_cleanup();
    gVOKInitialized = FALSE;
    utrace_cleanup();
}
