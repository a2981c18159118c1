// The plug-in registry's record and its library table, for the library and its tests.
#ifndef VOK_SERVICES_UPLUGIMP_H
#define VOK_SERVICES_UPLUGIMP_H

#include "vok/uplugin.h"

/* One registry slot. The strings always end inside their fields. */
struct UPlugData {
    UPlugEntrypoint *entrypoint;
    uint32_t structSize;
    uint32_t token;
    void *lib;
    char libName[UPLUG_NAME_MAX];
    char sym[UPLUG_NAME_MAX];
    char config[UPLUG_NAME_MAX];
    void *context;
    char name[UPLUG_NAME_MAX];
    UPlugLevel level;
    UBool awaitingLoad;
    UBool dontUnload;
    UErrorCode pluginStatus;
};

/* Record n of the registry, null outside 0..count - 1. */
U_CAPI UPlugData *U_EXPORT2 uplug_getPlugInternal(int32_t n);

/*
 * The library table: a library opened again by the same name shares its
 * handle and counts one more reference; closing the last reference closes
 * the library. Full table: U_MEMORY_ALLOCATION_ERROR; a name too long for
 * the table: U_ILLEGAL_ARGUMENT_ERROR; an unknown handle:
 * U_INTERNAL_PROGRAM_ERROR. A null handle has nothing to close.
 */
U_CAPI void *U_EXPORT2 uplug_openLibrary(const char *libName, UErrorCode *status);
U_CAPI void U_EXPORT2 uplug_closeLibrary(void *lib, UErrorCode *status);
/* The name the handle was opened with, or null. */
U_CAPI const char *U_EXPORT2 uplug_findLibrary(void *lib, UErrorCode *status);

#endif
