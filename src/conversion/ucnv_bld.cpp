// Opening converters: splitting a name into the charset name and its
// options, finding the built-in charset for a name, building the converter
// object on the charset's shared data, reference counts, and the default
// converter name.
#include <string.h>

#include "vok/ucnv.h"
#include "vok/ucnv_err.h"

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"
#include "containers/uhash.h"
#include "conversion/ucnv_io.h"
#include "conversion/ucnvmbcs.h"
#include "foundation/cmemory.h"
#include "foundation/putilimp.h"
#include "foundation/ucln.h"
#include "foundation/umutex.h"
#include "strings/ustr_cnv.h"

// Turns a converter name into a UConverter in two stages: ucnv_loadSharedData finds the charset's
// shared record, and ucnv_createConverterFromSharedData builds the object on it and runs the
// charset's open. Built-in charsets use constant records found by binary search over names; other
// charsets are loaded as data items and kept in a hash table by reference count. A cached record
// whose count falls to 0 stays until ucnv_flushCache removes it. One mutex guards the cache, the
// counts, the default name and the list of names that open. The ucnv_load and ucnv_unload pair
// takes no lock itself, so its callers must hold that mutex.
U_NAMESPACE_USE

/* Built-in charsets whose shared data the charset files of later kinds define. */
U_CDECL_BEGIN
extern const UConverterShared _ISCIIData, _HZData, _ISO2022Data, _CompoundTextData;
extern const UConverterShared _LMBCSData1, _LMBCSData2, _LMBCSData3, _LMBCSData4, _LMBCSData5,
    _LMBCSData6, _LMBCSData8, _LMBCSData11, _LMBCSData16, _LMBCSData17, _LMBCSData18,
    _LMBCSData19;
U_CDECL_END

