// The data version: "DataVersion" of the bundle "vokver" in the built-in data.
#include "resources/uresimp.h"
#include "vok/udataver.h"

// Reads the version stored in the data and compares it with the version the library was built
// with. The comparison depends on the first function for the stored version, and both work through
// the caller's status, doing nothing more once it holds a failure. A failed status makes the
// comparison answer TRUE, so that result means "older" only when the status is a success.
U_CAPI void U_EXPORT2 u_getDataVersion(UVersionInfo dataVersionFillin, UErrorCode *status) {
    if (dataVersionFillin == nullptr || status == nullptr || U_FAILURE(*status)) {
        return;
    }
    UResourceBundle *versionBundle = ures_openDirect(nullptr, U_VOK_VERSION_BUNDLE, status);
    if (U_SUCCESS(*status)) {
        ures_getVersionByKey(versionBundle, U_VOK_DATA_KEY, dataVersionFillin, status);
    }
    ures_close(versionBundle);
}

U_CAPI UBool U_EXPORT2 u_isDataOlder(UVersionInfo dataVersionFillin, UBool *isModified,
                                     UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return TRUE;
    }
    UVersionInfo dataVersion = {0, 0, 0, 0};
    u_getDataVersion(dataVersion, status);
    if (U_FAILURE(*status)) {
        return TRUE;
    }
    UVersionInfo libraryVersion;
    u_versionFromString(libraryVersion, U_VOK_VERSION);
    UBool older = FALSE;
    // The first differing field decides: data 2,1,0,0 against library 2,3,0,0 stops at index 1
    // with TRUE, and equal versions keep FALSE.
    for (int32_t i = 0; i < U_MAX_VERSION_LENGTH; ++i) {
        if (dataVersion[i] != libraryVersion[i]) {
            older = (UBool)(dataVersion[i] < libraryVersion[i]);
            break;
        }
    }
    if (dataVersionFillin != nullptr) {
        for (int32_t i = 0; i < U_MAX_VERSION_LENGTH; ++i) {
            dataVersionFillin[i] = dataVersion[i];
        }
    }
    if (isModified != nullptr) {
        // A separate status keeps an absent bundle from failing the call.
        UErrorCode stdStatus = U_ZERO_ERROR;
        UResourceBundle *stdBundle = ures_openDirect(nullptr, U_VOK_STD_BUNDLE, &stdStatus);
        *isModified = (UBool)U_FAILURE(stdStatus);
        ures_close(stdBundle);
    }
    return older;
}
