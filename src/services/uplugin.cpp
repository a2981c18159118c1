// The plug-in registry: a fixed table of plug-in records and a fixed table
// of open libraries, the configuration file read by uplug_init, and the
// query, load and unload calls into the plug-ins.

#include "services/uplugimp.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "foundation/cmemory.h"
#include "foundation/putilimp.h"
#include "foundation/ucln.h"

namespace {

// The size is pinned so that a change to a field or to UPLUG_NAME_MAX stops the build here. Each
// allocated record also carries this size in its structSize.
static_assert(sizeof(UPlugData) == 448, "a plug-in record is 448 bytes");

const int32_t kMaxPlugs = 12;
const int32_t kLibrarySlots = 8;
// One slot fewer than the array has: at most 7 libraries are open at once, so the entry after the
// last one in use still lies inside gLibraries when uplug_closeLibrary moves entries down.
const int32_t kMaxLibraries = kLibrarySlots - 1;
const int32_t kPluginFileCapacity = 2048;
// The longest configuration line, without its line end.
const int32_t kMaxLineLength = 1022;

const char kPluginFileName[] = "vokplugins48.txt";

// One open library. The first gLibraryCount entries are in use, without gaps, and ref counts the
// opens not yet matched by a close.
struct UPlugLibrary {
    void *lib;
    char name[UPLUG_NAME_MAX];
    uint32_t ref;
};

// Slots 0..gPlugCount - 1 are in use, in the order of registration. Callers hold pointers straight
// into this array, so a record's address is its identity.
UPlugData gPlugs[kMaxPlugs];
int32_t gPlugCount = 0;
UPlugLibrary gLibraries[kLibrarySlots];
int32_t gLibraryCount = 0;
char gPluginFile[kPluginFileCapacity] = "";
// Set once uplug_init has read the configuration file; cleared by cleanup.
UBool gConfigurationRead = FALSE;

// Copies src into a field of UPLUG_NAME_MAX bytes; false (field unchanged)
// when it does not fit with its NUL. Null copies as empty.
bool copyField(char *field, const char *src) {
    if (src == nullptr) {
        field[0] = 0;
        return true;
    }
    // The bounded length check stops at the field size, so an overlong source is not read to its
    // end. A length equal to UPLUG_NAME_MAX leaves no room for the NUL and is refused.
    size_t length = strnlen(src, UPLUG_NAME_MAX);
    if (length >= UPLUG_NAME_MAX) {
        return false;
    }
    memcpy(field, src, length + 1);
    return true;
}

// Null passes because copyField stores it as an empty string. Callers test all their strings with
// this first and can then ignore copyField's result.
bool fits(const char *s) { return s == nullptr || strnlen(s, UPLUG_NAME_MAX) < UPLUG_NAME_MAX; }

// Compares addresses only and does not read through plug, so a null or foreign pointer simply
// gives -1.
int32_t findPlugIndex(const UPlugData *plug) {
    for (int32_t i = 0; i < gPlugCount; ++i) {
        if (&gPlugs[i] == plug) {
            return i;
        }
    }
    return -1;
}

int32_t findLibraryIndex(void *lib) {
    for (int32_t i = 0; i < gLibraryCount; ++i) {
        if (gLibraries[i].lib == lib) {
            return i;
        }
    }
    return -1;
}

// Declared ahead because allocatePlug registers it, while its body needs doUnloadPlug, which is
// defined further down.
UBool U_CALLCONV uplug_cleanup();

// Takes the next free slot and puts it in the state queryPlug demands: awaiting load, level
// unknown. The slot counts as registered from here on, even if the query then fails.
UPlugData *allocatePlug(UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    if (gPlugCount >= kMaxPlugs) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    // u_cleanup unloads every registered plug-in, also those registered
    // without uplug_init.
    ucln_registerCleanup(UCLN_UPLUG, uplug_cleanup);
    UPlugData *plug = &gPlugs[gPlugCount++];
    memset(plug, 0, sizeof(*plug));
    plug->structSize = sizeof(UPlugData);
    plug->token = UPLUG_TOKEN;
    plug->level = UPLUG_LEVEL_UNKNOWN;
    plug->awaitingLoad = TRUE;
    plug->dontUnload = FALSE;
    plug->pluginStatus = U_ZERO_ERROR;
    return plug;
}

// Closes the gap so the used slots stay contiguous. With 5 records and i = 1, the 3 records in
// slots 2..4 move to 1..3 and slot 4 is cleared. Pointers to the later records do not follow them:
// each such address now holds the next record, or an empty slot.
void removeFromTable(UPlugData *plug) {
    int32_t i = findPlugIndex(plug);
    if (i < 0) {
        return;
    }
    memmove(&gPlugs[i], &gPlugs[i + 1], (size_t)(gPlugCount - i - 1) * sizeof(UPlugData));
    --gPlugCount;
    memset(&gPlugs[gPlugCount], 0, sizeof(UPlugData));
}

// Makes one call into the plug-in. A record without an entry point is skipped without an error,
// which doUnloadPlug relies on for records it has already released.
void callPlug(UPlugData *plug, UPlugReason reason, UErrorCode *status) {
    if (plug == nullptr || U_FAILURE(*status) || plug->entrypoint == nullptr) {
        return;
    }
    UPlugTokenReturn token = (*plug->entrypoint)(plug, reason, status);
    // A wrong token replaces whatever status the plug-in set, including success.
    if (token != UPLUG_TOKEN) {
        *status = U_INTERNAL_PROGRAM_ERROR;
    }
}

void queryPlug(UPlugData *plug, UErrorCode *status) {
    if (plug == nullptr || U_FAILURE(*status)) {
        return;
    }
    // A record is queried once: the first query moves the level away from UPLUG_LEVEL_UNKNOWN, so
    // a repeat ends here.
    if (!plug->awaitingLoad || plug->level != UPLUG_LEVEL_UNKNOWN) {
        *status = U_INTERNAL_PROGRAM_ERROR;
        return;
    }
    // A marker set before the call. If it is still there afterwards, the plug-in did not choose a
    // level.
    plug->level = UPLUG_LEVEL_INVALID;
    callPlug(plug, UPLUG_REASON_QUERY, status);
    if (U_FAILURE(*status)) {
        // The record keeps only this general code; the code the call produced stays in the
        // caller's status.
        plug->pluginStatus = U_INTERNAL_PROGRAM_ERROR;
        plug->awaitingLoad = FALSE;
    } else if (plug->level == UPLUG_LEVEL_INVALID) {
        // Only the record reports this case and the caller's status stays a success. A loadPlug
        // that follows finds awaitingLoad cleared and turns it into U_INTERNAL_PROGRAM_ERROR.
        plug->pluginStatus = U_PLUGIN_DIDNT_SET_LEVEL;
        plug->awaitingLoad = FALSE;
    }
}

void loadPlug(UPlugData *plug, UErrorCode *status) {
    if (plug == nullptr || U_FAILURE(*status)) {
        return;
    }
    // Loading needs a successful query that chose one of the two real levels, and happens at most
    // once.
    if (!plug->awaitingLoad ||
        (plug->level != UPLUG_LEVEL_LOW && plug->level != UPLUG_LEVEL_HIGH)) {
        *status = U_INTERNAL_PROGRAM_ERROR;
        return;
    }
    callPlug(plug, UPLUG_REASON_LOAD, status);
    // Cleared after a failed load too, so the load is not tried again.
    plug->awaitingLoad = FALSE;
    if (U_FAILURE(*status)) {
        plug->pluginStatus = U_INTERNAL_PROGRAM_ERROR;
    }
}

// Registers and queries a plug-in. A record that cannot be allocated or
// filled is not kept; a plug-in whose query fails is kept with its load
// status (the caller's status reports the failure too).
UPlugData *initPlugFromEntrypointAndLibrary(UPlugEntrypoint *entrypoint, const char *config,
                                            void *lib, const char *sym, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    if (entrypoint == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // Checked before a slot is taken, so a refused string leaves the table as it was.
    if (!fits(config) || !fits(sym)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    UPlugData *plug = allocatePlug(status);
    if (plug == nullptr) {
        return nullptr;
    }
    copyField(plug->config, config);
    copyField(plug->sym, sym);
    plug->entrypoint = entrypoint;
    plug->lib = lib;
    queryPlug(plug, status);
    return plug;
}

#if VOK_ENABLE_PLUGINS

// A record that only reports why a configured plug-in could not be
// registered: it never loads and never releases a library.
void addErrorRecord(const char *libName, const char *sym, const char *config,
                    const char *message, UErrorCode loadStatus) {
    // The caller's status already holds the failure, and allocatePlug would return null on it, so
    // the record is allocated with a status of its own. If the table is full, the report is
    // dropped and the caller still has its error.
    UErrorCode subStatus = U_ZERO_ERROR;
    UPlugData *plug = allocatePlug(&subStatus);
    if (plug == nullptr) {
        return;
    }
    plug->pluginStatus = loadStatus;
    plug->awaitingLoad = FALSE;
    plug->dontUnload = TRUE;
    // The names were checked to fit before this record was needed.
    copyField(plug->libName, libName);
    copyField(plug->sym, sym);
    copyField(plug->config, config);
    copyField(plug->name, message);
}

// Opens the library, finds the symbol, then registers and queries the plug-in. On success the
// record owns one library reference, which doUnloadPlug gives back; on every failure after the
// open, the reference is given back here.
UPlugData *initPlugFromLibrary(const char *libName, const char *sym, const char *config,
                               UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    if (libName == nullptr || sym == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // A name that does not fit its field is refused, never cut: the loader
    // would open another file than the one named.
    if (!fits(libName) || !fits(sym) || !fits(config)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    void *lib = uplug_openLibrary(libName, status);
    if (lib == nullptr || U_FAILURE(*status)) {
        // A null handle without an error code still has to reach the caller as a failure.
        if (U_SUCCESS(*status)) {
            *status = U_MISSING_RESOURCE_ERROR;
        }
        addErrorRecord(libName, sym, config, "ERROR: could not load library", *status);
        return nullptr;
    }
    UVoidFunction function = uprv_dlsym_func(lib, sym, status);
    if (function == nullptr || U_FAILURE(*status)) {
        if (U_SUCCESS(*status)) {
            *status = U_MISSING_RESOURCE_ERROR;
        }
        addErrorRecord(libName, sym, config, "ERROR: Could not load entrypoint", *status);
        // A fresh status is needed because uplug_closeLibrary does nothing when handed one that
        // has already failed, and the reference would stay counted.
        UErrorCode subStatus = U_ZERO_ERROR;
        uplug_closeLibrary(lib, &subStatus);
        return nullptr;
    }
    UPlugEntrypoint *entrypoint;
    // Copies the pointer's bytes to turn the generic function pointer into the plug-in's own type.
    memcpy(&entrypoint, &function, sizeof(entrypoint));
    UPlugData *plug = initPlugFromEntrypointAndLibrary(entrypoint, config, lib, sym, status);
    // A plug-in that answered the query without choosing a level also leaves here, with its
    // library still held until it is unloaded.
    if (plug != nullptr && U_SUCCESS(*status)) {
        return plug;
    }
    if (plug != nullptr) {
        // The query failed: the record stays to report it, without the library.
        copyField(plug->libName, libName);
        // The reference is released just below, so the record must not keep the handle. Its entry
        // point is not called again either: queryPlug cleared awaitingLoad, which stops loadPlug,
        // and set a failed pluginStatus, which stops the unload call.
        plug->lib = nullptr;
        plug->dontUnload = TRUE;
    }
    UErrorCode subStatus = U_ZERO_ERROR;
    uplug_closeLibrary(lib, &subStatus);
    return plug;
}

bool isLineSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

char *skipSpace(char *p) {
    while (*p != 0 && isLineSpace(*p)) ++p;
    return p;
}

char *skipToSpace(char *p) {
    while (*p != 0 && !isLineSpace(*p)) ++p;
    return p;
}

// Registers the plug-in named on one configuration line (without its line
// end); comments and incomplete lines register nothing.
void parseConfigurationLine(char *line, UErrorCode *status) {
    // Splits the line in place into library, symbol and the rest. "lib sym  a b " gives "lib",
    // "sym" and the configuration "a b": blanks inside the configuration stay, those around it go.
    // A '#' counts as a comment only where the library or symbol would begin.
    if (line[0] == 0 || line[0] == '#') {
        return;
    }
    char *libName = skipSpace(line);
    if (*libName == 0 || *libName == '#') {
        return;
    }
    char *p = skipToSpace(libName);
    if (*p == 0) {
        return;  // a library without a symbol
    }
    *p++ = 0;
    char *sym = skipSpace(p);
    if (*sym == 0 || *sym == '#') {
        return;
    }
    p = skipToSpace(sym);
    // Without a third part this points at the line's NUL, so the configuration is empty rather
    // than null.
    char *config = p;
    if (*p != 0) {
        *p++ = 0;
        config = skipSpace(p);
        char *end = config + strlen(config);
        while (end > config && isLineSpace(end[-1])) --end;
        *end = 0;
    }
    // Each line starts with a clean status, so a failing line does not keep later ones from being
    // registered. The caller's status keeps the first failure.
    UErrorCode subStatus = U_ZERO_ERROR;
    initPlugFromLibrary(libName, sym, config, &subStatus);
    if (U_FAILURE(subStatus) && U_SUCCESS(*status)) {
        *status = subStatus;
    }
}

// Builds the configuration file's path; false (and an empty path) when it
// does not fit.
bool buildPluginFile(const char *directory) {
    int written = snprintf(gPluginFile, sizeof(gPluginFile), "%s%c%s", directory,
                           U_FILE_SEP_CHAR, kPluginFileName);
    // snprintf returns the length it needed, so a result as large as the buffer means the path was
    // cut. The path is emptied so that uplug_getPluginFile does not return a partial name.
    if (written < 0 || (size_t)written >= sizeof(gPluginFile)) {
        gPluginFile[0] = 0;
        return false;
    }
    return true;
}

void readConfigurationFile(UErrorCode *status) {
    const char *directory = uprv_secureGetenv("VOK_PLUGINS");
    if (directory == nullptr || *directory == 0) {
        directory = VOK_PLUGIN_DIR;
    }
    if (!buildPluginFile(directory)) {
        // A path that is too long is treated like an absent file: nothing is registered and the
        // status is unchanged.
        return;
    }
    FILE *f = fopen(gPluginFile, "r");
    if (f == nullptr) {
        return;  // no configuration file: nothing to load
    }
    // Room for the longest line, its line end and the NUL.
    char line[kMaxLineLength + 2];
    // The buffer holds 1024 bytes, so fgets returns at most 1023 characters. A line of 1022 plus
    // its line end just fits; 1023 characters without a line end mean the line is too long. A last
    // line of up to 1022 characters without a line end is still parsed.
    while (fgets(line, sizeof(line), f) != nullptr) {
        size_t length = strlen(line);
        if (length > 0 && line[length - 1] == '\n') {
            line[--length] = 0;
        } else if (length > (size_t)kMaxLineLength) {
            // Too long: skip the rest of the line and ignore all of it.
            int c;
            while ((c = fgetc(f)) != EOF && c != '\n') {
            }
            continue;
        }
        parseConfigurationLine(line, status);
    }
    fclose(f);
}

#endif  // VOK_ENABLE_PLUGINS

// Unloads a plug-in and releases its library reference. A plug-in that
// was never loaded is not called; with force, it is released all the same.
void doUnloadPlug(UPlugData *plug, UBool force, UErrorCode *status) {
    if (plug == nullptr || U_FAILURE(*status)) {
        return;
    }
    // Without force, as from uplug_removePlug, a plug-in still waiting for its load is refused and
    // stays registered.
    if (plug->awaitingLoad && !force) {
        *status = U_INTERNAL_PROGRAM_ERROR;
        return;
    }
    // Only a plug-in whose load succeeded gets the unload call; a failed query or load left a
    // failure in pluginStatus.
    if (!plug->awaitingLoad && U_SUCCESS(plug->pluginStatus)) {
        callPlug(plug, UPLUG_REASON_UNLOAD, status);
    }
    // Kept apart from the caller's status so that the library is released even when the unload
    // call failed.
    UErrorCode releaseStatus = U_ZERO_ERROR;
    if (!plug->dontUnload) {
        uplug_closeLibrary(plug->lib, &releaseStatus);
    }
    plug->lib = nullptr;
    if (U_SUCCESS(*status) && U_SUCCESS(releaseStatus)) {
        removeFromTable(plug);
        return;
    }
    // After a failure the record stays, but disarmed: no entry point to call and no library to
    // close. A second uplug_removePlug with a clean status therefore goes straight through and
    // removes it.
    plug->awaitingLoad = FALSE;
    plug->entrypoint = nullptr;
    plug->dontUnload = TRUE;
    // A failed release takes precedence over an error from the unload call.
    if (U_FAILURE(releaseStatus)) {
        *status = releaseStatus;
    }
}

// Loads in two passes, low level before high. Each plug-in gets its own status and its result goes
// into its record, so one failed load does not stop the others.
void loadWaitingPlugs(UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return;
    }
    UPlugLevel currentLevel = uplug_getCurrentLevel();
    // Low-level plug-ins first, while the library has not allocated memory.
    for (int32_t i = 0; i < gPlugCount; ++i) {
        UPlugData *plug = &gPlugs[i];
        if (!plug->awaitingLoad || plug->level != UPLUG_LEVEL_LOW) {
            continue;
        }
        if (currentLevel < UPLUG_LEVEL_HIGH) {
            UErrorCode subStatus = U_ZERO_ERROR;
            loadPlug(plug, &subStatus);
            // Measured again because the load itself may have allocated memory. If low-level
            // plug-in A does so, A gets the warning, and a low-level B after it is marked
            // U_PLUGIN_TOO_HIGH without being called.
            UPlugLevel newLevel = uplug_getCurrentLevel();
            if (newLevel > currentLevel) {
                if (U_SUCCESS(plug->pluginStatus)) {
                    plug->pluginStatus = U_PLUGIN_CHANGED_LEVEL_WARNING;
                }
                currentLevel = newLevel;
            }
        } else {
            plug->pluginStatus = U_PLUGIN_TOO_HIGH;
        }
        plug->awaitingLoad = FALSE;
    }
    for (int32_t i = 0; i < gPlugCount; ++i) {
        UPlugData *plug = &gPlugs[i];
        if (!plug->awaitingLoad) {
            continue;
        }
        // queryPlug clears awaitingLoad when no level was chosen, so a waiting record has this
        // level only if it was set after the query.
        if (plug->level == UPLUG_LEVEL_INVALID) {
            plug->pluginStatus = U_PLUGIN_DIDNT_SET_LEVEL;
        } else if (plug->level == UPLUG_LEVEL_UNKNOWN) {
            plug->pluginStatus = U_INTERNAL_PROGRAM_ERROR;
        } else {
            UErrorCode subStatus = U_ZERO_ERROR;
            loadPlug(plug, &subStatus);
        }
        plug->awaitingLoad = FALSE;
    }
}

UBool U_CALLCONV uplug_cleanup() {
    // Last registered, first unloaded; each plug-in with its own status.
    for (int32_t i = gPlugCount; i > 0;) {
        UErrorCode subStatus = U_ZERO_ERROR;
        doUnloadPlug(&gPlugs[--i], TRUE, &subStatus);
    }
    // Lets a later uplug_init read the configuration file again. The release store pairs with the
    // atomic exchange there.
    __atomic_store_n(&gConfigurationRead, FALSE, __ATOMIC_RELEASE);
    return TRUE;
}

}  // namespace

U_CAPI UPlugData *U_EXPORT2 uplug_getPlugInternal(int32_t n) {
    return (0 <= n && n < gPlugCount) ? &gPlugs[n] : nullptr;
}

// Null starts the walk. The last record and an unregistered pointer both give null. The position
// is found from prior's address, so removing a record during a walk changes what comes next.
U_CAPI UPlugData *U_EXPORT2 uplug_nextPlug(UPlugData *prior) {
    if (prior == nullptr) {
        return uplug_getPlugInternal(0);
    }
    int32_t i = findPlugIndex(prior);
    return i < 0 ? nullptr : uplug_getPlugInternal(i + 1);
}

// With dontUnload set, doUnloadPlug still makes the unload call but leaves the library's reference
// counted, so the library stays open.
U_CAPI void U_EXPORT2 uplug_setPlugNoUnload(UPlugData *data, UBool dontUnload) {
    if (data != nullptr) data->dontUnload = dontUnload;
}

// Stores the level unchecked; loadPlug is what rejects values other than low and high. A plug-in
// has to set its level during the query call.
U_CAPI void U_EXPORT2 uplug_setPlugLevel(UPlugData *data, UPlugLevel level) {
    if (data != nullptr) data->level = level;
}

U_CAPI UPlugLevel U_EXPORT2 uplug_getPlugLevel(UPlugData *data) {
    return data != nullptr ? data->level : UPLUG_LEVEL_INVALID;
}

U_CAPI void U_EXPORT2 uplug_setPlugName(UPlugData *data, const char *name) {
    if (data == nullptr) {
        return;
    }
    // A display name only: cut to fit, always terminated.
    size_t length = 0;
    if (name != nullptr) {
        length = strnlen(name, UPLUG_NAME_MAX - 1);
        memcpy(data->name, name, length);
    }
    data->name[length] = 0;
}

U_CAPI const char *U_EXPORT2 uplug_getPlugName(UPlugData *data) {
    return data != nullptr ? data->name : nullptr;
}

U_CAPI const char *U_EXPORT2 uplug_getSymbolName(UPlugData *data) {
    return data != nullptr ? data->sym : nullptr;
}

U_CAPI const char *U_EXPORT2 uplug_getLibraryName(UPlugData *data, UErrorCode *status) {
    if (data == nullptr) {
        return nullptr;
    }
    // This field is filled only in records that gave up their library or never got one. For the
    // others the name comes from the library table. A plug-in registered by entry point alone has
    // neither, and ends in U_MISSING_RESOURCE_ERROR.
    if (data->libName[0] != 0) {
        return data->libName;
    }
    const char *name = uplug_findLibrary(data->lib, status);
    if (name == nullptr && status != nullptr && U_SUCCESS(*status)) {
        *status = U_MISSING_RESOURCE_ERROR;
    }
    return name;
}

U_CAPI void *U_EXPORT2 uplug_getLibrary(UPlugData *data) {
    return data != nullptr ? data->lib : nullptr;
}

U_CAPI void *U_EXPORT2 uplug_getContext(UPlugData *data) {
    return data != nullptr ? data->context : nullptr;
}

U_CAPI void U_EXPORT2 uplug_setContext(UPlugData *data, void *context) {
    if (data != nullptr) data->context = context;
}

U_CAPI const char *U_EXPORT2 uplug_getConfiguration(UPlugData *data) {
    return data != nullptr ? data->config : nullptr;
}

U_CAPI UErrorCode U_EXPORT2 uplug_getPlugLoadStatus(UPlugData *data) {
    return data != nullptr ? data->pluginStatus : U_ILLEGAL_ARGUMENT_ERROR;
}

U_CAPI UPlugLevel U_EXPORT2 uplug_getCurrentLevel(void) {
    // The level follows the library's memory use at the moment of the call, so it can change
    // between two calls.
    return cmemory_inUse() ? UPLUG_LEVEL_HIGH : UPLUG_LEVEL_LOW;
}

U_CAPI const char *U_EXPORT2 uplug_getPluginFile(void) { return gPluginFile; }

U_CAPI void *U_EXPORT2 uplug_openLibrary(const char *libName, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
#if VOK_ENABLE_PLUGINS
    if (libName == nullptr || !fits(libName)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // Matched by the exact text of the name, before the capacity check, so a library already open
    // can be opened again when the table is full.
    for (int32_t i = 0; i < gLibraryCount; ++i) {
        if (strcmp(gLibraries[i].name, libName) == 0) {
            ++gLibraries[i].ref;
            return gLibraries[i].lib;
        }
    }
    if (gLibraryCount >= kMaxLibraries) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    void *lib = uprv_dl_open(libName, status);
    if (lib == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    // The entry is taken only after the open succeeded, so a failure leaves no empty entry behind.
    UPlugLibrary &entry = gLibraries[gLibraryCount++];
    entry.lib = lib;
    copyField(entry.name, libName);
    entry.ref = 1;
    return lib;
#else
    (void)libName;
    *status = U_UNSUPPORTED_ERROR;
    return nullptr;
#endif
}

U_CAPI void U_EXPORT2 uplug_closeLibrary(void *lib, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status) || lib == nullptr) {
        return;
    }
    int32_t i = findLibraryIndex(lib);
    if (i < 0) {
        *status = U_INTERNAL_PROGRAM_ERROR;
        return;
    }
    // After two opens, the first close lowers the count from 2 to 1 and returns; the second
    // reaches 0 and closes the library.
    if (--gLibraries[i].ref > 0) {
        return;
    }
    uprv_dl_close(lib, status);
    // The entry goes even if the close reported an error, so the handle is unknown from here on.
    memmove(&gLibraries[i], &gLibraries[i + 1],
            (size_t)(gLibraryCount - i - 1) * sizeof(UPlugLibrary));
    --gLibraryCount;
    memset(&gLibraries[gLibraryCount], 0, sizeof(UPlugLibrary));
}

// The status is only read, not set, and may be null. The result points into the library table, so
// it holds only until a close moves or clears that entry.
U_CAPI const char *U_EXPORT2 uplug_findLibrary(void *lib, UErrorCode *status) {
    if (status != nullptr && U_FAILURE(*status)) {
        return nullptr;
    }
    int32_t i = lib != nullptr ? findLibraryIndex(lib) : -1;
    return i < 0 ? nullptr : gLibraries[i].name;
}

U_CAPI UPlugData *U_EXPORT2 uplug_loadPlugFromEntrypoint(UPlugEntrypoint *entrypoint,
                                                         const char *config, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    UPlugData *plug = initPlugFromEntrypointAndLibrary(entrypoint, config, nullptr, nullptr, status);
    // Does nothing if registration or the query failed. The record is returned in either case, so
    // callers must test the status and not only the pointer.
    loadPlug(plug, status);
    return plug;
}

U_CAPI UPlugData *U_EXPORT2 uplug_loadPlugFromLibrary(const char *libName, const char *sym,
                                                      const char *config, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
#if VOK_ENABLE_PLUGINS
    UPlugData *plug = initPlugFromLibrary(libName, sym, config, status);
    loadPlug(plug, status);
    return plug;
#else
    (void)libName;
    (void)sym;
    (void)config;
    *status = U_UNSUPPORTED_ERROR;
    return nullptr;
#endif
}

U_CAPI void U_EXPORT2 uplug_removePlug(UPlugData *plug, UErrorCode *status) {
    // A pointer that is null or not in the table is ignored, with the status left as it was.
    if (status == nullptr || U_FAILURE(*status) || findPlugIndex(plug) < 0) {
        return;
    }
    doUnloadPlug(plug, FALSE, status);
}

U_CAPI void U_EXPORT2 uplug_init(UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return;
    }
    // Only the first of several threads calling u_init reads the file.
    if (__atomic_exchange_n(&gConfigurationRead, TRUE, __ATOMIC_ACQ_REL)) {
        return;
    }
#if VOK_ENABLE_PLUGINS
    readConfigurationFile(status);
#endif
    loadWaitingPlugs(status);
    // allocatePlug registers the cleanup only when a record is made. With no plug-ins at all, this
    // call is what makes the cleanup reset gConfigurationRead.
    ucln_registerCleanup(UCLN_UPLUG, uplug_cleanup);
}