namespace {

// The built-in charsets: the shared data of each kind that needs no data item.
struct BuiltInCharset {
    UConverterKind type;
    const UConverterShared *sharedData;
};

const BuiltInCharset builtInCharsets[] = {
    {UCNV_LATIN_1, &_Latin1Data},
    {UCNV_UTF8, &_UTF8Data},
    {UCNV_US_ASCII, &_ASCIIData},
    {UCNV_CESU8, &_CESU8Data},
    {UCNV_UTF16_BE, &_UTF16BEData},
    {UCNV_UTF16_LE, &_UTF16LEData},
    {UCNV_UTF16, &_UTF16Data},
    {UCNV_UTF32_BE, &_UTF32BEData},
    {UCNV_UTF32_LE, &_UTF32LEData},
    {UCNV_UTF32, &_UTF32Data},
    {UCNV_UTF7, &_UTF7Data},
    {UCNV_IMAP_MAILBOX, &_IMAPData},
    {UCNV_SCSU, &_SCSUData},
    {UCNV_BOCU1, &_Bocu1Data},
    {UCNV_ISCII, &_ISCIIData},
    {UCNV_HZ, &_HZData},
    {UCNV_ISO_2022, &_ISO2022Data},
    {UCNV_LMBCS_1, &_LMBCSData1},
    {UCNV_LMBCS_2, &_LMBCSData2},
    {UCNV_LMBCS_3, &_LMBCSData3},
    {UCNV_LMBCS_4, &_LMBCSData4},
    {UCNV_LMBCS_5, &_LMBCSData5},
    {UCNV_LMBCS_6, &_LMBCSData6},
    {UCNV_LMBCS_8, &_LMBCSData8},
    {UCNV_LMBCS_11, &_LMBCSData11},
    {UCNV_LMBCS_16, &_LMBCSData16},
    {UCNV_LMBCS_17, &_LMBCSData17},
    {UCNV_LMBCS_18, &_LMBCSData18},
    {UCNV_LMBCS_19, &_LMBCSData19},
    {UCNV_COMPOUND_TEXT, &_CompoundTextData},
};

// A linear scan by kind, giving null for a kind that has no row above.
// ucnv_createAlgorithmicConverter relies on that null to reject kinds that need a data item.
const UConverterShared *builtInSharedData(int32_t type) {
    for (const BuiltInCharset &charset : builtInCharsets) {
        if (charset.type == type) {
            return charset.sharedData;
        }
    }
    return nullptr;
}

// The comparison forms of the built-in charset names, sorted by bytes.
struct NameType {
    const char *name;
    UConverterKind type;
};

#if U_IS_BIG_ENDIAN
// The "platformendian" and "oppositeendian" names share the kinds of the plain BE and LE names. On
// a little-endian platform "utf16platformendian" and "utf16le" both lead to UCNV_UTF16_LE, so
// several names can reach one row of builtInCharsets.
#define PLATFORM_ENDIAN_16 UCNV_UTF16_BE
#define OPPOSITE_ENDIAN_16 UCNV_UTF16_LE
#define PLATFORM_ENDIAN_32 UCNV_UTF32_BE
#define OPPOSITE_ENDIAN_32 UCNV_UTF32_LE
#else
#define PLATFORM_ENDIAN_16 UCNV_UTF16_LE
#define OPPOSITE_ENDIAN_16 UCNV_UTF16_BE
#define PLATFORM_ENDIAN_32 UCNV_UTF32_LE
#define OPPOSITE_ENDIAN_32 UCNV_UTF32_BE
#endif

// Names are stored in the form ucnv_io_stripASCIIForCompare produces, and a row written any other
// way could not be matched. Order is by byte, not by number: "lmbcs1", "lmbcs11" and "lmbcs19"
// come before "lmbcs2".
constexpr NameType cnvNameType[] = {
    {"bocu1", UCNV_BOCU1},
    {"cesu8", UCNV_CESU8},
    {"hz", UCNV_HZ},
    {"imapmailboxname", UCNV_IMAP_MAILBOX},
    {"iscii", UCNV_ISCII},
    {"iso2022", UCNV_ISO_2022},
    {"iso88591", UCNV_LATIN_1},
    {"lmbcs1", UCNV_LMBCS_1},
    {"lmbcs11", UCNV_LMBCS_11},
    {"lmbcs16", UCNV_LMBCS_16},
    {"lmbcs17", UCNV_LMBCS_17},
    {"lmbcs18", UCNV_LMBCS_18},
    {"lmbcs19", UCNV_LMBCS_19},
    {"lmbcs2", UCNV_LMBCS_2},
    {"lmbcs3", UCNV_LMBCS_3},
    {"lmbcs4", UCNV_LMBCS_4},
    {"lmbcs5", UCNV_LMBCS_5},
    {"lmbcs6", UCNV_LMBCS_6},
    {"lmbcs8", UCNV_LMBCS_8},
    {"scsu", UCNV_SCSU},
    {"usascii", UCNV_US_ASCII},
    {"utf16", UCNV_UTF16},
    {"utf16be", UCNV_UTF16_BE},
    {"utf16le", UCNV_UTF16_LE},
    {"utf16oppositeendian", OPPOSITE_ENDIAN_16},
    {"utf16platformendian", PLATFORM_ENDIAN_16},
    {"utf32", UCNV_UTF32},
    {"utf32be", UCNV_UTF32_BE},
    {"utf32le", UCNV_UTF32_LE},
    {"utf32oppositeendian", OPPOSITE_ENDIAN_32},
    {"utf32platformendian", PLATFORM_ENDIAN_32},
    {"utf7", UCNV_UTF7},
    {"utf8", UCNV_UTF8},
    {"x11compoundtext", UCNV_COMPOUND_TEXT},
};

// Compares like strcmp but is constexpr, so the table order can be checked while compiling. A
// prefix sorts first: "lmbcs1" against "lmbcs11" stops at NUL against '1' and gives 0 - 49 = -49.
// The casts to uint8_t keep bytes above 0x7f positive where char is signed.
constexpr int32_t compareBytes(const char *a, const char *b) {
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return (int32_t)(uint8_t)*a - (int32_t)(uint8_t)*b;
}

// Requires strictly rising names, so a duplicate row fails as well as a misplaced one.
constexpr bool isSorted(const NameType *table, int32_t count) {
    for (int32_t i = 1; i < count; ++i) {
        if (compareBytes(table[i - 1].name, table[i].name) >= 0) {
            return false;
        }
    }
    return true;
}

constexpr int32_t kNameTypeCount = (int32_t)(sizeof(cnvNameType) / sizeof(cnvNameType[0]));
// A new row has to keep the row count equal to this constant, or the build stops here.
static_assert(kNameTypeCount == UCNV_NUMBER_OF_SUPPORTED_CONVERTER_TYPES, "one row per name");
static_assert(isSorted(cnvNameType, kNameTypeCount), "binary search needs sorted names");

// The built-in shared data for a charset name (without options), or null.
const UConverterShared *getAlgorithmicTypeFromName(const char *name) {
    char normalized[UCNV_MAX_CONVERTER_NAME_LENGTH];
    // The stripped form is written into a fixed buffer, so a name that would not fit with its NUL
    // is turned away first.
    if (strlen(name) >= sizeof(normalized)) {
        return nullptr;
    }
    ucnv_io_stripASCIIForCompare(normalized, name);
    int32_t start = 0, limit = kNameTypeCount;
    while (start < limit) {
        int32_t mid = (start + limit) / 2;
        int32_t cmp = compareBytes(normalized, cnvNameType[mid].name);
        if (cmp == 0) {
            return builtInSharedData(cnvNameType[mid].type);
        }
        if (cmp < 0) {
            limit = mid;
        } else {
            start = mid + 1;
        }
    }
    return nullptr;
}

bool startsWith(const char *s, const char *prefix, size_t length) {
    return strncmp(s, prefix, length) == 0;
}

// Splits name into the charset name and its options. Options found are
// added to pieces->options; the locale is replaced only by a locale option.
void parseConverterOptions(const char *name, UConverterNameParts *pieces,
                           UConverterLoadRequest *pArgs, UErrorCode *err) {
    const char *s = name;
    size_t length = strcspn(s, ",");
    if (length >= UCNV_MAX_CONVERTER_NAME_LENGTH) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        pieces->name[0] = 0;
        return;
    }
    memcpy(pieces->name, s, length);
    pieces->name[length] = 0;
    s += length;

