// Opening converters: splitting a name into the charset name and its
// options, finding the built-in charset for a name, building the converter
// object on the charset's shared data, reference counts, and the default
// converter name.
#include <string.h>

#include "vok/ucnv.h"
#include "vok/ucnv_err.h"

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"
#include "conversion/ucnv_io.h"
#include "foundation/cmemory.h"
#include "foundation/putilimp.h"
#include "foundation/ucln.h"
#include "foundation/umutex.h"

U_NAMESPACE_USE

/* Built-in charsets whose shared data the charset files of later kinds define. */
U_CDECL_BEGIN
extern const UConverterShared _ISCIIData, _HZData;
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
};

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

constexpr int32_t compareBytes(const char *a, const char *b) {
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return (int32_t)(uint8_t)*a - (int32_t)(uint8_t)*b;
}

constexpr bool isSorted(const NameType *table, int32_t count) {
    for (int32_t i = 1; i < count; ++i) {
        if (compareBytes(table[i - 1].name, table[i].name) >= 0) {
            return false;
        }
    }
    return true;
}

constexpr int32_t kNameTypeCount = (int32_t)(sizeof(cnvNameType) / sizeof(cnvNameType[0]));
static_assert(kNameTypeCount == UCNV_NUMBER_OF_SUPPORTED_CONVERTER_TYPES, "one row per name");
static_assert(isSorted(cnvNameType, kNameTypeCount), "binary search needs sorted names");

// The built-in shared data for a charset name (without options), or null.
const UConverterShared *getAlgorithmicTypeFromName(const char *name) {
    char normalized[UCNV_MAX_CONVERTER_NAME_LENGTH];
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
            if (*s == 0) {
                options &= ~(uint32_t)UCNV_OPTION_VERSION;
                break;
            }
            if (*s >= '0' && *s <= '9') {
                options = (options & ~(uint32_t)UCNV_OPTION_VERSION) | (uint32_t)(*s - '0');
                ++s;
            } else {
                s += strcspn(s, ",");
            }
        } else if (startsWith(s, "swaplfnl", 8)) {
            s += 8;
            options |= UCNV_OPTION_SWAP_LFNL;
        } else {
            s += strcspn(s, ",");
        }
    }
    pieces->options = options;
    pArgs->options = options;
}

/* The default converter name and its lock. */
UMTX cnvCacheMutex = nullptr;
const char *gDefaultConverterName = nullptr;
char gDefaultConverterNameBuffer[UCNV_MAX_CONVERTER_NAME_LENGTH + 1];
UBool gDefaultConverterContainsOption = FALSE;
const UConverterShared *gDefaultAlgorithmicSharedData = nullptr;

UBool U_CALLCONV ucnv_cleanup() {
    {
        Mutex lock(&cnvCacheMutex);
        umtx_storeRelease(gDefaultConverterName, (const char *)nullptr);
        gDefaultConverterNameBuffer[0] = 0;
        gDefaultConverterContainsOption = FALSE;
        gDefaultAlgorithmicSharedData = nullptr;
    }
    umtx_destroy(&cnvCacheMutex);
    return TRUE;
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
    umtx_storeRelease(gDefaultConverterName, (const char *)gDefaultConverterNameBuffer);
    ucln_common_registerCleanup(UCLN_COMMON_UCNV, ucnv_cleanup);
}

}  // namespace

U_CAPI void U_EXPORT2 ucnv_unloadSharedDataIfReady(const UConverterShared *sharedData) {
    if (sharedData == nullptr || sharedData->referenceCounter == UCNV_STATIC_REFCOUNT) {
        return;
    }
    UConverterShared *shared = const_cast<UConverterShared *>(sharedData);
    bool unused;
    {
        Mutex lock(&cnvCacheMutex);
        if (shared->referenceCounter > 0) {
            --shared->referenceCounter;
        }
        unused = shared->referenceCounter == 0 && !shared->sharedDataCached;
    }
    if (unused) {
        if (shared->impl->unload != nullptr) {
            shared->impl->unload(shared);
        }
        if (shared->dataMemory != nullptr) {
            udata_close(shared->dataMemory);
        }
        uprv_free(shared->table);
        uprv_free(shared);
    }
}

U_CAPI void U_EXPORT2 ucnv_incrementRefCount(const UConverterShared *sharedData) {
    if (sharedData == nullptr || sharedData->referenceCounter == UCNV_STATIC_REFCOUNT) {
        return;
    }
    Mutex lock(&cnvCacheMutex);
    ++const_cast<UConverterShared *>(sharedData)->referenceCounter;
}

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
        UErrorCode lookupStatus = U_ZERO_ERROR;
        name = ucnv_io_getConverterName(pieces->name, &containsOption, &lookupStatus);
        if (U_FAILURE(lookupStatus) || name == nullptr) {
            name = pieces->name;
            containsOption = FALSE;
        }
    }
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
        *err = U_FILE_ACCESS_ERROR;
    }
    return shared;
}

U_CAPI UConverter *U_EXPORT2 ucnv_createConverterFromSharedData(
    UConverter *cnv, const UConverterShared *sharedData, UConverterLoadRequest *pArgs,
    UErrorCode *err) {
    if (U_FAILURE(*err)) {
        ucnv_unloadSharedDataIfReady(sharedData);
        return cnv;
    }
    bool inCallerBuffer = cnv != nullptr;
    if (cnv == nullptr) {
        cnv = (UConverter *)uprv_malloc(sizeof(UConverter));
        if (cnv == nullptr) {
            *err = U_MEMORY_ALLOCATION_ERROR;
            ucnv_unloadSharedDataIfReady(sharedData);
            return nullptr;
        }
    }
    memset(cnv, 0, sizeof(UConverter));
    cnv->inCallerBuffer = inCallerBuffer;
    cnv->sharedData = sharedData;
    cnv->options = pArgs->options;
    const UConverterStaticInfo *staticData = sharedData->staticData;
    if (!pArgs->onlyTestIsLoadable) {
        cnv->fromUMatchFirstCP = -1;
        cnv->toUCallback = UCNV_TO_U_CALLBACK_SUBSTITUTE;
        cnv->fromUCallback = UCNV_FROM_U_CALLBACK_SUBSTITUTE;
        cnv->toUnicodeStatus = sharedData->toUnicodeStatus;
        cnv->maxCharSize = staticData->maxBytesPerChar;
        cnv->substByte1 = staticData->subChar1;
        int8_t subLength = staticData->subCharLen;
        if (subLength < 0 || subLength > UCNV_MAX_SUBCHAR_LEN) {
            subLength = 0;
        }
        cnv->substLength = subLength;
        memcpy(cnv->substInline, staticData->subChar, (size_t)subLength);
        cnv->substPtr = cnv->substInline;
        cnv->toUReason = UCNV_REASON_ILLEGAL;
    } else {
        cnv->substPtr = cnv->substInline;
    }
    if (sharedData->impl->open != nullptr) {
        sharedData->impl->open(cnv, pArgs, err);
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
    if (name == nullptr || *name == 0 || U_FAILURE(status) ||
        strlen(name) > UCNV_MAX_CONVERTER_NAME_LENGTH) {
        name = "US-ASCII";
    }
    internalSetName(name, true);
    ucnv_close(cnv);
    return umtx_loadAcquire(gDefaultConverterName);
}

U_CAPI void U_EXPORT2 ucnv_setDefaultName(const char *name) {
    if (name == nullptr) {
        Mutex lock(&cnvCacheMutex);
        umtx_storeRelease(gDefaultConverterName, (const char *)nullptr);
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
}
