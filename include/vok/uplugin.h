/**
 * @file
 * vok: plug-ins, shared libraries that the library loads at start-up.
 *
 * uplug_init (called by u_init) reads the configuration file
 * "vokplugins48.txt" in the directory named by the environment variable
 * VOK_PLUGINS (ignored in set-user-ID and similar programs) or, without it,
 * in a directory fixed when the library was built. Each line names a
 * library, an entry-point symbol in it and an optional configuration string:
 *
 *     # comment
 *     libmyplugin.so  myPluginEntry  any configuration text
 *
 * Lines of more than 1022 characters are ignored. The entry point is called
 * with UPLUG_REASON_QUERY (the plug-in sets its name and level),
 * UPLUG_REASON_LOAD and, at u_cleanup or uplug_removePlug,
 * UPLUG_REASON_UNLOAD, and must return UPLUG_TOKEN every time.
 *
 * A plug-in of level UPLUG_LEVEL_LOW runs before the library has allocated
 * any memory, so it may install memory or mutex hooks; it loads only when
 * uplug_init runs first thing. UPLUG_LEVEL_HIGH plug-ins may load any time.
 *
 * The registry holds at most 12 plug-ins from at most 7 libraries. It is not
 * locked: register plug-ins on one thread before other use of the library.
 * Removing a plug-in moves the later records down by one, so a record
 * pointer is valid only until a plug-in before it is removed.
 */
#ifndef VOK_UPLUGIN_H
#define VOK_UPLUGIN_H

#include "vok/utypes.h"

/** The value every entry point returns; any other return is a failure. */
#define UPLUG_TOKEN 0x766f6b50u

/** Room of the name, library, symbol and configuration fields, with the NUL:
 * longer library names, symbols and configurations are refused. */
#define UPLUG_NAME_MAX 100

typedef uint32_t UPlugTokenReturn;

typedef enum UPlugReason {
    UPLUG_REASON_QUERY = 0,
    UPLUG_REASON_LOAD = 1,
    UPLUG_REASON_UNLOAD = 2,
    UPLUG_REASON_COUNT
} UPlugReason;

typedef enum UPlugLevel {
    /** The plug-in did not declare a level. */
    UPLUG_LEVEL_INVALID = 0,
    /** Not queried yet. */
    UPLUG_LEVEL_UNKNOWN = 1,
    /** Must load before the library allocates memory. */
    UPLUG_LEVEL_LOW = 2,
    /** May load any time. */
    UPLUG_LEVEL_HIGH = 3,
    UPLUG_LEVEL_COUNT
} UPlugLevel;

/** One registered plug-in; owned by the registry. */
typedef struct UPlugData UPlugData;

typedef UPlugTokenReturn U_EXPORT2 UPlugEntrypoint(UPlugData *data, UPlugReason reason,
                                                   UErrorCode *status);

/** Accessors for plug-ins and their callers. */
U_CAPI void U_EXPORT2 uplug_setPlugNoUnload(UPlugData *data, UBool dontUnload);
/** Sets the plug-in's level (called by the plug-in while it is queried). */
U_CAPI void U_EXPORT2 uplug_setPlugLevel(UPlugData *data, UPlugLevel level);
/** The plug-in's level. */
U_CAPI UPlugLevel U_EXPORT2 uplug_getPlugLevel(UPlugData *data);
/** The display name; a longer name is cut to UPLUG_NAME_MAX - 1 bytes. */
U_CAPI void U_EXPORT2 uplug_setPlugName(UPlugData *data, const char *name);
/** The plug-in's name. */
U_CAPI const char *U_EXPORT2 uplug_getPlugName(UPlugData *data);
/** The name of the plug-in's entry point in its library. */
U_CAPI const char *U_EXPORT2 uplug_getSymbolName(UPlugData *data);
/** The library's name, also for a plug-in registered with a library handle
 * only; U_MISSING_RESOURCE_ERROR and null for an unknown handle. */
U_CAPI const char *U_EXPORT2 uplug_getLibraryName(UPlugData *data, UErrorCode *status);
/** The library handle the plug-in came from, or NULL. */
U_CAPI void *U_EXPORT2 uplug_getLibrary(UPlugData *data);
/** The plug-in's own context pointer. */
U_CAPI void *U_EXPORT2 uplug_getContext(UPlugData *data);
/** Sets the plug-in's own context pointer. */
U_CAPI void U_EXPORT2 uplug_setContext(UPlugData *data, void *context);
/** The configuration text given to the plug-in. */
U_CAPI const char *U_EXPORT2 uplug_getConfiguration(UPlugData *data);
/** The plug-in's own status: why it did not load, or a warning. */
U_CAPI UErrorCode U_EXPORT2 uplug_getPlugLoadStatus(UPlugData *data);

/** The first record for null, the next one otherwise, null after the last. */
U_CAPI UPlugData *U_EXPORT2 uplug_nextPlug(UPlugData *prior);

/** Registers and loads a plug-in from a function. */
U_CAPI UPlugData *U_EXPORT2 uplug_loadPlugFromEntrypoint(UPlugEntrypoint *entrypoint,
                                                         const char *config, UErrorCode *status);
/** Opens a library, finds the symbol, registers and loads it. Without
 * plug-in loading in this build: U_UNSUPPORTED_ERROR. */
U_CAPI UPlugData *U_EXPORT2 uplug_loadPlugFromLibrary(const char *libName, const char *sym,
                                                      const char *config, UErrorCode *status);
/** Unloads a plug-in and removes it from the registry. */
U_CAPI void U_EXPORT2 uplug_removePlug(UPlugData *plug, UErrorCode *status);

/** UPLUG_LEVEL_HIGH once the library has allocated memory, else UPLUG_LEVEL_LOW. */
U_CAPI UPlugLevel U_EXPORT2 uplug_getCurrentLevel(void);
/** The path of the configuration file; empty before uplug_init or when the
 * path does not fit in 2047 bytes. */
U_CAPI const char *U_EXPORT2 uplug_getPluginFile(void);

/** Reads the configuration file and loads its plug-ins; once until u_cleanup. */
U_CAPI void U_EXPORT2 uplug_init(UErrorCode *status);

#endif