    uint32_t options = pieces->options;
    while (*s != 0) {
        if (*s == ',') {
            ++s;
        }
        if (startsWith(s, "locale=", 7)) {
            s += 7;
            size_t localeLength = strcspn(s, ",");
            // Accepts at most 155 characters, which with the NUL fits the locale array.
            if (localeLength >= UCNV_MAX_LOCALE_LENGTH - 1) {
                *err = U_ILLEGAL_ARGUMENT_ERROR;
                pieces->locale[0] = 0;
                return;
            }
            memcpy(pieces->locale, s, localeLength);
            pieces->locale[localeLength] = 0;
            s += localeLength;
        } else if (startsWith(s, "version=", 8)) {
            s += 8;
            // An empty version at the very end of the name resets the version to 0, and nothing is
            // left to parse.
            if (*s == 0) {
                options &= ~(uint32_t)UCNV_OPTION_VERSION;
                break;
            }
            // One digit is taken, and it replaces the old version bits instead of being merged
            // into them. For "version=12" the version becomes 1, and the leftover "2" is skipped
            // on the next turn as an unknown option.
            if (*s >= '0' && *s <= '9') {
                options = (options & ~(uint32_t)UCNV_OPTION_VERSION) | (uint32_t)(*s - '0');
                ++s;
            } else {
                // A version that does not start with a digit leaves the version bits as they were.
                s += strcspn(s, ",");
            }
        } else if (startsWith(s, "swaplfnl", 8)) {
            s += 8;
            options |= UCNV_OPTION_SWAP_LFNL;
        } else {
            s += strcspn(s, ",");
        }
    }
    // Written only after the whole string has parsed; the error returns above leave both option
    // fields untouched.
    pieces->options = options;
    pArgs->options = options;
}

/* The cache, the available list and the default converter name, under one lock. */
UMTX cnvCacheMutex = nullptr;
// Maps a record's static name to the record. It is created by the first cached load and has no
// value deleter, so removing an entry does not free the record; ucnv_flushCache does that itself.
UHashMap *SHARED_DATA_HASHTABLE = nullptr;
const char **gAvailableConverters = nullptr;
uint16_t gAvailableConverterCount = 0;
const char *gDefaultConverterName = nullptr;
char gDefaultConverterNameBuffer[UCNV_MAX_CONVERTER_NAME_LENGTH + 1];
// This flag and the record below are worked out from the default name when it is stored, so
// opening the default converter needs no alias or built-in lookup. A null record means that the
// default charset comes from a data item.
UBool gDefaultConverterContainsOption = FALSE;
const UConverterShared *gDefaultAlgorithmicSharedData = nullptr;

// Returns everything to the state before first use, so that a later call can build it again.
// Records still held by open converters keep the hash table alive; in that case the mutex is kept
// too, since closing those converters will lock it, and the result is false.
UBool U_CALLCONV ucnv_cleanup() {
    // Has to come before the lock below, because ucnv_flushCache takes the same mutex.
    ucnv_flushCache();
    bool cacheGone = true;
    {
        Mutex lock(&cnvCacheMutex);
        if (SHARED_DATA_HASHTABLE != nullptr && uhash_count(SHARED_DATA_HASHTABLE) == 0) {
            uhash_close(SHARED_DATA_HASHTABLE);
            SHARED_DATA_HASHTABLE = nullptr;
        }
        cacheGone = SHARED_DATA_HASHTABLE == nullptr;
        uprv_free((void *)gAvailableConverters);
        umtx_storeRelease(gAvailableConverters, (const char **)nullptr);
        gAvailableConverterCount = 0;
        umtx_storeRelease(gDefaultConverterName, (const char *)nullptr);
        gDefaultConverterNameBuffer[0] = 0;
        gDefaultConverterContainsOption = FALSE;
        gDefaultAlgorithmicSharedData = nullptr;
    }
    if (cacheGone) {
        umtx_destroy(&cnvCacheMutex);
    }
    return cacheGone;
}

// Puts a loaded record into the cache under its static name. A record
// already cached under that name (opened through another name) stays; the
// new one is then returned uncached and dies with its last converter.
void shareConverterData(UConverterShared *data) {
    UErrorCode status = U_ZERO_ERROR;
    if (SHARED_DATA_HASHTABLE == nullptr) {
        UErrorCode countStatus = U_ZERO_ERROR;
        // Twice the number of known converters leaves the table room to spare; 16 is used when the
        // count is 0.
        int32_t size = 2 * (int32_t)ucnv_io_countKnownConverters(&countStatus);
        SHARED_DATA_HASHTABLE = uhash_openSize(uhash_hashChars, uhash_compareChars, nullptr,
                                               size > 0 ? size : 16, &status);
        ucln_common_registerCleanup(UCLN_COMMON_UCNV, ucnv_cleanup);
        if (U_FAILURE(status)) {
            SHARED_DATA_HASHTABLE = nullptr;
            return;
        }
    }
    // The key is not copied. It points into the record's own static data, so an entry must leave
    // the table before its record is freed.
    const char *key = data->staticData->name;
    if (uhash_get(SHARED_DATA_HASHTABLE, key) != nullptr) {
        return;
    }
    // The flag has to match the table: ucnv_unload frees a record at count 0 only when the flag is
    // FALSE. If the put fails the flag is taken back, otherwise the record would be neither in the
    // table nor freed.
    data->sharedDataCached = TRUE;
    uhash_put(SHARED_DATA_HASHTABLE, (void *)key, data, &status);
    if (U_FAILURE(status)) {
        data->sharedDataCached = FALSE;
    }
}

// Remembers name (at most 60 characters) as the default converter name.
// With onlyFirst, a name that another thread remembered meanwhile stays (its
// buffer may be being read).
void internalSetName(const char *name, bool onlyFirst) {
    size_t length = strlen(name);
    if (length > UCNV_MAX_CONVERTER_NAME_LENGTH) {
        return;
    }
    UBool containsOption = strchr(name, ',') != nullptr;
    const UConverterShared *algorithmic;
    if (containsOption) {
        UConverterNameParts pieces = {};
        UConverterLoadRequest args = UCNV_LOAD_REQUEST_INITIALIZER;
        UErrorCode status = U_ZERO_ERROR;
        parseConverterOptions(name, &pieces, &args, &status);
        algorithmic = U_SUCCESS(status) ? getAlgorithmicTypeFromName(pieces.name) : nullptr;
    } else {
        algorithmic = getAlgorithmicTypeFromName(name);
    }
    Mutex lock(&cnvCacheMutex);
    if (onlyFirst && gDefaultConverterName != nullptr) {
        return;
    }
    gDefaultAlgorithmicSharedData = algorithmic;
    gDefaultConverterContainsOption = containsOption;
    memcpy(gDefaultConverterNameBuffer, name, length + 1);
    // The pointer is stored last and with release order, so a thread that sees it through the
    // acquire load in ucnv_getDefaultName also sees the buffer, the flag and the record written
    // before it.
    umtx_storeRelease(gDefaultConverterName, (const char *)gDefaultConverterNameBuffer);
    ucln_common_registerCleanup(UCLN_COMMON_UCNV, ucnv_cleanup);
}

}  // namespace

// Frees only a heap record with count 0. Constant built-in records hold UCNV_STATIC_REFCOUNT,
// which is not 0, so they are refused here. The charset's unload runs first, while the record, its
// table and its data memory still exist.
U_CAPI UBool U_EXPORT2 ucnv_deleteSharedConverterData(UConverterShared *shared) {
    if (shared == nullptr || shared->referenceCounter != 0) {
        return FALSE;
    }
    if (shared->impl->unload != nullptr) {
        shared->impl->unload(shared);
    }
    if (shared->dataMemory != nullptr) {
        udata_close(shared->dataMemory);
    }
    uprv_free(shared->table);
    uprv_free(shared);
    return TRUE;
}

// The record returned carries a reference for the caller, to be given back through ucnv_unload. A
// non-empty package skips the cache both ways: it is not searched, and the loaded record is not
// added, so a package's charset cannot stand in for the common one of the same name.
U_CAPI UConverterShared *U_EXPORT2 ucnv_load(UConverterLoadRequest *pArgs, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return nullptr;
    }
    if (pArgs->pkg != nullptr && *pArgs->pkg != 0) {
        return ucnv_MBCSLoadItem(pArgs->pkg, pArgs->name, pArgs, err);
    }
    // The table exists only after a first load has been cached, so null here just means that
    // nothing is cached yet. The lookup uses the requested name, while records are stored under
    // their static name.
    if (SHARED_DATA_HASHTABLE != nullptr) {
        UConverterShared *cached =
            (UConverterShared *)uhash_get(SHARED_DATA_HASHTABLE, pArgs->name);
        if (cached != nullptr) {
            ++cached->referenceCounter;
            return cached;
        }
    }
    // A load test loads the whole table too (uncached), so that what it
    // reports is what opening finds, base tables of extension-only ones
    // included.
    UConverterLoadRequest args = *pArgs;
    // The change is made on a copy, because the caller's flag is still needed below to decide
    // about caching.
    args.onlyTestIsLoadable = FALSE;
    UConverterShared *shared = ucnv_MBCSLoadItem(nullptr, pArgs->name, &args, err);
    if (U_FAILURE(*err) || shared == nullptr) {
        return nullptr;
    }
    if (!pArgs->onlyTestIsLoadable) {
        shareConverterData(shared);
    }
    return shared;
}

// Gives back one reference. A cached record going from 1 to 0 stays in memory, and the next
// ucnv_load of that name raises it to 1 again without reading data; an uncached one is freed at
// once.
U_CAPI void U_EXPORT2 ucnv_unload(UConverterShared *shared) {
    if (shared == nullptr || shared->referenceCounter == UCNV_STATIC_REFCOUNT) {
        return;
    }
    if (shared->referenceCounter > 0) {
        --shared->referenceCounter;
    }
    if (shared->referenceCounter == 0 && !shared->sharedDataCached) {
        ucnv_deleteSharedConverterData(shared);
    }
}

// The locking form of ucnv_unload, for callers that do not hold the cache mutex. Calling it with
// the mutex held would lock it twice.
U_CAPI void U_EXPORT2 ucnv_unloadSharedDataIfReady(const UConverterShared *sharedData) {
    if (sharedData == nullptr) {
        return;
    }
    Mutex lock(&cnvCacheMutex);
    ucnv_unload(const_cast<UConverterShared *>(sharedData));
}

// Returns the number of records freed; records in use are left alone.
U_CAPI int32_t U_EXPORT2 ucnv_flushCache() {
    u_flushDefaultConverter();  // the string functions' idle converter holds a reference
    Mutex lock(&cnvCacheMutex);
    if (SHARED_DATA_HASHTABLE == nullptr) {
        return 0;
    }
    int32_t freed = 0;
    // Freeing a table can release another it holds, so walk again while
    // something remains in use and the last walk freed anything.
    bool again;
    // Suppose the walk meets a base table with count 1 and then frees the idle table that held it.
    // The base is now at 0 but already passed, so a second walk is needed. The loop ends when a
    // walk frees nothing or leaves nothing in use.
    do {
        again = false;
        bool inUse = false;
        int32_t pos = -1;
        const UHashSlot *e;
        while ((e = uhash_nextElement(SHARED_DATA_HASHTABLE, &pos)) != nullptr) {
            UConverterShared *shared = (UConverterShared *)e->value.pointer;
            if (shared->referenceCounter == 0) {
                // Removed before the record is freed, because the entry's key lies inside the
                // record's static data.
                uhash_removeElement(SHARED_DATA_HASHTABLE, e);
                shared->sharedDataCached = FALSE;
                ucnv_deleteSharedConverterData(shared);
                ++freed;
                again = true;
            } else {
                inUse = true;
            }
        }
        again = again && inUse;
    } while (again);
    return freed;
}

// Counts are read and written only under the cache lock: a counted record's
// count changes in other threads (constant records keep theirs).
U_CAPI void U_EXPORT2 ucnv_incrementRefCount(const UConverterShared *sharedData) {
    if (sharedData == nullptr) {
        return;
    }
    Mutex lock(&cnvCacheMutex);
    UConverterShared *shared = const_cast<UConverterShared *>(sharedData);
    if (shared->referenceCounter != UCNV_STATIC_REFCOUNT) {
        ++shared->referenceCounter;
    }
}

// Resolves a name in this order: the UTF-8 shortcut, the alias table, the built-in names, then the
// cache or a data item. On return pArgs->name and pArgs->locale may point into pieces, so pieces
// must live as long as pArgs is used. That is why pArgs without pieces is refused: the pointers
// would lead into this function's stack.
U_CAPI const UConverterShared *U_EXPORT2 ucnv_loadSharedData(const char *converterName,
                                                             UConverterNameParts *pieces,
                                                             UConverterLoadRequest *pArgs,
                                                             UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return nullptr;
    }
    UConverterNameParts stackPieces;
    UConverterLoadRequest stackArgs = UCNV_LOAD_REQUEST_INITIALIZER;
    if (pieces == nullptr) {
        if (pArgs != nullptr) {
            *err = U_INTERNAL_PROGRAM_ERROR;
            return nullptr;
        }
        pieces = &stackPieces;
    }
    if (pArgs == nullptr) {
        pArgs = &stackArgs;
    }
    // Cleared because parseConverterOptions adds to the options and leaves the locale alone when
    // the name has none.
    pieces->name[0] = 0;
    pieces->locale[0] = 0;
    pieces->options = 0;
    pArgs->name = converterName;
    pArgs->locale = pieces->locale;
    pArgs->options = 0;

    // The most common name takes no lookup at all.
    if (converterName != nullptr &&
        (strcmp(converterName, "UTF-8") == 0 || strcmp(converterName, "utf-8") == 0 ||
         strcmp(converterName, "UTF8") == 0 || strcmp(converterName, "utf8") == 0)) {
        pArgs->name = "UTF-8";
        return &_UTF8Data;
    }

    const UConverterShared *shared = nullptr;
    const char *name;
    UBool containsOption;
    bool checkForAlgorithmic = true;
    if (converterName == nullptr) {
        name = ucnv_getDefaultName();
        if (name == nullptr) {
            *err = U_MISSING_RESOURCE_ERROR;
            return nullptr;
        }
        // The record was found when the default name was stored. If it is null, the data item path
        // below is taken without searching the built-in names again.
        shared = gDefaultAlgorithmicSharedData;
        containsOption = gDefaultConverterContainsOption;
        checkForAlgorithmic = false;
        size_t length = strcspn(name, ",");
        memcpy(pieces->name, name, length);
        pieces->name[length] = 0;
    } else {
        parseConverterOptions(converterName, pieces, pArgs, err);
        if (U_FAILURE(*err)) {
            return nullptr;
        }
        // A separate status, because a name unknown to the alias table is not an error. The name
        // as given is kept and may still match a built-in charset or a data item.
        UErrorCode lookupStatus = U_ZERO_ERROR;
        name = ucnv_io_getConverterName(pieces->name, &containsOption, &lookupStatus);
        if (U_FAILURE(lookupStatus) || name == nullptr) {
            name = pieces->name;
            containsOption = FALSE;
        }
    }
    // This second parse adds to what the caller's name set: an alias opened with ",swaplfnl" that
    // stands for "ISO_2022,locale=ko,version=0" ends with the swap bit still on, while locale and
    // version come from the canonical name. The pointer test avoids copying pieces->name onto
    // itself.
    if (containsOption && name != pieces->name) {
        // A canonical name such as "ISO_2022,locale=ko,version=0" carries options.
        parseConverterOptions(name, pieces, pArgs, err);
        if (U_FAILURE(*err)) {
            return nullptr;
        }
    } else if (name != pieces->name) {
        size_t length = strlen(name);
        if (length >= UCNV_MAX_CONVERTER_NAME_LENGTH) {
            *err = U_ILLEGAL_ARGUMENT_ERROR;
            return nullptr;
        }
        memcpy(pieces->name, name, length + 1);
    }
    pArgs->name = pieces->name;
    pArgs->options = pieces->options;

    if (checkForAlgorithmic) {
        shared = getAlgorithmicTypeFromName(pieces->name);
    }
    if (shared == nullptr) {
        // Every other charset comes from a data item of its name.
        Mutex lock(&cnvCacheMutex);
        // With pkg null, ucnv_load goes through the cache. The lock spans the search and the load,
        // so two threads opening the same charset cannot both load it.
        pArgs->nestedLoads = 1;
        pArgs->pkg = nullptr;
        shared = ucnv_load(pArgs, err);
    }
    return shared;
}

// Takes over the caller's reference to sharedData: it ends up in the converter or is released on
// failure, so callers must not release it again.
U_CAPI UConverter *U_EXPORT2 ucnv_createConverterFromSharedData(
    UConverter *cnv, const UConverterShared *sharedData, UConverterLoadRequest *pArgs,
    UErrorCode *err) {
    if (U_FAILURE(*err)) {
        ucnv_unloadSharedDataIfReady(sharedData);
        return cnv;
    }
    // Noted before the allocation, since afterwards cnv is not null in either case.
    bool inCallerBuffer = cnv != nullptr;
    if (cnv == nullptr) {
        cnv = (UConverter *)uprv_malloc(sizeof(UConverter));
        if (cnv == nullptr) {
            *err = U_MEMORY_ALLOCATION_ERROR;
            ucnv_unloadSharedDataIfReady(sharedData);
            return nullptr;
        }
    }
    // Caller storage may hold leftover bytes, and the charset's open and ucnv_close both work on
    // this object, so it starts from zero.
    memset(cnv, 0, sizeof(UConverter));
    cnv->inCallerBuffer = inCallerBuffer;
    cnv->sharedData = sharedData;
    cnv->options = pArgs->options;
    const UConverterStaticInfo *staticData = sharedData->staticData;
    if (!pArgs->onlyTestIsLoadable) {
        // Zero would mean a pending match that starts with U+0000, so "none" has to be set
        // explicitly after the memset.
        cnv->fromUMatchFirstCP = -1;
        cnv->toUCallback = UCNV_TO_U_CALLBACK_SUBSTITUTE;
        cnv->fromUCallback = UCNV_FROM_U_CALLBACK_SUBSTITUTE;
        cnv->toUnicodeStatus = sharedData->toUnicodeStatus;
        cnv->maxCharSize = staticData->maxBytesPerChar;
        cnv->substByte1 = staticData->subChar1;
        int8_t subLength = staticData->subCharLen;
        // The length comes from the charset's static data and bounds the copy into the 4 inline
        // bytes; a value outside 0 to 4 leaves the converter with no substitution bytes.
        if (subLength < 0 || subLength > UCNV_MAX_SUBCHAR_LEN) {
            subLength = 0;
        }
        cnv->substLength = subLength;
        memcpy(cnv->substInline, staticData->subChar, (size_t)subLength);
        cnv->substPtr = cnv->substInline;
        cnv->toUReason = UCNV_REASON_ILLEGAL;
    } else {
        // A test converter is closed like a real one, so substPtr still has to refer to the inline
        // bytes.
        cnv->substPtr = cnv->substInline;
    }
    if (sharedData->impl->open != nullptr) {
        sharedData->impl->open(cnv, pArgs, err);
        // A failed real open closes the converter, which also gives up the shared record, and
        // returns null. A failed test returns the object with *err set, and
        // ucnv_canCreateConverter closes it.
        if (U_FAILURE(*err) && !pArgs->onlyTestIsLoadable) {
            ucnv_close(cnv);
            return nullptr;
        }
    }
    return cnv;
}

U_CAPI UConverter *U_EXPORT2 ucnv_createConverter(UConverter *myUConverter,
                                                  const char *converterName, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return nullptr;
    }
    // Both structures stay on this stack frame until the charset's open has run, because args
    // points into pieces.
    UConverterNameParts pieces;
    UConverterLoadRequest args = UCNV_LOAD_REQUEST_INITIALIZER;
    args.nestedLoads = 1;
    const UConverterShared *shared = ucnv_loadSharedData(converterName, &pieces, &args, err);
    if (U_FAILURE(*err)) {
        return nullptr;
    }
    return ucnv_createConverterFromSharedData(myUConverter, shared, &args, err);
}

U_CAPI UConverter *U_EXPORT2 ucnv_createAlgorithmicConverter(UConverter *myUConverter,
                                                             UConverterKind type,
                                                             const char *locale, uint32_t options,
                                                             UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return nullptr;
    }
    int32_t kind = (int32_t)type;
    // The range is checked first, and kinds without a constant record then give null as well.
    // Records found here are constant, so there is no reference to count.
    const UConverterShared *shared = kind >= 0 && kind < UCNV_NUMBER_OF_SUPPORTED_CONVERTER_TYPES
                                         ? builtInSharedData(kind)
                                         : nullptr;
    if (shared == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    UConverterLoadRequest args = UCNV_LOAD_REQUEST_INITIALIZER;
    args.nestedLoads = 1;
    args.name = "";
    args.locale = locale;
    args.options = options;
    return ucnv_createConverterFromSharedData(myUConverter, shared, &args, err);
}

// The first call works the name out from the platform's codepage by opening a converter and taking
// its canonical name; later calls return the stored pointer. The codepage passed to ucnv_open is
// neither null nor empty, so that open does not come back here for the default name.
U_CAPI const char *U_EXPORT2 ucnv_getDefaultName() {
    const char *name = umtx_loadAcquire(gDefaultConverterName);
    if (name != nullptr) {
        return name;
    }
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = nullptr;
    const char *codepage = uprv_getDefaultCodepage();
    if (codepage != nullptr && *codepage != 0) {
        cnv = ucnv_open(codepage, &status);
        name = ucnv_getName(cnv, &status);
    }
    // Covers a missing codepage, one that does not open, and a name too long for the buffer.
    // internalSetName would drop the last of these silently, leaving no default at all.
    if (name == nullptr || *name == 0 || U_FAILURE(status) ||
        strlen(name) > UCNV_MAX_CONVERTER_NAME_LENGTH) {
        name = "US-ASCII";
    }
    // The name is copied before the converter it came from is closed. The return value is then
    // read from the global, which may hold the name another thread stored first.
    internalSetName(name, true);
    ucnv_close(cnv);
    return umtx_loadAcquire(gDefaultConverterName);
}

// Null forgets the default, so the next ucnv_getDefaultName works it out again. Any other name is
// opened first, and its canonical form is stored; a name that does not open leaves the default
// unchanged.
U_CAPI void U_EXPORT2 ucnv_setDefaultName(const char *name) {
    if (name == nullptr) {
        {
            Mutex lock(&cnvCacheMutex);
            umtx_storeRelease(gDefaultConverterName, (const char *)nullptr);
        }
        u_flushDefaultConverter();
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(name, &status);
    if (U_SUCCESS(status) && cnv != nullptr) {
        const char *canonical = ucnv_getName(cnv, &status);
        if (U_SUCCESS(status) && canonical != nullptr) {
            internalSetName(canonical, false);
        }
    }
    ucnv_close(cnv);
    // The string functions' idle converter is for the old default.
    u_flushDefaultConverter();
}

// Neither the alias table nor the built-in names are consulted: the name without its options goes
// straight to ucnv_load. With a null or empty package the load uses the common cache instead.
U_CAPI UConverter *U_EXPORT2 ucnv_openPackage(const char *packageName, const char *converterName,
                                              UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return nullptr;
    }
    if (converterName == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // Zeroed because parseConverterOptions builds on the options already there and may not write
    // the locale.
    UConverterNameParts pieces = {};
    UConverterLoadRequest args = UCNV_LOAD_REQUEST_INITIALIZER;
    parseConverterOptions(converterName, &pieces, &args, err);
    if (U_FAILURE(*err)) {
        return nullptr;
    }
    args.nestedLoads = 1;
    args.pkg = packageName;
    args.name = pieces.name;
    args.locale = pieces.locale;
    UConverterShared *shared;
    {
        Mutex lock(&cnvCacheMutex);
        shared = ucnv_load(&args, err);
    }
    if (U_FAILURE(*err)) {
        return nullptr;
    }
    return ucnv_createConverterFromSharedData(nullptr, shared, &args, err);
}

// Runs the real load and open with the test flag set, on a converter in stack storage. Closing it
// releases the shared record, which a fresh load in this mode has left out of the cache.
U_CAPI UBool U_EXPORT2 ucnv_canCreateConverter(const char *converterName, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return FALSE;
    }
    UConverter storage;
    UConverterNameParts pieces;
    UConverterLoadRequest args = UCNV_LOAD_REQUEST_INITIALIZER;
    args.onlyTestIsLoadable = TRUE;
    const UConverterShared *shared = ucnv_loadSharedData(converterName, &pieces, &args, err);
    if (U_FAILURE(*err)) {
        return FALSE;
    }
    UConverter *cnv = ucnv_createConverterFromSharedData(&storage, shared, &args, err);
    if (cnv != nullptr) {
        ucnv_close(cnv);
    }
    return U_SUCCESS(*err);
}

namespace {

// Builds the list without holding the mutex, because the test opens below take it themselves. Two
// threads may therefore build at the same time; the first to publish wins and the other frees its
// copy.
bool haveAvailableConverterList(UErrorCode *pErrorCode) {
    if (umtx_loadAcquire(gAvailableConverters) != nullptr) {
        return true;
    }
    UEnumeration *allNames = ucnv_openAllNames(pErrorCode);
    int32_t count = uenum_count(allNames, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        uenum_close(allNames);
        return false;
    }
    // One extra slot keeps the allocation size above zero when there are no names.
    const char **list = (const char **)uprv_malloc(sizeof(const char *) * (size_t)(count + 1));
    if (list == nullptr) {
        uenum_close(allNames);
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return false;
    }
    // The default converter is opened once so that its lookups are made.
    UErrorCode status = U_ZERO_ERROR;
    ucnv_close(ucnv_createConverter(nullptr, nullptr, &status));
    uint16_t found = 0;
    const char *name;
    while ((name = uenum_next(allNames, nullptr, pErrorCode)) != nullptr) {
        // Reset for each name, so one charset that fails to open does not make the following ones
        // fail too.
        status = U_ZERO_ERROR;
        if (ucnv_canCreateConverter(name, &status)) {
            // The pointer is stored, not a copy of the name, so the strings have to outlive the
            // enumeration closed below.
            list[found++] = name;
        }
    }
    uenum_close(allNames);
    {
        Mutex lock(&cnvCacheMutex);
        if (gAvailableConverters == nullptr) {
            // The count is written before the release store of the list, so a reader that finds
            // the list through the acquire load also sees its count.
            gAvailableConverterCount = found;
            umtx_storeRelease(gAvailableConverters, list);
            list = nullptr;
            ucln_common_registerCleanup(UCLN_COMMON_UCNV, ucnv_cleanup);
        }
    }
    uprv_free((void *)list);  // another thread published first
    return true;
}

}  // namespace

U_CAPI uint16_t U_EXPORT2 ucnv_bld_countAvailableConverters(UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode) || !haveAvailableConverterList(pErrorCode)) {
        return 0;
    }
    return gAvailableConverterCount;
}

U_CAPI const char *U_EXPORT2 ucnv_bld_getAvailableConverter(uint16_t n, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode) || !haveAvailableConverterList(pErrorCode)) {
        return nullptr;
    }
    if (n >= gAvailableConverterCount) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return nullptr;
    }
    return gAvailableConverters[n];
}

// Has no error argument, so a failure to build the list shows up as 0.
U_CAPI int32_t U_EXPORT2 ucnv_countAvailable() {
    UErrorCode status = U_ZERO_ERROR;
    return ucnv_bld_countAvailableConverters(&status);
}

U_CAPI const char *U_EXPORT2 ucnv_getAvailableName(int32_t n) {
    // Checked before the cast, which would otherwise wrap: 65536 would become 0 and return the
    // first name.
    if (n < 0 || n > 0xffff) {
        return nullptr;
    }
    UErrorCode status = U_ZERO_ERROR;
    return ucnv_bld_getAvailableConverter((uint16_t)n, &status);
}
